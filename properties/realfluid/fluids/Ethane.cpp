#include "properties/realfluid/fluids/Ethane.h"

#include <cmath>

#include "core/NumericUtils.h"

namespace ombrel {

namespace {

// Friend, Ingham and Ely (1991); shared/data/realfluids/Ethane.tsv. Terms
// 1-13 polynomial, 14-24 with exp(-delta^2), 25-32 with exp(-delta^4).
constexpr THelmholtzTerm kResidual[] = {
    Poly(0.4621543056L, 1, 0),             Poly(-1.9236936387L, 1, 1.5L),        Poly(0.39878604003L, 1, 2.5L),
    Poly(0.016054532372L, 2, -0.5L),       Poly(0.12895242219L, 2, 1.5L),        Poly(0.035458320491L, 2, 2),
    Poly(0.03492784454L, 3, 0),            Poly(-0.01130618338L, 3, 1),          Poly(-0.039809032779L, 3, 2.5L),
    Poly(0.00083031936834L, 6, 0),         Poly(0.00045921575183L, 7, 2),        Poly(1.7530287917e-07L, 7, 5),
    Poly(-7.0919516126e-05L, 8, 2),        Expo(-0.23436162249L, 1, 5, 2),       Expo(0.084574697645L, 1, 6, 2),
    Expo(0.1486105201L, 2, 3.5L, 2),       Expo(-0.10016857867L, 2, 5.5L, 2),    Expo(-0.059264824388L, 3, 3, 2),
    Expo(-0.041263514217L, 3, 7, 2),       Expo(0.021855161869L, 5, 6, 2),       Expo(-7.4552720958e-05L, 6, 8.5L, 2),
    Expo(-0.0098859085572L, 7, 4, 2),      Expo(0.0010208416499L, 8, 6.5L, 2),   Expo(-0.00052189655847L, 10, 5.5L, 2),
    Expo(9.859216203e-05L, 2, 22, 4),      Expo(0.046865140856L, 3, 11, 4),      Expo(-0.019558011646L, 3, 18, 4),
    Expo(-0.046557161651L, 4, 11, 4),      Expo(0.0032877905376L, 4, 23, 4),     Expo(0.13572090185L, 5, 17, 4),
    Expo(-0.10846471455L, 5, 18, 4),       Expo(-0.0067502836903L, 5, 23, 4),
};
static_assert(std::size(kResidual) == 32);

// The Planck-Einstein exponent is the publication's 5.5074874 (1681.601128 K
// / 305.33 K), which reproduces its ideal-gas table; 5.55074874, a slip of
// one digit, lowers cp0 by up to 0.32 %. The constant -23.446745 moves only
// the zero of s.
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, -23.446745L, 0},
    {TIdealKind::LogTau, 3.8159476L, 0},
    {TIdealKind::Power, 8.6021299L, -1 / 3.0L},
    {TIdealKind::Power, -3.3075735L, -2 / 3.0L},
    {TIdealKind::Power, -0.55956678L, -1},
    {TIdealKind::PlanckEinstein, 5.0722267L, 5.5074874L},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

// The hydrocarbon transport block of ethane (Younglove and Ely 1987); the
// value after F0 is not read.
constexpr THydrocarbonTransport kTransport{
    {90.348L, 1.1308e-06L, 21.68L, 1.5154e-06L},
    0.44011L,
    240,
    0.146388493L,
    0,
    2.102436247L,
    -1.065920192L,
    1.4L,
    305.33L,
    {-19.03481042L, 1799.260494L, 15.61316986L, -14972.21136L, 0.1130374601L, -21.86440756L, 8235.954037L},
    {0.002863803648L, -0.459858003L, 77.72750057L, 1.38460594e-06L, 0.018740040714L, -3.009947821L,
     -0.04225741011L, 1.028764297L},
    1.545691277L,
    -0.5086287855L,
    {-693414.06909L, 31534.834135L, -610.3375287L, 9.9507922459L, -0.028657877948L, 9.0922897821e-05L,
     -5.2750109915e-08L, -14.243593411L, 3000},
};

constexpr TRealFluidConstants kConstants{
    .R = 8.3144L,
    .M = 30.07L,
    .T_c = 305.33L,
    .P_c = 4871.8L,
    .v_c = 0.004840495976579744L,
    .T_min = 90.348L,
    .T_max = 623,
    .P_max = 69000,
    .TTriple = 90.352L,
    .DipoleMoment = 0,
    .PlotTMin = 100,
    .PlotTMax = 400,
    .SigmaTMin = 90.1L,
    .SigmaTMax = 303.15L,
    .SigmaA = {0.050666L, 0, 0},
    .SigmaK = {1.2334L, 1, 1},
};

}  // namespace

const THelmholtzEquation& EthaneEquation() { return kEquation; }

std::unique_ptr<TSubstance> TEthaneFluid::Init(int32_t) {
  auto f = Build<TEthaneFluid>(TSubstanceType::EthaneFluid, kConstants, kEquation);
  f->Hydrocarbon = kTransport;
  SetReferenceState(*f);
  return f;
}

Extended TEthaneFluid::AncillaryPsat(Extended T, Extended) {
  const Extended th = 1 - T / T_c;
  return P_c * std::exp(14.78068L * FluidPower(th, 1.9L) - 7.955315L * th / (1 - th) + 1.532827L * th -
                        13.43179L * th * th + 4.704891L * th * th * th);
}

Extended TEthaneFluid::AncillaryLiquidDensity(Extended T) {
  const Extended th = 1 - T / T_c;
  return (1 + (1.93074L * FluidPower(th, 0.355L) - 0.6539856L * th * th + 0.8141362L * th * th * th -
               0.3838141L * IntPower(4, th)) /
                  (1 - 0.339743L * FluidPower(th, 0.645L))) /
         v_c;
}

// A virial-like form over the object's own vapour pressure.
Extended TEthaneFluid::AncillaryVaporDensity(Extended T) {
  const Extended th = 1 - T / T_c;
  const Extended S = 1 + (-0.7483719L * FluidPower(th, 0.355L) - 1.372895L * FluidPower(th, 0.71L) -
                          1.192597L * (th + IntPower(4, th)) + 1.861505L * th * th) /
                             (1 + 1.313649L * th);
  const Extended ps = AncillaryPsat(T, 0);
  return ps / (T * GasConstant()) / (1 - 0.72066L * IntPower(8, T_c / T) * (ps / P_c) * S);
}

}  // namespace ombrel
