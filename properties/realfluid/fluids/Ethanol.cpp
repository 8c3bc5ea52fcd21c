#include "properties/realfluid/fluids/Ethanol.h"

#include "properties/realfluid/fluids/IdealFromCp0.h"
#include "properties/realfluid/fluids/NumericFluids.h"

namespace ombrel {

namespace {

// Terms 1-15 polynomial, 16-21 with c = 2, 22-23 with c = 4.
constexpr THelmholtzTerm kResidual[] = {
    Poly(11.4008942201L, 1, -0.5L),
    Poly(-39.5227128302L, 1, 0),
    Poly(41.306340837L, 1, 0.5L),
    Poly(-18.8892923721L, 1, 1.5L),
    Poly(4.7231031414L, 1, 2),
    Poly(-0.00778322827052L, 1, 5),
    Poly(0.171707850032L, 2, -0.5L),
    Poly(-1.53758307602L, 2, 1),
    Poly(1.42405508571L, 2, 2),
    Poly(0.13273209705L, 3, 0),
    Poly(-0.114231649761L, 3, 2.5L),
    Poly(3.27686088736e-06L, 6, 6),
    Poly(0.000495699527725L, 7, 2),
    Poly(-7.01090149558e-05L, 8, 2),
    Poly(-2.25019381648e-06L, 8, 4),
    Expo(-0.255406026981L, 1, 5, 2),
    Expo(-0.0632036870646L, 3, 3, 2),
    Expo(-0.0314882729522L, 3, 7, 2),
    Expo(0.0256187828185L, 6, 5.5L, 2),
    Expo(-0.0308694499382L, 7, 4, 2),
    Expo(0.00722046283076L, 8, 1, 2),
    Expo(0.00299286406225L, 2, 22, 4),
    Expo(0.000972795913095L, 7, 23, 4),
};
static_assert(std::size(kResidual) == 23);
constexpr THelmholtzEquation kEquation{kResidual, {}};

// cp0/R, a cubic in T, integrated from T0; the ideal gas referred to 1 kPa.
constexpr TQuarticCp0 kCp0{{3.534987L, 0.0139187L, 1.366488e-05L, -1.609845e-08L, 0}};
constexpr TIdealReference kReference{273.15L, 1, 45800, 180, false};

constexpr TRealSeriesTerm kPsat[] = {
    {0.5L, -0.0514770863682L}, {1, -8.27075196981L}, {3, -5.49245388577L}, {5.5L, 5.64828891406L}};
constexpr TSeriesTerm kLiquid[] = {{1, 2.22194636037L}, {3, -0.0469267553094L}, {5, 10.3035666311L},
                                   {6, -17.2304684516L}, {8, 8.23564165285L}};
constexpr TSeriesTerm kVapour[] = {{2, -8.35647816638L}, {5, -2.38721859682L}, {10, -39.6946441837L},
                                   {16, -9.99133502692L}};

constexpr Extended kM = 46.06904L;
constexpr TRealFluidConstants kConstants{
    .R = 8.314472L,
    .M = kM,
    .T_c = 513.9L,
    .P_c = 6148,
    .v_c = 1 / (5.991L * kM),
    .T_min = 249.9L,
    .T_max = 650.1L,
    .P_max = 280000,
    .TTriple = 159.1L,
    .DipoleMoment = 1.7L,
    .PlotTMin = 250,
    .PlotTMax = 650,
    .SigmaTMin = 159,
    .SigmaTMax = 513.9L,
    .SigmaA = {0.1114452L, -0.1460229L, 0.0895703L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

}  // namespace

std::unique_ptr<TSubstance> TEthanolFluid::Init(int32_t) {
  auto f = Build<TEthanolFluid>(TSubstanceType::EthanolFluid, kConstants, kEquation, false);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients,
  // liquid's; no dilute-gas data.
  f->Transport = {2, -1, 0, {-0.008614L, 1.863e-05L, 1.704e-07L, -7.249e-11L},
                  290, 350, {0.1864L, -8.4e-05L, 0, 0},
                  20, -1, 0, {-470500, 26320, -4.41L, 0},
                  290, 350, {21754.3L, -119.0557L, 0.1667677L, 0}};
  SetReferenceState(*f);
  return f;
}

Extended TEthanolFluid::Alpha0(Extended tau, Extended delta) {
  const Extended T = T_c / tau;
  Extended H, S;
  QuarticCp0Integrals(kCp0, kReference.T0, T, H, S);
  return ReferencedAlpha0(*this, kReference, T, delta, H / T, S);
}

Extended TEthanolFluid::AncillaryPsat(Extended T, Extended) { return RealPowerPsat(*this, T, kPsat); }

Extended TEthanolFluid::AncillaryLiquidDensity(Extended T) { return LiquidSeries(*this, T, kLiquid, 0); }
Extended TEthanolFluid::AncillaryVaporDensity(Extended T) { return VaporSeries(*this, T, kVapour, 0); }

}  // namespace ombrel
