// Where the files the program keeps for the user are read and written: the
// user's own folders by the base-directory rule, a working default folder as
// it is, and the program folder only read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/ProgramState.h"
#include "core/SettingsFiles.h"
#include "platform/UserFolders.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the scope, or removes it (nullptr).
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) kept_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedVariable() { kept_ ? setenv(name_, kept_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> kept_;
};

TEST(UserFoldersTest, TheBaseDirectoryRule) {
  struct TCase {
    const char* config;
    const char* state;
    std::string expectedConfig, expectedState;
  };
  const TCase cases[] = {
      {"/x/conf", "/x/st", "/x/conf/ombrel", "/x/st/ombrel"},
      {nullptr, nullptr, "/home/u/.config/ombrel", "/home/u/.local/state/ombrel"},
      // Empty or relative values count as unset.
      {"", "rel/state", "/home/u/.config/ombrel", "/home/u/.local/state/ombrel"},
  };
  const ScopedVariable home("HOME", "/home/u");
  for (const TCase& c : cases) {
    const ScopedVariable config("XDG_CONFIG_HOME", c.config);
    const ScopedVariable state("XDG_STATE_HOME", c.state);
    EXPECT_EQ(UserConfigFolder(), c.expectedConfig) << (c.config ? c.config : "unset");
    EXPECT_EQ(UserStateFolder(), c.expectedState) << (c.state ? c.state : "unset");
  }
}

TEST(UserFoldersTest, FoldersAreMadePrivateAndAFileInTheWayIsRefused) {
  testing::TempFolder folder;
  const std::string made = folder / "a/b/ombrel";
  EXPECT_TRUE(UserFolderWritable(made)) << "its nearest existing parent may be written";
  ASSERT_TRUE(MakeUserFolder(made));
  struct stat st {};
  ASSERT_EQ(stat(made.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::ofstream(folder / "file") << "x";
  EXPECT_FALSE(MakeUserFolder(folder / "file/ombrel"));
  EXPECT_FALSE(UserFolderWritable(folder / "file/ombrel"));
}

class SettingsFilesTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    kept_ = {ProgramFolder, DefaultFolder};
    ProgramFolder = program.path();
    DefaultFolder = program.path();
  }
  void TearDown() override {
    ProgramFolder = kept_.first;
    DefaultFolder = kept_.second;
    EngineTest::TearDown();
  }
  testing::TempFolder program, working;
  std::pair<std::string, std::string> kept_;
};

TEST_F(SettingsFilesTest, TheProgramFoldersFilesAreDefaultsAndTheUsersOwnAreWritten) {
  const std::string own = userFolders.Config() + "/KUV_TEX.ini";
  EXPECT_TRUE(DefaultIsProgramFolder());
  EXPECT_EQ(SettingsFile("KUV_TEX.ini"), own);
  EXPECT_EQ(LogFolder(), userFolders.State());
  // No file anywhere: the user's own place; then the program folder's, in any case; then the user's own.
  EXPECT_EQ(SettingsFileToRead("KUV_TEX.ini"), own);
  std::ofstream(program / "kuv_tex.INI") << "defaults";
  EXPECT_EQ(SettingsFileToRead("KUV_TEX.ini"), program / "kuv_tex.INI");
  EXPECT_FALSE(PrepareSettingsWrite(program / "KUV_TEX.ini"));
  EXPECT_FALSE(PrepareSettingsWrite(program / "USERLIB/LibraryManager.txt"));
  ASSERT_TRUE(PrepareSettingsWrite(own));
  std::ofstream(own) << "mine";
  EXPECT_EQ(SettingsFileToRead("KUV_TEX.ini"), own);
  EXPECT_EQ(UserSettingsFile("KUV_TEX.ini"), own);

  // A working default folder keeps its files, the program folder's still the defaults.
  DefaultFolder = working.path();
  EXPECT_FALSE(DefaultIsProgramFolder());
  EXPECT_EQ(SettingsFile("KUV_TEX.ini"), working / "KUV_TEX.ini");
  EXPECT_EQ(SettingsFileToRead("KUV_TEX.ini"), program / "kuv_tex.INI");
  EXPECT_EQ(LogFolder(), working.path());
  EXPECT_TRUE(PrepareSettingsWrite(working / "KUV.PRF"));
  EXPECT_EQ(UserSettingsFile("KUV_TEX.ini"), own);
}

}  // namespace
}  // namespace ombrel
