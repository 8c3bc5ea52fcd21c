#include "solver/IncidenceLists.h"

#include <algorithm>

#include "solver/LargeBlockLU.h"
#include "solver/SolverMemory.h"

namespace ombrel {

namespace {

void NoteHead(TStructuralArrays& s, int32_t position) {
  if (position > s.HeadsInUse) s.HeadsInUse = position;
}

}  // namespace

int32_t AddSparseEntry(TStructuralArrays& s, int32_t row, int32_t column, int32_t variable,
                       TEquationRec* equation) {
  int32_t e = s.FreeEntries;
  if (e != 0) {
    s.FreeEntries = s.Entries[static_cast<size_t>(e)].NextInRow;
  } else {
    // Fourfold growth: fewer copies of a pool that fill-in makes large.
    if (!GrowReported([&] {
          if (s.Entries.size() == s.Entries.capacity() && s.Entries.size() >= 4096)
            s.Entries.reserve(4 * s.Entries.size());
          s.Entries.emplace_back();
        }))
      return 0;
    e = static_cast<int32_t>(s.Entries.size() - 1);
  }
  TSparseEntry& entry = s.Entries[static_cast<size_t>(e)];
  entry.Row = row;
  entry.Column = column;
  entry.Value = 0;
  entry.Variable = variable;
  entry.Equation = equation;
  entry.NextInRow = s.RowLists[static_cast<size_t>(row)];
  entry.NextInColumn = s.ColumnLists[static_cast<size_t>(column)];
  s.RowLists[static_cast<size_t>(row)] = e;
  s.ColumnLists[static_cast<size_t>(column)] = e;
  NoteHead(s, std::max(row, column));
  return e;
}

void FreeSparseEntry(TStructuralArrays& s, int32_t entry) {
  TSparseEntry& e = s.Entries[static_cast<size_t>(entry)];
  e = TSparseEntry();
  e.NextInRow = s.FreeEntries;
  s.FreeEntries = entry;
}

void SwapRows(TStructuralArrays& s, int32_t a, int32_t b) {
  std::swap(s.RowLists[static_cast<size_t>(a)], s.RowLists[static_cast<size_t>(b)]);
  for (int32_t e = s.RowLists[static_cast<size_t>(a)]; e != 0; e = s.Entries[static_cast<size_t>(e)].NextInRow)
    s.Entries[static_cast<size_t>(e)].Row = a;
  for (int32_t e = s.RowLists[static_cast<size_t>(b)]; e != 0; e = s.Entries[static_cast<size_t>(e)].NextInRow)
    s.Entries[static_cast<size_t>(e)].Row = b;
  NoteHead(s, std::max(a, b));
}

namespace {

// Moves list heads by `from` over first..last and renumbers their entries,
// through a copy of the heads of the range.
template <class Renumber, class Next>
void PermuteHeads(TStructuralArrays& s, std::vector<int32_t>& heads, const std::vector<int32_t>& from,
                  int32_t first, int32_t last, Renumber renumber, Next next) {
  if (last < first) return;
  static std::vector<int32_t> old;
  old.assign(heads.begin() + first, heads.begin() + last + 1);
  for (int32_t p = first; p <= last; ++p) {
    const int32_t head = old[static_cast<size_t>(from[static_cast<size_t>(p)] - first)];
    heads[static_cast<size_t>(p)] = head;
    for (int32_t e = head; e != 0; e = next(s.Entries[static_cast<size_t>(e)]))
      renumber(s.Entries[static_cast<size_t>(e)], p);
  }
  NoteHead(s, last);
}

}  // namespace

void PermuteRows(TStructuralArrays& s, const std::vector<int32_t>& from, int32_t first, int32_t last) {
  PermuteHeads(
      s, s.RowLists, from, first, last, [](TSparseEntry& e, int32_t p) { e.Row = p; },
      [](const TSparseEntry& e) { return e.NextInRow; });
}

void PermuteColumns(TStructuralArrays& s, const std::vector<int32_t>& from, int32_t first,
                    int32_t last) {
  PermuteHeads(
      s, s.ColumnLists, from, first, last, [](TSparseEntry& e, int32_t p) { e.Column = p; },
      [](const TSparseEntry& e) { return e.NextInColumn; });
}

void SortIncidenceLists(TStructuralArrays& s, int32_t first, int32_t last) {
  if (last < first) return;
  std::vector<int32_t>& rows = s.RowLists;
  std::vector<int32_t>& columns = s.ColumnLists;
  std::fill(columns.begin() + first, columns.begin() + last + 1, 0);
  for (int32_t r = last; r >= first; --r) {
    for (int32_t e = rows[static_cast<size_t>(r)]; e != 0;) {
      TSparseEntry& entry = s.Entries[static_cast<size_t>(e)];
      const int32_t next = entry.NextInRow;
      // Pushing an entry of a column outside the range onto that column's
      // untouched list would link it twice; it takes no part in this range.
      if (entry.Column >= first && entry.Column <= last) {
        entry.NextInColumn = columns[static_cast<size_t>(entry.Column)];
        columns[static_cast<size_t>(entry.Column)] = e;
      }
      e = next;
    }
  }
  std::fill(rows.begin() + first, rows.begin() + last + 1, 0);
  for (int32_t c = last; c >= first; --c) {
    for (int32_t e = columns[static_cast<size_t>(c)]; e != 0;) {
      TSparseEntry& entry = s.Entries[static_cast<size_t>(e)];
      entry.NextInRow = rows[static_cast<size_t>(entry.Row)];
      rows[static_cast<size_t>(entry.Row)] = e;
      e = entry.NextInColumn;
    }
  }
}

TEquationRec* RowEquation(const TStructuralArrays& s, int32_t row) {
  for (int32_t e = s.RowLists[static_cast<size_t>(row)]; e != 0; e = s.Entries[static_cast<size_t>(e)].NextInRow) {
    if (TEquationRec* eq = s.Entries[static_cast<size_t>(e)].Equation) return eq;
  }
  return nullptr;
}

int32_t ColumnVariable(const TStructuralArrays& s, int32_t column) {
  for (int32_t e = s.ColumnLists[static_cast<size_t>(column)]; e != 0;
       e = s.Entries[static_cast<size_t>(e)].NextInColumn) {
    if (const int32_t v = s.Entries[static_cast<size_t>(e)].Variable; v != 0) return v;
  }
  return 0;
}

void FreeIncidenceLists() {
  FreeLargeBlockFactors();
  for (auto& unit : ProgramUnits) {
    if (!unit || !unit->Structure) continue;
    TStructuralArrays& s = *unit->Structure;
    const size_t used = static_cast<size_t>(s.HeadsInUse) + 1;
    std::fill(s.RowLists.begin(), s.RowLists.begin() + used, 0);
    std::fill(s.ColumnLists.begin(), s.ColumnLists.begin() + used, 0);
    s.Entries.resize(1);
    s.FreeEntries = 0;
    s.HeadsInUse = 0;
  }
  CurrentProgramUnit = MainProgramUnit();
}

}  // namespace ombrel
