// The macro benchmarks' program: a headless main window started as the
// program starts it, in a temporary default folder removed afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/ProgramState.h"
#include "shell/MainWindow.h"
#include "support/TestFolders.h"

namespace ombrel::bench {

struct TMacroBenchRun {
  TMacroBenchRun() {
    setenv("LC_ALL", "C", 1);
    char tmpl[] = "/tmp/ombrel-macrobench-XXXXXX";
    folder = mkdtemp(tmpl);
    main = std::make_unique<TKUV_D>();
    main->FormCreate(testing::BuiltProgramFolder(), folder);
    DefaultFolder = folder;
  }
  ~TMacroBenchRun() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder;
  std::unique_ptr<TKUV_D> main;
};

}  // namespace ombrel::bench
