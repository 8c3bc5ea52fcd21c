// The result windows offscreen: F2 brings the Solution window to the front
// with the values, the Residuals window lists the equations, a model that is
// not square opens the Debug window, and the format dialog applies its edits.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>

#include "compiler/CompileProgress.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "results/forms/DebugForm.h"
#include "results/forms/FormatSolnDlg.h"
#include "results/forms/ResidualForm.h"
#include "results/forms/ResultView.h"
#include "results/forms/SolutionForm.h"
#include "shell/forms/PreferencesDlg.h"
#include "support/RecordingCanvas.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

class ResultFormsTest : public testing::WindowTest {
 protected:
  TSolutionForm* solution() { return dynamic_cast<TSolutionForm*>(frame()->ChildWindow(cwSolution)); }
  TResidualForm* residuals() { return dynamic_cast<TResidualForm*>(frame()->ChildWindow(cwResiduals)); }
  // The texts the Debug window draws, on a recording canvas.
  static std::vector<std::string> Listing(TDebugForm& debug) {
    testing::RecordingCanvas canvas;
    debug.Engine.DrawCanvas = &canvas;
    debug.Engine.FormPaint();
    debug.Engine.DrawCanvas = nullptr;
    std::vector<std::string> lines;
    for (const auto& t : canvas.texts) lines.push_back(t.Text);
    return lines;
  }
  // A length added to a time, solved with the automatic units check on: the
  // Solution window in front, painted.
  TSolutionForm* SolvedWithAUnitProblem() {
    Start();
    Preferences.CheckUnitsAutomatically = 1;
    Type("L = 2 [m]\nT = 3 [s]\nY = L + T");
    QTest::keyClick(frame(), Qt::Key_F2);
    QApplication::processEvents();
    TSolutionForm* form = solution();
    if (form) form->View->viewport()->repaint();
    return form;
  }
  // What the Solution window draws, with where.
  std::vector<testing::RecordingCanvas::TText> Drawn() {
    testing::RecordingCanvas canvas;
    solution()->Engine.DrawCanvas = &canvas;
    solution()->Engine.FormPaint();
    solution()->Engine.DrawCanvas = nullptr;
    return canvas.texts;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
};

TEST_F(ResultFormsTest, F2BringsTheSolutionWindowForwardWithTheValues) {
  Start();
  Type("x + y = 10\nx - y = 4");
  QTest::keyClick(frame(), Qt::Key_F2);
  QApplication::processEvents();
  ASSERT_NE(solution(), nullptr);
  EXPECT_EQ(frame()->ActiveSlot(), cwSolution);
  EXPECT_TRUE(solution()->isVisible());
  EXPECT_EQ(solution()->windowTitle(), "Solution");
  EXPECT_EQ(solution()->Engine.CopyText(), "Variables in Main\r\nx=7 \r\ny=3 \r\n");
  // The window paints with real fonts: both values have a hit rectangle.
  solution()->View->viewport()->repaint();
  CurrentProgramUnit = MainProgramUnit();
  const TVariableRec& x = MainProgramUnit()->Var(FindVariable("x"));
  EXPECT_GT(x.Rectangle.Right, x.Rectangle.Left);

  // Closing hides the window and drops a selection.
  MainProgramUnit()->Var(FindVariable("y")).DisplayCode = -1;
  solution()->close();
  EXPECT_FALSE(solution()->isVisible());
  EXPECT_EQ(MainProgramUnit()->Var(FindVariable("y")).DisplayCode, 1);
  main->Solution1Click();
  QApplication::processEvents();

  // Copy puts the text (through the platform) and a picture of the window on the clipboard.
  main->Copy1Click();
  EXPECT_EQ(platform().clipboard, "Variables in Main\r\nx=7 \r\ny=3 \r\n");
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasImage());

  main->Residuals1Click();
  QApplication::processEvents();
  EXPECT_EQ(frame()->ActiveSlot(), cwResiduals);
  residuals()->View->viewport()->repaint();
  ASSERT_GE(residuals()->Engine.ResidualLines.size(), 4u);
  const std::string& first = residuals()->Engine.ResidualLines[2];
  EXPECT_NE(first.find("\001x\001"), std::string::npos) << first;
  EXPECT_NE(first.find("10"), std::string::npos) << first;
}

// An array element shows as its name with "_" for the brackets; with the
// subscripts preference on the index is drawn as a subscript.
TEST_F(ResultFormsTest, ArrayElementsShowByTheDisplayNameRule) {
  Start();
  Preferences.UseArraysWindow = 0;
  Type("T[1] = 300\nT[2] = T[1] + 1");
  QTest::keyClick(frame(), Qt::Key_F2);
  QApplication::processEvents();
  ASSERT_NE(solution(), nullptr);
  std::vector<std::string> plain;
  for (const auto& t : Drawn()) plain.push_back(t.Text);
  EXPECT_TRUE(Has(plain, "T_1")) << ::testing::PrintToString(plain);
  Preferences.DisplaySubscripts = 1;
  const std::vector<testing::RecordingCanvas::TText> typeset = Drawn();
  bool subscript = false;
  for (size_t i = 0; i + 1 < typeset.size(); ++i)
    subscript = subscript || (typeset[i].Text == "T" && typeset[i + 1].Text == "1" && typeset[i + 1].Y > typeset[i].Y);
  EXPECT_TRUE(subscript);
}

// At the size it opens with, the window scrolls far enough to show its last line whole.
TEST_F(ResultFormsTest, TheLastLineOfTheSolutionShowsWhole) {
  Start();
  std::string model;
  // Names long enough for one column.
  for (int i = 1; i <= 17; ++i) model += "heat_flow_of_stream_" + std::to_string(i) + " = " + std::to_string(i * 11) + " [kW]\n";
  Type(QString::fromStdString(model));
  QTest::keyClick(frame(), Qt::Key_F2);
  QApplication::processEvents();
  TSolutionForm* form = solution();
  ASSERT_NE(form, nullptr);
  form->View->viewport()->repaint();
  QApplication::processEvents();
  form->View->viewport()->repaint();
  const std::vector<testing::RecordingCanvas::TText> texts = Drawn();
  ASSERT_FALSE(texts.empty());
  int32_t bottom = 0;
  for (const auto& t : texts) bottom = std::max(bottom, t.Y + DisplayLineHeight);
  const int reach = form->View->verticalScrollBar()->maximum() + form->View->viewport()->height();
  EXPECT_LE(bottom, reach) << "the last line ends at " << bottom;
  form->View->verticalScrollBar()->setValue(form->View->verticalScrollBar()->maximum());
  QApplication::processEvents();
  if (const char* shots = std::getenv("OMBREL_SHOTS")) form->grab().save(QString(shots) + "/solution-default-size.png");
}

TEST_F(ResultFormsTest, AModelOneEquationShortOpensTheDebugWindow) {
  Start();
  platform().answers = {mrYes};
  // yy was meant to be y: one equation short.
  Type("x + y = 10\nx - y = 4\nz = x + yy");
  QTest::keyClick(frame(), Qt::Key_F2);
  QApplication::processEvents();
  auto* debug = dynamic_cast<TDebugForm*>(frame()->ChildWindow(cwDebug));
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(frame()->ActiveSlot(), cwDebug);
  debug->View->viewport()->repaint();
  EXPECT_EQ(debug->windowTitle(), "Debug");
  // The listing of the compiled model.
  const std::vector<std::string> lines = Listing(*debug);
  auto has = [&lines](const std::string& text) { return Has(lines, text); };
  EXPECT_TRUE(has(GetMessageText(545)));
  EXPECT_TRUE(has("yy"));
  EXPECT_TRUE(has("Your problem definition is missing one equation that likely involves one or more "));
  EXPECT_TRUE(has("of the following variables."));
  EXPECT_TRUE(has(" Block "));
}

// F8 lists the unit problems of the model as it stands; switching an
// equation's check off drops it from the listing.
TEST_F(ResultFormsTest, CheckUnitsListsTheProblemsAndDisablingOneDropsIt) {
  Start();
  Type("L = 2 [m]\nT = 3 [s]\nY = L + T");
  QTest::keyClick(frame(), Qt::Key_F8);
  QApplication::processEvents();
  auto* debug = dynamic_cast<TDebugForm*>(frame()->ChildWindow(cwDebug));
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(frame()->ActiveSlot(), cwDebug);
  debug->View->viewport()->repaint();
  EXPECT_EQ(debug->windowTitle(), "Check Units");
  std::vector<std::string> lines = Listing(*debug);
  EXPECT_TRUE(Has(lines, "The dimensions of L [m] and T [s] are inconsistent.")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(Has(lines, GetMessageText(462)));
  ASSERT_EQ(debug->Engine.ListedEquations().size(), 1u);
  CheckedEquation = debug->Engine.ListedEquations()[0].equation;
  QAction* disable = nullptr;
  for (QAction* a : debug->UnitCheckPopUp->actions())
    if (a->text() == "Disable Unit Checking") disable = a;
  ASSERT_NE(disable, nullptr);
  disable->trigger();
  lines = Listing(*debug);
  EXPECT_TRUE(Has(lines, GetMessageText(461))) << ::testing::PrintToString(lines);
  EXPECT_TRUE(debug->Engine.ListedEquations().empty());
}

// With the automatic check on, the Solution window counts the problems and
// its Check Units button opens the listing.
TEST_F(ResultFormsTest, TheSolutionWindowsCheckUnitsButtonOpensTheListing) {
  TSolutionForm* solution = SolvedWithAUnitProblem();
  ASSERT_NE(solution, nullptr);
  ASSERT_TRUE(solution->ChkUnitsButton->isVisible());
  EXPECT_GT(solution->ChkUnitsButton->x(), 25);
  QTest::mouseClick(solution->ChkUnitsButton, Qt::LeftButton);
  QApplication::processEvents();
  auto* debug = dynamic_cast<TDebugForm*>(frame()->ChildWindow(cwDebug));
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(debug->Engine.DebugMode, dmCheckUnits);
  EXPECT_EQ(frame()->ActiveSlot(), cwDebug);
}

// Ctrl+K compiles the model anew: the Solution window checks the new
// equations instead of taking them as consistent.
TEST_F(ResultFormsTest, TheSolutionWindowChecksTheUnitsAgainAfterARecompile) {
  TSolutionForm* solution = SolvedWithAUnitProblem();
  ASSERT_NE(solution, nullptr);
  ASSERT_EQ(solution->Engine.UnitProblemCount, 1);
  QTest::keyClick(frame(), Qt::Key_K, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_TRUE(shown().back().text.rfind("There are 3 equations", 0) == 0) << shown().back().text;
  solution->View->viewport()->repaint();
  EXPECT_EQ(solution->Engine.UnitProblemCount, 1);
  EXPECT_TRUE(solution->ChkUnitsButton->isVisible());
}

// A Subprogram's tab counts its own problems beside the button too.
TEST_F(ResultFormsTest, ASubprogramsTabShowsTheCheckUnitsButton) {
  Start();
  Preferences.CheckUnitsAutomatically = 1;
  Preferences.ShowLocalVariables = 1;
  Type("SUBPROGRAM S(a : b)\nc = 2 [s]\nb = a + c\nEND\nCALL S(x : y)\nx = 3");
  QTest::keyClick(frame(), Qt::Key_F2);
  QApplication::processEvents();
  auto* solution = dynamic_cast<TSolutionForm*>(frame()->ChildWindow(cwSolution));
  ASSERT_NE(solution, nullptr);
  int tab = -1;
  for (int k = 0; k < solution->TabControl->count(); ++k)
    if (solution->TabControl->tabText(k) == "S") tab = k;
  ASSERT_GE(tab, 0);
  solution->TabControl->setCurrentIndex(tab);
  solution->View->viewport()->repaint();
  EXPECT_TRUE(solution->ChkUnitsButton->isVisible());
  EXPECT_EQ(solution->ChkUnitsButton->x(), solution->Engine.ChkUnitsButtonAt.X - solution->Engine.HorzScroll);
}

TEST_F(ResultFormsTest, ADoubleClickOnAValueOpensTheFormatDialog) {
  Start();
  Type("x = 1.5");
  QTest::keyClick(frame(), Qt::Key_F2);
  QApplication::processEvents();
  ASSERT_EQ(frame()->ActiveSlot(), cwSolution);
  solution()->View->viewport()->repaint();
  CurrentProgramUnit = MainProgramUnit();
  const TLongRect r = MainProgramUnit()->Var(FindVariable("x")).Rectangle;
  ASSERT_GT(r.Right, r.Left);
  QString title;
  QTimer::singleShot(100, [&title] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      title = dialog->windowTitle();
      dialog->close();
    }
  });
  const QPoint at(r.Left + 4 - solution()->View->HorzScroll(), r.Top + 4 - solution()->View->VertScroll());
  // Presses count 100 ms after the activation (the test clock is the
  // platform's); a double click is a press, then the double click.
  now += 150;
  QTest::mouseClick(solution()->View->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(MainProgramUnit()->Var(FindVariable("x")).DisplayCode, -1);
  QTest::mouseDClick(solution()->View->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(title, "Format Selected Variables");
  // The selection made for the dialog is dropped after it.
  EXPECT_EQ(MainProgramUnit()->Var(FindVariable("x")).DisplayCode, 1);
}

// OK in the Preferences dialog compiles the model again for the new settings,
// pumping messages on the way: the Solution window keeps showing the last
// solution, never the part of the model compiled so far, or goes when the
// user asked for that after a change.
TEST_F(ResultFormsTest, PreferencesOkLeavesTheLastSolutionShown) {
  Start();
  Preferences.CheckUnitsAutomatically = 1;
  Type("m_dot_h = 2 [kg/s]; c_p_h = 2.1 [kJ/kg-K]\nT_h_in = 150 [C]; T_h_out = 60 [C]\nC_h = m_dot_h*c_p_h\n"
       "q = C_h*(T_h_in - T_h_out)\nUA = q/2 [C]");
  QTest::keyClick(frame(), Qt::Key_F2);
  QApplication::processEvents();
  ASSERT_NE(solution(), nullptr);
  ASSERT_TRUE(solution()->isVisible());
  // What each painting of the window shows.
  std::vector<std::string> painted;
  const auto paint = solution()->View->paint;
  solution()->View->paint = [&, paint](TCanvas& canvas) {
    painted.push_back(solution()->Engine.CopyText());
    paint(canvas);
  };
  solution()->View->viewport()->repaint();
  ASSERT_EQ(painted.size(), 1u);
  const std::string solved = painted.back();
  ASSERT_NE(solved.find("q=378"), std::string::npos) << solved;
  auto clickOk = [this] {
    testing::WhenShown<TPreferencesDlgForm>([](TPreferencesDlgForm& form) {
      QTest::mouseClick(form.OKBtn, Qt::LeftButton);
    });
    frame()->Action("UnitSystem1")->trigger();
    QApplication::processEvents();
  };
  // The window system asks for a paint while the compile pumps messages, as
  // a display does for what the closing dialog covered.
  struct TPaintingProgress : TCompileProgressView {
    QWidget* view = nullptr;
    void Show() override {}
    void Hide() override {}
    void ShowLineNumber(int32_t) override { view->repaint(); }
    TCompileInput TakeInput() override { return TCompileInput::None; }
  } progress;
  progress.view = solution()->View->viewport();
  RegisterCompileProgressView(&progress);
  painted.clear();
  clickOk();
  RegisterCompileProgressView(nullptr);
  ASSERT_TRUE(solution()->isVisible());
  ASSERT_FALSE(painted.empty());
  for (const std::string& text : painted) EXPECT_EQ(text, solved);

  Preferences.HideSolutionAfterChange = 1;
  QTest::keyClick(frame(), Qt::Key_F2);
  QApplication::processEvents();
  ASSERT_TRUE(solution()->isVisible());
  clickOk();
  EXPECT_FALSE(solution()->isVisible());
}

TEST_F(ResultFormsTest, TheFormatDialogAppliesItsEdits) {
  Start();
  Type("x = 1.5");
  QTest::keyClick(frame(), Qt::Key_F2);
  QApplication::processEvents();
  CurrentProgramUnit = MainProgramUnit();
  const int32_t x = FindVariable("x");
  TFormatSolnDlg dialog(solution());
  dialog.Solution = &solution()->Engine;
  dialog.State.VariableNo = x;
  QTimer::singleShot(0, &dialog, [&dialog] {
    dialog.Unitstr->setText("m");
    dialog.FColorBox->setCurrentIndex(2);
    dialog.OKBtnClick();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(MainProgramUnit()->Var(x).Units, "m");
  EXPECT_EQ(MainProgramUnit()->Var(x).DisplayCode, 201);
  EXPECT_EQ(dialog.Stylebox->text(), "Auto format");
  EXPECT_FALSE(dialog.DigitBox->isEnabled());
}

}  // namespace
}  // namespace ombrel
