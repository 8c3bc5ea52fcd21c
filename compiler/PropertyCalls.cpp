#include "compiler/PropertyCalls.h"

#include "compiler/NameResolver.h"

namespace ombrel {

// Not built yet: every name is left to the later stages.
bool CompilePropertyCall(TNameFrame&) { return false; }

}  // namespace ombrel
