/*
 * Computes the residual Helmholtz energy of R152a and its two first derivatives in one pass over a
 * private term table, and adds the ideal-gas table, constants and saturation curves. The equation
 * handed to Build has an empty residual list, so the residual part comes from ResidualSlots, and
 * AlphaR and the two derivative methods are thin calls into it. Init attaches the transport
 * figures before it sets the reference state. The liquid curve is a starting value refined against
 * the equation of state, while the pressure and vapour curves are returned as they stand.
 */
#include "properties/realfluid/fluids/R152a.h"

#include <cmath>

#include "core/NumericUtils.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// The program's own table of the R152a equation: n delta^d tau^t, times
// exp(-delta^c) where c > 0; d is real, so the shared evaluator (whole d)
// does not take it.
struct TTerm {
  Extended n, t, d;
  int32_t c;
};
constexpr TTerm kResidual[] = {
    {3.27282477979913L, 1.0L, 1.0L, 0},         {-5.25887189160385L, 1.5L, 1.0L, 0},
    {0.84995106715852L, 3.0L, 1.0L, 0},         {-0.326056649432851L, 5.0L, 1.0L, 0},
    {0.147973856820353L, 0.5L, 2.0L, 0},        {0.00463200609308586L, 1.0L, 5.0L, 0},
    {-0.018469303542179L, 8.0L, 1.9L, 1},       {-0.529265795606284L, 1.4L, 2.2L, 1},
    {1.39788588805247L, 3.1L, 2.2L, 1},         {-0.826528289800619L, 5.0L, 2.5L, 1},
    {0.603238985406408L, 5.5L, 3.0L, 1},        {1.84020254678691e-10L, 25.5L, 3.3L, 1},
    {0.019800063369089L, 5.2L, 4.4L, 1},        {0.0385227997762326L, 3.3L, 4.9L, 1},
    {-0.0354915684935072L, 3.5L, 5.3L, 1},      {-0.000146266261800962L, 6.7L, 6.6L, 1},
    {3.85244461907819e-05L, 5.3L, 9.7L, 1},     {-9.30695615881793e-08L, 5.7L, 13.1L, 1},
    {0.0079244330574841L, 6.4L, 4.6L, 2},       {-0.0117773096693244L, 30.0L, 4.0L, 3},
    {0.0078085666143288L, 28.4L, 5.2L, 3},      {-0.00335895387327679L, 8.2L, 5.3L, 3},
    {-9.05744836093298e-05L, 5.9L, 13.3L, 3},   {0.00034863054677375L, 20.3L, 11.9L, 5},
    {0.0167579895771929L, 27.1L, 4.1L, 6},      {-0.0159255383659542L, 29.3L, 4.1L, 6},
};
// A dropped or doubled row fails here at compile time; a mistyped coefficient does not.
static_assert(std::size(kResidual) == 26);

// The Power terms have negative exponents in tau, so they make the heat capacity a polynomial in
// T. From cp0/R = 1 - tau^2 times the second tau derivative, T_c gives 1.0435 + 11.1343 - 2.6166 +
// 0.2355, about 9.80.
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, -5.969835L, 7.421932L}, {TIdealKind::LogTau, 0.0434935L, 0},
    {TIdealKind::Power, -5.56713L, -1},        {TIdealKind::Power, 0.436101L, -2},
    {TIdealKind::Power, -0.0196281L, -3},
};

// The ideal part from the table; the residual slots are this file's.
constexpr THelmholtzEquation kEquation{{}, kIdeal};

// One term's value n delta^d tau^t exp(-delta^c), and c delta^c.
Extended TermValue(const TTerm& k, Extended tau, Extended delta, Extended& u) {
  Extended v = k.n * FluidPower(delta, k.d) * FluidPower(tau, k.t);
  u = 0;
  if (k.c > 0) {
    // IntPower takes the exponent first and the base second, the reverse of FluidPower. Swapping
    // the arguments would still compile.
    const Extended dc = IntPower(k.c, delta);
    v *= std::exp(-dc);
    // Differentiating exp(-delta^c) and multiplying by delta brings down -c delta^c, so u is what
    // the delta sum subtracts from d. With c = 2 and delta = 2, dc is 4, the factor is exp(-4) and
    // u is 8. Polynomial terms keep u = 0.
    u = k.c * dc;
  }
  return v;
}

constexpr TRealFluidConstants kConstants{
    .R = 8.314471L,
    .M = 66.051L,
    .T_c = 386.41L,
    .P_c = 4519.8L,
    .v_c = 1 / 368.0L,
    .T_min = 213,
    .T_max = 433.01L,
    .P_max = 20000,
    .TTriple = 154.56L,
    .DipoleMoment = 2.3L,
    .PlotTMin = 200,
    .PlotTMax = 425,
    .SigmaTMin = 213,
    .SigmaTMax = 386.41L,
    .SigmaA = {0.059L, 0, 0},
    .SigmaK = {1.221L, 1, 1},
};

}  // namespace

std::unique_ptr<TSubstance> TR152aFluid::Init(int32_t) {
  auto f = Build<TR152aFluid>(TSubstanceType::R152aFluid, kConstants, kEquation, false);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 160, 440, {-0.014942L, 9.733e-05L, 0, 0},
                  0, 0, {},
                  21, 160, 440, {-469100, 35962, 0, 0},
                  0, 0, {}};
  f->Dense = {{47.63L, -16.91L, 5.67L}, 1.65L, 0.75L};
  SetReferenceState(*f);
  return f;
}

// Each term's value once for the three sums; the formulas are all cheap
// beside the powers, so the slots take them from here too.
THelmholtzSums TR152aFluid::ResidualSlots(Extended tau, Extended delta, uint32_t flags) {
  THelmholtzSums s;
  Extended u;
  for (const TTerm& k : kResidual) {
    const Extended v = TermValue(k, tau, delta, u);
    s.value += v;
    // This is delta times the term's delta derivative: for d = 2.2, c = 1 and delta = 0.5 the
    // factor is 2.2 - 0.5 = 1.7. The tau sum likewise holds tau times the derivative.
    s.delta += v * (k.d - u);
    s.tau += v * k.t;
  }
  // The common factors are divided out once, after the loop. It happens whatever the flags say, so
  // delta and tau must both be nonzero.
  s.delta /= delta;
  s.tau /= tau;
  if (!(flags & hfValue)) s.value = 0;
  if (!(flags & hfDelta)) s.delta = 0;
  if (!(flags & hfTau)) s.tau = 0;
  return s;
}

// Each of these three runs the whole loop and keeps one slot; a caller that needs several saves
// work by passing the combined flags to ResidualSlots.
Extended TR152aFluid::AlphaR(Extended tau, Extended delta) { return ResidualSlots(tau, delta, hfValue).value; }
Extended TR152aFluid::DAlphaRDDelta(Extended tau, Extended delta) { return ResidualSlots(tau, delta, hfDelta).delta; }
Extended TR152aFluid::DAlphaRDTau(Extended tau, Extended delta) { return ResidualSlots(tau, delta, hfTau).tau; }

Extended TR152aFluid::AncillaryPsat(Extended T, Extended) {
  const Extended th = 1 - T / T_c;
  // The sum is 0 at T_c, which gives exactly P_c. At th = 0.1 it is about -0.694, and dividing by
  // 0.9 leads to about 2090 kPa. The 36th-power term is negligible there but adds about 1.54 near
  // 154.56 K, where th is 0.6.
  const Extended ln = -7.45327148L * th + 2.15316333L * FluidPower(th, 1.5L) - 1.65433092L * th * th -
                      2.95084968L * IntPower(4, th) - 208.908493L * FluidPower(th, 15.5L) +
                      149204765.0L * IntPower(36, th);
  return P_c * std::exp(T_c / T * ln);
}

Extended TR152aFluid::AncillaryLiquidDensity(Extended T) {
  const Extended th = 1 - T / T_c;
  // Large terms of opposite sign nearly cancel, so the coefficients need their full digits. At th
  // = 0.1 single terms reach 356 while r comes to about 2.03, some 748 kg/m^3.
  const Extended r = 1 + 45.3931906L * FluidPower(th, 4 / 6.0L) - 490.92384L * th +
                     4905.17957L * FluidPower(th, 8 / 6.0L) - 11257.9389L * FluidPower(th, 1.5L) +
                     9146.18119L * FluidPower(th, 10 / 6.0L) - 3891.76428L * th * th +
                     1547.38314L * FluidPower(th, 13 / 6.0L);
  return RefineSaturatedDensity(*this, T, r / v_c, 0);
}

// Returned as the series gives it: no iteration follows.
Extended TR152aFluid::AncillaryVaporDensity(Extended T) {
  const Extended th = 1 - T / T_c;
  // th * th * IntPower(18, th) is th^20. Every term is zero at T_c, so the curve ends at the
  // critical density 1 / v_c.
  const Extended ln = -20.2698333L * FluidPower(th, 2 / 3.0L) - 326.308568L * FluidPower(th, 4 / 3.0L) +
                      480.243917L * FluidPower(th, 5 / 3.0L) - 350.558489L * th * th -
                      128.120129L * FluidPower(th, 16 / 3.0L) - 1289618.49L * FluidPower(th, 59 / 3.0L) +
                      1565212.8L * th * th * IntPower(18, th) - 0.655407892L * FluidPower(th, 0.325L) +
                      107.600725L * std::log(T_c / T);
  return std::exp(ln) / v_c;
}

}  // namespace ombrel
