#include "properties/PropertyUnits.h"

#include "core/UnitSettings.h"

namespace ombrel {

bool EnergyValuesInJ() {
  return ConvertPropertyUnits != 0 && !EnglishUnits(UnitSettings) && !KilojouleUnits(UnitSettings);
}

bool EnergyValuesInKJ() {
  return ConvertPropertyUnits == 0 || (!EnglishUnits(UnitSettings) && KilojouleUnits(UnitSettings));
}

Extended SpecificHeatResult(Extended cp) {
  ConvertFromSI(qkSpecificHeat, cp);
  return EnergyValuesInJ() ? cp * 1000 : cp;
}

}  // namespace ombrel
