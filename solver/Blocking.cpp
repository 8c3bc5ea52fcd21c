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

// The scratch of one blocking, for positions 0..n (rows up to the row count).
struct TBlockingWork {
  std::vector<int32_t> enteredInRow;  // per variable: the last row that entered it
  std::vector<uint8_t> matched;       // per row position
  std::vector<int32_t> visited;       // columns marked by the current augmenting search
  std::vector<int32_t> searchColumns; // the columns of the current augmenting path
  std::vector<int32_t> searchCursors;
  // The matching moves rows by these two maps alone and renumbers the lists
  // once at its end: the physical row (its number when the lists were built)
  // at each position and the position of each physical row.
  std::vector<int32_t> rowAt, positionOf;
  // Per column: where the next search for an unmatched row in it begins. A row
  // once at a matched position stays at one, so the rows passed over stay
  // passed over.
  std::vector<int32_t> lookahead;
  // The column lists as arrays of physical rows, which the searches walk
  // without touching the entries: columnRows[columnStart[c] ..
  // columnStart[c + 1]) in list order.
  std::vector<int32_t> columnStart, columnRows;
  std::vector<int32_t> order;         // positions in block order, from index 1
  std::vector<int32_t> stack, path, groupBottoms, cursor, stackPosition;
  std::vector<int8_t> state;          // 0 not reached, 1 on the stack, -1 in a block
};

bool Allocate(TBlockingWork& w, const TProgramUnitRec& unit, int32_t n) {
  return GrowReported([&] {
    w.enteredInRow.assign(At(unit.VariableCount()) + 1, 0);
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
  void PruneToBlocks();

 private:
  void AddIncidence(int32_t row, TEquationRec* equation, int32_t variable);
  bool FindAugmentingPath(int32_t start);
  void Exchange(int32_t a, int32_t b);
  int32_t PositionAt(int32_t k) const { return w_.positionOf[At(w_.columnRows[At(k)])]; }
  void PushNode(int32_t v);

  TProgramUnitRec& unit_;
  TStructuralArrays& s_;
  TBlockingWork& w_;
  int32_t n_;
};

void TBlocker::AddIncidence(int32_t row, TEquationRec* equation, int32_t variable) {
  if (variable < 1 || variable > unit_.VariableCount()) return;
  if (w_.enteredInRow[At(variable)] == row) return;
  const int16_t status = unit_.Var(variable).Status;
  if (status <= 0 || status > kMaxVariables) return;
  if (AddSparseEntry(s_, row, status, variable, equation) == 0) return;
  w_.enteredInRow[At(variable)] = row;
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
    const std::vector<int32_t>& code = eq->Code;
    for (size_t i = 0; i < code.size() && ErrorNumber <= 0;) {
      const int32_t word = code[i];
      if (word == tgModuleArgsStart) break;  // the rest belongs to another program unit
      if ((word == tgVariable || word == tgImaginaryPart) && i + 1 < code.size()) {
        const int32_t v = code[i + 1];
        AddIncidence(row, eq, v);
        if (unit_.HasVariable(v) && unit_.Var(v).GuessVar != 0) AddIncidence(row, eq, unit_.Var(v).GuessVar);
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
  }
  return row;
}

void TBlocker::Exchange(int32_t a, int32_t b) {
  std::swap(w_.rowAt[At(a)], w_.rowAt[At(b)]);
  w_.positionOf[At(w_.rowAt[At(a)])] = a;
  w_.positionOf[At(w_.rowAt[At(b)])] = b;
}

// Looks for a row for column `start` (the target position) along columns whose
// rows are matched, exchanging rows so that the target gets a diagonal entry.
bool TBlocker::FindAugmentingPath(int32_t start) {
  const int32_t target = start;
  auto enter = [&](int32_t column) -> bool {
    s_.VisitMarks[At(column)] = 1;
    w_.visited.push_back(column);
    const int32_t end = w_.columnStart[At(column) + 1];
    for (int32_t k = w_.lookahead[At(column)]; k < end; ++k) {
      const int32_t r = PositionAt(k);
      if (!w_.matched[At(r)]) {
        w_.lookahead[At(column)] = k;
        Exchange(r, target);
        return true;
      }
    }
    w_.lookahead[At(column)] = end;
    w_.searchColumns.push_back(column);
    w_.searchCursors.push_back(w_.columnStart[At(column)]);
    return false;
  };
  w_.searchColumns.clear();
  w_.searchCursors.clear();
  if (enter(start)) return true;
  while (!w_.searchColumns.empty()) {
    int32_t& cursor = w_.searchCursors.back();
    if (cursor == w_.columnStart[At(w_.searchColumns.back()) + 1]) {
      w_.searchColumns.pop_back();
      w_.searchCursors.pop_back();
      continue;
    }
    const int32_t r = PositionAt(cursor++);
    if (s_.VisitMarks[At(r)]) continue;
    if (enter(r)) {
      // Each column on the path hands its row on to the target, deepest first.
      Exchange(r, target);
      for (size_t k = w_.searchColumns.size(); k-- > 1;) Exchange(w_.searchColumns[k], target);
      return true;
    }
  }
  return false;
}

void TBlocker::MatchEquations(int32_t rowCount) {
  const int32_t positions = std::max(n_, rowCount);
  if (!GrowReported([&] {
        w_.matched.assign(At(positions) + 1, 0);
        w_.rowAt.resize(At(positions) + 1);
        w_.positionOf.resize(At(positions) + 1);
        w_.columnStart.assign(At(n_) + 2, 0);
        w_.columnRows.clear();
        for (int32_t c = 1; c <= n_; ++c) {
          w_.columnStart[At(c)] = static_cast<int32_t>(w_.columnRows.size());
          for (int32_t e = s_.ColumnLists[At(c)]; e != 0; e = s_.Entries[At(e)].NextInColumn)
            w_.columnRows.push_back(s_.Entries[At(e)].Row);
        }
        w_.columnStart[At(n_) + 1] = static_cast<int32_t>(w_.columnRows.size());
        w_.lookahead.assign(w_.columnStart.begin(), w_.columnStart.end() - 1);
      }))
    return;
  for (int32_t p = 0; p <= positions; ++p) w_.rowAt[At(p)] = w_.positionOf[At(p)] = p;
  for (int32_t i = 1; i <= n_; ++i) {
    if (FindAugmentingPath(i)) w_.matched[At(i)] = 1;
    for (int32_t c : w_.visited) s_.VisitMarks[At(c)] = 0;
    w_.visited.clear();
  }
  PermuteRows(s_, w_.rowAt, 1, positions);
}

void TBlocker::PushNode(int32_t v) {
  w_.state[At(v)] = 1;
  w_.stackPosition[At(v)] = static_cast<int32_t>(w_.stack.size());
  w_.stack.push_back(v);
  w_.path.push_back(v);
  w_.groupBottoms.push_back(w_.stackPosition[At(v)]);
  w_.cursor[At(v)] = s_.RowLists[At(v)];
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
    if (const int32_t e = w_.cursor[At(v)]; e != 0) {
      w_.cursor[At(v)] = s_.Entries[At(e)].NextInRow;
      const int32_t w = s_.Entries[At(e)].Column;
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

void TBlocker::RecordBlocks() {
  s_.BlockEnds[0] = 0;
  for (TVariableRec& v : unit_.Variables) v.BlockNumber = 0;
  for (int32_t b = 1; b <= unit_.BlockCount; ++b) {
    for (int32_t k = s_.BlockEnds[At(b - 1)] + 1; k <= s_.BlockEnds[At(b)]; ++k) {
      for (int32_t e = s_.RowLists[At(w_.order[At(k)])]; e != 0; e = s_.Entries[At(e)].NextInRow) {
        const TSparseEntry& entry = s_.Entries[At(e)];
        if (entry.Equation) entry.Equation->BlockNumber = b;
        if (unit_.HasVariable(entry.Variable) && unit_.Var(entry.Variable).BlockNumber <= 0)
          unit_.Var(entry.Variable).BlockNumber = static_cast<int16_t>(b);
      }
    }
  }
}

void TBlocker::PruneToBlocks() {
  for (int32_t b = 1; b <= unit_.BlockCount; ++b) {
    const int32_t first = s_.BlockEnds[At(b - 1)] + 1, last = s_.BlockEnds[At(b)];
    for (int32_t p = first; p <= last; ++p) {
      int32_t* link = &s_.RowLists[At(p)];
      while (*link != 0) {
        const int32_t e = *link;
        TSparseEntry& entry = s_.Entries[At(e)];
        if (entry.Column < first || entry.Column > last) {
          *link = entry.NextInRow;
          FreeSparseEntry(s_, e);
        } else {
          link = &entry.NextInRow;
        }
      }
    }
    unit_.RangeFirst = static_cast<int16_t>(first);
    unit_.RangeLast = static_cast<int16_t>(last);
  }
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
  if (ErrorNumber <= 0) blocker.MatchEquations(rows);
  if (ErrorNumber <= 0) blocker.FindBlocks();
  if (ErrorNumber > 0) {
    // 75 was shown by the allocator and a cancel is never shown.
    if (ErrorNumber != kErrOutOfMemory && ErrorNumber != kErrCancelled)
      ShowAlert(GetMessageText(ErrorNumber), akErrorOK, true);
    return;
  }
  blocker.RecordBlocks();
  TStructuralArrays& s = *unit->Structure;
  PermuteRows(s, work.order, 1, n);
  PermuteColumns(s, work.order, 1, n);
  if (unit->EquationCount == unit->UnknownCount) {
    blocker.PruneToBlocks();
    unit->SolverState.RangeSize = unit->UnknownCount;
  }
  SortIncidenceLists(s, 1, n);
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
