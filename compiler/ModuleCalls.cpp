#include "compiler/ModuleCalls.h"

#include "compiler/NameResolver.h"

namespace ombrel {

// Not built yet: every name is left to the later stages.
bool CompileModuleName(TNameFrame&) { return false; }

}  // namespace ombrel
