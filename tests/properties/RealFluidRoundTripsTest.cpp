// Round trips through every input pair of the real fluids' state solver: a
// state of each of the 38 fluids is made from (T, P) or (T, x), and each pair
// of its properties must lead back to it, or to another state that gives both
// inputs (a pair such as (P, v) of water near 4 C has two), never to a state
// outside the fluid's range or one that gives other inputs.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/PropertyCatalog.h"
#include "properties/realfluid/RealFluid.h"
#include "properties/realfluid/RealFluidState.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

using testing::PropertyTest;

// The FluidTable entry of each of the 38 types.
constexpr int32_t kFluidEntries[] = {56, 50, 51, 33, 74, 28, 59, 31, 29, 48, 47, 57, 37, 58, 55, 75, 60, 34, 61,
                                     62, 64, 49, 17, 73, 54, 53, 52, 35, 84, 81, 83, 65, 67, 68, 78, 79, 80, 82};

// T, P, h, u, s, v, x by kind number.
using TStateValues = std::array<Extended, 8>;

struct TGrid {
  int32_t temperatures;       // single-phase temperatures, spaced evenly in log T from T_min to T_max
  int32_t pressures;          // pressures at each, evenly in log P up to P_max
  int32_t saturated;          // two-phase temperatures from T_min to 0.98 T_c
  std::vector<Extended> qualities;
};

// Closed: back to the temperature within 1e-6 K. Near: a state that gives
// both inputs within the searches' tolerances, its temperature within 0.01 K.
enum TOutcome { oClosed, oNear, oOtherState, oFalseRoot, oFailed, oOutcomes };
const char* const kOutcomeNames[] = {"closed", "near", "other state", "false root", "failed"};

struct TPairRecord {
  std::array<int32_t, oOutcomes> counts{};
  int32_t bubbleDew = 0;  // false roots of Air_ha's two-phase states
  double microseconds = 0;
  std::string firstFalse, firstFailed;  // one example each
};

class RealFluidRoundTripsTest : public PropertyTest {
 protected:
  // The state of kinds k1 and k2; false with the error set.
  static bool Solve(TRealFluid& f, int32_t k1, int32_t k2, Extended a, Extended b, TStateValues& out) {
    ClearError();
    ResetRealFluidStateValues();
    RealFluidState(f, 2, 0, k1, k2, a, b);
    if (ErrorNumber > 0) return false;
    for (size_t k = 1; k <= 7; ++k) out[k] = RealFluidStateValues[k];
    return true;
  }

  // The states of the grid: single-phase ones from (T, P), two-phase ones
  // from (T, x).
  static std::vector<TStateValues> States(TRealFluid& f, const TGrid& g) {
    std::vector<TStateValues> states;
    TStateValues s{};
    // A liquid within 1e-9 of the saturated volume is taken as the saturated
    // liquid, at the saturation pressure: no state of the (T, P) given.
    auto add = [&](int32_t k1, int32_t k2, Extended a, Extended b) {
      if (Solve(f, k1, k2, a, b, s) && (k2 != pkPressure || std::fabs(s[pkPressure] - b) <= 1e-9L * b))
        states.push_back(s);
    };
    for (int32_t i = 0; i < g.temperatures; ++i) {
      const Extended T = f.T_min * std::pow(f.T_max / f.T_min, (i + 0.5L) / g.temperatures);
      // Not below 1e-3 kPa: there (T, P) may not tell the phase (error 204),
      // and the saturation temperature's 1e-6 kPa is no longer small.
      const Extended low = T < f.T_c ? std::max(f.PsatAt(T, 1) * 0.5L, 1e-3L) : 1.0L;
      for (int32_t j = 0; j < g.pressures; ++j) {
        const Extended P = low * std::pow(0.95L * f.P_max / low, static_cast<Extended>(j) / (g.pressures - 1));
        add(pkTemperature, pkPressure, T, P);
      }
    }
    for (int32_t i = 0; i < g.saturated; ++i) {
      const Extended T = f.T_min + (0.98L * f.T_c - f.T_min) * (i + 0.5L) / g.saturated;
      for (Extended x : g.qualities) add(pkTemperature, pkQuality, T, x);
    }
    return states;
  }

  // Whether `got` gives the inputs of kinds k1, k2 of `want` again: its
  // (T, v) state solved anew holds them, within what the searches leave (an
  // absolute 1e-5 kPa in the (P, v) search, 1e-7 m^3/kg in the (v, x) one).
  static bool GivesInputs(TRealFluid& f, const TStateValues& want, const TStateValues& got, int32_t k1, int32_t k2) {
    TStateValues again{};
    if (!Solve(f, pkTemperature, pkVolume, got[pkTemperature], got[pkVolume], again)) return false;
    auto near = [&](int32_t k) {
      const Extended a = again[static_cast<size_t>(k)], b = want[static_cast<size_t>(k)];
      const Extended d = std::fabs(a - b);
      switch (k) {
        case pkEnthalpy:
        case pkIntEnergy: return d <= 1e-6L * (std::fabs(b) + f.GasConstant() * f.T_c);
        case pkEntropy: return d <= 1e-6L * (std::fabs(b) + 1);
        case pkQuality: return d <= 1e-5L;
        case pkPressure: return d <= 1e-5L * std::fabs(b) + 2e-5L;
        case pkVolume: return d <= 1e-6L * std::fabs(b) + 2e-7L;
        default: return d <= 1e-9L * std::fabs(b);
      }
    };
    return near(k1) && near(k2);
  }

  // Every pair of every state of every fluid; the records by pair name.
  std::map<std::string, TPairRecord> Sweep(const TGrid& g, Extended tolerance) {
    static const char* const letters = " TPhusvx";
    std::map<std::string, TPairRecord> records;
    for (int32_t entry : kFluidEntries) {
      std::unique_ptr<TSubstance> object;
      NewSubstance(entry, object);
      auto* f = dynamic_cast<TRealFluid*>(object.get());
      if (!f) {
        ADD_FAILURE() << entry;
        continue;
      }
      f->Quiet = 0;
      for (const TStateValues& state : States(*f, g)) {
        const bool twoPhase = state[pkQuality] >= 0 && state[pkQuality] <= 1;
        for (int32_t k1 = pkTemperature; k1 < pkQuality; ++k1) {
          for (int32_t k2 = k1 + 1; k2 <= pkQuality; ++k2) {
            if (k1 == pkEnthalpy && k2 == pkIntEnergy) continue;
            if (twoPhase ? k1 == pkTemperature && k2 == pkPressure : k2 == pkQuality) continue;
            TPairRecord& r = records[std::string(1, letters[k1]) + letters[k2]];
            TStateValues got{};
            const auto t0 = std::chrono::steady_clock::now();
            const bool solved = Solve(*f, k1, k2, state[static_cast<size_t>(k1)],
                                      state[static_cast<size_t>(k2)], got);
            r.microseconds += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            const int32_t error = ErrorNumber;
            TOutcome outcome;
            const Extended dT = std::fabs(got[pkTemperature] - state[pkTemperature]);
            if (!solved) outcome = oFailed;
            else if (dT <= tolerance) outcome = oClosed;
            else if (got[pkTemperature] >= f->T_min && got[pkTemperature] <= f->T_max && got[pkPressure] > 0 &&
                     got[pkPressure] <= f->P_max && GivesInputs(*f, state, got, k1, k2))
              outcome = dT <= 0.01L ? oNear : oOtherState;
            else outcome = oFalseRoot;
            ++r.counts[outcome];
            // Air_ha's two-phase states of the (P, y) searches take T between
            // its bubble and dew temperatures, those of (T, x) P between its
            // bubble and dew pressures: not one state.
            if (outcome == oFalseRoot && f->SeparateBubbleDew && twoPhase) ++r.bubbleDew;
            std::string& example = outcome == oFailed ? r.firstFailed : r.firstFalse;
            if ((outcome == oFailed || (outcome == oFalseRoot && !f->SeparateBubbleDew)) && example.empty()) {
              char text[200];
              std::snprintf(text, sizeof text, "%s T=%.9Lg P=%.9Lg x=%.4Lg -> T=%.9Lg (error %d)",
                            FluidTable[static_cast<size_t>(entry)].Name.c_str(), state[pkTemperature],
                            state[pkPressure], state[pkQuality], got[pkTemperature], error);
              example = text;
            }
          }
        }
      }
    }
    ClearError();
    return records;
  }

  static std::string Report(const std::map<std::string, TPairRecord>& records) {
    std::string text;
    std::array<int32_t, oOutcomes> all{};
    for (const auto& [pair, r] : records) {
      char line[160];
      std::snprintf(line, sizeof line,
                    "%s: %d closed, %d near, %d other state, %d false root (%d of Air_ha two-phase), "
                    "%d failed (%.0f ms)\n",
                    pair.c_str(), r.counts[oClosed], r.counts[oNear], r.counts[oOtherState], r.counts[oFalseRoot],
                    r.bubbleDew, r.counts[oFailed], r.microseconds / 1000);
      text += line;
      if (!r.firstFalse.empty()) text += "  false root: " + r.firstFalse + "\n";
      if (!r.firstFailed.empty()) text += "  failed: " + r.firstFailed + "\n";
      for (size_t i = 0; i < all.size(); ++i) all[i] += r.counts[i];
    }
    for (size_t i = 0; i < all.size(); ++i) text += std::to_string(all[i]) + " " + kOutcomeNames[i] + "; ";
    return text;
  }
};

// T -> (h, s) -> T to 1e-6 K: compressed liquids near the triple point and
// halfway to the critical point, vapours, and supercritical states of every
// fluid.
TEST_F(RealFluidRoundTripsTest, TemperatureFromEnthalpyAndEntropyComesBack) {
  for (int32_t entry : kFluidEntries) {
    std::unique_ptr<TSubstance> object;
    NewSubstance(entry, object);
    auto* f = dynamic_cast<TRealFluid*>(object.get());
    ASSERT_NE(f, nullptr);
    f->Quiet = 0;
    const Extended Tc = f->T_c, Pc = f->P_c, Pm = f->P_max;
    const Extended Tl = f->T_min + 0.1L * (Tc - f->T_min), Tm = f->T_min + 0.5L * (Tc - f->T_min);
    const Extended Tv = 0.8L * Tc, Tg = std::min(2 * Tc, f->T_max);
    const std::pair<Extended, Extended> states[] = {
        {Tl, std::min(f->PsatAt(Tl, 0) + Pc, Pm / 2)},  {Tm, std::min(2 * f->PsatAt(Tm, 0) + 0.1L * Pc, Pm / 2)},
        {Tv, 0.5L * f->PsatAt(Tv, 1)},                   {Tg, 0.1L * Pc},
        {1.1L * Tc, std::min(2 * Pc, Pm / 2)},           {std::min(1.5L * Tc, f->T_max), std::min(5 * Pc, Pm / 2)},
    };
    for (const auto& [T, P] : states) {
      const char* name = FluidTable[static_cast<size_t>(entry)].Name.c_str();
      TStateValues state{}, back{};
      ASSERT_TRUE(Solve(*f, pkTemperature, pkPressure, T, P, state)) << name << " " << T << " K " << P << " kPa";
      ASSERT_TRUE(Solve(*f, pkEnthalpy, pkEntropy, state[pkEnthalpy], state[pkEntropy], back))
          << name << " " << T << " K " << P << " kPa: error " << ErrorNumber;
      EXPECT_NEAR(back[pkTemperature], T, 1e-6L) << name << " " << T << " K " << P << " kPa";
      EXPECT_NEAR(back[pkPressure] / P, 1, 1e-6L) << name << " " << T << " K " << P << " kPa";
    }
  }
  // Liquid water from 275 to 450 K under 10 MPa, where every state failed.
  std::unique_ptr<TSubstance> water = Make("Steam_IAPWS");
  for (Extended T = 275; T <= 450; T += 25) {
    const Extended h = Call(*water, slEnthalpy, {{'T', T}, {'P', 10000}});
    const Extended s = Call(*water, slEntropy, {{'T', T}, {'P', 10000}});
    EXPECT_NEAR(Call(*water, slTemperature, {{'H', h}, {'S', s}}), T, 1e-6L) << T;
    EXPECT_EQ(ErrorNumber, 0) << T;
  }
  // Water at 300 K and 10 MPa as python3-iapws (IAPWS-95) gives it: h =
  // 121.7342812568628 kJ/kg, s = 0.39029019101321427 kJ/kg-K. The reference
  // states differ by 4e-4 kJ/kg.
  EXPECT_NEAR(Property("Steam_IAPWS", slTemperature, {{'H', 121.7342812568628L}, {'S', 0.39029019101321427L}}), 300,
              1e-3L);
  EXPECT_EQ(ErrorNumber, 0);
}

// The (s, v) search from its first start ends at 74.36 K, below Ethylene's
// 104 K, on a root of the extrapolated ancillaries: the second start finds
// the two-phase state. A state that truly lies below the range gives 217
// naming the pair.
TEST_F(RealFluidRoundTripsTest, AnAnswerOutsideTheRangeIsTriedAgainOrRefused) {
  std::unique_ptr<TSubstance> object = Make("Ethylene");
  auto& f = dynamic_cast<TRealFluid&>(*object);
  const Extended s = Call(f, slEntropy, {{'T', 157.5L}, {'X', 0.5L}});
  const Extended v = Call(f, slVolume, {{'T', 157.5L}, {'X', 0.5L}});
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(Call(f, slTemperature, {{'S', s}, {'V', v}}), 157.5L, 1e-5L);
  EXPECT_NEAR(Call(f, slQuality, {{'S', s}, {'V', v}}), 0.5L, 1e-6L);
  EXPECT_EQ(ErrorNumber, 0);
  // A compressed liquid at 95 K, made with the range check off.
  f.SkipRangeCheck = 1;
  TStateValues cold{};
  ASSERT_TRUE(Solve(f, pkTemperature, pkPressure, 95, 1000, cold));
  f.SkipRangeCheck = 0;
  for (const auto& [k1, k2] : {std::pair{pkEntropy, pkVolume}, {pkEnthalpy, pkEntropy}, {pkPressure, pkEnthalpy}}) {
    TStateValues got{};
    EXPECT_FALSE(Solve(f, k1, k2, cold[static_cast<size_t>(k1)], cold[static_cast<size_t>(k2)], got)) << got[1];
    EXPECT_EQ(ErrorNumber, 217);
  }
  EXPECT_EQ(MessageParams[1], "P");
  EXPECT_EQ(MessageParams[3], "h");
  TStateValues got{};
  Solve(f, pkEntropy, pkVolume, cold[pkEntropy], cold[pkVolume], got);
  EXPECT_EQ(MessageParams[1], "v") << "the (s, v) search names v first";
  EXPECT_EQ(MessageParams[3], "s");
  ClearError();
}

// No pair returns a state outside the range or one that does not give its
// inputs; what does not close fails with its message. The counts go to the
// record.
TEST_F(RealFluidRoundTripsTest, EveryPairOfEveryFluidLeadsBackToItsState) {
  const auto records = Sweep({4, 4, 3, {0.05L, 0.5L, 0.95L}}, 1e-6L);
  const std::string report = Report(records);
  RecordProperty("round trips", report);
  std::printf("%s\n", report.c_str());
  for (const auto& [pair, r] : records)
    EXPECT_EQ(r.counts[oFalseRoot] - r.bubbleDew, 0) << pair << ": " << r.firstFalse;
}

// The same over a fine grid, about 380000 solves: run by hand.
TEST_F(RealFluidRoundTripsTest, DISABLED_AFineGridOfEveryPairAndFluid) {
  const auto records = Sweep({24, 16, 20, {0, 0.02L, 0.3L, 0.5L, 0.7L, 0.98L, 1}}, 1e-6L);
  std::printf("%s\n", Report(records).c_str());
}

}  // namespace
}  // namespace ombrel
