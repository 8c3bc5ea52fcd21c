// Guesses and limits of the unknowns: the check every solve runs first, and the
// bound keeping of the iterations.
#pragma once

#include <cstdint>
#include <string>

#include "core/Extended.h"

namespace ombrel {

struct TVariableRec;

// CheckGuessBounds for every unknown of every program unit that has row lists,
// in unit order and list order; stops at the first failure (52, not shown). The
// current unit is kept.
void CheckAllGuessBounds();
// Takes the limits and guess that other variables give, sets the value to the
// guess and checks the guess against the limits (error 52).
void CheckGuessBounds(int32_t variable);
// Moves the value into the variable's own limits.
void ClampToBounds(int32_t variable);
// Moves `value` just inside the variable's limits (a limit taken from another
// variable is read first): below the lower limit to lower + 1e-100, above the
// upper one to upper - 1e-100. A value within equal limits gives error 225.
void KeepInsideBounds(int32_t variable, Extended& value, bool& moved);

// The name shown in messages: a Module variable ("@" unit "\" qualified name)
// as its name after the first "." followed by " in module " and the unit's name.
std::string VariableDisplayName(const TVariableRec& variable);

}  // namespace ombrel
