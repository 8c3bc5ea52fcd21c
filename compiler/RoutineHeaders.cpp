#include "compiler/RoutineHeaders.h"

namespace ombrel {

// Not built yet: no routine is opened or closed.
bool ProcessProcedureHeader(std::string&) { return false; }
bool ProcessFunctionLine(std::string&) { return false; }

}  // namespace ombrel
