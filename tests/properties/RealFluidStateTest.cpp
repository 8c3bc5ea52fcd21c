// The real fluids' state solver on Steam_IAPWS: the checks and their exact
// messages, the one-state cache, the record after failures, the bases and
// unit systems, the reference states, and the saturation-boundary cases of
// the pair solvers (with fixture fluids whose ancillaries are bent on purpose).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "core/ErrorState.h"
#include "core/PropertyCatalog.h"
#include "core/UnitSettings.h"
#include "properties/realfluid/RealFluidSolvers.h"
#include "properties/realfluid/RealFluidState.h"
#include "properties/realfluid/fluids/SteamIAPWS.h"
#include "support/RealFluidTest.h"

namespace ombrel {
namespace {

using testing::RealFluidTest;

// Water whose ancillary vapour pressure is one atmosphere at every
// temperature: every (T, 101.325 kPa) trial lies on it.
class TFlatSaturationWater : public TSteamIAPWSFluid {
 public:
  TFlatSaturationWater() { StoreConstants(); }
  Extended AncillaryPsat(Extended, Extended) override { return 101.325L; }
  Extended AncillaryTsat(Extended, Extended) override { return 373.124L; }
};

// Water whose saturation pressure no density reaches.
class TUnreachableSaturationWater : public TSteamIAPWSFluid {
 public:
  TUnreachableSaturationWater() { StoreConstants(); }
  Extended AncillaryPsat(Extended, Extended) override { return -1e9L; }
};

// Water made an ideal gas whose enthalpy is h0 + k (z - z*)^3 in z = delta
// (or z = T): a triple root, where the secant creeps towards z* at a steady
// rate, so that k sets how many passes a search takes.
class TCubicEnthalpyWater : public TSteamIAPWSFluid {
 public:
  TCubicEnthalpyWater(bool inTemperature, Extended k, Extended root) : inT_(inTemperature), k_(k), root_(root) {
    StoreConstants();
    TablesOnly = false;
    Quiet = 0;
  }
  Extended AlphaR(Extended, Extended) override { return 0; }
  Extended DAlphaRDDelta(Extended, Extended) override { return 0; }
  Extended DAlphaRDTau(Extended, Extended) override { return 0; }
  // u = R T_c alpha0_tau and h = u + R T.
  Extended DAlpha0DTau(Extended tau, Extended delta) override {
    const Extended T = T_c / tau, z = inT_ ? T : delta;
    const Extended h = 2000 + k_ * (z - root_) * (z - root_) * (z - root_);
    return (h - GasConstant() * T) / (GasConstant() * T_c);
  }

 private:
  bool inT_;
  Extended k_, root_;
};

class RealFluidStateTest : public RealFluidTest {
 protected:
  // The first k of a steady scan whose search takes `passes` passes: the
  // (T, h) one from (700 K, h at delta = 0.31), the (P, h) one from
  // (30 MPa, h at 700 K). `failed` tells whether that search gave 217. The
  // pair solver is run alone: the state solver would try a failed search
  // again from another start.
  static Extended StepLimitCase(bool pressure, int32_t passes, bool& failed) {
    for (Extended e = pressure ? -8 : 8; e < 20; e += 0.01L) {
      const Extended k = std::pow(10.0L, e);
      TCubicEnthalpyWater fluid(pressure, k, pressure ? 700 : 0.31L);
      ClearError();
      TRealFluidWork w;
      w.fluid = &fluid;
      w.kind1 = pressure ? pkPressure : pkTemperature;
      w.kind2 = pkEnthalpy;
      w.value1 = pressure ? 30000 : 700;
      if (pressure) {
        w.value2 = Call(fluid, slEnthalpy, {{'T', 700}, {'P', 30000}});
        w.value2 += FluidTable[56].EnthalpyOffset;
        SolvePY(w, pkEnthalpy);
      } else {
        w.value2 = Call(fluid, slEnthalpy, {{'T', 700}, {'V', 1 / (0.31L * 322)}});
        w.value2 += FluidTable[56].EnthalpyOffset;
        SolveTY(w, pkEnthalpy);
      }
      if (RealFluidLastPasses() == passes) {
        failed = ErrorNumber == 217;
        ClearError();
        return k;
      }
    }
    ADD_FAILURE() << "no case with " << passes << " passes";
    return 0;
  }
  void TearDown() override {
    FluidTable[56].ReferenceState = 0;
    RealFluidTest::TearDown();
  }
};

TEST_F(RealFluidStateTest, TheCacheSparesRepeatedSolvesButNeverTP) {
  const int64_t start = RealFluidSolveCount();
  Of(slEnthalpy, {{'T', 500}, {'P', 1000}});
  Of(slEntropy, {{'T', 500}, {'P', 1000}});
  EXPECT_EQ(RealFluidSolveCount() - start, 2);
  const Extended h = Of(slEnthalpy, {{'T', 500}, {'P', 1000}});
  // (T, h) would find the (T, P) state in the record: another state first.
  Of(slEnthalpy, {{'T', 600}, {'P', 1000}});
  const int64_t before = RealFluidSolveCount();
  const Extended s = Of(slEntropy, {{'T', 500}, {'H', h}});
  const Extended v = Of(slVolume, {{'T', 500}, {'H', h + 5e-10L}});
  EXPECT_EQ(RealFluidSolveCount() - before, 1);
  EXPECT_NEAR(s, Of(slEntropy, {{'T', 500}, {'P', 1000}}), 1e-9L);
  EXPECT_NEAR(v, Of(slVolume, {{'T', 500}, {'P', 1000}}), 1e-12L);
  EXPECT_EQ(RealFluidStateValues[kRealFluidIdentityKey], 56);
  EXPECT_EQ(RealFluidStateValues[kRealFluidReferenceKey], 0);
}

TEST_F(RealFluidStateTest, ChecksAndTheirMessages) {
  struct Case {
    int32_t slot;
    TGiven given;
    int32_t error, help;
    const char* p1;
  };
  const Case cases[] = {
      {slEnthalpy, {{'T', 300}}, 201, 129, nullptr},
      {slEnthalpy, {{'Z', 300}}, 28, 129, nullptr},
      {slEnthalpy, {{'T', 300}, {'T', 301}}, 202, 0, nullptr},
      {slTemperature, {{'T', 300}, {'P', 100}}, 203, 129, nullptr},
      {slEntropy, {{'H', 300}, {'U', 200}}, 212, 0, nullptr},
      {slEnthalpy, {{'T', 300}, {'X', 1.5L}}, 211, 0, nullptr},
      {slEnthalpy, {{'T', 650}, {'X', 0.5L}}, 209, 0, nullptr},
      {slEnthalpy, {{'P', 23000}, {'X', 0.5L}}, 209, 0, nullptr},
      {slEnthalpy, {{'T', 300}, {'P', 2e6L}}, 140, -1, "0 < P [kPa] < 1000000"},
      {slEnthalpy, {{'T', 5001}, {'P', 100}}, 137, -1, "273.1 < T [K] < 5000"},
  };
  for (const Case& c : cases) {
    ClearError();
    ErrorHelpContext = 0;
    Of(c.slot, c.given);
    EXPECT_EQ(ErrorNumber, c.error) << c.error;
    // -1: the fluid's own topic.
    EXPECT_EQ(ErrorHelpContext, c.help < 0 ? object_->HelpContext : c.help) << c.error;
    if (c.p1) {
      EXPECT_EQ(MessageParams[1], c.p1) << c.error;
    }
  }
  // The range is told in kelvin whatever the user's scale.
  ClearError();
  UnitSettings.UnitSystem = 1;
  UnitSettings.AbsoluteTemperature = 0;
  Of(slEnthalpy, {{'T', 31}, {'P', 14.7L}});
  EXPECT_EQ(ErrorNumber, 137);
  EXPECT_EQ(MessageParams[1], "273.1 < T [K] < 5000");
  EXPECT_EQ(MessageParams[2], "272.6 K");
}

TEST_F(RealFluidStateTest, FailuresAndTheRecord) {
  const Extended h = Of(slEnthalpy, {{'T', 400}, {'P', 1000}});
  // A range failure keeps the record of the last state.
  Of(slEnthalpy, {{'T', 200}, {'P', 1000}});
  EXPECT_EQ(ErrorNumber, 137);
  EXPECT_EQ(RealFluidStateValues[3], h);
  // A solver failure fills it with 999, and the same call solves again.
  ClearError();
  const Extended psat = water_->AncillaryPsat(400, 1);
  EXPECT_EQ(Of(slEnthalpy, {{'T', 400}, {'P', psat}}), 999);
  EXPECT_EQ(ErrorNumber, 204);
  for (size_t i = 1; i <= 11; ++i) EXPECT_EQ(RealFluidStateValues[i], 999) << i;
  ClearError();
  const int64_t before = RealFluidSolveCount();
  Of(slEnthalpy, {{'T', 400}, {'P', psat}});
  EXPECT_EQ(RealFluidSolveCount() - before, 1);
  // A good call does not wipe out a failure standing before it.
  ClearError();
  Of(slEnthalpy, {{'T', 200}, {'P', 1000}});
  Of(slEnthalpy, {{'T', 400}, {'P', 1000}});
  EXPECT_EQ(ErrorNumber, 137);
}

TEST_F(RealFluidStateTest, AQualityOutOfRangeIsRefusedBeforeTheCache) {
  // The record holds T = 500 K with x = 100 (vapour).
  Of(slEnthalpy, {{'T', 500}, {'P', 100}});
  ASSERT_EQ(RealFluidStateValues[7], 100);
  Of(slEnthalpy, {{'T', 500}, {'X', 100}});
  EXPECT_EQ(ErrorNumber, 211);
}

TEST_F(RealFluidStateTest, ErrorsOfTheSolversBelowTheRangeCheck) {
  water_->Quiet = 0;
  water_->SkipRangeCheck = 1;
  RealFluidState(*water_, 2, 3, pkTemperature, pkPressure, -5, 100);
  EXPECT_EQ(ErrorNumber, 143);
  ClearError();
  RealFluidState(*water_, 2, 3, pkTemperature, pkPressure, 300, -1);
  EXPECT_EQ(ErrorNumber, 144);
  ClearError();
  RealFluidState(*water_, 2, 3, pkTemperature, pkQuality, -5, 0.5L);
  EXPECT_EQ(ErrorNumber, 4);
  // tau above 1000 (T below T_c/1000) names the pair given.
  ClearError();
  RealFluidState(*water_, 2, 3, pkTemperature, pkVolume, 0.5L, 1);
  EXPECT_EQ(ErrorNumber, 217);
  EXPECT_EQ(MessageParams[1], "T");
  EXPECT_EQ(MessageParams[2], "0.5 K");
  EXPECT_EQ(MessageParams[3], "v");
  EXPECT_EQ(MessageParams[4], "1 m^3/kg");
  water_->SkipRangeCheck = 0;
  // A search that finds no state names the given values in the user's units.
  ClearError();
  UnitSettings.EnergyKJ = 0;
  Of(slTemperature, {{'H', -1e9L}, {'V', 0.001L}});
  EXPECT_EQ(ErrorNumber, 217);
  EXPECT_EQ(MessageParams[1], "h");
  EXPECT_EQ(MessageParams[2].substr(MessageParams[2].size() - 5), " J/kg");
  EXPECT_EQ(MessageParams[3], "v");
}

TEST_F(RealFluidStateTest, MolarAndMassBasisFindOneState) {
  const Extended h = Of(slEnthalpy, {{'T', 450}, {'P', 500}});
  const Extended s = Of(slEntropy, {{'P', 500}, {'H', h}});
  UnitSettings.MolarBasis = 1;
  const Extended M = 18.015268L;
  const Extended sMolar = Of(slEntropy, {{'P', 500}, {'H', h * M}});
  EXPECT_NEAR(sMolar / M, s, 1e-9L);
  EXPECT_NEAR(Of(slTemperature, {{'P', 500}, {'H', h * M}}), 450, 1e-6L);
}

TEST_F(RealFluidStateTest, TheStepLimitOfTheTemperatureAndDensitySearches) {
  struct Case {
    bool pressure;
    int32_t passes;
    bool fails;
  };
  // (P, h) fails when it needs all 50 passes, (T, h) only beyond them.
  const Case cases[] = {{true, 49, false}, {true, 50, true}, {false, 50, false}, {false, 51, true}};
  for (const Case& c : cases) {
    bool failed = !c.fails;
    const Extended k = StepLimitCase(c.pressure, c.passes, failed);
    EXPECT_EQ(failed, c.fails) << (c.pressure ? "(P, h)" : "(T, h)") << " in " << c.passes << " passes, k " << k;
  }
}

TEST_F(RealFluidStateTest, QualityConventions) {
  EXPECT_EQ(Of(slQuality, {{'T', 300}, {'P', 1000}}), -100);
  EXPECT_EQ(Of(slQuality, {{'T', 500}, {'P', 100}}), 100);
  EXPECT_EQ(Of(slQuality, {{'T', 300}, {'V', 0.001L}}), -100);
  EXPECT_EQ(Of(slQuality, {{'T', 700}, {'P', 30000}}), 100);
  // P above P_c with a found temperature below T_c still counts as vapour side.
  EXPECT_EQ(Of(slQuality, {{'P', 30000}, {'S', 1}}), 100);
  const Extended s = Of(slEntropy, {{'T', 400}, {'X', 0.3L}});
  const Extended v = Of(slVolume, {{'T', 400}, {'X', 0.3L}});
  EXPECT_NEAR(Of(slQuality, {{'S', s}, {'V', v}}), 0.3L, 1e-7L);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(RealFluidStateTest, TheCriticalPoint) {
  // T = T_c with x = 0.5: both saturated ends are the critical state.
  const Extended h = Of(slEnthalpy, {{'T', 647.096L}, {'X', 0.5L}});
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(h, Of(slEnthalpy, {{'T', 647.096L}, {'V', 1 / 322.0L}}), 1e-9L);
  Of(slEnthalpy, {{'T', 647.1L}, {'X', 0.5L}});
  EXPECT_EQ(ErrorNumber, 209);
  ClearError();
  // P_sat and T_sat at the critical values are allowed; just above they fail.
  Of(slTSat, {{'P', 22064}});
  EXPECT_EQ(ErrorNumber, 0);
  Of(slTSat, {{'P', 22065}});
  EXPECT_EQ(ErrorNumber, 209);
  ClearError();
  Of(slTSat, {{'T', 300}});
  EXPECT_EQ(ErrorNumber, 213);
  EXPECT_EQ(MessageParams[1], "T_sat");
  EXPECT_EQ(MessageParams[2], "pressure");
}

TEST_F(RealFluidStateTest, ASaturatedTrialOfThePressureSearch) {
  // Every trial temperature at 101.325 kPa lies on the flat ancillary: the
  // (P, h) search takes the two-phase state, the (P, u) search reports it.
  TFlatSaturationWater flat;
  flat.Quiet = 0;
  const TPropertyInputs in{101.325L, 3000, 0};
  flat.InputCount = 2;
  flat.InputKinds = {pkPressure, pkEnthalpy, 0};
  ClearError();
  const Extended x = flat.Quality(in);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(x, 1);  // clamped
  EXPECT_EQ(RealFluidStateValues[3], 3000);
  flat.InputKinds = {pkPressure, pkIntEnergy, 0};
  flat.Quality(in);
  EXPECT_EQ(ErrorNumber, 204);
}

TEST_F(RealFluidStateTest, RefiningASaturatedDensityThatCannotBeReached) {
  TUnreachableSaturationWater odd;
  EXPECT_EQ(RefineSaturatedDensity(odd, 400, 937.5L, 0), 937.5L);
  // A reachable one lands on the ancillary pressure.
  const Extended rho = RefineSaturatedDensity(*water_, 400, 937.5L, 0);
  const Extended delta = rho / 322;
  const Extended p = rho * water_->GasConstant() * 400 * (1 + delta * water_->DAlphaRDDelta(647.096L / 400, delta));
  EXPECT_NEAR(p, water_->AncillaryPsat(400, 0), 0.001L);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(RealFluidStateTest, DerivedPropertiesAtTheSaturationBoundary) {
  Of(slSoundSpeed, {{'T', 400}, {'X', 0.5L}});
  EXPECT_EQ(ErrorNumber, 214);
  EXPECT_EQ(MessageParams[1], "SoundSpeed");
  EXPECT_EQ(MessageParams[2], "0.5");
  ClearError();
  Of(slVolExpCoef, {{'T', 400}, {'X', 0.5L}});
  EXPECT_EQ(ErrorNumber, 214);
  EXPECT_EQ(MessageParams[1], "VolExpCoef");
  ClearError();
  // CalcCv answers inside the dome.
  water_->InputCount = 2;
  water_->InputKinds = {pkTemperature, pkQuality, 0};
  EXPECT_GT(water_->CalcCv({400, 0.5L, 0}), 0);
  EXPECT_EQ(ErrorNumber, 0);
  // A saturated liquid is taken at 1.01 times its pressure: IAPWS-95 by
  // python3-iapws gives 1509.4732 m/s at 400 K and 1.01 Psat.
  EXPECT_NEAR(Of(slSoundSpeed, {{'T', 400}, {'X', 0}}) / 1509.4732L, 1, 2e-4L);
  // After a derived slot the record holds the user's state again.
  Of(slTemperature, {{'P', 500}, {'S', 7}});
  const auto state = RealFluidStateValues;
  Of(slSpecHeat, {{'P', 500}, {'S', 7}});
  EXPECT_EQ(RealFluidStateValues, state);
  EXPECT_GT(object_->HelpContext, 0);
}

TEST_F(RealFluidStateTest, SoundSpeedInEveryPressureUnitAndBasis) {
  const Extended kPa = Of(slSoundSpeed, {{'T', 400}, {'P', 0.5L}});
  UnitSettings.PressureUnit = 1;  // bar
  EXPECT_NEAR(Of(slSoundSpeed, {{'T', 400}, {'P', 0.005L}}) / kPa, 1, 1e-9L);
  UnitSettings.PressureUnit = 0;
  UnitSettings.MolarBasis = 1;
  EXPECT_NEAR(Of(slSoundSpeed, {{'T', 400}, {'P', 0.5L}}) / kPa, 1, 1e-9L);
  // IAPWS-95 by python3-iapws 1.5.3: 493.7044 m/s.
  EXPECT_NEAR(kPa / 493.7044356L, 1, 2e-4L);
}

TEST_F(RealFluidStateTest, TheIIRReferenceStateInEveryUnitSystem) {
  FluidTable[56].ReferenceState = 3;
  for (uint8_t system : {0, 1}) {
    for (uint8_t molar : {0, 1}) {
      UnitSettings = TUnitSettingsRec{};
      UnitSettings.UnitSystem = system;
      UnitSettings.MolarBasis = molar;
      UnitSettings.EnergyKJ = 1;
      const TUnitSettingsRec before = UnitSettings;
      std::unique_ptr<TSubstance> fresh = Make("Steam_IAPWS");
      EXPECT_EQ(std::memcmp(&before, &UnitSettings, 6), 0);
      EXPECT_EQ(ErrorNumber, 0);
      UnitSettings = TUnitSettingsRec{};
      UnitSettings.EnergyKJ = 1;
      EXPECT_NEAR(Call(*fresh, slEnthalpy, {{'T', 0}, {'X', 0}}), 200, 1e-9L) << int(system) << int(molar);
      EXPECT_NEAR(Call(*fresh, slEntropy, {{'T', 0}, {'X', 0}}), 1, 1e-12L) << int(system) << int(molar);
    }
  }
  // IAPWS-95's own zero: the triple-point liquid has u = 0, s = 0.
  FluidTable[56].ReferenceState = 0;
  object_ = Make("Steam_IAPWS");
  EXPECT_NEAR(Of(slIntEnergy, {{'T', 0.01L}, {'X', 0}}), 0, 0.02L);
  EXPECT_NEAR(Of(slEntropy, {{'T', 0.01L}, {'X', 0}}), 0, 1e-4L);
}

}  // namespace
}  // namespace ombrel
