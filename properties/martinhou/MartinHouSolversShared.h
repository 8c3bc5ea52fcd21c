// What the solver files share and no caller needs.
#pragma once

#include "core/Extended.h"
#include "properties/martinhou/MartinHouSolvers.h"

namespace ombrel {

// The relative tolerance every secant search of the solvers is given.
constexpr Extended kMartinHouEps = 1e-5L;

// Error 209, with the fluid's help topic when the pair names its FluidTable entry.
void RaiseAboveCritical(const TMartinHouPair& in);

}  // namespace ombrel
