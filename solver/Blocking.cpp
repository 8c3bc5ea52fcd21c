#include "solver/Blocking.h"

#include <algorithm>
#include <vector>

#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/NumericUtils.h"
#include "core/PostfixCode.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "solver/IncidenceLists.h"
#include "solver/SolverMemory.h"

namespace ombrel {

namespace {

size_t At(int32_t i) { return static_cast<size_t>(i); }

// One column as the matching's searches see it when they enter it: its rows
// are columnRows[Begin .. End).
struct TMatchColumn {
  int32_t Begin = 0, End = 0;
  // Where the next search for an unmatched row in it begins. A row once at a
  // matched position stays at one, so the rows passed over stay passed over.
  int32_t Lookahead = 0;
};

// A column on the path of a search and the next of its rows to try.
struct TSearchStep {
  int32_t Column, Cursor, End;
};

struct TMadeEntry {
  int32_t Entry, Variable;
};

// A kept entry of a row and its column in block order.
struct TPlacedEntry {
  int32_t Entry, Column;
};

// The scratch of one blocking, for positions 0..n (rows up to the row count).
// The stages after the list building read the incidence from the compact
// arrays here, never through the linked entries, which are only written, once,
// in their final order at the end.
struct TBlockingWork {
  std::vector<int32_t> enteredInRow;  // per variable: the last row that entered it
  // Per variable: its column (0 for none) and the variable its guess is taken from.
  std::vector<int16_t> columnOf, guessOf;
  // The entries in the order they were made: row r's are made[rowStart[r] ..
  // rowStart[r + 1]), its list running from the last made to the first; their
  // columns apart, for the searches that read nothing else.
  std::vector<TMadeEntry> made;
  std::vector<int32_t> madeColumn;
  std::vector<int32_t> rowStart;
  std::vector<TEquationRec*> rowEquation;
  std::vector<int16_t> lowestBlock;   // per variable
  std::vector<uint8_t> matched;       // per row position
  // The matching moves rows by these two maps alone: the physical row (its
  // number when the lists were built) at each position and the position of
  // each physical row.
  std::vector<int32_t> rowAt, positionOf;
  std::vector<TMatchColumn> columns;
  std::vector<int32_t> columnRows;    // physical rows, each column's in list order
  std::vector<TSearchStep> searchPath;  // the current augmenting path, from the target
  // The columns the current search entered, a byte each so that the test every
  // step of a search makes reads little, and their list for the clearing.
  std::vector<uint8_t> entered;
  std::vector<int32_t> enteredList;
  std::vector<int32_t> order;         // positions in block order, from index 1
  std::vector<int32_t> stack, path, groupBottoms, cursor, stackPosition;
  std::vector<int8_t> state;          // 0 not reached, 1 on the stack, -1 in a block
};

bool Allocate(TBlockingWork& w, const TProgramUnitRec& unit, int32_t n) {
  return GrowReported([&] {
    const size_t variables = At(unit.VariableCount()) + 1;
    w.enteredInRow.assign(variables, 0);
    w.lowestBlock.assign(variables, 0);
    // One pass in variable order, so that the list building does not reach
    // into a variable record for every occurrence.
    w.columnOf.assign(variables, 0);
    w.guessOf.assign(variables, 0);
    for (size_t v = 1; v < variables; ++v) {
      const TVariableRec& var = unit.Variables[v - 1];
      if (var.Status > 0 && var.Status <= kMaxVariables) w.columnOf[v] = var.Status;
      w.guessOf[v] = var.GuessVar;
    }
    w.rowStart.assign(2, 0);
    w.rowStart.reserve(At(kMaxVariables) + 2);
    w.rowEquation.assign(1, nullptr);
    w.rowEquation.reserve(At(kMaxVariables) + 1);
    w.made.reserve(4 * At(n) + 16);
    w.madeColumn.reserve(4 * At(n) + 16);
    w.order.assign(1, 0);
    w.order.reserve(At(n) + 1);
    w.cursor.assign(At(n) + 1, 0);
    w.stackPosition.assign(At(n) + 1, 0);
    w.state.assign(At(n) + 1, 0);
    w.stack.reserve(At(n));
    w.path.reserve(At(n));
    w.groupBottoms.reserve(At(n));
  });
}

class TBlocker {
 public:
  TBlocker(TProgramUnitRec& unit, TBlockingWork& work)
      : unit_(unit), s_(*unit.Structure), w_(work), n_(unit.UnknownCount) {}

  // Rows 1, 2, ... for the equations that take part; returns the row count.
  int32_t BuildIncidenceLists();
  void MatchEquations(int32_t rowCount);
  void FindBlocks();
  void RecordBlocks();
  // The lists in block order, sorted, and in a square model only each block's
  // own entries; false after a reported lack of memory, the lists untouched.
  bool ArrangeLists(bool pruneToBlocks);
  // The lists as the matching left them, for a blocking that stops after it.
  void KeepMatchedRows() { PermuteRows(s_, w_.rowAt, 1, positions_); }

 private:
  void AddIncidence(int32_t row, TEquationRec* equation, int32_t variable);
  bool FindAugmentingPath(int32_t start);
  bool TakeUnmatchedRow(int32_t column, int32_t& position);
  void HandRowsOn(int32_t target, int32_t length, int32_t free, int32_t deepest = 0);
  void PushNode(int32_t v);
  int32_t RowEnd(int32_t row) const { return w_.rowStart[At(row) + 1]; }

  TProgramUnitRec& unit_;
  TStructuralArrays& s_;
  TBlockingWork& w_;
  int32_t n_;
  int32_t positions_ = 0;
};

void TBlocker::AddIncidence(int32_t row, TEquationRec* equation, int32_t variable) {
  if (variable < 1 || variable > unit_.VariableCount()) return;
  if (w_.enteredInRow[At(variable)] == row) return;
  const int32_t column = w_.columnOf[At(variable)];
  if (column == 0) return;
  if ((w_.made.size() == w_.made.capacity() || w_.madeColumn.size() == w_.madeColumn.capacity()) &&
      !GrowReported([&] {
        w_.made.reserve(2 * w_.made.size());
        w_.madeColumn.reserve(2 * w_.made.size());
      }))
    return;
  const int32_t e = AddSparseEntry(s_, row, column, variable, equation);
  if (e == 0) return;
  w_.enteredInRow[At(variable)] = row;
  w_.made.push_back(TMadeEntry{e, variable});
  w_.madeColumn.push_back(column);
}

int32_t TBlocker::BuildIncidenceLists() {
  std::fill(s_.RowLists.begin() + 1, s_.RowLists.begin() + n_ + 1, 0);
  std::fill(s_.ColumnLists.begin() + 1, s_.ColumnLists.begin() + n_ + 1, 0);
  int32_t row = 0;
  for (TEquationRec* eq = unit_.FirstEquation; eq && ErrorNumber <= 0; eq = eq->Next) {
    PollUserBreak();
    if (ErrorNumber > 0) break;
    if (eq->LeftOutFlag) continue;
    if (row == kMaxVariables) {
      // The list heads end at position 12,000.
      ErrorNumber = kErrTooManyUnknowns;
      break;
    }
    ++row;
    w_.rowEquation.push_back(eq);
    // Each equation's code lies in a block of its own: the code two equations
    // on and the record three on are fetched while this one is read.
    if (const TEquationRec* next = eq->Next) {
      if (const TEquationRec* second = next->Next) {
        __builtin_prefetch(second->Code.data());
        __builtin_prefetch(second->Next);
      }
    }
    const std::vector<int32_t>& code = eq->Code;
    for (size_t i = 0; i < code.size() && ErrorNumber <= 0;) {
      const int32_t word = code[i];
      if (word == tgModuleArgsStart) break;  // the rest belongs to another program unit
      if ((word == tgVariable || word == tgImaginaryPart) && i + 1 < code.size()) {
        const int32_t v = code[i + 1];
        AddIncidence(row, eq, v);
        if (unit_.HasVariable(v) && w_.guessOf[At(v)] != 0) AddIncidence(row, eq, w_.guessOf[At(v)]);
        i += 2;
      } else {
        i += TakesOperandWord(word) ? 2 : 1;
      }
    }
    for (const TArgListRec* call = eq->Side().CallList.get(); call && ErrorNumber <= 0; call = call->Next.get()) {
      const TFuncProcRec* routine = CommonRoutineOf(*call);
      if (!routine) continue;
      for (const auto& local : routine->Locals) {
        if (local->LocalNumber < 0) AddIncidence(row, eq, -local->LocalNumber);
      }
    }
    w_.rowStart.push_back(static_cast<int32_t>(w_.made.size()));
  }
  return row;
}

// Scans a column's rows from its lookahead for one at an unmatched position.
bool TBlocker::TakeUnmatchedRow(int32_t column, int32_t& position) {
  TMatchColumn& c = w_.columns[At(column)];
  for (int32_t k = c.Lookahead; k < c.End; ++k) {
    const int32_t r = w_.positionOf[At(w_.columnRows[At(k)])];
    if (!w_.matched[At(r)]) {
      c.Lookahead = k;
      position = r;
      return true;
    }
  }
  c.Lookahead = c.End;
  return false;
}

// Each column on the path below the target takes the row of the next one, the
// deepest (`deepest`, the path's length-th) the unmatched row found at `free`,
// and `free` the target's row: the rotation that exchanging one row at a time
// with the target makes, written once per row.
void TBlocker::HandRowsOn(int32_t target, int32_t length, int32_t free, int32_t deepest) {
  int32_t* const rowAt = w_.rowAt.data();
  int32_t* const positionOf = w_.positionOf.data();
  const int32_t targetRow = rowAt[target], freeRow = rowAt[free];
  int32_t previous = target;
  for (int32_t k = 1; k <= length; ++k) {
    const int32_t p = k < length ? w_.searchPath[At(k)].Column : deepest;
    const int32_t row = rowAt[p];
    rowAt[previous] = row;
    positionOf[row] = previous;
    previous = p;
  }
  rowAt[previous] = freeRow;
  positionOf[freeRow] = previous;
  if (free != target) {
    rowAt[free] = targetRow;
    positionOf[targetRow] = free;
  }
}

// Looks for a row for column `start` (the target position) along columns whose
// rows are matched, depth first in list order, exchanging rows so that the
// target gets a diagonal entry.
bool TBlocker::FindAugmentingPath(int32_t start) {
  const int32_t target = start;
  TMatchColumn* const columns = w_.columns.data();
  const int32_t* const columnRows = w_.columnRows.data();
  const int32_t* const positionOf = w_.positionOf.data();
  TSearchStep* const path = w_.searchPath.data();
  uint8_t* const entered = w_.entered.data();
  int32_t* const enteredList = w_.enteredList.data();
  int32_t enteredCount = 0;
  auto clearEntered = [&] {
    for (int32_t k = 0; k < enteredCount; ++k) entered[enteredList[k]] = 0;
  };
  int32_t free = 0;
  if (TakeUnmatchedRow(start, free)) {
    HandRowsOn(target, 0, free);
    return true;
  }
  entered[start] = 1;
  enteredList[enteredCount++] = start;
  int32_t depth = 0;
  path[0] = TSearchStep{start, columns[start].Begin, columns[start].End};
  while (depth >= 0) {
    TSearchStep& step = path[depth];
    if (step.Cursor == step.End) {
      --depth;
      continue;
    }
    const int32_t r = positionOf[columnRows[step.Cursor++]];
    if (entered[r]) continue;
    entered[r] = 1;
    enteredList[enteredCount++] = r;
    if (TakeUnmatchedRow(r, free)) {
      HandRowsOn(target, depth + 1, free, r);
      clearEntered();
      return true;
    }
    path[++depth] = TSearchStep{r, columns[r].Begin, columns[r].End};
  }
  clearEntered();
  return false;
}

void TBlocker::MatchEquations(int32_t rowCount) {
  positions_ = std::max(n_, rowCount);
  if (!GrowReported([&] {
        w_.matched.assign(At(positions_) + 1, 0);
        w_.rowAt.resize(At(positions_) + 1);
        w_.positionOf.resize(At(positions_) + 1);
        // Rows past the last equation's (positions beyond it) have no entries.
        w_.rowStart.resize(At(positions_) + 2, w_.rowStart.back());
        // Each column's rows in the order of its list, the last made first.
        w_.columns.assign(At(n_) + 1, TMatchColumn());
        for (const int32_t c : w_.madeColumn) {
          if (c <= n_) ++w_.columns[At(c)].End;
        }
        int32_t begin = 0;
        for (int32_t c = 1; c <= n_; ++c) {
          TMatchColumn& column = w_.columns[At(c)];
          column.Begin = column.Lookahead = begin;
          begin += column.End;
          column.End = column.Begin;
        }
        w_.columnRows.resize(At(begin));
        for (int32_t row = rowCount; row >= 1; --row) {
          for (int32_t k = RowEnd(row); k-- > w_.rowStart[At(row)];) {
            const int32_t c = w_.madeColumn[At(k)];
            if (c <= n_) w_.columnRows[At(w_.columns[At(c)].End++)] = row;
          }
        }
        w_.searchPath.resize(At(n_) + 1);
        w_.entered.assign(At(n_) + 1, 0);
        w_.enteredList.resize(At(n_) + 1);
      }))
    return;
  for (int32_t p = 0; p <= positions_; ++p) w_.rowAt[At(p)] = w_.positionOf[At(p)] = p;
  for (int32_t i = 1; i <= n_; ++i) {
    if (FindAugmentingPath(i)) w_.matched[At(i)] = 1;
  }
}

void TBlocker::PushNode(int32_t v) {
  w_.state[At(v)] = 1;
  w_.stackPosition[At(v)] = static_cast<int32_t>(w_.stack.size());
  w_.stack.push_back(v);
  w_.path.push_back(v);
  w_.groupBottoms.push_back(w_.stackPosition[At(v)]);
  w_.cursor[At(v)] = RowEnd(w_.rowAt[At(v)]);
}

// The strongly connected components of "row v needs the variable of column w",
// each kept on the stack as groups of consecutive nodes; a group whose bottom
// node is finished is a block. Blocks come out with every block needing only
// itself and earlier blocks.
void TBlocker::FindBlocks() {
  int32_t assigned = 0;
  int32_t nextStart = 1;
  unit_.BlockCount = 0;
  while (assigned < n_) {
    if (w_.path.empty()) {
      while (w_.state[At(nextStart)] != 0) ++nextStart;
      PushNode(nextStart);
    }
    const int32_t v = w_.path.back();
    // The row's list, from its last made entry.
    if (int32_t& k = w_.cursor[At(v)]; k > w_.rowStart[At(w_.rowAt[At(v)])]) {
      const int32_t w = w_.madeColumn[At(--k)];
      if (w == v || w < 1 || w > n_) continue;
      if (w_.state[At(w)] == 0) {
        PushNode(w);
      } else if (w_.state[At(w)] == 1) {
        const int32_t position = w_.stackPosition[At(w)];
        while (!w_.groupBottoms.empty() && w_.groupBottoms.back() > position) w_.groupBottoms.pop_back();
        if (w_.groupBottoms.empty()) {
          ErrorNumber = kErrInconsistentSet;
          return;
        }
      }
      continue;
    }
    if (w_.groupBottoms.empty()) {
      ErrorNumber = kErrInconsistentSet;
      return;
    }
    if (w_.stack[At(w_.groupBottoms.back())] == v) {
      w_.groupBottoms.pop_back();
      ++unit_.BlockCount;
      w_.order.push_back(v);
      while (w_.stack.back() != v) {
        const int32_t x = w_.stack.back();
        w_.stack.pop_back();
        w_.order.push_back(x);
        w_.state[At(x)] = -1;
      }
      w_.stack.pop_back();
      w_.state[At(v)] = -1;
      assigned = static_cast<int32_t>(w_.order.size()) - 1;
      s_.BlockEnds[At(unit_.BlockCount)] = static_cast<int16_t>(assigned);
    }
    w_.path.pop_back();
  }
}

// Every equation takes its block and every variable the lowest block in which
// it occurs.
void TBlocker::RecordBlocks() {
  s_.BlockEnds[0] = 0;
  std::vector<int16_t>& lowest = w_.lowestBlock;
  for (int32_t b = 1; b <= unit_.BlockCount; ++b) {
    for (int32_t k = s_.BlockEnds[At(b - 1)] + 1; k <= s_.BlockEnds[At(b)]; ++k) {
      const int32_t row = w_.rowAt[At(w_.order[At(k)])];
      const int32_t first = w_.rowStart[At(row)], end = RowEnd(row);
      if (first < end) w_.rowEquation[At(row)]->BlockNumber = b;
      for (int32_t e = first; e < end; ++e) {
        int16_t& block = lowest[At(w_.made[At(e)].Variable)];
        if (block == 0) block = static_cast<int16_t>(b);
      }
    }
  }
  for (size_t v = 0; v < unit_.Variables.size(); ++v) unit_.Variables[v].BlockNumber = lowest[v + 1];
}

// The lists as moving them by the matching, then by the block order, pruning
// them and sorting them one list at a time would leave them, worked out in
// compact arrays and written entry by entry, once: rows and columns 1..n in
// block order, every row list by increasing column and every column list by
// increasing row, the entries of a row outside its block's columns freed in a
// square model. Rows past n keep their lists and columns past n theirs (the
// entries renumbered), and an entry in a column past n leaves the row lists,
// as the sorting leaves them.
bool TBlocker::ArrangeLists(bool pruneToBlocks) {
  const int32_t n = n_;
  std::vector<int32_t> columnPosition, rowBegin, columnStart, fill, byColumn, nextInColumn;
  std::vector<TPlacedEntry> placed;
  if (!GrowReported([&] {
        columnPosition.assign(At(n) + 1, 0);
        rowBegin.assign(At(n) + 2, 0);
        columnStart.assign(At(n) + 2, 0);
        placed.reserve(w_.made.size());
        byColumn.reserve(w_.made.size());
        nextInColumn.reserve(w_.made.size());
        fill.reserve(At(n) + 1);
      }))
    return false;
  for (int32_t p = 1; p <= n; ++p) columnPosition[At(w_.order[At(p)])] = p;
  auto finalColumn = [&](int32_t k) {
    const int32_t c = w_.madeColumn[At(k)];
    return c <= n ? columnPosition[At(c)] : c;
  };
  for (int32_t p = n + 1; p <= positions_; ++p) {
    const int32_t row = w_.rowAt[At(p)];
    for (int32_t k = w_.rowStart[At(row)]; k < RowEnd(row); ++k) {
      TSparseEntry& entry = s_.Entries[At(w_.made[At(k)].Entry)];
      entry.Row = p;
      entry.Column = finalColumn(k);
    }
    s_.RowLists[At(p)] = RowEnd(row) > w_.rowStart[At(row)] ? w_.made[At(RowEnd(row) - 1)].Entry : 0;
  }
  // Each row's kept entries by increasing column, those of one column in list order.
  int32_t block = 1;
  for (int32_t p = 1; p <= n; ++p) {
    while (s_.BlockEnds[At(block)] < p) ++block;
    const int32_t first = s_.BlockEnds[At(block - 1)] + 1, last = s_.BlockEnds[At(block)];
    const int32_t row = w_.rowAt[At(w_.order[At(p)])];
    const size_t begin = placed.size();
    rowBegin[At(p)] = static_cast<int32_t>(begin);
    for (int32_t k = RowEnd(row); k-- > w_.rowStart[At(row)];) {
      const int32_t e = w_.made[At(k)].Entry;
      const int32_t c = finalColumn(k);
      if (pruneToBlocks && (c < first || c > last)) {
        FreeSparseEntry(s_, e);
      } else if (c > n) {
        s_.Entries[At(e)].Row = p;
      } else {
        size_t at = placed.size();
        placed.push_back(TPlacedEntry{e, c});
        for (; at > begin && placed[at - 1].Column > c; --at) placed[at] = placed[at - 1];
        placed[at] = TPlacedEntry{e, c};
        ++columnStart[At(c) + 1];
      }
    }
  }
  rowBegin[At(n) + 1] = static_cast<int32_t>(placed.size());
  // Each column's by increasing row, those of one row in the reverse of its list.
  for (int32_t c = 1; c <= n; ++c) columnStart[At(c) + 1] += columnStart[At(c)];
  byColumn.resize(placed.size());
  nextInColumn.assign(placed.size(), 0);
  fill.assign(columnStart.begin(), columnStart.end() - 1);
  for (int32_t p = 1; p <= n; ++p) {
    for (int32_t k = rowBegin[At(p) + 1]; k-- > rowBegin[At(p)];)
      byColumn[At(fill[At(placed[At(k)].Column)]++)] = k;
  }
  for (int32_t c = 1; c <= n; ++c) {
    const int32_t begin = columnStart[At(c)], end = columnStart[At(c) + 1];
    s_.ColumnLists[At(c)] = begin < end ? placed[At(byColumn[At(begin)])].Entry : 0;
    for (int32_t k = begin; k + 1 < end; ++k)
      nextInColumn[At(byColumn[At(k)])] = placed[At(byColumn[At(k) + 1])].Entry;
  }
  for (int32_t p = 1; p <= n; ++p) {
    const int32_t begin = rowBegin[At(p)], end = rowBegin[At(p) + 1];
    s_.RowLists[At(p)] = begin < end ? placed[At(begin)].Entry : 0;
    for (int32_t k = begin; k < end; ++k) {
      TSparseEntry& entry = s_.Entries[At(placed[At(k)].Entry)];
      entry.Row = p;
      entry.Column = placed[At(k)].Column;
      entry.NextInRow = k + 1 < end ? placed[At(k) + 1].Entry : 0;
      entry.NextInColumn = nextInColumn[At(k)];
    }
  }
  if (positions_ >= 1) s_.HeadsInUse = std::max(s_.HeadsInUse, positions_);
  return true;
}

}  // namespace

const TFuncProcRec* CommonRoutineOf(const TArgListRec& call) {
  const TFuncProcRec* routine = call.Kind > 0 ? FuncProcAt(call.Kind) : nullptr;
  return routine && routine->HasCommonLocals ? routine : nullptr;
}

void BlockEquationSet() {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit || !unit->Structure) return;
  const int32_t n = unit->UnknownCount;
  if (n > kMaxVariables) {
    ErrorNumber = kErrTooManyUnknowns;
    ShowAlert(GetMessageText(ErrorNumber), akErrorOK, true);
    return;
  }
  unit->SolverState.RangeSize = n;
  TBlockingWork work;
  if (!Allocate(work, *unit, n)) return;
  unit->RangeFirst = 1;
  unit->RangeLast = static_cast<int16_t>(n);

  TBlocker blocker(*unit, work);
  const int32_t rows = blocker.BuildIncidenceLists();
  if (ErrorNumber <= 0) {
    blocker.MatchEquations(rows);
    if (ErrorNumber <= 0) {
      blocker.FindBlocks();
      if (ErrorNumber > 0) blocker.KeepMatchedRows();
    }
  }
  if (ErrorNumber > 0) {
    // 75 was shown by the allocator and a cancel is never shown.
    if (ErrorNumber != kErrOutOfMemory && ErrorNumber != kErrCancelled)
      ShowAlert(GetMessageText(ErrorNumber), akErrorOK, true);
    return;
  }
  blocker.RecordBlocks();
  const TStructuralArrays& s = *unit->Structure;
  const bool square = unit->EquationCount == unit->UnknownCount;
  if (!blocker.ArrangeLists(square)) return;
  if (square) {
    // The range of the last block, as the pruning of each block in turn leaves it.
    if (unit->BlockCount > 0) {
      unit->RangeFirst = static_cast<int16_t>(s.BlockEnds[static_cast<size_t>(unit->BlockCount) - 1] + 1);
      unit->RangeLast = s.BlockEnds[static_cast<size_t>(unit->BlockCount)];
    }
    unit->SolverState.RangeSize = unit->UnknownCount;
  }
}

void BlockEquations() {
  if (!CurrentProgramUnit) return;
  if (CurrentProgramUnit->UnknownCount > kMaxVariables) {
    ErrorNumber = kErrTooManyUnknowns;
    ShowAlert(GetMessageText(ErrorNumber), akErrorOK, true);
    return;
  }
  FreeIncidenceLists();
  for (auto& unit : ProgramUnits) {
    if (ErrorNumber >= 1) break;
    if (!unit || !unit->Structure) continue;
    CurrentProgramUnit = unit.get();
    BlockEquationSet();
  }
  CurrentProgramUnit = MainProgramUnit();
  BlocksKnown = ErrorNumber == 0;
}

}  // namespace ombrel
