// The model kept for a fatal signal: a child process with the handler
// installed is ended by each signal, and the crash file it leaves reads back
// as the model; the bytes are kept only while the model has changes; at the
// next start the crash file or a newer auto-save copy is offered and nothing
// is deleted.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "files/ModelFiles.h"
#include "shell/AutoSave.h"
#include "shell/CrashRecovery.h"
#include "shell/MainWindow.h"
#include "support/StartedEngine.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

class CrashRecoveryTest : public testing::StartedEngineTest {
 protected:
  void SetUp() override {
    StartedEngineTest::SetUp();
    RegisterEquationsEditor(nullptr);
    ASSERT_TRUE(main.FormCreate(testing::BuiltProgramFolder(), folder.path()));
    before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    ModelFileName.clear();
    MemoryEditor().SetText("x = 1\r\ny = x + 2\r\n");
    MemoryEditor().SetModified(true);
  }
  void TearDown() override {
    std::filesystem::current_path(before);
    KeepRecoveryBytes({}, {});
    AutoSaveLinks = TAutoSaveLinks();
    ModelFileName.clear();
    ModelSaved = true;
    MemoryEditor().SetText("");
    StartedEngineTest::TearDown();
  }
  // Runs `end` in a child with the handler installed and the model's bytes
  // kept; the signal that ended the child, or 0 when it exited.
  int EndChild(const std::function<void()>& end) {
    const pid_t child = fork();
    if (child == 0) {
      InstallFatalSignalHandlers();
      if (!KeepModelRecoverable(main)) _exit(3);
      end();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  std::string Crash() { return CrashFilePath(folder.path()); }

  testing::TempFolder folder;
  std::filesystem::path before;
  TKUV_D main;
};

TEST_F(CrashRecoveryTest, EachFatalSignalLeavesTheModelInTheCrashFile) {
  const std::vector<std::pair<int, std::function<void()>>> ends = {
      {SIGSEGV, [] {
         // Through a pointer the compiler cannot see is null, so the store is made.
         volatile int* volatile nowhere = nullptr;
         *nowhere = 1;
       }},
      {SIGABRT, [] { std::abort(); }},
      {SIGFPE, [] { raise(SIGFPE); }},
      {SIGBUS, [] { raise(SIGBUS); }},
      {SIGSEGV, [] { kill(getpid(), SIGSEGV); }},
  };
  for (const auto& [signal, end] : ends) {
    std::filesystem::remove(Crash());
    EXPECT_EQ(EndChild(end), signal) << "the process ends by the signal itself";
    ASSERT_TRUE(std::filesystem::exists(Crash())) << strsignal(signal);
    MemoryEditor().SetText("");
    ASSERT_TRUE(ReadModelFile(false, Crash())) << strsignal(signal);
    EXPECT_EQ(MemoryEditor().Text(), "x = 1\r\ny = x + 2\r\n");
    MemoryEditor().SetText("x = 1\r\ny = x + 2\r\n");
    MemoryEditor().SetModified(true);
    ModelSaved = false;
  }
  // No temporary is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(CrashRecoveryTest, BytesAreKeptOnlyWhileTheModelHasChanges) {
  ASSERT_TRUE(KeepModelRecoverable(main));
  EXPECT_TRUE(RecoveryBytesKept());
  // Saved: nothing to recover, and a crash writes nothing.
  MemoryEditor().SetModified(false);
  ModelSaved = true;
  ASSERT_TRUE(KeepModelRecoverable(main));
  EXPECT_FALSE(RecoveryBytesKept());
  EXPECT_EQ(EndChild([] { raise(SIGSEGV); }), SIGSEGV);
  EXPECT_FALSE(std::filesystem::exists(Crash()));
  // A change anywhere counts, not only in the equations.
  ModelSaved = false;
  ASSERT_TRUE(KeepModelRecoverable(main));
  EXPECT_TRUE(RecoveryBytesKept());
  // While a calculation or a dialog runs, the bytes wait.
  KeepRecoveryBytes({}, {});
  main.Calculating = true;
  EXPECT_FALSE(KeepModelRecoverable(main));
  main.Calculating = false;
  AutoSaveLinks.modalWindowOpen = [] { return true; };
  EXPECT_FALSE(KeepModelRecoverable(main));
  EXPECT_FALSE(RecoveryBytesKept());
  // A distributable program leaves no crash file, as after an exception.
  AutoSaveLinks.modalWindowOpen = nullptr;
  DistributableMode = true;
  EXPECT_TRUE(KeepModelRecoverable(main));
  DistributableMode = false;
  EXPECT_FALSE(RecoveryBytesKept());
}

TEST_F(CrashRecoveryTest, TheNextStartOffersTheCrashFileAndDeletesNothing) {
  ASSERT_EQ(EndChild([] { raise(SIGSEGV); }), SIGSEGV);
  MemoryEditor().SetText("");
  MemoryEditor().SetModified(false);
  ModelSaved = true;
  platform().answers = {mrNo};
  EXPECT_FALSE(OfferRecoveredModel(main, folder.path(), ""));
  ASSERT_EQ(shown().size(), 1u);
  SetMessageParam(1, Crash());
  EXPECT_EQ(shown()[0].text, GetMessageText(kMsgCrashFileFound));
  EXPECT_TRUE(ModelFileName.empty());
  EXPECT_TRUE(std::filesystem::exists(Crash()));
  platform().answers = {mrYes};
  EXPECT_TRUE(OfferRecoveredModel(main, folder.path(), ""));
  EXPECT_EQ(ModelFileName, Crash());
  EXPECT_EQ(MemoryEditor().Text(), "x = 1\r\ny = x + 2\r\n");
  EXPECT_TRUE(std::filesystem::exists(Crash()));
}

TEST_F(CrashRecoveryTest, AnAutoSaveCopyIsOfferedOnlyWhenNewerThanItsModel) {
  const std::string model = folder / "PUMP.KUV";
  const std::string copy = AutoSaveFileName(model);
  ASSERT_TRUE(SaveModelFile(model, false, false, false));
  MemoryEditor().SetText("x = 5\r\n");
  ASSERT_TRUE(SaveModelFile(copy, false, false, true));
  MemoryEditor().SetText("");
  MemoryEditor().SetModified(false);
  ModelSaved = true;
  const auto now = std::filesystem::file_time_type::clock::now();
  struct Case {
    std::chrono::seconds copyAge, modelAge;
    bool offered;
  } cases[] = {{std::chrono::seconds(10), std::chrono::seconds(60), true},
               {std::chrono::seconds(60), std::chrono::seconds(10), false}};
  for (const Case& c : cases) {
    std::filesystem::last_write_time(copy, now - c.copyAge);
    std::filesystem::last_write_time(model, now - c.modelAge);
    platform().shown.clear();
    platform().answers = {mrNo};
    EXPECT_FALSE(OfferRecoveredModel(main, folder.path(), model));
    EXPECT_EQ(shown().size(), c.offered ? 1u : 0u) << c.copyAge.count();
  }
  std::filesystem::last_write_time(copy, now - std::chrono::seconds(10));
  std::filesystem::last_write_time(model, now - std::chrono::seconds(60));
  platform().shown.clear();
  platform().answers = {mrYes};
  EXPECT_TRUE(OfferRecoveredModel(main, folder.path(), model));
  EXPECT_EQ(ModelFileName, copy);
  EXPECT_EQ(MemoryEditor().Text(), "x = 5\r\n");
  EXPECT_TRUE(std::filesystem::exists(model));
  EXPECT_TRUE(std::filesystem::exists(copy));
}

}  // namespace
}  // namespace ombrel
