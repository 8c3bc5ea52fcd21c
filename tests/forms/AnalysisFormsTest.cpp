// The analysis windows offscreen: the progress window stays alive and its
// Abort works while the solver holds the thread, the Calculate commands open
// their dialogs, and each dialog shows and hands on what its engine object holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <fstream>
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
#include "results/SolutionWindow.h"
#include "results/forms/SolutionForm.h"
#include "support/RecordingCanvas.h"
#include "support/TextFit.h"
#include "tables/TableStore.h"
#include "tables/UncertColumnWidths.h"
#include "shell/forms/SaveAppendDlg.h"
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
  // The optimisation ends in the progress window's wait: Continue ends it,
  // on a platform that really processes messages.
  void PressContinueWhenShown(QTimer& continuer) {
    InstallPlatform(&pumping);
    QObject::connect(&continuer, &QTimer::timeout, [] {
      if (auto* form = ProgressDlg ? dynamic_cast<TProgressForm*>(ProgressDlg->View()) : nullptr)
        if (form->Continue->isVisible()) form->Continue->click();
    });
    continuer.start(50);
  }
  // The texts the Solution window draws, on a recording canvas.
  std::vector<std::string> SolutionTexts() {
    auto* form = dynamic_cast<TSolutionForm*>(frame()->ChildWindow(cwSolution));
    if (!form) return {};
    testing::RecordingCanvas canvas;
    form->Engine.DrawCanvas = &canvas;
    form->Engine.FormPaint();
    form->Engine.DrawCanvas = nullptr;
    std::vector<std::string> texts;
    for (const auto& t : canvas.texts) texts.push_back(t.Text);
    return texts;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // z = (x - 3)^2 + 1 minimised over x from -10 to 10 by quadratic
  // approximations, chosen in the dialog that F4 opens.
  void MinimiseThroughTheDialog() {
    Type("z = (x - 3)^2 + 1");
    main->CheckFormat1Click();
    Var("x").Lower = -10;
    Var("x").Upper = 10;
    MinMaxSettings.Method = 2;
    WhenShown<TMinMaxForm>([this](TMinMaxForm& form) {
      minMaxDialogCuts = testing::CutTexts(&form);
      form.ListBox1->setCurrentItem(form.ListBox1->findItems("z", Qt::MatchExactly)[0]);
      QListWidgetItem* x = form.ListBox2->findItems("x", Qt::MatchExactly)[0];
      x->setSelected(true);
      emit form.ListBox2->itemClicked(x);
      form.OKBtnClick();
    });
    QTest::keyClick(frame(), Qt::Key_F4);
  }
  // What the Min/Max dialog cut, as it opened.
  std::vector<std::string> minMaxDialogCuts;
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
  std::string asked;
  WhenShown<TSolveTableForm>([&](TSolveTableForm& form) {
    seen = true;
    EXPECT_FALSE(form.TableIDBox->isEnabled()) << "one table: the chooser shows it, disabled";
    EXPECT_EQ(form.TableIDBox->currentText(), "Table 1");
    EXPECT_EQ(form.SpinLast->value(), 5);
    form.SpinFirst->setValue(4);
    form.SpinLast->setValue(2);  // below the first: the first run alone
    // While a macro is recorded the results may be saved too: not here.
    WhenShown<TSaveAppendDlg>([&](TSaveAppendDlg& save) {
      asked = save.windowTitle().toStdString();
      save.reject();
    });
    QTest::keyClick(&form, Qt::Key_Return);
  });
  main->SolveTable1Click();
  ASSERT_TRUE(seen);
  EXPECT_EQ(asked, "Save Parametric Table Results in File");
  TTableWindow* w = TableWindow(tkParametric);
  EXPECT_EQ(FindColumn(w->Columns(), 2)->Cell(4), 9);  // 2*4 + 1
  EXPECT_NE(FindColumn(w->Columns(), 2)->Cell(3), 7) << "run 3 was not in the range";
  ASSERT_FALSE(RecordedMacroLines().empty());
  EXPECT_EQ(RecordedMacroLines().back(), "SolveTable 'Table 1' Rows=4..2");
  EXPECT_FALSE(main->Calculating);
}

// The Solve Table dialog is gone once the runs begin: it is not left behind the progress window.
TEST_F(AnalysisFormsTest, SolveTableIsGoneWhileTheTableSolves) {
  StartProgram();
  Type("y = 2*x + 1");
  main->CheckFormat1Click();
  ASSERT_NE(XYTable(3), nullptr);
  // Each pump of a run notes whether the dialog still shows.
  struct TRunWatch : TPumpingPlatform {
    void PumpMessages() override {
      if (TableCurrentRun > 0) {
        ++runPumps;
        shownDuringRuns = shownDuringRuns || (dialog && dialog->isVisible());
      }
      TPumpingPlatform::PumpMessages();
    }
    QWidget* dialog = nullptr;
    int runPumps = 0;
    bool shownDuringRuns = false;
  } watch;
  InstallPlatform(&watch);
  QTimer continuer;
  QObject::connect(&continuer, &QTimer::timeout, [] {
    if (auto* form = ProgressDlg ? dynamic_cast<TProgressForm*>(ProgressDlg->View()) : nullptr)
      if (form->Continue->isVisible()) form->Continue->click();
  });
  continuer.start(20);
  WhenShown<TSolveTableForm>([&](TSolveTableForm& form) {
    watch.dialog = &form;
    form.OKBtnClick();
  });
  main->SolveTable1Click();
  InstallPlatform(nullptr);
  EXPECT_GT(watch.runPumps, 0);
  EXPECT_FALSE(watch.shownDuringRuns);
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
  // The optimisation ends in the progress window's wait: Continue ends it.
  QTimer continuer;
  PressContinueWhenShown(continuer);
  MinimiseThroughTheDialog();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(static_cast<double>(Var("x").Value), 3, 1e-3);  // the parabola's vertex
  // The Solution window's summary line names the run.
  ASSERT_GT(MinMaxIterations, 0);
  const std::string summary = "Minimization of z(x)  " + std::to_string(MinMaxIterations) +
                              " iterations: Quadratic Approximations method";
  EXPECT_TRUE(Has(SolutionTexts(), summary)) << ::testing::PrintToString(SolutionTexts());
  if (const char* shots = std::getenv("OMBREL_SHOTS")) frame()->grab().save(QString(shots) + "/min-max-summary.png");
  EXPECT_NEAR(static_cast<double>(Var("z").Value), 1, 1e-6);
}

TEST_F(AnalysisFormsTest, TheMinMaxProgressWindowShowsItsHeadingsWholeAndTheObjectiveCentred) {
  StartProgram();
  InstallPlatform(&pumping);
  bool looked = false;
  std::vector<std::string> cuts;
  Qt::Alignment objective;
  QTimer continuer;
  QObject::connect(&continuer, &QTimer::timeout, [&] {
    auto* form = ProgressDlg ? dynamic_cast<TProgressForm*>(ProgressDlg->View()) : nullptr;
    if (!form || !form->Continue->isVisible()) return;
    looked = true;
    cuts = testing::CutTexts(form);
    objective = form->MinMaxVar->alignment();
    if (const char* shots = std::getenv("OMBREL_SHOTS")) form->grab().save(QString(shots) + "/min-max-progress.png");
    form->Continue->click();
  });
  continuer.start(50);
  MinimiseThroughTheDialog();
  ASSERT_TRUE(looked);
  EXPECT_TRUE(cuts.empty()) << ::testing::PrintToString(cuts);
  EXPECT_TRUE(minMaxDialogCuts.empty()) << ::testing::PrintToString(minMaxDialogCuts);
  EXPECT_EQ(objective & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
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

TEST_F(AnalysisFormsTest, ReopenedUncertaintyPropagationMayRunTheEarlierChoiceAgain) {
  StartProgram();
  Type("X = 3\nY = 2*X");
  main->CheckFormat1Click();
  Var("X").Uncertainty = 0.5L;
  WhenShown<TUncertForm>([](TUncertForm& form) {
    EXPECT_FALSE(form.OK->isEnabled());
    form.ListBox1->setCurrentItem(form.ListBox1->findItems("Y", Qt::MatchExactly).at(0));
    form.ListBox2->findItems("X", Qt::MatchExactly).at(0)->setSelected(true);
    form.OK->click();
  });
  main->UncertaintyPropagation1Click();
  bool seen = false;
  WhenShown<TUncertForm>([&](TUncertForm& form) {
    seen = true;
    EXPECT_TRUE(form.ListBox2->findItems("X", Qt::MatchExactly).at(0)->isSelected());
    EXPECT_TRUE(form.OK->isEnabled());
    EXPECT_TRUE(form.SetUncertB->isEnabled());
    form.reject();
  });
  main->UncertaintyPropagation1Click();
  EXPECT_TRUE(seen);
}

TEST_F(AnalysisFormsTest, F6ShowsTheUncertaintyTableWithPartialsAndShares) {
  StartProgram();
  Type("L = 2\nW = 3\nA = L*W");
  main->CheckFormat1Click();
  Var("L").Uncertainty = 0.1L;
  Var("W").Uncertainty = 0.2L;
  WhenShown<TUncertForm>([](TUncertForm& form) {
    form.ListBox1->setCurrentItem(form.ListBox1->findItems("A", Qt::MatchExactly).at(0));
    for (const char* name : {"L", "W"}) form.ListBox2->findItems(name, Qt::MatchExactly).at(0)->setSelected(true);
    form.OK->click();
  });
  QTest::keyClick(frame(), Qt::Key_F6);
  ASSERT_EQ(ErrorNumber, 0);
  auto* form = dynamic_cast<TSolutionForm*>(frame()->ChildWindow(cwSolution));
  ASSERT_NE(form, nullptr);
  ASSERT_FALSE(form->Engine.Tabs.empty());
  EXPECT_EQ(form->Engine.Tabs[0].Caption, "Uncertainty Results");
  const std::vector<std::string> texts = SolutionTexts();
  // By hand: dA/dL = W = 3, dA/dW = L = 2; U = sqrt(0.3^2 + 0.4^2) = 0.5,
  // shares 0.09/0.25 and 0.16/0.25.
  for (const char* text : {"Variable\xB1Uncertainty", "Partial derivative", "% of uncertainty", " = 6\xB1" "0.5 ",
                           " = 3 ", " = 2 ", "36.00 %", "64.00 %"})
    EXPECT_TRUE(Has(texts, text)) << text << " in " << ::testing::PrintToString(texts);
  if (const char* shots = std::getenv("OMBREL_SHOTS")) frame()->grab().save(QString(shots) + "/uncertainty-results.png");

  // The next plain solve shows plain results again.
  QTest::keyClick(frame(), Qt::Key_F2);
  EXPECT_FALSE(Has(SolutionTexts(), "% of uncertainty"));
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

// The Min/Max command refuses problems without a dialog: none, or more than
// ten, degrees of freedom.
TEST_F(AnalysisFormsTest, MinMaxRefusesZeroOrElevenDegreesOfFreedom) {
  StartProgram();
  struct Case {
    const char* model;
    const char* message;
  } cases[] = {
      {"x = 1", "The number of degrees of freedom is 0.  Optimization is not possible."},
      {"z = a1 + a2 + a3 + a4 + a5 + a6 + a7 + a8 + a9 + a10 + a11",
       "The number of degrees of freedom is 11.  The maximum degrees of freedom is 10."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    platform().answers = {mrNo};  // not saved
    main->New1Click();
    Type(c.model);
    platform().shown.clear();
    main->MinMax1Click();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_FALSE(platform().shown.empty());
    EXPECT_EQ(platform().shown.back().text.substr(0, std::string(c.message).size()), c.message);
  }
}

// Through the dialog: the objective clicked as independent beeps and stays
// unselected; a guess outside its bounds is put in their middle; unset bounds
// answered No to 240 start nothing; OK records MINIMIZE and the log header.
TEST_F(AnalysisFormsTest, MinMaxDialogChecksItsChoices) {
  StartProgram();
  Type("Z = (X - 1)^2 + (Y - 2)^2");
  main->CheckFormat1Click();
  Var("X").Lower = Var("Y").Lower = 0;
  Var("X").Upper = Var("Y").Upper = 10;
  Var("X").Guess = 20;
  Var("Y").Guess = 1;
  MinMaxSettings.Method = 2;
  auto pick = [](QListWidget* list, const char* name) { return list->findItems(name, Qt::MatchExactly).at(0); };

  // 240 answered No: the dialog ends as Cancel and nothing is optimised.
  Var("Y").Lower = -UnsetValue;
  platform().answers = {mrNo};
  bool seen = false;
  WhenShown<TMinMaxForm>([&](TMinMaxForm& form) {
    seen = true;
    form.ListBox1->setCurrentItem(pick(form.ListBox1, "Z"));
    QListWidgetItem* z = pick(form.ListBox2, "Z");
    const int beeps = platform().beeps;
    z->setSelected(true);
    emit form.ListBox2->itemClicked(z);
    EXPECT_EQ(platform().beeps, beeps + 1);
    // The click rebuilds the list: look the item up again.
    EXPECT_FALSE(pick(form.ListBox2, "Z")->isSelected());
    for (const char* name : {"X", "Y"}) {
      pick(form.ListBox2, name)->setSelected(true);
      emit form.ListBox2->itemClicked(pick(form.ListBox2, name));
    }
    form.OKBtnClick();
  });
  main->MinMax1Click();
  ASSERT_TRUE(seen);
  EXPECT_EQ(platform().shown.back().text,
            "The lower and upper bounds of each independepent variable must be set.  Set bounds?");
  EXPECT_FALSE(MinMaxMode);
  EXPECT_NE(Var("X").Value, 1);

  Var("Y").Lower = 0;
  MacroRecording = true;
  RecordedMacroLines().clear();
  const std::string log = folder.path() + "/minmax.txt";
  QTimer continuer;
  PressContinueWhenShown(continuer);
  seen = false;
  WhenShown<TMinMaxForm>([&](TMinMaxForm& form) {
    seen = true;
    form.ListBox1->setCurrentItem(pick(form.ListBox1, "Z"));
    for (const char* name : {"X", "Y"}) {
      QListWidgetItem* item = pick(form.ListBox2, name);
      if (!item->isSelected()) {
        item->setSelected(true);
        emit form.ListBox2->itemClicked(item);
      }
    }
    form.LogFileCB->setCheckState(Qt::PartiallyChecked);
    form.LogFileNameEdit->setText(QString::fromStdString(log));
    form.OKBtnClick();
    EXPECT_EQ(Var("X").Guess, 5);  // the middle of 0..10
  });
  main->MinMax1Click();
  ASSERT_TRUE(seen);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(static_cast<double>(Var("X").Value), 1, 1e-3);
  EXPECT_NEAR(static_cast<double>(Var("Y").Value), 2, 1e-3);
  ASSERT_FALSE(RecordedMacroLines().empty());
  EXPECT_EQ(RecordedMacroLines()[0], "MINIMIZE Z X Y");
  std::ifstream in(log, std::ios::binary);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, "Z\tX\tY\tFunction Calls\r");
  MacroRecording = false;
}

// The uncertainty dialog: 31 measured variables stay over the limit; one
// without its uncertainty asks for it.
TEST_F(AnalysisFormsTest, UncertaintyDialogLimitsAndAsksForMeasuredVariables) {
  StartProgram();
  std::string model, sum = "Y = 0";
  for (int i = 1; i <= 31; ++i) {
    model += "X" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    sum += " + X" + std::to_string(i);
  }
  Type(QString::fromStdString(model + sum));
  main->CheckFormat1Click();
  for (int i = 1; i <= 31; ++i) Var(("X" + std::to_string(i)).c_str()).Uncertainty = 0.1L;
  Var("X2").Uncertainty = UnsetValue;
  bool seen = false;
  WhenShown<TUncertForm>([&](TUncertForm& form) {
    seen = true;
    form.ListBox1->setCurrentItem(form.ListBox1->findItems("Y", Qt::MatchExactly).at(0));
    for (int i = 0; i < form.ListBox2->count(); ++i) form.ListBox2->item(i)->setSelected(true);
    form.OK->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(platform().shown.back().text, "Uncertainty analysis is limited to a maximum of 30 measured variables.");
    // Two chosen, X2 without its uncertainty: the question, and No keeps the dialog.
    for (int i = 0; i < form.ListBox2->count(); ++i)
      form.ListBox2->item(i)->setSelected(form.ListBox2->item(i)->text() == "X1" || form.ListBox2->item(i)->text() == "X2");
    platform().answers = {mrNo};
    form.OK->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(platform().shown.back().text,
              "The uncertainty for each measured variable must be specified.  Do you wish to do that now?");
    form.reject();
  });
  main->UncertaintyPropagation1Click();
  EXPECT_TRUE(seen);
}

// Entries of the measured grid naming no variable (594), a variable that is
// not set to a value (597), or in table mode one not entered in the table (598).
TEST_F(AnalysisFormsTest, MeasuredGridRefusesEntriesThatNameNoValue) {
  StartProgram();
  // Y is solved with V in a block of two: calculated, not set to a value.
  Type("X = 10\nW = 4\nY + V = 2*X\nY - V = W");
  main->CheckFormat1Click();
  UncertaintySettings.MeasuredCount = 2;
  UncertaintySettings.Measured(1).Variable = static_cast<int16_t>(FindVariable("X"));
  UncertaintySettings.Measured(2).Variable = static_cast<int16_t>(FindVariable("W"));
  Var("X").Uncertainty = 0.5L;
  Var("W").Uncertainty = 0.1L;
  struct Case {
    bool table;
    const char* entry;
    const char* message;
  } cases[] = {
      {false, "q", "Unrecognized variable: q"},
      {false, "Y", "Y must be set to a value if it is to be used as the uncertainty value."},
      {true, "W",
       "W must appear in the Parametric table and its values must be specified if its value is to be used as the "
       "uncertainty for X."},
  };
  XYTable(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    TMeasuredUncertaintiesForm form(c.table, frame());
    form.show();
    QApplication::processEvents();
    platform().shown.clear();
    // Typed into the cell's editor as the user does.
    const TDrawGrid::TCellRect cell = form.GridModel.CellRect(3, 1);
    QTest::mouseClick(form.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.Left + 10, cell.Top + 5));
    QLineEdit* editor = form.Grid->findChild<QLineEdit*>();
    if (!editor || !editor->isVisible()) {
      QTest::keyClick(form.Grid->viewport(), Qt::Key_F2);
      editor = form.Grid->findChild<QLineEdit*>();
    }
    ASSERT_TRUE(editor && editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, c.entry);
    const TDrawGrid::TCellRect next = form.GridModel.CellRect(3, 2);
    QTest::mouseClick(form.Grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(next.Left + 10, next.Top + 5));
    ASSERT_FALSE(platform().shown.empty());
    EXPECT_EQ(platform().shown.back().text, c.message);
    EXPECT_EQ(form.GridModel.Current, (TGridCell{3, 1}));
    form.reject();
  }
}

// Uncertainty Propagation Table over five runs: Y shows its uncertainty with
// "±", and its column is widened to the widest text + 20.
TEST_F(AnalysisFormsTest, UncertaintyTableShowsPlusMinusInTheRuns) {
  StartProgram();
  Type("Y = 2*x");
  main->CheckFormat1Click();
  TTableWindow* w = XYTable(5);
  Var("x").Uncertainty = 0.5L;
  Var("Y").DisplayFormat = {fkFixed, 6};
  const int32_t before = FindColumn(w->Columns(), 2)->Width;
  bool seen = false;
  WhenShown<TUncertForm>([&](TUncertForm& form) {
    seen = true;
    form.ListBox1->setCurrentItem(form.ListBox1->findItems("Y", Qt::MatchExactly).at(0));
    form.ListBox2->findItems("x", Qt::MatchExactly).at(0)->setSelected(true);
    form.SpinFirst->setValue(1);
    form.SpinLast->setValue(5);
    form.OK->click();
  });
  main->UncertaintyPropagationTable1Click();
  ASSERT_TRUE(seen);
  EXPECT_EQ(ErrorNumber, 0);
  int32_t widest = 0;
  for (int32_t run = 1; run <= 5; ++run) {
    std::string text;
    uint8_t flag = 0;
    w->GetMyCell(kShownTable, run, 2, text, flag, wcNumber);
    // Y = 2 x and U(Y) = 2 x 0.5 in every run.
    EXPECT_EQ(text, std::to_string(2 * run) + ".000000\xB1" "1.000000") << run;
    widest = std::max(widest, TableCellTextWidth(text));
  }
  EXPECT_GT(widest, before);
  EXPECT_EQ(FindColumn(w->Columns(), 2)->Width, widest + 20);
}

// The analysis engine's two whole models through the keys: F3 on the 20-run
// pipe-flow table and F4 on the pump-and-pipe bore reach the values computed
// apart (Colebrook by fixed-point iteration in double precision; the bore by
// a golden-section search of the cost formula).
const char* const kColebrookModel =
    "FUNCTION Colebrook(Re, rr)\n  f := 0.02\n  REPEAT\n    f_old := f\n"
    "    f := (-2 * LOG10(rr / 3.7 + 2.51 / (Re * SQRT(f_old))))^(-2)\n"
    "  UNTIL ABS(f - f_old) < 1E-15\n  Colebrook := f\nEND\n";

TEST_F(AnalysisFormsTest, F3AndF4ReachTheAnalysisValues) {
  StartProgram();
  Type(QString(kColebrookModel) + "D = 0.05; rho = 1000; mu = 0.001; rr = 0.0002; L = 10\nRe = rho*V*D/mu\n"
                                  "f = Colebrook(Re, rr)\ndp = f*L/D*rho*V^2/2");
  main->CheckFormat1Click();
  CurrentProgramUnit = MainProgramUnit();
  ParametricColumnVars = {0};
  for (const char* name : {"V", "Re", "f", "dp"}) ParametricColumnVars.push_back(static_cast<int16_t>(FindVariable(name)));
  TTableWindow* w = SetUpTable(tkParametric, 20, 4);
  ASSERT_NE(w, nullptr);
  for (int32_t r = 1; r <= 20; ++r) w->SetmyCell(kShownTable, tkParametric, 0.5L * r, r, 1, 1);
  w->MultipleTableRefresh();
  bool seen = false;
  WhenShown<TSolveTableForm>([&](TSolveTableForm& form) {
    seen = true;
    form.SpinFirst->setValue(1);
    form.SpinLast->setValue(20);
    QTest::keyClick(&form, Qt::Key_Return);
  });
  QTest::keyClick(frame(), Qt::Key_F3);
  ASSERT_TRUE(seen);
  ASSERT_EQ(ErrorNumber, 0);
  struct Row {
    int run;
    double re, f, dp;
  } rows[] = {{1, 25000.0, 0.025007323953666002, 625.1830988416499},
              {7, 175000.0, 0.01741800712728373, 21337.058730922567},
              {20, 500000.0, 0.015433491203224209, 154334.91203224208}};
  for (const Row& r : rows) {
    const double values[] = {r.re, r.f, r.dp};
    for (int32_t c = 2; c <= 4; ++c) {
      const double got = static_cast<double>(FindColumn(w->Columns(), c)->Cell(r.run));
      EXPECT_NEAR(got / values[c - 2], 1, 1e-12) << "run " << r.run << " column " << c;
    }
  }

  platform().answers = {mrNo};  // not saved
  main->New1Click();
  Type(QString(kColebrookModel) + "Q = 0.01; L = 100; eta = 0.7; e = 4.5E-5; rho = 1000; mu = 0.001\n"
                                  "V = Q/(pi*Bore^2/4)\nRe = rho*V*Bore/mu\nf = Colebrook(Re, e/Bore)\n"
                                  "dp = f*L/Bore*rho*V^2/2\nW = Q*dp/eta\nCost = 20000*Bore + 0.876*W");
  main->CheckFormat1Click();
  Var("Bore").Guess = 0.1L;
  Var("Bore").Lower = 0.02L;
  Var("Bore").Upper = 0.5L;
  MinMaxSettings.Method = 1;
  QTimer continuer;
  PressContinueWhenShown(continuer);
  seen = false;
  WhenShown<TMinMaxForm>([&](TMinMaxForm& form) {
    seen = true;
    form.ListBox1->setCurrentItem(form.ListBox1->findItems("Cost", Qt::MatchExactly).at(0));
    QListWidgetItem* bore = form.ListBox2->findItems("Bore", Qt::MatchExactly).at(0);
    bore->setSelected(true);
    emit form.ListBox2->itemClicked(bore);
    form.OKBtnClick();
  });
  QTest::keyClick(frame(), Qt::Key_F4);
  ASSERT_TRUE(seen);
  ASSERT_EQ(ErrorNumber, 0);
  // The cost is flat at its minimum: the bore to the method's tolerance, the cost far closer.
  EXPECT_NEAR(static_cast<double>(Var("Bore").Value) / 0.0889498913552029, 1, 2e-3);
  EXPECT_NEAR(static_cast<double>(Var("Cost").Value) / 2134.1061205130545, 1, 1e-6);
}

}  // namespace
}  // namespace ombrel
