// Nitrogen from 63.148 K to 2000 K: 16 polynomial and 12 exponential terms,
// an ideal part from a heat capacity with a linear term, and its own
// ancillary shapes; the shared transport.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TNitrogenFluid : public TRefinedDensityFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended LiquidStart(Extended T) override;
  Extended VaporStart(Extended T) override;
};

}  // namespace ombrel
