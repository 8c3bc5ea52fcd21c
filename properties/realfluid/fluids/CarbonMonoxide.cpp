/*
 * Describes carbon monoxide almost wholly by tables. FortyTerms expands one coefficient list into
 * the residual terms, Init builds the fluid from them and adds the transport coefficients, and the
 * overrides hand the remaining tables to shared helpers. Only the ideal part needs arithmetic
 * here, because its heat capacity is per kilogram and has to be made dimensionless.
 */
#include "properties/realfluid/fluids/CarbonMonoxide.h"

#include "properties/realfluid/fluids/IdealFromCp0.h"
#include "properties/realfluid/fluids/NumericFluids.h"

namespace ombrel {

namespace {

// A coefficient is tied to its term only by its position. Entries 23 to 25 repeat entries 1 to 3
// with the sign reversed, so an edit to one side breaks the pairing.
constexpr Extended kN[40] = {
    -17.2096587419L, -3.52587374754L, 0.464676374273L, 1.154329895L,
    -2.5329131347L, 1.71207329605L, -1.605078802L, 0.0959218184634L,
    -0.0282508936457L, 0.55275630753L, -1.35534293566L, 6.23269136678L,
    0.0153303374625L, 0.071568593971L, -0.0613955346596L, -0.000764694337181L,
    -0.0381073679928L, -0.267885090951L, 0.0280009893044L, -0.00393677578401L,
    0.0286062461922L, -0.00408503531555L, 17.2096587419L, 3.52587374754L,
    -0.464676374273L, 12.7558323746L, 2.81088731689L, -0.464676373837L,
    3.79591453245L, 1.40544365712L, -0.168541832724L, 0.957601845354L,
    0.248955844623L, -0.0561806108551L, 0.0534589321097L, 0.0622389610974L,
    0.00511501336085L, 0.0207792309235L, -0.000242503669185L, 0.00102300267121L,
};
constexpr auto kResidual = FortyTerms(kN, 1);
// The ideal table is empty because Alpha0 is overridden below.
constexpr THelmholtzEquation kEquation{kResidual, {}};

// cp0 in kJ/kg-K, a quartic in T, integrated from T0; h0 and s0 per kilomole.
constexpr TQuarticCp0 kCp0{{1.0394L, 4.6275e-06L, -5.7057e-08L, 1.2025e-10L, -5.5409e-14L}};
constexpr TIdealReference kReference{298.15L, 101.325L, 8141.65L, 197.3312L, false};

// The integers count half powers of 1 - T / T_c, so {3, 1.799270908} is the term of power 1.5.
constexpr TSeriesTerm kPsat[] = {{2, -6.27000552237L}, {3, 1.799270908L}, {4, -1.16588167897L},
                                 {13, -9.27630581077L}, {25, 186.20242319L}};
constexpr TSeriesTerm kLiquid[] = {{1, -2.93727295676L}, {2, 38.0209920513L}, {3, -92.2665713853L},
                                   {5, 329.828706832L},  {6, -479.216543175L}, {7, 212.98817665L}};
constexpr TSeriesTerm kVapour[] = {{4, 405.315805386L}, {5, -666.27003194L}, {6, 439.241025441L}};
// Passed to VaporSeries apart from the powers; LiquidStart passes 0 in the same place.
constexpr Extended kVapourLog = 96.8831781938L;

// Named separately because v_c needs it: 10.85 kmol/m^3 times 28.001 is 303.81 kg/m^3, or
// 0.0032915 m^3/kg.
constexpr Extended kM = 28.001L;
constexpr TRealFluidConstants kConstants{
    .R = 8.31431L,
    .M = kM,
    .T_c = 132.8L,
    .P_c = 3493.5L,
    .v_c = 1 / (10.85L * kM),
    .T_min = 68.127L,
    .T_max = 1000,
    .P_max = 30000,
    .TTriple = 68.127L,
    .DipoleMoment = 0.1L,
    .PlotTMin = 75,
    .PlotTMax = 225,
    .SigmaTMin = 68.1271L,
    .SigmaTMax = 132.8L,
    .SigmaA = {0.0350998L, -0.0093076L, -0.0017393L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

}  // namespace

std::unique_ptr<TSubstance> TCarbonMonoxideFluid::Init(int32_t) {
  auto f = Build<TCarbonMonoxideFluid>(TSubstanceType::CarbonMonoxideFluid, kConstants, kEquation, false);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 70, 1000, {0.0001137922L, 0.0001090438L, -8.111346e-08L, 3.391962e-11L},
                  70, 130, {0.275452L, -0.001566155L, -1.149184e-06L, 0},
                  21, 70, 1000, {273744.5L, 71908.55L, -53.26172L, 0.02160956L},
                  70, 130, {2095.326L, -51.0894L, 0.4480442L, -0.001354604L}};
  SetReferenceState(*f);
  return f;
}

// H and S arrive in kJ/kg and kJ/kg-K, so they are divided by Rm T and Rm, with Rm = 8.31431 /
// 28.001 = 0.29693 kJ/kg-K. tau must not be 0.
Extended TCarbonMonoxideFluid::Alpha0(Extended tau, Extended delta) {
  const Extended T = T_c / tau, Rm = R / M;
  Extended H, S;
  QuarticCp0Integrals(kCp0, kReference.T0, T, H, S);
  return ReferencedAlpha0(*this, kReference, T, delta, H / (Rm * T), S / Rm);
}

// Above T_c the root of a negative theta is 0: P_c.
Extended TCarbonMonoxideFluid::AncillaryPsat(Extended T, Extended) { return HalfPowerPsat(*this, T, kPsat, false); }

Extended TCarbonMonoxideFluid::LiquidStart(Extended T) { return LiquidSeries(*this, T, kLiquid, 0); }
Extended TCarbonMonoxideFluid::VaporStart(Extended T) {
  return VaporSeries(*this, T, kVapour, kVapourLog);
}

}  // namespace ombrel
