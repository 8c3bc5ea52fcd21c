// R32 (difluoromethane): the equation of state of Tillner-Roth and Yokozeki
// (1997, J. Phys. Chem. Ref. Data 26:1273) with their ancillary equations and
// the shared refrigerant viscosity and conductivity.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TR32Fluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended Viscosity(const TPropertyInputs& in) override { return RefrigerantViscosity(in); }
  Extended Conductivity(const TPropertyInputs& in) override { return RefrigerantConductivity(in); }
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;

  // The vapour density before the density iteration, kg/m^3.
  Extended VaporDensityStart(Extended T);
};

const THelmholtzEquation& R32Equation();

}  // namespace ombrel
