// Methane by the equation of Setzmann and Wagner (1991), with the
// hydrocarbon viscosity and conductivity.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/HydrocarbonTransport.h"

namespace ombrel {

class TMethaneFluid : public THydrocarbonFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;
};

}  // namespace ombrel
