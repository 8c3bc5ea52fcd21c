// The table functions of the equation language at run time: the lookup
// functions, Interpolate and Differentiate, Interpolate2D, the column sums and
// TABLEVALUE. Their tables are the Lookup tables of the table store and the
// lookup files of evaluator/LookupFileList.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "core/ModelRecords.h"

namespace ombrel {

struct TEvalFrame;
struct TLookupFileRec;

// A table argument resolved: the reference (0 the Lookup table shown, -k tab
// k, n lookup file n), its rows and columns and, for a file, its record.
struct TResolvedTable {
  int32_t Reference = 0;
  int32_t Rows = 0;
  int32_t Columns = 0;
  TLookupFileRec* File = nullptr;
};
// False (error 66 and the rest) when the table argument names no table.
bool ResolveTableReference(TResolvedTable& table, Extended argument);
// The table, and a column argument of column kind 1 (a StringValues index of
// "#n" or a name) as its number.
bool ResolveTableAndColumn(TResolvedTable& table, Extended tableArgument, Extended columnKind,
                           Extended& columnArgument);

// The kinds of cell a reader asks for.
enum TLookupCellKind : int32_t { lcNumber = 1, lcString = 2, lcEmptyTest = 3, lcEither = 4 };
// Cell (row, column), both from 0. An empty cell is error 67 unless the empty
// test asks (1 filled, 0 empty, -1 unreadable; it never fails). -999 on error.
Extended ReadLookupCell(int32_t column, int32_t row, const TResolvedTable& table, int32_t kind, std::string& text);
// The cells of one column, to be read many times within one call: the values
// of rows 1..count, and whether the column holds strings. False when the
// table has no such column.
struct TLookupColumnView {
  const Extended* Values = nullptr;
  int32_t Count = 0;
  bool IsString = false;
};
bool LookupColumnView(const TResolvedTable& table, int32_t column, TLookupColumnView& view);
// The name of column `column` (from 1) and its display format.
std::string LookupColumnName(const TResolvedTable& table, int32_t column);
TNumberFormat LookupColumnFormat(const TResolvedTable& table, int32_t column);
// "file " and the file's path, or "table " and the table's name, for messages.
std::string LookupTableTitle(const TResolvedTable& table);

// Opcode handlers, on the evaluator's stack.
void LookupFunction(TEvalFrame& f);       // 244: LOOKUP, LOOKUP$, LOOKUPCELLEMPTY
void LookupColFunction(TEvalFrame& f);    // 245: LOOKUPCOL
void LookupRowFunction(TEvalFrame& f);    // 246: LOOKUPROW, LOOKUP$ROW
Extended NLookupRows(Extended argument);  // 247 sub-code 14
void InterpolateFunction(TEvalFrame& f);  // 241
void Interpolate2DFunction(TEvalFrame& f);  // 242
void TableSumFunction(TEvalFrame& f);     // 243
void TableValueFunction(TEvalFrame& f);   // 252

// A statement of a user routine that assigns to Lookup(table, row, column):
// `difference` is its residual Lookup(...) - expression. Writes the value of
// the expression into the cell of a Lookup window table.
void AssignLookupCell(const TEquationRec& statement, int32_t routine, Extended difference);

// Interpolation by the polynomial through the points (x, y): Neville's value
// at `at`, or the derivative of the polynomial there. False (error 4) when two
// x values are equal.
bool NevilleValue(const Extended* x, const Extended* y, int32_t n, Extended at, Extended& value);
bool PolynomialSlope(const Extended* x, const Extended* y, int32_t n, Extended at, Extended& slope);

// Sorts n keys ascending (the classical heap sort, keys moving through a
// double), the 32-bit indices moving with them.
void HeapSortKeys(int32_t n, Extended* keys, int32_t* indices);
// Solves the n x n system (row-major) in place of `rhs` by Crout's LU with
// implicit row scaling. False with error 384 (a zero row) or 301 (a zero pivot).
bool SolveLinearSystem(int32_t n, std::vector<Extended>& matrix, std::vector<Extended>& rhs);

}  // namespace ombrel
