// Steam_IAPWS against an independent evaluation of IAPWS-95 (Debian's
// python3-iapws, reference/make_steam_iapws95_fluid.py), and round trips from
// every pair of properties back to the state. The tolerances come from what
// the program does on purpose: R/M of the instance (3.4e-6 above IAPWS-95's
// R_w) in h, s and the density, numeric differences in w, and the 1992
// saturation equations in place of the phase equilibrium.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/ErrorState.h"
#include "properties/realfluid/RealFluidState.h"
#include "properties/realfluid/fluids/SteamIAPWS.h"
#include "support/PropertyTest.h"
#include "support/RealFluidEquilibrium.h"

namespace ombrel {
namespace {

using testing::PropertyTest;

struct TSinglePhaseRow {
  Extended T, P, rho, h, s, cp, cv, w;
};
struct TSaturationRow {
  Extended T, P, vl, vv, hl, hv, sl, sv;
};
#include "reference/SteamIapws95Fluid.inc"

class SteamIAPWSReferenceTest : public PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    water_ = Make("Steam_IAPWS");
    ASSERT_TRUE(water_);
  }
  Extended Of(int32_t slot, const TGiven& given) { return Call(*water_, slot, given); }
  std::unique_ptr<TSubstance> water_;
};

TEST_F(SteamIAPWSReferenceTest, SinglePhaseStates) {
  Extended worstRho = 0, worstH = 0, worstS = 0, worstCp = 0, worstCv = 0, worstW = 0;
  for (const TSinglePhaseRow& r : kSinglePhase) {
    const TGiven tp{{'T', r.T}, {'P', r.P}};
    const Extended rho = 1 / Of(slVolume, tp), h = Of(slEnthalpy, tp), s = Of(slEntropy, tp);
    const Extended cp = Of(slSpecHeat, tp), cv = Of(slCv, tp), w = Of(slSoundSpeed, tp);
    ASSERT_EQ(ErrorNumber, 0) << r.T << " K " << r.P << " kPa";
    worstRho = std::max(worstRho, std::fabs(rho / r.rho - 1));
    worstH = std::max(worstH, std::fabs(h - r.h));
    worstS = std::max(worstS, std::fabs(s - r.s));
    worstCp = std::max(worstCp, std::fabs(cp / r.cp - 1));
    worstCv = std::max(worstCv, std::fabs(cv / r.cv - 1));
    worstW = std::max(worstW, std::fabs(w / r.w - 1));
    EXPECT_NEAR(rho / r.rho, 1, 1e-5L) << r.T << " K " << r.P << " kPa";
    EXPECT_NEAR(h, r.h, 0.02L) << r.T << " K " << r.P << " kPa";
    EXPECT_NEAR(s, r.s, 5e-5L) << r.T << " K " << r.P << " kPa";
    EXPECT_NEAR(cp / r.cp, 1, 1e-5L) << r.T << " K " << r.P << " kPa";
    EXPECT_NEAR(cv / r.cv, 1, 1e-5L) << r.T << " K " << r.P << " kPa";
    EXPECT_NEAR(w / r.w, 1, 2e-4L) << r.T << " K " << r.P << " kPa";
  }
  RecordProperty("largest", (::testing::Message() << "rho " << static_cast<double>(worstRho) << " h "
                                                 << static_cast<double>(worstH) << " s " << static_cast<double>(worstS)
                                                 << " cp " << static_cast<double>(worstCp) << " cv "
                                                 << static_cast<double>(worstCv) << " w " << static_cast<double>(worstW)).GetString());
}

TEST_F(SteamIAPWSReferenceTest, SaturatedStates) {
  for (const TSaturationRow& r : kSaturation) {
    EXPECT_NEAR(Of(slPSat, {{'T', r.T}}) / r.P, 1, 5e-5L) << r.T;
    const TGiven liquid{{'T', r.T}, {'X', 0}}, vapour{{'T', r.T}, {'X', 1}};
    EXPECT_NEAR(Of(slVolume, liquid) / r.vl, 1, 3e-4L) << r.T;
    EXPECT_NEAR(Of(slVolume, vapour) / r.vv, 1, 3e-4L) << r.T;
    EXPECT_NEAR(Of(slEnthalpy, liquid), r.hl, 0.3L) << r.T;
    EXPECT_NEAR(Of(slEnthalpy, vapour), r.hv, 0.3L) << r.T;
    EXPECT_NEAR(Of(slEntropy, liquid), r.sl, 5e-4L) << r.T;
    EXPECT_NEAR(Of(slEntropy, vapour), r.sv, 5e-4L) << r.T;
    EXPECT_NEAR(Of(slTSat, {{'P', r.P}}), r.T, 0.01L) << r.T;
    ASSERT_EQ(ErrorNumber, 0) << r.T;
  }
}

// The equation's own phase equilibrium reproduces the reference table's
// (python3-iapws solves the same equality with R_w; R/M of the instance
// scales the pressure by 3.4e-6), and the 1992 saturation equations lie
// within their published accuracy of it.
TEST_F(SteamIAPWSReferenceTest, TheEquationsOwnPhaseEquilibrium) {
  auto* fluid = dynamic_cast<TSteamIAPWSFluid*>(water_.get());
  for (const TSaturationRow& r : kSaturation) {
    const testing::TPhaseEquilibrium eq = testing::SolvePhaseEquilibrium(*fluid, r.T);
    ASSERT_TRUE(eq.converged) << r.T;
    EXPECT_NEAR(eq.P / r.P, 1, 1e-5L) << r.T;
    EXPECT_NEAR(eq.rhoLiquid * r.vl, 1, 1e-9L) << r.T;
    EXPECT_NEAR(eq.rhoVapour * r.vv, 1, 1e-5L) << r.T;
    EXPECT_NEAR(fluid->AncillaryPsat(r.T, 0) / eq.P, 1, 5e-5L) << r.T;
  }
}

// Every pair of the state's own properties gives the state back: T within
// 0.001 K and P within 1e-6 relative.
TEST_F(SteamIAPWSReferenceTest, RoundTripsFromEveryPair) {
  struct Start {
    Extended T, P, x;  // x < 0: single phase given by T and P, else (T, x)
  };
  const Start starts[] = {
      {280, 1000, -1}, {300, 100000, -1}, {350, 1, -1},      {450, 20000, -1}, {500, 100, -1},
      {600, 5000, -1}, {700, 30000, -1},  {800, 100000, -1}, {1000, 10, -1},   {1000, 50000, -1},
      {300, 0, 0},     {400, 0, 0.5L},    {500, 0, 1},       {600, 0, 0.5L},   {350, 0, 1},
  };
  const char letters[] = "TPHUSVX";
  for (const Start& st : starts) {
    const TGiven given = st.x < 0 ? TGiven{{'T', st.T}, {'P', st.P}} : TGiven{{'T', st.T}, {'X', st.x}};
    const Extended value[7] = {st.T,
                               st.x < 0 ? st.P : Of(slPressure, given),
                               Of(slEnthalpy, given),
                               Of(slIntEnergy, given),
                               Of(slEntropy, given),
                               Of(slVolume, given),
                               st.x};
    ASSERT_EQ(ErrorNumber, 0) << st.T;
    const int last = st.x < 0 ? 6 : 7;
    for (int i = 0; i < last; ++i) {
      for (int j = i + 1; j < last; ++j) {
        if ((i == 0 && j == 1) || (i == 2 && j == 3)) continue;  // the start itself; (h, u) is refused
        if (i == 0 && j == 6) continue;
        const TGiven pair{{letters[i], value[i]}, {letters[j], value[j]}};
        const std::string from = std::string(1, letters[i]) + letters[j];
        if (i != 0) {
          EXPECT_NEAR(Of(slTemperature, pair), st.T, 0.001L) << st.T << " K x " << st.x << " from " << from;
        }
        if (i != 1 && j != 1) {
          EXPECT_NEAR(Of(slPressure, pair) / value[1], 1, 1e-6L) << st.T << " K x " << st.x << " from " << from;
        }
        EXPECT_EQ(ErrorNumber, 0) << st.T << " K x " << st.x << " from " << from;
        ClearError();
      }
    }
  }
}

}  // namespace
}  // namespace ombrel
