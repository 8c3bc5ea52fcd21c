/*
 * Describes propane purely through data: Init is the one method defined here. It builds the object
 * from the constants and equation, then attaches a transport block and a table of alkane
 * coefficients before setting the reference state. The calculations that read those tables belong
 * to code shared with other fluids.
 */
#include "properties/realfluid/fluids/Propane.h"

namespace ombrel {

namespace {

// These nineteen coefficients carry no exponents, so their order alone ties each one to its term
// in the shared shape.
constexpr auto kResidual =
    AlkaneResidual({0.2698378L, -1.339252L, -0.02273858L, 0.2414973L, -0.03321461L, 0.002203323L, 5.935588e-05L,
                    -1.137457e-06L, -2.379299L, 2.337373L, 0.001242344L, -0.007352787L, 0.001965751L, -0.1402666L,
                    -0.0209336L, -0.0002475221L, -0.01482723L, -0.01303038L, 3.63467e-05L});

// The Planck-Einstein values are in tau: 1.048309 * 369.825 is about 387.69 K. Their terms fade at
// low temperature, where cp0 / R tends to 3.021394 + 1 = 4.021394.
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, -4.992402L, 4.291476L},         {TIdealKind::LogTau, 3.021394L, 0},
    {TIdealKind::PlanckEinstein, 2.88998L, 1.048309L}, {TIdealKind::PlanckEinstein, 4.474243L, 3.05317L},
    {TIdealKind::PlanckEinstein, 8.139803L, 11.4228L}, {TIdealKind::PlanckEinstein, 10.48251L, 5.042815L},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

constexpr TAlkaneSeriesTerm kLiquid[] = {
    {0.2L, 0.2758388L}, {0.4L, 1.810924L}, {0.6L, -0.8907309L}, {1.8L, 0.1273854L}};
constexpr TAlkaneSeriesTerm kVapour[] = {{0.1L, 0.5312985L}, {0.2L, -1.702073L}, {0.8L, -4.998449L},
                                         {2.4L, -12.18881L}, {5.8L, -42.75035L}, {13.9L, -107.8777L}};

// The values are positional and nothing here names them, so a reordered row would be read as a
// different quantity.
constexpr TAlkaneData kAlkane{
    {-6.741653L, 1.455497L, -1.312986L, -2.111039L},
    2.5L,
    kLiquid,
    kVapour,
    {-0.00124778L, 0.00816371L, 0.0199374L},
    {-0.0351152L, 0.17089L, -0.147688L, 0.0519283L, -0.00618662L},
    {0.0469195L, -0.148616L, 0.132457L, -0.0485636L, 0.00660414L},
    0.000366486L,
    -0.00221696L,
    2.64213L,
};

// Propane keeps nothing in the block's first four values.
constexpr THydrocarbonTransport kTransport{
    {},     0.47L,
    358.9L, 0.177273976L,
    0,      0,
    0,      1.12L,
    359,    {-14.113294896L, 968.22940153L, 13.686545032L, -12511.628378L, 0.0168910864L, 43.527109444L, 7659.4543472L},
};

// v_c is the inverse of a critical density of 218.5 kg/m^3.
constexpr TRealFluidConstants kConstants{
    .R = 8.31434L,
    .M = 44.09562L,
    .T_c = 369.825L,
    .P_c = 4247.09L,
    .v_c = 0.004576659038901602L,
    .T_min = 85.48L,
    .T_max = 623,
    .P_max = 103000,
    .TTriple = 85.48L,
    .DipoleMoment = 0,
    .PlotTMin = 200,
    .PlotTMax = 500,
    .SigmaTMin = 86,
    .SigmaTMax = 369.8L,
    .SigmaA = {0.0551756L, -0.00786L, 0.0021428L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

}  // namespace

std::unique_ptr<TSubstance> TPropaneFluid::Init(int32_t) {
  auto f = Build<TPropaneFluid>(TSubstanceType::PropaneFluid, kConstants, kEquation);
  f->Hydrocarbon = kTransport;
  // The object keeps a pointer, not a copy. kAlkane must therefore stay at namespace scope, where
  // it outlives the returned fluid, and the fluid must not delete it.
  f->Alkane = &kAlkane;
  SetReferenceState(*f);
  return f;
}

}  // namespace ombrel
