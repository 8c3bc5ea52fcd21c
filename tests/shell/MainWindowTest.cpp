// The main window's commands on a started engine, headless: solving a typed
// model, the captions of the Solution window, errors shown at their equation,
// guesses, the search commands and the exit question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/EngineStart.h"
#include "compiler/ExternalRoutineLoading.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramInit.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/SettingsFiles.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "equations/EquationWindow.h"
#include "equations/SearchDialogs.h"
#include "evaluator/externals/ExternalRoutines.h"
#include "evaluator/HelpWindow.h"
#include "shell/FatalError.h"
#include "shell/MainWindow.h"
#include "support/StartedEngine.h"
#include "support/FakeFrame.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

// Counts the requests that would open a dialog, close the window or redraw the Help menu, so a
// test can tell that a command got as far as the view without any real window.
class RecordingView : public TMainFrameView {
 public:
  void RunFindDialog() override { ++finds; }
  void RunReplaceDialog() override { ++replaces; }
  void CloseMainWindow() override { ++closes; }
  void HelpMenuChanged() override { ++helpMenus; }
  int finds = 0, replaces = 0, closes = 0, helpMenus = 0;
};

// Drives the main window's commands on a started engine, with fakes for the frame, the result
// windows and the view. A test types a model, calls a click method and then reads the engine's
// globals and what the fakes recorded. SetUp clears the search states and the macro record, since
// these are program-wide and would carry over from test to test.
class MainWindowTest : public testing::StartedEngineTest {
 protected:
  void SetUp() override {
    StartedEngineTest::SetUp();
    RegisterEquationsEditor(nullptr);
    RegisterChildWindows(&frame);
    RegisterResultWindows(&results);
    FindDialogState = TFindDialogState();
    ReplaceDialogState = TReplaceDialogState();
    RecordedMacroLines().clear();
    MacroRecording = false;
    main.AttachView(&view);
    ASSERT_TRUE(main.FormCreate(testing::BuiltProgramFolder(), folder.path()));
    // The preferences path chosen at the start is kept for the test that checks it. All others
    // work with a file in the temporary folder, so that an exit does not write to the path chosen
    // at the start.
    startedPreferences = PreferencesFileName;
    PreferencesFileName = folder / "KUV.PRF";
    frame.exists = {cwEquations, cwSolution, cwResiduals};
  }
  void TearDown() override {
    RegisterChildWindows(nullptr);
    RegisterResultWindows(nullptr);
    // Reset here as well as in the tests, because a failed assertion can leave a test before it
    // switches them off.
    MacroRecording = BatchMode = false;
    MemoryEditor().SetText("");
    StartedEngineTest::TearDown();
  }
  // Clearing CompiledCurrent is what makes the next command compile the new text; otherwise the
  // engine could go on with the model it compiled before.
  void Type(const std::string& text) {
    MemoryEditor().SetText(text);
    CompiledCurrent = false;
    ActiveChildWindow = cwEquations;
  }
  // Makes the main program the current unit before looking the name up, since a solve may have
  // left another one current. Returns null for an unknown name. Tests call it again after each
  // compile instead of keeping the pointer.
  TVariableRec* Variable(const std::string& name) {
    CurrentProgramUnit = MainProgramUnit();
    const int32_t v = FindVariable(name);
    return v > 0 ? &MainProgramUnit()->Var(v) : nullptr;
  }

  testing::TempFolder folder;
  std::string startedPreferences;
  testing::FakeFrame frame;
  testing::FakeResults results;
  RecordingView view;
  TKUV_D main;
};

TEST_F(MainWindowTest, SolveCompilesSolvesAndShowsTheSolution) {
  Type("x + y = 10\r\nx - y = 4");
  MacroRecording = true;
  main.Solve1Click();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(SolutionValid);
  ASSERT_NE(Variable("x"), nullptr);
  // Adding the equations gives 2x = 14, so x = 7, and y = 10 - 7 = 3.
  EXPECT_DOUBLE_EQ(static_cast<double>(Variable("x")->Value), 7.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(Variable("y")->Value), 3.0);
  EXPECT_EQ(results.captions, std::vector<std::string>{"Solution"});
  EXPECT_EQ(frame.focused.back(), cwSolution);
  EXPECT_EQ(RecordedMacroLines(), std::vector<std::string>{"Solve"});
  EXPECT_FALSE(main.Calculating);
  // The windows the run refills were closed first.
  EXPECT_EQ(frame.closed, (std::vector<int32_t>{cwSolution, cwResiduals}));
}

TEST_F(MainWindowTest, ASolveUnderUpdateMovesTheGuessesToTheSolution) {
  Type("$UPDATE\r\nx + y = 10\r\nx - y = 4");
  main.Solve1Click();
  ASSERT_TRUE(SolutionValid);
  // The same model as above with the directive in front: the guesses take over the solved values 7
  // and 3 without the Update Guesses command.
  EXPECT_DOUBLE_EQ(static_cast<double>(Variable("x")->Guess), 7.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(Variable("y")->Guess), 3.0);
}

TEST_F(MainWindowTest, SolveWhileCalculatingDoesNothing) {
  Type("x = 2");
  main.Calculating = true;
  main.Solve1Click();
  EXPECT_FALSE(CompiledCurrent);
  EXPECT_TRUE(results.captions.empty());
  // The refused command must not clear a flag it did not set, or the running calculation would
  // look finished.
  EXPECT_TRUE(main.Calculating);
}

// Check Units compiles what is typed and asks for the listing, leaving the
// last solution's state alone; not while a calculation runs, not after a
// compile error, not in complex mode.
TEST_F(MainWindowTest, CheckUnitsCompilesAndOpensTheListing) {
  Type("x = 2 [m]\r\ny = x + 1");
  main.Solve1Click();
  ASSERT_TRUE(SolutionValid);
  // Typing marks the model as not compiled but leaves SolutionValid from the solve above. The new
  // variable z does not exist yet, so finding it afterwards proves that the check compiled the
  // text itself.
  Type("x = 2 [m]\r\ny = x + 1\r\nz = y");
  main.CheckUnitsClick();
  EXPECT_EQ(results.unitsChecks, 1);
  EXPECT_TRUE(CompiledCurrent);
  EXPECT_TRUE(SolutionValid);
  EXPECT_FALSE(main.Calculating);
  ASSERT_NE(Variable("z"), nullptr) << "the new equation was compiled";
  main.Calculating = true;
  main.CheckUnitsClick();
  main.Calculating = false;
  EXPECT_EQ(results.unitsChecks, 1);
  // The parenthesis is never closed, so compiling fails and the listing must not be asked for.
  Type("a = (2");
  main.CheckUnitsClick();
  EXPECT_EQ(results.unitsChecks, 1);
  ClearError();
  Type("$COMPLEX ON\r\nz = 1 + 2*i");
  main.Solve1Click();
  ASSERT_EQ(ErrorNumber, 0);
  // Makes sure the directive took effect; otherwise the unchanged count below would say nothing
  // about complex mode.
  ASSERT_NE(MainProgramUnit()->ComplexMode, 0);
  main.CheckUnitsClick();
  EXPECT_EQ(results.unitsChecks, 1);
}

TEST_F(MainWindowTest, AFailedSolveCaptionsLastIterationValues) {
  // The second equation makes x equal to y, which turns the first into 2x^2 = -1. No real number
  // satisfies that, so the solve is certain to fail.
  Type("x^2 + y^2 = -1\r\nx - y = 0");
  main.Solve1Click();
  EXPECT_FALSE(SolutionValid);
  EXPECT_EQ(results.captions, std::vector<std::string>{"Last Iteration Values"});
  // After a failure the Solution window gets its caption but is not brought to the front.
  EXPECT_TRUE(frame.focused.empty());
  EXPECT_FALSE(main.Calculating);
}

TEST_F(MainWindowTest, AnEquationInErrorIsSelected) {
  Type("a = 1\r\nb = (2\r\nc = 3");
  main.Solve1Click();
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, GetMessageText(1));
  // The first line takes five characters and its line end two, so the line with the open
  // parenthesis starts at 7.
  EXPECT_EQ(MemoryEditor().SelStart(), 7);  // from the b
  EXPECT_EQ(MemoryEditor().LineFromChar(MemoryEditor().SelStart()), 1);
  EXPECT_GT(MemoryEditor().broughtForward, 0);
}

TEST_F(MainWindowTest, EscapeCancelsTheRunningCalculationOnly) {
  main.CancelCalculation();  // nothing runs: nothing happens
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_FALSE(AbortRequested);
  main.Calculating = true;
  main.CancelCalculation();
  EXPECT_EQ(ErrorNumber, kErrCancelled);
  EXPECT_TRUE(main.CloseOnEscape);
  // The flag was set by hand and no calculation will end to clear it, so the test clears it, or
  // the solve below would be refused as busy.
  main.Calculating = false;
  // The next calculation is not cancelled by it.
  Type("x = 3");
  main.Solve1Click();
  EXPECT_TRUE(SolutionValid);
  EXPECT_FALSE(main.CloseOnEscape);
}

TEST_F(MainWindowTest, AnExceptionInACommandLeavesTheProgramNotBusy) {
  try {
    // The guard sets the flag when built and clears it in its destructor, which runs while the
    // exception leaves the block. A command that throws therefore cannot leave the program
    // refusing all later ones.
    TCalculationGuard busy(main);
    EXPECT_TRUE(main.Calculating);
    throw std::runtime_error("fault");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(main.Calculating);
}

TEST_F(MainWindowTest, GuessCommands) {
  Type("x = 5");
  main.Solve1Click();
  ASSERT_TRUE(SolutionValid);
  // One answer is queued for two questions. The first call takes the No and keeps the guess of 2;
  // the second finds the queue empty and gets the default button, which copies the solved 5 into
  // the guess.
  platform().answers = {mrNo};
  Variable("x")->Guess = 2;
  main.UpdateGuesses1Click();
  EXPECT_EQ(Variable("x")->Guess, 2);
  main.UpdateGuesses1Click();  // the default button: Yes
  EXPECT_EQ(Variable("x")->Guess, 5);

  BatchMode = true;  // a macro run asks nothing
  const size_t boxes = shown().size();
  main.ResetGuesses1Click();
  EXPECT_EQ(shown().size(), boxes);
  // The reset goes back to the default guess of 1, not to the solution 5.
  EXPECT_EQ(Variable("x")->Guess, 1);
  BatchMode = false;
  MacroRecording = true;
  // The guess is moved away from 1 first, since the reset above already left it there and a second
  // one would prove nothing.
  Variable("x")->Guess = 9;
  main.ResetGuesses1Click();
  EXPECT_EQ(shown().back().text, GetMessageText(242));
  EXPECT_EQ(Variable("x")->Guess, 1);
  EXPECT_EQ(RecordedMacroLines(), std::vector<std::string>{"ResetGuesses"});
}

TEST_F(MainWindowTest, CheckFormatCompilesWithoutSolving) {
  Type("x + y = 10\r\nx - y = 4");
  main.CheckFormat1Click();
  ASSERT_FALSE(shown().empty());
  EXPECT_TRUE(shown().back().text.find("There are ") != std::string::npos) << shown().back().text;
  // Solving would give x = 7, so a value that is unset or different shows that the command stopped
  // after compiling.
  EXPECT_TRUE(Variable("x")->Value == UnsetValue || Variable("x")->Value != 7);
  EXPECT_FALSE(main.Calculating);
  // Type put the Equations window in front, so the command itself has changed this.
  EXPECT_EQ(ActiveChildWindow, cwNone);
}

TEST_F(MainWindowTest, TheBlocksAreKnownFromTheSolveUntilTheNextCompile) {
  Type("x + y = 10\r\nx - y = 4");
  main.Solve1Click();
  EXPECT_TRUE(BlocksKnown);
  // Both flags are cleared so that the known blocks are the only reason left to offer the
  // Residuals window. The snapshot has to be taken after this, as it is what the menu states are
  // built from.
  SolutionValid = ResidualsAvailable = false;
  main.MenuClick("Windows1", TakeMenuSnapshot());
  EXPECT_TRUE(FindMenuItem(main.Menu, "Residuals1")->Offered());
  EXPECT_FALSE(FindMenuItem(main.Menu, "Solution1")->Offered());
  main.CheckFormat1Click();
  EXPECT_FALSE(BlocksKnown);
}

TEST_F(MainWindowTest, FindTakesAShortSelectionAndNextRepeatsTheSearch) {
  Type("speed = 3\r\nt = speed*2\r\nu = speed");
  FindDialogState.SearchText = "old";
  MemoryEditor().SetSelection(0, 5);
  main.Find1Click();
  EXPECT_EQ(FindDialogState.SearchText, "speed");
  EXPECT_EQ(FindDialogState.SearchKind, cwEquations);
  EXPECT_EQ(view.finds, 1);
  main.Next1Click();
  // The first line is 9 characters plus 2, so the second starts at 11 and its "speed" at 15. That
  // line takes 11 + 2, so the third starts at 24 and its "speed" at 28.
  EXPECT_EQ(MemoryEditor().SelStart(), 15);
  main.Next1Click();
  EXPECT_EQ(MemoryEditor().SelStart(), 28);

  Type(std::string(130, 'a'));
  MemoryEditor().SetSelection(0, 120);
  main.Find1Click();
  EXPECT_EQ(FindDialogState.SearchText, "speed");  // 120 characters leave the Find text
}

TEST_F(MainWindowTest, NextAfterReplaceReplacesTheNext) {
  Type("x = 1\r\nx = 2\r\nx = 3");
  ReplaceDialogState.SearchText = "x";
  ReplaceDialogState.ReplaceText = "y";
  // The selection already covers the first x, so the first Next replaces that one and the second
  // Next goes on to the next line.
  MemoryEditor().SetSelection(0, 1);
  main.Replace1Click();
  EXPECT_EQ(view.replaces, 1);
  main.Next1Click();
  EXPECT_EQ(MemoryEditor().Text(), "y = 1\r\nx = 2\r\nx = 3");
  main.Next1Click();
  EXPECT_EQ(MemoryEditor().Text(), "y = 1\r\ny = 2\r\nx = 3");
}

TEST_F(MainWindowTest, EditAndWindowCommandsGoToTheFrontWindow) {
  Type("a = 1");
  MemoryEditor().SetSelection(0, 1);
  main.Copy1Click();
  EXPECT_EQ(platform().clipboard, "a");
  ActiveChildWindow = cwResiduals;
  main.Copy1Click();
  EXPECT_EQ(results.copied, std::vector<int32_t>{cwResiduals});
  FindDialogState.SearchText = "b";
  main.Next1Click();
  // The fake records the search text and where the search starts, so Next in a result window looks
  // for "b" from the cursor and leaves the Equations text alone.
  EXPECT_EQ(results.searches, std::vector<std::string>{"b|cursor"});
  ActiveChildWindow = cwNone;
  main.Find1Click();
  // With no window in front there is nothing to search, so the dialog is not even asked for.
  EXPECT_EQ(view.finds, 0);

  MacroRecording = true;
  main.Solution1Click();
  main.Equations1Click();
  EXPECT_EQ(frame.focused, (std::vector<int32_t>{cwSolution, cwEquations}));
  EXPECT_EQ(RecordedMacroLines(), (std::vector<std::string>{"Show Solution", "Show EquationWindow"}));
}

TEST_F(MainWindowTest, ExitAsksAboutAChangedModel) {
  Type("x = 1");
  ModelSaved = false;
  // Two answers, because the question is asked twice: once by the Exit command and once by the
  // direct call to FormClose.
  platform().answers = {mrCancel, mrCancel};
  main.Exit1Click();
  EXPECT_FALSE(main.ExitingApp);
  EXPECT_EQ(view.closes, 0);
  EXPECT_EQ(shown().back().text, "Untitled file has changed. Save?");
  EXPECT_EQ(MemoryEditor().Text(), "x = 1");  // Cancel keeps everything
  EXPECT_FALSE(main.FormClose());

  // No gives up the changes, so the close goes through: the window still shown is closed, the view
  // is asked to close once and the editor is emptied.
  platform().answers = {mrNo};
  frame.shown = {cwEquations};
  EXPECT_TRUE(main.FormClose());
  EXPECT_TRUE(main.ExitingApp);
  EXPECT_EQ(view.closes, 1);
  EXPECT_EQ(frame.closed, std::vector<int32_t>{cwEquations});
  EXPECT_EQ(MemoryEditor().Text(), "");
}

TEST_F(MainWindowTest, OpeningTheOptionsMenuMakesTheNextNewAsk) {
  Type("x = 1");
  ModelSaved = true;
  // Opening the Edit menu leaves the saved mark alone, so New goes ahead without a question. The
  // text is then typed again and the same steps repeated with the Options menu, which makes the
  // model count as changed.
  main.MenuClick("Edit1", TakeMenuSnapshot());
  main.New1Click();
  EXPECT_TRUE(shown().empty());
  Type("x = 1");
  ModelSaved = true;
  main.MenuClick("Options1", TakeMenuSnapshot());
  platform().answers = {mrCancel};
  main.New1Click();
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, "Untitled file has changed. Save?");
  EXPECT_EQ(MemoryEditor().Text(), "x = 1");
}

TEST_F(MainWindowTest, ClosingDuringACalculationCancelsIt) {
  main.Calculating = true;
  // The close is refused and turned into a cancel request. The program stays open, and ExitingApp
  // must stay false.
  EXPECT_FALSE(main.FormClose());
  EXPECT_EQ(ErrorNumber, kErrCancelled);
  EXPECT_FALSE(main.ExitingApp);
  main.Calculating = false;
}

TEST_F(MainWindowTest, HelpOpensTheHelpFileOrSaysNoneIsInstalled) {
  main.HelpIndex1Click();
  ASSERT_EQ(shown().size(), 1u);
  // A search backwards from position 0 can match only at the very start, so this checks how the
  // message begins and leaves the path after it open.
  EXPECT_EQ(shown()[0].text.rfind("No help is installed: the file ", 0), 0u);
  EXPECT_TRUE(platform().openedDocuments.empty());
  EXPECT_FALSE(main.ManualAvailable);
  EXPECT_FALSE(FindMenuItem(main.Menu, "KUVManual1")->Built);
}

TEST_F(MainWindowTest, TheLibraryHelpMenuFollowsTheLoadedRoutines) {
  std::filesystem::create_directory(folder / "R&D");
  const std::string pumps = folder / "R&D/PUMPS.HLP", fans = folder / "FANS.HTM", notes = folder / "NOTES.TXT";
  // A help engine's file and an HTML page go to their viewers; text shows in the help window.
  std::ofstream(pumps) << "?_ help";
  std::ofstream(fans) << "<HTML>help</HTML>";
  std::ofstream(notes) << "How the pumps are sized.";
  std::vector<std::string> windowTexts;
  HelpWindowLinks.show = [&](const THelpWindow& w) { windowTexts.push_back(w.Caption + ": " + w.Text); };
  const auto function = [](const std::string& help) {
    ExternalFunctions.push_back(std::make_unique<TExternalFunctionRec>());
    ExternalFunctions.back()->HelpFile = help;
  };
  const auto procedure = [](const std::string& help) {
    ExternalProcedures.push_back(std::make_unique<TExternalProcedureRec>());
    ExternalProcedures.back()->HelpFile = help;
  };
  // Starts from empty routine lists, so that the menu is built from the six routines added below
  // and no others.
  ResetLibraryLoading();
  function(pumps);
  procedure(fans);
  function(fans);  // a second routine of one file is listed once
  procedure(folder / "GONE.HLP");
  procedure("$");  // no help file of its own
  function(notes);
  BuildLibraryHelpMenu();
  EXPECT_EQ(view.helpMenus, 1);
  // The reference is used again after the menu is rebuilt at the end, which relies on the rebuild
  // changing this item in place.
  const TMenuItemRec& menu = *FindMenuItem(main.Menu, "HelpforExternalLibraries1");
  EXPECT_TRUE(menu.Built);
  std::vector<std::string> captions;
  for (const TMenuItemRec& item : menu.Items) captions.push_back(item.Caption);
  // Six routines give four items: the second use of the HTML page and the "$" entry add none. They
  // are sorted by name, and the HLP and HTM endings are dropped while TXT stays.
  EXPECT_EQ(captions, (std::vector<std::string>{"FANS", "GONE", "NOTES.TXT", "PUMPS"}));

  // The folder's own "&" is kept: the list holds real paths.
  main.doHelpforLibraryRoutines(menu.Items[3].Tag);
  main.doHelpforLibraryRoutines(menu.Items[0].Tag);
  EXPECT_EQ(platform().helpFiles, (std::vector<std::string>{pumps}));
  EXPECT_EQ(platform().openedDocuments, (std::vector<std::string>{fans}));
  EXPECT_TRUE(windowTexts.empty());
  main.doHelpforLibraryRoutines(menu.Items[2].Tag);
  ASSERT_EQ(windowTexts.size(), 1u);
  EXPECT_NE(windowTexts[0].find("How the pumps are sized."), std::string::npos) << windowTexts[0];
  EXPECT_EQ(windowTexts[0].rfind("Help for NOTES: ", 0), 0u) << windowTexts[0];
  // The link captures a local list by reference, so it is cleared as soon as the last help text
  // has been checked.
  HelpWindowLinks.show = nullptr;
  EXPECT_TRUE(shown().empty());
  main.doHelpforLibraryRoutines(menu.Items[1].Tag);  // deleted since it was loaded
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "No help is installed: the file " + (folder / "GONE.HLP") + " was not found.");
  main.doHelpforLibraryRoutines(9);  // no such item: nothing
  EXPECT_EQ(platform().helpFiles.size(), 1u);

  ResetLibraryLoading();
  BuildLibraryHelpMenu();
  // With no libraries left the item loses its entries and is no longer built, so no help file of
  // an unloaded library can be chosen.
  EXPECT_TRUE(menu.Items.empty());
  EXPECT_FALSE(menu.Built);
}

TEST_F(MainWindowTest, IdleKeepsTheFrontWindowAndClearsTheBusyFlag) {
  main.Calculating = true;
  TIdleInput in;
  in.EditorHasSelection = true;
  // The pass takes over the window number it is given as the one in front, and clears a busy flag
  // that was left set.
  TIdleOutput out = main.Idle(in, cwSolution);
  EXPECT_EQ(ActiveChildWindow, cwSolution);
  EXPECT_EQ(out.Copy, true);
  EXPECT_FALSE(main.Calculating);

  main.Calculating = true;
  // Here the hidden tool bar ends the pass before it reaches the busy flag, so the flag set just
  // above survives.
  in.SpeedbarHidden = true;
  out = main.Idle(in, cwNone);
  EXPECT_TRUE(main.Calculating);  // with the tool bar hidden the pass stops at once
}

TEST_F(MainWindowTest, AFatalErrorSavesTheModelAndSaysWhereOnlyAfterAGoodSave) {
  // Statics can be used by lambdas that capture nothing, so the fakes can pass their arguments
  // back to the test.
  static int ended = 0;
  static std::string savedTo;
  static std::string boxText;
  FatalErrorLinks.endProgram = [](int status) { ended = status; };
  FatalErrorLinks.showBox = [](const std::string& caption, const std::string& text) {
    boxText = caption + "|" + text;
  };
  FatalErrorLinks.saveModel = [](const std::string& path) {
    savedTo = path;
    return true;
  };
  // The fake endProgram only stores the status, so the handler returns here and its results can be
  // checked.
  HandleFatalError(kFatalExitStatus);
  EXPECT_EQ(ended, kFatalExitStatus);
  EXPECT_EQ(savedTo, "KUVERROR.KUV");
  EXPECT_EQ(boxText, "Unexpected fatal error #70|\rYour file has been saved in KUVERROR.KUV");

  FatalErrorLinks.saveModel = [](const std::string&) { return false; };
  HandleFatalError(kFatalExitStatus);
  EXPECT_EQ(boxText, "Unexpected fatal error #70|\rYour file could not be saved.");

  // A calculation that was running names the equation it was processing.
  Type("x = 1\r\ny = x + 1");
  main.Solve1Click();
  // Solve has already finished, so the flag is set by hand to make the handler believe a
  // calculation is running. The solve itself is needed first so that there is an equation for the
  // message to name.
  main.Calculating = true;
  FatalErrorLinks.saveModel = nullptr;
  HandleFatalError(kFatalExitStatus);
  main.Calculating = false;
  EXPECT_EQ(boxText.rfind("Unexpected fatal error #70|Error while processing the following equation:\r", 0), 0u)
      << boxText;
  // Puts back the default links so that no fake remains for later tests.
  FatalErrorLinks = TFatalErrorLinks();
}

// Started from a folder without KUV.PRF, the preferences are the user's own:
// Exit writes them under $XDG_CONFIG_HOME, never into the program folder.
TEST_F(MainWindowTest, ExitWritesThePreferencesIntoTheUsersOwnFolder) {
  const std::string own = userFolders.Config() + "/KUV.PRF";
  EXPECT_EQ(startedPreferences, own);
  EXPECT_EQ(DefaultFolder, testing::BuiltProgramFolder());
  // Undoes the redirection from SetUp, since this test needs the path the start itself chose.
  PreferencesFileName = startedPreferences;
  // A saved model means Exit asks nothing and goes straight on to writing the preferences.
  ModelSaved = true;
  main.Exit1Click();
  EXPECT_TRUE(std::filesystem::is_regular_file(own));
  EXPECT_FALSE(InProgramFolder(PreferencesFileName));
}

}  // namespace
}  // namespace ombrel
