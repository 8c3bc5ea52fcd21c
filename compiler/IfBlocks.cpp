#include "compiler/IfBlocks.h"

namespace ombrel {

// Not built yet: every line is left to the later stages.
bool RewriteIfBlock(std::string&) { return false; }

}  // namespace ombrel
