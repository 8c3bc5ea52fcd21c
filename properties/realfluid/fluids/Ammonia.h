// Ammonia (also "R717") by the equation of Tillner-Roth, Harms-Watzenberg and
// Baehr (1993), with the shared transport and surface tension.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TAmmoniaFluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;
  // The series' densities (kg/m^3) before the iteration refines them.
  Extended LiquidStart(Extended T) const;
  Extended VaporStart(Extended T);
};

}  // namespace ombrel
