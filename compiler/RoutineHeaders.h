// The headers of user Functions and Procedures and the END that closes them.
#pragma once

#include <string>

namespace ombrel {

// A line beginning with "PROCEDURE" (any case). True when it was taken.
bool ProcessProcedureHeader(std::string& line);
// A line beginning with "FUNCTION" and, while a routine is open, its END.
bool ProcessFunctionLine(std::string& line);

}  // namespace ombrel
