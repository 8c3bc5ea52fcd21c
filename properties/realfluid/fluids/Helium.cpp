#include "properties/realfluid/fluids/Helium.h"

#include <cmath>

#include "core/NumericUtils.h"

namespace ombrel {

namespace {

// Residual part: terms 1-3 n tau^t (exp(-delta^2) - 1), 4-22 polynomial,
// 23-37 exponential with c = 2: McCarty and Arp's helium equation (1990, Adv.
// Cryog. Eng. 35:1465) in its Helmholtz form. Term 25 carries term 3's
// coefficient; the published 0.0441393941765 lies 1.3e-10 from it, which no
// property shows.
constexpr THelmholtzTerm kResidual[] = {
    ExpLessOne(2.08984171567L, 3),
    ExpLessOne(-0.381792817549L, 4),
    ExpLessOne(0.0441393943069L, 5),
    Poly(0.0954038242224L, 1, 0),
    Poly(1.15744872054L, 1, 0.5L),
    Poly(-2.87584069992L, 1, 1),
    Poly(0.754294125268L, 1, 2),
    Poly(-0.237177092854L, 1, 3),
    Poly(0.026474346333L, 2, 0),
    Poly(-0.164983375328L, 2, 1),
    Poly(0.764132237117L, 2, 2),
    Poly(0.312978947837L, 2, 3),
    Poly(-0.00107558759761L, 3, 0),
    Poly(0.109732330796L, 3, 1),
    Poly(-0.30935483755L, 3, 2),
    Poly(0.000823154284944L, 4, 1),
    Poly(0.0149309620852L, 5, 2),
    Poly(-0.0150469153718L, 5, 3),
    Poly(-0.00213800009686L, 6, 2),
    Poly(0.000198095303505L, 7, 2),
    Poly(0.00195115121471L, 7, 3),
    Poly(-0.000320152846941L, 8, 3),
    Expo(1.19594006419L, 2, 3, 2),
    Expo(-0.152740402594L, 2, 4, 2),
    Expo(0.0441393943069L, 2, 5, 2),
    Expo(0.469369369369L, 4, 3, 2),
    Expo(-0.0763702010715L, 4, 4, 2),
    Expo(-0.00206787489008L, 4, 5, 2),
    Expo(0.0744548107827L, 6, 3, 2),
    Expo(0.00393354771579L, 6, 4, 2),
    Expo(-0.000689291627989L, 6, 5, 2),
    Expo(0.00601642971226L, 8, 3, 2),
    Expo(0.000983386926042L, 8, 4, 2),
    Expo(-0.000235321870328L, 8, 5, 2),
    Expo(0.000201249794359L, 10, 3, 2),
    Expo(0.000485142401906L, 10, 4, 2),
    Expo(-4.70643739266e-05L, 10, 5, 2),
};
static_assert(std::size(kResidual) == 37);

constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, 13.62841792L, -143.4710219L},
    {TIdealKind::LogTau, 1.5L, 0},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

// Vapour pressure: ln(1000 P) = 14.53333 (1 - r)^1.9 + sum of c_i r^i,
// i = -1..8, r = T/T_c.
constexpr Extended kPsat[10] = {-30.93285L,   392.47361L, -2328.04587L, 8111.30347L, -17809.80901L,
                                25766.52747L, -24601.4L,  14944.65142L, -5240.36518L, 807.93168L};
// Saturated densities: L0 (or V0), then L2..L8 (V2..V8).
constexpr Extended kLiquid[8] = {-34.34500882L, 0.4501470666L, -6.89546017L, 54.42223002L,
                                 -97.16273774L, 17.85061367L,  0,             0};
constexpr Extended kVapour[8] = {-561.8979079L, 3.300736785L, -60.31200561L, 612.990156L,
                                 -2718.577178L, 1285.18502L,  -440.6873907L, 71.63145577L};

// The density series in a = (5.195301 - T)/3.018501, which is 1 at the
// lambda point 2.1768 K; these two literals, not T_c.
Extended DensitySeries(const Extended (&k)[8], Extended a) {
  Extended b = k[0] * std::log(a);
  for (int32_t i = 2; i <= 4; ++i) b += k[i - 1] * (1 - FluidPower(a, (i - 5) / 3.0L));
  for (int32_t i = 5; i <= 8; ++i) b += k[i - 1] * (1 - FluidPower(a, (i - 4) / 3.0L));
  return b;
}

Extended SeriesArgument(Extended T) { return (5.195301L - T) / 3.018501L; }

constexpr TRealFluidConstants kConstants{
    .R = 8.31431L,
    .M = 4.0026L,
    .T_c = 5.1953L,
    .P_c = 227.46L,
    .v_c = 0.01435930832555827L,
    .T_min = 2.1768L,
    .T_max = 1500,
    .P_max = 100000,
    .TTriple = 2.1768L,
    .DipoleMoment = 0,
    .PlotTMin = 2.2L,
    .PlotTMax = 10,
    .SigmaTMin = 2.2L,
    .SigmaTMax = 5.1L,
    .SigmaA = {0.00070841L, 0, 0},
    .SigmaK = {1.1145L, 1, 1},
};

constexpr TTransportBlock kTransport{
    .ConductivityForm = 2,
    .GasConductivityTMin = 4,
    .GasConductivityTMax = 1000,
    .GasConductivity = {0.01373685L, 0.0006122027L, -5.268776e-07L, 2.657736e-10L},
    .LiquidConductivityTMin = 2.2L,
    .LiquidConductivityTMax = 5.1L,
    .LiquidConductivity = {0, 0, 0, 0},
    .ViscosityForm = 21,
    .GasViscosityTMin = 4,
    .GasViscosityTMax = 1000,
    .GasViscosity = {1879431, 78714.86L, -68.81065L, 0.03505124L},
    .LiquidViscosityTMin = 2.2L,
    .LiquidViscosityTMax = 5.1L,
    .LiquidViscosity = {1.484185L, 1.894321L, -0.4728526L, 0.02809581L},
};

// Liquid conductivity, W/m-K, 2.2 K to 5.1 K in steps of 0.1 K.
constexpr Extended kLiquidConductivity[30] = {
    0.0148L, 0.0155L, 0.016L,  0.0165L, 0.0168L, 0.0171L, 0.0174L, 0.0176L, 0.0178L, 0.018L,
    0.0182L, 0.0184L, 0.0186L, 0.0188L, 0.019L,  0.0191L, 0.0192L, 0.0194L, 0.0195L, 0.0196L,
    0.0196L, 0.0197L, 0.0197L, 0.0199L, 0.02L,   0.0202L, 0.0205L, 0.021L,  0.0222L, 0.0263L};

}  // namespace

std::unique_ptr<TSubstance> THeliumFluid::Init(int32_t) {
  auto f = Build<THeliumFluid>(TSubstanceType::HeliumFluid, kConstants, kEquation);
  f->Transport = kTransport;
  SetReferenceState(*f);
  return f;
}

Extended THeliumFluid::AncillaryPsat(Extended T, Extended) {
  const Extended r = T / T_c;
  Extended sum = 14.53333L * FluidPower(1 - r, 1.9L);
  for (int32_t i = -1; i <= 8; ++i) sum += kPsat[i + 1] * IntPower(i, r);
  return std::exp(sum) / 1000;
}

Extended THeliumFluid::LiquidStart(Extended T) {
  Extended a = SeriesArgument(T);
  // The logarithm has no value from 5.195301 K up: there the liquid takes
  // the floor the vapour series keeps below 1e-6.
  if (a <= 0) a = 0.000001L;
  return (std::exp(DensitySeries(kLiquid, a)) * 19.1159L + 17.399L) * M;
}

Extended THeliumFluid::VaporStart(Extended T) {
  Extended a = SeriesArgument(T);
  if (a < 0.000001L) a = 0.000001L;
  return (std::exp(DensitySeries(kVapour, a)) * -17.104941L + 17.399L) * M;
}

// Linear between the rows; the last row from 5.1 K up.
Extended THeliumFluid::LiquidConductivityInRange(Extended T) {
  const int64_t j = static_cast<int64_t>(std::trunc((T - 2.2L) / 0.1L));
  if (j >= 29) return kLiquidConductivity[29];
  const auto i = static_cast<size_t>(j < 0 ? 0 : j);
  return kLiquidConductivity[i] + (kLiquidConductivity[i + 1] - kLiquidConductivity[i]) * (T - (2.2L + 0.1L * i)) / 0.1L;
}

}  // namespace ombrel
