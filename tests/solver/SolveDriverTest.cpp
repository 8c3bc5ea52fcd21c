#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "SolverTestSupport.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "solver/Blocking.h"
#include "solver/GuessBounds.h"
#include "solver/MinMaxSettings.h"
#include "solver/ProgressWindow.h"
#include "solver/SolveDriver.h"
#include "solver/SolverLinks.h"
#include "solver/SolverReset.h"

namespace ombrel {
namespace {

using testing::LayEquation;
using testing::MakeUnknowns;

// A headless platform whose clock moves on each time messages are pumped.
class TickingPlatform : public THeadlessPlatform {
 public:
  explicit TickingPlatform(uint32_t& now) : now_(now) { clock = &now; }
  void PumpMessages() override {
    ++pumps;
    now_ += step;
    if (onPump) onPump();
  }
  uint32_t step = 1000;
  void (*onPump)() = nullptr;

 private:
  uint32_t& now_;
};

// What the progress window was asked to show; it outlives the window.
struct TViewRecord {
  int shows = 0, paints = 0;
  TProgressSnapshot last;
  uint32_t summaryShownAt = 0;
};

class RecordingView : public TProgressView {
 public:
  RecordingView(TViewRecord& record, const uint32_t& clock) : r_(record), clock_(clock) {}
  void Show() override { ++r_.shows; }
  void Paint(const TProgressSnapshot& s) override {
    ++r_.paints;
    if (s.ContinueShown && !r_.last.ContinueShown) r_.summaryShownAt = clock_;
    r_.last = s;
  }
  void BringToFront() override {}

 private:
  TViewRecord& r_;
  const uint32_t& clock_;
};

class SolveDriverTest : public testing::SolverTest {
 protected:
  void TearDown() override {
    InstallPlatform(nullptr);
    SolverTest::TearDown();
  }
  void RegisterView() {
    RegisterProgressView([this] { return std::make_unique<RecordingView>(view_, now); });
  }
  void Prepare() {
    MakeUnknowns();
    CheckAllGuessBounds();
    BlockEquations();
    ASSERT_EQ(ErrorNumber, 0);
  }
  void LayTwoByTwo() {
    LayEquation("x*y = 2");
    LayEquation("x + y = 3");
    V("x").Guess = 0.8L;
    Prepare();
  }
  TViewRecord view_;
};

TEST_F(SolveDriverTest, SummaryAndElapsedTimeTexts) {
  for (int i = 1; i <= 5; ++i) LayEquation("x" + std::to_string(i) + " = 1")->BlockNumber = 1;
  main_->BlockCount = 1;
  EXPECT_EQ(SolveSummaryText(), "5 equations in 1 block ");
  main_->FirstEquation->BlockNumber = -1;  // one was solved alone
  EXPECT_EQ(SolveSummaryText(), "5 equations in 2 blocks");
  FreshModel();
  LayEquation("x = 1")->BlockNumber = -1;
  EXPECT_EQ(SolveSummaryText(), "1 equation in 1 block ");

  EXPECT_EQ(ElapsedTimeText(1250), "1.2 sec");
  EXPECT_EQ(ElapsedTimeText(12345), "12.3 sec");
}

TEST_F(SolveDriverTest, CheckResidualsReportsAConstrainedEquationOfMainOrACalledSubprogram) {
  TEquationRec* good = LayEquation("x = 1");
  good->Residual = good->RelativeResidual = 1e-14L;
  TEquationRec* unset = LayEquation("y = 1");
  unset->RelativeResidual = 1;  // never evaluated: its residual is unset
  CheckResiduals(false);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(SolutionValid);
  EXPECT_TRUE(shown().empty());

  TProgramUnitRec* pump = Module("Pump");
  TEquationRec* bad = LayEquation("z = 1");
  bad->Residual = bad->RelativeResidual = 1e-3L;
  CurrentProgramUnit = main_;
  CheckResiduals(true);
  EXPECT_EQ(ErrorNumber, 0) << "a Module is not examined";

  pump->IsSubprogram = 1;
  CheckResiduals(true);
  EXPECT_EQ(ErrorNumber, kErrConstrained);
  EXPECT_EQ(pump->LastEquation, bad);
  EXPECT_EQ(CurrentProgramUnit, main_);

  static TProgramUnitRec* debugged = nullptr;
  SolverLinks.showDebugWindow = [](TProgramUnitRec* unit, bool fromCheck) { debugged = fromCheck ? unit : nullptr; };
  platform().answers = {mrNo, mrYes};
  for (TModalResult answer : {mrNo, mrYes}) {
    ClearError();
    SolutionValid = true;
    debugged = nullptr;
    CheckResiduals(false);
    EXPECT_EQ(ErrorNumber, 0);
    EXPECT_EQ(ErrorHelpContext, 0);
    EXPECT_EQ(debugged, answer == mrYes ? pump : nullptr);
    EXPECT_EQ(SolutionValid, answer == mrNo);
  }
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0].kind, akErrorYesNo);
  EXPECT_EQ(shown()[0].text,
            "One or more equations are constrained and could not be solved to the specified tolerance.  "
            "Changing the guess values for the constrained variables may help. Would you like more information?");
}

TEST_F(SolveDriverTest, AModelWithoutBlocksShowsOneIterationAndNoResidual) {
  main_->SolverState.MaxResidual = 5;
  main_->SolverState.MaxChange = 5;
  SolveAllBlocks();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(main_->SolverState.IterationCount, 1);
  EXPECT_EQ(main_->SolverState.MaxResidual, 0);
  EXPECT_EQ(main_->SolverState.MaxChange, 0);
}

TEST_F(SolveDriverTest, EscapeEndsTheSolveWithASilentCancel) {
  LayTwoByTwo();
  platform().pendingEscapes = 1;
  now += 300;  // the key poll runs every 250 ms
  SolveAllBlocks();
  EXPECT_EQ(ErrorNumber, kErrCancelled);
  EXPECT_TRUE(AbortRequested);
  EXPECT_TRUE(shown().empty());
}

TEST_F(SolveDriverTest, TheProgressWindowIsDrawnAtMostTwiceASecondUnlessForced) {
  RegisterView();
  CreateProgressDlg();
  ASSERT_TRUE(ProgressDlg);
  EXPECT_EQ(view_.shows, 1);
  EXPECT_EQ(CalcStartTick, now);
  main_->SolverState.CurrentBlock = 2;
  main_->SolverState.IterationCount = 7;
  main_->SolverState.MaxResidual = 1e-4L;
  struct Step {
    uint32_t at;
    bool force;
    int paints;
  } steps[] = {
      {0, false, 1},    // the first drawing
      {100, false, 2},  // the last drawing was at the start
      {200, false, 2},
      {600, false, 3},
      {650, false, 3},
      {700, true, 4},
  };
  const uint32_t start = now;
  for (const Step& s : steps) {
    now = start + s.at;
    ProgressDlg->ForceDraw = s.force;
    ProgressDlg->Draw();
    EXPECT_EQ(view_.paints, s.paints) << s.at;
  }
  EXPECT_EQ(view_.last.Block, "2   ");
  EXPECT_EQ(view_.last.Iteration, "7");
  EXPECT_EQ(view_.last.Elapsed, ".7 sec");
  EXPECT_EQ(view_.last.Caption, "Calculation Progress");
  EXPECT_EQ(view_.last.SubProgram, "") << "one program unit";
}

TEST_F(SolveDriverTest, TableRunsDrawAtTheirStartAtMostOnceAnInterval) {
  // A drawing pumps the messages, reads the Ctrl key and repaints: round trips
  // to a display server. Runs faster than the interval draw once in it; a run
  // that starts later than the interval after the last drawing draws at once.
  RegisterView();
  LayTwoByTwo();
  CreateProgressDlg();
  ASSERT_TRUE(ProgressDlg);
  TableCurrentRun = 1;
  const uint32_t start = now;
  struct Run {
    uint32_t at;
    int paints;
  } runs[] = {{1, 1}, {20, 1}, {50, 1}, {51, 2}, {100, 2}, {700, 3}, {701, 3}};
  for (const Run& r : runs) {
    now = start + r.at;
    SolveAllBlocks();
    ASSERT_EQ(ErrorNumber, 0);
    EXPECT_EQ(view_.paints, r.paints) << r.at;
    EXPECT_EQ(platform().pumps, r.paints) << r.at;
    ++TableCurrentRun;
  }
  EXPECT_TRUE(ProgressDlg) << "the table loop owns the window";
  TableCurrentRun = 0;
}

TEST_F(SolveDriverTest, AfterAPlainSolveTheWindowShowsTheSummaryAndWaitsForContinue) {
  TickingPlatform ticking(now);
  InstallPlatform(&ticking);
  RegisterView();
  LayTwoByTwo();
  SolveAllBlocks();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_FALSE(ProgressDlg) << "released after the solve";
  EXPECT_EQ(view_.shows, 1);
  EXPECT_TRUE(view_.last.ContinueShown);
  EXPECT_EQ(view_.last.Summary, "2 equations in 1 block ");
  EXPECT_EQ(view_.last.Caption, "Calculations Completed");
  // The wait began one pump (a second here) before the summary was painted and
  // ends at the first pump more than ten seconds after its start.
  EXPECT_EQ(now - view_.summaryShownAt, 10000u);
  // The calculation ended where the wait began.
  EXPECT_TRUE(CalcEndRecorded);
  EXPECT_EQ(CalcEndTicks + 1000, view_.summaryShownAt);

  // Continue ends the wait at once.
  FreshModel();
  view_ = TViewRecord();
  LayTwoByTwo();
  ticking.onPump = [] {
    if (ProgressDlg && ProgressDlg->Snapshot().ContinueShown) ProgressDlg->ContinueClick();
  };
  SolveAllBlocks();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_LE(now - view_.summaryShownAt, 1000u);
}

TEST_F(SolveDriverTest, AbortInTheWindowEndsTheSolveWithASilentCancel) {
  TickingPlatform ticking(now);
  InstallPlatform(&ticking);
  RegisterView();
  LayTwoByTwo();
  ticking.onPump = [] {
    if (ProgressDlg) ProgressDlg->AbortClick();
  };
  SolveAllBlocks();
  EXPECT_EQ(ErrorNumber, kErrCancelled);
  EXPECT_TRUE(ticking.shown.empty());
  EXPECT_FALSE(view_.last.ContinueShown) << "no summary after a cancel";
}

TEST_F(SolveDriverTest, AnUnattendedSolveNeitherShowsNorWaits) {
  TickingPlatform ticking(now);
  InstallPlatform(&ticking);
  RegisterView();
  BatchMode = true;
  LayTwoByTwo();
  SolveAllBlocks();
  BatchMode = false;
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(view_.shows, 0);
  EXPECT_EQ(view_.paints, 0);
  EXPECT_EQ(ticking.pumps, 0);
}

TEST_F(SolveDriverTest, TheModelResetFreesTheListsAndResetsTheMinMaxSettings) {
  InstallSolverResetHooks();
  LayTwoByTwo();
  ASSERT_GT(main_->Structure->Entries.size(), 1u);
  MinMaxSettings.Maximize = true;
  MinMaxSettings.Objective = 7;
  MinMaxSettings.Variables[3] = 9;
  MinMaxSettings.Method = 3;
  ResetModel();
  EXPECT_EQ(main_->Structure->Entries.size(), 1u);
  const TMinMaxSettingsRec& m = MinMaxSettings;
  EXPECT_FALSE(m.Maximize);
  EXPECT_EQ(m.Objective, 0);
  EXPECT_EQ(m.Count, 0);
  EXPECT_EQ(m.MaxCalls, 400);
  EXPECT_EQ(m.Tolerance, 1e-4L);
  EXPECT_EQ(m.Variables, (std::array<int16_t, 10>{}));
  EXPECT_EQ(m.Method, 2);
  EXPECT_TRUE(m.StopOnError);
  EXPECT_EQ(m.Individuals, 32);
  EXPECT_EQ(m.Generations, 128);
}

}  // namespace
}  // namespace ombrel
