// R143a by a 17-term equation with a reduced ideal part.
// Every Helmholtz derivative is a central difference.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TR143aFluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;
  // The series' densities (kg/m^3) before any refinement.
  Extended LiquidDensitySeries(Extended T) const;
  Extended VaporDensitySeries(Extended T) const;
};

}  // namespace ombrel
