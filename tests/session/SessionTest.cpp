// The program's windows on a real X display (CTest runs this under xvfb-run):
// a model typed into the Equations window, F2, the values checked, and a
// screenshot saved beside the build for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QScreen>
#include <QTimer>

#include <memory>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/Preferences.h"
#include "core/PreferencesFile.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"
#include "files/ModelFiles.h"
#include "core/VariableIndex.h"
#include "evaluator/HelpWindow.h"
#include "evaluator/forms/AddHelpDlg.h"
#include "results/forms/DebugForm.h"
#include "results/forms/ResultView.h"
#include "results/forms/SolutionForm.h"
#include "shell/ModelFileRules.h"
#include "shell/PreferencesDialog.h"
#include "shell/forms/PreferencesDlg.h"
#include "core/UnitSettings.h"
#include "shell/SaveDialog.h"
#include "shell/forms/FileDialogs.h"
#include "support/FakeFrame.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// Drives the whole program through its main frame with synthetic keys, mouse clicks and menu
// actions, then reads the results back from program globals, the child windows and the menus. Each
// test starts the engine and waits for the frame to be exposed before it types a model, as input
// and screenshots need a mapped window. Dialogs and popup menus run their own event loops, so a
// single-shot timer is armed before the call that opens one, and its callback takes the picture
// and closes it. Without that callback the opening call would not return. The screenshots are for
// people; the assertions check state and text, and that the pictures were saved.
class SessionTest : public testing::WindowTest {};

TEST_F(SessionTest, TypeAModelPressF2AndLook) {
  // The screenshots read the X root window, so the test stops here when Qt runs on another
  // platform plugin such as offscreen.
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  // Adding the first two equations gives 2x = 14, so x = 7 and y = 3, and z = (7 + 3)*2 = 20. The
  // comment and the units are there to be read along with the equations.
  Type("{ Two lines crossing }\nx + y = 10\nx - y = 4\nz = (x + y)*2\nR = 5 [ohm]\nA = 2.5 [m^2]");
  QTest::keyClick(frame(), Qt::Key_F2);
  QTest::qWait(200);

  // The main unit is made current before names are looked up, because the index from FindVariable
  // is used below in the main unit's Var. The index must be above 0 before the lambda may use it.
  CurrentProgramUnit = MainProgramUnit();
  ASSERT_GT(FindVariable("z"), 0);
  auto value = [](const char* name) { return static_cast<double>(MainProgramUnit()->Var(FindVariable(name)).Value); };
  EXPECT_NEAR(value("x"), 7, 1e-12);
  EXPECT_NEAR(value("y"), 3, 1e-12);
  EXPECT_NEAR(value("z"), 20, 1e-12);
  EXPECT_TRUE(shown().empty());
  // The Solution window is in front with the values.
  EXPECT_EQ(frame()->ActiveSlot(), cwSolution);
  auto* solution = dynamic_cast<TSolutionForm*>(frame()->ChildWindow(cwSolution));
  ASSERT_NE(solution, nullptr);
  EXPECT_EQ(solution->windowTitle(), "Solution");
  const std::string text = solution->Engine.CopyText();
  // The space after the number is part of the match: "x=7 " is not found in "x=7.5" or "x=70", so
  // the whole printed value is checked.
  EXPECT_NE(text.find("x=7 "), std::string::npos) << text;
  EXPECT_NE(text.find("z=20 "), std::string::npos) << text;

  QDir().mkpath(testing::ScreenshotFolder());
  const QString file = testing::ScreenshotFolder() + "/session.png";
  // Window id 0 means the whole screen, so the picture holds every window on the display as it
  // overlaps the others, not just the frame.
  EXPECT_TRUE(frame()->screen()->grabWindow(0).save(file, "PNG")) << file.toStdString();

  // With formatted names the units are typeset; the Residuals window beside it.
  Preferences.DisplaySubscripts = 1;
  // The preference is a plain global and its assignment repaints nothing, so both the form and its
  // inner widget are asked to update. The painting itself happens later, while qWait below runs
  // the event loop.
  solution->update();
  solution->widget()->update();
  main->Residuals1Click();
  if (TGForm* residuals = frame()->ChildWindow(cwResiduals)) residuals->move(0, 340);
  QTest::qWait(200);
  const QString second = testing::ScreenshotFolder() + "/session-results.png";
  EXPECT_TRUE(frame()->screen()->grabWindow(0).save(second, "PNG")) << second.toStdString();
}

TEST_F(SessionTest, ADebugWindowAndTheFormatDialogOnScreen) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  // The answer is queued before F2, since it must be waiting when the program asks. The model
  // misspells y as yy in its last line, which leaves three equations in four unknowns: x, y, z and
  // yy.
  platform().answers = {mrYes};
  Type("x + y = 10\nx - y = 4\nz = x + yy");
  QTest::keyClick(frame(), Qt::Key_F2);
  QTest::qWait(200);
  ASSERT_NE(frame()->ChildWindow(cwDebug), nullptr);
  EXPECT_EQ(frame()->ActiveSlot(), cwDebug);
  QDir().mkpath(testing::ScreenshotFolder());
  const QString debug = testing::ScreenshotFolder() + "/session-debug.png";
  EXPECT_TRUE(frame()->screen()->grabWindow(0).save(debug, "PNG")) << debug.toStdString();

  // The format dialog on a solved variable, photographed while it is open.
  editor()->SetText("a = 1.25\r\n");
  QTest::keyClick(frame(), Qt::Key_F2);
  QTest::qWait(100);
  auto* solution = dynamic_cast<TSolutionForm*>(frame()->ChildWindow(cwSolution));
  ASSERT_NE(solution, nullptr);
  CurrentProgramUnit = MainProgramUnit();
  const QString dialogShot = testing::ScreenshotFolder() + "/session-format.png";
  // Armed before OpenFormatDialog, which holds this function until the dialog is closed; the
  // callback runs inside the dialog's own loop. The file name is captured by value. The ASSERT in
  // the lambda leaves only the lambda, not the test.
  QTimer::singleShot(300, [dialogShot, this] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(frame()->screen()->grabWindow(0).save(dialogShot, "PNG"));
    dialog->close();
  });
  solution->OpenFormatDialog({FindVariable("a"), 0, nullptr, ""});
}

TEST_F(SessionTest, TheCheckUnitsListingOnScreen) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  // X adds metres to centimetres, while Y adds a length to a time and cannot balance. The menu
  // check further down needs at least one listed equation, so a line like Y has to stay in this
  // model.
  Type("L = 2 [m]\nD = 50 [cm]\nT = 3 [s]\nX = L + D\nY = L + T\nA = L^2");
  QTest::keyClick(frame(), Qt::Key_F8);
  QTest::qWait(200);
  ASSERT_NE(frame()->ChildWindow(cwDebug), nullptr);
  EXPECT_EQ(frame()->ActiveSlot(), cwDebug);
  EXPECT_EQ(frame()->ChildWindow(cwDebug)->windowTitle(), "Check Units");
  QDir().mkpath(testing::ScreenshotFolder());
  const QString file = testing::ScreenshotFolder() + "/session-units.png";
  EXPECT_TRUE(frame()->screen()->grabWindow(0).save(file, "PNG")) << file.toStdString();

  // A press on the first listed equation opens its menu, photographed open.
  auto* debug = dynamic_cast<TDebugForm*>(frame()->ChildWindow(cwDebug));
  ASSERT_NE(debug, nullptr);
  ASSERT_FALSE(debug->Engine.ListedEquations().empty());
  const int32_t line = debug->Engine.ListedEquations()[0].line;
  const QPoint at(60, 6 + line * debug->Engine.LineHeight() + debug->Engine.LineHeight() / 2);
  now += 150;  // a press within 100 ms of the activation is ignored
  const QString menuShot = testing::ScreenshotFolder() + "/session-units-menu.png";
  // The menu runs its own loop; the timer photographs and closes it.
  auto shown = std::make_shared<bool>(false);
  // The QPointer turns null if the menu is destroyed before the timer fires, and the flag is
  // shared with the callback by value, so a late callback touches no dead object.
  QPointer<QMenu> menu = debug->UnitCheckPopUp;
  QTimer::singleShot(300, [shown, menu, menuShot] {
    // With no open menu the callback leaves the flag false, and the check after the click then
    // reports it.
    if (!menu || !menu->isVisible()) return;
    *shown = true;
    EXPECT_TRUE(menu->screen()->grabWindow(0).save(menuShot, "PNG"));
    menu->close();
  });
  QTest::mouseClick(debug->View->viewport(), Qt::RightButton, {}, at);
  // The flag is settled by now: the click returns only after the menu's loop has ended, which the
  // callback brings about by closing the menu.
  EXPECT_TRUE(*shown);

  // Solved with the automatic check on, the Solution window counts the
  // problems beside its Check Units button.
  Preferences.CheckUnitsAutomatically = 1;
  // The preference is set first because the unit check belongs to the solve that this key starts.
  QTest::keyClick(frame(), Qt::Key_F2);
  QTest::qWait(200);
  auto* solution = dynamic_cast<TSolutionForm*>(frame()->ChildWindow(cwSolution));
  ASSERT_NE(solution, nullptr);
  // A Qt widget counts as visible only when its parents are shown too, so this also tells that the
  // Solution window is up.
  EXPECT_TRUE(solution->ChkUnitsButton->isVisible());
  const QString solutionShot = testing::ScreenshotFolder() + "/session-units-solution.png";
  EXPECT_TRUE(frame()->screen()->grabWindow(0).save(solutionShot, "PNG")) << solutionShot.toStdString();
}

// Opens the top menu of that caption from the menu bar, as a click does, and
// returns it open.
QMenu* OpenTopMenu(TKUV_DForm* frame, const QString& caption) {
  // The caption is compared with its ampersand, as in "&Edit". The result is null when no top menu
  // has that caption or the action found has no menu, so callers assert on it before use. The wait
  // lets the popup appear.
  for (QAction* a : frame->menuBar()->actions()) {
    if (a->text() != caption) continue;
    frame->menuBar()->setActiveAction(a);
    QTest::qWait(200);
    return a->menu();
  }
  return nullptr;
}

// Opens the submenu of `item` inside the open `menu`, as the Right key does.
void OpenSubmenu(QMenu* menu, QAction* item) {
  // The item has to be highlighted first, because the Right key opens the submenu of the active
  // action. Nothing is checked here; the callers test that the submenu is visible.
  menu->setActiveAction(item);
  QTest::keyClick(menu, Qt::Key_Right);
  QTest::qWait(200);
}

TEST_F(SessionTest, TheEditAndWindowsMenusOpenOnScreen) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  Type("{ Flow in a pipe }\nD = 0.05 [m]\nA = pi*D^2/4\nV = 2 [m/s]\nQ = A*V");
  QTest::keyClick(frame(), Qt::Key_F2);
  QTest::qWait(100);
  frame()->ShowAndFocus(cwEquations);
  const std::string text = editor()->Text();
  // The offset is searched in the editor's own text, so it counts the line ends as the editor
  // keeps them. The 12 characters selected next are exactly "A = pi*D^2/4", which gives Copy and
  // Delete something to act on.
  const int32_t at = static_cast<int32_t>(text.find("A = pi"));
  editor()->SetSelection(at, 12);
  QTest::qWait(100);
  QDir().mkpath(testing::ScreenshotFolder());

  QMenu* edit = OpenTopMenu(frame(), "&Edit");
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isVisible());
  EXPECT_TRUE(frame()->Action("Copy1")->isEnabled());
  EXPECT_TRUE(frame()->Action("Delete1")->isEnabled());
  EXPECT_TRUE(frame()->Action("InsertModifyArray1")->isEnabled());
  const QString editShot = testing::ScreenshotFolder() + "/session-menu-edit.png";
  EXPECT_TRUE(frame()->screen()->grabWindow(0).save(editShot, "PNG"));
  edit->close();
  QTest::qWait(100);

  // Two plots and a child diagram opened from a child diagram, as their windows will tell.
  MenuWindowLinks.addPlotState = [](TWindowMenuState& s) {
    s.PlotCount = 2;
    s.PlotCaptions = {"Plot 1", "Pressure drop"};
  };
  // Both hooks are set before the Windows menu is opened, since its items are built from the state
  // they fill in. Pump and Tank carry 0 and are expected four spaces in; Impeller carries 1 and is
  // expected eight spaces in.
  MenuWindowLinks.addDiagramState = [](TWindowMenuState& s) {
    s.HotAreas = {{"Pump", 0, 1}, {"Impeller", 1, 2}, {"Tank", 0, 3}};
  };
  // Clears the hooks when the test's scope ends, also when an ASSERT leaves it early. They are
  // global and would otherwise put these plots and diagrams into the menus of later tests.
  struct TUnlink {
    ~TUnlink() { MenuWindowLinks = {}; }
  } unlink;
  QMenu* windowsMenu = OpenTopMenu(frame(), "&Windows");
  ASSERT_NE(windowsMenu, nullptr);
  QAction* plots = frame()->Action("PlotWindows1");
  ASSERT_NE(plots, nullptr);
  ASSERT_NE(plots->menu(), nullptr);
  EXPECT_EQ(plots->menu()->actions().size(), 2);
  OpenSubmenu(windowsMenu, plots);
  EXPECT_TRUE(plots->menu()->isVisible());
  const QString plotsShot = testing::ScreenshotFolder() + "/session-menu-windows-plots.png";
  EXPECT_TRUE(frame()->screen()->grabWindow(0).save(plotsShot, "PNG"));
  QAction* diagram = frame()->Action("DiagramWindow1");
  ASSERT_NE(diagram, nullptr);
  ASSERT_NE(diagram->menu(), nullptr);
  QStringList items;
  for (QAction* a : diagram->menu()->actions()) items << a->text();
  EXPECT_EQ(items, (QStringList{"Main Diagram Window", "    Pump", "        Impeller", "    Tank"}));
  OpenSubmenu(windowsMenu, diagram);
  EXPECT_TRUE(diagram->menu()->isVisible());
  const QString diagramShot = testing::ScreenshotFolder() + "/session-menu-windows-diagram.png";
  EXPECT_TRUE(frame()->screen()->grabWindow(0).save(diagramShot, "PNG"));
  windowsMenu->close();
}

std::string FileText(const std::string& path) {
  // Binary mode keeps the bytes as they are on disk, with no change of line ends. A file that
  // cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Types `name` into the file dialog that is up and confirms it.
void ChooseInFileDialog(const QString& name) {
  // Meant to be called from a timer while the dialog's loop runs. The cast gives null when another
  // modal window, such as a message, is in front. The line edit is found by the object name that
  // Qt's own file dialog gives it, so a native dialog would not do.
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  ASSERT_NE(dialog, nullptr);
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(edit, nullptr);
  // Any name the dialog proposes is removed first, or the typed text would be mixed with it.
  // Return then accepts the dialog and ends its loop.
  edit->clear();
  QTest::keyClicks(edit, name);
  QTest::keyClick(edit, Qt::Key_Return);
}

TEST_F(SessionTest, OpenAnExampleChangeALineSaveAndReopen) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  TQtFileDialogs fileDialogs;
  // The dialogs are installed by address and the object is local, so the last line of the test
  // puts nullptr back before it goes out of scope.
  InstallFileDialogs(&fileDialogs);
  const std::string example = folder / "PumpAndPipe.txt";
  // The test works on a copy in the temporary folder, because Ctrl+S below overwrites the file
  // that was opened.
  std::filesystem::copy_file(testing::SourceFile("examples/PumpAndPipe.txt"), example);
  PreferenceFolders = {folder.path(), "", ""};
  // The list starts empty so that the entry numbered 1 looked up later can come only from the
  // files this test opens and saves.
  RecentFiles.clear();

  // File/Open: the dialog starts in the default folder; the name is typed.
  QTimer::singleShot(300, [] { ChooseInFileDialog("PumpAndPipe.txt"); });
  // Returns only when the file dialog has been closed, which the timer armed above does by typing
  // the name and pressing Return.
  frame()->Action("Open1")->trigger();
  QTest::qWait(100);
  EXPECT_EQ(ModelFileName, example);
  EXPECT_TRUE(CompiledCurrent);
  EXPECT_EQ(frame()->windowTitle().toStdString(), "KUV:  " + example);

  // One line changed as a user changes it, then Ctrl+S. (With no window
  // manager on the display, the frame is made active again by hand.)
  frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
  const std::string before = editor()->Text();
  const size_t at = before.find("eta = 0.7 ");
  ASSERT_NE(at, std::string::npos);
  // The search string ends in a space so that a value such as 0.75 does not match, but only the
  // nine characters of "eta = 0.7" are selected. The typed text replaces them and the space stays,
  // giving "eta = 0.65 ".
  editor()->SetSelection(static_cast<int32_t>(at), 9);
  QTest::keyClicks(editor(), "eta = 0.65");
  EXPECT_FALSE(ModelSaved);
  QTest::keyClick(frame(), Qt::Key_S, Qt::ControlModifier);
  QTest::qWait(100);
  EXPECT_TRUE(ModelSaved);

  // Save As, photographed with its panel, to a binary model file.
  QDir().mkpath(testing::ScreenshotFolder());
  const QString shot = testing::ScreenshotFolder() + "/session-save-dialog.png";
  QTimer::singleShot(400, [this, shot] {
    EXPECT_TRUE(frame()->screen()->grabWindow(0).save(shot, "PNG"));
    ChooseInFileDialog("PumpCopy.KUV");
  });
  frame()->Action("SaveAs1")->trigger();
  QTest::qWait(100);
  const std::string copy = folder / "PumpCopy.KUV";
  EXPECT_EQ(ModelFileName, copy);
  // Compares the six bytes at offsets 1 to 6 of the file and leaves the first byte out.
  EXPECT_EQ(FileText(copy).substr(1, 6), "X6.927");

  // New asks nothing of a saved model file; then the copy again from the recent files.
  frame()->Action("New1")->trigger();
  QTest::qWait(100);
  EXPECT_EQ(editor()->Text(), "");
  QAction* recent = nullptr;
  // Looks for the entry by its "1. " prefix in the File menu, as its place there is not fixed by
  // the test. The full path of the copy is expected behind the number, so the copy, not the
  // example opened earlier, must head the list.
  for (QAction* top : frame()->menuBar()->actions()) {
    if (top->text() != "&File") continue;
    for (QAction* a : top->menu()->actions())
      if (a->text().startsWith("1. ")) recent = a;
  }
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->text().toStdString(), "1. " + copy);
  recent->trigger();
  QTest::qWait(100);
  EXPECT_EQ(ModelFileName, copy);
  // The new value must be there and the old one gone: that shows the copy was written from the
  // edited text and read back from disk after New had emptied the editor.
  EXPECT_NE(editor()->Text().find("eta = 0.65"), std::string::npos);
  EXPECT_EQ(editor()->Text().find("eta = 0.7 "), std::string::npos);
  EXPECT_TRUE(shown().empty());

  // The dialog with the purge box too, as a model with many unused variables gets it.
  TMySaveDialog purge("PURGEVARS", 120);
  purge.Dialog.Filter = kSaveDialogFilter;
  purge.Dialog.InitialDir = folder.path();
  const QString purgeShot = testing::ScreenshotFolder() + "/session-save-purge.png";
  QTimer::singleShot(400, [this, purgeShot] {
    EXPECT_TRUE(frame()->screen()->grabWindow(0).save(purgeShot, "PNG"));
    QApplication::activeModalWidget()->close();
  });
  // Closing the dialog from the timer counts as a cancel, so Execute gives false and no file is
  // chosen.
  EXPECT_FALSE(purge.Execute());
  InstallFileDialogs(nullptr);
}

// The Preferences dialog from the Options menu, photographed on the Unit
// System page in SI and in English and on the Equations and Plots pages.
TEST_F(SessionTest, ThePreferencesDialogOnScreen) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  // A known start, whatever earlier tests left: the first picture is taken with this value, and
  // the last check compares with it after Cancel.
  UnitSettings.UnitSystem = 0;
  QDir().mkpath(testing::ScreenshotFolder());
  std::vector<QString> saved;
  QTimer::singleShot(300, [this, &saved] {
    auto* form = dynamic_cast<TPreferencesDlgForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    // Waits inside the callback so that the page just chosen is painted, then grabs only the
    // dialog's rectangle, with its window frame if there is one. A name is added only when the
    // file was saved, so the count of four at the end covers all four pictures.
    auto shoot = [this, form, &saved](const char* name) {
      QTest::qWait(150);
      const QRect r = form->frameGeometry();
      const QString file = testing::ScreenshotFolder() + "/prefs-" + name + ".png";
      if (frame()->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(file, "PNG")) saved.push_back(file);
    };
    shoot("units-si");
    form->findChild<QRadioButton*>("EngButton")->click();
    shoot("units-english");
    form->findChild<QRadioButton*>("SIbutton")->click();
    form->TabSet->setCurrentIndex(ppEquations);
    shoot("equations");
    form->TabSet->setCurrentIndex(ppPlots);
    shoot("plots");
    // Leaves the dialog as Cancel does; this ends its loop and lets the menu action's trigger
    // below return.
    form->reject();
  });
  frame()->Action("UnitSystem1")->trigger();
  EXPECT_EQ(saved.size(), 4u);
  EXPECT_EQ(UnitSettings.UnitSystem, 0) << "Cancel put the unit system back";
}

TEST_F(SessionTest, TheWarningsWindowAndARoutinesHelpOnScreen) {
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  QDir().mkpath(testing::ScreenshotFolder());
  Preferences.DisplayWarnings = 1;
  // Each WARNING is multiplied by 0, so it adds its message without changing the result: y, z and
  // w all come out equal to x, which is 2.
  Type("x = 2\ny = 0*WARNING('The correlation for the friction factor is used beyond Re = 4000') + x\n"
       "z = 0*WARNING('Pressure is above the critical point') + y\nw = 0*WARNING('A note of the solver') + z");
  std::vector<QString> saved;
  // Arms one timer for one dialog, so it has to be called again before each window is opened. If
  // no such dialog is in front the callback does nothing, and the missing title shows up in the
  // final comparison.
  auto shootAndClose = [this, &saved](const char* name) {
    QTimer::singleShot(300, [this, &saved, name] {
      auto* dlg = dynamic_cast<TAddHelpDlg*>(QApplication::activeModalWidget());
      if (!dlg) return;
      QTest::qWait(150);
      const QRect r = dlg->frameGeometry();
      const QString file = testing::ScreenshotFolder() + "/" + name + ".png";
      if (frame()->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(file, "PNG"))
        saved.push_back(dlg->windowTitle());
      dlg->OKBtn->click();
    });
  };
  platform().answers = {mrYes};
  shootAndClose("warnings");
  QTest::keyClick(frame(), Qt::Key_F2);
  // Longer than the timer's 300 ms and the callback's 150 ms together, so the first dialog is
  // photographed and closed before the second request is made.
  QTest::qWait(700);

  const std::string help = folder / "PUMPLIB.TXT";
  // The stream is a temporary that is closed at the end of this statement, so the text is on disk
  // before the help request reads it.
  std::ofstream(help, std::ios::binary)
      << "{$PUMPHEAD\r\nPumpHead(Q, N) returns the head of the pump in m for the flow Q in m^3/s and the "
         "speed N in rev/min.\r\nThe curve is fitted to the maker's data\r\nbetween 10 and 90 % of the rated flow.\r\n\r\n"
         "  Example:\r\n  H = PumpHead(0.02, 1450)\r\n}\r\n";
  THelpWindow request;
  request.HelpFileName = help;
  // The subject is the name that follows "{$" in the file written above, and it comes back in the
  // expected title "Help for PUMPHEAD".
  request.SubjectName = "PUMPHEAD";
  request.HasSections = true;
  request.JoinLines = true;
  shootAndClose("routine-help");
  ShowHelpRequest(request);
  // Titles are recorded only after the picture was saved, and in the order shown, so one
  // comparison covers both dialogs, their pictures and their order.
  EXPECT_EQ(saved, (std::vector<QString>{"Warnings", "Help for PUMPHEAD"}));
}

}  // namespace
}  // namespace ombrel
