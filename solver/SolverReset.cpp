#include "solver/SolverReset.h"

#include "core/ModelReset.h"
#include "solver/IncidenceLists.h"
#include "solver/MinMaxSettings.h"
#include "solver/UncertaintySettings.h"

namespace ombrel {

void InstallSolverResetHooks() {
  SetResetHook(TResetHook::SolverSettings, [] {
    ResetMinMaxSettings();
    ResetUncertaintySettings();
  });
  SetResetHook(TResetHook::IncidenceLists, FreeIncidenceLists);
}

}  // namespace ombrel
