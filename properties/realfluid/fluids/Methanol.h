// Methanol: a 44-term equation whose last eight terms are a kind of its own,
// refined ancillary densities, its own liquid viscosity and the shared
// liquid conductivity.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TMethanolFluid : public TRefinedDensityFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended AlphaR(Extended tau, Extended delta) override;
  Extended DAlphaRDDelta(Extended tau, Extended delta) override;
  Extended DAlphaRDTau(Extended tau, Extended delta) override;
  THelmholtzSums ResidualSlots(Extended tau, Extended delta, uint32_t flags) override {
    return Sums(tau, delta, flags);
  }
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended LiquidStart(Extended T) override;
  Extended VaporStart(Extended T) override;
  Extended Viscosity(const TPropertyInputs& in) override;

 private:
  // Terms 1-36 from the tables with terms 37-44 added.
  THelmholtzSums Sums(Extended tau, Extended delta, uint32_t flags);
};

}  // namespace ombrel
