// Ammonia (also "R717") by the equation of Tillner-Roth, Harms-Watzenberg and
// Baehr (1993), with the shared transport and surface tension.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TAmmoniaFluid : public TRefinedDensityFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended LiquidStart(Extended T) override;
  Extended VaporStart(Extended T) override;
};

}  // namespace ombrel
