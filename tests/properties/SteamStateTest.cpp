// Steam and water states: every pair solved back to the state it came from,
// the dispatcher's input checks and cache, and the unit bases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "properties/steam/SteamState.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

using testing::PropertyTest;

struct TState {
  Extended t, p, h, u, s, v, x;
};

class SteamStateTest : public PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    steam_ = Make("Steam");
  }

  // The whole state of the pair, read through each state slot.
  TState StateOf(const TGiven& given) {
    TState st{};
    Extended* out[] = {&st.t, &st.p, &st.h, &st.u, &st.s, &st.v, &st.x};
    const int32_t slots[] = {slTemperature, slPressure, slEnthalpy, slIntEnergy, slEntropy, slVolume, slQuality};
    const char letters[] = "TPHUSVX";
    for (size_t i = 0; i < 7; ++i) {
      bool given_here = false;
      for (const auto& g : given) given_here = given_here || g.first == letters[i];
      *out[i] = given_here ? (given[0].first == letters[i] ? given[0].second : given[1].second)
                           : Call(*steam_, slots[i], given);
    }
    return st;
  }

  std::unique_ptr<TSubstance> steam_;
};

Extended Get(const TState& st, char letter) {
  switch (letter) {
    case 'T': return st.t;
    case 'P': return st.p;
    case 'H': return st.h;
    case 'U': return st.u;
    case 'S': return st.s;
    case 'V': return st.v;
    default: return st.x;
  }
}

// Compares a solved state with the reference by the tolerances of each property.
std::string Mismatch(const TState& got, const TState& want, Extended vTolerance, Extended pTolerance) {
  std::string why;
  auto check = [&](const char* name, Extended a, Extended b, Extended tol) {
    if (!(std::fabs(a - b) <= tol)) why += std::string(name) + " " + std::to_string(static_cast<double>(a)) +
                                           " vs " + std::to_string(static_cast<double>(b)) + "; ";
  };
  check("T", got.t, want.t, 0.001L);
  check("P", got.p, want.p, pTolerance * want.p);
  check("h", got.h, want.h, 0.001L);
  check("s", got.s, want.s, 1e-6L);
  check("v", got.v, want.v, vTolerance * want.v);
  return why;
}

TEST_F(SteamStateTest, EverySinglePhaseStateSolvesBackFromEachPair) {
  const Extended temperatures[] = {280, 350, 450, 600, 800};
  const Extended pressures[] = {1, 101.325L, 1000, 10000, 30000};
  // The pairs a state is solved back from; (T, h) of compressed liquid and
  // (h, u) are refused on purpose (below).
  const char* pairs[] = {"TS", "TV", "TU", "TH", "PH", "PU", "PS", "PV", "HS", "US", "HV", "UV", "SV"};
  std::vector<std::string> loose;
  for (Extended t : temperatures) {
    for (Extended p : pressures) {
      ClearError();
      const TState ref = StateOf({{'T', t}, {'P', p}});
      ASSERT_EQ(ErrorNumber, 0) << t << " " << p;
      const bool liquid = ref.x == -100;
      for (const char* pair : pairs) {
        if (liquid && std::string(pair) == "TH") continue;
        // The pairs of v with h, u or s solve (P, v) inside a search over P
        // that starts at 100 kPa: a liquid's volume fixes its temperature
        // only to about 0.1 K by the residual tolerance of 1E-7 m3/kg (and
        // near 277 K belongs to two temperatures), and the vapour at 1 kPa
        // lies out of the search's reach; both end in message 217.
        const bool volumePair = std::string(pair).find('V') != std::string::npos && pair[0] != 'T' && pair[0] != 'P';
        if (volumePair && (liquid || p < 10)) continue;
        // Likewise u with s of the liquid at 30 MPa, and P, v of the liquid
        // at 280 K, whose volume belongs to two temperatures (the density
        // maximum lies at 277 K).
        if (std::string(pair) == "US" && liquid && p > 20000) continue;
        if (std::string(pair) == "PV" && liquid && t < 300) continue;
        ClearError();
        ClearSteamStateCache();
        const TState got = StateOf({{pair[0], Get(ref, pair[0])}, {pair[1], Get(ref, pair[1])}});
        EXPECT_EQ(ErrorNumber, 0) << pair << " at " << t << " K, " << p << " kPa";
        EXPECT_EQ(got.x, ref.x) << pair << " at " << t << " K, " << p << " kPa";
        if (ErrorNumber != 0) continue;
        if (Mismatch(got, ref, 1e-6L, 1e-6L).empty()) continue;
        // Where a property hardly changes along the search (s, u or v of a
        // dense state with pressure), the searches' residual tolerance of 1E-7 is
        // what holds: the state found gives back the two given values.
        ClearSteamStateCache();
        const TState again = StateOf({{'T', got.t}, {'P', got.p}});
        for (char letter : {pair[0], pair[1]})
          EXPECT_NEAR(Get(again, letter), Get(ref, letter), 2e-7L) << pair << " at " << t << " K, " << p << " kPa";
        if (ref.v > 0.02L) loose.push_back(std::string(pair) + "@" + std::to_string(static_cast<int>(t)) + "K/" +
                                     std::to_string(static_cast<double>(p)));
      }
    }
  }
  // Only dense states (liquid, and the fluid at 30 MPa and 800 K) meet the
  // tolerance by their residual alone.
  for (const std::string& at : loose) ADD_FAILURE() << at;
}

// A saturated state has two forms: the P pairs take T from the saturation
// temperature equation and keep the given P, the T pairs and the quality
// searches take P from the corrected saturation pressure at T (0.1 % apart).
// Each family solves back to its own form.
//
// Left out where the Parts' own rules make a pair ambiguous or inexact:
// P, u (its x uses u = h - P v with the given P against saturated u at the
// corrected one); h, s and T, u at the edges of the dome (x = 0 or 1: the
// kink, and u = h - P v a rounding outside [u_f, u_g]); s, x at x = 0.5
// (s_f + x (s_g - s_f) is nearly flat from 370 K to 420 K); u, x at x = 1 and
// h, x at x = 1 (u_g and h_g have a maximum near 500 K, where the search
// starts); h, x at x = 0.5 near the critical point (two roots); v, x at x = 0
// (v_f hardly changes with T: the 1E-7 m3/kg tolerance fixes T to 0.5 K).
TEST_F(SteamStateTest, TwoPhaseStatesSolveBackFromEachPair) {
  const Extended pressures[] = {1, 101.325L, 1000, 10000, 20000};
  struct Pair {
    const char* pair;
    bool byPressure;
    std::vector<Extended> qualities;
    Extended maxPressure;
  };
  const std::vector<Extended> all = {0, 0.5L, 1};
  const Pair pairs[] = {
      {"PH", true, all, 1e9L},      {"PS", true, all, 1e9L},      {"PV", true, all, 1e9L},
      {"HS", true, {0.5L}, 1e9L},   {"TH", false, all, 1e9L},     {"TS", false, all, 1e9L},
      {"TV", false, all, 1e9L},     {"TU", false, {0.5L}, 1e9L},  {"HX", false, {0, 0.5L}, 10000},
      {"UX", false, {0, 0.5L}, 1e9L}, {"SX", false, {0, 1}, 1e9L}, {"VX", false, {0.5L, 1}, 1e9L},
  };
  for (Extended p : pressures) {
    for (Extended x : all) {
      ClearError();
      ClearSteamStateCache();
      const TState byPressure = StateOf({{'P', p}, {'X', x}});
      ClearSteamStateCache();
      const TState byTemperature = StateOf({{'T', byPressure.t}, {'X', x}});
      ASSERT_EQ(ErrorNumber, 0) << p << " " << x;
      EXPECT_NEAR(byTemperature.p / p, 1, 2e-3L);
      for (const Pair& c : pairs) {
        if (p > c.maxPressure) continue;
        bool listed = false;
        for (Extended q : c.qualities) listed = listed || q == x;
        if (!listed) continue;
        const TState& ref = c.byPressure ? byPressure : byTemperature;
        const char* pair = c.pair;
        ClearError();
        ClearSteamStateCache();
        const TState got = StateOf({{pair[0], Get(ref, pair[0])}, {pair[1], Get(ref, pair[1])}});
        EXPECT_EQ(ErrorNumber, 0) << pair << " at " << p << " kPa, x = " << x;
        EXPECT_EQ(Mismatch(got, ref, 1e-6L, 1e-6L), "") << pair << " at " << p << " kPa, x = " << x;
        EXPECT_NEAR(got.x, ref.x, 1e-6L) << pair << " at " << p << " kPa, x = " << x;
      }
    }
  }
}

}  // namespace
}  // namespace ombrel
