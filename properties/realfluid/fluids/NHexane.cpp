/*
 * Models n-hexane with a 13-term residual part and an ideal part integrated from a quartic cp0.
 * Shared helpers evaluate the vapour pressure and the starting densities from the tables here. The
 * saturated vapour density has a check of its own, which weighs the refined value against the
 * series it started from. Init attaches the transport coefficients and then sets the reference
 * state.
 */
#include "properties/realfluid/fluids/NHexane.h"

#include "properties/realfluid/RealFluidState.h"
#include "properties/realfluid/fluids/IdealFromCp0.h"
#include "properties/realfluid/fluids/NumericFluids.h"

namespace ombrel {

namespace {

// Terms 1 and 12 form n tau^3 (1 - exp(-g delta^2)).
constexpr Extended kG = 0.42752599L;
// The first and twelfth coefficients must stay exact opposites, or the pair would not vanish with
// delta. At tau = delta = 1 the pair gives 2.61128818398 * (1 - exp(-0.42752599)), about 0.908.
constexpr THelmholtzTerm kResidual[] = {
    Poly(2.61128818398L, 0, 3),
    Poly(0.45139678077L, 1, 0),
    Poly(-0.783362300734L, 1, 1),
    Poly(-1.08785843809L, 1, 3),
    Poly(0.124906986929L, 1, 4),
    Poly(-0.0155020819852L, 1, 5),
    Poly(0.42399441457L, 2, 0),
    Poly(-0.636532521368L, 2, 1),
    Poly(-0.0524764104726L, 2, 2),
    Poly(0.0120405133154L, 5, 1),
    Poly(0.000992632580157L, 5, 2),
    Gaussian2(-2.61128818398L, 0, 3, kG),
    Gaussian2(-0.558196781075L, 2, 3, kG),
};
static_assert(std::size(kResidual) == 13);
// No ideal terms are listed, because Alpha0 integrates kCp0 instead.
constexpr THelmholtzEquation kEquation{kResidual, {}};

// cp0/R, a quartic in T, integrated from T0; h0 and s0 per kilomole.
constexpr TQuarticCp0 kCp0{{14.98189L, -0.06297024L, 0.0003703404L, -5.289704e-07L, 2.589765e-10L}};
// The integrals start from this T0, 298.15 K, where the quartic gives cp0/R of about 17.155. The
// pressure is in kPa.
constexpr TIdealReference kReference{298.15L, 101.325L, 31286.953L, 91.449L, false};

constexpr TSeriesTerm kPsat[] = {{2, -8.35955469293L}, {3, 6.72656762496L}, {4, -13.704280473L},
                                 {5, 12.0770395265L},  {8, -9.07486800833L}, {26, -107.553828218L}};
constexpr TSeriesTerm kLiquid[] = {{1, -30.2895095474L},  {2, 779.703699707L},   {4, 38025.6075533L},
                                   {5, -109334.307236L},  {6, 186768.492474L},   {7, -168614.660253L},
                                   {8, 68868.9784873L},   {22, 5963.22203062L}};
// This term and the powers above nearly cancel. At T = 0.875 T_c the powers add up to about
// 1009.661 and the logarithm gives -1008.562, leaving 1.099, so a small change to either side
// ruins the density.
constexpr Extended kLiquidLog = 7552.99598227L;
constexpr TSeriesTerm kVapour[] = {{2, -13.9741253403L}, {5, -32.5619125064L}, {13, -39.5259820129L},
                                   {24, -114.576263027L}};
constexpr Extended kVapourLog = -19.4685887152L;

constexpr Extended kM = 86.172L;
// T_min is 222.04 K, well above the triple point, while the surface tension range does start at
// the triple point.
constexpr TRealFluidConstants kConstants{
    .R = 8.315952424L,
    .M = kM,
    .T_c = 507.85L,
    .P_c = 3058,
    .v_c = 1 / (2.715922819L * kM),
    .T_min = 222.04L,
    .T_max = 644,
    .P_max = 55000,
    .TTriple = 177.83L,
    .DipoleMoment = 0,
    .PlotTMin = 250,
    .PlotTMax = 550,
    .SigmaTMin = 177.83L,
    .SigmaTMax = 507.85L,
    .SigmaA = {0.0522937L, 0.0061685L, -0.0035869L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

}  // namespace

std::unique_ptr<TSubstance> TNHexaneFluid::Init(int32_t) {
  auto f = Build<TNHexaneFluid>(TSubstanceType::NHexaneFluid, kConstants, kEquation, false);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 222, 644, {-0.005009562L, 3.464424e-05L, 8.988663e-08L, 0},
                  222, 505, {0.2700711L, -0.0007038558L, 9.127346e-07L, -5.91038e-10L},
                  21, 222.01L, 644, {-534829.9L, 24729.61L, -3.438549L, 0},
                  222, 505, {5970.291L, -41.38045L, 0.09860561L, -7.923934e-05L}};
  SetReferenceState(*f);
  return f;
}

Extended TNHexaneFluid::Alpha0(Extended tau, Extended delta) {
  const Extended T = T_c / tau;
  Extended H, S;
  QuarticCp0Integrals(kCp0, kReference.T0, T, H, S);
  // H is divided by T here because ReferencedAlpha0 takes h/T, while the quartic integral returns
  // H itself.
  return ReferencedAlpha0(*this, kReference, T, delta, H / T, S);
}

Extended TNHexaneFluid::AncillaryPsat(Extended T, Extended) { return HalfPowerPsat(*this, T, kPsat, true); }

Extended TNHexaneFluid::LiquidStart(Extended T) { return LiquidSeries(*this, T, kLiquid, kLiquidLog); }
Extended TNHexaneFluid::VaporStart(Extended T) { return VaporSeries(*this, T, kVapour, kVapourLog); }

// A refinement that moves the series value by 5 % or more is not kept.
Extended TNHexaneFluid::AncillaryVaporDensity(Extended T) {
  // The series is worked out once and used twice, as the start of the refinement and as the value
  // to fall back on.
  const Extended series = VaporStart(T);
  return WithinFivePercent(series, RefineSaturatedDensity(*this, T, series, 1), false);
}

}  // namespace ombrel
