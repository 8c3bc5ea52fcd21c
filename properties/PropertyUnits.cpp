/*
 * Decides in which energy unit property values are given and derives results that depend on it.
 * With English units and conversion on, neither energy test holds.
 */
#include "properties/PropertyUnits.h"

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/Substance.h"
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
  // In joule units a converted 4.18 becomes 4180.
  return EnergyValuesInJ() ? cp * 1000 : cp;
}

Extended PrandtlOfFluid(TSubstance& fluid, const TPropertyInputs& in, Extended molarMass) {
  SetMessageParam(1, "Prandtl");
  if (fluid.Quiet) return kPropertyFailValue;
  if (fluid.InputCount != 2) {
    RaiseError(kErrTwoInputsNeeded);
    return kPropertyFailValue;
  }
  const Extended mu = fluid.Viscosity(in);
  if (ErrorNumber > 0) {
    SetMessageParam(1, "Prandtl number");
    return kPropertyFailValue;
  }
  Extended cp = fluid.SpecHeat(in);
  if (ErrorNumber > 0) return kPropertyFailValue;
  Extended k = fluid.Conductivity(in);
  if (ErrorNumber > 0) return kPropertyFailValue;
  // Brings k to the kilo scale of cp so that the units cancel: mu 0.001, cp 4.18 and k 0.6 give
  // 0.001 * 4.18 / 0.0006, about 6.97.
  if (!EnglishUnits(UnitSettings) && KilojouleUnits(UnitSettings)) k /= 1000;
  // Turns a molar cp into one per mass, as mu and k are not molar.
  if (MolarUnits(UnitSettings)) cp /= molarMass;
  return mu * cp / k;
}

}  // namespace ombrel
