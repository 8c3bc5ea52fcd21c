// A fixture that gives each test a clean error state and a fresh headless platform.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "platform/PlatformServices.h"

namespace ombrel::testing {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearError();
    ErrorHelpContext = 0;
    ErrorText.clear();
    for (std::string& p : MessageParams) p.clear();
    AbortRequested = false;
    LastBeepTime = 0;
    BatchMode = false;
    TableCurrentRun = 0;
    headless_ = THeadlessPlatform();
    headless_.clock = &now;
    now = 100000;
    InstallPlatform(&headless_);
  }
  void TearDown() override { InstallPlatform(nullptr); }

  THeadlessPlatform& platform() { return headless_; }
  const std::vector<THeadlessPlatform::TShownBox>& shown() { return headless_.shown; }

  uint32_t now = 0;

 private:
  THeadlessPlatform headless_;
};

// A temporary folder removed at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ombrel-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace ombrel::testing
