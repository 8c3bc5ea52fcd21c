// Ethanol by a 23-term equation; its ideal gas is referred to 1 kPa and its
// ancillary densities are not refined.
// Every Helmholtz derivative is a central difference.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TEthanolFluid : public TRealFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended Alpha0(Extended tau, Extended delta) override;
  Extended AncillaryPsat(Extended T, Extended x) override;
  // The series values themselves: no iteration refines them.
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;
};

}  // namespace ombrel
