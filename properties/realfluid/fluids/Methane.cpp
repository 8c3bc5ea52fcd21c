/*
 * Describes methane by a complete tabulated Helmholtz equation, a full hydrocarbon transport block
 * and three explicit saturation equations. Init builds the object from the constants and the
 * equation, attaches the transport block and then sets the reference state. The saturation methods
 * depend only on T, T_c, P_c and v_c. Their densities are returned as the correlations give them,
 * with no refinement against the equation here.
 */
#include "properties/realfluid/fluids/Methane.h"

#include <cmath>

namespace ombrel {

namespace {

// Residual part: 13 polynomial terms, exponential ones with c = 1 (14-20),
// 2 (21-25), 3 (26-29) and 4 (30-36), and four Gaussian terms; Setzmann and
// Wagner (1991), J. Phys. Chem. Ref. Data 20:1061, as
// shared/data/realfluids/Methane.tsv holds it. Terms 38-40 have d = 0 as
// there (and as the equation's check values confirm), not d = 2 for term 40.
constexpr THelmholtzTerm kResidual[] = {
    Poly(0.04367901028L, 1, -0.5L),
    Poly(0.6709236199L, 1, 0.5L),
    Poly(-1.765577859L, 1, 1),
    Poly(0.8582330241L, 2, 0.5L),
    Poly(-1.206513052L, 2, 1),
    Poly(0.512046722L, 2, 1.5L),
    Poly(-0.0004000010791L, 2, 4.5L),
    Poly(-0.01247842423L, 3, 0),
    Poly(0.03100269701L, 4, 1),
    Poly(0.001754748522L, 4, 3),
    Poly(-3.171921605e-06L, 8, 1),
    Poly(-2.24034684e-06L, 9, 3),
    Poly(2.947056156e-07L, 10, 3),
    Expo(0.1830487909L, 1, 0, 1),
    Expo(0.1511883679L, 1, 1, 1),
    Expo(-0.4289363877L, 1, 2, 1),
    Expo(0.06894002446L, 2, 0, 1),
    Expo(-0.01408313996L, 4, 0, 1),
    Expo(-0.0306305483L, 5, 2, 1),
    Expo(-0.02969906708L, 6, 2, 1),
    Expo(-0.01932040831L, 1, 5, 2),
    Expo(-0.1105739959L, 2, 5, 2),
    Expo(0.09952548995L, 3, 5, 2),
    Expo(0.008548437825L, 4, 2, 2),
    Expo(-0.06150555662L, 4, 4, 2),
    Expo(-0.04291792423L, 3, 12, 3),
    Expo(-0.0181320729L, 5, 8, 3),
    Expo(0.0344590476L, 5, 10, 3),
    Expo(-0.00238591945L, 8, 10, 3),
    Expo(-0.01159094939L, 2, 10, 4),
    Expo(0.06641693602L, 3, 14, 4),
    Expo(-0.0237154959L, 4, 12, 4),
    Expo(-0.03961624905L, 4, 18, 4),
    Expo(-0.01387292044L, 4, 22, 4),
    Expo(0.03389489599L, 5, 18, 4),
    Expo(-0.002927378753L, 6, 14, 4),
    Gauss(9.324799946e-05L, 2, 2, 20, 200, 1.07L, 1),
    Gauss(-6.287171518L, 0, 0, 40, 250, 1.11L, 1),
    Gauss(12.71069467L, 0, 1, 40, 250, 1.11L, 1),
    Gauss(-6.423953466L, 0, 2, 40, 250, 1.11L, 1),
};
// Guards the term count when the table is edited: 13 polynomial, 23 exponential and 4 Gaussian
// terms.
static_assert(std::size(kResidual) == 40);

// Ideal part: ln(delta) + i1 + i2 tau + i3 ln(tau) + five Planck-Einstein
// terms, their exponents the publication's characteristic temperatures over
// T_c to 8-10 digits.
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, 9.91243972L, -6.33270087L},
    {TIdealKind::LogTau, 3.0016L, 0},
    {TIdealKind::PlanckEinstein, 0.008449L, 3.4004324L},
    {TIdealKind::PlanckEinstein, 4.6942L, 10.26951575L},
    {TIdealKind::PlanckEinstein, 3.4865L, 20.43932747L},
    {TIdealKind::PlanckEinstein, 1.6572L, 29.93744884L},
    {TIdealKind::PlanckEinstein, 1.4115L, 79.13351945L},
};

// The constant part of the ideal cp0/R is 1 + 3.0016 = 4.0016. The first Planck-Einstein exponent
// times T_c, 3.4004324 * 190.564 K, gives back 648 K.
constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

// The hydrocarbon transport block of methane (Younglove and Ely 1987).
constexpr THydrocarbonTransport kTransport{
    {90.68L, 0.011744L, 28.147L, 0.015679L},
    0.3758L,
    148.6L,
    0.106925257L,
    0,
    0.16969859271L,
    -0.013337234608L,
    1.4L,
    168.0L,
    {-16.20427429L, 427.0589027L, 14.02597278L, -3916.837745L, -0.0347709909L, 21.36542674L, 1436.802482L},
    {0.002325800819L, -0.2477927999L, 38.80593713L, -1.579519146e-07L, 0.003717991328L, -0.9616989434L,
     -0.0301735277L, 0.4298153386L},
    1.346953698L,
    -0.3254677753L,
    {-1804475.0507L, 77426.666393L, -1324.165875L, 15.438149595L, -0.051479005257L, 0.00010809172196L,
     -6.5501783437e-08L, -6.7490056171L, 3000},
};

// R belongs to the equation and differs slightly from one fluid to another. Pressure is
// proportional to it, so replacing it with a common value would shift the results.
constexpr TRealFluidConstants kConstants{
    .R = 8.3144L,
    .M = 16.043L,
    .T_c = 190.564L,
    .P_c = 4599.2L,
    .v_c = 0.006147792942333702L,
    .T_min = 90.7L,
    .T_max = 625,
    .P_max = 100000,
    .TTriple = 90.694L,
    .DipoleMoment = 0,
    .PlotTMin = 100,
    .PlotTMax = 300,
    .SigmaTMin = 90.1L,
    .SigmaTMax = 188.15L,
    .SigmaA = {0.037555L, 0, 0},
    .SigmaK = {1.2102L, 1, 1},
};

}  // namespace

std::unique_ptr<TSubstance> TMethaneFluid::Init(int32_t) {
  auto f = Build<TMethaneFluid>(TSubstanceType::MethaneFluid, kConstants, kEquation);
  f->Hydrocarbon = kTransport;
  SetReferenceState(*f);
  return f;
}

Extended TMethaneFluid::AncillaryPsat(Extended T, Extended) {
  // At T = 0.75 T_c, th is 0.25, the bracket is about -1.3666 and the pressure about 744 kPa.
  // Above T_c th is negative, and its first and second powers still count, so the curve runs on
  // past P_c instead of stopping there.
  const Extended th = (T_c - T) / T_c;
  return P_c * std::exp((T_c / T) * (-6.036219L * th + 1.409353L * FluidPower(th, 1.5L) - 0.4945199L * th * th -
                                     1.443048L * FluidPower(th, 4.5L)));
}

Extended TMethaneFluid::AncillaryLiquidDensity(Extended T) {
  // From T_c up the answer is the critical density, about 162.66 kg/m^3. The series also gives
  // this value at T_c, where th is 0, so the two branches meet without a step.
  if (T >= T_c) return 1 / v_c;
  const Extended th = (T_c - T) / T_c;
  // The series is for the logarithm of the density over the critical density. With th = 0.25 it
  // sums to about 0.826, which gives about 371.5 kg/m^3.
  return std::exp(1.9906389L * FluidPower(th, 0.354L) - 0.78756197L * FluidPower(th, 0.5L) +
                  0.036976723L * FluidPower(th, 2.5L)) /
         v_c;
}

Extended TMethaneFluid::AncillaryVaporDensity(Extended T) {
  const Extended th = (T_c - T) / T_c;
  // Every term is a power of th, so at T_c the sum is 0 and the vapour density meets the liquid's
  // at 1 / v_c. The negative coefficients keep the vapour below that value at lower temperatures:
  // th = 0.25 gives a sum of about -2.630 and 11.7 kg/m^3.
  return std::exp(-1.880284L * FluidPower(th, 0.354L) - 2.8526531L * FluidPower(th, 5 / 6.0L) -
                  3.000648L * FluidPower(th, 1.5L) - 5.251169L * FluidPower(th, 2.5L) -
                  13.191859L * FluidPower(th, 25 / 6.0L) - 37.553961L * FluidPower(th, 47 / 6.0L)) /
         v_c;
}

}  // namespace ombrel
