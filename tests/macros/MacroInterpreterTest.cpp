// The interpreter: dispatch order, comments, parameters, the log and its
// failures, and the Macro window as a source.
#include <sys/stat.h>

#include <filesystem>

#include "MacroFixture.h"
#include "core/Preferences.h"
#include "core/UnitSettings.h"
#include "evaluator/RandomGenerator.h"
#include "shell/macros/MacroCommands.h"

namespace ombrel {
namespace {

using testing::MacroTest;

TEST_F(MacroTest, TheLogOfAMissingModelIsGolden) {
  static int resets = 0;
  resets = 0;
  MacroLinks.resetWordApplication = [] { ++resets; };
  const TMacroOutcome outcome = Play({"OPEN x.KUV", "SOLVE"});
  EXPECT_EQ(resets, 1) << "each run lets the word processor go";
  EXPECT_EQ(outcome.End, TMacroEnd::StoppedAtError);
  EXPECT_EQ(Log(), (std::vector<std::string>{StartLine(), "Opening x.KUV", "*** Error *** File x.KUV was not found.",
                                             kStopLine}));
  EXPECT_EQ(outcome.LastError, "File x.KUV was not found.");
}

TEST_F(MacroTest, SolveInAnyCaseSolvesAndLogs) {
  for (const char* word : {"Solve", "SOLVE", "sOlVe"}) {
    SCOPED_TRACE(word);
    Type("x + 1 = 3\r\n");
    ModelFileName = "/srv/models/a.txt";
    EXPECT_EQ(Play({word}).End, TMacroEnd::RanToEnd);
    EXPECT_EQ(Log(), (std::vector<std::string>{StartLine(), "Solving /srv/models/a.txt", kStopLine}));
    EXPECT_EQ(Value("x"), 2);
  }
}

// Each line against the row that must take it (or 359 when none may).
TEST_F(MacroTest, TheDispatchOrderSettlesOverlaps) {
  struct Case {
    std::string line;
    std::vector<std::string> log;  // after the start line, before the stop line
  } cases[] = {
      {"  Solve", {"Unrecognized command: Solve.", "*** Error *** Unrecognized command: Solve."}},
      {"SOLVETABLE 'Table 1'",
       {"*** Error *** SOLVETABLE macro command issued but Parametric table does not exist."}},
      {";x", {";x"}},
      {" ;x", {"Unrecognized command: ;x.", "*** Error *** Unrecognized command: ;x."}},
      {"OPEN C:\\models//x.KUV", {}},
      {"SOLVE 'a//b'", {}},
      // No printer here: PRINT takes the line, and fails, without reaching RUN.
      {"PRINT EQU RUN x", {"Printing ", "*** Error *** Printer exception encountered.  Please check the printer and try again."}},
      // OPEN needs its blank; OPENLOOK takes the line.
      {"OpenLookup a.lkt", {"Opening Lookup File a.lkt", "A Lookup table or file with name a.lkt was not found.",
                            "*** Error *** A Lookup table or file with name a.lkt was not found."}},
      // Any line beginning with VAR is a VARINFO line.
      {"VARIABLE x", {"Setting VarInfo for x:"}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Play({c.line});
    std::vector<std::string> expected{StartLine()};
    expected.insert(expected.end(), c.log.begin(), c.log.end());
    expected.push_back(kStopLine);
    EXPECT_EQ(Log(), expected);
  }
}

// A DDE line runs alone: no log, the error left for the caller.
TEST_F(MacroTest, ALineRunAloneLogsNothing) {
  bool matched = false;
  DoMacroCommand("UNITS BAR", matched, false);
  EXPECT_TRUE(matched);
  EXPECT_EQ(PressureChoice(UnitSettings), 1);
  DoMacroCommand("Frobnicate", matched, false);
  EXPECT_FALSE(matched);
  EXPECT_EQ(ErrorNumber, 359);
  EXPECT_FALSE(std::filesystem::exists(folder / "KUVMacro.log"));
}

TEST_F(MacroTest, EveryRowHasItsPlaceAndTheRowsAreInOrder) {
  int32_t order = 0;
  for (const TMacroRow& row : kMacroRows) EXPECT_EQ(row.order, ++order);
  EXPECT_EQ(order, 37);
}

TEST_F(MacroTest, ParametersAreReplacedInOnePassFromTheLeft) {
  const std::vector<std::string> ab{"A", "B"};
  struct Case {
    std::string line, expected;
    std::vector<std::string> parameters;
  } cases[] = {
      {"%%1 x", "A x", ab},
      {"%%1,%%2", "A,B", ab},
      {"%%1;%%2", "A;B", ab},
      {"%%1..%%2", "A..B", ab},
      {"%%3 %%1", "%%3 %%1", ab},
      {"x %%2 %%3 %%1", "x B %%3 %%1", ab},
      {"%%1 %%1", "%%2 %%2", {"%%2", "Z"}},
      {"%%1", "%%1", {"%%1"}},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    EXPECT_TRUE(ReplaceMacroParameters(line, c.parameters)) << c.line;
    EXPECT_EQ(line, c.expected) << c.line;
  }
  std::string bad = "OPEN %%x";
  EXPECT_FALSE(ReplaceMacroParameters(bad, ab));
  EXPECT_EQ(bad, "OPEN %%x");
}

TEST_F(MacroTest, ParametersReachTheLinesOnlyFromADiagramButton) {
  const std::vector<std::string> parameters{"m.KUV"};
  Play({"OPEN %%1"}, &parameters);
  EXPECT_EQ(Log()[1], "Opening m.KUV");
  Play({"OPEN %%1"});
  EXPECT_EQ(Log()[1], "Opening %%1");
  // A reference that is no number stops the macro, naming the line; the flags are back.
  const TMacroOutcome outcome = Play({"OPEN %%a", "SOLVE"}, &parameters, true);
  EXPECT_EQ(outcome.End, TMacroEnd::StoppedAtError);
  EXPECT_EQ(Log(), (std::vector<std::string>{StartLine(),
                                             "*** Error *** The macro line OPEN %%a needs a whole number where it "
                                             "has none; the macro stops here.",
                                             kStopLine}));
  EXPECT_FALSE(MacroParametersGiven);
  EXPECT_FALSE(MacroFromDiagramButton);
}

TEST_F(MacroTest, AnUnreadableMacroFileLogsStartAndStopOnly) {
  const TMacroOutcome outcome = PlayMacro(folder / "none.emf", false);
  EXPECT_EQ(outcome.End, TMacroEnd::SourceUnreadable);
  EXPECT_EQ(Log().size(), 2u);
}

TEST_F(MacroTest, ALogThatCannotBeWrittenRunsNothingAndTheProgramGoesOn) {
  // A link in the log's place is not followed: its target stays untouched.
  Write(folder / "target.txt", "keep");
  std::filesystem::create_symlink(folder / "target.txt", folder / "KUVMacro.log");
  Type("x = 1\r\n");
  const TMacroOutcome outcome = Play({"SOLVE"});
  EXPECT_EQ(outcome.End, TMacroEnd::LogNotWritable);
  EXPECT_NE(outcome.LastError.find("The macro log " + (folder / "KUVMacro.log") + " cannot be written"),
            std::string::npos);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, outcome.LastError);
  EXPECT_EQ(Value("x"), -12345) << "nothing ran";
  std::ifstream in(folder / "target.txt");
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");

  std::filesystem::remove(folder / "KUVMacro.log");
  std::filesystem::create_directory(folder / "KUVMacro.log");
  EXPECT_EQ(Play({"SOLVE"}).End, TMacroEnd::LogNotWritable);
}

TEST_F(MacroTest, TheMacroWindowStopsAtTheFailingLineAndShowsIt) {
  testing::FakeMacroWindow window;
  RegisterMacroWindow(&window);
  Type("x = 4\r\n");
  window.lines = {"SOLVE", "; note", "Frobnicate", "NEW"};
  const TMacroOutcome outcome = PlayMacro("MacroWindow", false);
  EXPECT_EQ(outcome.End, TMacroEnd::StoppedAtError);
  EXPECT_EQ(window.selected, std::vector<int32_t>{2});
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, "Unrecognized command: Frobnicate.");
  EXPECT_EQ(shown().back().kind, akErrorOK);
  EXPECT_EQ(MemoryEditor().Text(), "x = 4\r\n") << "NEW in line 4 did not run";
  // From the window the command's own text is the error itself: logged once.
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0], "Starting execution of MacroWindow at: 01/02/26 03:04:05");
  EXPECT_EQ(log[3], "*** Error *** Unrecognized command: Frobnicate.");

  window.lines.clear();
  EXPECT_EQ(PlayMacro("MACROWINDOW", false).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Log().size(), 2u);
}

TEST_F(MacroTest, ACommandLineRunAnswersBoxesWithTheirDefaultAndLogsThem) {
  // Two equations without a root: the solver's box about them meets no one.
  Type("exp(x) + exp(y) = -1\r\nx*y = 2\r\n");
  // The solver's random restarts take their start points from the program's
  // generator, which start-up seeds from the clock: a fixed seed keeps the
  // failing solve on one path (some seeds overflow exp before the box).
  SetRandomSeed(1);
  Write(folder / "m.emf", "SOLVE\r\n");
  BatchMode = true;
  int terminated = 0;
  static int* count = nullptr;
  count = &terminated;
  MacroLinks.terminate = [] { ++*count; };
  const int status = PlayCommandLineMacro(folder / "m.emf");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(terminated, 1);
  EXPECT_TRUE(shown().empty()) << "no box reached the screen";
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 4u);
  EXPECT_TRUE(log[2].starts_with("*** Message *** ")) << log[2];
  EXPECT_TRUE(log[log.size() - 2].starts_with("*** Error *** ")) << log[log.size() - 2];
  Write(folder / "m.emf", "OPEN nothing.KUV\r\n");
  EXPECT_EQ(PlayCommandLineMacro(folder / "m.emf"), 1);
  EXPECT_EQ(Log()[2], "*** Error *** File nothing.KUV was not found.");
  EXPECT_EQ(PlayCommandLineMacro(folder / "gone.emf"), 2);
}

}  // namespace
}  // namespace ombrel
