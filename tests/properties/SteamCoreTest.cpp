// The water formulation's core against the published 1984 steam tables
// (NBS/NRC, Haar, Gallagher and Kell) and hand calculations of the
// saturation-pressure equations.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ErrorState.h"
#include "properties/steam/SteamCore.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

class SteamCoreTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InitSteamConstants();
  }
};

TEST_F(SteamCoreTest, SaturationAtTheNormalBoilingPoint) {
  const TSteamSaturation sat = SteamSaturationState(373.15L);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(sat.p, 101.32L, 0.01L);
  EXPECT_NEAR(sat.vf, 0.0010434L, 1e-7L);
  EXPECT_NEAR(sat.hf, 419.06L, 0.01L);
  EXPECT_NEAR(sat.hg, 2675.7L, 0.1L);
  EXPECT_NEAR(sat.sf, 1.3069L, 1e-4L);
  EXPECT_NEAR(sat.sg, 7.3545L, 1e-4L);
}

TEST_F(SteamCoreTest, TheTriplePointIsTheZeroOfEnergyAndEntropy) {
  const TSteamSaturation sat = SteamSaturationState(273.16L);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(sat.p, 0.6117L, 0.001L);
  EXPECT_NEAR(sat.hf, 0.001L, 0.001L);
  EXPECT_NEAR(sat.sf, 0, 1e-5L);
  EXPECT_NEAR(sat.uf, 0, 1e-3L);
}

TEST_F(SteamCoreTest, SaturationPressureEquations) {
  // 0.1 exp(6.3573118 - 8858.843/T + 607.56335 T^-0.6) at 373.15 K is the
  // 314 K form's neighbour; above 314 K the eight-term form holds.
  EXPECT_NEAR(WaterSaturationPressure(373.15L), 0.101417L, 1e-6L);
  Extended rhoL, rhoV;
  EXPECT_NEAR(SteamCorrectedSaturationPressure(373.15L, rhoL, rhoV), 0.101322L, 1e-6L);
  EXPECT_NEAR(rhoL, 0.95839L, 1e-5L);
  // Continuity where the forms meet is not exact, but close.
  EXPECT_NEAR(WaterSaturationPressure(314 - 1e-9L) / WaterSaturationPressure(314 + 1e-9L), 1, 2e-3L);
}

TEST_F(SteamCoreTest, TheApproximateSaturationPressureStaysCloseToTheCorrectedOne) {
  // The phase of a (T, P) state is decided by the approximate equation when
  // P lies more than 2 % from it: the corrected pressure must lie well inside.
  for (Extended t = 273.15L; t <= 640; t += 7.5L) {
    Extended rhoL, rhoV;
    const Extended corrected = SteamCorrectedSaturationPressure(t, rhoL, rhoV);
    EXPECT_NEAR(WaterSaturationPressure(t) / corrected, 1, 0.005L) << static_cast<double>(t);
  }
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(SteamCoreTest, TheCoefficientsReleasedAtExitAreFilledAgainWhenAsked) {
  DisposeSteamConstants();
  EXPECT_NEAR(SteamSaturationState(373.15L).hg, 2675.7L, 0.1L);
  EXPECT_NE(NBSSteamCoefficients, nullptr);
}

TEST_F(SteamCoreTest, SaturationTemperatureAndItsErrors) {
  EXPECT_NEAR(SteamSaturationTemperature(101.325L), 373.12L, 0.01L);
  EXPECT_NEAR(SteamSaturationTemperature(0.5L), 270.73L, 0.01L);
  EXPECT_EQ(ErrorNumber, 0);
  struct Case {
    Extended p;
    int32_t error;
  };
  for (const Case c : {Case{-1, 208}, Case{25000, 209}}) {
    ClearError();
    EXPECT_EQ(SteamSaturationTemperature(c.p), 999) << static_cast<double>(c.p);
    EXPECT_EQ(ErrorNumber, c.error);
  }
}

TEST_F(SteamCoreTest, IceAndVapourBelowTheMeltingPoint) {
  const TSteamPhaseState ice = SteamStateTP(263.15L, 100);
  EXPECT_EQ(ice.x, -100);
  // The ice volume is corrected from the sublimation pressure to 100 kPa.
  const Extended psat = WaterSaturationPressure(263.15L);
  const Extended vb = 3.71611E-10L * 263.15L * 263.15L + 0.001070003L - 2.49936E-8L * 263.15L;
  EXPECT_NEAR(ice.v, vb * (1 - (0.0165L * 263.15L + 8.875L) * 1E-5L * (0.1L - psat)), 1e-15L);
  EXPECT_NEAR(ice.h, ice.u + 100 * ice.v, 1e-12L);
  // Ice at -10 C: the heat of fusion, 333.4 kJ/kg, and 10 K of ice at about
  // 2.05 kJ/kg-K below the liquid at the triple point.
  EXPECT_NEAR(ice.h, -354.1L, 0.5L);
  EXPECT_EQ(SteamStateTP(263.15L, 0.1L).x, 100);
  EXPECT_EQ(SteamStateTP(700, 50000).x, 100);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(SteamCoreTest, NearTheCriticalPointTheDensitiesComeFromThePowerLaws) {
  Extended rhoL = 0, rhoV = 0;
  EXPECT_EQ(SteamGibbsDifference(646.8L, 21.9L, rhoL, rhoV), 0);
  const Extended theta = 1 - 646.8L / 647.1422L;
  EXPECT_NEAR(rhoL, 0.32055176L + 1.3981L * std::pow(theta, 0.43822L), 1e-15L);
  EXPECT_NEAR(rhoV, 0.32356942L - 1.29490281L * std::pow(theta, 0.4282L), 1e-15L);
  const TSteamSaturation sat = SteamSaturationState(647.2L);
  EXPECT_EQ(ErrorNumber, 209);
  EXPECT_EQ(sat.p, 0);
}

}  // namespace
}  // namespace ombrel
