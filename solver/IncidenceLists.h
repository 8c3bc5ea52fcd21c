// The sparse incidence structure of a program unit: entries linked into the
// list of their row and of their column, kept in the unit's pool. The blocking
// builds it, the Newton solver fills it with the Jacobian and the factorisation
// adds its fill-in to it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ProgramUnits.h"

namespace ombrel {

// A new entry put at the front of its row and column lists; 0 (error 75, shown)
// when the pool cannot grow.
int32_t AddSparseEntry(TStructuralArrays& s, int32_t row, int32_t column, int32_t variable,
                       TEquationRec* equation);
// Returns an entry that is linked nowhere any more to the pool.
void FreeSparseEntry(TStructuralArrays& s, int32_t entry);

// Exchanges two row lists; every entry of both gets its new row number.
void SwapRows(TStructuralArrays& s, int32_t a, int32_t b);
// Row position p takes the list of row `from[p]`, for p in first..last (and
// likewise for columns); every moved entry gets its new number.
void PermuteRows(TStructuralArrays& s, const std::vector<int32_t>& from, int32_t first, int32_t last);
void PermuteColumns(TStructuralArrays& s, const std::vector<int32_t>& from, int32_t first,
                    int32_t last);
// Re-links positions first..last so that every row list runs in increasing
// column order and every column list in increasing row order. An entry whose
// column lies outside the range leaves the lists.
void SortIncidenceLists(TStructuralArrays& s, int32_t first, int32_t last);

// The equation of a row: that of the first entry of its list that has one.
TEquationRec* RowEquation(const TStructuralArrays& s, int32_t row);
// The variable of a column: that of the first entry of its list that has one; 0 for none.
int32_t ColumnVariable(const TStructuralArrays& s, int32_t column);

// Frees every entry of every program unit that has row lists and clears the
// heads; the main program becomes current.
void FreeIncidenceLists();

}  // namespace ombrel
