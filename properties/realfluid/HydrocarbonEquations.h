// Propane, n-butane and isobutane: one 19-term equation form whose
// coefficients each type brings, their ancillary forms, the hydrocarbon
// viscosity and a thermal conductivity of their own (one form, per-fluid
// constants).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "properties/realfluid/HydrocarbonTransport.h"

namespace ombrel {

// The residual terms of the form with the fluid's 19 coefficients: eight
// polynomial terms, then exp(-delta^c) with c = 1 (9-13), 2 (14-16), 3 (17-19).
constexpr std::array<THelmholtzTerm, 19> AlkaneResidual(const std::array<Extended, 19>& n) {
  constexpr int32_t d[19] = {1, 1, 2, 2, 3, 5, 8, 8, 3, 3, 8, 5, 6, 1, 5, 7, 2, 3, 15};
  constexpr Extended t[19] = {-0.25L, 1.5L, -0.75L, 0, 1.25L, 1.5L, 0.5L, 2.5L, 1.5L, 1.75L,
                              -0.25L, 3,    3,      4, 2,     -1,   2,    19,   5};
  constexpr int32_t c[19] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3};
  std::array<THelmholtzTerm, 19> terms{};
  for (size_t i = 0; i < 19; ++i) terms[i] = c[i] == 0 ? Poly(n[i], d[i], t[i]) : Expo(n[i], d[i], t[i], c[i]);
  return terms;
}

// n theta^e.
struct TAlkaneSeriesTerm {
  Extended e, n;
};

// What differs between the three beyond the equation: the vapour-pressure
// coefficients N1..N4 with the third exponent q, the saturated-density series
// and the conductivity's constants.
struct TAlkaneData {
  std::array<Extended, 4> N;
  Extended q;
  std::span<const TAlkaneSeriesTerm> liquid, vapour;
  std::array<Extended, 3> A;
  std::array<Extended, 5> B1, B2;
  Extended C1, C2, C3;
};

// The conductivity (W/m-K) at the reduced temperature and density: the
// dilute and residual parts, and a critical part only above the critical
// density. Its divisor C2 + |Tr - 1| is kept at |C2| or more, so a negative
// C2 (propane) cannot turn it to zero or below.
Extended AlkaneConductivity(const TAlkaneData& a, Extended Tr, Extended rhoR);

class TAlkaneFluid : public THydrocarbonFluid {
 public:
  Extended AncillaryPsat(Extended T, Extended x) override;
  Extended AncillaryLiquidDensity(Extended T) override;
  Extended AncillaryVaporDensity(Extended T) override;
  Extended Conductivity(const TPropertyInputs& in) override;

  // The density series before the iteration, kg/m^3.
  Extended LiquidSeries(Extended T) const;
  Extended VaporSeries(Extended T) const;
  const TAlkaneData& AlkaneData() const { return *Alkane; }

 protected:
  const TAlkaneData* Alkane = nullptr;
};

}  // namespace ombrel
