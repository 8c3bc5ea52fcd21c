// Methanol, R23, R123 and R125: their equations against measured boiling
// points and densities and their own critical points, the derivatives they
// write out against differences of their own functions, the ancillaries
// against the phase equilibrium of the equations, and their own transport
// with its refusals, the pending-error rule and R123's range warning.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/Preferences.h"
#include "core/UnitSettings.h"
#include "core/WarningsList.h"
#include "properties/realfluid/RealFluidMessages.h"
#include "properties/realfluid/RealFluidState.h"
#include "properties/realfluid/fluids/Methanol.h"
#include "properties/realfluid/fluids/R123.h"
#include "properties/realfluid/fluids/R125.h"
#include "properties/realfluid/fluids/R23.h"
#include "support/RealFluidObjects.h"

namespace ombrel {
namespace {

class PolarRealFluidsTest : public testing::RealFluidObjectsTest {
 protected:
  // The largest gap from `from` to `to` (K), every step converged.
  static Extended LargestGap(TRealFluid& f, Extended from, Extended to, Extended* at) {
    const TGap g = AncillaryGap(f, from, to);
    EXPECT_TRUE(g.converged);
    *at = g.at;
    return g.worst;
  }
};

// Measured vapour pressures (normal boiling points, and Methanol at 25 C)
// and saturated-liquid densities as tabulated for each substance (K, kPa,
// kg/m^3; 0: none taken), and the equation's critical point, which for
// Methanol lies at its second reducing point (512.6 K, 279.087 kg/m^3), not
// at the stored T_c.
TEST_F(PolarRealFluidsTest, EquationsMeetMeasuredPoints) {
  const struct {
    const char* name;
    Extended T, P, rhoLiquid, Tc, rhoC, tolerance;
  } cases[] = {
      {"Methanol", 298.15L, 16.94L, 786.5L, 512.6L, 279.087L, 0.001L},
      {"R23", 191.1L, 101.325L, 0, 299.2793L, 525.903L, 0.01L},
      {"R123", 300.97L, 101.325L, 0, 456.831L, 550, 0.01L},
      {"R123", 300, 0, 1456, 456.831L, 550, 0.01L},
      {"R125", 225.06L, 101.325L, 0, 339.165L, 568, 0.01L},
  };
  for (const auto& c : cases) {
    auto* f = Fluid(c.name);
    ASSERT_NE(f, nullptr);
    const testing::TPhaseEquilibrium eq = testing::SolvePhaseEquilibrium(*f, c.T);
    ASSERT_TRUE(eq.converged) << c.name;
    if (c.P > 0) {
      EXPECT_NEAR(eq.P / c.P, 1, 0.005L) << c.name;
    }
    if (c.rhoLiquid > 0) {
      EXPECT_NEAR(eq.rhoLiquid / c.rhoLiquid, 1, 0.005L) << c.name;
    }
    EXPECT_NEAR(PressureOf(*f, c.Tc, c.rhoC) / f->P_c, 1, c.tolerance) << c.name;
  }
}

// Identities, triple points, dipoles, and each surface-tension row at 250 K
// and just outside its range (hand-worked from the rows).
TEST_F(PolarRealFluidsTest, ConstantsAndSurfaceTension) {
  const struct {
    const char* name;
    int32_t identity;
    Extended triple, dipole, Tc, a1, k1, a2, k2, a3, k3, below;
  } cases[] = {
      {"Methanol", 64, 175.61L, 1.7L, 513.38L, 0.1226257L, 1.25L, -0.1994044L, 2.25L, 0.1533744L, 3.25L, 175.9L},
      {"R23", 49, 118.02L, 1.6L, 299.2793L, 0.06562L, 1.29L, 0, 1, 0, 1, 118},
      {"R123", 17, 166, 1.356L, 456.831L, 0.05602L, 1.235L, 0, 1, 0, 1, 165.9L},
      {"R125", 73, 172.52L, 1.5L, 339.165L, 0.0526L, 1.24L, 0, 1, 0, 1, 172.5L},
  };
  for (const auto& c : cases) {
    auto* f = Fluid(c.name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Identity, c.identity) << c.name;
    EXPECT_EQ(Call(Last(), slTTriple), c.triple) << c.name;
    EXPECT_EQ(Call(Last(), slDipole), c.dipole) << c.name;
    const Extended th = 1 - 250 / c.Tc;
    const Extended sigma = c.a1 * std::pow(th, c.k1) + c.a2 * std::pow(th, c.k2) + c.a3 * std::pow(th, c.k3);
    EXPECT_NEAR(Call(Last(), slSurfaceTension, {{'T', 250}}), sigma, 1e-15L) << c.name;
    EXPECT_EQ(ErrorNumber, 0) << c.name;
    EXPECT_EQ(Call(Last(), slSurfaceTension, {{'T', c.below}}), -999) << c.name;
    EXPECT_EQ(ErrorNumber, kMsgTemperatureRange) << c.name;
    ClearError();
  }
  // Methanol's range ends at 512.6 K; the others' at T_c.
  EXPECT_GT(Property("Methanol", slSurfaceTension, {{'T', 512.6L}}), 0);
  EXPECT_EQ(Property("Methanol", slSurfaceTension, {{'T', 512.7L}}), -999);
  ClearError();
  EXPECT_EQ(Property("R125", slSurfaceTension, {{'T', 339.165L}}), 0);
  EXPECT_EQ(ErrorNumber, 0);
}

// The derivatives each type writes out of its own: Methanol's residual ones
// (with its own kind of term), R123's and R125's ideal ones; R23's ideal
// derivative is the central difference, and its ideal part gives back the
// heat capacity it was integrated from.
TEST_F(PolarRealFluidsTest, DerivativesAgainstTheirFunctions) {
  auto difference = [](auto&& g, Extended x) {
    const Extended h = 1e-6L * x;
    return (g(x + h) - g(x - h)) / (2 * h);
  };
  auto* meoh = Fluid<TMethanolFluid>("Methanol");
  ASSERT_NE(meoh, nullptr);
  for (const auto& [tauAt, deltaAt] : {std::pair{1.6L, 2.8L}, std::pair{1.0L, 1.0L}, std::pair{0.8L, 0.1L}}) {
    const Extended tau = tauAt, delta = deltaAt;  // clang 14 lambdas cannot capture bindings
    EXPECT_NEAR(meoh->DAlphaRDDelta(tau, delta), difference([&](Extended d) { return meoh->AlphaR(tau, d); }, delta),
                1e-8L);
    EXPECT_NEAR(meoh->DAlphaRDTau(tau, delta), difference([&](Extended t) { return meoh->AlphaR(t, delta); }, tau),
                1e-8L);
  }
  // Terms 37-44 carry their share: n_37 alone at tau = delta = 1.
  EXPECT_GT(std::fabs(meoh->AlphaR(1, 1) - meoh->ResidualAt(1, 1, hfValue).value), 0.01L);
  for (const char* name : {"R123", "R125"}) {
    auto* f = Fluid(name);
    ASSERT_NE(f, nullptr);
    for (const Extended tau : {0.7L, 1.0L, 2.2L})
      EXPECT_NEAR(f->DAlpha0DTau(tau, 0.5L), difference([&](Extended t) { return f->Alpha0(t, 0.5L); }, tau), 1e-8L)
          << name << " " << tau;
  }
  auto* r23 = Fluid<TR23Fluid>("R23");
  ASSERT_NE(r23, nullptr);
  const Extended tau = 1.3L, delta = 0.7L;
  EXPECT_EQ(r23->DAlpha0DTau(tau, delta),
            (r23->Alpha0(1.0001L * tau, delta) - r23->Alpha0(0.9999L * tau, delta)) / (1.0001L * tau - 0.9999L * tau));
  for (const Extended t : {0.8L, 1.0L, 1.6L}) {
    const Extended h = 1e-4L;
    const Extended a2 = (r23->Alpha0(t + h, delta) - 2 * r23->Alpha0(t, delta) + r23->Alpha0(t - h, delta)) / (h * h);
    const Extended cp0 =
        1.787316L - 1.921431L * t + 1.158205L * t * t - 0.3272369L * t * t * t + 0.03550747L * t * t * t * t;
    EXPECT_NEAR(r23->GasConstant() * (1 - t * t * a2) / cp0, 1, 1e-6L) << t;
  }
  // Its reference: h0 and s0 of the ideal gas at 273.15 K and 1 kPa.
  const Extended tau0 = r23->T_c / 273.15L, delta0 = r23->v_c * r23->M / (r23->R * 273.15L);
  EXPECT_NEAR(r23->Alpha0(tau0, delta0), 26632.36993L / (r23->R * 273.15L) - 178.8420355L / r23->R - 1, 1e-14L);
}

// The mended vapour pressure of Methanol, reduced by 512.6 K, against the
// equation's own phase equilibrium; P_c from 512.6 K up. With 513.38 K it
// would run 1 % to 3 % low.
TEST_F(PolarRealFluidsTest, MethanolVapourPressure) {
  auto* f = Fluid<TMethanolFluid>("Methanol");
  ASSERT_NE(f, nullptr);
  Extended at = 0;
  const Extended worst = LargestGap(*f, 250, 500, &at);
  EXPECT_LT(worst, 0.003L) << at;
  RecordProperty("Methanol 250-500 K", std::to_string(static_cast<double>(worst)));
  for (const Extended T : {512.6L, 513.0L, 513.38L, 520.0L}) EXPECT_EQ(f->AncillaryPsat(T, 0), f->P_c) << T;
  // As it was written, with 513.38 K.
  const testing::TPhaseEquilibrium eq = testing::SolvePhaseEquilibrium(*f, 400);
  const Extended Tr = 400 / 513.38L, s = std::sqrt(1 / Tr - 1);
  const Extended written = f->P_c * std::exp(Tr * (-8.8738823L * s * s + 2.3698322L * std::pow(s, 3.0L) -
                                                   10.852598L * std::pow(s, 4.0L) - 0.12446396L * std::pow(s, 5.0L)));
  EXPECT_LT(written / eq.P, 0.99L);
  // The liquid series at 300 K lies about 1 % above the density the
  // iteration finds on the vapour pressure.
  const Extended refined = f->AncillaryLiquidDensity(300);
  EXPECT_NEAR(f->LiquidStart(300) / refined - 1, 0.01L, 0.005L);
  EXPECT_NEAR(PressureOf(*f, 300, refined), f->AncillaryPsat(300, 0), 0.001L);
  EXPECT_NEAR(PressureOf(*f, 300, f->AncillaryVaporDensity(300)), f->AncillaryPsat(300, 0), 0.001L);
}

TEST_F(PolarRealFluidsTest, MethanolTransport) {
  std::unique_ptr<TSubstance> f = Make("Methanol");
  ASSERT_TRUE(f);
  // At 298.15 K and 101.3 kPa the pressure factor is 1: the saturation
  // term alone, to the last digits of the state's pressure (the solver
  // gives back 101.3 within 4e-12 of it).
  EXPECT_NEAR(Call(*f, slViscosity, {{'T', 298.15L}, {'P', 101.3L}}) / (8.203e-06L * std::exp(1251.4L / 298.15L)), 1,
              1e-14L);
  EXPECT_EQ(ErrorNumber, 0);
  // 5 MPa at 323.15 K: A = 118000 kPa, B = 0.68; hand-worked from the correlation.
  const Extended mu = 8.203e-06L * std::exp(1251.4L / 323.15L) * std::pow((118000 + 5000) / (118000 + 101.3L), 0.68L);
  EXPECT_NEAR(Call(*f, slViscosity, {{'T', 323.15L}, {'P', 5000}}) / mu, 1, 1e-12L);
  EXPECT_EQ(ErrorNumber, 0);
  // Above P_c the state counts as supercritical (quality 100), not liquid.
  EXPECT_EQ(Call(*f, slViscosity, {{'T', 323.15L}, {'P', 10000}}), -999);
  EXPECT_EQ(ErrorNumber, kErrFluidDataForConditions);
  ClearError();
  // The saturated liquid answers; the saturated vapour passes the state step
  // and is refused as not available, a wet state as two-phase.
  EXPECT_GT(Call(*f, slViscosity, {{'T', 300}, {'X', 0}}), 0);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Call(*f, slViscosity, {{'T', 300}, {'X', 1}}), -999);
  EXPECT_EQ(ErrorNumber, kErrFluidDataForConditions);
  EXPECT_EQ(MessageParams[1], "Viscosity");
  ClearError();
  EXPECT_EQ(Call(*f, slViscosity, {{'T', 300}, {'X', 0.5L}}), -999);
  EXPECT_EQ(ErrorNumber, kErrTwoPhaseProperty);
  ClearError();
  // The shared conductivity: the liquid only, 290 K to 350 K.
  EXPECT_NEAR(Call(*f, slConductivity, {{'T', 300}, {'P', 1000}}), 0.2207L - 7.5e-05L * 300, 1e-15L);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Call(*f, slConductivity, {{'T', 400}, {'P', 100}}), -999);
  EXPECT_EQ(ErrorNumber, kErrFluidDataForConditions);
  EXPECT_EQ(MessageParams[1], "Conductivity");
  ClearError();
  EXPECT_EQ(Call(*f, slConductivity, {{'T', 280}, {'P', 1000}}), -999);
  EXPECT_EQ(ErrorNumber, kMsgTemperatureRange);
  ClearError();
}

// R23's viscosity at 300 K and 0.04 mol/dm^3 is about 15.0 uPa-s, within
// 0.1 % of its dilute-gas part (hand-worked from the correlation: 15.0074).
TEST_F(PolarRealFluidsTest, R23Transport) {
  auto* f = Fluid<TR23Fluid>("R23");
  ASSERT_NE(f, nullptr);
  const Extended v = 1 / (0.04L * f->M);
  const Extended eta = Call(Last(), slViscosity, {{'T', 300}, {'V', v}});
  EXPECT_NEAR(eta * 1e6L, 15.0L, 0.05L);
  EXPECT_NEAR(eta * 1e6L / 15.0073865L, 1, 0.001L);
  EXPECT_NEAR(f->R23Viscosity(300, 0) * 1e6L, 15.0073865L, 1e-6L);
  EXPECT_NEAR(f->R23Viscosity(300, 0.04L) * 1e6L, 14.9981522L, 1e-6L);
  // The collision integral is continuous where its logarithm changes sign.
  EXPECT_NEAR(f->R23Viscosity(243.91L, 0) / f->R23Viscosity(243.91L + 1e-9L, 0), 1, 1e-10L);
  // The dilute-gas conductivity is the line 0.05366 T - 2.537 mW/m-K.
  EXPECT_NEAR(TR23Fluid::R23Conductivity(300, 0), (0.05366L * 300 - 2.537L) / 1000, 1e-15L);
  // On the molar basis the density already is molar.
  UnitSettings.MolarBasis = 1;
  EXPECT_NEAR(Call(Last(), slViscosity, {{'T', 300}, {'V', 25}}), f->R23Viscosity(300, 0.04L), 1e-15L);
  UnitSettings.MolarBasis = 0;
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Call(Last(), slConductivity, {{'T', 250}, {'X', 0.5L}}), -999);
  EXPECT_EQ(ErrorNumber, kErrTwoPhaseProperty);
  EXPECT_EQ(MessageParams[1], "Conductivity");
  ClearError();
}

// R23 and R123 answer -999 without a word while an error is pending.
TEST_F(PolarRealFluidsTest, APendingErrorStopsR23AndR123Silently) {
  for (const char* name : {"R23", "R123"}) {
    std::unique_ptr<TSubstance> f = Make(name);
    ASSERT_TRUE(f);
    for (const int32_t slot : {slViscosity, slConductivity}) {
      RaiseError(kMsgTemperatureRange, "earlier", "call", "");
      ErrorHelpContext = 77;
      testing::CaughtWarnings().clear();
      EXPECT_EQ(Call(*f, slot, {{'T', 200}, {'P', 100}}), -999) << name;
      EXPECT_EQ(ErrorNumber, kMsgTemperatureRange) << name;
      EXPECT_EQ(MessageParams[1], "earlier") << name;
      EXPECT_EQ(ErrorHelpContext, 77) << name;
      EXPECT_TRUE(testing::CaughtWarnings().empty()) << name;
    }
    ClearError();
  }
}

// R123 near 403 uPa-s as a saturated liquid at 300 K and 10.8 as a vapour
// of 6 kg/m^3 (hand-worked: 402.906 at 1456 kg/m^3, 10.8065 at 6). The
// equation puts that liquid at 1459.1 kg/m^3, where the steep density part
// gives 408.7.
TEST_F(PolarRealFluidsTest, R123Transport) {
  std::unique_ptr<TSubstance> f = Make("R123");
  ASSERT_TRUE(f);
  EXPECT_NEAR(Call(*f, slViscosity, {{'T', 300}, {'X', 0}}) * 1e6L / 403, 1, 0.02L);
  EXPECT_NEAR(TR123Fluid::R123Viscosity(300, 1456) * 1e6L, 402.90576L, 1e-4L);
  EXPECT_NEAR(Call(*f, slViscosity, {{'T', 300}, {'V', 1 / 6.0L}}) * 1e6L, 10.8065028L, 1e-6L);
  // The density part vanishes at zero density.
  EXPECT_NEAR(TR123Fluid::R123Viscosity(300, 0) * 1e6L, -2.273638L + 0.05099859L * 300 - 2.402786e-05L * 90000, 1e-12L);
  EXPECT_NEAR(Call(*f, slConductivity, {{'T', 300}, {'V', 1 / 6.0L}}),
              (-4.656772L + 0.05006573L * 300 + 0.02722289L * 6 - 2.581605e-05L * 36 + 2.626926e-08L * 216) / 1000,
              1e-12L);
  // On the molar basis the density is taken back to kg/m^3.
  UnitSettings.MolarBasis = 1;
  EXPECT_NEAR(Call(*f, slViscosity, {{'T', 300}, {'V', 152.93L / 6}}) * 1e6L, 10.8065028L, 1e-6L);
  UnitSettings.MolarBasis = 0;
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(testing::CaughtWarnings().empty());
}

// Outside 253 K to 425 K one warning per call, the value still returned and
// ErrorNumber 0; none at the limits; none into the list with warnings off.
TEST_F(PolarRealFluidsTest, R123RangeWarning) {
  std::unique_ptr<TSubstance> f = Make("R123");
  ASSERT_TRUE(f);
  for (const Extended T : {253.0L, 425.0L}) {
    EXPECT_GT(Call(*f, slViscosity, {{'T', T}, {'P', 5000}}), 0) << T;
    EXPECT_GT(Call(*f, slConductivity, {{'T', T}, {'P', 5000}}), 0) << T;
  }
  EXPECT_TRUE(testing::CaughtWarnings().empty());
  const Extended eta = Call(*f, slViscosity, {{'T', 252.9L}, {'X', 0}});
  EXPECT_EQ(ErrorNumber, 0);
  ASSERT_EQ(testing::CaughtWarnings().size(), 1u);
  EXPECT_EQ(testing::CaughtWarnings()[0],
            "Temperature is out of range for the viscosity of R123.  The allowable range is 253 K <= T <= 425 K. "
            "The temperature provided to this function is " +
                MessageParams[2] + ".");
  EXPECT_NEAR(eta, TR123Fluid::R123Viscosity(252.9L, 1 / RealFluidStateValues[6]), 1e-15L);
  EXPECT_GT(Call(*f, slConductivity, {{'T', 430}, {'P', 100}}), 0);
  ASSERT_EQ(testing::CaughtWarnings().size(), 2u);
  EXPECT_NE(testing::CaughtWarnings()[1].find(" for the thermal conductivity of R123."), std::string::npos);
  EXPECT_EQ(ErrorNumber, 0);
  // Through the Warnings list itself: one line for repeated calls, none
  // with warnings switched off.
  WarningsLinks.add = AddWarningToList;
  SetupForWarnings();
  Call(*f, slViscosity, {{'T', 252.9L}, {'X', 0}});
  Call(*f, slViscosity, {{'T', 252.9L}, {'X', 0}});
  EXPECT_EQ(WarningTexts().size(), 1u);
  SetupForWarnings();
  Preferences.DisplayWarnings = 0;
  EXPECT_GT(Call(*f, slViscosity, {{'T', 252.9L}, {'X', 0}}), 0);
  EXPECT_TRUE(WarningTexts().empty());
  EXPECT_EQ(ErrorNumber, 0);
  SetupForWarnings();
}

// R125: the conductivity at 300 K and 0.04 mol/dm^3, almost all of it the
// temperature polynomial (hand-worked: 0.0139825, of it 0.0139303); the
// dense viscosity term vanishing with the density; the vapour series with
// T_r^8 on the vapour pressure at 300 K, where T_r would miss it.
TEST_F(PolarRealFluidsTest, R125TransportAndVapourSeries) {
  auto* f = Fluid<TR125Fluid>("R125");
  ASSERT_NE(f, nullptr);
  const Extended k = Call(Last(), slConductivity, {{'T', 300}, {'V', 1 / (0.04L * f->M)}});
  EXPECT_NEAR(k, 0.0139L, 0.0001L);
  EXPECT_NEAR(k, 0.0139825240L, 1e-9L);
  EXPECT_EQ(ErrorNumber, 0);
  const Extended dilute = f->R125Viscosity(300, 0);
  EXPECT_NEAR(f->R125Viscosity(300, 1e-12L) / dilute, 1, 1e-6L);
  const Extended Ts = 300 / 250.0L;
  const Extended omega =
      1.16145L / std::pow(Ts, 0.14874L) + 0.52487L * std::exp(-0.7732L * Ts) + 2.16178L * std::exp(-2.43787L * Ts);
  EXPECT_NEAR(dilute, 2.669579e-08L * std::sqrt(120.022L * 300) / (0.515L * 0.515L * omega), 1e-18L);
  const Extended psat = f->AncillaryPsat(300, 0);
  EXPECT_NEAR(PressureOf(*f, 300, f->VaporStart(300)) / psat, 1, 0.001L);
  const Extended Tr = 300 / f->T_c, th = 1 - Tr;
  const Extended W =
      1 - 0.698842L * std::pow(th, 0.355L) - 2.745433L * std::pow(th, 0.71L) + 2.288954L * th + 0.416675L * th * th;
  const Extended Zc = f->P_c * f->v_c / (f->GasConstant() * f->T_c);
  const Extended firstPower = psat / (f->GasConstant() * 300 * (1 + (Zc - 1) * W * (psat / f->P_c) / Tr));
  EXPECT_GT(std::fabs(PressureOf(*f, 300, firstPower) / psat - 1), 0.05L);
  EXPECT_NEAR(PressureOf(*f, 300, f->AncillaryVaporDensity(300)), psat, 0.001L);
}

// Each fluid's ancillary vapour pressure against its equation's phase
// equilibrium, within 0.5 % from 0.65 T_c to 0.98 T_c (R23's 3.9 % at its
// triple point only goes to the record).
TEST_F(PolarRealFluidsTest, AncillaryGapsAgainstThePhaseEquilibrium) {
  ExpectAncillaryGaps({"Methanol", "R23", "R123", "R125"}, 0.005L);
}

// The T-s saturation dome of the property plots, liquid and vapour sides,
// up to T_c - 1e-6 K, for these and the alkanes.
TEST_F(PolarRealFluidsTest, SaturationDomesForPlots) {
  for (const char* name : {"Methanol", "R23", "R123", "R125", "Propane", "n-Butane", "Isobutane"}) {
    TRealFluid* f = Fluid(name);
    ASSERT_NE(f, nullptr);
    for (const int32_t code : {11, 12}) {
      TPlotValues values{};
      int32_t k = 1, n = -7;
      std::vector<Extended> s, T;
      f->PropPlotData(code, k, values, n, s, T);
      EXPECT_GE(n, 30) << name << " " << code;
      ASSERT_EQ(T.size(), static_cast<size_t>(n)) << name;
      for (int32_t i = 0; i < n; ++i) EXPECT_TRUE(std::isfinite(s[static_cast<size_t>(i)])) << name << " " << i;
      EXPECT_NEAR(code == 11 ? T.back() : T.front(), f->T_c - 1e-6L, 1e-9L) << name;
    }
    EXPECT_EQ(ErrorNumber, 0) << name;
    ClearError();
  }
}

}  // namespace
}  // namespace ombrel
