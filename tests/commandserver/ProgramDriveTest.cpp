// A running copy of the program driven by `ombrel-dde` as a script would drive
// it: both started as programs, offscreen, with a runtime folder of their own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/EngineTest.h"
#include "support/UserFolderEnvironment.h"
#include "support/FileText.h"
#include "support/TestFolders.h"

// The fixture prepares a temporary folder and one environment list, and every process it starts
// gets both through Spawn. The test starts one long-lived program, polls it with Client until an
// initiate succeeds, then sends commands one after another, each from a fresh client process whose
// exit status is checked. The test itself sees only exit statuses and files: the socket, the
// model, the solution and the captured output. The last command ends the program, and Ended
// collects its status.
extern char** environ;

namespace ombrel {
namespace {

using testing::ReadFileText;

class ProgramDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime = folder / "run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      // Inherited values are dropped, not just followed by new ones, because a lookup in a list
      // with duplicate names usually finds the first. DISPLAY gets no replacement.
      if (v.starts_with("XDG_RUNTIME_DIR=") || v.starts_with("QT_QPA_PLATFORM=") || v.starts_with("DISPLAY=") ||
          testing::IsUserFolderVariable(v))
        continue;
      env.push_back(v);
    }
    for (const std::string& v : testing::UserFolderVariables(folder.path())) env.push_back(v);
    env.push_back("XDG_RUNTIME_DIR=" + runtime);
    env.push_back("QT_QPA_PLATFORM=offscreen");
  }
  // Returns the child's pid, or -1 if it could not start; the caller must wait for it. Standard
  // output goes to `out`, standard error to `out` plus ".err", both emptied first.
  pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& out) {
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    // These arrays point into the strings of argvText and env, so neither may change before
    // posix_spawn returns.
    std::vector<char*> argv, envp;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  // Runs the client; its exit status, its output in `printed`.
  int Client(const std::vector<std::string>& args, std::string& printed) {
    const std::string out = folder / "client.out";
    const pid_t pid = Spawn(testing::BuiltProgramFile("ombrel-dde"), args, out);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    printed = ReadFileText(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The program's status once it ended; -1 when it is still running after `seconds`.
  int Ended(pid_t pid, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  testing::TempFolder folder;
  std::string runtime;
  std::vector<std::string> env;
};

TEST_F(ProgramDriveTest, AScriptRunsAModelInARunningCopyAndEndsIt) {
  const pid_t program = Spawn(testing::BuiltProgramFile("ombrel"), {}, folder / "program.out");
  ASSERT_GT(program, 0);
  const std::string socket = runtime + "/ombrel/KUV.dde";
  std::string printed;
  // The copy is up once its socket answers an initiate.
  int status = 3;
  // Status 3 means no server answered, so only that is retried; 300 pauses of 50 ms allow at least
  // 15 s.
  for (int i = 0; i < 300 && status == 3; ++i) {
    if (std::filesystem::exists(socket)) status = Client({"initiate"}, printed);
    if (status == 3) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(status, 0) << ReadFileText(folder / "program.out.err");
  EXPECT_EQ(printed, "KUV DDE\n");

  // A copy of an example saved as a model file, then run.
  const std::string model = folder / "PUMP.KUV";
  EXPECT_EQ(Client({"execute", "[OPEN " + testing::SourceFile("examples/PumpAndPipe.txt") + "]"}, printed), 0);
  EXPECT_EQ(Client({"execute", "[SAVE " + model + "]"}, printed), 0) << printed;
  ASSERT_TRUE(std::filesystem::exists(model));
  // With any earlier solution gone, the text read below must come from this RUN.
  std::filesystem::remove(folder / "PUMP.TXT");
  EXPECT_EQ(Client({"--timeout", "30", "execute", "RUN " + model}, printed), 0);
  EXPECT_EQ(printed, "CalcsDone\n");
  // Pump head 40 - 8000 Q^2 equals 15 + (0.02*250/0.1 + 4.5) V^2/(2 g), V = Q/(pi 0.1^2/4):
  // Q = 0.02171 m^3/s, 36.23 m of head, V = 2.764 m/s (worked by hand).
  const std::string solution = ReadFileText(folder / "PUMP.TXT");
  // The three values agree: 40 - 8000 * 0.02171^2 = 36.23 and 0.02171 / 0.007854 = 2.764.
  EXPECT_NE(solution.find("Q=0.02171"), std::string::npos) << solution;
  EXPECT_NE(solution.find("H_pump=36.23"), std::string::npos) << solution;
  EXPECT_NE(solution.find("V=2.764"), std::string::npos) << solution;

  EXPECT_EQ(Client({"request", "[UNITS K]"}, printed), 0);
  EXPECT_EQ(printed, "CalcsDone\n");
  EXPECT_EQ(Client({"execute", "[NOSUCHCOMMAND]"}, printed), 1);
  EXPECT_EQ(printed, "Error\n");
  EXPECT_EQ(Client({"execute", "solve"}, printed), 2);
  // No copy named KUV(2) runs, so this gives the same status 3 as the start-up loop.
  EXPECT_EQ(Client({"--copy", "KUV(2)", "initiate"}, printed), 3);
  EXPECT_EQ(Client({"execute"}, printed), 64);

  EXPECT_EQ(Client({"execute", "QUIT"}, printed), 0);
  EXPECT_EQ(Ended(program, 20), 0) << ReadFileText(folder / "program.out.err");
  // Checked only after the exit was collected, since the program may still hold its socket while
  // it shuts down.
  EXPECT_FALSE(std::filesystem::exists(socket));
}

}  // namespace
}  // namespace ombrel
