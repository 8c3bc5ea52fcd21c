#include "compiler/DuplicateLoops.h"

namespace ombrel {

// Not built yet: no line is taken as part of a loop.
bool ProcessDuplicateLine(std::string&) { return false; }

}  // namespace ombrel
