// R152a (1,1-difluoroethane): a 26-term equation of state with real density
// exponents, its ancillary equations and the shared refrigerant viscosity
// and conductivity.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TR152aFluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended Viscosity(const TPropertyInputs& in) override { return RefrigerantViscosity(in); }
  Extended Conductivity(const TPropertyInputs& in) override { return RefrigerantConductivity(in); }
  Extended AlphaR(Extended tau, Extended delta) override;
  Extended DAlphaRDDelta(Extended tau, Extended delta) override;
  Extended DAlphaRDTau(Extended tau, Extended delta) override;
  THelmholtzSums ResidualSlots(Extended tau, Extended delta, uint32_t flags) override;
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;
};

}  // namespace ombrel
