// Argon by the equation of Tegeler, Span and Wagner (1999), its coefficients
// held to nine significant digits, with its own viscosity and conductivity.
#pragma once

#include <cstdint>
#include <memory>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

class TArgonFluid : public TRefinedDensityFluid {
 public:
  static std::unique_ptr<TSubstance> Init(int32_t index);

  Extended Viscosity(const TPropertyInputs& in) override;
  Extended Conductivity(const TPropertyInputs& in) override;
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended LiquidStart(Extended T) override;
  Extended VaporStart(Extended T) override;
};

// The transport correlations, T in K and the molar density in kmol/m^3:
// Pa-s and W/m-K.
Extended ArgonViscosity(Extended T, Extended rhoMolar);
Extended ArgonConductivity(Extended T, Extended rhoMolar);

}  // namespace ombrel
