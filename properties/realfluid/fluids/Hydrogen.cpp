#include "properties/realfluid/fluids/Hydrogen.h"

#include <cmath>

#include "properties/realfluid/RealFluidState.h"
#include "properties/realfluid/fluids/IdealFromCp0.h"
#include "properties/realfluid/fluids/NumericFluids.h"

namespace ombrel {

namespace {

constexpr Extended kN[40] = {
    -8.19267257565L, 0.130546404892L, -0.011540517276L, 0.0839918647516L,
    1.33747820573L, -2.79507010112L, 0.482999102128L, -0.148739103766L,
    0.025598353866L, -0.0541546874713L, 0.37223474567L, 1.8938236094L,
    0.00267165188522L, 0.116573604971L, -0.273795055848L, -0.0103129506212L,
    0.0397065461542L, -0.0840274234789L, -0.0110411368495L, 0.00104800406095L,
    0.00902088706725L, -0.00129256450195L, 8.19267257565L, -0.130546404892L,
    0.011540517276L, 5.66493981456L, -0.297031070059L, 0.0105554740466L,
    1.80209046818L, -0.135838960943L, 0.0394549979521L, 0.353263983498L,
    -0.0192814451572L, 0.0120291028247L, 0.0416535430489L, -0.00440891835846L,
    -0.000980954445376L, 0.0053460864973L, 0.000275654386288L, -0.000179444975323L,
};
constexpr auto kResidual = FortyTerms(kN, 0.91464479L);
constexpr THelmholtzEquation kEquation{kResidual, {}};

// cp0/R = sum a T^k; h0 and s0 per kilogram absorb the antiderivatives' values.
constexpr Extended kK[17] = {-7, -6, -5, -4, -3, -2, -1, 0, 0.5L, 1, 1.5L, 2, 2.5L, 3, 3.5L, 4, 5};
constexpr Extended kA[17] = {12155215170,       -3639676270,      433752654,       -23085817.38L,
                             -3868.09271L,      88240.13566L,     -7858.708525L,   724.8020909L,
                             -184.2680629L,     21.8015504L,      -1.305182L,      0.02100317522L,
                             0.002391160428L,   -0.0001824054653L, 5.614956073e-06L, -7.380331013e-08L,
                             6.63577552e-12L};
constexpr TIdealReference kReference{273.15L, 100, 85119.5401409L, -4854.9269425L, true};

constexpr TSeriesTerm kLiquid[] = {{1, -0.841394940612L}, {2, 11.6941393521L}, {7, 67.4641667138L},
                                   {8, -63.0249040161L},  {13, 25.0557785236L}};
constexpr Extended kLiquidLog = 14.3206090372L;
constexpr TSeriesTerm kVapour[] = {{1, -2.27912156592L}, {2, 6.59030793592L}, {5, 33.5285216643L},
                                   {7, -60.9981076232L}, {8, 50.9130284218L}};
constexpr Extended kVapourLog = 18.9076223862L;

constexpr Extended kM = 2.01594L;
constexpr TRealFluidConstants kConstants{
    .R = 8.31434L,
    .M = kM,
    .T_c = 33.19L,
    .P_c = 1315.2L,
    .v_c = 1 / (14.936L * kM),
    .T_min = 13.95L,
    .T_max = 500,
    .P_max = 40000,
    .TTriple = 13.957L,
    .DipoleMoment = 0,
    .PlotTMin = 20,
    .PlotTMax = 50,
    .SigmaTMin = 13.95L,
    .SigmaTMax = 33.2L,
    .SigmaA = {0.0064906L, 0.00051694L, -0.0026287L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

}  // namespace

std::unique_ptr<TSubstance> THydrogenFluid::Init(int32_t) {
  auto f = Build<THydrogenFluid>(TSubstanceType::HydrogenFluid, kConstants, kEquation, false);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 14, 1000, {0.005538174L, 0.0006360428L, -2.058751e-07L, 0},
                  14, 32, {-0.2258847L, 0.03837044L, -0.001454693L, 1.755615e-05L},
                  21, 18, 1000, {749528.5L, 35234.07L, -29.31211L, 0.01363444L},
                  14, 32, {111.494L, -10.5763L, 0.3761205L, -0.004680285L}};
  SetReferenceState(*f);
  return f;
}

Extended THydrogenFluid::Alpha0(Extended tau, Extended delta) {
  const Extended T = T_c / tau, lnT = std::log(T);
  Extended H = 0, S = 0;
  for (int i = 0; i < 17; ++i) {
    if (kK[i] == -1) H += kA[i] * lnT;
    else H += kA[i] * FluidPower(T, kK[i] + 1) / (kK[i] + 1);
    if (kK[i] == 0) S += kA[i] * lnT;
    else S += kA[i] * FluidPower(T, kK[i]) / kK[i];
  }
  return ReferencedAlpha0(*this, kReference, T, delta, H / T, S);
}

// A vapour-pressure equation in kgf/cm^2, its common logarithm ln/2.3025851.
Extended THydrogenFluid::AncillaryPsat(Extended T, Extended) {
  return 0.0980665L * 1000 * FluidPower(10, -1.55447L - 31.875L / T + 2.39188L * std::log(T) / 2.3025851L);
}

Extended THydrogenFluid::LiquidStart(Extended T) { return LiquidSeries(*this, T, kLiquid, kLiquidLog); }
Extended THydrogenFluid::VaporStart(Extended T) { return VaporSeries(*this, T, kVapour, kVapourLog); }

// The iteration can wander off to the vapour near the triple point: a move of
// more than 5 % keeps the series value.
Extended THydrogenFluid::AncillaryLiquidDensity(Extended T) {
  const Extended series = LiquidStart(T);
  return WithinFivePercent(series, RefineSaturatedDensity(*this, T, series, 0), true);
}

}  // namespace ombrel
