// Oxygen by the residual part of Schmidt and Wagner (1985) with the
// program's own ideal part, the shared transport and a three-term surface
// tension.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TOxygenFluid : public TRealFluid {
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
