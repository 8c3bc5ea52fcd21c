/*
 * Models n-heptane with a twelve-term residual part and an ideal part integrated from a cp0
 * formula at each call. The overrides are thin: each passes this fluid's table to a shared helper.
 * LiquidStart and VaporStart give the base class its starting densities. Init attaches the
 * transport coefficients before it sets the reference state.
 */
#include "properties/realfluid/fluids/NHeptane.h"

#include "properties/realfluid/fluids/IdealFromCp0.h"
#include "properties/realfluid/fluids/NumericFluids.h"

namespace ombrel {

namespace {

// Span and Wagner (2003); shared/data/realfluids/n-heptane.tsv.
constexpr Extended kN[12] = {1.0543748L,  -2.6500682L,   0.81730048L,  -0.30451391L,  0.12253869L,    0.00027266473L,
                             0.49865826L, -0.00071432815L, -0.54236896L, -0.13801822L, -0.0061595287L, 0.0004860251L};
constexpr auto kResidual = TwelveTerms(kN);
// The ideal table stays empty, since Alpha0 below supplies that part from kCp0 and kReference.
constexpr THelmholtzEquation kEquation{kResidual, {}};

// The temperatures in this table are in kelvin, not divided by T_c, and Alpha0 accordingly passes
// T and not tau.
constexpr TSinhCoshCp0 kCp0{4, 13.7266L, 169.789L, 30.4707L, 836.195L, 43.5561L, 1760.46L};
constexpr TIdealReference kReference{273.15L, 101.325L, -4372.69646518L, -3.55179166L, true};

// The integers are powers of the square root of 1 - T/T_c, so 2 stands for the first power.
constexpr TSeriesTerm kPsat[] = {{2, -6.37119688002L},  {3, -17.5806424579L}, {4, 131.746888849L},
                                 {5, -538.17742893L},   {6, 1371.95327589L},  {7, -2208.54557025L},
                                 {8, 2103.38181155L},   {9, -964.052878201L}, {11, 118.621183564L},
                                 {24, -6.22728283612L}};
// These integers are powers of the cube root of 1 - T/T_c. At T = 0.875 T_c that root is 0.5:
// single terms reach about 35 in size, yet the sum is only about 1.14, so rounding the
// coefficients would spoil the density.
constexpr TSeriesTerm kLiquid[] = {{1, 8.07737729715L},   {2, -61.0415288339L}, {3, 254.902894424L},
                                   {4, -555.809008053L},  {5, 677.321321684L},  {6, -438.810354259L},
                                   {7, 118.724343223L},   {23, -3.59356361374L}, {24, 3.5427592401L}};
constexpr TSeriesTerm kVapour[] = {{1, -4.47713400585L},  {4, -901.328036589L}, {5, 1929.16029121L},
                                   {6, -1631.16760296L},  {10, 903.848403773L}, {16, -8177.21112079L},
                                   {20, 92576.3678247L},  {22, -397846.401542L}, {23, 485018.917193L},
                                   {24, -172626.252549L}};
// Coefficient of the logarithm that goes with the vapour powers above; the two were made to work
// together and must be changed together.
constexpr Extended kVapourLog = -157.539643798L;

// Kept as a constant of its own because v_c below needs it as well: 2.315323 kmol/m^3 times M is
// 232 kg/m^3.
constexpr Extended kM = 100.202L;
constexpr TRealFluidConstants kConstants{
    .R = 8.31451L,
    .M = kM,
    .T_c = 540.13L,
    .P_c = 2727,
    .v_c = 1 / (2.315323L * kM),
    .T_min = 182.55L,
    .T_max = 750,
    .P_max = 100000,
    .TTriple = 182.55L,
    .DipoleMoment = 0,
    .PlotTMin = 250,
    .PlotTMax = 650,
    .SigmaTMin = 182.55L,
    .SigmaTMax = 540.13L,
    .SigmaA = {0.0541778L, -0.00075856L, 0.0039897L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

}  // namespace

std::unique_ptr<TSubstance> TNHeptaneFluid::Init(int32_t) {
  auto f = Build<TNHeptaneFluid>(TSubstanceType::NHeptaneFluid, kConstants, kEquation, false);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 360, 750, {-0.006142557L, 3.281095e-05L, 9.209193e-08L, 0},
                  260, 540.13L, {0.2149324L, -0.0003352265L, 1.432996e-07L, 0},
                  24, 250, 600, {1395821, 15126.57L, 3.280525L, 0},
                  230, 500, {97111.35L, -3.384031L, 0, 0}};
  SetReferenceState(*f);
  return f;
}

Extended TNHeptaneFluid::Alpha0(Extended tau, Extended delta) {
  // The cp0 integrals need the temperature itself, so tau is turned back first; tau = 2 gives
  // 270.065 K.
  const Extended T = T_c / tau;
  Extended hOverT, s;
  // Fills both hOverT and s, which hold no value before this call.
  SinhCoshCp0Integrals(kCp0, T, hOverT, s);
  return ReferencedAlpha0(*this, kReference, T, delta, hOverT, s);
}

Extended TNHeptaneFluid::AncillaryPsat(Extended T, Extended) { return HalfPowerPsat(*this, T, kPsat, false); }

// The 0 stands for the logarithm's coefficient: the liquid series has no such term, the vapour's
// has.
Extended TNHeptaneFluid::LiquidStart(Extended T) { return LiquidSeries(*this, T, kLiquid, 0); }
Extended TNHeptaneFluid::VaporStart(Extended T) { return VaporSeries(*this, T, kVapour, kVapourLog); }

}  // namespace ombrel
