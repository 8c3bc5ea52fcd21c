#include "solver/ProgressWindow.h"

#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "platform/PlatformServices.h"
#include "solver/MinMax.h"
#include "solver/SolverLinks.h"
#include "tables/TableStore.h"

namespace ombrel {

std::unique_ptr<TProgressDlg> ProgressDlg;

namespace {

constexpr uint32_t kDrawInterval = 500;
constexpr uint32_t kWaitLimit = 10000;
constexpr int32_t kWaitSlice = 50;
constexpr TNumberFormat kProgressFormat{0, 4};

TProgressViewMaker& ViewMaker() {
  static TProgressViewMaker maker;
  return maker;
}

}  // namespace

void RegisterProgressView(TProgressViewMaker maker) { ViewMaker() = std::move(maker); }

std::string ElapsedTimeText(uint32_t milliseconds) {
  std::string tenths = std::to_string(milliseconds / 100);
  tenths.insert(tenths.size() - 1, 1, DecimalSeparator);
  return tenths + " sec";
}

std::string SolveSummaryText() {
  const TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit) return std::string();
  int32_t equations = 0;
  bool solvedAlone = false;
  for (const TEquationRec* eq = unit->FirstEquation; eq; eq = eq->Next) {
    ++equations;
    if (eq->BlockNumber <= 0) solvedAlone = true;
  }
  const int32_t blocks = unit->BlockCount + (solvedAlone ? 1 : 0);
  return std::to_string(equations) + (equations == 1 ? " equation in " : " equations in ") +
         std::to_string(blocks) + " block" + (blocks >= 2 ? "s" : " ");
}

TProgressDlg::TProgressDlg(std::unique_ptr<TProgressView> view) : view_(std::move(view)) {}

void TProgressDlg::FormCreate() {
  firstLayout_ = true;
  TProgramUnitRec* const saved = CurrentProgramUnit;
  if (SolverLinks.integrals.numberIntegrationVariables && MainProgramUnit()) {
    CurrentProgramUnit = MainProgramUnit();
    SolverLinks.integrals.numberIntegrationVariables(CurrentProgramUnit->IntegrationVarCount);
    CurrentProgramUnit = saved;
  }
}

void TProgressDlg::Show() {
  if (view_) view_->Show();
  shown_ = true;
  FormActivate();
}

void TProgressDlg::FormActivate() {
  broughtToFront_ = true;
  continuePressed_ = false;
  snapshot_.ContinueShown = false;
  snapshot_.Summary.clear();
  Platform().SetCursor(TCursorKind::Hourglass);
  ForceDraw = false;
  Completed = false;
  CalcStartTick = Platform().TickCount();
  if (TProgramUnitRec* unit = CurrentProgramUnit) {
    unit->SolverState.IterationCount = 1;
    unit->SolverState.CurrentBlock = 0;
    unit->SolverState.MaxResidual = 0;
    unit->SolverState.MaxChange = 0;
  }
}

void TProgressDlg::BuildMinMaxRows(TProgressSnapshot& s) const {
  const TProgramUnitRec* main = MainProgramUnit();
  s.MinMaxRows.clear();
  s.FunctionCalls = std::to_string(MinMaxSettings.Calls);
  if (!main) return;
  const int32_t objective = MinMaxSettings.Objective;
  if (main->HasVariable(objective)) {
    const TVariableRec& v = main->Var(objective);
    s.Objective = v.Name + " = " +
                  (MinMaxBestValue == UnsetValue || MinMaxBestValue == -UnsetValue
                       ? std::string()
                       : FormatValue(v.DisplayFormat, MinMaxBestValue * MinMaxObjectiveSign));
  }
  for (int32_t i = 0; i < MinMaxSettings.Count && i < kMaxIndependentVariables; ++i) {
    const int32_t number = MinMaxSettings.Variables[static_cast<size_t>(i)];
    if (!main->HasVariable(number)) continue;
    const TVariableRec& v = main->Var(number);
    s.MinMaxRows.push_back({v.Name, FormatValue(v.DisplayFormat, v.Value),
                            FormatValue(v.DisplayFormat, MinMaxBestPoint[static_cast<size_t>(i)])});
  }
  if (MinMaxSettings.Method == 3 && MinMaxSettings.Count > 1)
    s.MinMaxRows.push_back({"Generation Number", std::to_string(MinMaxGeneration), std::to_string(MinMaxSettings.Generations)});
}

void TProgressDlg::BuildSnapshot(uint32_t now) {
  TProgressSnapshot& s = snapshot_;
  const TProgramUnitRec* unit = CurrentProgramUnit;
  const TProgramUnitRec* main = MainProgramUnit();
  const bool ctrl = CtrlKeyDown();
  s.Caption = "Calculation Progress";
  s.MinMax = !MinMaxTitle.empty();
  if (s.MinMax) s.Caption = MinMaxTitle;
  if (TableCurrentRun > 0) {
    const TTableWindow* table = TableWindow(tkParametric);
    s.Caption = s.MinMax ? MinMaxTitle + " in Run " + std::to_string(TableCurrentRun)
                         : (table ? table->Name : std::string()) + ": Run " + std::to_string(TableCurrentRun);
  }
  if (Completed) s.Caption = "Calculations Completed";
  if (s.MinMax) BuildMinMaxRows(s);
  s.SubProgram.clear();
  if (ProgramUnits.size() > 1 && unit)
    s.SubProgram = (unit == main || ctrl) ? std::string("Main program") : unit->Name;
  s.Elapsed = ElapsedTimeText(ElapsedTicks(CalcStartTick, Completed ? waitTick_ : now));
  s.IntegrationRows.clear();
  if (main) {
    for (int32_t k = 1; k <= main->IntegrationVarCount; ++k) {
      const TIntegrationVarRec& slot = main->IntegrationVars[static_cast<size_t>(k)];
      if (slot.NotShown || !main->HasVariable(slot.VariableNumber)) {
        s.IntegrationRows.emplace_back();
      } else {
        const TVariableRec& v = main->Var(slot.VariableNumber);
        s.IntegrationRows.emplace_back(v.Name, FormatValue(TNumberFormat{fkAutomatic, 4}, slot.Current));
      }
    }
  }
  if (const TProgramUnitRec* shown = ctrl ? main : unit) {
    s.Block = std::to_string(shown->SolverState.CurrentBlock) + "   ";
  }
  if (unit) {
    s.Iteration = std::to_string(unit->SolverState.IterationCount);
    s.Residual = NumberToText(kProgressFormat, unit->SolverState.MaxResidual);
    s.Change = NumberToText(kProgressFormat, unit->SolverState.MaxChange);
  }
}

void TProgressDlg::Draw() {
  if (BatchMode || DDEActive || HiddenStart) return;
  const uint32_t now = Platform().TickCount();
  if (now - lastDrawTick_ < kDrawInterval && !ForceDraw && lastDrawTick_ != CalcStartTick) return;
  if (!broughtToFront_) {
    if (view_) view_->BringToFront();
    Platform().SetCursor(TCursorKind::Hourglass);
    broughtToFront_ = true;
  }
  TEquationRec* const saved = CurrentEquation;
  Platform().PumpMessages();
  CurrentEquation = saved;
  BuildSnapshot(now);
  if (view_) view_->Paint(snapshot_);
  lastDrawTick_ = now;
}

void TProgressDlg::DrawAtBlocksStart() {
  // Each drawing costs round trips to a display server (the key state, the
  // repaint): table runs faster than the eye were drawn thousands a second.
  const uint32_t now = Platform().TickCount();
  if (lastDrawTick_ != CalcStartTick && now - lastDrawTick_ < kBlocksStartInterval) return;
  ForceDraw = true;
  Draw();
  ForceDraw = false;
}

void TProgressDlg::WaitEvent() {
  waitTick_ = Platform().TickCount();
  // The calculation ended here: the Solution window's time leaves out the wait.
  CalcEndTicks = waitTick_;
  CalcEndRecorded = true;
  if (!(BatchMode || DDEActive || MacroWindowRunning || HiddenStart)) {
    ForceDraw = true;
    Draw();
    snapshot_.ContinueShown = true;
    snapshot_.Summary = SolveSummaryText();
    if (!MinMaxTitle.empty()) snapshot_.Summary += " - " + std::to_string(MinMaxSettings.Calls) + " iterations";
    if (view_) {
      view_->Paint(snapshot_);
      view_->BringToFront();
    }
    Platform().SetCursor(TCursorKind::Normal);
    if (shown_ && !UncertaintyMode) {
      while (!continuePressed_ && !AbortRequested && Platform().TickCount() - waitTick_ <= kWaitLimit) {
        TEquationRec* const saved = CurrentEquation;
        Platform().WaitForMessages(kWaitSlice);
        CurrentEquation = saved;
      }
    }
  }
  ForceDraw = false;
}

void TProgressDlg::AbortClick() { AbortRequested = true; }

void CreateProgressDlg() {
  if (ProgressDlg || !ViewMaker()) return;
  ProgressDlg = std::make_unique<TProgressDlg>(ViewMaker()());
  ProgressDlg->FormCreate();
  if (!(BatchMode || HiddenStart)) ProgressDlg->Show();
}

void ReleaseProgressDlg() { ProgressDlg.reset(); }

void ProgressDraw() {
  if (ProgressDlg) ProgressDlg->Draw();
}

}  // namespace ombrel
