// Isopentane: a 22-term equation of the Bender form with an ideal part
// integrated from its ideal-gas heat capacity, its ancillary equations and
// the shared default viscosity (it has no conductivity data).
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TIsopentaneFluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended Alpha0(Extended tau, Extended delta) override;
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;

  // The density series before the iteration, kg/m^3.
  Extended LiquidDensitySeries(Extended T) const;
  Extended VaporDensitySeries(Extended T) const;
  // delta of the ideal gas at 298.15 K and 1 kPa.
  Extended ReferenceDelta() const;
};

}  // namespace ombrel
