// The command line and the numbering of running copies.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/DefaultsFile.h"
#include "core/ProgramState.h"
#include "platform/InstanceNames.h"
#include "shell/CommandLine.h"
#include "shell/RunningCopies.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

TEST(CommandLineTest, ConfigurationSwitch) {
  struct Case {
    TParameters params;
    int16_t config;
  } cases[] = {
      {{"/7"}, 7},   {{"/10"}, 10}, {{"/0"}, 1},         {{"/A"}, 1},
      {{}, 1},       {{"/MULT", "/3"}, 3}, {{"/1", "/5"}, 1}, {{"/home/a/3.txt"}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadConfigSwitch(c.params), c.config) << ::testing::PrintToString(c.params);
}

TEST(CommandLineTest, StartupSwitches) {
  TStartupSwitches s = ReadStartupSwitches({"/HIDE"});
  EXPECT_TRUE(s.HiddenStart);
  EXPECT_TRUE(s.ShowSplash);
  s = ReadStartupSwitches({"pump.txt", "/hide"});
  EXPECT_FALSE(s.HiddenStart);  // only as the first parameter
  s = ReadStartupSwitches({"pump.txt", "/NOSPLASH"});
  EXPECT_FALSE(s.ShowSplash);
  s = ReadStartupSwitches({"pump.txt", "/NOSPLASH", "x"});
  EXPECT_TRUE(s.ShowSplash);  // only the second of exactly two
  s = ReadStartupSwitches({"/NOSPLASH"});
  EXPECT_TRUE(s.ShowSplash);
  s = ReadStartupSwitches({"C:\\Work\\run.emf"});
  EXPECT_TRUE(s.BatchMode);
  EXPECT_EQ(s.MacroFileName, "C:\\Work\\run.emf");
  EXPECT_FALSE(ReadStartupSwitches({"run.txt"}).BatchMode);

  EXPECT_TRUE(HasMultSwitch({"pump.txt", "/mult"}));
  EXPECT_TRUE(HasMultSwitch({"/MULT"}));
  EXPECT_FALSE(HasMultSwitch({"/home/multi/pump.txt"}));  // a Linux path is no switch
  EXPECT_FALSE(HasMultSwitch({"pump.txt"}));
}

// Copies started in turn against one lock folder; each keeps the names it
// touched until it ends.
class RunningCopiesTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    savedDefault = DefaultFolder;
    DefaultFolder = settings.path();
    AskAnotherCopy = nullptr;
  }
  void TearDown() override {
    DefaultFolder = savedDefault;
    EngineTest::TearDown();
  }
  // Starts copy `id` with the given command line; platform answers decide the question.
  TRunningCopyResult Start(int id, const TParameters& params = {}) {
    auto names = std::make_unique<TInstanceNames>();
    EXPECT_TRUE(names->Open(locks.path() + "/ombrel"));
    TRunningCopyResult r = NumberRunningCopy(params, names.get(), true);
    copies[id] = std::move(names);
    return r;
  }
  void End(int id) { copies[id].reset(); }

  testing::TempFolder locks, settings;
  std::unique_ptr<TInstanceNames> copies[8];
  std::string savedDefault;
};

TEST_F(RunningCopiesTest, CopiesAreNumberedByTheNamesStillHeld) {
  EXPECT_EQ(Start(1).InstanceName, "KUV");                       // running: none
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(Start(2).InstanceName, "KUV(2)");                    // running: 1
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "KUV is currently running.  Start up another copy?");
  EXPECT_EQ(Start(3).InstanceName, "KUV(3)");                    // running: 1, 2
  End(2);
  EXPECT_EQ(Start(4).InstanceName, "KUV(4)");                    // running: 1, 3 (3 holds KUVApp(2))
  End(4);
  End(3);
  EXPECT_EQ(Start(5).InstanceName, "KUV(2)");                    // running: 1; 3 and 4 have ended
  End(1);
  EXPECT_EQ(Start(6).InstanceName, "KUV(3)");                    // running: 5 (it holds KUVApp)
}

TEST_F(RunningCopiesTest, ASecondCopyWhenOnlyTheFirstRunsIsTwo) {
  Start(1);                                                      // running: 1
  Start(2);                                                      // running: 1, 2
  End(2);
  EXPECT_EQ(Start(3).InstanceName, "KUV(2)");                    // running: 1
}

TEST_F(RunningCopiesTest, NoEndsTheCopyAndTheMarkerFileSkipsTheQuestion) {
  Start(1);
  platform().answers = {mrNo};
  EXPECT_FALSE(Start(2).Proceed);                                // running: 1
  End(2);
  std::ofstream(settings / "KUV.NWM") << "N\r\n";
  EXPECT_EQ(Start(3).InstanceName, "KUV(2)");                    // running: 1
  EXPECT_EQ(shown().size(), 1u);                                 // asked only the first time
}

TEST_F(RunningCopiesTest, DoNotAskAgainWritesTheMarkerFile) {
  Start(1);
  AskAnotherCopy = [](bool& doNotAskAgain) {
    doNotAskAgain = true;
    return true;
  };
  const bool writable = ProgramFolderWritable;
  ProgramFolderWritable = true;
  EXPECT_EQ(Start(2).InstanceName, "KUV(2)");
  ProgramFolderWritable = writable;
  AskAnotherCopy = nullptr;
  std::ifstream marker(settings / "KUV.NWM");
  std::string line;
  std::getline(marker, line);
  EXPECT_EQ(line, "N\r");
}

TEST_F(RunningCopiesTest, MultAnywhereSkipsTheNumbering) {
  Start(1);
  EXPECT_EQ(Start(2, {"pump.txt", "/MULT"}).InstanceName, "KUV");
  EXPECT_TRUE(shown().empty());
}

TEST_F(RunningCopiesTest, AnUnsafeLockFolderSkipsTheNumbering) {
  const std::string open = locks / "open";
  ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
  TInstanceNames names;
  EXPECT_FALSE(names.Open(open));  // readable by others
  const std::string link = locks / "link";
  std::filesystem::create_directory_symlink(locks / "ombrel-private", link);
  ASSERT_EQ(mkdir((locks / "ombrel-private").c_str(), 0700), 0);
  EXPECT_FALSE(names.Open(link));  // a symbolic link is not followed
  EXPECT_TRUE(names.Open(locks / "ombrel-private"));
  bool existed = true;
  EXPECT_FALSE(names.Create("../escape", existed));

  Start(1);
  EXPECT_EQ(NumberRunningCopy({}, &names, false).InstanceName, "KUV");
  EXPECT_EQ(NumberRunningCopy({}, nullptr, true).InstanceName, "KUV");
  EXPECT_TRUE(shown().empty());
}

}  // namespace
}  // namespace ombrel
