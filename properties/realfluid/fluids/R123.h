// R123 (2,2-dichloro-1,1,1-trifluoroethane): the modified Benedict-Webb-Rubin
// equation in reduced Helmholtz form, refined ancillary densities, and its
// own viscosity and conductivity, which warn outside 253 K to 425 K and
// still answer.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TR123Fluid : public TRefinedDensityFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended LiquidStart(Extended T) override;
  Extended VaporStart(Extended T) override;
  Extended Viscosity(const TPropertyInputs& in) override;
  Extended Conductivity(const TPropertyInputs& in) override;

  // The correlations at T (K) and rho (kg/m^3): Pa-s, W/m-K.
  static Extended R123Viscosity(Extended T, Extended rho);
  static Extended R123Conductivity(Extended T, Extended rho);

 private:
  // T (K) and rho (kg/m^3) of the slot's state, with the range warning;
  // false for -999.
  bool SlotState(const TPropertyInputs& in, bool viscosity, Extended& T, Extended& rho);
};

}  // namespace ombrel
