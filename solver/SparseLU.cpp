#include "solver/SparseLU.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "solver/IncidenceLists.h"
#include "solver/LargeBlockLU.h"
#include "solver/ProgressWindow.h"
#include "solver/SolverMemory.h"

namespace ombrel {

Extended LastPivotMagnitude = 0;
int32_t LastPivotBlock = 0;

namespace {

#ifndef OMBREL_LARGE_BLOCK_LEAST
#define OMBREL_LARGE_BLOCK_LEAST 200
#endif
int32_t largeBlockLeast = OMBREL_LARGE_BLOCK_LEAST;

constexpr Extended kPivotThreshold = 0.1L;
constexpr int32_t kUnlistedRow = -1;
// A row longer than an eighth of the block (and than kLongRowLeast) keeps a
// map of its columns: four bytes a column of the block, so at most 32 bytes
// for each of the row's entries.
constexpr int32_t kLongRowLeast = 64;

size_t At(int32_t i) { return static_cast<size_t>(i); }

// An entry of a row's part not yet eliminated, with its working value and its
// place in the row list: the list runs in increasing order of `order`, which
// is the column for the entries the sort laid down and minus the serial number
// of the fill-in made since (each at the list's front, so the newest first).
struct TActiveEntry {
  Extended value;
  int32_t entry;
  int32_t order;
};

// A row's entries in unpivoted columns, in no particular order; the columns
// apart so that the walk over them reads nothing else.
struct TActiveRow {
  std::vector<int32_t> columns;
  std::vector<TActiveEntry> entries;
  // For a long row only: the place + 1 of each column's entry (0: none), so
  // that a short pivot row finds its columns without a walk over this row.
  std::vector<int32_t> where;
  size_t Size() const { return columns.size(); }
};

// The work areas, kept between factorisations and cleared only over the range
// in use, so that many small blocks cost no more than their own size.
struct TLUWork {
  TPivotOrder order;
  std::vector<Extended> scratch;      // the right-hand side while it is reordered
  std::vector<int32_t> columnCount;   // entries of each column list, fill-in included
  // Rows not yet pivoted, in doubly linked lists by their count of entries in
  // unpivoted columns.
  std::vector<int32_t> countHead, rowNext, rowPrevious, rowCount;
  std::vector<int32_t> diagonal;      // the pivot entry of each step, which the
                                      // renumbering puts on the diagonal
  // Each unpivoted row's entries in unpivoted columns, kept up to date by the
  // elimination so that no step walks what is eliminated already, and the
  // place of each active entry in its row.
  std::vector<TActiveRow> active;
  std::vector<int32_t> slot;
  int32_t fillSerial = 0;
  // The pivot row's other entries in its list order while its column is
  // eliminated, each column's place among them (0: none), and which of them
  // the row being eliminated has.
  std::vector<int32_t> pivotColumns;
  std::vector<Extended> pivotValues;
  std::vector<int32_t> pivotPlace;
  std::vector<uint32_t> pivotSeen;
  bool pivotFinite = true;            // every value of the pivot row is finite
  std::vector<uint32_t> shared;       // places of a row in the pivot row's columns
  std::vector<std::pair<int32_t, int32_t>> pivotSort;
  int32_t lowestCount = 0, highestCount = -1;
};

TLUWork work;

bool Reserve(size_t size) {
  return GrowReported([&] {
    for (auto* v : {&work.order.RowStep, &work.order.StepRow, &work.order.ColumnStep,
                    &work.order.StepColumn, &work.columnCount, &work.countHead, &work.rowNext,
                    &work.rowPrevious, &work.rowCount, &work.diagonal, &work.pivotPlace}) {
      if (v->size() < size) v->resize(size, 0);
    }
    if (work.scratch.size() < size) work.scratch.resize(size, 0);
    if (work.active.size() < size) work.active.resize(size);
  });
}

class TFactorizer {
 public:
  TFactorizer(TProgramUnitRec& unit)
      : unit_(unit), s_(*unit.Structure), f_(unit.RangeFirst), l_(unit.RangeLast) {
    longRow_ = static_cast<size_t>(std::max(kLongRowLeast, (l_ - f_ + 1) / 8));
  }

  bool Run();

 private:
  TSparseEntry& E(int32_t e) { return s_.Entries[At(e)]; }
  bool InRange(int32_t p) const { return p >= f_ && p <= l_; }
  void Insert(int32_t row, int32_t count);
  void Remove(int32_t row);
  int32_t TakeLowest();
  int32_t ChoosePivot(int32_t row);
  bool Eliminate(int32_t pivotRow, int32_t pivotColumn, Extended pivot);
  bool EliminateRow(int32_t row, int32_t pivotEntry, Extended pivot, uint32_t stamp);
  void Append(int32_t row, int32_t column, const TActiveEntry& a);
  void StoreActiveValues(int32_t row);
  void Fail(int32_t number, int32_t step);
  // The unknown of a block of one position; 0 when none can be told.
  int32_t SingleUnknown() const;
  void CompleteAndScale();

  void Take(TActiveRow& r, size_t at);
  void MakeMap(TActiveRow& r);

  TProgramUnitRec& unit_;
  TStructuralArrays& s_;
  int32_t f_, l_;
  size_t longRow_ = 0;        // a row of more entries keeps a map
};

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
// of the largest and whose column has the fewest entries; on equal counts the
// later in the row list. Its place in the row's active entries; -1 for none.
int32_t TFactorizer::ChoosePivot(int32_t row) {
  const TActiveRow& r = work.active[At(row)];
  Extended largest = -1;
  for (const TActiveEntry& a : r.entries) largest = std::max(largest, std::fabs(a.value));
  if (largest < 0) return -1;
  const Extended threshold = kPivotThreshold * largest;
  int32_t chosen = -1, fewest = 0, order = 0;
  for (size_t k = 0; k < r.Size(); ++k) {
    const TActiveEntry& a = r.entries[k];
    if (std::fabs(a.value) < threshold) continue;
    const int32_t count = work.columnCount[At(r.columns[k])];
    if (chosen < 0 || count < fewest || (count == fewest && a.order > order)) {
      chosen = static_cast<int32_t>(k);
      fewest = count;
      order = a.order;
    }
  }
  return chosen;
}

void TFactorizer::Append(int32_t row, int32_t column, const TActiveEntry& a) {
  TActiveRow& r = work.active[At(row)];
  if (work.slot.size() <= At(a.entry)) work.slot.resize(std::max(At(a.entry) + 1, 2 * work.slot.size()));
  work.slot[At(a.entry)] = static_cast<int32_t>(r.Size());
  r.columns.push_back(column);
  r.entries.push_back(a);
  if (!r.where.empty()) {
    r.where[At(column)] = static_cast<int32_t>(r.Size());
  } else if (r.Size() > longRow_) {
    MakeMap(r);
  }
}

void TFactorizer::MakeMap(TActiveRow& r) {
  r.where.assign(At(l_) + 1, 0);
  for (size_t k = 0; k < r.Size(); ++k) r.where[At(r.columns[k])] = static_cast<int32_t>(k + 1);
}

// The entry at `at` leaves the row; the last takes its place.
void TFactorizer::Take(TActiveRow& r, size_t at) {
  const size_t last = r.Size() - 1;
  if (!r.where.empty()) r.where[At(r.columns[at])] = 0;
  if (at != last) {
    r.columns[at] = r.columns[last];
    r.entries[at] = r.entries[last];
    work.slot[At(r.entries[at].entry)] = static_cast<int32_t>(at);
    if (!r.where.empty()) r.where[At(r.columns[at])] = static_cast<int32_t>(at + 1);
  }
  r.columns.pop_back();
  r.entries.pop_back();
}

// Subtracts the multiple of the pivot row from one row: the entry of the pivot
// column leaves the row's active entries and keeps the multiplier, the pivot
// row's other columns are updated where the row has them and added as fill-in
// (in the pivot row's list order, each at the list's front) where it has not.
bool TFactorizer::EliminateRow(int32_t row, int32_t pivotEntry, Extended pivot, uint32_t stamp) {
  TActiveRow& r = work.active[At(row)];
  const size_t at = At(work.slot[At(pivotEntry)]);
  const Extended multiplier = r.entries[at].value / pivot;
  E(pivotEntry).Value = multiplier;
  const size_t size = r.Size(), pivots = work.pivotColumns.size();
  size_t found = 0;
  if (!r.where.empty() && 4 * pivots < size) {
    for (size_t t = 0; t < pivots; ++t) {
      if (const int32_t k = r.where[At(work.pivotColumns[t])]; k != 0) {
        r.entries[At(k - 1)].value -= multiplier * work.pivotValues[t];
        work.pivotSeen[t] = stamp;
        ++found;
      }
    }
  } else {
    // The places of the row that the pivot row shares, gathered without a
    // branch (a walk over a long row meets them unpredictably), then updated.
    if (work.shared.size() < size && !GrowReported([&] { work.shared.resize(size); })) return false;
    const int32_t* columns = r.columns.data();
    const int32_t* place = work.pivotPlace.data();
    uint32_t* shared = work.shared.data();
    size_t count = 0;
    for (size_t k = 0; k < size; ++k) {
      shared[count] = static_cast<uint32_t>(k);
      count += place[columns[k]] != 0;
    }
    // A zero multiplier (fill-in of an earlier factorisation that this order
    // has not reached yet) changes no value: a finite value less zero is
    // itself, to the bit.
    const Extended* values = work.pivotValues.data();
    if (multiplier != 0 || !work.pivotFinite) {
      for (size_t m = 0; m < count; ++m) {
        const size_t k = shared[m];
        r.entries[k].value -= multiplier * values[place[columns[k]] - 1];
      }
    }
    // Which columns the row has matters only when it lacks some.
    if (count < pivots) {
      for (size_t m = 0; m < count; ++m) work.pivotSeen[At(place[columns[shared[m]]] - 1)] = stamp;
    }
    found = count;
  }
  // Fill-in where the row lacks a column of the pivot row.
  for (size_t t = 0; found < work.pivotColumns.size() && t < work.pivotColumns.size(); ++t) {
    if (work.pivotSeen[t] == stamp) continue;
    const int32_t column = work.pivotColumns[t];
    const int32_t e = AddSparseEntry(s_, row, column, 0, nullptr);
    if (e == 0) return false;
    ++work.columnCount[At(column)];
    const Extended none = 0;
    if (!GrowReported([&] { Append(row, column, {none - multiplier * work.pivotValues[t], e, -++work.fillSerial}); }))
      return false;
  }
  Take(r, at);
  return true;
}

bool TFactorizer::Eliminate(int32_t pivotRow, int32_t pivotColumn, Extended pivot) {
  // The pivot row's other entries in its list order.
  const TActiveRow& own = work.active[At(pivotRow)];
  work.pivotSort.clear();
  for (size_t k = 0; k < own.Size(); ++k) {
    if (own.columns[k] != pivotColumn) work.pivotSort.emplace_back(own.entries[k].order, static_cast<int32_t>(k));
  }
  std::sort(work.pivotSort.begin(), work.pivotSort.end());
  work.pivotColumns.clear();
  work.pivotValues.clear();
  for (const auto& [order, k] : work.pivotSort) {
    work.pivotColumns.push_back(own.columns[At(k)]);
    work.pivotValues.push_back(own.entries[At(k)].value);
    work.pivotPlace[At(own.columns[At(k)])] = static_cast<int32_t>(work.pivotColumns.size());
  }
  work.pivotSeen.assign(work.pivotColumns.size(), 0);
  work.pivotFinite = std::all_of(work.pivotValues.begin(), work.pivotValues.end(),
                                 [](Extended v) { return std::isfinite(v); });
  bool ok = true;
  uint32_t stamp = 0;
  for (int32_t ce = s_.ColumnLists[At(pivotColumn)]; ce != 0 && ok; ce = E(ce).NextInColumn) {
    if (work.order.RowStep[At(E(ce).Row)] == 0) ok = EliminateRow(E(ce).Row, ce, pivot, ++stamp);
  }
  for (const int32_t column : work.pivotColumns) work.pivotPlace[At(column)] = 0;
  StoreActiveValues(pivotRow);
  work.active[At(pivotRow)].columns.clear();
  work.active[At(pivotRow)].entries.clear();
  work.active[At(pivotRow)].where.clear();
  if (!ok) return false;
  for (int32_t ce = s_.ColumnLists[At(pivotColumn)]; ce != 0; ce = E(ce).NextInColumn) {
    const int32_t i = E(ce).Row;
    if (work.order.RowStep[At(i)] != 0 || !InRange(i)) continue;
    Remove(i);
    Insert(i, static_cast<int32_t>(work.active[At(i)].Size()));
  }
  return true;
}

void TFactorizer::StoreActiveValues(int32_t row) {
  for (const TActiveEntry& a : work.active[At(row)].entries) E(a.entry).Value = a.value;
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
    const int32_t row = o.StepRow[At(k)];
    const int32_t pivot = work.diagonal[At(k)];
    const Extended reciprocal = 1.0L / E(pivot).Value;
    E(pivot).Value = reciprocal;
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
  work.fillSerial = 0;
  const bool laid = GrowReported([&] {
    for (int32_t p = f_; p <= l_; ++p) {
      work.rowCount[At(p)] = kUnlistedRow;
      work.active[At(p)].columns.clear();
      work.active[At(p)].entries.clear();
      work.active[At(p)].where.clear();
      for (int32_t e = s_.RowLists[At(p)]; e != 0; e = E(e).NextInRow) {
        ++work.columnCount[At(E(e).Column)];
        Append(p, E(e).Column, {E(e).Value, e, E(e).Column});
      }
    }
  });
  if (!laid) return false;
  work.lowestCount = 0;
  work.highestCount = -1;
  for (int32_t p = f_; p <= l_; ++p) Insert(p, static_cast<int32_t>(work.active[At(p)].Size()));

  Extended lastPivot = 0;
  bool complete = true;
  for (int32_t k = f_; k <= l_ && ErrorNumber <= 0; ++k) {
    ProgressDraw();
    int32_t pivotRow = 0, pivotPlace = -1;
    for (int32_t attempt = 0; attempt <= l_; ++attempt) {
      const int32_t row = TakeLowest();
      if (row == 0) break;
      pivotRow = row;
      pivotPlace = ChoosePivot(row);
      if (pivotPlace < 0) {
        // A row with nothing left to pivot on goes to the back of the queue.
        const int32_t count = work.rowCount[At(row)] + 3;
        work.rowCount[At(row)] = kUnlistedRow;
        if (count >= f_ && count <= l_) Insert(row, count);
        continue;
      }
      work.rowCount[At(row)] = kUnlistedRow;
      if (std::fabs(work.active[At(row)].entries[At(pivotPlace)].value) > kTinyPivot) break;
    }
    if (pivotPlace < 0) {
      Fail(f_ == l_ ? kErrSingularEquation : kErrBlockInconsistent, k);
      complete = false;
      break;
    }
    const TActiveEntry chosen = work.active[At(pivotRow)].entries[At(pivotPlace)];
    const int32_t column = work.active[At(pivotRow)].columns[At(pivotPlace)];
    lastPivot = std::fabs(chosen.value);
    o.RowStep[At(pivotRow)] = k;
    o.StepRow[At(k)] = pivotRow;
    if (lastPivot <= kTinyPivot) {
      Fail(kErrBlockInconsistent, k);
      complete = false;
      break;
    }
    o.ColumnStep[At(column)] = k;
    o.StepColumn[At(k)] = column;
    work.diagonal[At(k)] = chosen.entry;
    if (!Eliminate(pivotRow, column, chosen.value)) {
      complete = false;
      break;
    }
  }
  LastPivotMagnitude = lastPivot;
  LastPivotBlock = unit_.SolverState.CurrentBlock;
  for (int32_t c = 0; c <= work.highestCount; ++c) work.countHead[At(c)] = 0;
  if (!complete || ErrorNumber > 0) {
    // The lists hold the values the elimination reached, as they stood.
    for (int32_t p = f_; p <= l_; ++p) StoreActiveValues(p);
    return false;
  }
  CompleteAndScale();
  return true;
}

}  // namespace

const TPivotOrder& LastPivotOrder() { return work.order; }

int32_t LargeBlockLeast() { return largeBlockLeast; }
void SetLargeBlockLeast(int32_t least) { largeBlockLeast = least; }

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
  if (l - f + 1 >= largeBlockLeast) {
    const TLargeBlockOutcome outcome = SolveLargeBlock(*unit, rhs);
    if (outcome != TLargeBlockOutcome::UseOwnLU) return;
  }
  if (!FactorizeBlock()) return;

  TStructuralArrays& s = *unit->Structure;
  const TPivotOrder& o = work.order;
  auto E = [&](int32_t e) -> TSparseEntry& { return s.Entries[At(e)]; };
  // The substitutions run in pivot order: step k's row is the row chosen at k
  // and an entry's column counts as the step of its column. That is what the
  // lists renumbered into pivot order would give, term for term, and they
  // need no renumbering back.
  PollUserBreak();

  std::vector<Extended>& r = work.scratch;
  for (int32_t k = f; k <= l; ++k) r[At(k)] = rhs[At(o.StepRow[At(k)])];
  if (ErrorNumber <= 0) {
    for (int32_t k = f; k <= l; ++k) {
      for (int32_t e = s.RowLists[At(o.StepRow[At(k)])]; e != 0; e = E(e).NextInRow) {
        const int32_t j = o.ColumnStep[At(E(e).Column)];
        if (j < k) r[At(k)] -= r[At(j)] * E(e).Value;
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
      for (int32_t e = s.RowLists[At(o.StepRow[At(k)])]; e != 0; e = E(e).NextInRow) {
        const int32_t j = o.ColumnStep[At(E(e).Column)];
        if (j > k) r[At(k)] -= r[At(j)] * E(e).Value;
      }
    }
    PollUserBreak();
  }
  for (int32_t c = f; c <= l; ++c) rhs[At(c)] = r[At(o.ColumnStep[At(c)])];
}

}  // namespace ombrel
