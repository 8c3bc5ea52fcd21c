// The headers of user Functions and Procedures and the END that closes them.
//
// A header opens a routine: FuncProcs gets a slot (reused when the header is
// unchanged since the last reading), CurrentFuncProc names it, and the body's
// statements are compiled into its chain until END. A Procedure header
// PROCEDURE P(a, b: c) is kept as FUNCTION P(a, b, c) with its output counts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ombrel {

// "FuncProc " + slot for every routine header, "MODSUB " + unit for every
// Module header, in reading order (the Formatted Equations window's order).
extern std::vector<std::string> RoutineOrder;

// A line beginning with "PROCEDURE" (any case). True when it was taken.
bool ProcessProcedureHeader(std::string& line);
// A line beginning with "FUNCTION" and, while a routine is open, its END.
bool ProcessFunctionLine(std::string& line);
// END alone or followed by a blank or "{" (any case): the line that closes a
// routine or Module (a DUPLICATE loop ends at any line beginning with END).
bool IsEndLine(std::string_view line);
// Error 387 when `name` is taken by a built-in or property function, a loaded
// external routine or library unit, or (with `includeUserRoutines`) a user
// routine of this reading; a routine left from an earlier reading yields the
// name by being renamed.
void CheckRoutineNameClash(const std::string& name, bool includeUserRoutines);

}  // namespace ombrel
