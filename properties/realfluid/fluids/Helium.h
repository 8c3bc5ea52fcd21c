// Helium from 2.1768 K to 1500 K: a residual part of 37 terms (three of them
// exponential less one) and the ideal part of a monatomic gas, with the
// shared transport and the helium liquid conductivity table.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class THeliumFluid : public TRealFluid {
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
