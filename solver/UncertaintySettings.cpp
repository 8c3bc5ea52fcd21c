/*
 * Holds the one settings record; a reset assigns a default-built one.
 */
#include "solver/UncertaintySettings.h"

namespace ombrel {

TUncertaintySettingsRec UncertaintySettings;

void ResetUncertaintySettings() { UncertaintySettings = TUncertaintySettingsRec(); }

}  // namespace ombrel
