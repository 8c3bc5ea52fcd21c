// R125 (pentafluoroethane): an 18-term equation, refined ancillary densities
// and its own viscosity and conductivity.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TR125Fluid : public TRefinedDensityFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended DAlpha0DTau(Extended tau, Extended delta) override;
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended LiquidStart(Extended T) override;
  Extended VaporStart(Extended T) override;
  Extended Viscosity(const TPropertyInputs& in) override;
  Extended Conductivity(const TPropertyInputs& in) override;

  // The correlations at T (K) and molar density (mol/dm^3): Pa-s, W/m-K.
  Extended R125Viscosity(Extended T, Extended rhoM) const;
  static Extended R125Conductivity(Extended T, Extended rhoM);
};

}  // namespace ombrel
