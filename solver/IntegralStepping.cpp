#include "solver/IntegralStepping.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/PostfixCode.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "solver/ProgressWindow.h"
#include "solver/SolveDriver.h"
#include "solver/SolverLinks.h"

namespace ombrel {

namespace {

constexpr Extended kPlaceholderEnd = 2.0L;
constexpr Extended kPlaceholderStep = 3.0L;
constexpr Extended kNearEnd = 0.01L;     // of a step
constexpr Extended kRowSlack = 1e-5L;    // of an output interval

// The model's ERROR function ended the calculation.
bool ErrorFunctionStopped() { return ModelErrorRaised && ErrorNumber == kErrFreeText; }

template <class Visit>
void ForOrdinaryTerms(TProgramUnitRec& unit, int32_t variable, Visit visit) {
  for (TEquationRec* eq = unit.FirstEquation; eq; eq = eq->Next) {
    for (TIntegralTerm* t = eq->Side().IntegralTerms.get(); t; t = t->Next.get()) {
      if (!t->TableForm && t->IntegrationVariable == variable) visit(*t);
    }
  }
}

void ResetIntegralTerms(TProgramUnitRec& unit, int32_t variable) {
  ForOrdinaryTerms(unit, variable, [](TIntegralTerm& t) {
    t.Integral = 0;
    t.PreviousIntegrand = 0;
    t.StepDx = 1.0L;
    t.StepsTaken = 0;
  });
}

void StepIntegralTerms(TProgramUnitRec& unit, int32_t variable) {
  if (!SolverLinks.integrals.stepIntegral) return;
  ForOrdinaryTerms(unit, variable, [](TIntegralTerm& t) { SolverLinks.integrals.stepIntegral(t); });
}

void ClearAccumulators(TIntegralTerm& t) {
  t.Integral = t.PreviousIntegrand = t.CurrentIntegrand = t.StepDx = 0;
  t.ErrorEstimate = t.Base = t.FullStep = t.HalfSteps = 0;
  t.StepsTaken = 0;
  t.Phase = 0;
}

bool IntegralTableExists() { return SolverLinks.integralTable && SolverLinks.integralTable->Slot() > 0; }

class TStepper {
 public:
  explicit TStepper(TProgramUnitRec& unit)
      : unit_(unit), count_(std::min(unit.IntegrationVarCount, kMaxIntegrationVars)) {}

  void Run();

 private:
  TIntegrationVarRec& Slot(int32_t k) { return unit_.IntegrationVars[static_cast<size_t>(k)]; }
  void SetValue(const TIntegrationVarRec& s, Extended value) {
    if (unit_.HasVariable(s.VariableNumber)) unit_.Var(s.VariableNumber).Value = value;
  }
  void Prepare();
  void WidenIntegrationRanges();
  void StepIntegrationVariable(int32_t k);

  TProgramUnitRec& unit_;
  int32_t count_;
  int32_t nextBlock_ = -1;
};

void TStepper::Prepare() {
  for (int32_t k = 1; k <= count_; ++k) {
    TIntegrationVarRec& s = Slot(k);
    s.FirstBlock = TIntegrationVarRec::kNoBlock;
    s.LastBlock = 0;
    SetValue(s, s.Start);
    s.RowCounter = 0;
    s.EveryStep = 0;
    s.ContinueAtEnd = 0;
    // What a step check of an earlier solve left; the automatic-step flag is the compiler's.
    s.StepRepeated = 0;
    s.Checking = 0;
    s.TableLaidOut = 0;
  }
  for (TEquationRec* eq = unit_.FirstEquation; eq; eq = eq->Next) {
    const std::vector<int32_t>& code = eq->Code;
    for (size_t i = 0; i < code.size();) {
      if (code[i] == tgVariable && i + 1 < code.size()) {
        for (int32_t k = 1; k <= count_; ++k) {
          TIntegrationVarRec& s = Slot(k);
          if (s.VariableNumber != code[i + 1]) continue;
          s.FirstBlock = std::min(s.FirstBlock, eq->BlockNumber);
          s.LastBlock = std::max(s.LastBlock, eq->BlockNumber);
        }
      }
      i += TakesOperandWord(code[i]) ? 2 : 1;
    }
    for (TIntegralTerm* t = eq->Side().IntegralTerms.get(); t; t = t->Next.get()) {
      if (t->TableForm) continue;
      ClearAccumulators(*t);
      if (t->Slot < 1 || t->Slot > count_) continue;
      TIntegrationVarRec& s = Slot(t->Slot);
      if (unit_.HasVariable(s.VariableNumber)) s.Start = unit_.Var(s.VariableNumber).Guess;
      s.Current = s.Start;
      SetValue(s, s.Current);
      ProgressDraw();
      // Until the term's evaluation reads its arguments.
      s.End = kPlaceholderEnd;
      s.Step = kPlaceholderStep;
      s.Markers.fill(UnsetValue);
      if (eq->BlockNumber > s.LastBlock || s.LastBlock == TIntegrationVarRec::kNoBlock) s.LastBlock = eq->BlockNumber;
      if (eq->BlockNumber < s.FirstBlock || s.FirstBlock == TIntegrationVarRec::kNoBlock)
        s.FirstBlock = eq->BlockNumber;
    }
  }
  for (int32_t k = 1; k <= count_; ++k) {
    TIntegrationVarRec& s = Slot(k);
    if (IntegralTableExists()) {
      s.LastBlock = std::max<int32_t>(s.LastBlock, unit_.BlockCount);
      continue;
    }
    const int32_t columns = std::min<int32_t>(s.ColumnCount + 1, static_cast<int32_t>(s.ColumnVariables.size()) - 1);
    for (int32_t c = 1; c <= columns; ++c) {
      const int16_t v = s.ColumnVariables[static_cast<size_t>(c)];
      if (unit_.HasVariable(v)) s.LastBlock = std::max<int32_t>(s.LastBlock, unit_.Var(v).BlockNumber);
    }
  }
}

// An integration whose blocks enclose another's takes the other's blocks in.
void TStepper::WidenIntegrationRanges() {
  for (int32_t i = 1; i <= count_; ++i) {
    for (int32_t j = i + 1; j <= count_; ++j) {
      TIntegrationVarRec& a = Slot(i);
      const TIntegrationVarRec& b = Slot(j);
      if (b.FirstBlock < a.FirstBlock && b.LastBlock >= a.LastBlock) a.FirstBlock = b.FirstBlock;
      if (b.LastBlock > a.LastBlock && b.FirstBlock >= a.FirstBlock) a.LastBlock = b.LastBlock;
    }
  }
}

void TStepper::StepIntegrationVariable(int32_t k) {
  TIntegrationVarRec& s = Slot(k);
  const int32_t variable = s.VariableNumber;
  ResetIntegralTerms(unit_, variable);
  s.Current = s.Start;
  s.Previous = s.Current - SignValue(s.End - s.Step) * s.Step / 10;
  // A nested variable starts again from its start at every outer step.
  SetValue(s, s.Current);
  SolveBlocks(nextBlock_, s.LastBlock);
  Extended lastStep = 0;
  do {
    CheckUserAbort();
    if (ErrorNumber > 0) break;
    SetValue(s, s.Current);
    if (k < count_ && Slot(k + 1).FirstBlock <= s.LastBlock) StepIntegrationVariable(k + 1);
    SolveBlocks(nextBlock_, s.LastBlock);
    if (ErrorNumber <= 0) {
      WriteIntegralTableRows(unit_, k, s.Current);
      StepIntegralTerms(unit_, variable);
    }
    s.Previous = s.Current;
    if (s.AutomaticStep) s.Step = (s.End - s.Start) * s.StepFraction;
    if (SignValue(s.Step) != SignValue(s.End - s.Start)) s.Step = -s.Step;
    const bool automatic = s.AutomaticStep || (SolverLinks.integrals.automaticStepSetting &&
                                               SolverLinks.integrals.automaticStepSetting());
    if (automatic && s.StepRepeated) {
      // The step is taken again from the point before it, as the terms' step
      // control now asks.
      if (!(std::fabs(s.Current - s.End) < kNearEnd * std::fabs(s.Step))) s.Current = s.Current - lastStep + s.Step;
    } else {
      s.Current = s.Previous + s.Step;
    }
    const Extended sign = SignValue(s.Step);
    if (sign * s.Start < sign * s.End) {
      if (sign * s.Current > sign * s.End) s.Current = s.End;
    } else if (sign * s.Current < sign * s.End) {
      s.Current = s.End;
    }
    lastStep = s.Current - s.Previous;
  } while ((std::fabs(s.Previous - s.End) >= kNearEnd * std::fabs(s.Step) || s.ContinueAtEnd) && s.Step != 0 &&
           ErrorNumber <= 0);
  if (ErrorNumber <= 0 || ErrorFunctionStopped()) WriteIntegralTableRows(unit_, k, s.Current);
}

void TStepper::Run() {
  Prepare();
  WidenIntegrationRanges();
  if (ProgressDlg) ProgressDlg->IntegralMode = true;
  nextBlock_ = -1;
  for (int32_t k = 1; k <= count_ && ErrorNumber <= 0; ++k) {
    if (Slot(k).FirstBlock >= nextBlock_) StepIntegrationVariable(k);
    nextBlock_ = Slot(k).LastBlock + 1;
  }
  if (ProgressDlg) ProgressDlg->IntegralMode = false;
  if (nextBlock_ <= unit_.BlockCount && ErrorNumber <= 0) SolveBlocks(nextBlock_, kLastBlock);
}

}  // namespace

void StepIntegrationVariables(TProgramUnitRec& unit) { TStepper(unit).Run(); }

void WriteIntegralTableRows(TProgramUnitRec& unit, int32_t k, Extended x) {
  TIntegralTableLink* table = SolverLinks.integralTable;
  if (!table || table->Slot() != k || &unit != MainProgramUnit() || k < 1 || k > kMaxIntegrationVars) return;
  TIntegrationVarRec& s = unit.IntegrationVars[static_cast<size_t>(k)];
  const int32_t columns = std::min<int32_t>(s.ColumnCount + 1, static_cast<int32_t>(s.ColumnVariables.size()) - 1);
  auto value = [&](int32_t c) {
    const int16_t v = s.ColumnVariables[static_cast<size_t>(c)];
    return unit.HasVariable(v) ? unit.Var(v).Value : UnsetValue;
  };
  Extended lastX = 0;
  if (x == s.Start) {
    for (int32_t c = 1; c <= columns; ++c) {
      table->SetCell(1, c, value(c));
      table->SetLastWritten(c, value(c));
    }
    lastX = s.Start;
  } else {
    lastX = table->LastWritten(1);
  }
  const Extended interval = s.OutputIncrement;
  // Without an output interval every step is a row.
  if (s.EveryStep || ErrorFunctionStopped() || interval <= 0) {
    if (SignValue(s.End - s.Start) * (x - s.Previous) > 0 || s.RowCounter == 0) ++s.RowCounter;
    if (s.RowCounter < table->GridRowCount()) {
      for (int32_t c = 1; c <= columns; ++c) {
        table->SetCell(s.RowCounter, c, value(c));
        table->SetLastWritten(c, value(c));
      }
      if (std::fabs(x - s.End) < std::fabs(s.Step) / 10) table->SetGridRowCount(s.RowCounter + 1);
    }
    return;
  }
  auto rowOf = [&](Extended at) {
    return static_cast<int32_t>(std::trunc(std::fabs(at - s.Start) / interval + kRowSlack)) + 1;
  };
  const int32_t oldRow = rowOf(lastX);
  int32_t newRow = rowOf(x);
  // The end gets a row of its own unless the last row already lies on it.
  const bool endHasRow = std::fabs(std::fabs(lastX - s.Start) - (oldRow - 1) * interval) <= kRowSlack * interval;
  if (std::fabs(s.End - lastX) < interval / 10 && oldRow == newRow && !endHasRow) ++newRow;
  if (oldRow == newRow) {
    for (int32_t c = 1; c <= columns; ++c) table->SetLastWritten(c, value(c));
    return;
  }
  // Every row between the last written point and x lies on the line joining them.
  std::vector<Extended> last(static_cast<size_t>(columns) + 1);
  for (int32_t c = 1; c <= columns; ++c) last[static_cast<size_t>(c)] = table->LastWritten(c);
  for (int32_t r = oldRow + 1; r <= newRow; ++r) {
    s.RowCounter = r;
    const Extended t = s.Start + (r - 1) * interval;
    for (int32_t c = 1; c <= columns; ++c) {
      const Extended current = value(c), from = last[static_cast<size_t>(c)];
      Extended written = current;
      if (r != 1 && x - lastX > 0) written = from + (current - from) * (t - lastX) / (x - lastX);
      table->SetCell(r, c, written);
    }
  }
  // The next rows lie between this step and the next: a row interpolated from
  // a row before it would carry that row's error along.
  for (int32_t c = 1; c <= columns; ++c) table->SetLastWritten(c, value(c));
}

}  // namespace ombrel
