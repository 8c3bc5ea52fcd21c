// Units that a variable solved alone takes from the form of its equation: the
// units of the variable it is set equal to, of the property it is set to, or
// the target units of a conversion. Units the user typed are never replaced.
#pragma once

#include <cstdint>

#include "core/ModelRecords.h"

namespace ombrel {

// True when units were given to the solved variable (or to the left variable
// of an A = B form). Never sets an error.
bool ApplyAutomaticUnits(int32_t solvedVariable, const TEquationRec& equation);

}  // namespace ombrel
