// Neon: a 29-term equation of state with its ancillary equations and the
// shared default viscosity and conductivity.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TNeonFluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended Alpha0(Extended tau, Extended delta) override;
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;

  // The vapour series before the density iteration, kg/m^3.
  Extended VaporDensitySeries(Extended T) const;
};

}  // namespace ombrel
