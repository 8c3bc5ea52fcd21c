/*
 * Supplies isobutane's numbers to the shared hydrocarbon and alkane machinery and adds no
 * evaluation code of its own. The residual and ideal tables are joined into one equation, which
 * Init hands to Build together with the constants. Init then attaches the transport and alkane
 * data, and sets the reference state last.
 */
#include "properties/realfluid/fluids/Isobutane.h"

namespace ombrel {

namespace {

// Only the 19 coefficients are given, without exponents, so their order decides which term each
// one belongs to.
constexpr auto kResidual =
    AlkaneResidual({0.2892737L, -1.34257L, -0.007976713L, 0.2025793L, -0.04241612L, 0.002617971L, 5.068955e-05L,
                    -1.144596e-06L, -1.930153L, 1.982609L, 0.002076533L, -0.004958752L, 0.001377372L, -0.1582662L,
                    -0.04961892L, 0.000945103L, -0.03037276L, -0.01382675L, 8.876254e-05L});

// The LogTau coefficient is the constant part of cp0/R less 1, here giving 4.059347. The
// Planck-Einstein exponents are temperatures over T_c: 0.9508183 * 407.817 K is about 387.8 K.
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, -6.026745L, 5.035251L},           {TIdealKind::LogTau, 3.059347L, 0},
    {TIdealKind::PlanckEinstein, 4.940314L, 0.9508183L}, {TIdealKind::PlanckEinstein, 4.090139L, 2.383449L},
    {TIdealKind::PlanckEinstein, 9.739581L, 10.38655L},  {TIdealKind::PlanckEinstein, 15.68832L, 4.347095L},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

constexpr TAlkaneSeriesTerm kLiquid[] = {{0.33L, 1.60562L}, {1, -2.374095L}, {1.1L, 2.098763L}};
constexpr TAlkaneSeriesTerm kVapour[] = {
    {0.33L, -1.523942L}, {0.8L, -4.792479L}, {2.3L, -9.282003L}, {4.4L, -26.37251L}, {10, -85.56735L}};

constexpr TAlkaneData kAlkane{
    {-6.995565L, 1.754758L, -1.833831L, -2.19197L},
    2.5L,
    kLiquid,
    kVapour,
    {-0.00237901L, 0.0106601L, 0.0215811L},
    {-0.0369057L, 0.162553L, -0.139673L, 0.0488324L, -0.00584727L},
    {0.0472225L, -0.149071L, 0.131292L, -0.0475446L, 0.00631879L},
    0.000621767L,
    0.00782794L,
    2.7343L,
};

// The block's first four values (a triple point no operation reads) are
// not at hand and stay 0.
constexpr THydrocarbonTransport kTransport{
    {},      0.509217L,
    418,     0.203525266L,
    0,       1.687838652L,
    0,       1.4L,
    407.85L, {-20.55498053L, 1357.076181L, 18.93774336L, -18222.77344L, -0.004599387773L, 63.05247065L, 12822.53921L},
};

// Pressures are in kPa and v_c in m^3/kg, so P_c v_c M / (R T_c) comes to about 0.278.
constexpr TRealFluidConstants kConstants{
    .R = 8.314472L,
    .M = 58.1222L,
    .T_c = 407.817L,
    .P_c = 3640,
    .v_c = 0.004457122481725798L,
    .T_min = 113.56L,
    .T_max = 575,
    .P_max = 35000,
    .TTriple = 113.56L,
    .DipoleMoment = 0.1L,
    .PlotTMin = 200,
    .PlotTMax = 500,
    .SigmaTMin = 113.54L,
    .SigmaTMax = 408,
    .SigmaA = {0.0500587L, 0.0040246L, -0.00334L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

}  // namespace

std::unique_ptr<TSubstance> TIsobutaneFluid::Init(int32_t) {
  auto f = Build<TIsobutaneFluid>(TSubstanceType::IsobutaneFluid, kConstants, kEquation);
  f->Hydrocarbon = kTransport;
  // The object keeps only a pointer, which stays valid because kAlkane has static storage.
  f->Alkane = &kAlkane;
  SetReferenceState(*f);
  return f;
}

}  // namespace ombrel
