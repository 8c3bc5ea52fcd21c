// Ethane: the 32-term equation of state of Friend, Ingham and Ely (1991,
// J. Phys. Chem. Ref. Data 20:275) with the program's ancillary equations,
// and the hydrocarbon viscosity and conductivity.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/HydrocarbonTransport.h"

namespace ombrel {

class TEthaneFluid : public THydrocarbonFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;
};

const THelmholtzEquation& EthaneEquation();

}  // namespace ombrel
