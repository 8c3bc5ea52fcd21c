/*
 * Evaluates saturation series from tables that the fluids pass in. The series functions reduce T
 * by the fluid's T_c, sum the terms, and scale by P_c or 1 / v_c; they keep no state. A separate
 * check then chooses between a series density and its refined value.
 */
#include "properties/realfluid/fluids/NumericFluids.h"

#include <cmath>

#include "core/NumericUtils.h"

namespace ombrel {

namespace {

Extended CubeRootOfTheta(const TRealFluid& f, Extended T) { return FluidPower(1 - T / f.T_c, 1 / 3.0L); }

// An empty table gives 0.
Extended Sum(std::span<const TSeriesTerm> terms, Extended r) {
  Extended sum = 0;
  for (const TSeriesTerm& t : terms) sum += t.n * IntPower(t.k, r);
  return sum;
}

}  // namespace

Extended HalfPowerPsat(const TRealFluid& f, Extended T, std::span<const TSeriesTerm> terms, bool clampTr) {
  Extended Tr = T / f.T_c;
  if (clampTr && Tr > 1) Tr = 0.999999L;
  return f.P_c * std::exp(Sum(terms, FluidPower(1 - Tr, 0.5L)) / Tr);
}

Extended RealPowerPsat(const TRealFluid& f, Extended T, std::span<const TRealSeriesTerm> terms) {
  Extended Tr = T / f.T_c;
  if (Tr > 1) Tr = 0.999999L;
  const Extended theta = 1 - Tr;
  Extended sum = 0;
  for (const TRealSeriesTerm& t : terms) sum += t.n * FluidPower(theta, t.e);
  return f.P_c * std::exp(sum / Tr);
}

Extended LiquidSeries(const TRealFluid& f, Extended T, std::span<const TSeriesTerm> terms, Extended b) {
  // Above T_c the cube root stays 0 but this logarithm keeps growing, so a non-zero b moves the
  // result away from rho_c.
  const Extended log = b == 0 ? 0 : b * std::log(T / f.T_c);
  return (1 + Sum(terms, CubeRootOfTheta(f, T)) + log) / f.v_c;
}

Extended VaporSeries(const TRealFluid& f, Extended T, std::span<const TSeriesTerm> terms, Extended b) {
  const Extended log = b == 0 ? 0 : b * std::log(T / f.T_c);
  return std::exp(Sum(terms, CubeRootOfTheta(f, T)) + log) / f.v_c;
}

Extended VaporRealSeries(const TRealFluid& f, Extended T, std::span<const TRealSeriesTerm> terms) {
  const Extended theta = 1 - T / f.T_c;
  Extended sum = 0;
  for (const TRealSeriesTerm& t : terms) sum += t.n * FluidPower(theta, t.e);
  return std::exp(sum) / f.v_c;
}

Extended WithinFivePercent(Extended series, Extended refined, bool inclusive) {
  // series must be positive. From 200, a refined 209 moves 4.5 % and is kept, while 212 moves 6 %
  // and is dropped. A NaN fails both comparisons, so series is returned.
  const Extended move = std::fabs(refined - series) / series;
  return (inclusive ? move <= 0.05L : move < 0.05L) ? refined : series;
}

}  // namespace ombrel
