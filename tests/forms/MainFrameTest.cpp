// The main window offscreen: its menus, F2 on a typed model, the Solution
// window's link, errors at their equation, Escape and the busy state, the idle
// pass, the command table it fills and an exception at the event loop.
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>
#include <fstream>

#include "compiler/ExternalRoutineLoading.h"
#include "core/ErrorState.h"
#include "core/MainCommands.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "evaluator/externals/ExternalRoutines.h"
#include "shell/FatalError.h"
#include "platform/qt/DlgForm.h"
#include "support/FakeFrame.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

class MainFrameTest : public testing::WindowTest {
 protected:
  // Makes the main program unit current before the lookup, so that a unit left current by a solve
  // does not decide which variables are searched. A name that isn't found gives -1e300, a value
  // none of the tests expects, so a missing variable fails the comparison.
  double Value(const char* name) {
    CurrentProgramUnit = MainProgramUnit();
    const int32_t v = FindVariable(name);
    return v > 0 ? static_cast<double>(MainProgramUnit()->Var(v).Value) : -1e300;
  }
  // The key goes to the frame, not the editor, as when the command's shortcut is used with any
  // child in front.
  void PressF2() { QTest::keyClick(frame(), Qt::Key_F2); }
};

TEST_F(MainFrameTest, EveryMenuIsThereAndUnbuiltCommandsAreDisabled) {
  Start();
  QStringList titles;
  for (QAction* a : frame()->menuBar()->actions()) titles << a->text();
  // The comparison covers order as well as captions, and the "&" of each mnemonic is part of the
  // text.
  EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Search", "&Options", "&Calculate", "&Tables", "&Plots",
                                 "&Windows", "&Help"}));
  ASSERT_NE(frame()->Action("Solve1"), nullptr);
  EXPECT_TRUE(frame()->Action("Solve1")->isEnabled());
  EXPECT_EQ(frame()->Action("Solve1")->shortcut(), QKeySequence(Qt::Key_F2));
  EXPECT_TRUE(frame()->Action("Open1")->isEnabled());
  EXPECT_TRUE(frame()->Action("Print1")->isEnabled());
  EXPECT_TRUE(frame()->Action("MinMax1")->isEnabled());
  EXPECT_TRUE(frame()->Action("VariableInformation1")->isEnabled());
  EXPECT_TRUE(frame()->Action("DefaultInfo1")->isEnabled());
  EXPECT_FALSE(frame()->Action("HalvernWebSite1")->isEnabled());
  EXPECT_EQ(frame()->Action("PlotWindows1")->shortcut(), QKeySequence("Ctrl+Alt+P"));
  EXPECT_TRUE(frame()->windowTitle().startsWith("KUV"));
  EXPECT_EQ(windows->Equations()->windowTitle(), "Equations Window");
  EXPECT_EQ(ActiveChildWindow, cwEquations);
}

TEST_F(MainFrameTest, TheEquationsWindowFillsTheFrameUntilTheUserSizesIt) {
  Start();
  QWidget* area = frame()->MdiArea()->viewport();
  QWidget* equations = frame()->ChildWindow(cwEquations);
  EXPECT_EQ(equations->geometry(), QRect(QPoint(0, 0), area->size()));
  // A window manager sizes the frame after it is shown.
  const QSize before = area->size();
  // The change has to reach the MDI area for the test to mean anything, which the ASSERT_NE after
  // it makes sure of.
  frame()->resize(frame()->width() - 40, frame()->height() - 30);
  QApplication::processEvents();
  ASSERT_NE(area->size(), before);
  EXPECT_EQ(equations->geometry(), QRect(QPoint(0, 0), area->size()));
  // An opened model cuts its height to whole lines; it goes on following, cut again.
  frame()->fitEquationsWindow();
  // Takes the line spacing from the editor's own font, so the test holds for whatever font the
  // machine supplies.
  const int line = windows->Equations()->Editor->fontMetrics().lineSpacing();
  for (int grow = 0; grow < line; ++grow) {  // every remainder of a line
    frame()->resize(frame()->width() + 1, frame()->height() + 1);
    QApplication::processEvents();
    EXPECT_EQ(equations->width(), area->width());
    // The strip left free below the window. A strip of a full line or more would mean that one
    // more line could have been shown.
    const int cut = area->height() - equations->height();
    EXPECT_GE(cut, 0) << "cut, never grown beyond the frame";
    EXPECT_LT(cut, line);
  }
  // The user takes its frame and sizes it: it stays as the user left it.
  QTest::mousePress(equations, Qt::LeftButton, {}, QPoint(equations->width() / 2, 5));
  QTest::mouseRelease(equations, Qt::LeftButton, {}, QPoint(equations->width() / 2, 5));
  // Keeps the area's width and top left corner, so only the height tells that the user sized the
  // window. A frame that judged by width alone would go on resizing it.
  const QRect sized(0, 0, area->width(), 100);  // only its lower edge dragged up
  equations->setGeometry(sized);
  frame()->resize(frame()->width() - 40, frame()->height() - 30);
  QApplication::processEvents();
  EXPECT_EQ(equations->geometry(), sized);
}

TEST_F(MainFrameTest, F2SolvesATypedModelAndCaptionsTheSolution) {
  Start();
  testing::FakeResults results;
  // The fake is a local object, so it is unregistered straight after the solve, before any check
  // and before it goes out of scope.
  RegisterResultWindows(&results);
  Type("x + y = 10\nx - y = 4");
  EXPECT_FALSE(ModelSaved);
  PressF2();
  RegisterResultWindows(nullptr);
  EXPECT_EQ(ErrorNumber, 0);
  // Adding the equations gives 2x = 14, so x = 7 and y = 10 - 7 = 3.
  EXPECT_DOUBLE_EQ(Value("x"), 7.0);
  EXPECT_DOUBLE_EQ(Value("y"), 3.0);
  // The clean compile and the solve's outcome each caption it.
  EXPECT_EQ(results.captions, (std::vector<std::string>{"Solution", "Solution"}));
  EXPECT_FALSE(main->Calculating);
}

TEST_F(MainFrameTest, TheEquationsWindowTakesTheKeyboardWhenItIsBroughtForward) {
  Start();
  Type("x + y = 10\nx - y = 4");
  PressF2();
  ASSERT_EQ(frame()->ActiveSlot(), cwSolution);
  // The solve has moved the focus off the editor. Without this the check after Ctrl+E could pass
  // with nothing having changed.
  ASSERT_NE(QApplication::focusWidget(), editor());
  QTest::keyClick(frame(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(frame()->ActiveSlot(), cwEquations);
  EXPECT_EQ(QApplication::focusWidget(), editor());
  // Windows > Equations does the same from a menu.
  main->Solution1Click();
  // Solution1Click takes the focus away again, so the menu command is tested from the same
  // starting point as the shortcut.
  ASSERT_NE(QApplication::focusWidget(), editor());
  frame()->Action("Equations1")->trigger();
  EXPECT_EQ(QApplication::focusWidget(), editor());
}

TEST_F(MainFrameTest, AnEquationInErrorIsSelectedWithItsLineFirstVisible) {
  Start();
  std::string model;
  for (int i = 1; i <= 40; ++i) model += "v" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
  // The offset of the faulty line is the length of the text before it, with CR and LF counted as
  // two characters; SelStart is expected to count the same way.
  const int32_t errorAt = static_cast<int32_t>(model.size());
  model += "b = (2\r\n";
  // The 260 lines that follow leave room to scroll. With the error near the end of the text, its
  // line could not become the first visible one.
  for (int i = 41; i <= 300; ++i) model += "v" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
  editor()->SetText(model);
  PressF2();
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, GetMessageText(1));
  EXPECT_EQ(editor()->SelStart(), errorAt);
  // Lines count from zero: v1 to v40 take 0 to 39, so the faulty line is number 40.
  EXPECT_EQ(editor()->FirstVisibleLine(), 40);
}

TEST_F(MainFrameTest, EscapeCancelsOnlyARunningCalculationAndInputWaits) {
  Start();
  Type("a = 1");
  QTest::keyClick(editor(), Qt::Key_Escape);
  EXPECT_EQ(ErrorNumber, 0);
  // The flag is set by hand, so no calculation really runs; only the handling of the keys while
  // busy is tested.
  main->Calculating = true;
  QTest::keyClick(editor(), Qt::Key_Escape);
  EXPECT_EQ(ErrorNumber, kErrCancelled);
  EXPECT_TRUE(main->CloseOnEscape);
  QTest::keyClicks(editor(), "zz");  // the user's input waits while a calculation runs
  EXPECT_EQ(editor()->Text(), "a = 1");
  main->Calculating = false;
  // The cancel error and the busy flag are both cleared before typing again. The text then ends as
  // "a = 12", so the "zz" typed while busy was dropped and does not turn up later.
  ClearError();
  QTest::keyClicks(editor(), "2");
  EXPECT_EQ(editor()->Text(), "a = 12");
}

TEST_F(MainFrameTest, TheIdlePassEnablesTheEditCommands) {
  Start();
  Type("speed = 3");
  editor()->SetSelection(0, 0);
  // The states are refreshed by the idle pass, called directly here rather than waiting for the
  // event loop to fall idle.
  frame()->Idle();
  EXPECT_FALSE(frame()->Action("Copy1")->isEnabled());
  editor()->SetSelection(0, 5);
  frame()->Idle();
  EXPECT_TRUE(frame()->Action("Cut1")->isEnabled());
  EXPECT_TRUE(frame()->Action("Copy1")->isEnabled());
  // A known content goes in first, so that finding "speed" afterwards shows that the copy took
  // place.
  platform().clipboard = "x";
  QTest::keyClick(editor(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(platform().clipboard, "speed");
}

// The menu of that name, as the menu bar holds it.
QMenu* TopMenu(TKUV_DForm* frame, const QString& caption) {
  for (QAction* a : frame->menuBar()->actions()) {
    // The caption must match exactly, with the "&" of its mnemonic, as in "&Edit". A caption that
    // no menu has gives null.
    if (a->text() == caption) return a->menu();
  }
  return nullptr;
}

TEST_F(MainFrameTest, AMenuTakesItsStatesWhenItOpens) {
  Start();
  Type("speed = 3");
  editor()->SetSelection(0, 0);
  QMenu* edit = TopMenu(frame(), "&Edit");
  ASSERT_NE(edit, nullptr);
  // Emitting the signal stands in for opening the menu, which would need a popup on screen. No
  // idle pass is called before the checks, so the states come from the menu's own handler.
  emit edit->aboutToShow();
  EXPECT_FALSE(frame()->Action("Copy1")->isEnabled());
  EXPECT_FALSE(frame()->Action("Delete1")->isEnabled());
  EXPECT_TRUE(frame()->Action("SelectAll1")->isEnabled());
  EXPECT_TRUE(frame()->Action("Undo1")->isEnabled());  // the typing can be taken back
  EXPECT_TRUE(frame()->Action("InsertModifyArray1")->isEnabled());
  editor()->SetSelection(0, 5);
  emit edit->aboutToShow();
  EXPECT_TRUE(frame()->Action("Delete1")->isEnabled());

  QTest::keyClick(frame(), Qt::Key_F2);
  ASSERT_EQ(frame()->ActiveSlot(), cwSolution);
  emit edit->aboutToShow();
  // With the Solution window in front the same actions serve that window, so their captions change
  // and Cut is off.
  EXPECT_EQ(frame()->Action("Copy1")->text(), "Copy Solution");
  EXPECT_EQ(frame()->Action("SelectAll1")->text(), "&Select Display");
  EXPECT_FALSE(frame()->Action("Cut1")->isEnabled());

  // Set by hand, since nothing was written to a file; the File menu shows the flag as a check mark
  // on Save.
  ModelSaved = true;
  emit TopMenu(frame(), "&File")->aboutToShow();
  EXPECT_TRUE(frame()->Action("Save1")->isChecked());
  emit TopMenu(frame(), "&Windows")->aboutToShow();
  EXPECT_TRUE(frame()->Action("Residuals1")->isEnabled());
  EXPECT_FALSE(frame()->Action("DebugWindow1")->isEnabled());
  EXPECT_EQ(frame()->Action("DebugWindow1")->text(), "Debug Window");
}

TEST_F(MainFrameTest, AShortcutDoesOnlyWhatItsMenuOffers) {
  Start();
  Type("speed = 3");
  editor()->SetSelection(2, 0);
  testing::FakeCalculator calculator;
  RegisterCalculator(&calculator);
  // Unregisters the calculator when the test ends, by whatever way it leaves. Locals are destroyed
  // in reverse order, so this runs while the calculator still exists.
  struct TUnregister {
    ~TUnregister() { RegisterCalculator(nullptr); }
  } unregister;
  // The calculator takes the Edit commands though the Equations window is in front.
  QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);  // it has nothing to undo: not offered
  platform().clipboard = "x";
  QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
  // Ctrl+Z is missing from the log: an action that the menu would show disabled is not carried out
  // by its shortcut. The checks after it show that none of the three keys fell through to the
  // editor.
  EXPECT_EQ(calculator.log, (std::vector<std::string>{"select all", "paste"}));
  EXPECT_EQ(editor()->Text(), "speed = 3");
  EXPECT_EQ(editor()->SelLength(), 0);

  // With the calculator hidden, the same keys act on the Equations window.
  calculator.visible = false;
  QTest::keyClick(editor(), Qt::Key_C, Qt::ControlModifier);  // nothing selected: no Copy
  // The "x" put in earlier is still there, so a Copy with nothing selected leaves the clipboard as
  // it was instead of emptying it.
  EXPECT_EQ(platform().clipboard, "x");
  QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(editor()->SelLength(), 9);
  QTest::keyClick(editor(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(platform().clipboard, "speed = 3");
  // Not solved: Windows/Solution is not offered, and its key shows nothing.
  QTest::keyClick(editor(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(frame()->ActiveSlot(), cwEquations);
  // Keys of no menu still reach the editor.
  QTest::keyClick(editor(), Qt::Key_End);
  // End has dropped the selection of all nine characters and put the caret at the end; otherwise
  // the "0" would have replaced the whole text.
  QTest::keyClicks(editor(), "0");
  EXPECT_EQ(editor()->Text(), "speed = 30");
}

TEST_F(MainFrameTest, ChildWindowsStayReachableAndHideInsteadOfClosing) {
  Start();
  auto* form = new TGForm(cwSolution);
  form->setWidget(new QWidget);
  frame()->SetChildWindow(cwSolution, form);
  frame()->MdiArea()->resize(800, 600);
  form->showNormal();
  // Puts the window far outside the area, as a position kept from a larger screen might be.
  form->move(2000, 2000);
  form->Show();
  const QSize client = frame()->MdiArea()->viewport()->size();
  // Show brings the window back so that 96 by 72 pixels of it stay within reach. In a client area
  // of 800 by 600 that puts its corner at 704, 528.
  EXPECT_EQ(form->pos(), QPoint(client.width() - 96, client.height() - 72));
  frame()->Close(cwSolution);
  EXPECT_FALSE(form->Shown);
  // Closing only hides: the slot still holds the form, which is why ShowAndFocus can bring the
  // same one back.
  EXPECT_TRUE(frame()->Exists(cwSolution));
  frame()->ShowAndFocus(cwSolution);
  EXPECT_TRUE(form->isVisible());
  // Marks the form as activated at this very moment, so that a click arriving now is taken as the
  // one that brought it forward and does not count as a command.
  form->ActivatedTick = Platform().TickCount();
  EXPECT_FALSE(form->ClickCounts());
}

TEST_F(MainFrameTest, HideSolutionAfterChangeClosesTheResultWindowsOnce) {
  Start();
  Preferences.HideSolutionAfterChange = 1;
  int hides = 0;
  // Counts hide events through a pointer to the test's own variable, then passes the event on so
  // that the form hides as usual.
  struct TCountingForm : TGForm {
    int* hides;
    TCountingForm(int* h) : TGForm(cwSolution), hides(h) {}
    void hideEvent(QHideEvent* e) override {
      ++*hides;
      TGForm::hideEvent(e);
    }
  };
  auto* form = new TCountingForm(&hides);
  form->setWidget(new QWidget);
  frame()->SetChildWindow(cwSolution, form);
  // Putting the form into its slot may already hide it, so the count starts afresh here.
  hides = 0;
  frame()->ShowAndFocus(cwSolution);
  frame()->ShowAndFocus(cwEquations);
  // Set by hand in place of a solve; the first typed character must clear it and close the window.
  SolutionValid = true;
  Type("q");
  EXPECT_FALSE(form->Shown);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(SolutionValid);
  // Restarted after the first closing, so the final zero speaks only for the two characters typed
  // next.
  hides = 0;
  Type("rs");  // closed already: nothing more happens
  EXPECT_EQ(editor()->Text(), "qrs");
  EXPECT_EQ(hides, 0);
}

TEST_F(MainFrameTest, ADialogsHelpButtonOpensItsTopic) {
  Start();
  TDlgForm dialog(frame());
  dialog.HelpContext = 44;
  // Qt sends this event when the title bar's question mark is pressed; sending it directly does
  // the same without a real title bar.
  QEvent whatsThis(QEvent::EnterWhatsThisMode);
  QApplication::sendEvent(&dialog, &whatsThis);
  ASSERT_EQ(shown().size(), 1u);  // no help file is installed in the tests
  // rfind with start position 0 can match only at the very beginning, so this tests for a prefix
  // and leaves the rest of the message open.
  EXPECT_EQ(shown()[0].text.rfind("No help is installed", 0), 0u);
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
}

// The subsystems' windows reach the main window's commands only through the
// table the frame fills at start; it empties with the frame.
TEST_F(MainFrameTest, TheFrameFillsTheSubsystemsCommandTableAndEmptiesIt) {
  Start();
  const TMainCommands& c = MainCommands;
  // The double negation turns each command holder into a plain bool, true when it holds something.
  // Gathering them in an array lets the failure message name the entry by its index.
  const bool filled[] = {!!c.showHelp, !!c.solve, !!c.solveTable, !!c.minMax, !!c.minMaxTable, !!c.checkUnits,
                         !!c.diagramUpdate, !!c.canClear, !!c.openFile, !!c.openRecentFile,
                         !!c.insertDeleteVarsAt, !!c.calculate, !!c.playMacro};
  for (size_t i = 0; i < std::size(filled); ++i) EXPECT_TRUE(filled[i]) << "entry " << i;
  Type("x + y = 10\nx - y = 4");
  c.solve();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_DOUBLE_EQ(Value("x"), 7.0);
  bool busy = false;
  // The callable has finished by the time calculate returns, so the local "busy" can be captured
  // by reference. It sees Calculating on, and the flag is off again afterwards.
  c.calculate([this, &busy] { busy = main->Calculating; });
  EXPECT_TRUE(busy);
  EXPECT_FALSE(main->Calculating);
  // Ends the frame before the test does. From here on only the global table may be looked at, not
  // main or frame().
  windows.reset();
  EXPECT_FALSE(MainCommands.solve);
  EXPECT_FALSE(MainCommands.showHelp);
}

TEST_F(MainFrameTest, TheLibraryHelpSubmenuIsRebuiltAndItsItemsShowTheirFiles) {
  Start();
  ASSERT_NE(frame()->Action("HelpforExternalLibraries1"), nullptr);
  EXPECT_FALSE(frame()->Action("HelpforExternalLibraries1")->isEnabled());  // the shipped routines have no help
  // A help engine's file ("?_") goes to the desktop's viewer, not the help window.
  const std::string rd = folder / "R&D.HLP";
  std::ofstream(rd) << "?_ help";
  // One plain document and one help file with an "&" in its name, so that both the caption and the
  // choice of viewer are tested.
  for (const std::string& help : {folder / "FANS.PDF", rd}) {
    ExternalFunctions.push_back(std::make_unique<TExternalFunctionRec>());
    ExternalFunctions.back()->HelpFile = help;
  }
  BuildLibraryHelpMenu();
  QApplication::processEvents();
  // Looked up again after the rebuild, since a pointer fetched earlier might refer to the action
  // it replaced.
  QAction* item = frame()->Action("HelpforExternalLibraries1");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  QMenu* submenu = item->menu<QMenu*>();
  ASSERT_NE(submenu, nullptr);
  QStringList texts;
  for (QAction* a : submenu->actions()) texts << a->text();
  // The .HLP extension is left out of the caption while .PDF stays, and "R&D" has to be written
  // "R&&D" for a single "&" to show.
  EXPECT_EQ(texts, (QStringList{"FANS.PDF", "R&&D"}));  // a "&" of a file name is no accelerator
  submenu->actions()[1]->trigger();
  EXPECT_EQ(platform().helpFiles, std::vector<std::string>{rd});
  // The Help menu's other items survive the rebuild.
  EXPECT_TRUE(frame()->Action("HelpIndex1")->isEnabled());
  // The list is global, so the two entries must not stay for the tests that follow.
  ExternalFunctions.clear();
}

TEST_F(MainFrameTest, AnExceptionAtTheEventLoopSavesAndEnds) {
  // The model is saved in the current folder, which is not left littered.
  testing::TempFolder folder;
  // The current folder belongs to the whole process. It is put back before the local folder goes
  // out of scope, as the rest of the run would otherwise sit in a removed folder.
  const std::filesystem::path kept = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  Start();
  // Static, so that the handlers can set them without capturing anything.
  static int ended = 0;
  static std::string box;
  // Replaces the real ending of the program, which would take the test run down with it, and keeps
  // the status for the check.
  FatalErrorLinks.endProgram = [](int status) { ended = status; };
  FatalErrorLinks.showBox = [](const std::string& caption, const std::string&) { box = caption; };
  struct TThrowing : QObject {
    bool event(QEvent*) override { throw std::runtime_error("fault in a command"); }
  } thrower;
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  // Delivers the posted event at once through the application, without starting the event loop.
  // The exception must be caught there: if it came out of this call, the test would fail.
  QCoreApplication::sendPostedEvents(&thrower);
  EXPECT_EQ(ended, kFatalExitStatus);
  EXPECT_EQ(box, "Unexpected fatal error #70");
  FatalErrorLinks = TFatalErrorLinks();
  std::filesystem::current_path(kept);
  // The path starts from the temporary folder and not from the current one, so it still holds
  // after the current folder has been put back.
  EXPECT_TRUE(std::filesystem::exists(folder / "KUVERROR.KUV"));
}

}  // namespace
}  // namespace ombrel
