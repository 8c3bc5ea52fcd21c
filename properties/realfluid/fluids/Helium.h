// Helium from 2.1768 K to 1500 K: a residual part of 37 terms (three of them
// exponential less one) and the ideal part of a monatomic gas, with the
// shared transport and the helium liquid conductivity table.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class THeliumFluid : public TRefinedDensityFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended LiquidStart(Extended T) override;
  Extended VaporStart(Extended T) override;
  Extended LiquidConductivityInRange(Extended T) override;
};

}  // namespace ombrel
