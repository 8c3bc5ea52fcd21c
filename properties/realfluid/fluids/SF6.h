// Sulfur hexafluoride by the twelve-term equation of Span and Wagner (2003),
// cp0 as a sum of Planck-Einstein terms.
// Every Helmholtz derivative is a central difference.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TSF6Fluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended Alpha0(Extended tau, Extended delta) override;
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;
  // The series' densities (kg/m^3) before any refinement.
  Extended LiquidDensitySeries(Extended T) const;
  Extended VaporDensitySeries(Extended T) const;
};

}  // namespace ombrel
