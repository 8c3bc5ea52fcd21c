// The Martin-Hou substance objects: constants, state and saturation slots, the
// derived slots and the surface tension. Reference values: the constants the
// fluids are built with, hand calculations, and the ideal-gas limits a
// low-pressure vapour must reach.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "core/ErrorState.h"
#include "properties/martinhou/MartinHouState.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

using testing::PropertyTest;

class MartinHouSubstanceTest : public PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    ClearMartinHouLastState();
  }
  // The value of one call and its error number, cleared for the next call.
  struct TAnswer {
    Extended value;
    int32_t error;
  };
  TAnswer Ask(const std::string& fluid, int32_t slot, const TGiven& given = {}) {
    ClearError();
    const Extended v = Property(fluid, slot, given);
    TAnswer a{v, ErrorNumber};
    ClearError();
    return a;
  }
  static void English() {
    UnitSettings.UnitSystem = 1;
    UnitSettings.AbsoluteTemperature = 1;
  }
};

TEST_F(MartinHouSubstanceTest, ConstantsInBothUnitSystems) {
  EXPECT_NEAR(Ask("R12", slTCrit).value, 693.3L / 1.8L, 1e-9);
  EXPECT_NEAR(Ask("R12", slTCrit).value, 385.17L, 0.005);
  EXPECT_DOUBLE_EQ(static_cast<double>(Ask("R134a_mh", slMolarMass).value), 102.03);
  EXPECT_DOUBLE_EQ(static_cast<double>(Ask("R410A", slMolarMass).value), 72.584);
  EXPECT_EQ(Ask("R14", slDipole).value, 0);
  EXPECT_EQ(Ask("R14", slDipole).error, 0);
  // 596.9 psia of R12 in kPa (6.894757 kPa a psi).
  EXPECT_NEAR(Ask("R12", slPCrit).value, 596.9L * 6.894757L, 1e-3);
  English();
  EXPECT_DOUBLE_EQ(static_cast<double>(Ask("R134a_mh", slMolarMass).value), 102.03);
  EXPECT_NEAR(Ask("R12", slTCrit).value, 693.3L, 1e-9);
  EXPECT_NEAR(Ask("R12", slPCrit).value, 596.9L, 1e-9);
}

TEST_F(MartinHouSubstanceTest, MissingDataNamesTheProperty) {
  struct Case {
    const char* fluid;
    int32_t slot;
    TGiven given;
    const char* name;
  };
  const Case cases[] = {
      {"R500", slDipole, {}, "Dipole"},
      {"R410A", slDipole, {}, "Dipole"},
      {"R410A", slEnthalpy, {{'T', 300}, {'P', 100}}, "Enthalpy"},
      {"Ammonia_mh", slEntropy, {{'T', 300}, {'P', 100}}, "Entropy"},
      {"R507A", slTSat, {{'P', 100}}, "T_sat"},
      {"R141b", slSpecHeat, {{'T', 300}, {'P', 100}}, "SpecHeat"},
      {"R508B", slAcentricFactor, {}, "AcentricFactor"},
      {"R11", slSurfaceTension, {{'T', 300}}, "Surface tension"},
  };
  for (const Case& c : cases) {
    ClearError();
    EXPECT_EQ(Property(c.fluid, c.slot, c.given), -999) << c.fluid << " " << c.name;
    EXPECT_EQ(ErrorNumber, 215) << c.fluid << " " << c.name;
    EXPECT_EQ(MessageParams[1], c.name) << c.fluid;
  }
  ClearError();
  // Constants of the sets without an equation still answer.
  EXPECT_NEAR(Ask("R410A", slTCrit).error, 0, 0);
}

TEST_F(MartinHouSubstanceTest, SaturationSlots) {
  const Extended tsat = Ask("R22_mh", slTSat, {{'P', 500}}).value;
  const Extended t = Ask("R22_mh", slTemperature, {{'P', 500}, {'X', 0.5L}}).value;
  EXPECT_NEAR(tsat, t, 1e-9);
  EXPECT_GT(tsat, 250);
  // Saturation pressure of R134a at 20 C, from its correlation (issue 26: 571.7 kPa
  // is the published figure; the set gives within 1%).
  EXPECT_NEAR(Ask("R134a_mh", slPSat, {{'T', 293.15L}}).value, 571.7L, 6);
  EXPECT_EQ(Ask("R410A", slTSat, {{'P', 500}}).error, 117);
  EXPECT_EQ(Ask("R404A", slPSat, {{'T', 250}}).error, 116);
  ClearError();
  Property("R22_mh", slTSat, {{'T', 300}});
  EXPECT_EQ(ErrorNumber, 213);
  EXPECT_EQ(MessageParams[1], "T_sat");
  EXPECT_EQ(MessageParams[2], "pressure");
  EXPECT_EQ(Ask("R22_mh", slTSat, {{'P', 300}, {'X', 0.5L}}).error, 213);
  const Extended omega = Ask("R134a_mh", slAcentricFactor).value;
  EXPECT_NEAR(omega, 0.327, 0.02);  // published 0.327
}

TEST_F(MartinHouSubstanceTest, TwoPhaseStatesAreRefused) {
  for (const int32_t slot : {slSpecHeat, slCv, slSoundSpeed, slVolExpCoef}) {
    ClearError();
    EXPECT_EQ(Property("R134a_mh", slot, {{'T', 273.15L}, {'X', 0.5L}}), -999);
    EXPECT_EQ(ErrorNumber, 214) << slot;
    EXPECT_EQ(MessageParams[2], "0.5") << slot;
  }
  EXPECT_EQ(MessageParams[1], "VolExpCoef");
  ClearError();
  Property("R134a_mh", slCv, {{'T', 273.15L}, {'X', 0.5L}});
  EXPECT_EQ(MessageParams[1], "Cv");
  EXPECT_EQ(ErrorHelpContext, 139);
}

TEST_F(MartinHouSubstanceTest, DiluteVapourReachesTheIdealGasLimits) {
  // R134a at 300 K and 1 kPa: cp - cv = R, c^2 = k R T, beta = 1/T.
  const TGiven state{{'T', 300}, {'P', 1}};
  const Extended r = 8.314462618L / 102.03L;  // kJ/kg-K
  const Extended cp = Ask("R134a_mh", slSpecHeat, state).value;
  const Extended cv = Ask("R134a_mh", slCv, state).value;
  EXPECT_NEAR(cp - cv, r, 0.002 * r);
  EXPECT_GT(cp, 0.7);
  EXPECT_LT(cp, 1.0);  // published cp0 of R134a at 300 K: 0.853 kJ/kg-K
  const Extended c = Ask("R134a_mh", slSoundSpeed, state).value;
  EXPECT_NEAR(c, std::sqrt(cp / cv * r * 1000 * 300), 0.005 * c);
  EXPECT_NEAR(Ask("R134a_mh", slVolExpCoef, state).value, 1.0L / 300, 2e-5);
  English();
  const Extended cFt = Ask("R134a_mh", slSoundSpeed, {{'T', 540}, {'P', 1 / 6.894757L}}).value;
  EXPECT_NEAR(cFt * 0.3048L, c, 0.001 * c);
}

TEST_F(MartinHouSubstanceTest, SoundSpeedWithoutARealRootIsAnError) {
  // A compressed liquid sits at the liquid correlation's volume, where the
  // equation of state's dP/dv is positive: no speed of sound, not NaN.
  for (const char* fluid : {"R134a_mh", "R22_mh"}) {
    const TAnswer a = Ask(fluid, slSoundSpeed, {{'T', 250}, {'P', 1000}});
    EXPECT_EQ(a.error, 8) << fluid;
    EXPECT_EQ(a.value, -999) << fluid;
  }
}

TEST_F(MartinHouSubstanceTest, FugacityAtOnePsiaIsOnePsia) {
  EXPECT_NEAR(Ask("R134a_mh", slFugacity, {{'T', 300}, {'P', 6.894757L}}).value, 6.894757L, 1e-6);
  English();
  EXPECT_NEAR(Ask("R12", slFugacity, {{'T', 560}, {'P', 1}}).value, 1, 1e-9);
  UnitSettings = TUnitSettingsRec{};
  UnitSettings.EnergyKJ = 1;
  // A dense vapour: below its pressure, the same in degrees C as in K.
  const Extended fC = Ask("R134a_mh", slFugacity, {{'T', 40}, {'P', 800}}).value;
  UnitSettings.AbsoluteTemperature = 1;
  const Extended fK = Ask("R134a_mh", slFugacity, {{'T', 313.15L}, {'P', 800}}).value;
  EXPECT_NEAR(fC, fK, 1e-6 * fK);
  EXPECT_LT(fK, 800);
  EXPECT_GT(fK, 600);
}

TEST_F(MartinHouSubstanceTest, SurfaceTension) {
  // 0.0564527 (1 - 300 / 385.1667)^1.27005, by hand.
  EXPECT_NEAR(Ask("R12", slSurfaceTension, {{'T', 300}}).value, 0.00830464L, 1e-7);
  ClearError();
  Property("R12", slSurfaceTension, {{'T', 400}});
  EXPECT_EQ(ErrorNumber, 137);
  EXPECT_EQ(MessageParams[1], "173 K < T < 383 K");
  EXPECT_EQ(MessageParams[2], "400 K");
  ClearError();
  Property("R12", slSurfaceTension, {{'T', 300}, {'P', 100}});
  EXPECT_EQ(ErrorNumber, 136);
  EXPECT_EQ(MessageParams[1], "SurfaceTension");
  // At the top of the range, which is the critical temperature, the film is gone.
  for (const auto& [fluid, tc] :
       {std::pair{"R407C", 647.9L / 1.8L}, {"R507A", 619 / 1.8L}, {"R508B", 516.86L / 1.8L}}) {
    const TAnswer a = Ask(fluid, slSurfaceTension, {{'T', tc}});
    EXPECT_EQ(a.error, 0) << fluid;
    EXPECT_NEAR(a.value, 0, 1e-9) << fluid;
  }
}

TEST_F(MartinHouSubstanceTest, TransportOfPureFluids) {
  // The dilute-gas fit of R134a by hand: 1e-12 (-746310 + 43317 T + 0.044895 T^2 - 0.013643 T^3).
  EXPECT_NEAR(Ask("R134a_mh", slViscosity, {{'T', 300}, {'P', 1}}).value, 1.188447E-5L, 2e-4 * 1.188447E-5L);
  // R12 saturated liquid at 250 K: 1e-6 (9621.3 - 89.526 T + 0.28593 T^2 - 0.00030681 T^3).
  EXPECT_NEAR(Ask("R12", slViscosity, {{'T', 250}, {'X', 0}}).value, 3.1651875E-4L, 1e-10);
  const TAnswer k = Ask("R134a_mh", slConductivity, {{'T', 300}, {'P', 100}});
  EXPECT_EQ(k.error, 0);
  EXPECT_NEAR(k.value, 0.0137, 0.0015);  // published 13.7 mW/(m K) near 1 bar
  EXPECT_NEAR(Ask("R134a_mh", slPrandtl, {{'T', 300}, {'P', 100}}).value, 0.75, 0.04);  // 11.9E-6 x 870 / 0.0138
  English();
  EXPECT_NEAR(Ask("R134a_mh", slViscosity, {{'T', 540}, {'P', 1 / 6.894757L}}).value, 1.188447E-5L * 2419.1L, 0.01);
}

TEST_F(MartinHouSubstanceTest, TransportRefusals) {
  struct Case {
    const char* fluid;
    int32_t slot;
    TGiven given;
    int32_t error;
    const char* p1;
    const char* p2;
  };
  const Case cases[] = {
      {"R14", slViscosity, {{'T', 150}, {'X', 0}}, 215, "Viscosity", ""},
      {"R500", slConductivity, {{'T', 300}, {'P', 100}}, 215, "Conductivity", ""},
      {"R22_mh", slViscosity, {{'T', 300}, {'P', 100}}, 215, "Viscosity", ""},
      {"R410A", slConductivity, {{'T', 300}, {'P', 100}}, 215, "Conductivity", ""},
      {"R12", slViscosity, {{'T', 500}, {'P', 100}}, 137, "250 < T [K] < 480", "500 K"},
      {"R134a_mh", slViscosity, {{'T', 273.15L}, {'X', 0.5L}}, 214, "Viscosity", "0.5"},
      {"R407C", slConductivity, {{'T', 273.15L}, {'X', 0.5L}}, 214, "Conductivity", "0.5"},
      {"R134a_mh", slPrandtl, {{'T', 300}}, 201, "Prandtl", ""},
  };
  for (const Case& c : cases) {
    ClearError();
    MessageParams[2].clear();
    Property(c.fluid, c.slot, c.given);
    EXPECT_EQ(ErrorNumber, c.error) << c.fluid << " " << c.p1;
    EXPECT_EQ(MessageParams[1], c.p1) << c.fluid;
    if (*c.p2) { EXPECT_EQ(MessageParams[2], c.p2) << c.fluid; }
  }
  ClearError();
}

TEST_F(MartinHouSubstanceTest, BlendTransportPolynomials) {
  // R407C at 300 K and 20 kg/m3, by hand from its 16 coefficients.
  EXPECT_NEAR(Ask("R407C", slViscosity, {{'T', 300}, {'V', 0.05L}}).value, 1.23864964E-5L, 1e-12);
  EXPECT_NEAR(Ask("R407C", slConductivity, {{'T', 300}, {'V', 0.05L}}).value, 0.0138484624L, 1e-9);
}

}  // namespace
}  // namespace ombrel
