/*
 * Describes n-octane through constant tables and a few short methods. Init builds the object from
 * the constants and the residual table, fills in the transport fits, sets the reference state and
 * passes ownership to the caller. The residual part comes from a table of twelve terms, while
 * Alpha0 works out the ideal part from heat-capacity integrals. The saturation methods hand their
 * coefficient tables and this object to the shared series, which scale by its T_c, P_c and v_c.
 */
#include "properties/realfluid/fluids/NOctane.h"

#include "properties/realfluid/fluids/IdealFromCp0.h"
#include "properties/realfluid/fluids/NumericFluids.h"

namespace ombrel {

namespace {

// Span and Wagner (2003); shared/data/realfluids/n-octane.tsv.
constexpr Extended kN[12] = {1.0722545L,  -2.4632951L,  0.65386674L,  -0.36324974L, 0.1271327L,      0.00030713573L,
                             0.52656857L, 0.019362863L, -0.58939427L, -0.14069964L, -0.0078966331L, 0.0033036598L};
// TwelveTerms pairs coefficients with exponents by position, so the order of kN is fixed: kN[6] =
// 0.52656857 becomes the first exponential term, with d = 2, t = 0.625 and c = 1.
constexpr auto kResidual = TwelveTerms(kN);
// The ideal list is empty because Alpha0 computes that part itself.
constexpr THelmholtzEquation kEquation{kResidual, {}};

constexpr TSinhCoshCp0 kCp0{4, 15.6865L, 158.922L, 33.8029L, 815.064L, 48.1731L, 1693.07L};
constexpr TIdealReference kReference{273.15L, 101.325L, -4042.290524L, -3.431584L, true};

// Here k counts half powers of theta: k = 2 is theta itself and k = 15 is theta^7.5.
constexpr TSeriesTerm kPsat[] = {{2, -5.4024663921L},  {3, -39.8959957748L}, {4, 305.339826023L},
                                 {5, -1256.73832349L}, {6, 2977.9746337L},   {7, -3538.82333283L},
                                 {9, 5330.83552744L},  {10, -5149.29617419L}, {12, 1695.83750537L},
                                 {15, -363.875953356L}};
constexpr TSeriesTerm kLiquid[] = {{1, 10.4952152529L},  {2, -133.51095695L},  {3, 832.344177257L},
                                   {4, -2745.6392648L},  {5, 5288.05447812L},  {6, -6002.63604856L},
                                   {7, 3742.16702536L},  {8, -993.029819486L}, {17, 5.53446336085L}};
// There is no k = 3 term, which would be linear in theta; near T_c the logarithm weighted by
// kVapourLog takes that role, adding about -349.6 theta.
constexpr TSeriesTerm kVapour[] = {{1, -8.0726842229L},  {2, 73.4875031371L},  {4, 719.3013621L},
                                   {5, -547.214223873L}, {8, 941.262564557L},  {9, -614.44863185L},
                                   {15, 321.198430672L}, {23, -1086.0446908L}, {24, 1165.2941121L}};
constexpr Extended kVapourLog = 349.616386832L;

// rho_c as the catalogue stores it, 234.9 kg/m^3 (the equation's 2.0564
// mol/dm^3 is 234.91 with this M).
constexpr TRealFluidConstants kConstants{
    .R = 8.31451L,
    .M = 114.231L,
    .T_c = 569.32L,
    .P_c = 2497,
    .v_c = 0.004257130693912303L,
    .T_min = 216.37L,
    .T_max = 750,
    .P_max = 100000,
    .TTriple = 216.37L,
    .DipoleMoment = 0,
    .PlotTMin = 250,
    .PlotTMax = 600,
    .SigmaTMin = 216.37L,
    .SigmaTMax = 568.8L,
    .SigmaA = {0.0565399L, -0.0104928L, 0.0084723L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

}  // namespace

std::unique_ptr<TSubstance> TNOctaneFluid::Init(int32_t) {
  auto f = Build<TNOctaneFluid>(TSubstanceType::NOctaneFluid, kConstants, kEquation, false);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 300, 650, {-0.001479339L, 1.368949e-05L, 1.01889e-07L, 0},
                  200, 525, {0.232786L, -0.000436273L, 2.82978e-07L, 0},
                  24, 250, 750, {332857, 17628.6L, 0, 0},
                  216, 500, {1043040, -3.73551L, 0, 0}};
  SetReferenceState(*f);
  return f;
}

Extended TNOctaneFluid::Alpha0(Extended tau, Extended delta) {
  // The integrals take kelvin, so the reduction is undone first: tau = 2 gives 284.66 K. hOverT
  // and s hold nothing until SinhCoshCp0Integrals fills them, hence the order of the two calls.
  const Extended T = T_c / tau;
  Extended hOverT, s;
  SinhCoshCp0Integrals(kCp0, T, hOverT, s);
  return ReferencedAlpha0(*this, kReference, T, delta, hOverT, s);
}

Extended TNOctaneFluid::AncillaryPsat(Extended T, Extended) { return HalfPowerPsat(*this, T, kPsat, false); }

Extended TNOctaneFluid::LiquidStart(Extended T) { return LiquidSeries(*this, T, kLiquid, 0); }
Extended TNOctaneFluid::VaporStart(Extended T) { return VaporSeries(*this, T, kVapour, kVapourLog); }

}  // namespace ombrel
