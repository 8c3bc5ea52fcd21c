// Names that are no function: built-in constants, the special names, variables
// of the current program unit (with their real and imaginary parts in complex
// mode, index ranges spread into their elements) and the locals of the routine
// being compiled. After a statement, an equation that sets a variable to a
// constant settles it at once and leaves the solver's work.
#pragma once

#include <cstdint>
#include <string>

#include "core/Extended.h"

namespace ombrel {

struct TNameFrame;

// A units text written in square brackets at the start of a comment, and the
// line where it stood: the statements of routines on that line give it to the
// local on their left. Kept by the equation reader.
struct TCommentUnitsRec {
  std::string Units;  // (30)
  int32_t Line = 0;
};
extern TCommentUnitsRec CommentUnits;

// A name of the main program or of a Module (no routine open).
void CompileVariable(TNameFrame& frame);
// Finds or adds the variable, emits its tag and number, and returns the number
// (0 when it could not be made).
int32_t EmitVariable(const std::string& name);
// A name inside a Function or Procedure.
void CompileLocal(TNameFrame& frame);
// A name ending in "#" that ConstantsList holds: emits -7 and its index.
bool CompileBuiltinConstant(const std::string& name);
// TABLERUN#, TABLENAME$, DATE$ and TIME$.
bool CompileSpecialName(const std::string& name);

// Looks at the code of CurrentEquation after every statement, compiled or not.
void SettleConstantEquation();
// Fixes the variable named by the code's second word to `value`.
void SetKnownVariable(Extended value);

}  // namespace ombrel
