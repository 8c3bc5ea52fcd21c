/*
 * Describes cyclohexane by an explicit table of residual terms, a quadratic ideal-gas heat
 * capacity and short series for the saturation estimates. Init builds the fluid, adds its
 * transport coefficients and then sets the reference state; the overrides pass their tables to the
 * same helpers as carbon monoxide, except that the vapour pressure has fractional powers and uses
 * RealPowerPsat.
 */
#include "properties/realfluid/fluids/Cyclohexane.h"

#include "properties/realfluid/fluids/IdealFromCp0.h"
#include "properties/realfluid/fluids/NumericFluids.h"

namespace ombrel {

namespace {

// Each term's c decides: 18 and 19 have none.
constexpr THelmholtzTerm kResidual[] = {
    Poly(0.8425412659L, 1, 0),
    Poly(-3.138388327L, 1, 1.5L),
    Poly(1.679072631L, 1, 2.5L),
    Poly(-0.153819249L, 2, 1.5L),
    Poly(0.1984911143L, 3, 1),
    Poly(-0.144532594L, 3, 2.5L),
    Poly(0.0003746346428L, 7, 2),
    Expo(-0.6427428062L, 1, 5, 2),
    Expo(0.2280757615L, 1, 6, 2),
    Expo(-1.868116802L, 2, 5.5L, 2),
    Expo(-1.028243711L, 3, 3, 2),
    Expo(0.5821457418L, 3, 7, 2),
    Expo(-0.255891152L, 5, 6, 2),
    Expo(0.01276844113L, 8, 6.5L, 2),
    Expo(-0.005158613166L, 10, 5.5L, 2),
    Expo(0.06334794755L, 3, 11, 4),
    Expo(-0.06014686589L, 4, 11, 4),
    Poly(0.0001861479616L, 6, 0.5L),
    Poly(0.0001745721652L, 6, 3),
    Expo(0.4439056828L, 1, 0.5L, 3),
    Expo(-0.6264920642L, 1, 1, 3),
    Expo(2.132589969L, 2, 4, 2),
    Expo(-0.003620300991L, 2, 4, 6),
    Expo(0.2534453992L, 4, 1.5L, 2),
    Expo(0.01669144715L, 4, 2, 4),
    Expo(0.003985052291L, 8, 0.5L, 2),
};
// Guards the number of rows only; each row's exponents still have to be checked by eye.
static_assert(std::size(kResidual) == 26);
constexpr THelmholtzEquation kEquation{kResidual, {}};

// This is cp0/R, not kJ/kg-K: at 300 K it gives -6.2354 + 21.5053 - 2.4303 = 12.84, or about
// 106.75 kJ/kmol-K. The two zeros fill the unused cubic and quartic places.
constexpr TQuarticCp0 kCp0{{-6.235388L, 0.07168427L, -2.700306e-05L, 0, 0}};
constexpr TIdealReference kReference{279.47L, 101.325L, 33884.7421195L, 96.6115664L, false};

// The exponents apply directly to 1 - T / T_c, unlike the half-power counts in carbon monoxide's
// table; the two kinds of table cannot be exchanged.
constexpr TRealSeriesTerm kPsat[] = {
    {1, -6.905101L}, {1.5L, 1.080827L}, {3.5L, -3.723156L}, {7, 0.9915958L}, {10.5L, -8.507266L}};
constexpr TSeriesTerm kLiquid[] = {{1, 1.744987527L}, {2, 0.6809805909L}, {7, 0.4994644939L}, {20, -0.8916325138L}};
constexpr TSeriesTerm kVapour[] = {{1, 0.4657794656L}, {2, -8.407267114L}, {5, 6.351041449L},
                                   {8, -25.81512773L}, {22, -65.13864581L}};

constexpr Extended kM = 84.1608L;
// v_c comes from 3.2438 kmol/m^3 times kM, about 273.0 kg/m^3. The zeros in SigmaA leave one
// surface-tension term, with exponent 1.26.
constexpr TRealFluidConstants kConstants{
    .R = 8.31434L,
    .M = kM,
    .T_c = 553.64L,
    .P_c = 4075,
    .v_c = 1 / (3.2438L * kM),
    .T_min = 279.4699L,
    .T_max = 700,
    .P_max = 80000,
    .TTriple = 279.47L,
    .DipoleMoment = 0.3L,
    .PlotTMin = 280,
    .PlotTMax = 650,
    .SigmaTMin = 279.47L,
    .SigmaTMax = 553.64L,
    .SigmaA = {0.0653L, 0, 0},
    .SigmaK = {1.26L, 1, 1},
};

}  // namespace

std::unique_ptr<TSubstance> TCyclohexaneFluid::Init(int32_t) {
  auto f = Build<TCyclohexaneFluid>(TSubstanceType::CyclohexaneFluid, kConstants, kEquation, false);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 273, 1070, {-0.008614L, 1.863e-05L, 1.704e-07L, -7.249e-11L},
                  267, 527, {0.1626L, -9.513e-05L, -1.382e-07L, 0},
                  23, 273.15L, 1273.15L, {-470500, 26320, -4.41L, 0},
                  279.47L, 553.64L, {-4.398L, 1380, -0.00155L, 1.157e-06L}};
  SetReferenceState(*f);
  return f;
}

// With cp0 already divided by R, H is in kelvin and S has no unit. Dividing H by T is therefore
// enough, and a further division by R / M would be wrong here.
Extended TCyclohexaneFluid::Alpha0(Extended tau, Extended delta) {
  const Extended T = T_c / tau;
  Extended H, S;
  QuarticCp0Integrals(kCp0, kReference.T0, T, H, S);
  return ReferencedAlpha0(*this, kReference, T, delta, H / T, S);
}

Extended TCyclohexaneFluid::AncillaryPsat(Extended T, Extended) { return RealPowerPsat(*this, T, kPsat); }

// The final 0 means that this fluid has no separate log coefficient, in the liquid series or the
// vapour one.
Extended TCyclohexaneFluid::LiquidStart(Extended T) { return LiquidSeries(*this, T, kLiquid, 0); }
Extended TCyclohexaneFluid::VaporStart(Extended T) { return VaporSeries(*this, T, kVapour, 0); }

}  // namespace ombrel
