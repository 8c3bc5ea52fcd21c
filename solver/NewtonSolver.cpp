#include "solver/NewtonSolver.h"

#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "core/ErrorState.h"
#include "core/LevelPool.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "evaluator/Evaluator.h"
#include "evaluator/RandomGenerator.h"
#include "platform/PlatformServices.h"
#include "solver/ExactDerivatives.h"
#include "solver/GuardedEvaluate.h"
#include "solver/GuessBounds.h"
#include "solver/IncidenceLists.h"
#include "solver/ProgressWindow.h"
#include "solver/SolverLinks.h"
#include "solver/SparseLU.h"

namespace ombrel {

TRandomSource SolverRandom = &NextRandom;
std::vector<Extended>* NewtonWork = nullptr;

namespace {

constexpr Extended kSmallValue = 1e-5L;
constexpr Extended kRelativeIncrement = 1.00001L;
constexpr int32_t kWidenings = 6;
constexpr int32_t kWarningAfterIterations = 10;
constexpr Extended kFailedDerivative = -999;
constexpr Extended kStepPullBack = 0.8L;
constexpr int32_t kStepPasses = 16;
constexpr int32_t kRestartAttempts = 9;
constexpr int32_t kRestartSuccesses = 3;

size_t At(int32_t i) { return static_cast<size_t>(i); }

// One block of the current unit. The unit and its lists are taken once: an
// evaluation may solve a Module and leave another unit current when it fails.
class TBlockSolver {
 public:
  TBlockSolver() : unit_(*CurrentProgramUnit), lists_(unit_.Structure.get()), vector_(NewtonWork) {}

  Extended PartialDerivative(int32_t variable, TEquationRec* equation);
  void ComputeJacobian();
  void EvaluateBlockResiduals(bool store);
  // The row's derivatives taken exactly, where its code allows it; false
  // leaves the row to the forward differences.
  bool ExactRowDerivatives(int32_t row);
  void Solve(int32_t block);

 private:
  void ReportBlockInconsistency();
  void ApplyVariableChange(int32_t i, int32_t variable, Extended saved);
  bool MoveVariables(Extended step);
  void ControlStepLength();
  void RandomRestartBlock(int32_t block);

  TStructuralArrays& Lists() { return *lists_; }
  // The equation of each row and the variable of each column stay those of its
  // entries from the blocking for the whole solve of a block: the fill-in has
  // neither, and the factorisation gives every row and column back its place.
  void RememberBlock();
  TEquationRec* RowEq(int32_t i) {
    return rowEquations_.empty() ? RowEquation(Lists(), i) : rowEquations_[At(i - unit_.RangeFirst)];
  }
  int32_t ColumnVar(int32_t i) {
    return columnVariables_.empty() ? ColumnVariable(Lists(), i) : columnVariables_[At(i - unit_.RangeFirst)];
  }
  std::vector<Extended>& Work() { return *vector_; }

  TProgramUnitRec& unit_;
  // The block's lists and the work vector; PartialDerivative alone needs neither.
  TStructuralArrays* lists_;
  std::vector<Extended>* vector_;
  std::vector<TEquationRec*> rowEquations_;
  std::vector<int32_t> columnVariables_;
  // The Jacobian by forward differences alone; whether the last one took a
  // row exactly.
  bool differencesOnly_ = false;
  bool exactRows_ = false;
  // By row of the remembered block: its row on the tape, laid down at the
  // first Jacobian (kNotTaped before, kNotTaken for code the reverse sweep
  // does not take); the code stays as it is for the solve.
  static constexpr int32_t kNotTaped = -2, kNotTaken = -1;
  std::vector<int32_t> tapeRows_;
  TGradientTape* tape_ = nullptr;
  // The row's exact derivatives into RowGradient; false when not taken.
  bool ExactGradient(int32_t row, const TEquationRec& equation);
};

// The exact derivatives of a row, by variable, and the variables set; kept
// from block to block, all zero between rows: a block of one unknown must not
// pay for a vector the size of the unit.
std::vector<Extended> RowGradient;
std::vector<int32_t> RowGradientVariables;

// The tapes of the blocks being solved, one per nesting level (a Module
// solved inside an evaluation solves its blocks inside the caller's), kept
// with their storage from block to block: a model of many small blocks must
// not pay for a tape's growth at each.
TLevelPool<TGradientTape> tapePool;

// Without memory for one more level there is no tape: the rows are swept from
// their code at each Jacobian.
class TTapeLease {
 public:
  TTapeLease() {
    if (TGradientTape* tape = lease_.get()) tape->Clear();
  }
  TGradientTape* tape() const { return lease_.get(); }

 private:
  TLevelLease<TGradientTape> lease_{tapePool, [] { return std::make_unique<TGradientTape>(); }};
};

void ClearRowGradient() {
  for (const int32_t v : RowGradientVariables) RowGradient[At(v)] = 0;
  RowGradientVariables.clear();
}

void TBlockSolver::RememberBlock() {
  try {
    for (int32_t i = unit_.RangeFirst; i <= unit_.RangeLast; ++i) {
      rowEquations_.push_back(RowEquation(Lists(), i));
      columnVariables_.push_back(ColumnVariable(Lists(), i));
    }
    if (tape_) tapeRows_.assign(rowEquations_.size(), kNotTaped);
  } catch (const std::bad_alloc&) {
    // The lists answer as before, only slower.
    rowEquations_.clear();
    columnVariables_.clear();
    tapeRows_.clear();
  }
}

int64_t ElapsedSeconds() { return ElapsedTicks(CalcStartTick, Platform().TickCount()) / 1000; }

void TBlockSolver::ReportBlockInconsistency() {
  unit_.LastEquation = nullptr;
  SetMessageParam(1, std::to_string(unit_.SolverState.CurrentBlock));
  ErrorHelpContext = kHelpBlock;
  ErrorNumber = kErrBlockStructure;
}

// Puts the variable's new value inside its limits and records the change
// made since `saved` at position i.
void TBlockSolver::ApplyVariableChange(int32_t i, int32_t variable, Extended saved) {
  TVariableRec& v = unit_.Var(variable);
  Extended value = v.Value;
  bool moved = false;
  KeepInsideBounds(variable, value, moved);
  v.Value = value;
  Work()[At(i)] = value - saved;
  TSolverState& state = unit_.SolverState;
  if (std::fabs(Work()[At(i)]) > state.MaxChange) state.MaxChange = std::fabs(Work()[At(i)]);
}

// Moves every column's variable back by `step` times the change held in the
// work vector; false (error 322) when a column has no variable.
bool TBlockSolver::MoveVariables(Extended step) {
  unit_.SolverState.MaxChange = 0;
  for (int32_t i = unit_.RangeFirst; i <= unit_.RangeLast; ++i) {
    const int32_t v = ColumnVar(i);
    if (v == 0) {
      ReportBlockInconsistency();
      return false;
    }
    const Extended saved = unit_.Var(v).Value;
    unit_.Var(v).Value = saved - step * Work()[At(i)];
    ApplyVariableChange(i, v, saved);
  }
  return true;
}

void TBlockSolver::ControlStepLength() {
  TSolverState& state = unit_.SolverState;
  state.PrevMaxResidual = std::fabs(state.MaxResidual);
  EvaluateBlockResiduals(false);
  int32_t passes = 1;
  if (state.PrevMaxResidual > StopCriteria.RelativeResidual) {
    // Each pass takes back 0.8 of the change of the pass before: from the old
    // point x0 and step s the points are x0 + s, x0 + 0.2 s, x0 + 0.84 s, ...
    while (std::fabs(state.MaxResidual) > state.PrevMaxResidual && ErrorNumber <= 0 &&
           passes < kStepPasses && !AbortRequested) {
      CheckUserAbort();
      if (!MoveVariables(kStepPullBack)) return;
      ++passes;
      EvaluateBlockResiduals(false);
    }
  }
  if (ErrorNumber > 0) return;
  for (int32_t i = unit_.RangeFirst; i <= unit_.RangeLast; ++i) Work()[At(i)] = RowEq(i)->Residual;
}

void TBlockSolver::RandomRestartBlock(int32_t block) {
  int32_t successes = 0;
  bool failed = true;
  for (int32_t attempt = 1; attempt <= kRestartAttempts && (failed || successes < kRestartSuccesses);
       ++attempt) {
    ErrorNumber = 0;
    ErrorHelpContext = 0;
    for (int32_t i = unit_.RangeFirst; i <= unit_.RangeLast; ++i) {
      const int32_t v = ColumnVar(i);
      if (v == 0) continue;
      TVariableRec& var = unit_.Var(v);
      const Extended saved = var.Value;
      // Between a quarter and three quarters of the guess.
      var.Value = ((SolverRandom() - 0.5L) * 0.5L + 0.5L) * var.Guess;
      ApplyVariableChange(i, v, saved);
    }
    if (ErrorNumber <= 0) EvaluateBlockResiduals(true);
    if (ErrorNumber <= 0) ComputeJacobian();
    if (ErrorNumber <= 0) SolveNewtonStep(Work());
    failed = ErrorNumber > 0;
    successes = failed ? 0 : successes + 1;
  }
  if (ErrorNumber <= 0 && LastPivotBlock == block && LastPivotMagnitude < kTinyPivot) {
    SetMessageParam(1, std::to_string(block));
    SetMessageParam(2, std::string());
    ErrorNumber = kErrIllConditioned;
  }
}

Extended TBlockSolver::PartialDerivative(int32_t variable, TEquationRec* equation) {
  const Extended r0 = equation->Residual;
  const Extended x0 = unit_.Var(variable).Value;
  const Extended x1 = std::fabs(x0) > kSmallValue ? x0 * kRelativeIncrement : x0 + kSmallValue;
  const Extended h = x1 - x0;
  bool moved = false;
  Extended value = x1;
  KeepInsideBounds(variable, value, moved);
  Extended dx = value - x0;
  if (dx == 0) {
    value = x0 - h;
    KeepInsideBounds(variable, value, moved);
    dx = value - x0;
    if (dx == 0) {
      unit_.Var(variable).Value = x0;
      return 1.0L;
    }
  }
  unit_.Var(variable).Value = value;
  Extended r1 = GuardedEvaluate(equation, 0);
  if (ErrorNumber > 0) {
    unit_.Var(variable).Value = x0;
    return kFailedDerivative;
  }
  Extended d = (r1 - r0) / dx;
  if (d == 0 && std::fabs(r0) > kSmallValue && !equation->Side().IntegralTerms) {
    // A flat spot: look ten times further each time.
    Extended change = dx;
    for (int32_t k = 0; k < kWidenings && d == 0; ++k) {
      value = x0 + 10 * change;
      KeepInsideBounds(variable, value, moved);
      unit_.Var(variable).Value = value;
      change = value - x0;
      if (change == 0) break;
      r1 = GuardedEvaluate(equation, 0);
      if (ErrorNumber > 0) break;
      d = (r1 - r0) / change;
    }
  }
  if (d == 0 && ErrorNumber <= 0) {
    const TVariableRec& v = unit_.Var(variable);
    SetMessageParam(1, v.Name + " = " + FormatValue(v.DisplayFormat, value));
    SetMessageParam(2, equation->Text);
    if (Preferences.DisplayWarnings && !unit_.ComplexMode &&
        unit_.SolverState.IterationCount > kWarningAfterIterations)
      AddWarning(GetMessageText(kErrNoDerivative), false);
  }
  unit_.Var(variable).Value = x0;
  return d;
}

bool TBlockSolver::ExactGradient(int32_t row, const TEquationRec& equation) {
  if (tapeRows_.empty() || rowEquations_[At(row - unit_.RangeFirst)] != &equation)
    return HasDifferentiableCode(unit_, equation) &&
           ResidualGradient(unit_, equation, RowGradient, RowGradientVariables);
  int32_t& taped = tapeRows_[At(row - unit_.RangeFirst)];
  if (taped == kNotTaped) taped = HasDifferentiableCode(unit_, equation) ? tape_->Record(unit_, equation) : kNotTaken;
  return taped >= 0 && tape_->Gradient(taped, unit_, RowGradient, RowGradientVariables);
}

bool TBlockSolver::ExactRowDerivatives(int32_t row) {
  TEquationRec* equation = nullptr;
  for (int32_t e = Lists().RowLists[At(row)]; e != 0; e = Lists().Entries[At(e)].NextInRow) {
    const TSparseEntry& entry = Lists().Entries[At(e)];
    if (entry.Variable == 0) continue;
    if (equation && entry.Equation != equation) return false;
    equation = entry.Equation;
  }
  if (!equation || EquationEvaluator != &EvaluateCode) return false;
  try {
    if (RowGradient.size() < At(unit_.VariableCount()) + 1) RowGradient.resize(At(unit_.VariableCount()) + 1, 0);
    const bool exact = ExactGradient(row, *equation);
    if (exact) {
      for (int32_t e = Lists().RowLists[At(row)]; e != 0; e = Lists().Entries[At(e)].NextInRow) {
        TSparseEntry& entry = Lists().Entries[At(e)];
        entry.Value = entry.Variable != 0 ? RowGradient[At(entry.Variable)] : Extended(0);
      }
    }
    ClearRowGradient();
    if (!exact) return false;
  } catch (const std::bad_alloc&) {
    // The forward differences need no memory.
    ClearRowGradient();
    return false;
  }
  for (int32_t e = Lists().RowLists[At(row)]; e != 0 && ErrorNumber < 1; e = Lists().Entries[At(e)].NextInRow) {
    TSparseEntry& entry = Lists().Entries[At(e)];
    // A derivative of exactly 0 goes the forward difference's way, with its
    // widened steps and warning 178.
    if (entry.Value == 0 && entry.Variable != 0) {
      const Extended value = PartialDerivative(entry.Variable, equation);
      if (ErrorNumber >= 1) break;
      Lists().Entries[At(e)].Value = value;
    }
    ProgressDraw();
  }
  return true;
}

void TBlockSolver::ComputeJacobian() {
  exactRows_ = false;
  for (int32_t i = unit_.RangeFirst; i <= unit_.RangeLast; ++i) {
    if (!differencesOnly_ && ExactRowDerivatives(i)) {
      exactRows_ = true;
      if (ErrorNumber >= 1) return;
      continue;
    }
    for (int32_t e = Lists().RowLists[At(i)]; e != 0; e = Lists().Entries[At(e)].NextInRow) {
      if (ErrorNumber >= 1) return;
      const TSparseEntry& entry = Lists().Entries[At(e)];
      const Extended value =
          entry.Variable != 0 ? PartialDerivative(entry.Variable, entry.Equation) : Extended(0);
      // A Module that failed inside the evaluation has freed every unit's lists.
      if (ErrorNumber >= 1) return;
      Lists().Entries[At(e)].Value = value;
      ProgressDraw();
    }
  }
}

void TBlockSolver::EvaluateBlockResiduals(bool store) {
  TSolverState& state = unit_.SolverState;
  state.MaxResidual = 0;
  for (int32_t i = unit_.RangeFirst; i <= unit_.RangeLast; ++i) {
    TEquationRec* eq = RowEq(i);
    if (!eq) {
      ReportBlockInconsistency();
      return;
    }
    eq->Residual = GuardedEvaluate(eq, 0);
    if (ErrorNumber > 0) return;
    if (std::fabs(eq->RelativeResidual) > std::fabs(state.MaxResidual)) state.MaxResidual = eq->RelativeResidual;
    if (store) Work()[At(i)] = eq->Residual;
  }
}

void TBlockSolver::Solve(int32_t block) {
  TSolverState& state = unit_.SolverState;
  bool converged = false;
  state.IterationCount = 0;
  const TTapeLease lease;
  tape_ = lease.tape();
  RememberBlock();
  EvaluateBlockResiduals(true);
  const int32_t warningLines = WarningLineCount();
  if (ErrorNumber > 0) return;
  state.CurrentBlock = block;
  state.MaxChange = 0;
  bool restartUsed = false;
  do {
    ++state.IterationCount;
    ComputeJacobian();
    if (ErrorNumber <= 0) SolveNewtonStep(Work());
    if ((ErrorNumber == kErrBlockInconsistent || ErrorNumber == kErrSingularEquation) && exactRows_) {
      // An exact Jacobian singular at this point (a guess where two rows
      // have equal partials): the forward differences, taken a step off the
      // point, are tried before a random restart.
      ErrorNumber = 0;
      ErrorHelpContext = 0;
      for (int32_t i = unit_.RangeFirst; i <= unit_.RangeLast; ++i) {
        if (const TEquationRec* eq = RowEq(i)) Work()[At(i)] = eq->Residual;
      }
      differencesOnly_ = true;
      ComputeJacobian();
      differencesOnly_ = false;
      if (ErrorNumber <= 0) SolveNewtonStep(Work());
    }
    if (ErrorNumber == kErrBlockInconsistent && !restartUsed) {
      restartUsed = true;
      ++state.IterationCount;
      RandomRestartBlock(block);
    }
    if (ErrorNumber <= 0) MoveVariables(1);
    if (ErrorNumber <= 0) ControlStepLength();
    if (ErrorNumber <= 0) {
      converged = std::fabs(state.MaxResidual) < StopCriteria.RelativeResidual ||
                  (state.MaxChange < StopCriteria.ChangeInVariables && state.IterationCount >= 3);
      // Only the warnings of a converged iterate remain.
      if (!converged) ClearWarningsAfter(warningLines);
    }
  } while (!AbortRequested && ErrorNumber <= 0 && state.IterationCount <= StopCriteria.MaxIterations &&
           !converged && ElapsedSeconds() <= StopCriteria.MaxElapsedSeconds);

  if (converged) {
    SolutionValid = true;
    return;
  }
  SolutionValid = false;
  ResidualsAvailable = true;
  // An error that ended the iteration (a cancel among them) is the one reported.
  if (ErrorNumber > 0) return;
  if (state.IterationCount > StopCriteria.MaxIterations && state.CurrentBlock > 0) {
    ErrorHelpContext = kHelpConvergence;
    SetMessageParam(1, BlockNumberText(unit_));
    SetMessageParam(2, GetMessageText(kMsgChangeGuesses));
    SetMessageParam(3, std::to_string(StopCriteria.MaxIterations));
    ErrorNumber = kErrNotConverged;
  } else if (ElapsedSeconds() > StopCriteria.MaxElapsedSeconds) {
    ErrorNumber = kErrTimeExceeded;
  } else if (!AbortRequested) {
    ErrorNumber = kErrDiverged;
  }
}

}  // namespace

Extended PartialDerivative(int32_t variable, TEquationRec* equation) {
  return TBlockSolver().PartialDerivative(variable, equation);
}

void ComputeJacobian() { TBlockSolver().ComputeJacobian(); }

void EvaluateBlockResiduals(bool store) { TBlockSolver().EvaluateBlockResiduals(store); }

void SolveBlockNewton(int32_t block) { TBlockSolver().Solve(block); }

}  // namespace ombrel
