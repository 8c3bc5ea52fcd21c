// A distributable program made from the built program and two example-sized
// models, started from an empty folder with "/2" and driven through its
// socket as a script would: it runs model 2 alone, whose built-in constant it
// finds with no Constants.txt beside it. With a display (Xvfb) and
// OMBREL_SHOT set, a screenshot of the running program is written there.
#include <gtest/gtest.h>

#ifdef OMBREL_DISTRIBUTABLE_E2E

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "shell/EngineStart.h"
#include "core/DefaultsFile.h"
#include "core/ErrorState.h"
#include "files/Distributable.h"
#include "support/EngineTest.h"
#include "support/TestFolders.h"
#include "support/UserFolderEnvironment.h"

extern char** environ;

namespace ombrel {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DistributableEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime = work / "run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
    const bool display = std::getenv("DISPLAY") && std::getenv("OMBREL_SHOT");
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.starts_with("XDG_RUNTIME_DIR=") || v.starts_with("QT_QPA_PLATFORM=") || testing::IsUserFolderVariable(v))
        continue;
      if (!display && v.starts_with("DISPLAY=")) continue;
      env.push_back(v);
    }
    for (const std::string& v : testing::UserFolderVariables(work.path())) env.push_back(v);
    env.push_back("XDG_RUNTIME_DIR=" + runtime);
    if (!display) env.push_back("QT_QPA_PLATFORM=offscreen");
  }
  pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& out,
              const std::string& folder) {
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  int Run(const std::string& program, const std::vector<std::string>& args, std::string& printed) {
    const std::string out = work / "client.out";
    const pid_t pid = Spawn(program, args, out, work.path());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    printed = ReadText(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Ended(pid_t pid, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  // Waits for the started program's socket to answer; the client's status (0 when it does).
  int Initiated(std::string& printed) {
    const std::string socket = runtime + "/ombrel/KUV.dde";
    int status = 3;
    // Its start reads its own file, the copy of the program, more than once.
    for (int i = 0; i < 1200 && status == 3; ++i) {
      if (std::filesystem::exists(socket)) status = Run(testing::BuiltProgramFile("ombrel-dde"), {"initiate"}, printed);
      if (status == 3) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return status;
  }

  testing::TempFolder work;
  std::string runtime;
  std::string empty = work / "empty";
  std::vector<std::string> env;
};

TEST_F(DistributableEndToEndTest, RunsTheChosenModelFromAnEmptyFolder) {
  // The models are written by the program itself, from text, as a user would save them.
  const std::string models = work / "models";
  std::filesystem::create_directory(models);
  std::ofstream(models + "/first.txt") << "a = 3 + 4\r\n";
  std::ofstream(models + "/second.txt") << "F = 10 * g#\r\n";
  const std::string maker = work / "maker.emf";
  std::ofstream(maker) << "OPEN " << models << "/first.txt\r\nSAVE " << models << "/FIRST.KUV\r\n"
                       << "OPEN " << models << "/second.txt\r\nSAVE " << models << "/SECOND.KUV\r\nQUIT\r\n";
  std::string printed;
  const pid_t save = Spawn(testing::BuiltProgramFile("ombrel"), {maker}, work / "maker.out", work.path());
  ASSERT_GT(save, 0);
  ASSERT_EQ(Ended(save, 60), 0) << ReadText(work / "maker.out.err");
  ASSERT_TRUE(std::filesystem::exists(models + "/SECOND.KUV"));

  // The units table and the defaults that go into the program are the making
  // program's: this one starts the engine from the built program's folder.
  const std::string programFolder = std::filesystem::path(testing::BuiltProgramFile("ombrel")).parent_path().string();
  ASSERT_TRUE(StartEngine(programFolder, programFolder));
  TStdAloneRequest request;
  request.ProgramName = empty + "/Tool.EXE";
  request.Rows[0].FileName = models + "/FIRST.KUV";
  request.Rows[0].MenuText = "First";
  request.Rows[0].Options = {1, 1, 1, 0, 0, 1, 0, 0, 0, 0};
  request.Rows[2].FileName = models + "/SECOND.KUV";
  request.Rows[2].MenuText = "Second";
  request.Rows[2].Options = {1, 1, 1, 0, 0, 0, 1, 0, 0, 0};
  const bool made = MakeStdAloneProgram(request, testing::BuiltProgramFile("ombrel"));
  StopEngine();
  ASSERT_TRUE(made) << ErrorNumber;
  // The whole program file, then its units, models, defaults, record and marker.
  ASSERT_GT(std::filesystem::file_size(request.ProgramName),
            std::filesystem::file_size(testing::BuiltProgramFile("ombrel")) + kStdAloneInfoFromEnd + kDefaultsBlockSize);

  // Started from the empty folder, with nothing but itself there.
  const pid_t program = Spawn(request.ProgramName, {"/2"}, work / "program.out", empty);
  ASSERT_GT(program, 0);
  const int status = Initiated(printed);
  std::string names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(runtime + "/ombrel", ec)) names += e.path().filename().string() + " ";
  ASSERT_EQ(status, 0) << ReadText(work / "program.out.err") << names;
  if (const char* shot = std::getenv("OMBREL_SHOT"); shot && std::getenv("DISPLAY")) {
    // The File menu open: its items of the embedded models show.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::string ignored;
    Run("/usr/bin/xdotool", {"mousemove", "20", "8", "click", "1"}, ignored);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Run("/usr/bin/import", {"-window", "root", shot}, ignored);
    Run("/usr/bin/xdotool", {"key", "Escape"}, ignored);
  }
  const std::string solution = work / "SOL.TXT";
  EXPECT_EQ(Run(testing::BuiltProgramFile("ombrel-dde"), {"--timeout", "30", "execute", "[SOLVE]"}, printed), 0) << printed;
  EXPECT_EQ(Run(testing::BuiltProgramFile("ombrel-dde"), {"execute", "[SAVESOL " + solution + "]"}, printed), 0) << printed;
  const std::string text = ReadText(solution);
  // Ten times standard gravity, 9.80665 m/s^2 (the built-in g#), is 98.07.
  EXPECT_TRUE(text.starts_with("F=98.07") || text.find("\nF=98.07") != std::string::npos) << text;
  // Model 1 was not read, nor the switch as a model.
  EXPECT_EQ(text.find("a="), std::string::npos) << text;
  EXPECT_EQ(Run(testing::BuiltProgramFile("ombrel-dde"), {"execute", "QUIT"}, printed), 0);
  EXPECT_EQ(Ended(program, 20), 0) << ReadText(work / "program.out.err");
  // It wrote nothing beside itself.
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(empty)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"Tool.EXE"});
}

// A program made from a text model, as the dialog fills File 1 with the open
// model's path: its first model is read as the text it is.
TEST_F(DistributableEndToEndTest, ATextModelRunsAsTheProgramsFirstModel) {
  const std::string model = work / "fmt.txt";
  std::ofstream(model) << "a = 3 + 4\r\n";
  const std::string programFolder = std::filesystem::path(testing::BuiltProgramFile("ombrel")).parent_path().string();
  ASSERT_TRUE(StartEngine(programFolder, programFolder));
  TStdAloneRequest request;
  request.ProgramName = empty + "/Text.EXE";
  request.Rows[0].FileName = model;
  request.Rows[0].MenuText = "Text";
  request.Rows[0].Options = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  const bool made = MakeStdAloneProgram(request, testing::BuiltProgramFile("ombrel"));
  StopEngine();
  ASSERT_TRUE(made) << ErrorNumber;

  const pid_t program = Spawn(request.ProgramName, {}, work / "program.out", empty);
  ASSERT_GT(program, 0);
  std::string printed;
  ASSERT_EQ(Initiated(printed), 0) << ReadText(work / "program.out.err");
  const std::string solution = work / "SOL.TXT";
  EXPECT_EQ(Run(testing::BuiltProgramFile("ombrel-dde"), {"--timeout", "30", "execute", "[SOLVE]"}, printed), 0) << printed;
  EXPECT_EQ(Run(testing::BuiltProgramFile("ombrel-dde"), {"execute", "[SAVESOL " + solution + "]"}, printed), 0) << printed;
  EXPECT_TRUE(ReadText(solution).starts_with("a=7")) << ReadText(solution);
  EXPECT_EQ(Run(testing::BuiltProgramFile("ombrel-dde"), {"execute", "QUIT"}, printed), 0);
  EXPECT_EQ(Ended(program, 20), 0) << ReadText(work / "program.out.err");
  const std::string told = ReadText(work / "program.out.err");
  EXPECT_EQ(told.find("damaged"), std::string::npos) << told;
}

}  // namespace
}  // namespace ombrel

#endif
