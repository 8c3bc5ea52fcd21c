// Propane, n-Butane and Isobutane: the 19-term equation against measured
// points and its critical points, the ancillaries at and above T_c and
// against the phase equilibrium, the hydrocarbon viscosity without an
// initial-density part for propane, the own conductivity with its critical
// part and the guard of propane's divisor, and R290 and R600 as the same
// fluids as their primary entries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/PropertyCatalog.h"
#include "properties/realfluid/HydrocarbonEquations.h"
#include "properties/realfluid/RealFluidMessages.h"
#include "properties/realfluid/RealFluidState.h"
#include "properties/realfluid/fluids/NButane.h"
#include "properties/realfluid/fluids/Propane.h"
#include "support/RealFluidObjects.h"

namespace ombrel {
namespace {

class HydrocarbonFluidsTest : public testing::RealFluidObjectsTest {
 protected:
  TAlkaneFluid* Alkane(const std::string& name) { return Fluid<TAlkaneFluid>(name); }
  // The conductivity's critical part at Tr and rho/rho_c.
  static Extended CriticalPart(const TAlkaneFluid& f, Extended Tr, Extended rhoR) {
    TAlkaneData none = f.AlkaneData();
    none.C1 = 0;
    return AlkaneConductivity(f.AlkaneData(), Tr, rhoR) - AlkaneConductivity(none, Tr, rhoR);
  }
};

// Normal boiling points (K) and propane's saturated-liquid density there
// (580.9 kg/m^3), as tabulated; each equation's pressure at its critical
// constants.
TEST_F(HydrocarbonFluidsTest, EquationsMeetMeasuredPoints) {
  const struct {
    const char* name;
    Extended nbp, rhoLiquid;
  } cases[] = {{"Propane", 231.04L, 580.9L}, {"n-Butane", 272.66L, 0}, {"Isobutane", 261.4L, 0}};
  for (const auto& c : cases) {
    TAlkaneFluid* f = Alkane(c.name);
    ASSERT_NE(f, nullptr);
    const testing::TPhaseEquilibrium eq = testing::SolvePhaseEquilibrium(*f, c.nbp);
    ASSERT_TRUE(eq.converged) << c.name;
    EXPECT_NEAR(eq.P / 101.325L, 1, 0.005L) << c.name;
    if (c.rhoLiquid > 0) {
      EXPECT_NEAR(eq.rhoLiquid / c.rhoLiquid, 1, 0.002L) << c.name;
    }
    EXPECT_NEAR(PressureOf(*f, f->T_c, 1 / f->v_c) / f->P_c, 1, 0.01L) << c.name;
  }
}

// Identities, dipoles and each surface-tension row at 250 K (hand-worked).
TEST_F(HydrocarbonFluidsTest, ConstantsAndSurfaceTension) {
  const struct {
    const char* name;
    int32_t identity;
    Extended dipole, Tc, a1, a2, a3;
  } cases[] = {
      {"Propane", 52, 0, 369.825L, 0.0551756L, -0.00786L, 0.0021428L},
      {"n-Butane", 54, 0, 425.125L, 0.0550822L, -0.0025019L, -0.0037758L},
      {"Isobutane", 53, 0.1L, 407.817L, 0.0500587L, 0.0040246L, -0.00334L},
  };
  for (const auto& c : cases) {
    TAlkaneFluid* f = Alkane(c.name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Identity, c.identity) << c.name;
    EXPECT_EQ(Call(Last(), slDipole), c.dipole) << c.name;
    const Extended th = 1 - 250 / c.Tc;
    const Extended sigma = c.a1 * std::pow(th, 1.25L) + c.a2 * std::pow(th, 2.25L) + c.a3 * std::pow(th, 3.25L);
    EXPECT_NEAR(Call(Last(), slSurfaceTension, {{'T', 250}}), sigma, 1e-15L) << c.name;
    EXPECT_EQ(ErrorNumber, 0) << c.name;
  }
}

// At T_c every fractional power of theta is 0: P_c and rho_c; above it the
// vapour pressure keeps N1 theta/Tr. T = 0 is a division by zero.
TEST_F(HydrocarbonFluidsTest, AncillariesAtTheEnds) {
  for (const char* name : {"Propane", "n-Butane", "Isobutane"}) {
    TAlkaneFluid* f = Alkane(name);
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->AncillaryPsat(f->T_c, 0) / f->P_c, 1, 1e-15L) << name;
    EXPECT_NEAR(f->LiquidSeries(f->T_c) * f->v_c, 1, 1e-15L) << name;
    EXPECT_NEAR(f->VaporSeries(f->T_c + 1) * f->v_c, 1, 1e-15L) << name;
    const Extended T = 1.05L * f->T_c;
    EXPECT_NEAR(f->AncillaryPsat(T, 0) / (f->P_c * std::exp(f->AlkaneData().N[0] * (1 - 1.05L) / 1.05L)), 1, 1e-15L)
        << name;
    ClearError();
    EXPECT_EQ(f->AncillaryPsat(0, 0), -999) << name;
    EXPECT_EQ(ErrorNumber, kErrDivisionByZero) << name;
  }
  ClearError();
  // Propane at 300 K: both series close to the vapour pressure before the
  // iteration, which then meets it.
  TAlkaneFluid* f = Alkane("Propane");
  ASSERT_NE(f, nullptr);
  const Extended psat = f->AncillaryPsat(300, 0);
  EXPECT_NEAR(PressureOf(*f, 300, f->VaporSeries(300)) / psat, 1, 0.003L);
  EXPECT_NEAR(PressureOf(*f, 300, f->LiquidSeries(300)), psat, 0.1L * psat);
  EXPECT_NEAR(PressureOf(*f, 300, f->AncillaryLiquidDensity(300)), psat, 0.001L);
  EXPECT_NEAR(PressureOf(*f, 300, f->AncillaryVaporDensity(300)), psat, 0.001L);
  EXPECT_EQ(ErrorNumber, 0);
}

// The initial-density part F1 + F2 (F3 - ln(T/F4))^2 times the molar
// density: propane's F1 = F2 = 0 make it 0, n-butane's F1 = 1.630521851
// (F2 = 0) a constant. Propane gas at 300 K and 100 kPa against the
// measured 8.2 uPa-s and 0.0183 W/m-K.
TEST_F(HydrocarbonFluidsTest, Viscosity) {
  for (const auto& [name, F1] : {std::pair{"Propane", 0.0L}, std::pair{"n-Butane", 1.630521851L}}) {
    TAlkaneFluid* f = Alkane(name);
    ASSERT_NE(f, nullptr);
    THydrocarbonTransport none = f->Hydrocarbon;
    none.F1 = none.F2 = 0;
    const Extended rhoC = 1 / (f->v_c * f->M);
    for (const Extended T : {150.0L, 300.0L, 500.0L}) {
      const Extended part = HydrocarbonViscosity(f->Hydrocarbon, rhoC, T, 5) - HydrocarbonViscosity(none, rhoC, T, 5);
      EXPECT_NEAR(part, F1 * 5 * 1e-6L, 1e-18L) << name << " " << T;
    }
  }
  EXPECT_NEAR(Property("Propane", slViscosity, {{'T', 300}, {'P', 100}}) * 1e6L / 8.2L, 1, 0.02L);
  EXPECT_NEAR(Property("Propane", slConductivity, {{'T', 300}, {'P', 100}}) / 0.0183L, 1, 0.03L);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Property("Isobutane", slViscosity, {{'T', 250}, {'X', 0.5L}}), -999);
  EXPECT_EQ(ErrorNumber, kErrTwoPhaseProperty);
  EXPECT_EQ(MessageParams[1], "Viscosity");
  ClearError();
}

// The critical part of the own conductivity: none below rho_c however close
// to T_c; above it C1/(C2 + |Tr - 1|) where |Tr - 1| >= 2 |C2|, and for
// propane (C2 < 0) C1/|C2| nearer T_c, where the written divisor is zero or
// negative.
TEST_F(HydrocarbonFluidsTest, ConductivityCriticalPart) {
  for (const char* name : {"Propane", "n-Butane", "Isobutane"}) {
    TAlkaneFluid* f = Alkane(name);
    ASSERT_NE(f, nullptr);
    const TAlkaneData& a = f->AlkaneData();
    for (const Extended Tr : {0.99L, 1.0L, 1.0000001L, 1.01L}) EXPECT_EQ(CriticalPart(*f, Tr, 0.9999L), 0) << name;
    EXPECT_NEAR(CriticalPart(*f, 1.03L, 1.1L), a.C1 / (a.C2 + 0.03L) * std::exp(-a.C3 * a.C3 * 0.01L), 1e-15L) << name;
  }
  TAlkaneFluid* p = Alkane("Propane");
  ASSERT_NE(p, nullptr);
  const Extended C1 = 0.000366486L, C2 = -0.00221696L;
  EXPECT_NEAR(CriticalPart(*p, 1 + 2 * -C2, 1), C1 / (C2 + 2 * -C2), 1e-15L);
  EXPECT_NEAR(CriticalPart(*p, 1 + 0.01L, 1), C1 / (C2 + 0.01L), 1e-15L);
  for (const Extended dT : {0.0L, 0.001L, 0.00221696L, -0.003L})
    EXPECT_NEAR(CriticalPart(*p, 1 + dT, 1), C1 / -C2, 1e-15L) << dT;
  // The saturated liquid at 300 K: the critical part is negligible.
  const Extended k = Call(Last(), slConductivity, {{'T', 300}, {'X', 0}});
  const Extended rhoR = p->v_c / RealFluidStateValues[6];
  EXPECT_GT(rhoR, 1);
  EXPECT_LT(CriticalPart(*p, 300 / p->T_c, rhoR) / k, 1e-6L);
  EXPECT_NEAR(k / 0.0939L, 1, 0.03L);
  EXPECT_EQ(ErrorNumber, 0);
  // Refusals: a wet state, and a pending error without a word.
  EXPECT_EQ(Call(Last(), slConductivity, {{'T', 300}, {'X', 0.5L}}), -999);
  EXPECT_EQ(ErrorNumber, kErrTwoPhaseProperty);
  EXPECT_EQ(MessageParams[1], "Conductivity");
  RaiseError(kMsgTemperatureRange, "earlier");
  EXPECT_EQ(Call(Last(), slConductivity, {{'T', 300}, {'P', 100}}), -999);
  EXPECT_EQ(ErrorNumber, kMsgTemperatureRange);
  EXPECT_EQ(MessageParams[1], "earlier");
  ClearError();
}

// R290 and R600 are objects of the Propane and n-Butane types with their
// identities, also when the primary entry has a reference state of its own.
TEST_F(HydrocarbonFluidsTest, R290AndR600AreTheirPrimaryFluids) {
  for (const auto& [alias, primary, index] : {std::tuple{"R290", "Propane", 52}, std::tuple{"R600", "n-Butane", 54}}) {
    for (const uint8_t state : {rsDefault, rsNBP}) {
      FluidTable[static_cast<size_t>(index)].ReferenceState = state;
      std::unique_ptr<TSubstance> a = Make(alias), b = Make(primary);
      ASSERT_TRUE(a && b);
      EXPECT_EQ(dynamic_cast<TRealFluid&>(*a).Identity, index);
      const TSubstance &aliasFluid = *a, &primaryFluid = *b;
      EXPECT_EQ(typeid(aliasFluid), typeid(primaryFluid));
      for (const int32_t slot : {slEnthalpy, slEntropy, slViscosity, slConductivity}) {
        const Extended x = Call(*a, slot, {{'T', 300}, {'P', 100}});
        EXPECT_EQ(Call(*b, slot, {{'T', 300}, {'P', 100}}), x) << alias << " " << slot;
      }
      if (state == rsNBP) {
        EXPECT_NEAR(Call(*a, slEnthalpy, {{'P', 101.3L}, {'X', 0}}), 0, 1e-6L) << alias;
        EXPECT_NEAR(Call(*a, slEntropy, {{'P', 101.3L}, {'X', 0}}), 0, 1e-9L) << alias;
      }
    }
    FluidTable[static_cast<size_t>(index)].ReferenceState = rsDefault;
  }
  EXPECT_EQ(ErrorNumber, 0);
}

// The ancillary vapour pressures against the phase equilibrium, within
// 0.2 % from 0.65 T_c to 0.98 T_c; the largest gaps go to the record.
TEST_F(HydrocarbonFluidsTest, AncillaryGapsAgainstThePhaseEquilibrium) {
  ExpectAncillaryGaps({"Propane", "n-Butane", "Isobutane"}, 0.002L);
}

}  // namespace
}  // namespace ombrel
