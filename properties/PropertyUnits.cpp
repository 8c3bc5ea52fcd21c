#include "properties/PropertyUnits.h"

#include "core/UnitSettings.h"

namespace ombrel {

bool EnergyValuesInJ() {
  return ConvertPropertyUnits != 0 && UnitSettings.UnitSystem != 1 && UnitSettings.EnergyKJ == 0;
}

bool EnergyValuesInKJ() {
  return ConvertPropertyUnits == 0 || (UnitSettings.UnitSystem != 1 && UnitSettings.EnergyKJ != 0);
}

Extended SpecificHeatResult(Extended cp) {
  ConvertFromSI(qkSpecificHeat, cp);
  return EnergyValuesInJ() ? cp * 1000 : cp;
}

}  // namespace ombrel
