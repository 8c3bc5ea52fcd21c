// The 1984 formulation against an independent one: IAPWS-95 at twenty
// single-phase states away from the critical region (reference/SteamIapws95.inc,
// made with Debian's python3-iapws). Both put u and s of the saturated liquid
// at the triple point at zero, so h and s compare directly.
//
// The formulations themselves differ: the 1984 one (on IPTS-68) has the
// enthalpy of vaporisation at the triple point 0.38 kJ/kg below IAPWS-95's
// (2500.54 against 2500.92 kJ/kg; the 1984 tables' own 2675.7 at 100 C
// against 2675.57), which shifts h and s of every vapour state, and its
// vapour densities at a few MPa lie up to 0.12 % apart. The limits are those
// differences, not a fit to this code's results: density 0.15 %, h and s
// 6E-4 of their ranges; the liquid below 500 K agrees to 2E-4.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ErrorState.h"
#include "properties/steam/SteamState.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

struct TReference {
  Extended t, p, rho, h, s;
};

constexpr TReference kReference[] = {
#include "reference/SteamIapws95.inc"
};

class SteamIapws95Test : public testing::PropertyTest {};

TEST_F(SteamIapws95Test, DensityEnthalpyAndEntropyAgree) {
  std::unique_ptr<TSubstance> steam = Make("Steam");
  Extended hMin = 1e9L, hMax = -1e9L, sMin = 1e9L, sMax = -1e9L;
  for (const TReference& r : kReference) {
    hMin = std::min(hMin, r.h);
    hMax = std::max(hMax, r.h);
    sMin = std::min(sMin, r.s);
    sMax = std::max(sMax, r.s);
  }
  Extended worstRho = 0, worstH = 0, worstS = 0;
  for (const TReference& r : kReference) {
    ClearSteamStateCache();
    const testing::PropertyTest::TGiven state = {{'T', r.t}, {'P', r.p}};
    const Extended rho = 1 / Call(*steam, slVolume, state);
    const Extended h = Call(*steam, slEnthalpy, state);
    const Extended s = Call(*steam, slEntropy, state);
    ASSERT_EQ(ErrorNumber, 0) << r.t << " K " << r.p << " kPa";
    const Extended dRho = std::fabs(rho / r.rho - 1);
    const Extended dH = std::fabs(h - r.h) / (hMax - hMin);
    const Extended dS = std::fabs(s - r.s) / (sMax - sMin);
    const bool liquid = r.rho > 500 && r.t < 500;
    const Extended limit = liquid ? 2E-4L : 6E-4L;
    EXPECT_LT(dRho, liquid ? 2E-4L : 1.5E-3L) << r.t << " K " << r.p << " kPa";
    EXPECT_LT(dH, limit) << r.t << " K " << r.p << " kPa: " << h << " vs " << r.h;
    EXPECT_LT(dS, limit) << r.t << " K " << r.p << " kPa: " << s << " vs " << r.s;
    worstRho = std::max(worstRho, dRho);
    worstH = std::max(worstH, dH);
    worstS = std::max(worstS, dS);
  }
  std::printf("largest differences: density %.2Le relative, h %.2Le and s %.2Le of their ranges\n", worstRho, worstH,
              worstS);
}

}  // namespace
}  // namespace ombrel
