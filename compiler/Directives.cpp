#include "compiler/Directives.h"

namespace ombrel {

// Not built yet: no statement is taken as a directive.
bool ProcessDirective(std::string&) { return false; }

}  // namespace ombrel
