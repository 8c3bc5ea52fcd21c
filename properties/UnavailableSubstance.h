// The object the factory hands out for a substance whose family is not part of
// the program yet: every property answers -999 with message 215 naming it, also
// in the compiler's test call, so that no equation computes with a value that
// stands for nothing.
#pragma once

#include <cstdint>

#include "core/Substance.h"
#include "properties/SubstanceFactory.h"

namespace ombrel {

class TUnavailableSubstance : public TSubstance {
 public:
  explicit TUnavailableSubstance(TSubstanceType standsFor) : StandsFor(standsFor) {}

  // The type whose object this one stands in for.
  const TSubstanceType StandsFor;

  Extended isIdealGas() override;
  Extended MolarMass() override;
  Extended T_crit() override;
  Extended P_crit() override;
  Extended v_crit() override;
  Extended Dipole() override;
  Extended AcentricFactor() override;
  Extended T_triple() override;
  Extended Temperature(const TPropertyInputs&) override;
  Extended Pressure(const TPropertyInputs&) override;
  Extended Enthalpy(const TPropertyInputs&) override;
  Extended IntEnergy(const TPropertyInputs&) override;
  Extended Entropy(const TPropertyInputs&) override;
  Extended Volume(const TPropertyInputs&) override;
  Extended Quality(const TPropertyInputs&) override;
  Extended SpecHeat(const TPropertyInputs&) override;
  Extended Cv(const TPropertyInputs&) override;
  Extended Viscosity(const TPropertyInputs&) override;
  Extended Conductivity(const TPropertyInputs&) override;
  Extended WetBulb(const TPropertyInputs&) override;
  Extended DewPoint(const TPropertyInputs&) override;
  Extended HumRat(const TPropertyInputs&) override;
  Extended RelHum(const TPropertyInputs&) override;
  Extended Prandtl(const TPropertyInputs&) override;
  Extended SoundSpeed(const TPropertyInputs&) override;
  Extended SurfaceTension(const TPropertyInputs&) override;
  Extended VolExpCoef(const TPropertyInputs&) override;
  Extended Fugacity(const TPropertyInputs&) override;
  Extended T_sat(const TPropertyInputs&) override;
  Extended P_sat(const TPropertyInputs&) override;
  void PropPlotData(int32_t code, int32_t& index, TPlotValues& values, int32_t& count, std::vector<Extended>& x,
                    std::vector<Extended>& y) override;
};

// The name message 215 gives for slot `slot` (1..31).
const char* UnavailablePropertyName(int32_t slot);

}  // namespace ombrel
