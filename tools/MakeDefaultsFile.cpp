// Writes the defaults file that ships beside the program: the initial unit
// settings, stop criteria, default variable information and preferences.
// Usage: ombrel_make_defaults <output path>
#include <cstdio>

#include "core/DefaultsFile.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/UnitSettings.h"

int main(int argc, char** argv) {
  using namespace ombrel;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output path>\n", argv[0]);
    return 2;
  }
  // SI, mass basis, C, kPa, degrees, kJ.
  DefaultUnitSettings = TUnitSettingsRec{};
  DefaultUnitSettings.EnergyKJ = 1;
  ApplyDefaultsAngleFactor(DefaultUnitSettings);
  DefaultStopCriteria = TStopCriteriaRec{};
  DefaultPreferences = TPreferencesRec{};
  // Every first letter: guess 1, no limits, the automatic format with 3 digits, no units.
  for (TDefaultVarInfoRec& d : DefaultsVarInfoTable) {
    d.Guess = 1;
    d.Lower = -InfinityValue;
    d.Upper = InfinityValue;
    d.DisplayFormat = TNumberFormat{fkAutomatic, 3};
    d.Units.clear();
  }
  if (!WriteDefaultsFile(argv[1], false, nullptr)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], GetMessageText(ErrorNumber).c_str());
    return 1;
  }
  return 0;
}
