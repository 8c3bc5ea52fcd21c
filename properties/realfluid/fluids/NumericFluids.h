// What the fluids whose Helmholtz derivatives are all central differences
// share: the ancillary shapes in Tr = T/T_c and theta = 1 - Tr, the rule that
// keeps a refined density only near its series value, and the twelve-term
// residual shape.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

// One term n * r^k of an ancillary series; in a real-exponent series n * theta^e.
struct TSeriesTerm {
  int32_t k;
  Extended n;
};
struct TRealSeriesTerm {
  Extended e, n;
};

// P_c exp((1/Tr) sum n theta^(k/2)), each power the k-th power of
// sqrt(theta). With clampTr a Tr above 1 is 0.999999 first; without, the root
// of a negative theta is 0 and the series answers P_c above T_c.
Extended HalfPowerPsat(const TRealFluid& f, Extended T, std::span<const TSeriesTerm> terms, bool clampTr);
// P_c exp((1/Tr) sum n theta^e), a Tr above 1 taken as 0.999999.
Extended RealPowerPsat(const TRealFluid& f, Extended T, std::span<const TRealSeriesTerm> terms);
// rho_c (1 + sum n s^k + b ln Tr) and rho_c exp(sum n s^k + b ln Tr) with
// s = theta^(1/3), 0 at and above T_c; kg/m^3.
Extended LiquidSeries(const TRealFluid& f, Extended T, std::span<const TSeriesTerm> terms, Extended b);
Extended VaporSeries(const TRealFluid& f, Extended T, std::span<const TSeriesTerm> terms, Extended b);
// rho_c exp(sum n theta^e).
Extended VaporRealSeries(const TRealFluid& f, Extended T, std::span<const TRealSeriesTerm> terms);
// The refined density when it lies within 5 % of the series value (at
// exactly 5 % only when `inclusive`), else the series value.
Extended WithinFivePercent(Extended series, Extended refined, bool inclusive);

// The twelve-term shape: six polynomial terms, then c = 1, 1, 2, 2, 3, 3.
constexpr std::array<THelmholtzTerm, 12> TwelveTerms(const Extended (&n)[12]) {
  constexpr int32_t d[12] = {1, 1, 1, 2, 3, 7, 2, 5, 1, 4, 3, 4};
  constexpr Extended t[12] = {0.25L, 1.125L, 1.5L, 1.375L, 0.25L, 0.875L, 0.625L, 1.75L, 3.625L, 3.625L, 14.5L, 12};
  constexpr int32_t c[12] = {0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3};
  std::array<THelmholtzTerm, 12> terms{};
  for (int i = 0; i < 12; ++i) terms[i] = c[i] == 0 ? Poly(n[i], d[i], t[i]) : Expo(n[i], d[i], t[i], c[i]);
  return terms;
}

// A term with the factor exp(-g delta^2) of the Benedict-Webb-Rubin shapes.
constexpr THelmholtzTerm Gaussian2(Extended n, int32_t d, Extended t, Extended g) {
  return {THelmholtzKind::Exponential, n, d, t, 2, g};
}

// The 40-term shape of the modified Benedict-Webb-Rubin equation: terms
// 1-22 polynomial, 23-40 with exp(-g delta^2); d and t shared.
constexpr std::array<THelmholtzTerm, 40> FortyTerms(const Extended (&n)[40], Extended g) {
  constexpr int32_t d[40] = {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 5, 5, 6, 7,
                             7, 8, 0, 0, 0, 2, 2, 2, 4, 4, 4, 6, 6, 6, 8, 8, 8, 10, 10, 10};
  constexpr Extended t[40] = {3, 4, 5, 0, 0.5L, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 1, 2, 3, 2, 2,
                              3, 3, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 5};
  std::array<THelmholtzTerm, 40> terms{};
  for (int i = 0; i < 40; ++i) terms[i] = i < 22 ? Poly(n[i], d[i], t[i]) : Gaussian2(n[i], d[i], t[i], g);
  return terms;
}

}  // namespace ombrel
