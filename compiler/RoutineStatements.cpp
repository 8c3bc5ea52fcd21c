#include "compiler/RoutineStatements.h"

#include "compiler/CompileStatement.h"

namespace ombrel {

// Not built yet: a routine's statement is compiled as an equation.
void CompileRoutineStatement(std::string& text, int32_t fromChar, int32_t toChar, int32_t line) {
  CompileEquationText(text, fromChar, toChar, line, false);
}

bool PrepareRoutineStatement(std::string&, bool) { return false; }

}  // namespace ombrel
