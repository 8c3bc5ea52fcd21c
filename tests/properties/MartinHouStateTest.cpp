// The Martin-Hou state: the checks, the ordering and reuse of the given pair,
// the round trips of every input pair, and the warnings and mended faults.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/Substance.h"
#include "properties/martinhou/MartinHouCoefficients.h"
#include "properties/martinhou/MartinHouEquation.h"
#include "properties/martinhou/MartinHouSolvers.h"
#include "properties/martinhou/MartinHouState.h"
#include "support/MartinHouTest.h"

namespace ombrel {
namespace {

using testing::CaughtWarnings;
using testing::MartinHouTest;

constexpr const char* kKindNames = " TPhusvx";

class MartinHouStateTest : public MartinHouTest {
 protected:
  void SetUp() override {
    MartinHouTest::SetUp();
    MartinHouLastFluid = 0;
    ClearMartinHouLastState();
  }

  void Use(int32_t fluidNo, bool blend = false) {
    MartinHouTest::Use(fluidNo);
    blend_ = blend;
  }

  // A state call in the user's units (the fixture's K, kPa, kJ/kg).
  void State(int32_t kind1, Extended value1, int32_t kind2, Extended value2, int32_t wanted = 0,
             Extended pressureLimit = -999) {
    TMartinHouRequest rq;
    rq.TableIndex = 0;
    rq.IsBlend = blend_ ? 1 : 0;
    rq.MolarMass = 100;
    rq.PressureLimit = pressureLimit;
    rq.InputCount = 2;
    if (wanted == 0)
      for (wanted = 1; wanted == kind1 || wanted == kind2; ++wanted) {
      }
    rq.Wanted = wanted;
    rq.Kind1 = kind1;
    rq.Kind2 = kind2;
    rq.Value1 = value1;
    rq.Value2 = value2;
    MartinHouState(rq);
  }

  Extended Last(int32_t kind) const { return MartinHouLastState[static_cast<size_t>(kind)]; }

  bool blend_ = false;
};

struct TState {
  Extended value[8];
};

TState Snapshot() {
  TState s{};
  for (int32_t k = 1; k <= 7; ++k) s.value[k] = MartinHouLastState[static_cast<size_t>(k)];
  return s;
}

// How closely a pair's state must come back, by output kind (T K, h and u
// kJ/kg, s kJ/kg-K absolute; P and v relative; x absolute).
struct TTolerance {
  Extended value[8];
};
constexpr TTolerance kTight = {{0, 0.001L, 1e-6L, 0.001L, 0.001L, 1e-6L, 1e-6L, 1e-6L}};
// The two-quality searches stop once the two qualities agree within 1e-5; a
// state found by them is that much looser. (s, v) and (h, v) meet their
// T, h, u and x tolerances but not P's 1e-6.
constexpr TTolerance kQualitySearch = {{0, 0.001L, 1e-5L, 0.001L, 0.001L, 1e-6L, 1e-6L, 1e-6L}};
constexpr TTolerance kQualityEntropySearch = {{0, 0.01L, 2e-4L, 0.001L, 0.001L, 1e-6L, 2e-4L, 5e-5L}};

const TTolerance& ToleranceOf(int32_t k1, int32_t k2, bool saturated) {
  if (!saturated) return kTight;
  if (k2 == 5 && (k1 == 3 || k1 == 4)) return kQualityEntropySearch;
  if (k2 == 6 && k1 >= 3) return kQualitySearch;
  return kTight;
}

TEST_F(MartinHouStateTest, RoundTripsOverEveryPair) {
  struct Fluid {
    int32_t no;
    bool blend;
  };
  const Fluid fluids[] = {{9, false}, {5, false}, {21, true}};
  struct Reference {
    const char* what;
    int32_t k1;
    Extended v1;
    int32_t k2;
    Extended v2;
  };
  // 0 C at quality 0.4; 50 C at 200 kPa.
  const Reference refs[] = {{"saturated", 1, 273.15L, 7, 0.4L}, {"superheated", 1, 323.15L, 2, 200}};
  for (const Fluid& f : fluids) {
    Use(f.no, f.blend);
    for (const Reference& ref : refs) {
      const bool saturated = ref.k2 == 7;
      MartinHouLastFluid = 0;
      State(ref.k1, ref.v1, ref.k2, ref.v2);
      ASSERT_EQ(ErrorNumber, 0);
      const TState want = Snapshot();
      ASSERT_EQ(want.value[7], saturated ? 0.4L : 100);
      for (int32_t k1 = 1; k1 <= 7; ++k1) {
        for (int32_t k2 = k1 + 1; k2 <= 7; ++k2) {
          if (!saturated && k2 == 7) continue;  // x = 100 is no input
          SCOPED_TRACE(std::string("fluid ") + std::to_string(f.no) + " " + ref.what + " (" + kKindNames[k1] +
                       "," + kKindNames[k2] + ")");
          ClearError();
          MartinHouLastFluid = 0;
          State(k1, want.value[k1], k2, want.value[k2]);
          if (k1 == 3 && k2 == 4) {
            EXPECT_EQ(ErrorNumber, kErrPairUnavailable);
            continue;
          }
          if (saturated && !f.blend && k1 == 1 && k2 == 2) {
            EXPECT_EQ(ErrorNumber, kErrPhaseUndetermined);
            continue;
          }
          ASSERT_EQ(ErrorNumber, 0);
          const TState got = Snapshot();
          // A glide blend's two-phase formulas differ between pairs (the
          // temperature or the pressure taken linear in x, vapour terms at the
          // dew or at the mixture's pressure): only the pairs that share the
          // (T, x) formulas come back; the others give a two-phase state.
          const bool sharesFormulas = (k1 == 1 && (k2 == 2 || k2 == 7)) || (k2 == 7 && (k1 == 5 || k1 == 6));
          if (saturated && f.blend && !sharesFormulas) {
            EXPECT_GT(got.value[7], 0);
            EXPECT_LT(got.value[7], 1);
            continue;
          }
          const TTolerance& tol = ToleranceOf(k1, k2, saturated);
          for (int32_t k = 1; k <= 7; ++k) {
            const bool relative = k == 2 || k == 6;
            const Extended allowed = tol.value[k] * (relative ? std::fabs(want.value[k]) : 1);
            EXPECT_NEAR(got.value[k], want.value[k], allowed) << "output " << kKindNames[k];
          }
        }
      }
    }
  }
}

// The saturated-liquid volume at T K in m3/kg, from the correlation.
Extended LiquidVolumeSI(Extended tKelvin) {
  Extended v = 1 / MartinHouLiquidDensity(tKelvin * 1.8L);
  ConvertFromEnglish(pkVolume, v, 100);
  return v;
}

TEST_F(MartinHouStateTest, CompressedLiquidsAreTheSaturatedLiquidUnderPressure) {
  Use(9);
  State(1, 273.15L, 7, 0);
  const TState liquid = Snapshot();
  // kJ/kg of 0.18509 Btu/(psia ft3) times P v in kPa m3/kg.
  const Extended pvWork = (0.18509L / 0.42992L) / (6.894758L / 16.01846L);

  // (T, P): the liquid at T, its own volume, h = u + P v; the warning names the fluid.
  CaughtWarnings().clear();
  State(1, 273.15L, 2, 1000);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Last(7), -100);
  EXPECT_NEAR(Last(2), 1000, 1e-9L);
  EXPECT_NEAR(Last(6), LiquidVolumeSI(273.15L), 1e-15L);
  EXPECT_NEAR(Last(4), liquid.value[4], 1e-9L);
  EXPECT_NEAR(Last(3) - Last(4), pvWork * 1000 * Last(6), 1e-9L);
  ASSERT_EQ(CaughtWarnings().size(), 1u);
  EXPECT_EQ(CaughtWarnings()[0],
            "Properties for R134a in the subcooled region have been estimated assuming the fluid to be incompressible.");

  // (T, v) below the liquid's volume: the saturated liquid's h and s, v kept.
  State(1, 273.15L, 6, 0.5L * liquid.value[6]);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Last(7), -100);
  EXPECT_EQ(Last(6), 0.5L * liquid.value[6]);
  EXPECT_NEAR(Last(5), liquid.value[5], 1e-9L);
  EXPECT_NEAR(Last(3), liquid.value[3], 1e-9L);

  // (P, h) below the liquid's enthalpy: h and P kept, T of the saturated liquid of h.
  State(2, 1000, 3, liquid.value[3] - 20);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Last(7), -100);
  EXPECT_NEAR(Last(2), 1000, 1e-9L);
  EXPECT_EQ(Last(3), liquid.value[3] - 20);
  const Extended tPH = Last(1);
  EXPECT_LT(tPH, 273.15L);
  State(1, tPH, 7, 0);
  EXPECT_NEAR(Last(3), liquid.value[3] - 20, 1e-3L);

  // (h, s): the pressure under which the liquid of entropy s has enthalpy h.
  State(3, liquid.value[3] + 1, 5, liquid.value[5]);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Last(7), -100);
  EXPECT_EQ(Last(3), liquid.value[3] + 1);
  EXPECT_GT(Last(2), liquid.value[2]);
  EXPECT_NEAR(Last(1), 273.15L, 1e-3L);

  // (s, v) there gives a negative quality of the mixture formulas, not -100.
  State(5, liquid.value[5], 6, liquid.value[6] * 0.95L);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_LT(Last(7), 0);
  EXPECT_GT(Last(7), -100);
}

TEST_F(MartinHouStateTest, ChecksOfTheGivenPairComeFirstAlsoInTheTestCall) {
  Use(9);
  struct Case {
    int32_t count, kind1, kind2, wanted, error, help;
  };
  const Case cases[] = {
      {1, 1, 0, 3, kErrTwoInputsNeeded, kHelpPropertyFunction},
      {1, 0, 0, 3, kErrPropertyIndicator, kHelpPropertyFunction},
      {2, 1, 1, 3, kErrSameInputKinds, 0},
      {2, 1, 2, 1, kErrInputIsWanted, kHelpPropertyFunction},
      {2, 3, 1, 1, kErrInputIsWanted, kHelpPropertyFunction},
  };
  for (const Case& c : cases) {
    for (uint8_t quiet : {0, 1}) {
      SCOPED_TRACE(c.error);
      ClearError();
      ErrorHelpContext = 0;
      TMartinHouRequest rq;
      rq.Quiet = quiet;
      rq.InputCount = c.count;
      rq.Kind1 = c.kind1;
      rq.Kind2 = c.kind2;
      rq.Wanted = c.wanted;
      rq.Value1 = 300;
      rq.Value2 = 100;
      MartinHouState(rq);
      EXPECT_EQ(ErrorNumber, c.error);
      EXPECT_EQ(ErrorHelpContext, c.help);
    }
  }
  // The test call computes nothing.
  ClearError();
  TMartinHouRequest rq;
  rq.Quiet = 1;
  rq.InputCount = 2;
  rq.Kind1 = 1;
  rq.Kind2 = 2;
  rq.Wanted = 3;
  rq.Value1 = 1;
  rq.Value2 = 1;
  MartinHouState(rq);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Last(1), UnsetValue);
  EXPECT_EQ(MartinHouLastFluid, 0);
}

TEST_F(MartinHouStateTest, PairsWithoutASolverAndInvalidInputs) {
  Use(9);
  State(3, 250, 4, 230);
  EXPECT_EQ(ErrorNumber, kErrPairUnavailable);
  // A moist-air kind (humidity ratio) reaches no solver either.
  ClearError();
  State(1, 300, pkHumRat, 0.01L);
  EXPECT_EQ(ErrorNumber, kErrPairUnavailable);
  EXPECT_EQ(Last(1), UnsetValue);

  // Below absolute zero and a negative pressure end the call with their own
  // error; no state is made of them.
  struct Case {
    int32_t k1;
    Extended v1;
    int32_t k2;
    Extended v2;
    int32_t error;
  };
  const Case cases[] = {{1, -10, 6, 0.1L, kErrNegativeTemperature}, {1, -10, 3, 300, kErrNegativeTemperature},
                        {2, -5, 3, 300, kErrNegativePressure},       {1, 300, 2, -5, kErrNegativePressure}};
  for (const Case& c : cases) {
    ClearError();
    State(c.k1, c.v1, c.k2, c.v2);
    EXPECT_EQ(ErrorNumber, c.error);
    EXPECT_EQ(Last(1), UnsetValue);
  }

  // Qualities and the critical point.
  struct QualityCase {
    int32_t k1;
    Extended v1, x;
    int32_t error;
  };
  const Extended tc = 673.65L / 1.8L;
  const QualityCase qualities[] = {{1, 273.15L, 1.0000001L, kErrQualityRange}, {1, 273.15L, -0.1L, kErrQualityRange},
                                   {1, tc + 0.1L, 0.5L, kErrAboveCriticalPoint},
                                   {2, 589.8L * 6.894757L + 10, 0.5L, kErrAboveCriticalPoint}};
  for (const QualityCase& c : qualities) {
    SCOPED_TRACE(c.error);
    ClearError();
    State(c.k1, c.v1, 7, c.x);
    EXPECT_EQ(ErrorNumber, c.error);
  }
  // At Tc itself the mixture is still computed.
  ClearError();
  TMartinHouPair atTc{MHCoef(mhTc), 0.5L, false, 0};
  MHSolveTX(atTc);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(MartinHouStateTest, NonConvergenceNamesBothInputsInKindOrder) {
  Use(9);
  // No volume at 300 K gives so large an enthalpy.
  State(3, 1e5L, 1, 300);
  EXPECT_EQ(ErrorNumber, kErrNotConvergedInputs);
  EXPECT_EQ(MessageParams[1], "T");
  EXPECT_EQ(MessageParams[2], "300 K");
  EXPECT_EQ(MessageParams[3], "h");
  EXPECT_EQ(MessageParams[4], "100000 kJ/kg");
  EXPECT_EQ(GetMessageText(kErrNotConvergedInputs),
            "Thermodynamic function call did not converge with inputs T=300 K and h=100000 kJ/kg.");
  // An (h, s) search that runs out of steps inside the dome has no state to
  // give: 210 of its own (h = 25 Btu/lbm, s = 0.5 Btu/lbm-R has none), 217 with the inputs.
  ClearError();
  TMartinHouPair hs{25, 0.5L, false, 0};
  MHSolveHS(hs, false);
  EXPECT_EQ(ErrorNumber, kErrNotConvergedProperty);
  EXPECT_LT(MartinHouWorkState.x, 1);
  ClearError();
  State(5, 0.5L / 0.238846L, 3, 25 / 0.42992L);
  EXPECT_EQ(ErrorNumber, kErrNotConvergedInputs);
  EXPECT_EQ(MessageParams[1], "h");
  EXPECT_EQ(MessageParams[3], "s");
  // (P, h) keeps its own 210.
  ClearError();
  State(2, 100, 3, 1e5L);
  EXPECT_EQ(ErrorNumber, kErrNotConvergedProperty);
}

TEST_F(MartinHouStateTest, AStateIsReusedUnlessCompressedOrGivenByTAndP) {
  Use(9);
  auto computes = [&](int32_t k1, Extended v1, int32_t k2, Extended v2, int32_t wanted) {
    MartinHouWorkState.T = 12345;  // any solver run overwrites it
    State(k1, v1, k2, v2, wanted);
    EXPECT_EQ(ErrorNumber, 0);
    return MartinHouWorkState.T != 12345;
  };
  State(1, 323.15L, 2, 200);  // superheated
  const Extended h = Last(3);
  MartinHouLastFluid = 0;
  EXPECT_TRUE(computes(2, 200, 3, h, 1));
  EXPECT_FALSE(computes(2, 200, 3, h, 5));
  EXPECT_FALSE(computes(3, h, 2, 200, 6));  // either order
  EXPECT_TRUE(computes(1, 323.15L, 2, 200, 3));
  EXPECT_TRUE(computes(1, 323.15L, 2, 200, 3));  // (T, P) always

  State(1, 273.15L, 7, 0.3L);  // two-phase
  const Extended v = Last(6);
  MartinHouLastFluid = 0;
  EXPECT_TRUE(computes(1, 273.15L, 6, v, 3));
  EXPECT_FALSE(computes(1, 273.15L, 6, v, 5));

  State(1, 273.15L, 2, 1000);  // compressed liquid
  const Extended hLiquid = Last(3);
  EXPECT_TRUE(computes(2, 1000, 3, hLiquid, 1));
  EXPECT_TRUE(computes(2, 1000, 3, hLiquid, 5));

  // Another fluid, and the transport request between two calls, compute again.
  State(1, 323.15L, 2, 200);
  const Extended h134a = Last(3);
  MartinHouLastFluid = 0;
  EXPECT_TRUE(computes(2, 200, 3, h134a, 1));
  MartinHouFluidNo = 100;  // a user fluid's number, the same coefficients
  EXPECT_TRUE(computes(2, 200, 3, h134a, 1));
  State(1, 323.15L * 1.8L, 2, 200 / 6.894757L, kMartinHouWantViscosity);
  EXPECT_EQ(MartinHouLastFluid, kMartinHouTransportFluid);
  MartinHouFluidNo = 9;
  EXPECT_TRUE(computes(2, 200, 3, h134a, 1));
}

TEST_F(MartinHouStateTest, TheTransportRequestLeavesVolumeAndSaturationPressure) {
  Use(9);
  const Extended T = 300 * 1.8L, P = 50;
  State(1, T, 2, P, kMartinHouWantConductivity);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Last(6), MartinHouVolumeAt(T, P));
  EXPECT_EQ(Last(8), MartinHouPsat(T));
  for (int32_t k : {1, 2, 3, 4, 5, 7, 9, 10}) EXPECT_EQ(Last(k), UnsetValue) << k;
  EXPECT_TRUE(CaughtWarnings().empty());
  State(2, P, 1, 700, kMartinHouWantViscosity);  // above Tc, given in either order
  EXPECT_EQ(Last(8), 9.99E99L);
}

TEST_F(MartinHouStateTest, PressureRangeWarningAndTheBlendOnItsBubbleLine) {
  Use(9);
  State(1, 400, 2, 5000, 3, 600);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Last(7), 100);
  ASSERT_EQ(CaughtWarnings().size(), 1u);
  EXPECT_EQ(CaughtWarnings()[0], "Pressure is out of range.  The allowable range is 0 to 600 [psia].");
  CaughtWarnings().clear();
  State(1, 400, 2, 5000, 3, -999);
  EXPECT_TRUE(CaughtWarnings().empty());
  Preferences.DisplayWarnings = 0;
  State(1, 400, 2, 5000, 3, 600);
  EXPECT_TRUE(CaughtWarnings().empty());
  State(1, 273.15L, 2, 1000);
  EXPECT_TRUE(CaughtWarnings().empty());
  Preferences.DisplayWarnings = 1;

  // A user fluid has no short name for the compressed-liquid warning.
  MartinHouFluidNo = 100;
  State(1, 273.15L, 2, 1000);
  ASSERT_EQ(CaughtWarnings().size(), 1u);
  EXPECT_EQ(CaughtWarnings()[0],
            "Properties for  in the subcooled region have been estimated assuming the fluid to be incompressible.");

  // A blend given its bubble pressure is its saturated liquid; a pure fluid's phase is unknown there.
  Use(21, true);
  const Extended pb = MartinHouPsat(273.15L * 1.8L) * 6.894757L;
  State(1, 273.15L, 2, pb);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(Last(7), 0, 1e-6L);
}

TEST_F(MartinHouStateTest, TheModelResetsPresetTheLastState) {
  Use(9);
  State(1, 323.15L, 2, 200);
  ResetModel();
  for (int32_t k = 1; k <= 6; ++k) EXPECT_EQ(Last(k), -999) << k;
  ClearCompiledEquations();
  for (int32_t k = 1; k <= 10; ++k) EXPECT_EQ(Last(k), UnsetValue) << k;
}

}  // namespace
}  // namespace ombrel
