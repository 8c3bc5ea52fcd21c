#include "solver/MinMaxSettings.h"

namespace ombrel {

TMinMaxSettingsRec MinMaxSettings;

void ResetMinMaxSettings() {
  MinMaxSettings = TMinMaxSettingsRec();
  MinMaxSettings.MaxCalls = 400;
  MinMaxSettings.Tolerance = 1e-4L;
  MinMaxSettings.Method = 2;
  MinMaxSettings.StopOnError = true;
  MinMaxSettings.Individuals = 32;
  MinMaxSettings.Generations = 128;
}

}  // namespace ombrel
