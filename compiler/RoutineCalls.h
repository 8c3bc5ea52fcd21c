// Calls of user routines: the user-Function stage of the name resolver and
// CALL statements.
#pragma once

#include <string>

namespace ombrel {

struct TNameFrame;

bool CompileUserFunctionCall(TNameFrame& frame);
// A statement beginning with "CALL ".
void CompileCallStatement(std::string& text);

}  // namespace ombrel
