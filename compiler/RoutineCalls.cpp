#include "compiler/RoutineCalls.h"

#include "compiler/CompileErrors.h"
#include "compiler/NameResolver.h"
#include "core/ErrorState.h"

namespace ombrel {

// Not built yet: every name is left to the later stages.
bool CompileUserFunctionCall(TNameFrame&) { return false; }

// Not built yet: no routine can be called, which is error 15.
void CompileCallStatement(std::string&) {
  ErrorHelpContext = kHelpProcedures;
  RaiseError(kErrMissingFunction);
}

}  // namespace ombrel
