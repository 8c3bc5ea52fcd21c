// The commands for models, calculations and settings, each through a played
// macro as a user's file would run it.
#include <filesystem>

#include "MacroFixture.h"
#include "compiler/CompileDriver.h"
#include "shell/SaveDialog.h"
#include "shell/macros/MacroCommands.h"
#include "core/Preferences.h"
#include "core/UnitSettings.h"
#include "solver/MinMaxSettings.h"
#include "solver/analysis/TableRuns.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

using testing::MacroTest;

// The pressure number has a meaning only together with the unit system: 0 is expected for KPA and
// for PSIA, 1 for BAR and for ATM. The last case also shows that an unknown word is passed over
// without an error.
TEST_F(MacroTest, UnitsAppliesEachWordInTurn) {
  struct Case {
    std::string line;
    bool english, absolute, molar, radians, kj;
    uint8_t pressure;
  } cases[] = {
      {"UNITS K KPA MASS DEG KJ", false, true, false, false, true, 0},
      {"units F PSIA", true, false, false, false, false, 0},
      {"UNITS BAR", false, false, false, false, false, 1},
      {"UNITS R ATM MOLAR RAD", true, true, true, true, false, 1},
      {"UNITS MPA J nonsense", false, false, false, false, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    UnitSettings = TUnitSettingsRec();
    UnitSettings.UnitSystem = 1;  // English, so that BAR alone must switch it
    // Kilojoules are switched on beforehand so that J has something to switch off; a fresh record
    // could hide a J that does nothing.
    if (c.line == "UNITS MPA J nonsense") UnitSettings.EnergyKJ = 1;
    Play({c.line});
    EXPECT_EQ(EnglishUnits(UnitSettings), c.english);
    EXPECT_EQ(AbsoluteTemperatures(UnitSettings), c.absolute);
    EXPECT_EQ(MolarUnits(UnitSettings), c.molar);
    EXPECT_EQ(RadianAngles(UnitSettings), c.radians);
    EXPECT_EQ(KilojouleUnits(UnitSettings), c.kj);
    EXPECT_EQ(PressureChoice(UnitSettings), c.pressure);
    // substr(6) cuts off the keyword and its blank, so the log must carry the words as they were
    // typed.
    EXPECT_EQ(Log()[1], "Setting the Unit Sytem to " + c.line.substr(6));
  }
}

TEST_F(MacroTest, SolveTableRunsTheNamedTabOverTheRange) {
  Type("y = 2*x\r\n");
  // Compiling without solving is enough to create x and y, whose indexes the table columns need.
  // The switch is a global and is put back at once, so that the macro's own solve is not held to
  // compiling.
  CompileOnlyMode = true;
  CompileEquations(false, false);
  CompileOnlyMode = false;
  ClearError();
  InstallTableRunLinks();
  // Entry 0 is a filler, since columns count from 1: x is column 1 and y is column 2. That is why
  // the vector has three entries while the column count is 2, and why the results are read from
  // column 2.
  ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("x")), static_cast<int16_t>(FindVariable("y"))};
  ParametricColumnCount = 2;
  for (int table = 1; table <= 2; ++table) {
    TTableWindow* window = SetUpTable(tkParametric, 8, 2);
    ASSERT_NE(window, nullptr);
    for (int32_t run = 1; run <= 8; ++run) window->SetmyCell(kShownTable, 0, run, run, 1, 1);
  }
  TTableWindow* window = TableWindow(tkParametric);
  struct Case {
    std::string line;
    int32_t first, last;
  } cases[] = {{"SOLVETABLE 'Table 2' 3..7", 3, 7}, {"SolveTable 'table 2' ROWS 3 7", 3, 7},
               {"SOLVETABLE 'Table 2'", 1, 8}};
  // The range may be written as 3..7 or as ROWS 3 7, and without one the eight runs of the table
  // are solved. The log gives the same form for each: the table's stored name, even for 'table 2',
  // and first..last.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    window->SelectTab(0);
    // Run n gets x = n, so a solved run must show y = 2n, for example 6 in run 3.
    for (int32_t run = 1; run <= 8; ++run) window->SetmyCell(kShownTable, 0, run, run, 1, 1);
    window->SelectTab(1);
    for (int32_t run = 1; run <= 8; ++run) window->ClearTableRun(run);
    window->SelectTab(0);
    EXPECT_EQ(Play({c.line}).End, TMacroEnd::RanToEnd) << GetMessageText(ErrorNumber);
    // Pins that the named table stands at tab 0 after the command.
    EXPECT_EQ(window->TableCaption(0), "Table 2");
    EXPECT_EQ(Log()[1], "Solving Table 'Table 2'  Runs " + std::to_string(c.first) + ".." + std::to_string(c.last));
    for (int32_t run = 1; run <= 8; ++run) {
      std::string text;
      uint8_t flag = 0;
      const Extended y = window->GetMyCell(kShownTable, run, 2, text, flag, wcNumber);
      if (run >= c.first && run <= c.last) {
        EXPECT_EQ(y, 2 * run) << run;
      } else {
        // An empty cell reads as a number above kEmptyCellLimit, so this shows that the run was
        // left unsolved.
        EXPECT_GT(y, kEmptyCellLimit) << run << " is outside the range";
      }
    }
  }
  // A name no tab has ends the command silently.
  EXPECT_EQ(Play({"SOLVETABLE 'Table 9' 1..2"}).End, TMacroEnd::RanToEnd);
  // The start and stop lines alone: the command ended before logging anything.
  EXPECT_EQ(Log().size(), 2u);
  // A last run that does not read keeps the table's run count.
  EXPECT_EQ(Play({"SOLVETABLE 'Table 1' 2..x"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Log()[1], "Solving Table 'Table 1'  Runs 2..8");
}

TEST_F(MacroTest, SaveSolWritesTheValuesAndNeedsANameOfMoreThanThreeCharacters) {
  Type("x = 3 [m]\r\n");
  // The name abc has three characters and is refused without an error, so the macro goes on to the
  // two saves into out.txt.
  Play({"SOLVE", "SAVESOL abc", "SaveSol out.txt", "SAVESOL out.txt /APPEND"});
  EXPECT_FALSE(std::filesystem::exists(folder / "abc"));
  std::ifstream in(folder / "out.txt", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The values stand twice because the second save appends. Each save writes its line and an empty
  // one after it.
  EXPECT_EQ(text, "x=3 [m]\r\n\r\nx=3 [m]\r\n\r\n");
  const std::vector<std::string> log = Log();
  EXPECT_EQ(log[2], "Saving Solution Window to file out.txt");
  // Start, the solve, two saves and stop. The refused name leaves no line, which is why log[2]
  // already speaks of out.txt.
  EXPECT_EQ(log.size(), 5u);

  // The result is 1 with a usable file name, 0 when the name is absent or too short, and -1 when
  // the line is not the asked command. So a.t with three characters gives 0 and abcd with four
  // gives 1. APPEND counts with or without its slash and in either case, and the blank inside the
  // quoted 'T 1' does not split the table's name.
  struct Case {
    std::string line, file;
    int32_t result;
    bool append;
  } cases[] = {{"SAVESOL a.t", "", 0, false}, {"SAVESOL", "", 0, false}, {"SAVESOL abcd APPEND", "abcd", 1, true},
               {"SAVETABLE 'T 1' r.txt /append", "r.txt", 1, true}, {"SAVEX r.txt", "", -1, false}};
  for (const Case& c : cases) {
    // SAVEX is parsed as a SAVESOL line, which it does not match.
    const TSaveCommand save = ParseSaveCommand(c.line.starts_with("SAVETABLE") ? "SAVETABLE" : "SAVESOL", c.line);
    EXPECT_EQ(save.result, c.result) << c.line;
    EXPECT_EQ(save.file, c.file) << c.line;
    EXPECT_EQ(save.append, c.append) << c.line;
  }
}

TEST_F(MacroTest, StopCritChangesOnlyTheCriteriaItNames) {
  StopCriteria = TStopCriteriaRec();
  Play({"STOPCRIT IT=500 TIME=60"});
  EXPECT_EQ(StopCriteria.MaxIterations, 500);
  EXPECT_EQ(StopCriteria.MaxElapsedSeconds, 60);
  // The L suffix matters for these exact comparisons: where long double is wider than double, 1E-6
  // without it is rounded differently and would not be equal.
  EXPECT_EQ(StopCriteria.RelativeResidual, 1E-6L);
  EXPECT_EQ(StopCriteria.ChangeInVariables, 1E-9L);
  EXPECT_EQ(Log().size(), 2u) << "STOPCRIT logs nothing";
  // The word Odd names no criterion and is skipped, and VAR after it is still read.
  Play({"StopCrit  Res=1E-8 Odd VAR=2E-10"});
  EXPECT_EQ(StopCriteria.RelativeResidual, 1E-8L);
  EXPECT_EQ(StopCriteria.ChangeInVariables, 2E-10L);
  EXPECT_EQ(Play({"STOPCRIT IT=5x0"}).End, TMacroEnd::StoppedAtError);
  // The value that did not read as a number leaves the earlier 500 in place.
  EXPECT_EQ(StopCriteria.MaxIterations, 500);
}

TEST_F(MacroTest, MinMaxFindsItsVariablesBeforeAnySearch) {
  Type("y = (x - 3)^2 + 1\r\n");
  Play({"SOLVE"});
  MinMaxSettings.Method = 1;
  MinMaxSettings.MaxCalls = 0;
  const TMacroOutcome bad = Play({"MAXIMIZE q x"});
  EXPECT_EQ(bad.LastError, "Variable q does not exist.");
  // Start, error and stop; a line for the command itself would make four.
  EXPECT_EQ(Log().size(), 3u) << "the line is logged only before a search";
  EXPECT_EQ(Play({"MINIMIZE y x zz"}).LastError, "Variable zz does not exist.");
  std::string many = "MINIMIZE y";
  // The same variable given eleven times counts as eleven degrees of freedom: repeats are not
  // dropped before the limit of 10 is checked.
  for (int i = 0; i < 11; ++i) many += " x";
  EXPECT_EQ(Play({many}).LastError,
            "The number of degrees of freedom is 11.  The maximum degrees of freedom is 10.");
  // The minimum of (x - 3)^2 + 1 lies at x = 3.
  TVariableRec& x = MainProgramUnit()->Var(FindVariable("x"));
  // The bounds enclose the minimum at 3, and the search now gets calls to spend, after a limit of
  // 0 for the lines that had to fail before it.
  x.Lower = 0;
  x.Upper = 10;
  MinMaxSettings.Tolerance = 1E-8L;
  MinMaxSettings.MaxCalls = 500;
  EXPECT_EQ(Play({"MINIMIZE y x"}).End, TMacroEnd::RanToEnd) << GetMessageText(ErrorNumber);
  EXPECT_EQ(Log()[1], "MINIMIZE y x");
  // The two tolerances fit each other: near the minimum y is flat, so an error of 1e-3 in x
  // changes y by (1e-3)^2 = 1e-6.
  EXPECT_NEAR(static_cast<double>(Value("x")), 3.0, 1e-3);
  EXPECT_NEAR(static_cast<double>(Value("y")), 1.0, 1e-6);
  // The mode is a global; left on, it would reach into later solves.
  EXPECT_FALSE(MinMaxMode);
}

TEST_F(MacroTest, QuitExitsFromAFileOnlyAndAsksFirstFromADiagramButton) {
  testing::FakeMacroWindow window;
  RegisterMacroWindow(&window);
  window.lines = {"QUIT"};
  PlayMacro("MACROWINDOW", false);
  // From the Macro window QUIT is logged but does not close the program.
  EXPECT_EQ(view.closes, 0);
  EXPECT_EQ(Log()[1], "Quitting");
  // Cleared so that the next macros count as played from a file.
  MacroWindowRunning = false;

  BatchMode = true;
  Play({"QUIT"});
  EXPECT_EQ(view.closes, 1);

  // A changed model: the button's macro asks, and Cancel keeps the program.
  main.ExitingApp = false;
  ModelSaved = false;
  platform().answers = {mrCancel};
  Play({"QUIT"}, nullptr, true);
  // Still the one close of the unattended run: Cancel added none.
  EXPECT_EQ(view.closes, 1);
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().kind, akQuestionYesNoCancel);
}

TEST_F(MacroTest, MergeBeyondTheEndAppendsALineBreakAndTheEquations) {
  Write(folder / "part.txt", "b = 2\r\n");
  for (const char* position : {"", " /9999"}) {
    SCOPED_TRACE(position);
    // The text has no line end, so MERGE has to supply the break itself; otherwise the two
    // equations would run together on one line.
    Type("a = 1");
    Play({std::string("MERGE part.txt") + position});
    EXPECT_EQ(MemoryEditor().Text(), "a = 1\r\nb = 2\r\n");
  }
  Type("a = 1");
  Play({"MERGE part.txt /0"});
  // At position 0 the merged text goes in front, and its own CR LF already separates it from a =
  // 1, so no further break is added.
  EXPECT_EQ(MemoryEditor().Text(), "b = 2\r\na = 1");
  EXPECT_EQ(Log()[1], "Merging part.txt  /0");
}

TEST_F(MacroTest, SaveWritesTheModelUnderTheNameInAnyCase) {
  Type("x = 1\r\n");
  // The existing file starts empty, so any size above 0 shows that the model went into it and not
  // into a second file named model.kuv.
  Write(folder / "Model.kuv", "");
  Play({"SAVE model.kuv"});
  EXPECT_GT(std::filesystem::file_size(folder / "Model.kuv"), 0u) << "the existing file in another case";
  EXPECT_EQ(Log()[1], "Saving model.kuv");
}

// The keyword is read in any case; a path keeps the case it was typed in.
TEST_F(MacroTest, CommandsTakeTheirPathsAsWritten) {
  std::filesystem::create_directory(folder / "models");
  Type("x = 3 [m]\r\n");
  ASSERT_EQ(Play({"save models/lower_Case.kuv", "SOLVE", "SaveSol models/sol_Out.txt"}).End, TMacroEnd::RanToEnd)
      << GetMessageText(ErrorNumber);
  EXPECT_TRUE(std::filesystem::exists(folder / "models/lower_Case.kuv"));
  EXPECT_TRUE(std::filesystem::exists(folder / "models/sol_Out.txt"));
  // Guards against a path being put into capitals along with the keyword.
  EXPECT_FALSE(std::filesystem::exists(folder / "models/LOWER_CASE.KUV"));
  EXPECT_EQ(Log()[1], "Saving models/lower_Case.kuv");
  EXPECT_EQ(Log()[3], "Saving Solution Window to file models/sol_Out.txt");
  Write(folder / "models/part_B.txt", "b = 2\r\n");
  Type("a = 1");
  ASSERT_EQ(Play({"Merge models/part_B.txt"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(MemoryEditor().Text(), "a = 1\r\nb = 2\r\n");
  // Without a position nothing follows the slash in the log.
  EXPECT_EQ(Log()[1], "Merging models/part_B.txt  /");
}

// The cases cover a start after Yes, a refusal by No, which is not an error, a relative path, and
// a run without a user. The expected starts are counted from the requests that the platform object
// collects.
TEST_F(MacroTest, RunStartsOnlyAnAbsolutePathAfterAskingAndNeverUnattended) {
  const std::string program = folder / "tool";
  Write(program, "#!/bin/sh\n");
  // Owner permissions include execution, so the refusals cannot come from a file that could not be
  // run.
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  struct Case {
    std::string line;
    bool batch;
    std::vector<TModalResult> answers;
    size_t started;
    std::string error;
  } cases[] = {
      {"RUN " + program + " -x \"a b\"", false, {mrYes}, 1, ""},
      {"RUN " + program, false, {mrNo}, 0, ""},
      {"RUN tool -x", false, {}, 0, "tool was not started: a macro starts a program or opens a document only by its absolute path."},
      {"RUN " + program, true, {}, 0,
       program + " was not started: a macro that runs unattended starts no program and opens no document."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    platform().startRequests.clear();
    // The list of boxes grows from case to case, so a case is judged by what it adds.
    const size_t boxes = shown().size();
    BatchMode = c.batch;
    platform().answers.assign(c.answers.begin(), c.answers.end());
    const TMacroOutcome outcome = Play({c.line});
    EXPECT_EQ(platform().startRequests.size(), c.started);
    EXPECT_EQ(outcome.LastError, c.error);
    // A case with an answer expects exactly one new box, and the box must name the program, so
    // that the user sees what would start.
    if (!c.answers.empty()) {
      ASSERT_EQ(shown().size(), boxes + 1);
      EXPECT_NE(shown().back().text.find(program), std::string::npos);
    }
    if (c.batch) {
      // The refusal is a plain line, without the *** Error *** mark of other failures.
      EXPECT_EQ(Log()[1], c.error) << "the log shows the refusal";
    }
  }
  BatchMode = false;
  platform().startRequests.clear();
  platform().answers = {mrYes};
  Play({"RUN " + program + " -x \"a b\""});
  ASSERT_EQ(platform().startRequests.size(), 1u);
  // The quotes hold a b together as one argument and are then dropped. The box shows the arguments
  // joined by blanks, which is why the next check looks for -x a b without quotes.
  EXPECT_EQ(platform().startRequests[0].args, (std::vector<std::string>{"-x", "a b"}));
  EXPECT_NE(shown().back().text.find("-x a b"), std::string::npos);
}

// Unattended, as from the command line: what the windows would show of a
// failed solve stops the macro and is logged with the statement it selects.
TEST_F(MacroTest, AFailedSolveStopsTheMacroAndLogsWhatTheWindowShows) {
  BatchMode = true;
  Type("x = 0\r\ny = 1/x\r\n");
  EXPECT_EQ(Play({"SOLVE", "SAVESOL never.txt"}).End, TMacroEnd::StoppedAtError);
  std::vector<std::string> log = Log();
  // Start, the solve, the error, the statement it points to, and stop. SAVESOL never ran, so it
  // adds no line and no file.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[2].rfind("*** Error *** ", 0), 0u) << log[2];
  EXPECT_NE(log[2].find("division by zero"), std::string::npos) << log[2];
  EXPECT_EQ(log[3], "Line 2: y = 1/x");
  EXPECT_FALSE(std::filesystem::exists(folder / "never.txt"));

  // A table whose runs cannot be solved: the window's message, and no table saved.
  const std::string model = testing::SourceFile("examples/HeatExchanger.txt");
  // The example already sets T_h_out, and ALTERVAL gives it a value in the table too, so run 1 has
  // it twice. BatchMode is still on from above.
  EXPECT_EQ(Play({"OPEN " + model, "NEWTABLE 'Table 1' 5 T_h_out UA q",
                  "ALTERVAL 'Table 1' T_h_out FIRST=40 LAST=80", "SOLVETABLE 'Table 1'",
                  "SAVETABLE 'Table 1' table.txt"})
                .End,
            TMacroEnd::StoppedAtError);
  log = Log();
  ASSERT_GE(log.size(), 3u);
  // The error is the last line before the stop line, so the following SAVETABLE was not reached.
  EXPECT_EQ(log[log.size() - 2],
            "*** Error *** Run 1: T_h_out is set to a value in the worksheet and in run 1 of the Parametric Table.");
  EXPECT_FALSE(std::filesystem::exists(folder / "table.txt"));
}

// The compile summary of a library's main equations is no failure of the load.
TEST_F(MacroTest, LoadLibOfALibraryWithMainEquationsGoesOn) {
  Write(folder / "Mine.LIB", "FUNCTION twice(x)\r\n  twice := 2*x\r\nEND\r\ny = 3\r\n");
  BatchMode = true;
  CompileOnlyMode = true;
  // twice is defined nowhere but in the library, so z = 8 at the end proves that LOADLIB brought
  // the function in before SOLVE ran.
  Type("z = twice(4)\r\n");
  const TMacroOutcome outcome = Play({"LOADLIB Mine.LIB", "SOLVE"});
  // The TearDown of MacroTest does not reset this switch, so the test does it itself.
  CompileOnlyMode = false;
  EXPECT_EQ(outcome.End, TMacroEnd::RanToEnd) << outcome.LastError;
  for (const std::string& line : Log()) EXPECT_EQ(line.find("*** Error ***"), std::string::npos) << line;
  EXPECT_EQ(Value("z"), 8);
}

TEST_F(MacroTest, LoadLibOfCompiledCodeNeedsItsConfirmation) {
  Write(folder / "Mine.dlf", "not really a library");
  // With no user to confirm, the compiled library is turned away and the macro stops. A library
  // file that is absent gets a different message, checked last.
  BatchMode = true;
  const TMacroOutcome outcome = Play({"LOADLIB Mine.dlf"});
  EXPECT_EQ(outcome.End, TMacroEnd::StoppedAtError);
  EXPECT_NE(outcome.LastError.find("was not loaded"), std::string::npos) << outcome.LastError;
  EXPECT_EQ(Play({"LOADLIB Gone.LIB"}).LastError, "Could not load library file Gone.LIB.");
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

using testing::MacroTest;

TEST_F(MacroTest, RecordingASolveOffersToSaveTheSolution) {
  // Static so that the lambda can reach it without a capture. It outlives the test body and is
  // therefore cleared before use.
  static std::vector<std::string> captions;
  captions.clear();
  AskSaveAppend = [](const std::string& caption, std::string& file, bool& append) {
    captions.push_back(caption);
    file = "/srv/models/a.txt";
    append = true;
    return true;
  };
  Type("x = 1\r\n");
  MacroRecording = true;
  main.Solve1Click();
  // The answers given to the dialog are turned into a macro line of their own after Solve, with
  // the append choice written as /APPEND.
  EXPECT_EQ(RecordedMacroLines(), (std::vector<std::string>{"Solve", "SaveSolution /srv/models/a.txt  /APPEND"}));
  EXPECT_EQ(captions, std::vector<std::string>{"Save Solution Results in File"});
  // Cancel records the Solve alone.
  AskSaveAppend = [](const std::string&, std::string&, bool&) { return false; };
  RecordedMacroLines().clear();
  main.Solve1Click();
  EXPECT_EQ(RecordedMacroLines(), std::vector<std::string>{"Solve"});
  // The dialog hook and the recording switch are globals, and the hook is not among those that the
  // fixture's TearDown restores.
  AskSaveAppend = nullptr;
  MacroRecording = false;
}

}  // namespace
}  // namespace ombrel
