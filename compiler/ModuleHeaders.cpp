#include "compiler/ModuleHeaders.h"

namespace ombrel {

// Not built yet: no Module is opened or closed and $COMMON is not taken.
bool ProcessModuleLine(std::string&) { return false; }
bool ProcessCommonDirective(std::string&) { return false; }

}  // namespace ombrel
