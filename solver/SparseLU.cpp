#include "solver/SparseLU.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "solver/IncidenceLists.h"
#include "solver/ProgressWindow.h"
#include "solver/SolverMemory.h"

namespace ombrel {

Extended LastPivotMagnitude = 0;
int32_t LastPivotBlock = 0;

namespace {

constexpr Extended kPivotThreshold = 0.1L;
constexpr int32_t kUnlistedRow = -1;

size_t At(int32_t i) { return static_cast<size_t>(i); }

// The work areas, kept between factorisations and cleared only over the range
// in use, so that many small blocks cost no more than their own size.
struct TLUWork {
  TPivotOrder order;
  std::vector<Extended> dense;        // one row scattered by column
  std::vector<Extended> scratch;      // the right-hand side while it is reordered
  std::vector<int32_t> columnCount;   // entries of each column list, fill-in included
  // Rows not yet pivoted, in doubly linked lists by their count of entries in
  // unpivoted columns.
  std::vector<int32_t> countHead, rowNext, rowPrevious, rowCount;
  std::vector<int32_t> diagonal;      // the pivot entry of each step
  int32_t lowestCount = 0, highestCount = -1;
};

TLUWork work;

bool Reserve(size_t size) {
  return GrowReported([&] {
    for (auto* v : {&work.order.RowStep, &work.order.StepRow, &work.order.ColumnStep,
                    &work.order.StepColumn, &work.columnCount, &work.countHead, &work.rowNext,
                    &work.rowPrevious, &work.rowCount, &work.diagonal}) {
      if (v->size() < size) v->resize(size, 0);
    }
    if (work.dense.size() < size) work.dense.resize(size, 0);
    if (work.scratch.size() < size) work.scratch.resize(size, 0);
  });
}

class TFactorizer {
 public:
  TFactorizer(TProgramUnitRec& unit)
      : unit_(unit), s_(*unit.Structure), f_(unit.RangeFirst), l_(unit.RangeLast) {}

  bool Run();

 private:
  TSparseEntry& E(int32_t e) { return s_.Entries[At(e)]; }
  bool Pivoted(int32_t column) const { return work.order.ColumnStep[At(column)] != 0; }
  bool InRange(int32_t p) const { return p >= f_ && p <= l_; }
  int32_t Count(int32_t row);
  void Insert(int32_t row, int32_t count);
  void Remove(int32_t row);
  int32_t TakeLowest();
  int32_t ChoosePivot(int32_t row);
  bool Eliminate(int32_t pivotRow, int32_t pivotColumn, Extended pivot);
  void Fail(int32_t number, int32_t step);
  // The unknown of a block of one position; 0 when none can be told.
  int32_t SingleUnknown() const;
  void CompleteAndScale();

  TProgramUnitRec& unit_;
  TStructuralArrays& s_;
  int32_t f_, l_;
};

int32_t TFactorizer::Count(int32_t row) {
  int32_t count = 0;
  for (int32_t e = s_.RowLists[At(row)]; e != 0 && count < l_; e = E(e).NextInRow) {
    if (!Pivoted(E(e).Column)) ++count;
  }
  return count;
}

void TFactorizer::Insert(int32_t row, int32_t count) {
  work.rowCount[At(row)] = count;
  work.rowPrevious[At(row)] = 0;
  work.rowNext[At(row)] = work.countHead[At(count)];
  if (work.rowNext[At(row)] != 0) work.rowPrevious[At(work.rowNext[At(row)])] = row;
  work.countHead[At(count)] = row;
  work.lowestCount = std::min(work.lowestCount, count);
  work.highestCount = std::max(work.highestCount, count);
}

void TFactorizer::Remove(int32_t row) {
  const int32_t count = work.rowCount[At(row)];
  if (count == kUnlistedRow) return;
  const int32_t next = work.rowNext[At(row)], previous = work.rowPrevious[At(row)];
  if (previous != 0) {
    work.rowNext[At(previous)] = next;
  } else {
    work.countHead[At(count)] = next;
  }
  if (next != 0) work.rowPrevious[At(next)] = previous;
  work.rowCount[At(row)] = kUnlistedRow;
}

int32_t TFactorizer::TakeLowest() {
  for (int32_t c = work.lowestCount; c <= work.highestCount; ++c) {
    if (const int32_t row = work.countHead[At(c)]; row != 0) {
      work.lowestCount = c;
      const int32_t count = work.rowCount[At(row)];
      Remove(row);
      work.rowCount[At(row)] = count;  // kept for the row's re-insertion with 3 more
      return row;
    }
  }
  return 0;
}

// The entry of the row's unpivoted columns whose magnitude is at least a tenth
// of the largest and whose column has the fewest entries; 0 when it has none.
int32_t TFactorizer::ChoosePivot(int32_t row) {
  Extended largest = -1;
  for (int32_t e = s_.RowLists[At(row)]; e != 0; e = E(e).NextInRow) {
    if (!Pivoted(E(e).Column)) largest = std::max(largest, std::fabs(E(e).Value));
  }
  if (largest < 0) return 0;
  const Extended threshold = kPivotThreshold * largest;
  int32_t chosen = 0, fewest = 0;
  for (int32_t e = s_.RowLists[At(row)]; e != 0; e = E(e).NextInRow) {
    if (Pivoted(E(e).Column) || std::fabs(E(e).Value) < threshold) continue;
    const int32_t count = work.columnCount[At(E(e).Column)];
    if (chosen == 0 || count <= fewest) {
      chosen = e;
      fewest = count;
    }
  }
  return chosen;
}

bool TFactorizer::Eliminate(int32_t pivotRow, int32_t pivotColumn, Extended pivot) {
  std::vector<Extended>& w = work.dense;
  std::vector<uint8_t>& marks = s_.VisitMarks;
  bool ok = true;
  for (int32_t ce = s_.ColumnLists[At(pivotColumn)]; ce != 0; ce = E(ce).NextInColumn) {
    const int32_t i = E(ce).Row;
    if (work.order.RowStep[At(i)] != 0) continue;
    for (int32_t e = s_.RowLists[At(i)]; e != 0; e = E(e).NextInRow) {
      w[At(E(e).Column)] = E(e).Value;
      marks[At(E(e).Column)] = 1;
    }
    w[At(pivotColumn)] /= pivot;
    const Extended multiplier = w[At(pivotColumn)];
    for (int32_t pe = s_.RowLists[At(pivotRow)]; pe != 0 && ok; pe = E(pe).NextInRow) {
      const int32_t j = E(pe).Column;
      if (Pivoted(j)) continue;
      if (!marks[At(j)]) {
        if (AddSparseEntry(s_, i, j, 0, nullptr) == 0) {
          ok = false;
          break;
        }
        ++work.columnCount[At(j)];
        marks[At(j)] = 1;
        w[At(j)] = 0;
      }
      w[At(j)] -= multiplier * E(pe).Value;
    }
    for (int32_t e = s_.RowLists[At(i)]; e != 0; e = E(e).NextInRow) {
      const size_t j = At(E(e).Column);
      E(e).Value = w[j];
      w[j] = 0;
      marks[j] = 0;
    }
    if (!ok) return false;
  }
  for (int32_t ce = s_.ColumnLists[At(pivotColumn)]; ce != 0; ce = E(ce).NextInColumn) {
    const int32_t i = E(ce).Row;
    if (work.order.RowStep[At(i)] != 0 || !InRange(i)) continue;
    Remove(i);
    Insert(i, Count(i));
  }
  return true;
}

void TFactorizer::Fail(int32_t number, int32_t step) {
  unit_.LastEquation = RowEquation(s_, step);
  // 55 names the variable whose guess or limits to look at: the one unknown
  // of the block. 19 names the block.
  const int32_t variable = number == kErrSingularEquation ? SingleUnknown() : 0;
  SetMessageParam(1, variable != 0 ? unit_.Var(variable).Name : BlockNumberText(unit_));
  ErrorHelpContext = kHelpBlock;
  ErrorNumber = number;
}

int32_t TFactorizer::SingleUnknown() const {
  if (const int32_t v = ColumnVariable(s_, f_); unit_.HasVariable(v)) return v;
  // An empty row and column: the unknown the blocking gave this block.
  const int32_t block = unit_.SolverState.CurrentBlock;
  for (int32_t v = 1; v <= unit_.VariableCount(); ++v) {
    if (unit_.Var(v).BlockNumber == block && unit_.Var(v).Status > 0) return v;
  }
  return 0;
}

void TFactorizer::CompleteAndScale() {
  TPivotOrder& o = work.order;
  int32_t nextRow = f_, nextColumn = f_;
  for (int32_t p = f_; p <= l_; ++p) {
    if (o.RowStep[At(p)] == 0) {
      while (o.StepRow[At(nextRow)] != 0) ++nextRow;
      o.RowStep[At(p)] = nextRow;
      o.StepRow[At(nextRow)] = p;
    }
    if (o.ColumnStep[At(p)] == 0) {
      while (o.StepColumn[At(nextColumn)] != 0) ++nextColumn;
      o.ColumnStep[At(p)] = nextColumn;
      o.StepColumn[At(nextColumn)] = p;
    }
  }
  for (int32_t k = f_; k <= l_; ++k) {
    const int32_t row = o.StepRow[At(k)], column = o.StepColumn[At(k)];
    Extended reciprocal = 0;
    for (int32_t e = s_.RowLists[At(row)]; e != 0; e = E(e).NextInRow) {
      if (E(e).Column == column) {
        reciprocal = 1.0L / E(e).Value;
        E(e).Value = reciprocal;
        break;
      }
    }
    for (int32_t e = s_.RowLists[At(row)]; e != 0; e = E(e).NextInRow) {
      if (o.ColumnStep[At(E(e).Column)] > k) E(e).Value *= reciprocal;
    }
  }
}

bool TFactorizer::Run() {
  TPivotOrder& o = work.order;
  SortIncidenceLists(s_, f_, l_);
  for (auto* v : {&o.RowStep, &o.StepRow, &o.ColumnStep, &o.StepColumn, &work.columnCount})
    std::fill(v->begin() + f_, v->begin() + l_ + 1, 0);
  for (int32_t p = f_; p <= l_; ++p) {
    work.rowCount[At(p)] = kUnlistedRow;
    for (int32_t e = s_.RowLists[At(p)]; e != 0; e = E(e).NextInRow) ++work.columnCount[At(E(e).Column)];
  }
  work.lowestCount = 0;
  work.highestCount = -1;
  for (int32_t p = f_; p <= l_; ++p) Insert(p, Count(p));

  Extended lastPivot = 0;
  for (int32_t k = f_; k <= l_ && ErrorNumber <= 0; ++k) {
    ProgressDraw();
    int32_t pivotRow = 0, pivotEntry = 0;
    for (int32_t attempt = 0; attempt <= l_; ++attempt) {
      const int32_t row = TakeLowest();
      if (row == 0) break;
      pivotRow = row;
      pivotEntry = ChoosePivot(row);
      if (pivotEntry == 0) {
        // A row with nothing left to pivot on goes to the back of the queue.
        const int32_t count = work.rowCount[At(row)] + 3;
        work.rowCount[At(row)] = kUnlistedRow;
        if (count >= f_ && count <= l_) Insert(row, count);
        continue;
      }
      work.rowCount[At(row)] = kUnlistedRow;
      if (std::fabs(E(pivotEntry).Value) > kTinyPivot) break;
    }
    if (pivotEntry == 0) {
      Fail(f_ == l_ ? kErrSingularEquation : kErrBlockInconsistent, k);
      break;
    }
    const Extended pivot = E(pivotEntry).Value;
    lastPivot = std::fabs(pivot);
    o.RowStep[At(pivotRow)] = k;
    o.StepRow[At(k)] = pivotRow;
    if (lastPivot <= kTinyPivot) {
      Fail(kErrBlockInconsistent, k);
      break;
    }
    const int32_t column = E(pivotEntry).Column;
    o.ColumnStep[At(column)] = k;
    o.StepColumn[At(k)] = column;
    if (!Eliminate(pivotRow, column, pivot)) break;
  }
  LastPivotMagnitude = lastPivot;
  LastPivotBlock = unit_.SolverState.CurrentBlock;
  for (int32_t c = 0; c <= work.highestCount; ++c) work.countHead[At(c)] = 0;
  if (ErrorNumber > 0) return false;
  CompleteAndScale();
  return true;
}

}  // namespace

const TPivotOrder& LastPivotOrder() { return work.order; }

std::string BlockNumberText(const TProgramUnitRec& unit) {
  std::string text = std::to_string(unit.SolverState.CurrentBlock);
  if (unit.UnitIndex != 0) text += " in " + unit.Name;
  return text;
}

bool FactorizeBlock() {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit || !unit->Structure || unit->RangeLast < unit->RangeFirst) return true;
  if (!Reserve(At(std::max<int32_t>(unit->UnknownCount, unit->RangeLast)) + 1)) {
    if (!MinMaxRunning) ReleaseProgressDlg();
    return false;
  }
  return TFactorizer(*unit).Run();
}

void SolveNewtonStep(std::vector<Extended>& rhs) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit || !unit->Structure) return;
  const int32_t f = unit->RangeFirst, l = unit->RangeLast;
  if (l < f) return;
  PollUserBreak();
  if (ErrorNumber > 0) return;
  if (!FactorizeBlock()) return;

  TStructuralArrays& s = *unit->Structure;
  const TPivotOrder& o = work.order;
  auto E = [&](int32_t e) -> TSparseEntry& { return s.Entries[At(e)]; };
  PermuteRows(s, o.StepRow, f, l);
  PermuteColumns(s, o.StepColumn, f, l);
  PollUserBreak();

  std::vector<Extended>& r = work.scratch;
  for (int32_t k = f; k <= l; ++k) r[At(k)] = rhs[At(o.StepRow[At(k)])];
  if (ErrorNumber <= 0) {
    for (int32_t k = f; k <= l; ++k) {
      for (int32_t e = s.RowLists[At(k)]; e != 0; e = E(e).NextInRow) {
        const int32_t j = E(e).Column;
        if (j < k) {
          r[At(k)] -= r[At(j)] * E(e).Value;
        } else if (j == k) {
          work.diagonal[At(k)] = e;
        }
      }
    }
    PollUserBreak();
  }
  if (ErrorNumber <= 0) {
    for (int32_t k = f; k <= l; ++k) r[At(k)] *= E(work.diagonal[At(k)]).Value;
    PollUserBreak();
  }
  if (ErrorNumber <= 0) {
    for (int32_t k = l; k >= f; --k) {
      for (int32_t e = s.RowLists[At(k)]; e != 0; e = E(e).NextInRow) {
        const int32_t j = E(e).Column;
        if (j > k) r[At(k)] -= r[At(j)] * E(e).Value;
      }
    }
    PollUserBreak();
  }
  for (int32_t c = f; c <= l; ++c) rhs[At(c)] = r[At(o.ColumnStep[At(c)])];
  PermuteRows(s, o.RowStep, f, l);
  PermuteColumns(s, o.ColumnStep, f, l);
}

}  // namespace ombrel
