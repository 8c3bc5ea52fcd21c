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
#include "properties/martinhou/MartinHouState.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

using testing::CaughtWarnings;
using testing::PropertyTest;

constexpr const char* kKindNames = " TPhusvx";

class MartinHouStateTest : public PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    MartinHouLastFluid = 0;
    ClearMartinHouLastState();
  }

  void Use(int32_t fluidNo, bool blend = false) {
    std::shared_ptr<TMartinHouCoefRec> record;
    LoadMartinHouCoefficients(fluidNo, record);
    ASSERT_TRUE(record);
    UseMartinHouCoefficients(*record, fluidNo);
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

}  // namespace
}  // namespace ombrel
