// Statements of Functions and Procedures: the steps CompileStatement and
// CompileEquationText take inside a routine body.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

// A statement of a routine body: REPEAT and UNTIL, a leading label, IF ...
// THEN ... ELSE, and what is left as an assignment.
void CompileRoutineStatement(std::string& text, int32_t fromChar, int32_t toChar, int32_t line);
// Inside CompileEquationText, before the syntax check: GOTO, ":=" and the
// label. True when the statement needs nothing more.
bool PrepareRoutineStatement(std::string& text, bool isCondition);

}  // namespace ombrel
