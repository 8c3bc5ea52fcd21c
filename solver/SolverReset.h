// What the model reset clears of the solver.
#pragma once

namespace ombrel {

// Fills the solver's reset hooks: the incidence lists and the min/max settings.
// Called once at start-up.
void InstallSolverResetHooks();

}  // namespace ombrel
