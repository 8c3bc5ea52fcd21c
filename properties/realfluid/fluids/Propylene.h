// Propylene: a 29-term equation of state differentiated numerically with its ancillary
// equations and the shared default viscosity and conductivity.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TPropyleneFluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;

  // The density series before the iteration, kg/m^3.
  Extended LiquidDensitySeries(Extended T) const;
  Extended VaporDensitySeries(Extended T) const;
};

}  // namespace ombrel
