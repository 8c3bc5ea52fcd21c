// Unit rules the property families share beyond ConvertToSI and ConvertFromSI.
#pragma once

#include "core/Extended.h"
#include "core/Substance.h"

namespace ombrel {

// A specific heat computed in kJ (per kg-K or per kmol-K) in the units the
// call is answered in: ConvertFromSI leaves it in kJ for SI users, so a user
// whose energy unit is J gets it times 1000 here.
Extended SpecificHeatResult(Extended cp);
// The energy values a slot works with are in kJ: an internal call, or an SI
// user whose energy unit is kJ.
bool EnergyValuesInKJ();
// The call is answered in SI units whose energy unit is J.
bool EnergyValuesInJ();
// mu cp / k of a fluid from its own transport and specific heat slots, in the
// user's units: a cp in kJ wants k in kW/m-K, a molar cp the molar mass.
Extended PrandtlOfFluid(TSubstance& fluid, const TPropertyInputs& in, Extended molarMass);

}  // namespace ombrel
