// A fixture that gives each test a clean error state and a fresh headless platform.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "platform/PlatformServices.h"

namespace ombrel::testing {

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

// The user's own folders (settings, the macro log) of a test: fresh and
// temporary, so that no test reads another's or writes into a real home.
class TestUserFolders {
 public:
  TestUserFolders() {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
      const char* value = std::getenv(name);
      kept_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (folder_ / "state").c_str(), 1);
  }
  ~TestUserFolders() {
    const char* names[] = {"XDG_CONFIG_HOME", "XDG_STATE_HOME"};
    for (size_t i = 0; i < 2; ++i) {
      if (kept_[i]) {
        setenv(names[i], kept_[i]->c_str(), 1);
      } else {
        unsetenv(names[i]);
      }
    }
  }
  TestUserFolders(const TestUserFolders&) = delete;
  TestUserFolders& operator=(const TestUserFolders&) = delete;
  // The folder $XDG_CONFIG_HOME/ombrel and $XDG_STATE_HOME/ombrel stand for.
  std::string Config() const { return folder_ / "config/ombrel"; }
  std::string State() const { return folder_ / "state/ombrel"; }

 private:
  TempFolder folder_;
  std::vector<std::optional<std::string>> kept_;
};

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
  TestUserFolders userFolders;

 private:
  THeadlessPlatform headless_;
};

}  // namespace ombrel::testing
