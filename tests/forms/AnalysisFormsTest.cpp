// The analysis windows offscreen: the progress window stays alive and its
// Abort works while the solver holds the thread, the Calculate commands open
// their dialogs, and each dialog shows and hands on what its engine object holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QComboBox>
#include <QSpinBox>
#include <QTimer>

#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "platform/qt/QtDrawGrid.h"
#include "solver/MinMax.h"
#include "solver/ProgressWindow.h"
#include "solver/UncertaintySettings.h"
#include "solver/analysis/AnalysisDialogs.h"
#include "solver/forms/MinMaxForm.h"
#include "solver/forms/ProgressForm.h"
#include "solver/forms/SolveTableForm.h"
#include "solver/forms/UncertForms.h"
#include "tables/TableStore.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// The headless boxes, but messages really processed and a real clock, as the
// program runs.
class TPumpingPlatform : public THeadlessPlatform {
 public:
  TPumpingPlatform() { clock = nullptr; }
  void PumpMessages() override {
    ++pumps;
    QCoreApplication::processEvents();
  }
  void WaitForMessages(int32_t timeoutMs) override {
    ++waits;
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(timeoutMs);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  int waits = 0;
};

using testing::WhenShown;

class AnalysisFormsTest : public testing::WindowTest {
 protected:
  void TearDown() override {
    ReleaseProgressDlg();
    InstallPlatform(nullptr);
    testing::WindowTest::TearDown();
  }
  TVariableRec& Var(const char* name) {
    CurrentProgramUnit = MainProgramUnit();
    return MainProgramUnit()->Var(FindVariable(name));
  }
  // A Parametric table of `runs` runs with x entered as 1..runs, and y.
  TTableWindow* XYTable(int32_t runs) {
    CurrentProgramUnit = MainProgramUnit();
    ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("x")), static_cast<int16_t>(FindVariable("y"))};
    TTableWindow* w = SetUpTable(tkParametric, runs, 2);
    for (int32_t r = 1; r <= runs; ++r) w->SetmyCell(kShownTable, tkParametric, r, r, 1, 1);
    w->MultipleTableRefresh();
    return w;
  }
  // The program with its progress window.
  void StartProgram() {
    Start();
    RegisterProgressForm();
  }
  TPumpingPlatform pumping;
};

TEST_F(AnalysisFormsTest, TheProgressWindowRepaintsAndAbortsWhileTheSolverHoldsTheThread) {
  StartProgram();
  InstallPlatform(&pumping);
  Type("x + y = 10\nx - y = 4");
  main->CheckFormat1Click();
  ASSERT_NE(XYTable(5), nullptr);
  TableCurrentRun = 3;
  CreateProgressDlg();
  ASSERT_NE(ProgressDlg, nullptr);
  auto* form = dynamic_cast<TProgressForm*>(ProgressDlg->View());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->isModal()) << "no menu command may run in the middle of a calculation";

  // The solver's loop: Draw between steps of work, never returning to the
  // event loop. A click on Abort 700 ms in must be seen.
  QTimer::singleShot(700, form->Abort, [form] { form->Abort->click(); });
  QElapsedTimer clock;
  clock.start();
  int paints = 0;
  while (!AbortRequested && clock.elapsed() < 5000) {
    ProgressDlg->ForceDraw = true;
    ProgressDlg->Draw();
    ++paints;
    QThread::msleep(5);
  }
  EXPECT_TRUE(AbortRequested);
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_GT(paints, 10);
  EXPECT_EQ(form->windowTitle(), "Table 1: Run 3");
  EXPECT_TRUE(form->Abort->isVisible());
  EXPECT_FALSE(form->Continue->isVisible());
  EXPECT_TRUE(shown().empty());

  // The end-of-calculation wait: the summary, Continue in Abort's place, and
  // the wait sleeps between messages instead of spinning.
  AbortRequested = false;
  TableCurrentRun = 0;
  ProgressDlg->Completed = true;
  QTimer::singleShot(400, form->Continue, [form] { form->Continue->click(); });
  clock.restart();
  ProgressDlg->WaitEvent();
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_GE(clock.elapsed(), 350);
  EXPECT_EQ(form->windowTitle(), "Calculations Completed");
  EXPECT_TRUE(form->Continue->isVisible());
  EXPECT_FALSE(form->Abort->isVisible());
  EXPECT_TRUE(form->Summary->text().startsWith("2 equations in "));
  EXPECT_LT(pumping.waits, 40) << "about one wait per 50 ms";
}

TEST_F(AnalysisFormsTest, BatchModeAndAHiddenStartShowNoWindow) {
  StartProgram();
  for (bool* flag : {&BatchMode, &HiddenStart}) {
    *flag = true;
    CreateProgressDlg();
    ASSERT_NE(ProgressDlg, nullptr);
    EXPECT_FALSE(dynamic_cast<TProgressForm*>(ProgressDlg->View())->isVisible());
    ProgressDlg->WaitEvent();  // returns at once
    ReleaseProgressDlg();
    *flag = false;
  }
}

TEST_F(AnalysisFormsTest, TheTableCommandsNeedAParametricTable) {
  StartProgram();
  Type("x + y = 10");
  for (auto command : {&TKUV_D::SolveTable1Click, &TKUV_D::MinMaxTable1Click, &TKUV_D::UncertaintyPropagationTable1Click}) {
    platform().shown.clear();
    ((*main).*command)();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, "A Parametric table must exist to use this command.");
  }
}

TEST_F(AnalysisFormsTest, SolveTableWithOneTableSolvesOnEnterAndRecordsTheLine) {
  StartProgram();
  Type("y = 2*x + 1");
  main->CheckFormat1Click();
  ASSERT_NE(XYTable(5), nullptr);
  MacroRecording = true;
  RecordedMacroLines().clear();
  bool seen = false;
  WhenShown<TSolveTableForm>([&](TSolveTableForm& form) {
    seen = true;
    EXPECT_FALSE(form.TableIDBox->isEnabled()) << "one table: the chooser shows it, disabled";
    EXPECT_EQ(form.TableIDBox->currentText(), "Table 1");
    EXPECT_EQ(form.SpinLast->value(), 5);
    form.SpinFirst->setValue(4);
    form.SpinLast->setValue(2);  // below the first: the first run alone
    QTest::keyClick(&form, Qt::Key_Return);
  });
  main->SolveTable1Click();
  ASSERT_TRUE(seen);
  TTableWindow* w = TableWindow(tkParametric);
  EXPECT_EQ(FindColumn(w->Columns(), 2)->Cell(4), 9);  // 2*4 + 1
  EXPECT_NE(FindColumn(w->Columns(), 2)->Cell(3), 7) << "run 3 was not in the range";
  ASSERT_FALSE(RecordedMacroLines().empty());
  EXPECT_EQ(RecordedMacroLines().back(), "SolveTable 'Table 1' Rows=4..2");
  EXPECT_FALSE(main->Calculating);
}

TEST_F(AnalysisFormsTest, MinMaxShowsTheMethodsOfItsDegreesOfFreedom) {
  StartProgram();
  Type("z = (x - 1)^2 + (y - 2)^2");
  main->CheckFormat1Click();
  for (TVariableRec* v : {&Var("x"), &Var("y")}) {
    v->Lower = -10;
    v->Upper = 10;
  }
  // Two degrees of freedom, the genetic method remembered: the track bars in
  // place of the two edits.
  MinMaxSettings.Method = 3;
  MinMaxSettings.Objective = static_cast<int16_t>(FindVariable("z"));
  bool seen = false;
  WhenShown<TMinMaxForm>([&](TMinMaxForm& form) {
    seen = true;
    EXPECT_EQ(form.windowTitle(), "Find Minimum or Maximum");
    EXPECT_EQ(form.size(), QSize(465, 373));
    EXPECT_TRUE(form.Algorithm3->isVisible());
    EXPECT_TRUE(form.Algorithm3->isChecked());
    EXPECT_TRUE(form.IndividualsTB->isVisible());
    EXPECT_FALSE(form.MaxItV->isVisible());
    EXPECT_EQ(form.MaxItLabel->text(), "No. of individuals");
    EXPECT_EQ(form.ListBox2->selectionMode(), QAbstractItemView::MultiSelection);
    EXPECT_TRUE(form.LogFileCB->isTristate());
    form.reject();
  });
  main->MinMax1Click();
  ASSERT_TRUE(seen);

  // One degree of freedom: the genetic method falls back to quadratic approximations.
  platform().answers = {mrNo};  // not saved
  main->New1Click();
  Type("z = (x - 1)^2");
  MinMaxSettings.Method = 3;
  seen = false;
  WhenShown<TMinMaxForm>([&](TMinMaxForm& form) {
    seen = true;
    EXPECT_FALSE(form.Algorithm3->isVisible());
    EXPECT_EQ(form.Algorithm2->text(), "Quadratic approximations");
    EXPECT_TRUE(form.Algorithm2->isChecked());
    EXPECT_TRUE(form.MaxItV->isVisible());
    form.reject();
  });
  main->MinMax1Click();
  EXPECT_TRUE(seen);
}

TEST_F(AnalysisFormsTest, MinMaxOptimisesThroughTheDialog) {
  StartProgram();
  Type("z = (x - 3)^2 + 1");
  main->CheckFormat1Click();
  Var("x").Lower = -10;
  Var("x").Upper = 10;
  MinMaxSettings.Method = 2;
  // The optimisation ends in the progress window's wait: Continue ends it.
  InstallPlatform(&pumping);
  QTimer continuer;
  QObject::connect(&continuer, &QTimer::timeout, [] {
    if (auto* form = ProgressDlg ? dynamic_cast<TProgressForm*>(ProgressDlg->View()) : nullptr)
      if (form->Continue->isVisible()) form->Continue->click();
  });
  continuer.start(50);
  WhenShown<TMinMaxForm>([](TMinMaxForm& form) {
    form.ListBox1->setCurrentItem(form.ListBox1->findItems("z", Qt::MatchExactly)[0]);
    QListWidgetItem* x = form.ListBox2->findItems("x", Qt::MatchExactly)[0];
    x->setSelected(true);
    emit form.ListBox2->itemClicked(x);
    form.OKBtnClick();
  });
  main->MinMax1Click();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(static_cast<double>(Var("x").Value), 3, 1e-3);  // the parabola's vertex
  EXPECT_NEAR(static_cast<double>(Var("z").Value), 1, 1e-6);
}

TEST_F(AnalysisFormsTest, UncertaintyPropagationShowsTheResultInTheSolutionWindow) {
  StartProgram();
  Type("X = 10\nY = 2*X");
  main->CheckFormat1Click();
  Var("X").Uncertainty = 0.5L;
  bool seen = false;
  WhenShown<TUncertForm>([&](TUncertForm& form) {
    seen = true;
    ASSERT_EQ(form.ListBox1->findItems("Y", Qt::MatchExactly).size(), 1);
    form.ListBox1->setCurrentItem(form.ListBox1->findItems("Y", Qt::MatchExactly)[0]);
    form.ListBox2->findItems("X", Qt::MatchExactly)[0]->setSelected(true);
    EXPECT_TRUE(form.OK->isEnabled());
    form.OK->click();
  });
  main->UncertaintyPropagation1Click();
  ASSERT_TRUE(seen);
  EXPECT_EQ(ErrorNumber, 0);
  // dY/dX = 2, so U(Y) = 2 * 0.5.
  EXPECT_NEAR(static_cast<double>(Var("Y").Uncertainty), 1.0, 1e-9);
  QWidget* solution = frame()->ChildWindow(cwSolution);
  ASSERT_NE(solution, nullptr);
  EXPECT_EQ(solution->windowTitle(), "Results of uncertainty analysis for Y");
}

TEST_F(AnalysisFormsTest, UncertaintyPropagationOfAModelThatIsNotSquareOpensNoDialog) {
  StartProgram();
  Type("x + y = 10");
  static int opened;
  opened = 0;
  AnalysisDialogLinks.uncertainty = [](bool) {
    ++opened;
    return mrCancel;
  };
  main->UncertaintyPropagation1Click();
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(UncertaintyMode);
}

TEST_F(AnalysisFormsTest, TheMeasuredGridSwitchesKindsByAClickAndRefusesAnOpenRow) {
  StartProgram();
  Type("X = 10\nW = 4\nY = 2*X + W");
  main->CheckFormat1Click();
  UncertaintySettings.MeasuredCount = 2;
  UncertaintySettings.Measured(1).Variable = static_cast<int16_t>(FindVariable("X"));
  UncertaintySettings.Measured(2).Variable = static_cast<int16_t>(FindVariable("W"));
  Var("X").Uncertainty = 0.5L;
  Var("W").Uncertainty = UnsetValue;
  TMeasuredUncertaintiesForm form(false, frame());
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(form.GridModel.HeaderHeight, form.GridModel.DefaultRowHeight + 14);
  // A click in the relative column of row 1 makes 0.5 on 10 relative.
  const TDrawGrid::TCellRect cell = form.GridModel.CellRect(4, 1);
  QTest::mouseClick(form.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.Left + 10, cell.Top + 5));
  EXPECT_EQ(form.Dlg.CellText(1, 4), "0.05");
  EXPECT_EQ(form.GridModel.Current, (TGridCell{4, 1}));
  // OK with W unspecified beeps and selects its row.
  const int beeps = platform().beeps;
  form.OKClick();
  EXPECT_EQ(platform().beeps, beeps + 1);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.GridModel.Current.Row, 2);
}

}  // namespace
}  // namespace ombrel
