/*
 * Supplies n-butane's numbers to the same alkane machinery that isobutane uses, with no evaluation
 * code of its own. Init passes the constants and the equation to Build, attaches the transport and
 * alkane blocks, and sets the reference state once both are in place.
 */
#include "properties/realfluid/fluids/NButane.h"

namespace ombrel {

namespace {

// AlkaneResidual takes these 19 coefficients by position, as for isobutane, so exchanging two of
// them compiles but changes the equation.
constexpr auto kResidual =
    AlkaneResidual({0.2952054L, -1.32636L, -0.002031317L, 0.2240301L, -0.03635425L, 0.001905841L, 7.409154e-05L,
                    -1.401175e-06L, -2.492172L, 2.38692L, 0.001424009L, -0.009393388L, 0.00261659L, -0.1977323L,
                    -0.03809534L, 0.001523948L, -0.02391345L, -0.009535229L, 3.928384e-05L});

// The constant part of cp0/R is 1 + 3.240207 = 4.240207. The first Planck-Einstein exponent stands
// for 0.7705025 * 425.125 K, about 327.6 K.
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, -5.404217L, 4.91136L},
    {TIdealKind::LogTau, 3.240207L, 0},
    {TIdealKind::PlanckEinstein, 5.513671L, 0.7705025L},
    {TIdealKind::PlanckEinstein, 7.38845L, 3.10278L},
    {TIdealKind::PlanckEinstein, 10.25063L, 9.735094L},
    {TIdealKind::PlanckEinstein, 11.06101L, 4.385458L},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

constexpr TAlkaneSeriesTerm kLiquid[] = {{0.3L, 1.378063L}, {1.3L, -0.4003577L}, {1.7L, 0.3561708L}};
constexpr TAlkaneSeriesTerm kVapour[] = {
    {0.33L, -1.903334L}, {0.9L, -4.860578L}, {2.4L, -11.11094L}, {4.9L, -28.93348L}, {10, -73.96275L}};

// The values are matched to members by position alone. The two five-value lists have the same
// shape, so swapping them would go unnoticed by the compiler.
constexpr TAlkaneData kAlkane{
    {-7.246998L, 2.899084L, -2.506508L, -2.460527L},
    2,
    kLiquid,
    kVapour,
    {0.00162676L, 0.000975703L, 0.0289887L},
    {-0.0318363L, 0.184389L, -0.167L, 0.0591397L, -0.00706492L},
    {0.0444132L, -0.16625L, 0.152511L, -0.055227L, 0.00723562L},
    0.00044993L,
    0.0131751L,
    2.66169L,
};

// The block's first four values (a triple point no operation reads) are
// not at hand and stay 0.
constexpr THydrocarbonTransport kTransport{
    {},      0.503103L,
    440,     0.20352457L,
    0,       1.630521851L,
    0,       1.4L,
    425.16L, {-27.24386845L, 801.2766611L, 25.03978646L, -13097.04275L, -0.08313305258L, 66.36975027L, 9849.317662L},
};

// The critical density 1 / v_c is 227.84 kg/m^3, or about 3.920 kmol/m^3 with this M.
constexpr TRealFluidConstants kConstants{
    .R = 8.314472L,
    .M = 58.1222L,
    .T_c = 425.125L,
    .P_c = 3796,
    .v_c = 0.004389044943820225L,
    .T_min = 134.87L,
    .T_max = 589,
    .P_max = 69000,
    .TTriple = 134.87L,
    .DipoleMoment = 0,
    .PlotTMin = 200,
    .PlotTMax = 500,
    .SigmaTMin = 134.9L,
    .SigmaTMax = 425.16L,
    .SigmaA = {0.0550822L, -0.0025019L, -0.0037758L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

}  // namespace

// The index is unnamed because this fluid has just one set of data.
std::unique_ptr<TSubstance> TNButaneFluid::Init(int32_t) {
  auto f = Build<TNButaneFluid>(TSubstanceType::NButaneFluid, kConstants, kEquation);
  f->Hydrocarbon = kTransport;
  f->Alkane = &kAlkane;
  SetReferenceState(*f);
  return f;
}

}  // namespace ombrel
