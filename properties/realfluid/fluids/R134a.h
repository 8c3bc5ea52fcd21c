// R134a (1,1,1,2-tetrafluoroethane): the equation of state of Tillner-Roth
// and Baehr (1994, J. Phys. Chem. Ref. Data 23:657) with their ancillary
// equations, its own viscosity and the shared refrigerant conductivity.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TR134aFluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended Viscosity(const TPropertyInputs& in) override;
  Extended Conductivity(const TPropertyInputs& in) override { return RefrigerantConductivity(in); }
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;

  // The series before the density iteration, kg/m^3.
  static Extended LiquidDensitySeries(Extended T);
  static Extended VaporDensitySeries(Extended T);
};

// The equation's tables, for checks at the publication's own constants.
const THelmholtzEquation& R134aEquation();

// Pa-s from kg/m^3 and K; -999 with error 100 outside the correlation's
// reduced densities.
Extended R134aViscosity(const TRealFluid& f, Extended rho, Extended T);

}  // namespace ombrel
