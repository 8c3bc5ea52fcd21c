// The equations of state of the high-accuracy fluids: their term tables
// against the independent 40-digit evaluations of
// shared/data/realfluids/<fluid>.md or the publications' tables, the
// equations' own checks at their critical points, the ancillary series
// against the equation, the constants and names, Air_ha's two saturation
// lines, every fluid's states solved back, and each fluid's ancillary vapour
// pressure against its equation's own phase equilibrium.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/PropertyCatalog.h"
#include "core/UnitSettings.h"
#include "properties/realfluid/RealFluid.h"
#include "properties/realfluid/RealFluidMessages.h"
#include "properties/realfluid/RealFluidState.h"
#include "properties/realfluid/fluids/AirHa.h"
#include "properties/realfluid/fluids/Ammonia.h"
#include "properties/realfluid/fluids/Argon.h"
#include "properties/realfluid/fluids/CarbonDioxide.h"
#include "properties/realfluid/fluids/Ethane.h"
#include "properties/realfluid/fluids/Ethylene.h"
#include "properties/realfluid/fluids/Helium.h"
#include "properties/realfluid/fluids/Isopentane.h"
#include "properties/realfluid/fluids/Methane.h"
#include "properties/realfluid/fluids/Neon.h"
#include "properties/realfluid/fluids/Nitrogen.h"
#include "properties/realfluid/fluids/Oxygen.h"
#include "properties/realfluid/fluids/Propylene.h"
#include "properties/realfluid/fluids/R32.h"
#include "properties/realfluid/fluids/RC318.h"
#include "properties/realfluid/fluids/Xenon.h"
#include "support/HelmholtzStateCheck.h"
#include "support/RealFluidObjects.h"
#include "support/RealFluidEquilibrium.h"

namespace ombrel {
namespace {

class RealFluidEquationsTest : public testing::RealFluidObjectsTest {};

// p (MPa), cp (J/mol-K) and w (m/s) at T and molar density from the type's
// tables, reduced by the equation's own constants and gas constant.
struct TEquationConstants {
  Extended Tr, rhoR, R, M;  // K, mol/dm^3, J/mol-K, g/mol
};
struct TPoint {
  Extended p, cp, w;
};
TPoint EvaluateTables(TRealFluid& f, const TEquationConstants& c, Extended T, Extended rho,
                      std::span<const THelmholtzTerm> residual = {}) {
  const Extended tau = c.Tr / T, delta = rho / c.rhoR;
  THelmholtzSums r;
  if (residual.empty()) {
    r = f.ResidualAt(tau, delta, 63);
  } else {
    THelmholtzTauCache cache;
    r = ResidualSums(residual, tau, delta, 63, cache);
  }
  const Extended a0tt = f.IdealAt(tau, delta, hfTau2).tau2;
  const Extended cvR = -tau * tau * (a0tt + r.tau2);
  const Extended num = 1 + delta * r.delta - delta * tau * r.deltaTau;
  const Extended den = 1 + 2 * delta * r.delta + delta * delta * r.delta2;
  return {rho * c.R * T * (1 + delta * r.delta) / 1000, c.R * (cvR + num * num / den),
          std::sqrt(1000 * c.R / c.M * T * (den + num * num / cvR))};
}

TEST_F(RealFluidEquationsTest, TheTermTablesReproduceTheIndependentEvaluations) {
  struct TState {
    Extended T, rho, p, cp, w;
  };
  struct TFluidCase {
    const char* name;
    TEquationConstants c;
    Extended pTol, cpTol, wTol;
    std::vector<TState> states;
  };
  // The Verification tables of shared/data/realfluids/<fluid>.md. Where the
  // program departs from the evaluated equation the tolerance says so:
  // Oxygen's own ideal part (cp0 within 3.3e-6 of the evaluated one),
  // Argon's nine-digit coefficients. Air_ha's w is the file's, with its
  // molar mass 28.96546 g/mol.
  const TFluidCase cases[] = {
      {"Ammonia",
       {405.4L, 13.21177715431239L, 8.314471L, 17.03026L},
       1e-8L, 1e-8L, 1e-8L,
       {{300, 35.2833L, 1.99965121L, 81.5349233L, 1340.0212L},
        {350, 0.364969L, 1.00000099L, 43.062673L, 453.445089L},
        {500, 7.14343L, 19.9999957L, 86.4950102L, 475.491801L},
        {410, 10.0928L, 11.9999965L, 804.870125L, 315.68254L}}},
      {"Methane",
       {190.564L, 10.139128L, 8.31451L, 16.0428L},
       1e-8L, 1e-8L, 1e-8L,
       {{120, 25.6064L, 1.00017978L, 56.7327585L, 1262.43008L},
        {160, 0.401414L, 0.50000007L, 36.5074455L, 319.781228L},
        {300, 9.67889L, 19.999993L, 56.9174028L, 524.857935L},
        {195, 7.16474L, 5.00000052L, 310.619608L, 266.125918L}}},
      {"Air_ha",
       {132.6312L, 10.4477L, 8.31451L, 28.96546L},
       1e-8L, 1e-8L, 1e-8L,
       {{90, 28.5826L, 2.00039439L, 57.2126191L, 775.981908L},
        {110, 0.59606L, 0.500000233L, 33.7033903L, 200.710674L},
        {300, 7.76895L, 19.9999896L, 36.9745675L, 411.929455L},
        {135, 8.24496L, 4.00000023L, 311.515221L, 178.409161L}}},
      {"Argon",
       {150.687L, 13.40742965855612L, 8.31451L, 39.948L},
       5e-7L, 5e-8L, 1e-8L,
       {{100, 33.0556L, 1.9997202L, 45.5633714L, 758.32702L},
        {130, 0.489347L, 0.499999601L, 23.3437517L, 207.294664L},
        {300, 8.40698L, 19.9999935L, 30.2902731L, 372.038834L},
        {155, 7.32989L, 5.00000005L, 122.784109L, 192.824095L}}},
      {"Oxygen",
       {154.581L, 13.63L, 8.31434L, 31.9988L},
       1e-8L, 1e-5L, 1e-5L,
       {{100, 34.2453L, 2.00040351L, 55.1447266L, 832.952973L},
        {130, 0.490772L, 0.500000381L, 31.8323374L, 210.71657L},
        {280, 9.36899L, 20.0000068L, 41.8277366L, 359.194451L},
        {158, 10.0399L, 5.49999843L, 361.260187L, 178.582654L}}},
      {"CarbonDioxide",
       {304.1282L, 10.6249063L, 8.31451L, 44.0098L},
       1e-8L, 1e-8L, 1e-8L,
       {{250, 24.0596L, 4.99949882L, 90.9374587L, 762.200984L},
        {280, 1.65429L, 2.99999571L, 59.0743206L, 228.549068L},
        {400, 8.64578L, 19.9999913L, 83.0357269L, 310.753154L},
        {306, 8.11039L, 7.60000026L, 1087.72294L, 180.375154L},
        {305, 11.361L, 7.53365721L, 6469.61195L, 156.041723L}}},
  };
  for (const TFluidCase& fc : cases) {
    auto* f = Fluid<TRealFluid>(fc.name);
    ASSERT_NE(f, nullptr);
    for (const TState& s : fc.states) {
      const TPoint q = EvaluateTables(*f, fc.c, s.T, s.rho);
      EXPECT_NEAR(q.p / s.p, 1, fc.pTol) << fc.name << " " << s.T;
      EXPECT_NEAR(q.cp / s.cp, 1, fc.cpTol) << fc.name << " " << s.T;
      EXPECT_NEAR(q.w / s.w, 1, fc.wTol) << fc.name << " " << s.T;
    }
  }
}

// Nitrogen and Helium have no independent evaluation in the data folder:
// their equations against their own critical points and against measured
// normal boiling points (ITS-90: 77.355 K and 4.2221 K at 101.325 kPa),
// the liquid helium density there (124.96 kg/m^3) and the second virial
// coefficient of helium gas at 300 K (11.9 cm^3/mol, 0.0119 m^3/kmol).
TEST_F(RealFluidEquationsTest, NitrogenAndHeliumAgainstMeasuredPoints) {
  auto* n2 = Fluid<TRealFluid>("Nitrogen");
  auto* he = Fluid<TRealFluid>("Helium");
  ASSERT_TRUE(n2 && he);
  EXPECT_NEAR(PressureOf(*n2, n2->T_c, 1 / n2->v_c) / 3397.8L, 1, 1e-5L);
  EXPECT_NEAR(testing::SolvePhaseEquilibrium(*n2, 77.355L).P / 101.325L, 1, 0.001L);
  // McCarty and Arp's helium equation meets its critical pressure within
  // 0.5 % and the boiling point within 0.8 %.
  EXPECT_NEAR(PressureOf(*he, he->T_c, 1 / he->v_c) / 227.46L, 1, 0.006L);
  const testing::TPhaseEquilibrium boiling = testing::SolvePhaseEquilibrium(*he, 4.2221L);
  EXPECT_NEAR(boiling.P / 101.325L, 1, 0.01L);
  EXPECT_NEAR(boiling.rhoLiquid / 124.96L, 1, 0.002L);
  const Extended rho = 1000 / (he->GasConstant() * 300);  // about 1 MPa
  EXPECT_NEAR(PressureOf(*he, 300, rho) / 1000, 1 + 0.0119L * rho / he->M, 0.0002L);
}

// The two quoted coefficients of the carbon-dioxide equation that differ from
// the publication: with them the critical-region state misses its cp.
TEST_F(RealFluidEquationsTest, TheCarbonDioxideTypingSlipsWouldMoveCp) {
  auto* f = Fluid<TRealFluid>("CarbonDioxide");
  ASSERT_NE(f, nullptr);
  std::vector<THelmholtzTerm> quoted(f->Tables()->residual.begin(), f->Tables()->residual.end());
  ASSERT_EQ(quoted.size(), 42u);
  EXPECT_EQ(quoted[16].n, -0.37055685270086L);
  EXPECT_EQ(quoted[38].n, 212.47284400179L);
  quoted[16].n = -0.370556852700086L;
  quoted[38].n = 212.47484400179L;
  const TEquationConstants c{304.1282L, 10.6249063L, 8.31451L, 44.0098L};
  const TPoint slip = EvaluateTables(*f, c, 305, 11.361L, quoted);
  EXPECT_NEAR(std::fabs(slip.cp / 6469.61195L - 1), 2.6e-5L, 0.2e-5L);
  EXPECT_NEAR(EvaluateTables(*f, c, 305, 11.361L).cp / 6469.61195L, 1, 1e-8L);
}

// Methane's Gaussian terms 38-40 have d = 0; d = 2 for term 40, as once
// quoted, would move the near-critical check state's pressure far off.
TEST_F(RealFluidEquationsTest, MethanesLastGaussianTermHasNoDeltaPower) {
  auto* f = Fluid<TRealFluid>("Methane");
  ASSERT_NE(f, nullptr);
  std::vector<THelmholtzTerm> quoted(f->Tables()->residual.begin(), f->Tables()->residual.end());
  ASSERT_EQ(quoted.size(), 40u);
  for (size_t i : {37u, 38u, 39u}) EXPECT_EQ(quoted[i].d, 0) << i + 1;
  quoted[39].d = 2;
  const TEquationConstants c{190.564L, 10.139128L, 8.31451L, 16.0428L};
  EXPECT_GT(std::fabs(EvaluateTables(*f, c, 195, 7.16474L, quoted).p / 5.00000052L - 1), 1e-3L);
  EXPECT_NEAR(EvaluateTables(*f, c, 195, 7.16474L).p / 5.00000052L, 1, 1e-8L);
}

// The equations' own checks at their critical points, through the slots:
// compressibility 1 + delta dalphaR/ddelta and the slope
// 1 + 2 delta dalphaR/ddelta + delta^2 d2alphaR/ddelta2.
TEST_F(RealFluidEquationsTest, TheCriticalPointsOfTheEquations) {
  auto slope = [](TRealFluid& f, Extended delta) {
    const THelmholtzSums r = f.ResidualAt(1, delta, hfDelta | hfDelta2);
    return 1 + 2 * delta * r.delta + delta * delta * r.delta2;
  };
  auto* oxygen = Fluid<TRealFluid>("Oxygen");
  ASSERT_NE(oxygen, nullptr);
  EXPECT_NEAR(1 + oxygen->DAlphaRDDelta(1, 1), 0.28787L, 5e-6L);
  EXPECT_NEAR(slope(*oxygen, 1), 0, 2e-4L);
  auto* co2 = Fluid<TCarbonDioxideFluid>("CarbonDioxide");
  ASSERT_NE(co2, nullptr);
  for (Extended delta : {0.999L, 1.001L}) {
    const Extended z = 1 + delta * co2->DAlphaRDDelta(1, delta);
    EXPECT_GE(z, 0.2743L) << delta;
    EXPECT_LE(z, 0.2749L) << delta;
    EXPECT_NEAR(slope(*co2, delta), 0, 1e-6L) << delta;
    // The three residual slots are the kinds of one evaluator; any other kind is 0.
    EXPECT_EQ(co2->AlphaR(1.1L, delta), co2->AlphaRByKind(0, 1.1L, delta));
    EXPECT_EQ(co2->DAlphaRDTau(1.1L, delta), co2->ResidualAt(1.1L, delta, hfTau).tau);
    const Extended h = 1e-6L;
    EXPECT_NEAR(co2->DAlphaRDDelta(1.1L, delta), (co2->AlphaR(1.1L, delta + h) - co2->AlphaR(1.1L, delta - h)) / (2 * h),
                1e-8L);
    EXPECT_EQ(co2->AlphaRByKind(3, 1.1L, delta), 0);
  }
}

TEST_F(RealFluidEquationsTest, AncillarySeriesAgainstTheEquation) {
  auto near = [](Extended a, Extended b) { return std::fabs(a / b - 1); };
  // Ammonia: the vapour start at 300 K; its vapour pressure at T_c 0.11 % low,
  // and the same for either quality.
  auto* nh3 = Fluid<TAmmoniaFluid>("Ammonia");
  ASSERT_NE(nh3, nullptr);
  EXPECT_LT(near(PressureOf(*nh3, 300, nh3->VaporStart(300)), nh3->AncillaryPsat(300, 0)), 0.002L);
  EXPECT_NEAR(1 - nh3->AncillaryPsat(nh3->T_c, 0) / nh3->P_c, 0.0011L, 0.00005L);
  EXPECT_EQ(nh3->BubbleLine(300), nh3->DewLine(300));
  // Methane: no iteration; both ancillary densities at 150 K, and rho_c at
  // and above T_c.
  auto* ch4 = Fluid<TMethaneFluid>("Methane");
  ASSERT_NE(ch4, nullptr);
  EXPECT_LT(near(PressureOf(*ch4, 150, ch4->AncillaryLiquidDensity(150)), ch4->AncillaryPsat(150, 0)), 0.0002L);
  EXPECT_LT(near(PressureOf(*ch4, 150, ch4->AncillaryVaporDensity(150)), ch4->AncillaryPsat(150, 0)), 0.0002L);
  EXPECT_NEAR(ch4->AncillaryLiquidDensity(190.564L), 162.66L, 1e-9L);
  EXPECT_NEAR(ch4->AncillaryLiquidDensity(200), 162.66L, 1e-9L);
  EXPECT_NEAR(ch4->AncillaryVaporDensity(190.564L), 162.66L, 1e-9L);
  // Helium: the vapour start at 4 K; at the lambda point the liquid start is
  // (19.1159 + 17.399) M; from 5.195301 K up the liquid series has a value.
  auto* he = Fluid<THeliumFluid>("Helium");
  ASSERT_NE(he, nullptr);
  EXPECT_LT(near(PressureOf(*he, 4, he->VaporStart(4)), he->AncillaryPsat(4, 0)), 0.0005L);
  EXPECT_NEAR(he->LiquidStart(2.1768L), 146.155L, 0.001L);
  EXPECT_TRUE(std::isfinite(he->LiquidStart(5.1953L)));
  EXPECT_TRUE(std::isfinite(he->LiquidStart(5.3L)));
  EXPECT_EQ(he->LiquidStart(5.3L), he->LiquidStart(5.195301L));
  EXPECT_EQ(he->VaporStart(5.1953L), he->VaporStart(5.195301L));
  // Air_ha: the starts at 100 K against their own lines; above the
  // maxcondentherm both densities are the reducing one.
  auto* air = Fluid<TAirHaFluid>("Air_ha");
  ASSERT_NE(air, nullptr);
  EXPECT_LT(near(PressureOf(*air, 100, air->LiquidStart(100)), air->BubbleLine(100)), 0.02L);
  EXPECT_LT(near(PressureOf(*air, 100, air->VaporStart(100)), air->DewLine(100)), 0.0005L);
  EXPECT_NEAR(near(PressureOf(*air, 100, air->AncillaryLiquidDensity(100)), air->BubbleLine(100)), 0, 1e-6L);
  EXPECT_NEAR(air->AncillaryLiquidDensity(133), 302.5508L, 1e-4L);
  EXPECT_NEAR(air->AncillaryVaporDensity(133), 302.5508L, 1e-4L);
  // Nitrogen: the starts at 100 K; at T_c all three reduce to their constants.
  auto* n2 = Fluid<TNitrogenFluid>("Nitrogen");
  ASSERT_NE(n2, nullptr);
  EXPECT_LT(near(PressureOf(*n2, 100, n2->LiquidStart(100)), n2->AncillaryPsat(100, 0)), 0.01L);
  EXPECT_LT(near(PressureOf(*n2, 100, n2->VaporStart(100)), n2->AncillaryPsat(100, 0)), 0.01L);
  EXPECT_NEAR(n2->AncillaryPsat(126.193L, 0), 3397.8L, 1e-9L);
  EXPECT_NEAR(n2->LiquidStart(126.193L), 313.1057718L, 1e-7L);
  EXPECT_NEAR(n2->VaporStart(126.193L), 313.1057718L, 1e-7L);
  // Argon: the vapour start at 120 K, with the central-difference slot.
  auto* ar = Fluid<TArgonFluid>("Argon");
  ASSERT_NE(ar, nullptr);
  EXPECT_LT(near(PressureOf(*ar, 120, ar->VaporStart(120)), ar->AncillaryPsat(120, 0)), 0.0001L);
  const Extended tau = ar->T_c / 120, delta = ar->VaporStart(120) * ar->v_c;
  const Extended difference = (ar->AlphaR(tau, 1.0001L * delta) - ar->AlphaR(tau, 0.9999L * delta)) / (0.0002L * delta);
  EXPECT_NEAR(ar->DAlphaRDDelta(tau, delta) / difference, 1, 1e-15L);
  EXPECT_NEAR(ar->DAlphaRDDelta(tau, delta) / ar->ResidualAt(tau, delta, hfDelta).delta, 1, 1e-7L);
  // Oxygen and carbon dioxide: both starts close to their vapour pressure at
  // 0.8 T_c, and the iteration takes them onto it.
  for (const char* name : {"Oxygen", "CarbonDioxide"}) {
    auto* f = Fluid<TRealFluid>(name);
    ASSERT_NE(f, nullptr);
    const Extended T = 0.8L * f->T_c, psat = f->AncillaryPsat(T, 0);
    EXPECT_NEAR(PressureOf(*f, T, f->AncillaryLiquidDensity(T)), psat, 0.001L) << name;
    EXPECT_NEAR(PressureOf(*f, T, f->AncillaryVaporDensity(T)), psat, 0.001L) << name;
  }
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(RealFluidEquationsTest, ConstantsAndNames) {
  // Identities and the second names.
  const struct {
    const char* name;
    int32_t identity;
  } ids[] = {{"Ammonia", 50}, {"R717", 50},     {"Methane", 51},  {"Helium", 33},        {"Air_ha", 74},
             {"Nitrogen", 28}, {"Argon", 59},   {"Oxygen", 31},   {"CarbonDioxide", 29}, {"R744", 29}};
  for (const auto& id : ids) {
    auto* f = Fluid<TRealFluid>(id.name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Identity, id.identity) << id.name;
  }
  for (const auto& [a, b] : {std::pair{"Ammonia", "R717"}, std::pair{"CarbonDioxide", "R744"}}) {
    std::unique_ptr<TSubstance> first = Make(a), second = Make(b);
    const Extended h = Call(*first, slEnthalpy, {{'T', 400}, {'P', 1000}});
    const Extended v = RealFluidStateValues[6];
    // The state record of one name answers the other.
    const int64_t solves = RealFluidSolveCount();
    EXPECT_EQ(Call(*second, slEnthalpy, {{'T', 400}, {'V', v}}), h) << b;
    EXPECT_EQ(RealFluidSolveCount(), solves) << b;
    EXPECT_EQ(Call(*second, slEnthalpy, {{'T', 400}, {'P', 1000}}), h) << b;
  }
  // Critical and triple points in the user's units.
  UnitSettings.AbsoluteTemperature = 0;
  EXPECT_NEAR(Property("Nitrogen", slTCrit), 126.193L - 273.15L, 1e-12L);
  UnitSettings.AbsoluteTemperature = 1;
  UnitSettings.UnitSystem = 1;
  EXPECT_NEAR(Property("Air_ha", slTCrit), 132.5306L * 1.8L, 1e-9L);
  UnitSettings.UnitSystem = 0;
  EXPECT_EQ(Property("Air_ha", slPCrit), 3786.0L);
  EXPECT_NEAR(Property("Air_ha", slVCrit), 1 / 11.8398L / 28.9586L, 1e-15L);
  EXPECT_EQ(Property("Air_ha", slTTriple), -999);
  EXPECT_EQ(ErrorNumber, 0);
  auto* air = Fluid<TRealFluid>("Air_ha");
  ASSERT_NE(air, nullptr);
  EXPECT_EQ(air->T_c, 132.6312L);
  EXPECT_NEAR(1 / (air->v_c * air->M), 10.4477L, 1e-12L);
  EXPECT_EQ(Property("Helium", slTTriple), 2.1768L);
  EXPECT_EQ(Property("Ammonia", slDipole), 1.5L);
  // Reference states the critical point lies below are refused by name.
  for (const auto& [name, index, state] : {std::tuple{"Methane", 51, rsIIR}, std::tuple{"Helium", 33, rsASH}}) {
    FluidTable[static_cast<size_t>(index)].ReferenceState = state;
    ClearError();
    Make(name);
    EXPECT_EQ(ErrorNumber, 674) << name;
    EXPECT_EQ(MessageParams[1], name);
    FluidTable[static_cast<size_t>(index)].ReferenceState = rsDefault;
  }
  ClearError();
}

TEST_F(RealFluidEquationsTest, AirHasTwoSaturationLines) {
  auto* air = Fluid<TAirHaFluid>("Air_ha");
  ASSERT_NE(air, nullptr);
  for (Extended T : {60.0L, 80.0L, 100.0L, 120.0L, 132.0L}) {
    EXPECT_GT(air->BubbleLine(T), air->DewLine(T)) << T;
    EXPECT_NEAR(air->AncillaryPsat(T, 0.5L), (air->BubbleLine(T) + air->DewLine(T)) / 2, 1e-9L) << T;
  }
  EXPECT_EQ(air->BubbleLine(132.6312L), air->DewLine(132.6312L));
  // Dry air boils from about 78.8 K (bubble) to 81.6 K (dew) at one atmosphere.
  EXPECT_NEAR(air->AncillaryTsat(101.325L, 0), 78.9L, 0.3L);
  EXPECT_NEAR(air->AncillaryTsat(101.325L, 1), 81.7L, 0.3L);
  // A (P, h) state between the lines: T and the ends interpolated between the
  // bubble temperature's liquid and the dew temperature's vapour.
  const Extended P = 1000;
  const Extended tb = air->AncillaryTsat(P, 0), td = air->AncillaryTsat(P, 1);
  EXPECT_GT(td, tb);
  const Extended hl = Property("Air_ha", slEnthalpy, {{'T', tb}, {'X', 0}});
  const Extended hv = Property("Air_ha", slEnthalpy, {{'T', td}, {'X', 1}});
  const Extended h = 0.25L * hl + 0.75L * hv;
  EXPECT_NEAR(Property("Air_ha", slTemperature, {{'P', P}, {'H', h}}), 0.25L * tb + 0.75L * td, 1e-6L);
  EXPECT_NEAR(Property("Air_ha", slQuality, {{'P', P}, {'H', h}}), 0.75L, 1e-9L);
  EXPECT_NEAR(Property("Air_ha", slEnthalpy, {{'P', P}, {'X', 1}}), hv, 0.01L);
  EXPECT_EQ(ErrorNumber, 0);
}

// Every pair of a state's own properties gives it back (T within 0.001 K, P
// within 1e-6): liquid, vapour, supercritical and two-phase states of each
// fluid, carbon dioxide also next to its critical point.
TEST_F(RealFluidEquationsTest, EveryFluidSolvesBackFromEveryPair) {
  struct Start {
    const char* name;
    Extended T, P, x;  // x < 0: single phase given by T and P, else (T, x)
  };
  const Start starts[] = {
      {"Ammonia", 250, 1000, -1},       {"Ammonia", 400, 1000, -1},      {"Ammonia", 500, 20000, -1},
      {"Ammonia", 300, 0, 0.5L},        {"Ammonia", 350, 0, 1},          {"Methane", 120, 1000, -1},
      {"Methane", 160, 500, -1},        {"Methane", 300, 20000, -1},     {"Methane", 150, 0, 0.5L},
      {"Helium", 3, 100, -1},           {"Helium", 10, 100, -1},         {"Helium", 300, 10000, -1},
      {"Helium", 4, 0, 0.5L},           {"Air_ha", 90, 2000, -1},        {"Air_ha", 110, 500, -1},
      {"Air_ha", 300, 20000, -1},       {"Air_ha", 100, 0, 0.5L},        {"Nitrogen", 80, 1000, -1},
      {"Nitrogen", 100, 500, -1},       {"Nitrogen", 300, 20000, -1},    {"Nitrogen", 100, 0, 0.5L},
      {"Argon", 100, 2000, -1},         {"Argon", 130, 500, -1},         {"Argon", 300, 20000, -1},
      {"Argon", 120, 0, 0.5L},          {"Oxygen", 100, 2000, -1},       {"Oxygen", 130, 500, -1},
      {"Oxygen", 280, 20000, -1},       {"Oxygen", 120, 0, 0.5L},        {"CarbonDioxide", 250, 5000, -1},
      {"CarbonDioxide", 280, 3000, -1}, {"CarbonDioxide", 400, 20000, -1}, {"CarbonDioxide", 306, 7600, -1},
      {"CarbonDioxide", 270, 0, 0.5L},
  };
  const char letters[] = "TPHUSVX";
  for (const Start& st : starts) {
    std::unique_ptr<TSubstance> f = Make(st.name);
    ASSERT_TRUE(f);
    auto of = [&](int32_t slot, const TGiven& given) { return Call(*f, slot, given); };
    const TGiven given = st.x < 0 ? TGiven{{'T', st.T}, {'P', st.P}} : TGiven{{'T', st.T}, {'X', st.x}};
    const Extended value[7] = {st.T,
                               st.x < 0 ? st.P : of(slPressure, given),
                               of(slEnthalpy, given),
                               of(slIntEnergy, given),
                               of(slEntropy, given),
                               of(slVolume, given),
                               st.x};
    ASSERT_EQ(ErrorNumber, 0) << st.name << " " << st.T;
    const int last = st.x < 0 ? 6 : 7;
    for (int i = 0; i < last; ++i) {
      for (int j = i + 1; j < last; ++j) {
        if ((i == 0 && j == 1) || (i == 2 && j == 3) || (i == 0 && j == 6)) continue;
        const TGiven pair{{letters[i], value[i]}, {letters[j], value[j]}};
        const std::string from = std::string(st.name) + " " + std::to_string(static_cast<double>(st.T)) + " K from " +
                                 letters[i] + letters[j];
        if (i != 0) {
          EXPECT_NEAR(of(slTemperature, pair), st.T, 0.001L) << from;
        }
        if (i != 1 && j != 1) {
          EXPECT_NEAR(of(slPressure, pair) / value[1], 1, 1e-6L) << from;
        }
        EXPECT_EQ(ErrorNumber, 0) << from;
        ClearError();
      }
    }
  }
}

// The ancillary vapour pressure of each pure fluid against the phase
// equilibrium of its own equation from T_min to 0.98 T_c.
TEST_F(RealFluidEquationsTest, AncillaryVapourPressuresAgainstThePhaseEquilibrium) {
  const struct {
    const char* name;
    Extended bound;
  } fluids[] = {{"Ammonia", 0.002L}, {"Methane", 0.0002L}, {"Helium", 0.05L},        {"Nitrogen", 0.001L},
                {"Argon", 0.0001L}, {"Oxygen", 0.001L},   {"CarbonDioxide", 0.0001L}};
  std::string gaps;
  for (const auto& fl : fluids) {
    auto* f = Fluid<TRealFluid>(fl.name);
    ASSERT_NE(f, nullptr);
    Extended worst = 0, at = 0;
    const int steps = 40;
    for (int i = 0; i <= steps; ++i) {
      const Extended T = f->T_min + (0.98L * f->T_c - f->T_min) * i / steps;
      const testing::TPhaseEquilibrium eq = testing::SolvePhaseEquilibrium(*f, T);
      ASSERT_TRUE(eq.converged) << fl.name << " " << T;
      const Extended gap = std::fabs(f->AncillaryPsat(T, 0) / eq.P - 1);
      if (gap > worst) {
        worst = gap;
        at = T;
      }
    }
    EXPECT_LT(worst, fl.bound) << fl.name << " at " << at << " K";
    gaps += std::string(fl.name) + " " + std::to_string(static_cast<double>(worst)) + " at " +
            std::to_string(static_cast<double>(at)) + " K; ";
  }
  RecordProperty("largest gaps", gaps);
  std::printf("ancillary vapour pressure gaps: %s\n", gaps.c_str());
}

TEST_F(RealFluidEquationsTest, EachEquationPassesThroughItsCriticalPoint) {
  struct Row {
    const char* name;
    Extended z, slopeTolerance;
  };
  const Row rows[] = {
      {"Ethane", 0.27934L, 1e-6L}, {"R134a", 0.26189L, 2e-4L}, {"R22", 0.27017L, 1e-5L},
      {"R32", 0.24295L, 1e-5L},    {"R152a", 0.25244L, 1e-5L}, {"Neon", 0.30321L, 1e-5L},
  };
  for (const Row& r : rows) {
    TRealFluid* f = Fluid(r.name);
    ASSERT_NE(f, nullptr) << r.name;
    Extended z, slope;
    testing::CriticalPoint(*f, z, slope);
    EXPECT_NEAR(z, r.z, 1e-5L) << r.name;
    EXPECT_NEAR(slope, 0, r.slopeTolerance) << r.name;
    // The compressibility is the critical constants' own.
    EXPECT_NEAR(z, f->P_c / (f->GasConstant() * f->T_c / f->v_c), 2e-3L) << r.name;
  }
  // Ethane's constants meet its equation's critical point closely.
  TRealFluid* ethane = Fluid("Ethane");
  ASSERT_NE(ethane, nullptr);
  EXPECT_NEAR(ethane->P_c * ethane->v_c / (ethane->GasConstant() * ethane->T_c), 0.27933L, 5e-6L);
  EXPECT_NEAR(1 + ethane->DAlphaRDDelta(1, 1), ethane->P_c * ethane->v_c / (ethane->GasConstant() * ethane->T_c),
              1e-5L);
}

// The verification states of Ethane.md at the equation's 305.33 K, 6.87
// mol/dm^3 and 8.31451, and the ideal-gas heat capacity of the publication's
// table, which the Planck-Einstein exponent 5.5074874 reproduces (5.55074874
// would give 77.76 at 500 K).
TEST_F(RealFluidEquationsTest, TheEthaneTablesReproduceThePublication) {
  testing::ExpectVerificationStates(EthaneEquation(), 305.33L, 6.87L, 8.31451L, 30.07L, {
      {200, 17.7885L, 10.0004844L, 72.9994109L, 1281.68714L},
      {250, 0.258156L, 0.500000539L, 51.0209443L, 276.320405L},
      {400, 1.7655L, 4.99999753L, 76.568305L, 322.380417L},
      {310, 8.30909L, 5.4999993L, 557.405454L, 221.285341L}
  });
  for (const auto& [T, cp0] : {std::pair{100.0L, 35.698L}, std::pair{500.0L, 77.987L}}) {
    const Extended tau = 305.33L / T;
    const Extended a2 = IdealSums(EthaneEquation().ideal, tau, 1, hfTau2).tau2;
    EXPECT_NEAR(8.31451L * (1 - tau * tau * a2), cp0, 5e-4L) << T;
  }
}

TEST_F(RealFluidEquationsTest, NeonAncillaries) {
  auto* f = Fluid<TNeonFluid>("Neon");
  ASSERT_NE(f, nullptr);
  EXPECT_NEAR(f->AncillaryPsat(f->T_c, 0) / f->P_c, 0.9964L, 1e-4L);
  for (Extended T = 25; T <= 44; T += 1)
    EXPECT_NEAR(PressureOf(*f, T, f->VaporDensitySeries(T)) / f->AncillaryPsat(T, 1), 1, 0.01L) << T;
  // A zero density takes ln(1e-6) with the temperature terms.
  const Extended tau = 1.3L;
  EXPECT_NEAR(f->Alpha0(tau, 0), std::log(1e-6L) + 10.72380803L - 16.75308709L * tau + 1.5L * std::log(tau), 1e-15L);
  // rho_c follows M: 23.88 kmol/m^3.
  EXPECT_NEAR(1 / f->v_c, 481.87452L, 1e-9L);
}

// The verification states of R32.md at the equation's 351.255 K,
// 8.1500846 mol/dm^3 and 8.314471.
TEST_F(RealFluidEquationsTest, TheR32TablesReproduceThePublishedEquation) {
  testing::ExpectVerificationStates(R32Equation(), 351.255L, 8.150084599999999L, 8.314471L, 52.024L, {
      {250, 21.758L, 0.999061778L, 85.6662851L, 826.100829L},
      {300, 0.213682L, 0.499999424L, 49.2546397L, 234.394674L},
      {400, 5.878L, 10.0000009L, 149.205973L, 213.764214L},
      {355, 5.24342L, 6.00000001L, 506.673233L, 165.7455L}
  });
}

TEST_F(RealFluidEquationsTest, R32VapourStartsIdealUpTo220K) {
  auto* f = Fluid<TR32Fluid>("R32");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->VaporDensityStart(220), f->AncillaryPsat(220, 0) * 52.024L / (8.314471L * 220));
  const Extended th = 1 - 220.001L / 351.255L;
  const Extended series = 424 * std::exp(-1.969L * std::cbrt(th) - 2.0222L * std::cbrt(th * th) -
                                         6.7409L * std::pow(th, 4 / 3.0L) - 27.479L * std::pow(th, 11 / 3.0L));
  EXPECT_NEAR(f->VaporDensityStart(220.001L) / series, 1, 1e-15L);
}

TEST_F(RealFluidEquationsTest, R152aVapourDensityNeedsNoIteration) {
  TRealFluid* f = Fluid("R152a");
  ASSERT_NE(f, nullptr);
  for (Extended T = 220; T <= 380; T += 5)
    EXPECT_NEAR(PressureOf(*f, T, f->AncillaryVaporDensity(T)) / f->AncillaryPsat(T, 0), 1, 0.005L) << T;
}

// Ancillary vapour pressure against the equation's own phase equilibrium
// from T_min to 0.98 T_c. The vapour-pressure equations are fits of their
// own, good to about 0.1 % above 0.65 T_c (Neon's to 0.5 %); Xenon's switched
// groups leave alphaR discontinuous at delta 1.0022688917 below T_c, so its
// equation's own equilibrium is no reference and only goes to the record.
// The largest gaps over the whole range go to the record (and the note);
// Propylene's numeric derivatives stop the equilibrium short near its triple
// point, where those temperatures are left out.
TEST_F(RealFluidEquationsTest, VapourPressureEquationsAgainstThePhaseEquilibrium) {
  const std::pair<const char*, Extended> fluids[] = {
      {"Ethane", 0.002L}, {"R134a", 0.002L},    {"R22", 0.002L},   {"R32", 0.002L},
      {"R152a", 0.002L},  {"Neon", 0.005L},     {"Xenon", 1},      {"Isopentane", 0.002L},
      {"RC318", 0.002L},  {"Ethylene", 0.002L}, {"Propylene", 0.002L}};
  std::string record;
  for (const auto& [name, limit] : fluids) {
    TRealFluid* f = Fluid(name);
    ASSERT_NE(f, nullptr) << name;
    Extended worst = 0, at = 0, from = 0;
    for (int i = 40; i >= 0; --i) {
      const Extended T = f->T_min + (0.98L * f->T_c - f->T_min) * i / 40;
      const testing::TPhaseEquilibrium eq = testing::SolvePhaseEquilibrium(*f, T);
      const bool upper = T >= 0.65L * f->T_c;
      if (upper) {
        ASSERT_TRUE(eq.converged) << name << " " << T;
      }
      if (!eq.converged) break;
      from = T;
      const Extended gap = std::fabs(f->AncillaryPsat(T, 0) / eq.P - 1);
      if (upper) {
        EXPECT_LT(gap, limit) << name << " " << T;
      }
      if (gap > worst) worst = gap, at = T;
    }
    record += std::string(name) + " " + std::to_string(static_cast<double>(worst)) + " at " +
              std::to_string(static_cast<double>(at)) + " K (from " + std::to_string(static_cast<double>(from)) +
              " K); ";
  }
  RecordProperty("gaps", record);
  std::printf("%s\n", record.c_str());
}

// The ancillary densities before their iteration against the vapour-pressure
// equation, through the equation's pressure, as each equation states it.
TEST_F(RealFluidEquationsTest, AncillaryDensitiesBeforeTheIteration) {
  auto* iso = Fluid<TIsopentaneFluid>("Isopentane");
  ASSERT_NE(iso, nullptr);
  const Extended isoP = iso->AncillaryPsat(350, 0);
  // The liquid's comes to 0.148 kPa above (so too in 30-digit arithmetic
  // apart from the program): its pressure moves 600 kPa per kg/m^3 here, the
  // series meets the equation to 3e-7 in density.
  EXPECT_NEAR(PressureOf(*iso, 350, iso->LiquidDensitySeries(350)), isoP, 0.15L);
  EXPECT_NEAR(PressureOf(*iso, 350, iso->VaporDensitySeries(350)), isoP, 0.1L);

  auto* rc = Fluid<TRC318Fluid>("RC318");
  ASSERT_NE(rc, nullptr);
  const Extended rcP = rc->AncillaryPsat(350, 0);
  // About 1 % to 2 % low (the vapour 0.86 %, the liquid 2.1 %).
  for (const Extended rho : {rc->LiquidDensitySeries(350), rc->VaporDensitySeries(350)}) {
    const Extended low = 1 - PressureOf(*rc, 350, rho) / rcP;
    EXPECT_GE(low, 0.008L) << rho;
    EXPECT_LE(low, 0.022L) << rho;
  }
  // The iteration meets the vapour pressure.
  EXPECT_NEAR(PressureOf(*rc, 350, rc->AncillaryVaporDensity(350)), rcP, 0.001L);

  auto* eth = Fluid<TEthyleneFluid>("Ethylene");
  ASSERT_NE(eth, nullptr);
  EXPECT_NEAR(PressureOf(*eth, 200, eth->VaporDensitySeries(200)) / eth->AncillaryPsat(200, 0), 1, 0.001L);
  EXPECT_NEAR(PressureOf(*eth, 250, eth->LiquidDensitySeries(250)) / eth->AncillaryPsat(250, 0), 1 - 0.013L, 0.002L);

  auto* pro = Fluid<TPropyleneFluid>("Propylene");
  ASSERT_NE(pro, nullptr);
  const Extended proP = pro->AncillaryPsat(300, 0);
  EXPECT_NEAR(PressureOf(*pro, 300, pro->LiquidDensitySeries(300)) / proP, 1, 0.01L);
  EXPECT_NEAR(PressureOf(*pro, 300, pro->VaporDensitySeries(300)) / proP, 1, 0.01L);
}

// Where theta turns negative the roots are 0: the vapour-pressure series of
// Isopentane, RC318 and Propylene answer P_c above T_c; Ethylene's liquid
// series, which divides by a root, answers rho_c from T_c on.
TEST_F(RealFluidEquationsTest, AncillariesAtAndAboveTheCriticalPoint) {
  for (const char* name : {"Isopentane", "RC318", "Propylene"}) {
    TRealFluid* f = Fluid(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(f->AncillaryPsat(f->T_c * 1.01L, 0), f->P_c) << name;
  }
  auto* eth = Fluid<TEthyleneFluid>("Ethylene");
  ASSERT_NE(eth, nullptr);
  EXPECT_EQ(eth->AncillaryLiquidDensity(eth->T_c), 1 / eth->v_c);
  EXPECT_EQ(eth->AncillaryLiquidDensity(eth->T_c + 5), 1 / eth->v_c);
  EXPECT_TRUE(std::isfinite(eth->AncillaryLiquidDensity(eth->T_c - 1e-6L)));
}

// The Bender form's pairs 1-3 and 17-19 cancel at delta = 0 and every other
// term carries delta; Propylene's first three vanish with exp(-delta^2) - 1.
TEST_F(RealFluidEquationsTest, ResidualPartsVanishWithTheDensity) {
  for (const char* name : {"Isopentane", "RC318", "Propylene"}) {
    TRealFluid* f = Fluid(name);
    ASSERT_NE(f, nullptr) << name;
    for (const Extended tau : {0.6L, 1.0L, 2.0L}) {
      EXPECT_NEAR(f->AlphaR(tau, 1e-9L), 0, 1e-7L) << name << " " << tau;
      EXPECT_NEAR(f->AlphaR(tau, 1e-5L) / f->AlphaR(tau, 1e-4L), 0.1L, 1e-3L) << name << " " << tau;
    }
  }
}

TEST_F(RealFluidEquationsTest, IsopentaneIdealPartAtItsReferenceState) {
  auto* f = Fluid<TIsopentaneFluid>("Isopentane");
  ASSERT_NE(f, nullptr);
  // H = S = 0 and h0 = s0 = 0 at T0 and the reference gas's density.
  EXPECT_NEAR(f->Alpha0(f->T_c / 298.15L, f->ReferenceDelta()), -1, 1e-15L);
  // Its tau derivative is a central difference of Alpha0.
  const Extended tau = 1.4L, delta = 0.8L;
  EXPECT_EQ(f->DAlpha0DTau(tau, delta),
            (f->Alpha0(1.0001L * tau, delta) - f->Alpha0(0.9999L * tau, delta)) / (1.0001L * tau - 0.9999L * tau));
}

// Every fluid solves its states both ways: a compressed liquid, a vapour, a
// supercritical state and a wet state back from (P, h), (P, s) and (P, x).
TEST_F(RealFluidEquationsTest, StatesRoundTrip) {
  for (const char* name : {"Ethane", "R134a", "R22", "R32", "R152a", "Neon", "Xenon", "Isopentane", "RC318",
                           "Ethylene", "Propylene", "n-pentane", "n-heptane", "n-octane", "SF6", "Hydrogen",
                           "CarbonMonoxide", "n-Hexane", "Cyclohexane", "Deuterium", "Ethanol", "R143a",
                           "Methanol", "R23", "R123", "R125", "Propane", "n-Butane", "Isobutane"}) {
    TRealFluid* f = Fluid(name);
    ASSERT_NE(f, nullptr) << name;
    const Extended tl = 0.7L * f->T_c, tv = 0.9L * f->T_c, ts = std::min(1.2L * f->T_c, f->T_max - 1);
    const std::pair<Extended, Extended> states[] = {
        {tl, 2 * f->AncillaryPsat(tl, 0)}, {tv, 0.5L * f->AncillaryPsat(tv, 1)}, {ts, 2 * f->P_c}};
    for (const auto& [T, P] : states) {
      const Extended h = Call(Last(), slEnthalpy, {{'T', T}, {'P', P}});
      const Extended s = Call(Last(), slEntropy, {{'T', T}, {'P', P}});
      ASSERT_EQ(ErrorNumber, 0) << name << " " << T;
      EXPECT_NEAR(Call(Last(), slTemperature, {{'P', P}, {'H', h}}), T, 1e-3L) << name << " " << T;
      EXPECT_NEAR(Call(Last(), slTemperature, {{'P', P}, {'S', s}}), T, 1e-3L) << name << " " << T;
      EXPECT_EQ(ErrorNumber, 0) << name << " " << T;
      ClearError();
    }
    const Extended P = Call(Last(), slPressure, {{'T', tv}, {'X', 0.3L}});
    const Extended h = Call(Last(), slEnthalpy, {{'T', tv}, {'X', 0.3L}});
    EXPECT_NEAR(Call(Last(), slQuality, {{'P', P}, {'H', h}}), 0.3L, 1e-4L) << name;
    EXPECT_NEAR(Call(Last(), slTemperature, {{'P', P}, {'X', 0.3L}}), tv, 1e-2L) << name;
    EXPECT_EQ(ErrorNumber, 0) << name;
    ClearError();
  }
}

// The shared default transport over each fluid's own fields.
TEST_F(RealFluidEquationsTest, SharedTransportFields) {
  ASSERT_NE(Fluid("Propylene"), nullptr);
  // Form 22, the liquid cubic in 1/T: (196.2013 - 96733.38/200 +
  // 14849900/200^2 + 1304392000/200^3) 1e-6 Pa-s.
  EXPECT_NEAR(Call(Last(), slViscosity, {{'T', 200}, {'X', 0}}), 246.8309L * 1e-6L, 1e-10L);
  ASSERT_NE(Fluid("Isopentane"), nullptr);
  EXPECT_GT(Call(Last(), slViscosity, {{'T', 250}, {'X', 0}}), 1e-4L);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Call(Last(), slConductivity, {{'T', 250}, {'X', 0}}), kPropertyFailValue);
  EXPECT_EQ(ErrorNumber, kErrDataNotAvailable);
  ClearError();
  EXPECT_EQ(Call(Last(), slConductivity, {{'T', 400}, {'P', 100}}), kPropertyFailValue);
  EXPECT_EQ(ErrorNumber, kErrFluidDataForConditions);
  ClearError();
}

// The refrigerant transport: the liquid viscosity has no data (215), the
// vapour's and the liquid conductivity answer.
TEST_F(RealFluidEquationsTest, RefrigerantTransport) {
  for (const char* name : {"R22", "R32", "R152a"}) {
    ASSERT_NE(Fluid(name), nullptr) << name;
    EXPECT_EQ(Call(Last(), slViscosity, {{'T', 250}, {'X', 0}}), kPropertyFailValue) << name;
    EXPECT_EQ(ErrorNumber, kErrDataNotAvailable) << name;
    ClearError();
    const Extended eta = Call(Last(), slViscosity, {{'T', 300}, {'P', 100}});
    EXPECT_GT(eta, 5e-6L) << name;
    EXPECT_LT(eta, 2e-5L) << name;
    const Extended k = Call(Last(), slConductivity, {{'T', 250}, {'X', 0}});
    EXPECT_GT(k, 0.05L) << name;
    EXPECT_LT(k, 0.3L) << name;
    EXPECT_EQ(ErrorNumber, 0) << name;
    ClearError();
  }
}

}  // namespace
}  // namespace ombrel
