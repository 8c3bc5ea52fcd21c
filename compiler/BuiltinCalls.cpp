#include "compiler/BuiltinCalls.h"

#include "compiler/NameResolver.h"

namespace ombrel {

// Not built yet: every name is left to the later stages.
bool CompileBuiltinCall(TNameFrame&) { return false; }

bool CompileExternalCall(TNameFrame&) { return false; }

}  // namespace ombrel
