// The DDE handlers on texts, and the order in which the server serves frames,
// on a started engine with a headless main window: no socket.
#include <filesystem>
#include <fstream>
#include <utility>

#include "macros/MacroFixture.h"
#include "support/FileText.h"
#include "core/Preferences.h"
#include "platform/PlatformServices.h"
#include "shell/dde/DdeServer.h"

namespace ombrel {
namespace {

using testing::MacroTest;

using testing::ReadFileText;

// What the server sent, connection by connection, in order.
struct FakeConnections : TCommandConnections {
  void Send(int64_t c, const std::string& bytes) override {
    TFrameReader reader(TFrameReader::TSide::Client);
    reader.Feed(bytes.data(), bytes.size());
    TCommandFrame frame;
    EXPECT_EQ(reader.Next(frame), TFrameReader::TResult::Frame);
    sent.emplace_back(c, frame);
  }
  void Close(int64_t c) override { closed.push_back(c); }
  std::vector<std::pair<int64_t, TCommandFrame>> sent;
  std::vector<int64_t> closed;
};

TCommandFrame Frame(char kind, std::string first, std::string second = std::string()) {
  TCommandFrame f;
  f.Kind = kind;
  f.First = std::move(first);
  f.Second = std::move(second);
  return f;
}

class DdeTest : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    dde.SetConnections(&connections);
    dde.terminate = [this] { ++terminations; };
    platform().shown.clear();
  }
  // A model of two equations saved as a binary model file at `path`.
  void SaveModel(const std::string& path, const std::string& text = "x = 3\r\ny = 2*x\r\n") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Type(text);
    ASSERT_TRUE(SaveModelFile(path, false, false, false));
    ResetModel();
    MemoryEditor().SetText("");
    ModelFileName.clear();
  }
  void Initiate(int64_t c) {
    dde.Received(c, Frame('I', "KUV", "DDE"));
    dde.Serve();
  }

  FakeConnections connections;
  TDdeServer dde;
  int terminations = 0;
};

TEST_F(DdeTest, InitiateAnswersTheFourLetterNameKuvInAnyCase) {
  const std::pair<const char*, bool> cases[] = {{"KUV", true},   {"kuv", true},   {"Kuv", true}, {"KUVX", false},
                                                {"KUVXY", false}, {"", false},     {"KU", false}};
  for (const auto& [name, answered] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(dde.DDE_Initiate(name, "anything at all"), answered);
  }
  // Through the server: the answer names the application and the topic; a
  // refused initiate closes its connection unanswered.
  dde.Received(1, Frame('I', "kuv", "whatever"));
  dde.Received(2, Frame('I', "KUVXY", "DDE"));
  dde.Serve();
  ASSERT_EQ(connections.sent.size(), 1u);
  EXPECT_EQ(connections.sent[0].first, 1);
  EXPECT_EQ(connections.sent[0].second.Status, kAckPositive);
  EXPECT_EQ(connections.sent[0].second.First, std::string("KUV\0DDE", 7));
  EXPECT_EQ(connections.closed, std::vector<int64_t>{2});
  EXPECT_EQ(dde.DDEClient, 1);
}

TEST_F(DdeTest, BracketedSolveAnswersByTheOutcomeAndLeavesTheFlagsClear) {
  Type("x = 3\r\ny = 2*x\r\n");
  TDdeAnswer answer = dde.DDE_Execute("[SOLVE]");
  EXPECT_EQ(answer.Status, kAckPositive);
  EXPECT_EQ(answer.Text, "CalcsDone");
  EXPECT_EQ(Value("y"), 6);
  EXPECT_FALSE(DDEActive);
  EXPECT_FALSE(BatchMode);

  // Unmatched parentheses stop the compile.
  Type("x = 3\r\ny = 2*(x\r\n");
  answer = dde.DDE_Execute("[SOLVE]");
  EXPECT_EQ(answer.Status, kAckPositive);
  EXPECT_EQ(answer.Text, "Error");
  EXPECT_FALSE(DDEActive);
  EXPECT_FALSE(BatchMode);

  // An unknown macro line is error 359, told as "Error".
  answer = dde.DDE_Execute("[FOO]");
  EXPECT_EQ(answer.Text, "Error");
  EXPECT_EQ(ErrorNumber, 359);
  // Request upper-cases its item: the same line in lower case still solves.
  Type("x = 3\r\ny = 2*x\r\n");
  EXPECT_EQ(dde.DDE_Request("  [solve]", "").Text, "CalcsDone");
}

TEST_F(DdeTest, SolveIsACommandOnlyInUpperCaseForExecute) {
  Type("x = 3\r\ny = 2*x\r\n");
  TDdeAnswer answer = dde.DDE_Execute("solve");
  EXPECT_EQ(answer.Status, kAckNegative);
  EXPECT_EQ(Value("y"), -12345) << "nothing was solved";
  answer = dde.DDE_Request("solve", "");
  EXPECT_EQ(answer.Status, kAckPositive);
  EXPECT_EQ(answer.Text, "CalcsDone");
  EXPECT_EQ(Value("y"), 6);
  EXPECT_FALSE(BatchMode || DDEActive);
  // Anything else gets a negative reply, in place of none.
  EXPECT_EQ(dde.DDE_Execute("FOO bar").Status, kAckNegative);
  EXPECT_EQ(dde.DDE_Request("FOO", "").Status, kAckNegative);
}

TEST_F(DdeTest, SolutionFileNamesReplaceOnlyTheFileNamesExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/srv/models/t/pump.KUV", "/srv/models/t/pump.TXT"},
      {"/srv/models/t/pump.kuv", "/srv/models/t/pump.TXT"},
      {"/srv/models/a.kuv.d/m.KUV", "/srv/models/a.kuv.d/m.TXT"},
      {"/srv/models/t/model", "/srv/models/t/model.TXT"},
      {"/srv/models/t/m.KUVX", "/srv/models/t/m.KUVX.TXT"},
      {"C:\\models\\Pump.Kuv", "C:\\models\\Pump.TXT"},
  };
  for (const auto& [model, solution] : cases) EXPECT_EQ(DdeSolutionFileName(model), solution) << model;
}

TEST_F(DdeTest, RunOpensSolvesAndWritesTheSolutionBesideTheModel) {
  const std::string model = folder / "a.kuv.d/m.KUV";
  SaveModel(model);
  std::ofstream(folder / "a.kuv.d/m.TXT") << "an older solution that goes";
  TDdeAnswer answer = dde.DDE_Execute("RUN " + model);
  EXPECT_EQ(answer.Status, kAckPositive);
  EXPECT_EQ(answer.Text, "CalcsDone");
  EXPECT_EQ(ModelFileName, model);
  // x = 3, y = 2 x = 6.
  const std::string written = ReadFileText(folder / "a.kuv.d/m.TXT");
  EXPECT_EQ(written, "x=3 \r\ny=6 \r\n\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "a.TXT"));
  EXPECT_FALSE(BatchMode);

  // Lower case ".kuv", found in any case.
  SaveModel(folder / "pump.kuv", "x = 4\r\ny = 2*x\r\n");
  EXPECT_EQ(dde.DDE_Execute("RUN " + (folder / "PUMP.kuv")).Text, "CalcsDone");
  EXPECT_EQ(ReadFileText(folder / "pump.TXT"), "x=4 \r\ny=8 \r\n\r\n");

  // A request runs its second text, trimmed, and not its own argument.
  std::filesystem::remove(folder / "pump.TXT");
  answer = dde.DDE_Request("RUN " + model, "  " + (folder / "pump.kuv") + "  ");
  EXPECT_EQ(answer.Text, "CalcsDone");
  EXPECT_TRUE(std::filesystem::exists(folder / "pump.TXT"));
  EXPECT_EQ(ModelFileName, folder / "pump.kuv");

  // A file that is no model is not solved: no solution of the model before goes out as its own.
  std::ofstream(folder / "junk.KUV") << "not a model file at all";
  EXPECT_EQ(dde.DDE_Execute("RUN " + (folder / "junk.KUV")).Text, "Error");
  EXPECT_FALSE(std::filesystem::exists(folder / "junk.TXT"));

  // A model that does not solve is answered "Error" and writes no solution:
  // its guesses are none.
  for (const char* text : {"x = 3\r\ny = 2*(x\r\n", "x^2 + 1 = 0\r\n"}) {
    SCOPED_TRACE(text);
    SaveModel(folder / "bad.KUV", text);
    EXPECT_EQ(dde.DDE_Execute("RUN " + (folder / "bad.KUV")).Text, "Error");
    EXPECT_FALSE(std::filesystem::exists(folder / "bad.TXT"));
  }
}

TEST_F(DdeTest, MissingFilesGetANegativeReplyAndTheirMessageAfterIt) {
  Initiate(7);
  connections.sent.clear();
  dde.Received(7, Frame('E', "PLAY " + (folder / "none.emf")));
  dde.Received(7, Frame('E', "RUN " + (folder / "none.KUV")));
  dde.Received(7, Frame('R', "PLAY", folder / "gone.emf"));
  dde.Serve();
  ASSERT_EQ(connections.sent.size(), 3u);
  const std::string texts[] = {(folder / "none.emf") + " was not found",
                               "File " + (folder / "none.KUV") + " was not found.",
                               // the item is upper-cased, the second text is not
                               (folder / "gone.emf") + " was not found"};
  ASSERT_EQ(platform().shown.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(connections.sent[i].second.Status, kAckNegative);
    EXPECT_EQ(connections.sent[i].second.First, texts[i]);
    EXPECT_EQ(platform().shown[i].text, texts[i]);
    EXPECT_EQ(platform().shown[i].kind, akErrorOK);
  }
  EXPECT_FALSE(BatchMode);
}

TEST_F(DdeTest, PlayRunsTheMacroAndEchoesTheExecutedCommand) {
  Write(folder / "m.emf", "; solved from outside\r\nSOLVE\r\n");
  Type("x = 3\r\ny = 2*x\r\n");
  const std::string command = "PLAY " + (folder / "m.emf");
  TDdeAnswer answer = dde.DDE_Execute(command);
  EXPECT_EQ(answer.Status, kAckPositive);
  EXPECT_EQ(answer.Text, command);
  EXPECT_EQ(Value("y"), 6);
  EXPECT_FALSE(main.DDEPlaying);
  EXPECT_FALSE(BatchMode);
  EXPECT_EQ(Log().at(1), "; solved from outside");

  // A request without an argument plays its second text and answers by the outcome.
  Write(folder / "bad.emf", "NOSUCHCOMMAND\r\n");
  EXPECT_EQ(dde.DDE_Request("play", folder / "m.emf").Text, "CalcsDone");
  // An argument of its own wins over the second text, and is found in upper case.
  EXPECT_EQ(dde.DDE_Request("play " + (folder / "m.emf"), folder / "bad.emf").Text, "CalcsDone");
  EXPECT_EQ(dde.DDE_Request("PLAY", folder / "bad.emf").Text, "Error");
  // While a PLAY runs a second one does nothing.
  main.DDEPlaying = true;
  Write(folder / "other.emf", "SOLVE\r\n");
  std::filesystem::remove(folder / "KUVMacro.log");
  EXPECT_EQ(dde.DDE_Execute("PLAY " + (folder / "other.emf")).Status, kAckNegative);
  EXPECT_FALSE(std::filesystem::exists(folder / "KUVMacro.log"));
  main.DDEPlaying = false;
}

TEST_F(DdeTest, WhatARequestRunsKeepsTheMacroRulesOnStartingPrograms) {
  // Played under BatchMode, a macro's RUN is refused and asks nothing.
  Write(folder / "run.emf", "RUN /bin/true\r\n");
  EXPECT_EQ(dde.DDE_Execute("PLAY " + (folder / "run.emf")).Status, kAckPositive);
  EXPECT_EQ(dde.DDE_Request("PLAY", folder / "run.emf").Text, "Error");
  EXPECT_TRUE(platform().shown.empty());
  // A bracketed line runs interactively: the question is asked on the screen
  // (and answered No here), and nothing starts.
  platform().answers.push_back(mrNo);
  EXPECT_EQ(dde.DDE_Execute("[RUN /bin/true]").Text, "CalcsDone");
  ASSERT_EQ(platform().shown.size(), 1u);
  EXPECT_EQ(platform().shown[0].kind, akWarningYesNo);
  EXPECT_TRUE(platform().startRequests.empty());
}

TEST_F(DdeTest, CommandsLongerThan255CharactersAreCut) {
  const std::string name(300, 'n');
  const TDdeAnswer answer = dde.DDE_Execute("PLAY " + name);
  EXPECT_EQ(answer.Status, kAckNegative);
  EXPECT_EQ(answer.Text, std::string(250, 'n') + " was not found");
  EXPECT_EQ(dde.DDE_Request("PLAY", name).Text, std::string(255, 'n') + " was not found");
}

TEST_F(DdeTest, QuitEndsAtOnceWithUnsavedChangesAndSendsNothing) {
  Type("x = 3\r\n");
  ModelSaved = false;
  const std::string prefs = PreferencesFileName;
  const bool hadPrefs = std::filesystem::exists(prefs);
  const auto before = hadPrefs ? std::filesystem::last_write_time(prefs) : std::filesystem::file_time_type();
  Initiate(3);
  connections.sent.clear();
  dde.Received(3, Frame('E', "QUIT"));
  dde.Received(3, Frame('R', "[SOLVE]"));
  dde.Serve();
  EXPECT_EQ(terminations, 1);
  EXPECT_TRUE(connections.sent.empty());
  EXPECT_TRUE(platform().shown.empty()) << "no question about the changes";
  EXPECT_FALSE(ModelSaved);
  EXPECT_EQ(std::filesystem::exists(prefs), hadPrefs);
  if (hadPrefs) { EXPECT_EQ(std::filesystem::last_write_time(prefs), before); }
  EXPECT_FALSE(dde.Waiting());
  // Frames after it are not taken.
  dde.Received(3, Frame('R', "[SOLVE]"));
  dde.Serve();
  EXPECT_TRUE(connections.sent.empty());
}

TEST_F(DdeTest, ConversationRulesCloseWhatBreaksThem) {
  // A request before an initiate closes that connection; a terminate is
  // answered by one and closes.
  dde.Received(4, Frame('E', "[SOLVE]"));
  EXPECT_EQ(connections.closed, std::vector<int64_t>{4});
  Initiate(5);
  dde.Received(5, Frame('T', ""));
  dde.Serve();
  ASSERT_EQ(connections.sent.size(), 2u);
  EXPECT_EQ(connections.sent[1].second.Kind, 'T');
  EXPECT_EQ(connections.closed, (std::vector<int64_t>{4, 5}));
  // An initiate still waiting lets the requests behind it wait too.
  dde.Received(6, Frame('I', "KUV", "DDE"));
  dde.Received(6, Frame('R', "[UNITS K]"));
  // A connection that goes takes its waiting frames with it.
  dde.Received(8, Frame('I', "KUV", "DDE"));
  dde.Received(8, Frame('R', "[UNITS K]"));
  dde.Closed(8);
  dde.Serve();
  ASSERT_EQ(connections.sent.size(), 4u);
  EXPECT_EQ(connections.sent[3].first, 6);
  EXPECT_EQ(connections.sent[3].second.First, "CalcsDone");
  EXPECT_FALSE(dde.Waiting());
}

// Frames that arrive while a request is served, as the message pumping of a
// calculation hands them over.
class ArrivingPlatform : public THeadlessPlatform {
 public:
  void PumpMessages() override {
    THeadlessPlatform::PumpMessages();
    if (arrive) std::exchange(arrive, nullptr)();
  }
  std::function<void()> arrive;
};

TEST_F(DdeTest, RequestsThatComeMeanwhileWaitInOrderAndASecondPlayIsDropped) {
  ArrivingPlatform arriving;
  InstallPlatform(&arriving);
  const std::string model = folder / "m.KUV";
  SaveModel(model);
  Write(folder / "m.emf", "OPEN " + model + "\r\nSOLVE\r\n");
  Initiate(1);
  Initiate(2);
  connections.sent.clear();
  const std::string play = "PLAY " + (folder / "m.emf");
  bool nested = false;
  arriving.arrive = [&] {
    nested = dde.Serving();
    dde.Received(2, Frame('E', play));
    dde.Received(2, Frame('R', "[UNITS K]"));
    dde.Received(2, Frame('E', "SOLVE"));
    dde.Serve();  // as the event loop would: nothing runs inside the PLAY
  };
  dde.Received(1, Frame('E', play));
  dde.Serve();
  InstallPlatform(&this->platform());
  EXPECT_TRUE(nested);
  ASSERT_EQ(connections.sent.size(), 4u);
  // The PLAY that came while one played was told at once; the rest waited.
  EXPECT_EQ(connections.sent[0].first, 2);
  EXPECT_EQ(connections.sent[0].second.Status, kAckNegative);
  EXPECT_EQ(connections.sent[1].first, 1);
  EXPECT_EQ(connections.sent[1].second.First, play);
  EXPECT_EQ(connections.sent[2].second.First, "CalcsDone");
  EXPECT_EQ(connections.sent[3].second.First, "CalcsDone");
  EXPECT_EQ(connections.sent[3].first, 2);
  EXPECT_EQ(Value("y"), 6);
}

TEST_F(DdeTest, NothingIsServedWhileTheUserCalculates) {
  Initiate(1);
  connections.sent.clear();
  main.Calculating = true;
  dde.Received(1, Frame('R', "[UNITS K]"));
  dde.Serve();
  EXPECT_TRUE(connections.sent.empty());
  EXPECT_TRUE(dde.Waiting());
  main.Calculating = false;
  dde.Serve();
  ASSERT_EQ(connections.sent.size(), 1u);
  EXPECT_FALSE(dde.Waiting());
}

}  // namespace
}  // namespace ombrel
