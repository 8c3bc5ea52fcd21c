// R23 (trifluoromethane): a 27-term equation with an ideal part integrated
// from a heat capacity in tau (its tau derivative the central difference),
// refined ancillary densities and its own viscosity and conductivity.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TR23Fluid : public TRefinedDensityFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended Alpha0(Extended tau, Extended delta) override;
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended LiquidStart(Extended T) override;
  Extended VaporStart(Extended T) override;
  Extended Viscosity(const TPropertyInputs& in) override;
  Extended Conductivity(const TPropertyInputs& in) override;

  // The correlations at T (K) and molar density (mol/dm^3): Pa-s, W/m-K.
  Extended R23Viscosity(Extended T, Extended rhoM) const;
  static Extended R23Conductivity(Extended T, Extended rhoM);

 private:
  // T (K) and the molar density of the slot's state; false for -999.
  bool SlotState(const TPropertyInputs& in, bool viscosity, Extended& T, Extended& rhoM);
};

}  // namespace ombrel
