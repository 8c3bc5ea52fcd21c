// R143a by a 17-term equation with a reduced ideal part.
// Every Helmholtz derivative is a central difference.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TR143aFluid : public TRefinedDensityFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended LiquidStart(Extended T) override;
  Extended VaporStart(Extended T) override;
};

}  // namespace ombrel
