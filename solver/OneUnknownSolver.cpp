#include "solver/OneUnknownSolver.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Guesses.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/PostfixCode.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/Preferences.h"
#include "solver/AutomaticUnits.h"
#include "solver/Blocking.h"
#include "solver/GuardedEvaluate.h"
#include "solver/GuessBounds.h"
#include "solver/NewtonSolver.h"
#include "solver/SolverLinks.h"

namespace ombrel {

bool VisitSolvableOnly = true;

namespace {

constexpr int32_t kRetries = 8;
constexpr int32_t kWideningSteps = 50;
constexpr int32_t kHalvings = 19;
constexpr int32_t kChangeAfterHalvings = 3;

bool CallsCommonRoutine(const TEquationRec& eq) {
  for (const TArgListRec* call = eq.Side().CallList.get(); call; call = call->Next.get()) {
    if (CommonRoutineOf(*call)) return true;
  }
  return false;
}

bool IsIntegrationVariable(const TProgramUnitRec& unit, int32_t v) {
  for (int32_t k = 1; k <= unit.IntegrationVarCount && k <= kMaxIntegrationVars; ++k) {
    if (unit.IntegrationVars[static_cast<size_t>(k)].VariableNumber == v) return true;
  }
  return false;
}

// Unknowns solved by a pass leave the list of unknowns together when the pass
// ends: taking each out at once would move the rest of the list every time.
// The list that results is the same.
struct TPendingRemovals {
  TProgramUnitRec* unit = nullptr;
  std::vector<uint8_t> removed;  // by list position
  int32_t first = 0;             // the lowest position removed; 0 for none
};
TPendingRemovals* pendingRemovals = nullptr;

void FlushRemovals(TPendingRemovals& p) {
  if (p.first == 0) return;
  TProgramUnitRec& unit = *p.unit;
  int32_t kept = p.first - 1;
  for (int32_t q = p.first; q <= unit.UnknownCount; ++q) {
    if (p.removed[static_cast<size_t>(q)]) {
      p.removed[static_cast<size_t>(q)] = 0;
      continue;
    }
    const int16_t v = unit.UnknownList[static_cast<size_t>(q)];
    unit.UnknownList[static_cast<size_t>(++kept)] = v;
    if (unit.HasVariable(v)) unit.Var(v).Status = static_cast<int16_t>(kept);
  }
  unit.UnknownCount = static_cast<int16_t>(kept);
  p.first = 0;
}

// Takes the solved variable, which was at `position`, out of the unknowns.
void LeaveUnknowns(TProgramUnitRec& unit, int32_t v, int32_t position) {
  TPendingRemovals* p = pendingRemovals;
  if (p && p->unit == &unit && position >= 1 && position <= unit.UnknownCount &&
      unit.UnknownList[static_cast<size_t>(position)] == v && !p->removed[static_cast<size_t>(position)]) {
    p->removed[static_cast<size_t>(position)] = 1;
    if (p->first == 0 || position < p->first) p->first = position;
    return;
  }
  if (p && p->unit == &unit) FlushRemovals(*p);
  RemoveFromVarOrder(v);
}

class TSingleSolve {
 public:
  TSingleSolve(TProgramUnitRec& unit, TEquationRec* eq) : unit_(unit), eq_(eq), current_(CurrentEquation) {}

  // The candidate, or 0 when the attempt ends with nothing done or an error.
  int32_t FindCandidate(bool retry);
  void Solve(int32_t v, bool& solved, int32_t& blockCounter, bool retry);

 private:
  // Makes x the value (inside the limits) and evaluates; false on an error.
  bool Try(int32_t v, Extended& x, Extended& r);
  bool Evaluate(Extended& r);
  void Unset() {
    eq_->Residual = UnsetValue;
    eq_->RelativeResidual = UnsetValue;
  }
  // Records the solution of variable v, which was at `position` among the unknowns.
  void AcceptSingleSolution(int32_t v, int32_t position, Extended r1, bool& solved);
  void NotConverged(int32_t v) {
    SetMessageParam(1, unit_.Var(v).Name);
    ErrorHelpContext = kHelpSingleEquation;
    ErrorNumber = kErrSingleNotConverged;
  }

  TProgramUnitRec& unit_;
  TEquationRec* eq_;
  TEquationRec* current_;
};

bool TSingleSolve::Evaluate(Extended& r) {
  r = GuardedEvaluate(eq_, 0);
  CurrentEquation = current_;
  return ErrorNumber <= 0;
}

bool TSingleSolve::Try(int32_t v, Extended& x, Extended& r) {
  bool moved = false;
  KeepInsideBounds(v, x, moved);
  unit_.Var(v).Value = x;
  return ErrorNumber <= 0 && Evaluate(r);
}

void TSingleSolve::AcceptSingleSolution(int32_t v, int32_t position, Extended r1, bool& solved) {
  solved = true;
  eq_->Residual = r1;
  --unit_.EquationCount;
  LeaveUnknowns(unit_, v, position);
  eq_->LeftOutFlag = 1;
  ApplyAutomaticUnits(v, *eq_);
}

int32_t TSingleSolve::FindCandidate(bool retry) {
  const std::vector<int32_t>& code = eq_->Code;
  bool hasVariable = false;
  int32_t counted = 0, candidate = 0, lastCounted = 0;
  std::vector<int32_t> collected;
  for (size_t i = 0; i < code.size();) {
    const int32_t word = code[i];
    if (word == tgRunNumber) return 0;
    if ((word == tgVariable || word == tgImaginaryPart) && i + 1 < code.size()) {
      const int32_t v = code[i + 1];
      i += 2;
      hasVariable = true;
      if (!unit_.HasVariable(v)) continue;
      const int16_t status = unit_.Var(v).Status;
      if (status == -3 || IsIntegrationVariable(unit_, v)) return 0;
      if (UncertaintyMode) collected.push_back(v);
      if (v != lastCounted && (status > 0 || UncertaintyMode)) {
        ++counted;
        candidate = lastCounted = v;
      }
      continue;
    }
    i += TakesOperandWord(word) ? 2 : 1;
  }
  if (!hasVariable) {
    ErrorNumber = kErrNoVariable;
    return 0;
  }
  if (counted > 1) {
    if (!(UncertaintyMode && unit_.UnitIndex == 0 && !UncertaintyTableMode)) return 0;
    // Solvable when one unknown of the main program stands among the operands.
    candidate = 0;
    for (int32_t v : collected) {
      if (unit_.Var(v).Status <= 0) continue;
      if (candidate != 0 && v != candidate) return 0;
      candidate = v;
    }
    if (candidate == 0) return 0;
    TVariableRec& c = unit_.Var(candidate);
    if (c.MeasuredMark <= 0) {
      c.MeasuredMark = -1;
      return 0;
    }
  } else if (counted == 0) {
    ErrorNumber = kErrResetsKnownVariable;
    return 0;
  }
  TVariableRec& c = unit_.Var(candidate);
  if (c.Status < 0) {
    RaiseError(kErrAlreadySet, c.Name);
    return 0;
  }
  if (c.GuessVar != 0 && !retry && !c.IsString) return 0;
  return candidate;
}

void TSingleSolve::Solve(int32_t v, bool& solved, int32_t& blockCounter, bool retry) {
  TVariableRec* var = &unit_.Var(v);
  CheckGuessBounds(v);
  Extended x0 = var->Guess;
  if (retry) x0 = (SolverRandom() - 0.5L) * 10 * var->Guess;
  bool moved = false;
  KeepInsideBounds(v, x0, moved);
  unit_.Var(v).Value = x0;
  if (ErrorNumber > 0) return;

  eq_->BlockNumber = --blockCounter;
  const int32_t warningLines = WarningLineCount();
  Extended r0 = 0, r1 = 0;
  if (!Evaluate(r0)) return Unset();

  Extended x1 = std::fabs(x0) > 1e-16L ? x0 * 1.001L : 1e-12L;
  KeepInsideBounds(v, x1, moved);
  if (x1 == x0) {
    x1 = x0 != 0 ? x0 * 0.999L : -1e-12L;
    KeepInsideBounds(v, x1, moved);
  }
  unit_.Var(v).Value = x1;
  Evaluate(r1);
  if (x1 != x0 && std::fabs(r1 - r0) / std::fabs(x1 - x0) == 0) {
    Extended x = -r1 / 2;
    KeepInsideBounds(v, x, moved);
    if (!moved) {
      x1 = x;
      unit_.Var(v).Value = x1;
      Evaluate(r1);
    }
  }
  if (ErrorNumber > 0) ErrorNumber = 0;
  // A residual that does not move near the start: look much further out,
  // then much closer in.
  if (r1 == r0) {
    const Extended start = x1;
    for (int32_t k = 0; k < kWideningSteps && r1 == r0 && ErrorNumber <= 0; ++k) {
      x1 *= 1000;
      Try(v, x1, r1);
    }
    if (r1 == r0 && ErrorNumber <= 0) {
      x1 = start;
      unit_.Var(v).Value = x1;
      for (int32_t k = 0; k < kWideningSteps && r1 == r0 && ErrorNumber <= 0; ++k) {
        x1 /= 1000;
        Try(v, x1, r1);
      }
    }
  }

  TSecantState secant;
  secant.previousX = x0;
  secant.previousF = r0;
  bool converged = false;
  for (int32_t j = 1;; ++j) {
    ClearWarningsAfter(warningLines);
    if (ErrorNumber > 0) return Unset();
    SecantStep(j, x1, r1, secant);
    x0 = secant.previousX;
    r0 = secant.previousF;
    if (!Try(v, x1, r1)) return Unset();
    if (std::fabs(x0) > UnsetValue || std::fabs(x1) > UnsetValue) return NotConverged(v);
    int32_t halvings = 0;
    while (std::fabs(r1) > std::fabs(r0) && halvings < kHalvings && !AbortRequested) {
      x1 = x0 + (x1 - x0) / 2;
      unit_.Var(v).Value = x1;
      ++halvings;
      if (!Evaluate(r1)) return Unset();
      PollUserBreak();
    }
    converged = j > 1 && ((halvings >= kChangeAfterHalvings && std::fabs(x1 - x0) < StopCriteria.ChangeInVariables) ||
                          std::fabs(eq_->RelativeResidual) < StopCriteria.RelativeResidual);
    if (converged || j > StopCriteria.MaxIterations || ErrorNumber > 0 || AbortRequested) break;
  }
  if (ErrorNumber > 0) return Unset();
  if (converged) {
    var = &unit_.Var(v);
    const int32_t position = var->Status;
    var->Value = x1;
    var->Status = -1;
    AcceptSingleSolution(v, position, r1, solved);
    return;
  }
  NotConverged(v);
  ResidualsAvailable = true;
  ++blockCounter;
}

bool InPass(const TEquationRec& eq) {
  return !eq.LeftOutFlag && eq.BlockNumber != kConstantAssignmentBlock && eq.CalledUnitIndex == 0;
}

// One visit of the pass: the attempt, the retries from random start points,
// and the residual of largest magnitude. True when the equation was solved.
bool VisitEquation(TProgramUnitRec& unit, TEquationRec* eq, int32_t& blockCounter) {
  eq->Residual = UnsetValue;
  bool solved = false;
  SolveOneUnknown(eq, nullptr, solved, blockCounter, false);
  // Another start point may find what the guess did not.
  for (int32_t k = 0; k < kRetries && !solved && !AbortRequested &&
                      (ErrorNumber == kErrDiverged || ErrorNumber == kErrSingleNotConverged);
       ++k) {
    ErrorNumber = 0;
    SolveOneUnknown(eq, nullptr, solved, blockCounter, true);
    PollUserBreak();
  }
  if (solved && std::fabs(eq->RelativeResidual) > std::fabs(unit.SolverState.MaxResidual))
    unit.SolverState.MaxResidual = eq->RelativeResidual;
  return solved;
}

// Passes over the equations in their order, repeated while one solves something.
void RunPlainPasses(TProgramUnitRec& unit, int32_t& blockCounter) {
  bool solvedSome = true;
  while (solvedSome && ErrorNumber <= 0 && !AbortRequested) {
    solvedSome = false;
    for (TEquationRec* eq = unit.FirstEquation; eq && ErrorNumber <= 0; eq = eq->Next) {
      if (InPass(*eq) && VisitEquation(unit, eq, blockCounter)) solvedSome = true;
    }
  }
}

// The plain passes, with the same outcome, visiting only the equations that
// can be solved: those with at most one unknown. A visit to any other does
// nothing but mark its residual unset and make it the unit's last equation, so
// the passes' order, block numbers, errors and last equation are kept while an
// equation waits for its unknowns to be solved elsewhere. A chain written last
// to first then takes one walk instead of one pass per equation.
class TScheduledPasses {
 public:
  explicit TScheduledPasses(TProgramUnitRec& unit) : unit_(unit) {}
  void Run(int32_t& blockCounter);

 private:
  // Equations that never become solvable in the pass: left alone before their
  // unknowns are counted.
  bool LeftAlone(const TEquationRec& eq) const;
  void Index();
  void Schedule(int32_t k);
  void SolvedIn(int32_t k);
  // The last equation that a visit makes the unit's last: the last one of the
  // pass not yet solved that has no Integral() terms.
  TEquationRec* LastVisited();

  TProgramUnitRec& unit_;
  std::vector<TEquationRec*> eqs_;        // those in the pass, in their order
  std::vector<int32_t> unknowns_;         // unknowns left per equation
  std::vector<uint8_t> waiting_;          // 1: solvable once its unknowns are solved
  std::vector<uint8_t> solved_;
  std::vector<int32_t> varFirst_, varEqs_;  // per variable its equations (by variable number)
  std::vector<uint8_t> known_;              // per variable: solved in these passes
  std::vector<int32_t> eqFirst_, eqVars_;   // per equation its distinct unknowns
  std::vector<int32_t> scheduledPass_;
  std::vector<int32_t> current_, next_;     // heaps of equation positions, smallest first
  int32_t pass_ = 1;
  int32_t position_ = -1;                   // the equation being visited
  int32_t lastAlive_ = -1;                  // LastVisited's scan, from the end
};

bool TScheduledPasses::LeftAlone(const TEquationRec& eq) const {
  if (eq.Side().IntegralTerms || CallsCommonRoutine(eq) || !eq.SingleSolveAllowed) return true;
  const std::vector<int32_t>& code = eq.Code;
  for (size_t i = 0; i < code.size();) {
    const int32_t word = code[i];
    if (word == tgRunNumber) return true;
    if ((word == tgVariable || word == tgImaginaryPart) && i + 1 < code.size()) {
      const int32_t v = code[i + 1];
      if (unit_.HasVariable(v) && (unit_.Var(v).Status == -3 || IsIntegrationVariable(unit_, v))) return true;
      i += 2;
      continue;
    }
    i += TakesOperandWord(word) ? 2 : 1;
  }
  return false;
}

void TScheduledPasses::Index() {
  for (TEquationRec* eq = unit_.FirstEquation; eq; eq = eq->Next) {
    if (InPass(*eq)) eqs_.push_back(eq);
  }
  const size_t n = eqs_.size();
  const size_t variables = static_cast<size_t>(unit_.VariableCount()) + 1;
  unknowns_.assign(n, 0);
  waiting_.assign(n, 0);
  solved_.assign(n, 0);
  scheduledPass_.assign(n, 0);
  eqFirst_.assign(n + 1, 0);
  std::vector<int32_t> seen(variables, -1), uses(variables + 1, 0);
  for (size_t k = 0; k < n; ++k) {
    eqFirst_[k] = static_cast<int32_t>(eqVars_.size());
    if (LeftAlone(*eqs_[k])) continue;
    waiting_[k] = 1;
    const std::vector<int32_t>& code = eqs_[k]->Code;
    for (size_t i = 0; i < code.size();) {
      const int32_t word = code[i];
      if ((word == tgVariable || word == tgImaginaryPart) && i + 1 < code.size()) {
        const int32_t v = code[i + 1];
        i += 2;
        if (!unit_.HasVariable(v) || unit_.Var(v).Status <= 0 || seen[static_cast<size_t>(v)] == static_cast<int32_t>(k))
          continue;
        seen[static_cast<size_t>(v)] = static_cast<int32_t>(k);
        eqVars_.push_back(v);
        ++uses[static_cast<size_t>(v) + 1];
        ++unknowns_[k];
        continue;
      }
      i += TakesOperandWord(word) ? 2 : 1;
    }
  }
  eqFirst_[n] = static_cast<int32_t>(eqVars_.size());
  for (size_t v = 1; v <= variables; ++v) uses[v] += uses[v - 1];
  varFirst_ = uses;
  known_.assign(variables, 0);
  varEqs_.assign(eqVars_.size(), 0);
  for (size_t k = 0; k < n; ++k) {
    for (int32_t e = eqFirst_[k]; e < eqFirst_[k + 1]; ++e)
      varEqs_[static_cast<size_t>(uses[static_cast<size_t>(eqVars_[static_cast<size_t>(e)])]++)] = static_cast<int32_t>(k);
  }
  lastAlive_ = static_cast<int32_t>(n) - 1;
}

void TScheduledPasses::Schedule(int32_t k) {
  // An equation ahead of the visit is reached in this pass, one behind it in the next.
  const int32_t pass = k > position_ ? pass_ : pass_ + 1;
  if (scheduledPass_[static_cast<size_t>(k)] >= pass) return;
  scheduledPass_[static_cast<size_t>(k)] = pass;
  std::vector<int32_t>& heap = pass == pass_ ? current_ : next_;
  heap.push_back(k);
  std::push_heap(heap.begin(), heap.end(), std::greater<>());
}

void TScheduledPasses::SolvedIn(int32_t k) {
  solved_[static_cast<size_t>(k)] = 1;
  for (int32_t e = eqFirst_[static_cast<size_t>(k)]; e < eqFirst_[static_cast<size_t>(k) + 1]; ++e) {
    const int32_t v = eqVars_[static_cast<size_t>(e)];
    if (unit_.Var(v).Status > 0 || known_[static_cast<size_t>(v)]) continue;
    // The unknown was solved: each equation it occurs in has one unknown less.
    known_[static_cast<size_t>(v)] = 1;
    for (int32_t u = varFirst_[static_cast<size_t>(v)]; u < varFirst_[static_cast<size_t>(v) + 1]; ++u) {
      const int32_t j = varEqs_[static_cast<size_t>(u)];
      if (--unknowns_[static_cast<size_t>(j)] <= 1 && !solved_[static_cast<size_t>(j)]) Schedule(j);
    }
  }
}

TEquationRec* TScheduledPasses::LastVisited() {
  while (lastAlive_ >= 0 &&
         (solved_[static_cast<size_t>(lastAlive_)] || eqs_[static_cast<size_t>(lastAlive_)]->Side().IntegralTerms))
    --lastAlive_;
  return lastAlive_ >= 0 ? eqs_[static_cast<size_t>(lastAlive_)] : nullptr;
}

void TScheduledPasses::Run(int32_t& blockCounter) {
  Index();
  const size_t n = eqs_.size();
  for (size_t k = 0; k < n; ++k) {
    if (waiting_[k] && unknowns_[k] <= 1) Schedule(static_cast<int32_t>(k));
  }
  // Every equation of the first pass has its residual unset when the pass reaches it.
  size_t unsetUpTo = 0;
  TEquationRec* last = nullptr;
  while (true) {
    if (TEquationRec* eq = LastVisited()) last = eq;
    bool solvedSome = false;
    while (!current_.empty() && ErrorNumber <= 0) {
      std::pop_heap(current_.begin(), current_.end(), std::greater<>());
      const int32_t k = current_.back();
      current_.pop_back();
      if (solved_[static_cast<size_t>(k)]) continue;
      position_ = k;
      if (pass_ == 1) {
        for (; unsetUpTo < static_cast<size_t>(k); ++unsetUpTo) eqs_[unsetUpTo]->Residual = UnsetValue;
        unsetUpTo = static_cast<size_t>(k) + 1;
      }
      if (VisitEquation(unit_, eqs_[static_cast<size_t>(k)], blockCounter)) {
        solvedSome = true;
        SolvedIn(k);
      }
    }
    if (ErrorNumber > 0) return;
    if (pass_ == 1) {
      for (; unsetUpTo < n; ++unsetUpTo) eqs_[unsetUpTo]->Residual = UnsetValue;
    }
    if (last) unit_.LastEquation = last;
    if (!solvedSome || AbortRequested) return;
    ++pass_;
    position_ = -1;
    current_.swap(next_);
    next_.clear();
  }
}
}  // namespace

void SolveOneUnknown(TEquationRec* equation, TEquationRec* /*previous*/, bool& solved,
                     int32_t& blockCounter, bool retry) {
  solved = false;
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit || !equation || equation->Side().IntegralTerms) return;
  unit->LastEquation = equation;
  if (CallsCommonRoutine(*equation) || !equation->SingleSolveAllowed) return;
  TSingleSolve attempt(*unit, equation);
  const int32_t v = attempt.FindCandidate(retry);
  if (v == 0) return;
  attempt.Solve(v, solved, blockCounter, retry);
  // The guess check and a cancel clear the link, but the compiler, which calls
  // this after each equation it compiles, appends the next equation after it.
  // A user routine that failed keeps its statement there, for the message.
  if (ErrorNumber <= 0 || CurrentFuncProc == 0) unit->LastEquation = equation;
}

void SolveSingleUnknownEquations(bool checkAndBlock) {
  if (checkAndBlock) {
    CheckAllGuessBounds();
    BlockEquations();
  }
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit) return;
  unit->SolverState.MaxResidual = 0;
  if (ErrorNumber > 0) ErrorNumber = 0;

  TPendingRemovals removals;
  removals.unit = unit;
  removals.removed.assign(static_cast<size_t>(unit->UnknownCount) + 1, 0);
  TPendingRemovals* const outer = pendingRemovals;
  pendingRemovals = &removals;

  int32_t blockCounter = 0;
  for (const TEquationRec* eq = unit->FirstEquation; eq; eq = eq->Next) {
    if (eq->LeftOutFlag && eq->BlockNumber != kConstantAssignmentBlock && eq->BlockNumber < blockCounter)
      blockCounter = eq->BlockNumber;
  }
  // Uncertainty propagation counts known variables too: every equation may
  // become solvable at any time, and the plain passes are the schedule.
  if (UncertaintyMode || !VisitSolvableOnly) {
    RunPlainPasses(*unit, blockCounter);
  } else {
    TScheduledPasses(*unit).Run(blockCounter);
  }
  FlushRemovals(removals);
  pendingRemovals = outer;
  if (AbortRequested) {
    ErrorNumber = kErrCancelled;
    unit->LastEquation = nullptr;
  }
}

}  // namespace ombrel
