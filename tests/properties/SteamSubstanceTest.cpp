// The steam and water substance: the dispatcher's checks and cache, the
// derived slots and the transport properties. Reference values: the 1984
// steam tables and IAPWS-95 (through Debian's python3-iapws) for the derived
// properties, the published surface-tension table (IAPWS 1976).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/NumberText.h"
#include "properties/steam/SteamState.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

using testing::PropertyTest;

class SteamSubstanceTest : public PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    steam_ = Make("Steam");
    ClearSteamStateCache();
  }
  Extended Steam(int32_t slot, const TGiven& given) { return Call(*steam_, slot, given); }
  std::unique_ptr<TSubstance> steam_;
};

TEST_F(SteamSubstanceTest, TheInputChecksOfTheDispatcher) {
  struct Case {
    int32_t slot;
    TGiven given;
    int32_t error;
    int32_t help;
  };
  const Case cases[] = {
      {slEnthalpy, {{'T', 300}}, 201, 129},
      {slEnthalpy, {{'T', 300}, {'P', 100}, {'S', 1}}, 201, 129},
      {slEnthalpy, {{'T', 300}, {'T', 301}}, 202, 0},
      {slEnthalpy, {{'H', 300}, {'P', 100}}, 203, 129},
      {slEnthalpy, {{'U', 300}, {'H', 100}}, 203, 129},
      {slEntropy, {{'U', 300}, {'H', 400}}, 212, 0},
      {slEntropy, {{'H', 300}, {'U', 200}}, 212, 0},
      {slEnthalpy, {{'T', 300}, {'X', 1.0000001L}}, 211, 0},
      {slEnthalpy, {{'P', 100}, {'X', -0.1L}}, 211, 0},
      {slEnthalpy, {{'T', 650}, {'X', 0.5L}}, 209, 0},
      {slEnthalpy, {{'P', 23000}, {'X', 0.5L}}, 209, 0},
      {slEnthalpy, {{'P', -1}, {'S', 5}}, 208, 0},
      {slEnthalpy, {{'T', 300}, {'P', -1}}, 144, 0},
      // Below absolute zero the formulation's logarithms are not numbers.
      {slEnthalpy, {{'T', -50}, {'P', 100}}, 143, 0},
      // Moist-air kinds name no steam state, also with v, which once took
      // the other value for a quality.
      {slEnthalpy, {{'T', 300}, {'R', 0.5L}}, 205, 0},
      {slEnthalpy, {{'V', 1}, {'W', 0.5L}}, 205, 0},
      {slEnthalpy, {{'B', 300}, {'P', 100}}, 205, 0},
  };
  for (const Case& c : cases) {
    ClearError();
    ErrorHelpContext = 0;
    const Extended result = Steam(c.slot, c.given);
    EXPECT_EQ(ErrorNumber, c.error) << c.error;
    EXPECT_EQ(ErrorHelpContext, c.help) << c.error;
    // The checks before the solve leave the cache; a failed solve fills it with 999.
    if (c.error == 208 || c.error == 209 || c.error == 211 || c.error == 212 || c.error == 144 || c.error == 143) {
      EXPECT_EQ(result, 999) << c.error;
    }
  }
  ClearError();
  steam_->InputCount = 2;
  steam_->InputKinds = {0, 1, 0};
  CallSubstanceSlot(*steam_, slEnthalpy, {300, 100, 0});
  EXPECT_EQ(ErrorNumber, 205);
  steam_->InputCount = 1;
  ClearError();
  CallSubstanceSlot(*steam_, slEnthalpy, {300, 100, 0});
  EXPECT_EQ(ErrorNumber, 28);
}

TEST_F(SteamSubstanceTest, NonConvergenceNamesTheGivenValues) {
  // h of compressed liquid at 300 K is refused at once (h_f is 112.6 kJ/kg).
  EXPECT_EQ(Steam(slEntropy, {{'T', 300}, {'H', 100}}), 999);
  EXPECT_EQ(ErrorNumber, 217);
  EXPECT_EQ(MessageParams[1], "T");
  EXPECT_EQ(MessageParams[2], "300 K");
  EXPECT_EQ(MessageParams[3], "h");
  EXPECT_EQ(MessageParams[4], "100 kJ/kg");
  // The order given does not matter; the molar basis prints the molar value.
  ClearError();
  UnitSettings.MolarBasis = 1;
  std::unique_ptr<TSubstance> molar = Make("Water");
  Call(*molar, slEntropy, {{'H', 1801.5268L}, {'T', 300}});
  EXPECT_EQ(ErrorNumber, 217);
  EXPECT_EQ(MessageParams[1], "T");
  EXPECT_EQ(MessageParams[4], "1802 kJ/kmol");
}

TEST_F(SteamSubstanceTest, TheCacheAnswersTheSameStateWhicheverPairGivesIt) {
  constexpr Extended kMarker = 12345;
  const Extended h = Steam(slEnthalpy, {{'T', 373.15L}, {'P', 101.325L}});
  EXPECT_NEAR(h, 419.1L, 0.1L);
  SteamStateCache[pkEntropy] = kMarker;
  EXPECT_EQ(Steam(slEntropy, {{'T', 373.15L}, {'P', 101.325L}}), kMarker);
  EXPECT_EQ(Steam(slEntropy, {{'P', 101.325L}, {'H', h}}), kMarker);
  // Another ice flag is another state.
  std::unique_ptr<TSubstance> ice = Make("Ice");
  EXPECT_NE(Call(*ice, slEntropy, {{'T', 373.15L}, {'P', 101.325L}}), kMarker);

  // A T, P pair never reuses a two-phase state; a P, x pair does.
  ClearSteamStateCache();
  Steam(slTemperature, {{'P', 101.325L}, {'X', 0.5L}});
  const Extended t = SteamStateCache[pkTemperature];
  SteamStateCache[pkEnthalpy] = kMarker;
  EXPECT_EQ(Steam(slEnthalpy, {{'P', 101.325L}, {'X', 0.5L}}), kMarker);
  EXPECT_NE(Steam(slEnthalpy, {{'T', t}, {'P', 101.325L}}), kMarker);
  // At a saturation point T and P give a single phase, with its marker.
  EXPECT_EQ(std::fabs(Steam(slQuality, {{'T', t}, {'P', 101.325L}})), 100);

  // The quiet test call leaves the cache as it is.
  const TSteamStateCache before = SteamStateCache;
  steam_->Quiet = 1;
  Steam(slEnthalpy, {{'T', 500}, {'P', 200}});
  steam_->Quiet = 0;
  EXPECT_EQ(SteamStateCache, before);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(SteamSubstanceTest, ClearingTheCompiledEquationsEmptiesTheCache) {
  Steam(slEnthalpy, {{'T', 500}, {'P', 200}});
  ASSERT_LT(SteamStateCache[kSteamCacheValid], 0);
  ClearCompiledEquations();
  EXPECT_EQ(SteamStateCache[pkTemperature], UnsetValue);
  EXPECT_EQ(SteamStateCache[kSteamCacheValid], UnsetValue);
  EXPECT_FALSE(SteamStateCache[kSteamCacheValid] < 0);
  ResetSteamStateCache();
  EXPECT_EQ(SteamStateCache[pkTemperature], -999);
  EXPECT_EQ(SteamStateCache[kSteamCacheValid], 0);
}

TEST_F(SteamSubstanceTest, AFailureIsNotWipedOutByALaterSuccess) {
  // A derivative slot makes several state calls: the first error of the
  // slot stays, with its parameters.
  RaiseError(217, "T", "300 K", "h");
  SetMessageParam(4, "100 kJ/kg");
  ErrorHelpContext = 0;
  Steam(slEnthalpy, {{'T', 500}, {'P', 200}});
  EXPECT_EQ(ErrorNumber, 217);
  EXPECT_EQ(MessageParams[2], "300 K");
  Steam(slEnthalpy, {{'T', 500}, {'P', -5}});
  EXPECT_EQ(ErrorNumber, 217);
  EXPECT_EQ(MessageParams[4], "100 kJ/kg");
}

TEST_F(SteamSubstanceTest, SaturationSlotsAndTheMolarBasis) {
  const Extended tSat = Steam(slTSat, {{'P', 101.325L}});
  EXPECT_NEAR(tSat, 373.12L, 0.01L);
  EXPECT_EQ(tSat, Steam(slTemperature, {{'P', 101.325L}, {'X', 0.5L}}));
  EXPECT_NEAR(Steam(slPSat, {{'T', 373.15L}}), 101.32L, 0.01L);
  EXPECT_EQ(Steam(slTSat, {{'T', 300}}), -999);
  EXPECT_EQ(ErrorNumber, 213);
  EXPECT_EQ(MessageParams[1], "T_sat");
  EXPECT_EQ(MessageParams[2], "pressure");
  ClearError();
  Steam(slPSat, {{'P', 300}});
  EXPECT_EQ(MessageParams[1], "P_sat");
  EXPECT_EQ(MessageParams[2], "temperature");
  ClearError();
  EXPECT_EQ(Steam(slTSat, {{'P', 25000}}), 999);
  EXPECT_EQ(ErrorNumber, 209);

  ClearError();
  const int32_t slots[] = {slEnthalpy, slIntEnergy, slEntropy, slVolume};
  Extended perMass[4];
  for (size_t i = 0; i < 4; ++i) perMass[i] = Steam(slots[i], {{'T', 600}, {'P', 5000}});
  UnitSettings.MolarBasis = 1;
  std::unique_ptr<TSubstance> molar = Make("Steam");
  ClearSteamStateCache();
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(Call(*molar, slots[i], {{'T', 600}, {'P', 5000}}) / perMass[i], 18.015268L, 1e-12L) << i;
  // And back: a molar h and s give the same state.
  ClearSteamStateCache();
  EXPECT_NEAR(Call(*molar, slTemperature, {{'H', perMass[0] * 18.015268L}, {'S', perMass[2] * 18.015268L}}), 600,
              1e-3L);
  EXPECT_EQ(Call(*molar, slMolarMass), 18.015268L);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(SteamSubstanceTest, TheIceAndWaterObjectsAtTheMeltingPoint) {
  std::unique_ptr<TSubstance> ice = Make("Ice");
  std::unique_ptr<TSubstance> water = Make("Water");
  // T, x at 273.15 K: the ice-vapour equilibrium for Ice, the liquid for Water.
  const Extended hIce = Call(*ice, slEnthalpy, {{'T', 273.15L}, {'X', 0}});
  ClearSteamStateCache();
  const Extended hWater = Call(*water, slEnthalpy, {{'T', 273.15L}, {'X', 0}});
  EXPECT_NEAR(hWater - hIce, 333.4L, 0.5L);
  EXPECT_EQ(SteamStateCache[pkTemperature], 273.15L);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(SteamSubstanceTest, DerivedPropertiesOfLiquidAndVapour) {
  struct Case {
    const char* what;
    int32_t slot;
    Extended t, p, expected, tolerance;
  };
  // IAPWS-95 values; the 1984 formulation agrees to a few parts in 1000.
  const Case cases[] = {
      {"cp liquid", slSpecHeat, 300, 101.325L, 4.1806L, 0.005L},
      {"cv liquid", slCv, 300, 101.325L, 4.1305L, 0.01L},
      {"c liquid", slSoundSpeed, 300, 101.325L, 1501.5L, 2},
      {"beta liquid", slVolExpCoef, 300, 101.325L, 2.748E-4L, 3E-6L},
      {"cp vapour", slSpecHeat, 500, 100, 1.9824L, 0.005L},
      {"cv vapour", slCv, 500, 100, 1.5065L, 0.005L},
      {"c vapour", slSoundSpeed, 500, 100, 548.3L, 1},
      {"fugacity", slFugacity, 500, 100, 99.588L, 0.01L},
  };
  for (const Case& c : cases) {
    ClearError();
    EXPECT_NEAR(Steam(c.slot, {{'T', c.t}, {'P', c.p}}), c.expected, c.tolerance) << c.what;
    EXPECT_EQ(ErrorNumber, 0) << c.what;
  }
  // The state of the call is what the cache holds afterwards.
  Steam(slSpecHeat, {{'T', 300}, {'P', 101.325L}});
  EXPECT_EQ(SteamStateCache[pkTemperature], 300);
  // At 0 C the steps stay on the object's side: liquid for Water, ice for
  // Ice (2.096 kJ/kg-K in IAPWS's ice equation of 2006).
  EXPECT_NEAR(Steam(slSpecHeat, {{'T', 273.15L}, {'P', 101.325L}}), 4.2194L, 0.01L);
  std::unique_ptr<TSubstance> ice = Make("Ice");
  EXPECT_NEAR(Call(*ice, slSpecHeat, {{'T', 273.15L}, {'P', 101.325L}}), 2.096L, 0.02L);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(SteamSubstanceTest, TwoPhaseStatesHaveNoDerivedProperties) {
  struct Case {
    int32_t slot;
    const char* name;
    Extended result;
  };
  const Case cases[] = {{slSpecHeat, "SpecHeat", -99}, {slCv, "Cv", -999},        {slSoundSpeed, "SoundSpeed", -99},
                        {slVolExpCoef, "VolExpCoef", 999}, {slViscosity, "Viscosity", -999},
                        {slConductivity, "Conductivity", -999}};
  for (const Case& c : cases) {
    ClearError();
    EXPECT_EQ(Steam(c.slot, {{'P', 101.325L}, {'X', 0.5L}}), c.result) << c.name;
    EXPECT_EQ(ErrorNumber, 214) << c.name;
    EXPECT_EQ(MessageParams[1], c.name);
    EXPECT_EQ(MessageParams[2], "0.5") << c.name;
  }
  // Saturated liquid and vapour are single phases.
  for (Extended x : {0.0L, 1.0L}) {
    ClearError();
    EXPECT_GT(Steam(slSpecHeat, {{'P', 101.325L}, {'X', x}}), 1);
    EXPECT_GT(Steam(slViscosity, {{'P', 101.325L}, {'X', x}}), 0);
    EXPECT_EQ(ErrorNumber, 0);
  }
}

TEST_F(SteamSubstanceTest, TransportProperties) {
  // IAPWS 2008 and 2011 values (python3-iapws): liquid at 300 K and 0.1 MPa,
  // vapour at 500 K and 0.1 MPa. The liquid's conductivity is the one that
  // shows the reducing density (0.5979 with the stored 20.0994 lbm/ft3).
  EXPECT_NEAR(Steam(slViscosity, {{'T', 300}, {'P', 100}}), 853.74E-6L, 2E-6L);
  EXPECT_NEAR(Steam(slViscosity, {{'T', 500}, {'P', 100}}), 17.30E-6L, 0.2E-6L);
  EXPECT_NEAR(Steam(slConductivity, {{'T', 300}, {'P', 100}}), 0.6095L, 0.002L);
  EXPECT_NEAR(Steam(slConductivity, {{'T', 500}, {'P', 100}}), 0.03603L, 0.0005L);
  const Extended pr = Steam(slPrandtl, {{'T', 300}, {'P', 100}});
  EXPECT_NEAR(pr, 853.74E-6L * 4180.6L / 0.6095L, 0.03L);
  UnitSettings.MolarBasis = 1;
  std::unique_ptr<TSubstance> molar = Make("Steam");
  ClearSteamStateCache();
  EXPECT_NEAR(Call(*molar, slPrandtl, {{'T', 300}, {'P', 100}}), pr, 1e-9L);
  UnitSettings.MolarBasis = 0;
  EXPECT_EQ(ErrorNumber, 0);

  // Ice: no viscosity (a number and 142), the conductivity line 2.09 W/m-K
  // at 0 C falling by 0.17 % per K.
  const Extended muIce = Steam(slViscosity, {{'T', 268.15L}, {'P', 100}});
  EXPECT_GT(muIce, 0);
  EXPECT_EQ(ErrorNumber, 142);
  EXPECT_EQ(MessageParams[1], "Viscosity");
  ClearError();
  EXPECT_NEAR(Steam(slConductivity, {{'T', 268.15L}, {'P', 100}}), 2.09L * (1 + 0.0017L * 5), 0.002L);
  ClearError();
  Steam(slPrandtl, {{'T', 268.15L}, {'P', 100}});
  EXPECT_EQ(ErrorNumber, 142);
  EXPECT_EQ(MessageParams[1], "Prandtl number");
  ClearError();
  EXPECT_EQ(Steam(slPrandtl, {{'T', 300}}), -999);
  EXPECT_EQ(ErrorNumber, 201);
}

TEST_F(SteamSubstanceTest, SurfaceTension) {
  struct Case {
    Extended t, sigma;
  };
  // The IAPWS 1976 table.
  for (const Case c : {Case{298.15L, 0.071970L}, Case{373.15L, 0.058909L}, Case{273.15L, 0.075646L}}) {
    EXPECT_NEAR(Steam(slSurfaceTension, {{'T', c.t}}), c.sigma, 2E-6L) << static_cast<double>(c.t);
  }
  EXPECT_NEAR(Steam(slSurfaceTension, {{'T', 647.095L}}), 0, 1E-4L);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Steam(slSurfaceTension, {{'T', 647.2L}}), -999);
  EXPECT_EQ(ErrorNumber, 137);
  EXPECT_EQ(MessageParams[1], "273.15 K < T < 647.09 K");
  EXPECT_EQ(MessageParams[2], "647.2 K");
  EXPECT_EQ(MessageParams[3], "");
  ClearError();
  EXPECT_EQ(Steam(slSurfaceTension, {{'T', 300}, {'P', 100}}), -999);
  EXPECT_EQ(ErrorNumber, 136);
  EXPECT_EQ(MessageParams[1], "SurfaceTension");
}

TEST_F(SteamSubstanceTest, Constants) {
  EXPECT_EQ(Steam(slTCrit, {}), 647.134L);
  EXPECT_EQ(Steam(slPCrit, {}), 22064);
  EXPECT_EQ(Steam(slVCrit, {}), 0.0031059L);
  EXPECT_EQ(Steam(slTTriple, {}), 273.16L);
  EXPECT_EQ(Steam(slDipole, {}), 1.8L);
  EXPECT_EQ(Steam(slIsIdealGas, {}), 0);
  EXPECT_EQ(ErrorNumber, 0);
  Steam(slHumRat, {{'T', 300}, {'P', 100}, {'R', 0.5L}});
  EXPECT_EQ(ErrorNumber, 118);
}

}  // namespace
}  // namespace ombrel
