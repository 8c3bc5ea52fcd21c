// The built-in calls that read tables, rewritten before they are translated:
// a table named in quotes becomes a table reference number, a column named in
// quotes becomes "#n" or a column-name code, the independent variable of
// name=value becomes the order of the columns, and missing optional
// arguments get their defaults. The rewritten layouts:
//   LOOKUP, LOOKUP$, LOOKUPCELLEMPTY  (s, table, row, column, column kind)
//   LOOKUPCOL                         (s, table, row, value)
//   LOOKUPROW, LOOKUP$ROW             (s, table, column, column kind, value)
//   INTERPOLATE.., DIFFERENTIATE..    (s, table, dependent, independent, order, x)
//   INTERPOLATE2D                     (s, table, c1, c2, c3, first, second, v1, v2, N)
//   SUMPARAMETRIC.., SUMLOOKUP..      (s, table name, column, first row, last row)
//   TABLEVALUE                        (table name, row, column)
// A column kind is 1 when the column became a quoted "#n" text or is a string
// variable, 0 when it is an expression read at run time.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

struct TBuiltinCall;
struct TLookupFileRec;

// Opcodes 241 to 246 and 252.
bool IsTableForm(int32_t opcode);
void CompileTableForm(TBuiltinCall& call, int32_t opcode, int32_t subCode);

// A column argument of the table that `reference` names (`record` for a
// lookup file), in a table of `tableKind`: "#n" for a number, or for a name
// found now; a name left for run time in quotes; anything else as written.
// Errors 93, 94 (numbers refused), 304 and 356.
void ResolveColumnArgument(const std::string& text, int32_t reference, const TLookupFileRec* record,
                           int32_t tableKind, bool numbersRefused, std::string& result, bool& isName,
                           bool& isString);

}  // namespace ombrel
