// The fluids whose Helmholtz derivatives are all central differences: the
// twelve-term tables against shared/data/realfluids/<fluid>.md, SF6 against
// its publication's check values, the ideal parts at their reference states,
// the ancillary shapes at their edges, the refinement rule, the absent data
// and each equation's own phase equilibrium against its vapour-pressure
// equation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/PropertyCatalog.h"
#include "properties/realfluid/RealFluid.h"
#include "properties/realfluid/RealFluidMessages.h"
#include "properties/realfluid/fluids/Deuterium.h"
#include "properties/realfluid/fluids/Hydrogen.h"
#include "properties/realfluid/fluids/NPentane.h"
#include "properties/realfluid/fluids/NumericFluids.h"
#include "support/HelmholtzStateCheck.h"
#include "support/RealFluidObjects.h"
#include "support/RealFluidEquilibrium.h"

namespace ombrel {
namespace {

constexpr const char* kFluids[] = {"n-pentane", "n-heptane", "n-octane",    "SF6",     "Hydrogen", "CarbonMonoxide",
                                   "n-Hexane",  "Cyclohexane", "Deuterium", "Ethanol", "R143a"};

class NumericFluidsTest : public testing::RealFluidObjectsTest {};

// p, cp and w at T and molar density from the fluid's residual table reduced
// by the equation's own constants, with cv0 of the fluid's own ideal part
// (a second difference of Alpha0, which is free of the reducing constants).
testing::TEquationState TablesState(TRealFluid& f, Extended Tr, Extended rhor, Extended R, Extended M, Extended T,
                                    Extended rho) {
  THelmholtzTauCache cache;
  const Extended tau = Tr / T, delta = rho / rhor;
  const THelmholtzSums r = ResidualSums(f.Tables()->residual, tau, delta, hfDelta | hfDelta2 | hfTau2 | hfDeltaTau, cache);
  // Richardson's step on two second differences.
  const Extended t = f.T_c / T;
  auto second = [&](Extended h) { return (f.Alpha0(t + h, 1) - 2 * f.Alpha0(t, 1) + f.Alpha0(t - h, 1)) / (h * h); };
  const Extended a0tt = (4 * second(5e-4L * t) - second(1e-3L * t)) / 3;
  const Extended cvR = -t * t * a0tt - tau * tau * r.tau2;
  const Extended num = 1 + delta * r.delta - delta * tau * r.deltaTau;
  const Extended den = 1 + 2 * delta * r.delta + delta * delta * r.delta2;
  return {rho * R * T * (1 + delta * r.delta), (cvR + num * num / den) * R, cvR * R,
          std::sqrt(R * T / (M / 1000) * (den + num * num / cvR))};
}

// The Verification tables of n-heptane.md, n-octane.md and SF6.md at each
// equation's constants, and n-pentane.md's pressures with the 14-digit
// coefficients (2e-6: the table was made with the eight published digits).
TEST_F(NumericFluidsTest, TheTwelveTermTablesReproduceTheIndependentEvaluations) {
  struct TCase {
    const char* name;
    Extended Tr, rhor, R, M, tolerance;
    bool pOnly;
    std::vector<testing::TVerificationState> states;
  };
  const TCase cases[] = {
      {"n-pentane", 469.7L, 3.215577588422147L, 8.31451L, 72.14878L, 2e-6L, true,
       {{300, 8.59575L, 0.999901205L, 0, 0},
        {400, 0.0623849L, 0.199999947L, 0, 0},
        {550, 4.18058L, 10.0000084L, 0, 0},
        {475, 2.13198L, 3.50000108L, 0, 0}}},
      {"n-heptane", 540.13L, 2.315323047444163L, 8.31451L, 100.202L, 1e-8L, false,
       {{300, 6.77561L, 1.00001912L, 225.034471L, 1127.5385L},
        {450, 0.0274162L, 0.0999998647L, 234.250407L, 192.253567L},
        {600, 3.83374L, 10.0000193L, 350.931833L, 303.324527L},
        {545, 2.02556L, 2.89999988L, 1984.82058L, 78.9348335L}}},
      {"n-octane", 569.32L, 2.0564L, 8.31451L, 114.2285L, 1e-8L, false,
       {{300, 6.1073L, 0.999695487L, 254.947101L, 1145.69824L},
        {480, 0.0257368L, 0.0999999333L, 280.312103L, 185.113961L},
        {600, 3.79708L, 9.99994832L, 389.992462L, 358.223859L},
        {575, 1.39934L, 2.60000064L, 894.032324L, 82.7323533L}}},
      {"SF6", 318.7232L, 5.082317411198119L, 8.31451L, 146.0554192L, 1e-8L, false,
       {{250, 11.9072L, 5.00016313L, 129.118014L, 463.84003L},
        {300, 0.455218L, 0.999999844L, 106.504584L, 123.018212L},
        {400, 4.66187L, 9.99999106L, 172.057761L, 138.948354L},
        {325, 6.35819L, 4.50000102L, 491.063212L, 93.4880893L}}},
  };
  for (const TCase& c : cases) {
    TRealFluid* f = Fluid(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    for (const testing::TVerificationState& s : c.states) {
      const testing::TEquationState e = TablesState(*f, c.Tr, c.rhor, c.R, c.M, s.T, s.rho);
      EXPECT_NEAR(e.p / 1000 / s.p, 1, c.tolerance) << c.name << " " << s.T;
      if (c.pOnly) continue;
      EXPECT_NEAR(e.cp / s.cp, 1, c.tolerance) << c.name << " " << s.T;
      EXPECT_NEAR(e.w / s.w, 1, c.tolerance) << c.name << " " << s.T;
    }
  }
}

// The publication's check values for SF6 (SF6.md), through the object's slots
// with the catalogue's constants (rho_c 742.15): each to its printed digits.
TEST_F(NumericFluidsTest, SF6MeetsItsPublicationsCheckValues) {
  auto* f = Fluid("SF6");
  ASSERT_NE(f, nullptr);
  const Extended tau = f->T_c / 700, h = 1e-4L * tau;
  const Extended a0tt = (f->DAlpha0DTau(tau + h, 1) - f->DAlpha0DTau(tau - h, 1)) / (2 * h);
  EXPECT_NEAR(f->GasConstant() * (1 - tau * tau * a0tt), 0.9671L, 0.00005L);
  const TGiven one{{'T', 700}, {'V', 1 / 200.0L}}, two{{'T', 750}, {'V', 1 / 100.0L}};
  EXPECT_NEAR(Call(Last(), slPressure, one) / 1000, 8.094L, 0.0005L);
  EXPECT_NEAR(Call(Last(), slSpecHeat, one), 0.9958L, 0.00005L);
  EXPECT_NEAR(Call(Last(), slEnthalpy, two) - Call(Last(), slEnthalpy, one), 52.80L, 0.005L);
  EXPECT_NEAR(Call(Last(), slEntropy, two) - Call(Last(), slEntropy, one), 0.10913L, 0.000005L);
  EXPECT_EQ(ErrorNumber, 0);
}

// The catalogue's constants also reduce the equations where the
// publications reduce otherwise: n-pentane 469.69 K and 3.182524394
// mol/dm^3, SF6 742.15 kg/m^3, R143a 345.847 K; each type carries its own
// fluid-table entry as identity.
TEST_F(NumericFluidsTest, TheCataloguesConstantsReduceTheEquations) {
  struct TRow {
    const char* name;
    int32_t identity;
    Extended T_c, rho_c;  // K, kg/m^3
  };
  const TRow rows[] = {
      {"n-pentane", 35, 469.69L, 3.182524394L * 72.147L}, {"n-heptane", 84, 540.13L, 2.315323L * 100.202L},
      {"n-octane", 81, 569.32L, 234.9L},                  {"SF6", 83, 318.7232L, 742.15L},
      {"Hydrogen", 65, 33.19L, 14.936L * 2.01594L},       {"CarbonMonoxide", 67, 132.8L, 10.85L * 28.001L},
      {"n-Hexane", 68, 507.85L, 2.715922819L * 86.172L},  {"Cyclohexane", 78, 553.64L, 3.2438L * 84.1608L},
      {"Deuterium", 79, 38.34L, 17.327L * 4.0282L},       {"Ethanol", 80, 513.9L, 5.991L * 46.06904L},
      {"R143a", 82, 345.847L, 5.12845L * 84.041L},
  };
  for (const TRow& r : rows) {
    TRealFluid* f = Fluid(r.name);
    ASSERT_NE(f, nullptr) << r.name;
    EXPECT_EQ(f->Identity, r.identity) << r.name;
    EXPECT_EQ(Call(Last(), slTCrit), r.T_c) << r.name;
    EXPECT_NEAR(1 / Call(Last(), slVCrit), r.rho_c, 1e-9L * r.rho_c) << r.name;
  }
  // The shared surface tension over each type's fields: n-pentane at 300 K.
  ASSERT_NE(Fluid("n-pentane"), nullptr);
  const Extended th = 1 - 300 / 469.69L;
  EXPECT_NEAR(Call(Last(), slSurfaceTension, {{'T', 300}}),
              0.0562267L * std::pow(th, 1.25L) - 0.0037496L * std::pow(th, 2.25L) - 0.0029861L * std::pow(th, 3.25L),
              1e-15L);
}

// Every derivative of the eleven is the central difference over the type's
// own Alpha0 and AlphaR.
TEST_F(NumericFluidsTest, TheDerivativesAreCentralDifferences) {
  const Extended tau = 1.3L, delta = 0.7L;
  for (const char* name : kFluids) {
    TRealFluid* f = Fluid(name);
    ASSERT_NE(f, nullptr) << name;
    const Extended t1 = 1.001L * tau, t0 = 0.999L * tau;
    EXPECT_EQ(f->DAlphaRDTau(tau, delta), (f->AlphaR(t1, delta) - f->AlphaR(t0, delta)) / (t1 - t0)) << name;
    const Extended d1 = 1.0001L * delta, d0 = 0.9999L * delta;
    EXPECT_EQ(f->DAlphaRDDelta(tau, delta), (f->AlphaR(tau, d1) - f->AlphaR(tau, d0)) / (d1 - d0)) << name;
    const Extended u1 = 1.0001L * tau, u0 = 0.9999L * tau;
    EXPECT_EQ(f->DAlpha0DTau(tau, delta), (f->Alpha0(u1, delta) - f->Alpha0(u0, delta)) / (u1 - u0)) << name;
  }
}

// Zero-referenced ideal parts: n-pentane's at T0 and delta0 is
// h0/((R/M) T0) - s0/(R/M) - 1; Ethanol's molar entropy of the ideal gas at
// T0 and 101.325 kPa is s0 - R ln(101.325), its reference pressure 1 kPa.
TEST_F(NumericFluidsTest, IdealPartsAtTheirReferenceStates) {
  auto* p = Fluid("n-pentane");
  ASSERT_NE(p, nullptr);
  const Extended Rm = 8.315952424L / 72.147L;
  const Extended delta0 = 101.325L * 72.147L * p->v_c / (8.315952424L * 273.15L);
  EXPECT_NEAR(p->Alpha0(469.69L / 273.15L, delta0), 328.016907988L / (Rm * 273.15L) - 1.046156071L / Rm - 1, 1e-14L);

  auto* e = Fluid("Ethanol");
  ASSERT_NE(e, nullptr);
  const Extended tau = 513.9L / 273.15L, delta = 101.325L * 46.06904L * e->v_c / (8.314472L * 273.15L);
  const Extended s = 8.314472L * (tau * e->DAlpha0DTau(tau, delta) - e->Alpha0(tau, delta));
  EXPECT_NEAR(s, 180 - 8.314472L * std::log(101.325L), 1e-6L);

  // Deuterium's enthalpy and entropy run on across its ranges.
  for (const Extended bound : {40.0L, 140.0L}) {
    Extended h0, s0, h1, s1;
    TDeuteriumFluid::IdealIntegrals(bound, h0, s0);
    TDeuteriumFluid::IdealIntegrals(std::nextafter(bound, 1000.0L), h1, s1);
    EXPECT_NEAR(h1, h0, 1e-9L * std::fabs(h0)) << bound;
    EXPECT_NEAR(s1, s0, 1e-9L * std::fabs(s0) + 1e-12L) << bound;
  }
}

// Hydrogen's vapour pressure in kgf/cm^2 with its logarithm ln/2.3025851;
// above T_c the clamped series answer their value at Tr = 0.999999 (just
// below P_c), the half-power series P_c itself; the density series keep only
// their logarithmic term there.
TEST_F(NumericFluidsTest, AncillariesAtTheirEdges) {
  auto* h2 = Fluid("Hydrogen");
  ASSERT_NE(h2, nullptr);
  EXPECT_NEAR(h2->AncillaryPsat(20, 0),
              98.0665L * std::pow(10.0L, -1.55447L - 31.875L / 20 + 2.39188L * std::log10(20.0L)), 1e-5L);
  EXPECT_NEAR(h2->AncillaryPsat(20, 0), 90.2L, 0.05L);
  for (const char* name : {"n-Hexane", "Deuterium", "Cyclohexane", "Ethanol", "R143a"}) {
    TRealFluid* f = Fluid(name);
    ASSERT_NE(f, nullptr) << name;
    const Extended above = f->AncillaryPsat(1.01L * f->T_c, 0);
    EXPECT_EQ(f->AncillaryPsat(1.3L * f->T_c, 0), above) << name;
    EXPECT_NEAR(above, f->AncillaryPsat(0.999999L * f->T_c, 0), 1e-9L * f->P_c) << name;
    EXPECT_LT(above, f->P_c) << name;
    EXPECT_GT(above, f->P_c * (1 - 1e-4L)) << name;
  }
  for (const char* name : {"n-pentane", "n-heptane", "n-octane", "SF6", "CarbonMonoxide"}) {
    TRealFluid* f = Fluid(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(f->AncillaryPsat(1.01L * f->T_c, 0), f->P_c) << name;
  }
  auto* p = Fluid<TNPentaneFluid>("n-pentane");
  ASSERT_NE(p, nullptr);
  const Extended T = 1.01L * p->T_c;
  EXPECT_NEAR(p->LiquidStart(T) * p->v_c, 1 + 1465.12357453L * std::log(1.01L), 1e-12L);
  EXPECT_NEAR(p->VaporStart(T) * p->v_c, std::exp(213.825730139L * std::log(1.01L)), 1e-9L);
}

// A refined density is kept within 5 % of its series value: Hydrogen's liquid
// at exactly 5 %, n-Hexane's vapour only below.
TEST_F(NumericFluidsTest, TheFivePercentRule) {
  EXPECT_EQ(WithinFivePercent(100, 105, true), 105);
  EXPECT_EQ(WithinFivePercent(100, 95, true), 95);
  EXPECT_EQ(WithinFivePercent(100, 105.01L, true), 100);
  EXPECT_EQ(WithinFivePercent(100, 105, false), 100);
  EXPECT_EQ(WithinFivePercent(100, 104.99L, false), 104.99L);
  auto* h2 = Fluid<THydrogenFluid>("Hydrogen");
  ASSERT_NE(h2, nullptr);
  for (const Extended T : {15.0L, 20.0L, 30.0L}) {
    const Extended series = h2->LiquidStart(T), rho = h2->AncillaryLiquidDensity(T);
    EXPECT_LE(std::fabs(rho / series - 1), 0.05L) << T;
  }
}

// The residual parts of the 40-term fluids and n-Hexane vanish with the
// density: their pairs n tau^t (1 - exp(-g delta^2)).
TEST_F(NumericFluidsTest, ResidualPartsVanishAtZeroDensity) {
  for (const char* name : {"Hydrogen", "CarbonMonoxide", "Deuterium", "n-Hexane"}) {
    TRealFluid* f = Fluid(name);
    ASSERT_NE(f, nullptr) << name;
    for (const Extended tau : {0.5L, 1.0L, 2.0L}) EXPECT_NEAR(f->AlphaR(tau, 0), 0, 1e-12L) << name << " " << tau;
  }
}

// At delta = tau = 1 the last three equations give their P_c within 0.03 %.
TEST_F(NumericFluidsTest, TheCriticalPointsOfCyclohexaneEthanolAndR143a) {
  for (const char* name : {"Cyclohexane", "Ethanol", "R143a"}) {
    TRealFluid* f = Fluid(name);
    ASSERT_NE(f, nullptr) << name;
    Extended z, slope;
    testing::CriticalPoint(*f, z, slope);
    EXPECT_NEAR(z * f->GasConstant() * f->T_c / f->v_c / f->P_c, 1, 3e-4L) << name;
    EXPECT_NEAR(slope, 0, 0.01L) << name;
  }
}

// Reference states go by the catalogue entries of Cyclohexane (78) and
// Deuterium (79); "ASH" lies above Hydrogen's critical point.
TEST_F(NumericFluidsTest, ReferenceStatesOfTheirOwnEntries) {
  for (const auto& [name, index] : {std::pair{"Cyclohexane", 78}, std::pair{"Deuterium", 79}}) {
    FluidTable[static_cast<size_t>(index)].ReferenceState = rsNBP;
    ASSERT_NE(Fluid(name), nullptr) << name;
    const TGiven boiling{{'P', 101.3L}, {'X', 0}};
    EXPECT_NEAR(Call(Last(), slEnthalpy, boiling), 0, 1e-6L) << name;
    EXPECT_NEAR(Call(Last(), slEntropy, boiling), 0, 1e-9L) << name;
    EXPECT_EQ(ErrorNumber, 0) << name;
    FluidTable[static_cast<size_t>(index)].ReferenceState = rsDefault;
  }
  FluidTable[65].ReferenceState = rsASH;
  ClearError();
  Make("Hydrogen");
  EXPECT_EQ(ErrorNumber, 674);
  FluidTable[65].ReferenceState = rsDefault;
  ClearError();
}

// Transport through the shared operations: Deuterium has no data, Ethanol no
// dilute-gas data, R143a's viscosity is the dilute gas cubic in T of form 21
// with no liquid data.
TEST_F(NumericFluidsTest, TransportAndItsAbsentData) {
  struct TRow {
    const char* name;
    int32_t slot;
    TGiven given;
    int32_t error;
  };
  const TRow refused[] = {
      {"Deuterium", slSurfaceTension, {{'T', 25}}, kErrDataNotAvailable},
      {"Deuterium", slViscosity, {{'T', 30}, {'X', 0}}, kErrDataNotAvailable},
      {"Deuterium", slViscosity, {{'T', 100}, {'P', 100}}, kErrDataNotAvailable},
      {"Deuterium", slConductivity, {{'T', 30}, {'X', 0}}, kErrDataNotAvailable},
      {"Deuterium", slConductivity, {{'T', 100}, {'P', 100}}, kErrFluidDataForConditions},
      {"Ethanol", slViscosity, {{'T', 400}, {'P', 100}}, kErrDataNotAvailable},
      {"Ethanol", slConductivity, {{'T', 400}, {'P', 100}}, kErrFluidDataForConditions},
      {"R143a", slViscosity, {{'T', 250}, {'X', 0}}, kErrDataNotAvailable},
  };
  for (const TRow& r : refused) {
    ASSERT_NE(Fluid(r.name), nullptr) << r.name;
    ClearError();
    EXPECT_EQ(Call(Last(), r.slot, r.given), kPropertyFailValue) << r.name << " " << r.slot;
    EXPECT_EQ(ErrorNumber, r.error) << r.name << " " << r.slot;
  }
  ClearError();
  // Ethanol's liquid: (21754.3 - 119.0557 T + 0.1667677 T^2) uPa-s at 300 K.
  ASSERT_NE(Fluid("Ethanol"), nullptr);
  EXPECT_NEAR(Call(Last(), slViscosity, {{'T', 300}, {'X', 0}}), 1046.683e-6L, 1e-12L);
  // R143a at 300 K: (-847340 + 46035 T - 17.585 T^2 + 0.0022519 T^3) 1e-12 Pa-s.
  TRealFluid* r143a = Fluid("R143a");
  ASSERT_NE(r143a, nullptr);
  EXPECT_NEAR(DiluteGasViscosity(*r143a, 300), 11.4413113e-6L, 1e-13L);
  const Extended eta = Call(Last(), slViscosity, {{'T', 300}, {'P', 100}});
  EXPECT_NEAR(eta / 11.4413113e-6L, 1, 0.02L);
  EXPECT_EQ(ErrorNumber, 0);
}

// The series densities before refinement against the vapour-pressure
// equation (the liquid's pressure moves some 700 kPa per kg/m^3 there, so its
// density is compared), and the vapour pressure against the equation's own
// phase equilibrium from T_min to 0.98 T_c: within 4 % from 0.65 T_c on, the
// largest gaps over the whole range to the record. Where the equilibrium
// does not converge from the ancillary densities (near T_c for Deuterium and
// Ethanol, whose densities are not refined) the temperature is left out.
TEST_F(NumericFluidsTest, AncillariesAgainstTheEquations) {
  auto* p = Fluid<TNPentaneFluid>("n-pentane");
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(PressureOf(*p, 300, p->VaporStart(300)) / p->AncillaryPsat(300, 0), 1, 0.01L);
  EXPECT_NEAR(p->LiquidStart(300) / p->AncillaryLiquidDensity(300), 1, 0.005L);
  EXPECT_NEAR(PressureOf(*p, 300, p->AncillaryLiquidDensity(300)) / p->AncillaryPsat(300, 0), 1, 1e-4L);

  std::string record;
  for (const char* name : kFluids) {
    TRealFluid* f = Fluid(name);
    ASSERT_NE(f, nullptr) << name;
    Extended worst = 0, at = 0, upperWorst = 0;
    int solved = 0;
    for (int i = 0; i <= 40; ++i) {
      const Extended T = f->T_min + (0.98L * f->T_c - f->T_min) * i / 40;
      const testing::TPhaseEquilibrium eq = testing::SolvePhaseEquilibrium(*f, T, true);
      if (!eq.converged) continue;
      ++solved;
      const Extended gap = std::fabs(f->AncillaryPsat(T, 0) / eq.P - 1);
      if (gap > worst) worst = gap, at = T;
      if (T >= 0.65L * f->T_c && gap > upperWorst) upperWorst = gap;
    }
    EXPECT_GE(solved, 30) << name;
    EXPECT_LT(upperWorst, 0.04L) << name;
    record += std::string(name) + " " + std::to_string(static_cast<double>(worst)) + " at " +
              std::to_string(static_cast<double>(at)) + " K (" + std::to_string(static_cast<double>(upperWorst)) +
              " above 0.65 T_c, " + std::to_string(solved) + " of 41 solved); ";
  }
  RecordProperty("gaps", record);
  std::printf("%s\n", record.c_str());
}

}  // namespace
}  // namespace ombrel
