/*
 * Describes deuterium by a forty-coefficient residual part and an ideal heat capacity split into
 * three temperature ranges. Alpha0 turns tau into T, IdealIntegrals joins the ranges into one
 * enthalpy and one entropy integral, and ReferencedAlpha0 combines them with the reference values.
 * The joins at 40 K and 140 K stay continuous because each higher range adds only its change from
 * its own lower bound.
 */
#include "properties/realfluid/fluids/Deuterium.h"

#include <cmath>

#include "core/NumericUtils.h"
#include "properties/realfluid/fluids/IdealFromCp0.h"
#include "properties/realfluid/fluids/NumericFluids.h"

namespace ombrel {

namespace {

// Position alone ties a coefficient to its term. Entries 23 to 25 are entries 1 to 3 with the sign
// reversed and have to stay so paired.
constexpr Extended kN[40] = {
    -1375.91106518L, 1.11292576928L, -0.127793487455L, 0.0101995916346L,
    1.8848287615L, -3.42522058721L, 0.359866167305L, 0.637303161574L,
    0.0533740295088L, -0.184894423373L, 0.0146869585552L, 364.219215029L,
    -0.00399672142999L, 0.171541157222L, 0.30120044976L, -0.00747894945728L,
    -0.171798352545L, -20.199046709L, 0.073097574924L, -0.00796849780469L,
    2.54581736637L, -0.39512614839L, 1375.91106518L, -1.11292576928L,
    0.127793487455L, 1012.03236472L, -2.73676090815L, 0.127778754813L,
    331.255732862L, -1.36822270066L, 0.419737687885L, 71.151923485L,
    -0.293844998675L, 0.139896432842L, 8.07600310186L, -0.0734527807061L,
    -0.00152106366889L, 1.15515241634L, -0.0161573650194L, -0.000304177662685L,
};
constexpr auto kResidual = FortyTerms(kN, 0.99988472L);
constexpr THelmholtzEquation kEquation{kResidual, {}};

// cp0/R per range: a_-3..a_3 of T^k and an Einstein term v of 3000 K.
struct TRange {
  // a[k + 3] multiplies T^k, so a[3] is the constant term. A v of 0, as in the first range,
  // removes the Einstein term.
  Extended a[7], v;
};
constexpr TRange kRanges[3] = {
    {{-366.2677L, 189.289L, -35.64L, 5.675028L, -0.1390138L, 0.00267895L, -1.410305e-05L}, 0},
    {{-756283, 76717.1L, -2999.595L, 58.28115L, -0.5012545L, 0.002252036L, -3.974849e-06L}, -4285.262L},
    {{-1057520, 33924.78L, -351.6268L, 5.208463L, -0.004153L, 4.758919e-06L, -1.654519e-09L}, -0.07855977L},
};
constexpr Extended kThetaE = 3000;
constexpr TIdealReference kReference{298.15L, 100, 847.29L, 196.176029L, false};

// The antiderivatives of one range, their logarithms ln(T/hBase) and ln(T/sBase).
void RangeIntegrals(const TRange& r, Extended T, Extended hBase, Extended sBase, Extended& H, Extended& S) {
  // x is large when cold, about 160 at 18.71 K, where e is near 1e69; the Einstein part of H is
  // then practically zero.
  const Extended x = kThetaE / T, e = std::exp(x);
  H = r.v * kThetaE / (e - 1);
  S = r.v * (x * e / (e - 1) - std::log(e - 1));
  for (int32_t k = -3; k <= 3; ++k) {
    const Extended a = r.a[k + 3];
    // The T^-1 term integrates to a logarithm; the power rule would divide by k + 1 = 0. In the
    // entropy integral, which has one more factor 1 / T, the same happens to the constant term at
    // k = 0.
    H += k == -1 ? a * std::log(T / hBase) : a * IntPower(k + 1, T) / (k + 1);
    S += k == 0 ? a * std::log(T / sBase) : a * IntPower(k, T) / k;
  }
}

// A range's integrals as differences from its lower bound, added to H and S.
void AddFromBound(const TRange& r, Extended T, Extended bound, Extended& H, Extended& S) {
  Extended h, s, hb, sb;
  RangeIntegrals(r, T, bound, bound, h, s);
  // The same log bases in both calls make the constants cancel, so at T = bound nothing is added.
  RangeIntegrals(r, bound, bound, bound, hb, sb);
  H += h - hb;
  S += s - sb;
}

constexpr TSeriesTerm kPsat[] = {{3, -66.1943778897L}, {4, 483.586319533L},  {5, -2050.27583195L},
                                 {6, 5150.28645896L},  {7, -7560.46936499L}, {8, 6040.47259215L},
                                 {9, -2049.12156427L}, {15, 58.6139169416L}};
constexpr TSeriesTerm kLiquid[] = {{2, -132.074177432L},  {3, 100.591087645L},  {4, -9098.16255971L},
                                   {5, 24297.9433071L},   {6, -35382.3197337L}, {7, 22238.1111413L},
                                   {9, -5728.51019997L},  {23, -1243.66899921L}};
// Handed to LiquidSeries separately from the powers; the vapour series passes 0 there.
constexpr Extended kLiquidLog = -1654.4756131L;
constexpr TSeriesTerm kVapour[] = {{1, -1.90520013096L}, {4, -6.94715084644L}, {23, -697.947256978L},
                                   {24, 750.455022888L}};

// Used again for v_c: 17.327 kmol/m^3 times 4.0282 is 69.797 kg/m^3, or about 0.014327 m^3/kg.
constexpr Extended kM = 4.0282L;
// No surface-tension or transport data: every lower limit is -1.
constexpr TRealFluidConstants kConstants{
    .R = 8.31431L,
    .M = kM,
    .T_c = 38.34L,
    .P_c = 1665.3L,
    .v_c = 1 / (17.327L * kM),
    .T_min = 18.71L,
    .T_max = 423,
    .P_max = 320000,
    .TTriple = 18.71L,
    .DipoleMoment = 0,
    .PlotTMin = 20,
    .PlotTMax = 60,
    .SigmaTMin = -1,
    .SigmaTMax = 0,
    .SigmaA = {0.0653L, 0, 0},
    .SigmaK = {1.26L, 1, 1},
};

}  // namespace

std::unique_ptr<TSubstance> TDeuteriumFluid::Init(int32_t) {
  auto f = Build<TDeuteriumFluid>(TSubstanceType::DeuteriumFluid, kConstants, kEquation, false);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, -1, 0, {-0.008614L, 1.863e-05L, 1.704e-07L, -7.249e-11L},
                  -1, 0, {0.1626L, -9.513e-05L, -1.382e-07L, 0},
                  23, -1, 0, {-470500, 26320, -4.41L, 0},
                  -1, 0, {-4.398L, 1380, -0.00155L, 1.157e-06L}};
  SetReferenceState(*f);
  return f;
}

void TDeuteriumFluid::IdealIntegrals(Extended T, Extended& H, Extended& S) {
  // This range is the bare antiderivative, not a difference. Its log bases, 1 K for H and 298.15 K
  // for S, set a constant that runs through every temperature, so they go together with
  // kReference's values.
  RangeIntegrals(kRanges[0], std::fmin(T, 40), 1, 298.15L, H, S);
  // For 200 K the first range is taken at 40 K, this one adds 40 to 140 K and the next 140 to 200
  // K. At exactly 40 K only the first contributes.
  if (T > 40) AddFromBound(kRanges[1], std::fmin(T, 140), 40, H, S);
  if (T > 140) AddFromBound(kRanges[2], T, 140, H, S);
}

Extended TDeuteriumFluid::Alpha0(Extended tau, Extended delta) {
  const Extended T = T_c / tau;
  Extended H, S;
  IdealIntegrals(T, H, S);
  // The ranges are cp0/R, so H is in kelvin and needs only the division by T.
  return ReferencedAlpha0(*this, kReference, T, delta, H / T, S);
}

Extended TDeuteriumFluid::AncillaryPsat(Extended T, Extended) { return HalfPowerPsat(*this, T, kPsat, true); }

// Deuterium supplies the ancillary densities themselves, where the other three fluids here
// override LiquidStart and VaporStart.
Extended TDeuteriumFluid::AncillaryLiquidDensity(Extended T) { return LiquidSeries(*this, T, kLiquid, kLiquidLog); }
Extended TDeuteriumFluid::AncillaryVaporDensity(Extended T) { return VaporSeries(*this, T, kVapour, 0); }

}  // namespace ombrel
