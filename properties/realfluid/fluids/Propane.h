// Propane (also "R290") by the 19-term hydrocarbon equation, with the hydrocarbon
// viscosity and its own thermal conductivity.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/HydrocarbonEquations.h"

namespace ombrel {

class TPropaneFluid : public TAlkaneFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);
};

}  // namespace ombrel
