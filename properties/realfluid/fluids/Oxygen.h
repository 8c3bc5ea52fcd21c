// Oxygen by the residual part of Schmidt and Wagner (1985) with the
// program's own ideal part, the shared transport and a three-term surface
// tension.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TOxygenFluid : public TRefinedDensityFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended LiquidStart(Extended T) override;
  Extended VaporStart(Extended T) override;
};

}  // namespace ombrel
