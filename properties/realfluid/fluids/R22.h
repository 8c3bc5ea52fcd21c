// R22 (chlorodifluoromethane): a 22-term equation of state with its
// ancillary equations and the shared refrigerant viscosity and conductivity.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TR22Fluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended Viscosity(const TPropertyInputs& in) override { return RefrigerantViscosity(in); }
  Extended Conductivity(const TPropertyInputs& in) override { return RefrigerantConductivity(in); }
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;
};

}  // namespace ombrel
