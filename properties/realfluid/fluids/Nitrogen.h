// Nitrogen from 63.148 K to 2000 K: 16 polynomial and 12 exponential terms,
// an ideal part from a heat capacity with a linear term, and its own
// ancillary shapes; the shared transport.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TNitrogenFluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;
  // The series' densities (kg/m^3) before the iteration refines them.
  Extended LiquidStart(Extended T) const;
  Extended VaporStart(Extended T) const;
};

}  // namespace ombrel
