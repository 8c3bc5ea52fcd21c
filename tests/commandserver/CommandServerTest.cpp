// The DDE socket for real: the server in this process on the Qt event loop,
// the client in a thread of its own as another program would be, and peers
// that break the rules.
#include <QCoreApplication>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "macros/MacroFixture.h"
#include "support/FileText.h"
#include "platform/CommandClient.h"
#include "platform/qt/CommandServer.h"
#include "shell/dde/DdeServer.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::MacroTest;

using testing::ReadFileText;

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "commandserver_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

// Runs `work` in a thread while this thread runs the event loop.
template <class F>
auto WhileServing(F work) {
  std::atomic<bool> done{false};
  decltype(work()) result{};
  std::thread t([&] {
    result = work();
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  t.join();
  return result;
}

// A socket bound at `path` and left there when it closes, as a copy that died leaves it.
int BindStale(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// 0 when the peer closed, 1 when bytes came, 2 when nothing came within 3 s.
int AwaitClose(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 3000) <= 0) return 2;
  char c;
  // Closed with our bytes unread, the connection may also end in a reset.
  return recv(fd, &c, 1, 0) > 0 ? 1 : 0;
}

class CommandServerTest : public MacroTest {
 protected:
  void SetUp() override {
    App();
    MacroTest::SetUp();
    dde.SetConnections(&server);
    ASSERT_TRUE(server.Listen(folder / "ombrel", "KUV"));
    socket = folder / "ombrel/KUV.dde";
  }
  void TearDown() override {
    server.Stop();
    MacroTest::TearDown();
  }
  TClientRun Client(TClientArguments::TAction action, const std::string& text, const std::string& second = "") {
    TClientArguments args;
    args.Action = action;
    args.Text = text;
    args.Second = second;
    args.TimeoutSeconds = 20;
    return WhileServing([&] { return RunCommandClient(args, socket); });
  }

  TDdeServer dde;
  TCommandServer server{dde};
  std::string socket;
};

TEST_F(CommandServerTest, AClientRunsAModelAndGetsItsSolutionFile) {
  struct stat st;
  ASSERT_EQ(stat(socket.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((folder / "ombrel").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  Type(ReadFileText(testing::SourceFile("examples/PumpAndPipe.txt")));
  ASSERT_TRUE(SaveModelFile(folder / "pump.KUV", false, false, false));
  ResetModel();
  MemoryEditor().SetText("");

  TClientRun run = Client(TClientArguments::TAction::Execute, "RUN " + (folder / "pump.KUV"));
  EXPECT_EQ(run.Status, kClientCalcsDone);
  EXPECT_EQ(run.Text, "CalcsDone");
  // Pump head 40 - 8000 Q^2 equals 15 + (0.02*250/0.1 + 4.5) V^2/(2 g), V = Q/(pi 0.1^2/4):
  // Q = 0.02171 m^3/s, 36.23 m of head (worked by hand).
  const std::string out = ReadFileText(folder / "pump.TXT");
  EXPECT_NE(out.find("Q=0.02171"), std::string::npos) << out;
  EXPECT_NE(out.find("H_pump=36.23"), std::string::npos) << out;

  run = Client(TClientArguments::TAction::Request, "[UNITS K]");
  EXPECT_EQ(run.Status, kClientCalcsDone);
  run = Client(TClientArguments::TAction::Execute, "[FOO]");
  EXPECT_EQ(run.Status, kClientError);
  EXPECT_EQ(run.Text, "Error");
  run = Client(TClientArguments::TAction::Execute, "solve");
  EXPECT_EQ(run.Status, kClientNegative);
  run = Client(TClientArguments::TAction::Initiate, "");
  EXPECT_EQ(run.Status, kClientCalcsDone);
  EXPECT_EQ(run.Text, "KUV DDE");

  TClientArguments refused;
  refused.Application = "KUVX";
  EXPECT_EQ(WhileServing([&] { return RunCommandClient(refused, socket); }).Status, kClientNoServer);
}

TEST_F(CommandServerTest, AFrameTooLongClosesItsConnectionAndOthersAreStillServed) {
  const int bad = ConnectLocalSocket(socket);
  ASSERT_GE(bad, 0);
  const unsigned char mebibyte[] = {0, 0, 0x10, 0, 'E'};
  ASSERT_EQ(send(bad, mebibyte, sizeof mebibyte, 0), 5);
  EXPECT_EQ(WhileServing([&] { return AwaitClose(bad); }), 0);
  close(bad);
  // A command of 300 characters is cut to 255 before it is read.
  const TClientRun run = Client(TClientArguments::TAction::Execute, "PLAY " + std::string(300, 'n'));
  EXPECT_EQ(run.Status, kClientNegative);
  EXPECT_EQ(run.Text, std::string(250, 'n') + " was not found");
}

TEST_F(CommandServerTest, ASecondServerOrAnUnsafeFolderGivesNoServer) {
  TDdeServer other;
  TCommandServer second(other);
  // The socket is held by a live server.
  EXPECT_FALSE(second.Listen(folder / "ombrel", "KUV"));
  // A folder others may enter is not used.
  std::filesystem::create_directory(folder / "open");
  chmod((folder / "open").c_str(), 0755);
  EXPECT_FALSE(second.Listen(folder / "open", "KUV"));
  EXPECT_FALSE(second.Listen("", "KUV"));
  // A socket nobody answers at is taken over.
  server.Stop();
  const int stale = BindStale(socket);
  ASSERT_GE(stale, 0);
  close(stale);
  ASSERT_TRUE(std::filesystem::exists(socket));
  EXPECT_TRUE(second.Listen(folder / "ombrel", "KUV"));
}

// Counts what reaches it.
struct CountingHandler : TCommandHandler {
  void Received(int64_t, const TCommandFrame&) override { ++received; }
  void Closed(int64_t) override {}
  void Serve() override {}
  bool Waiting() const override { return false; }
  int received = 0;
};

TEST(CommandServerPeerTest, APeerOfAnotherUserIsClosedUnread) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  App();
  testing::TempFolder folder;
  CountingHandler handler;
  TCommandServer server(handler);
  ASSERT_TRUE(server.Listen(folder / "ombrel", "KUV"));
  const std::string socket = folder / "ombrel/KUV.dde";
  // Only for this test may another user reach the socket at all.
  chmod(folder.path().c_str(), 0711);
  chmod((folder / "ombrel").c_str(), 0711);
  chmod(socket.c_str(), 0666);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    const int fd = ConnectLocalSocket(socket);
    if (fd < 0) _exit(11);
    const std::string frames = InitiateFrame("KUV", "DDE") + ExecuteFrame("[SOLVE]");
    if (send(fd, frames.data(), frames.size(), MSG_NOSIGNAL) < 0) _exit(0);  // already closed
    _exit(AwaitClose(fd));
  }
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < end)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no user change, 11 no connection, 1 an answer, 2 left open";
  EXPECT_EQ(handler.received, 0);
  EXPECT_EQ(server.ConnectionCount(), 0u);
}

}  // namespace
}  // namespace ombrel
