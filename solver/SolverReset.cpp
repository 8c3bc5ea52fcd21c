#include "solver/SolverReset.h"

#include "core/ModelReset.h"
#include "solver/IncidenceLists.h"
#include "solver/MinMaxSettings.h"

namespace ombrel {

void InstallSolverResetHooks() {
  SetResetHook(TResetHook::SolverSettings, ResetMinMaxSettings);
  SetResetHook(TResetHook::IncidenceLists, FreeIncidenceLists);
}

}  // namespace ombrel
