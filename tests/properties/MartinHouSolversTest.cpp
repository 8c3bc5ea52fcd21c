// The Martin-Hou root finder and the solvers' own edge cases, in the English
// units the solvers work in.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ErrorState.h"
#include "properties/martinhou/MartinHouCoefficients.h"
#include "properties/martinhou/MartinHouEquation.h"
#include "properties/martinhou/MartinHouSolvers.h"
#include "support/MartinHouTest.h"

namespace ombrel {
namespace {

using testing::MartinHouTest;

TMartinHouStateRec& W = MartinHouWorkState;

class MartinHouSolversTest : public MartinHouTest {};

int calls = 0;
void Flat(Extended& f, Extended, Extended, Extended) {
  ++calls;
  f = 3;
}
// x^2 = B, from any start.
void Square(Extended& f, Extended, Extended b, Extended x) { f = x * x - b; }

TEST_F(MartinHouSolversTest, SecantSearch) {
  Extended x = 5;
  calls = 0;
  MartinHouSecant(x, Flat, 0, 0, 1e-5L);
  EXPECT_EQ(ErrorNumber, kErrNotConvergedProperty);
  EXPECT_EQ(calls, 2);  // the start and the one perturbed point
  ClearError();
  // From 0 the first probe is eps itself.
  x = 0;
  MartinHouSecant(x, Square, 0, 2, 1e-5L);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(x, std::sqrt(2.0L), 1e-5L);
}

TEST_F(MartinHouSolversTest, ABlendsQualityStates) {
  Use(21);
  const Extended P = 50;
  Extended Tb, Td;
  MartinHouSatTemps(P, true, Tb, Td);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(MartinHouPsat(Tb), P, 1e-6L);
  EXPECT_NEAR(MartinHouPdew(Td), P, 1e-6L);
  EXPECT_GT(Td - Tb, 5);  // R407C glides by some 7 K

  // (P, x): T in proportion to x between the bubble and the dew point.
  TMartinHouPair px{P, 0.25L, true, 0};
  MHSolvePX(px);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(W.T, Tb + 0.25L * (Td - Tb), 1e-6L);

  // (s, x) and (v, x) put P between the bubble and dew pressures at T; (h, x) at the bubble pressure.
  TMartinHouPair tx{W.T, 0.5L, true, 0};
  MHSolveTX(tx);
  const Extended s = W.s, h = W.h, T = W.T;
  TMartinHouPair sx{s, 0.5L, true, 0};
  MHSolveSX(sx);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(W.P, MartinHouPsat(W.T) + 0.5L * (MartinHouPdew(W.T) - MartinHouPsat(W.T)), 1e-9L);
  EXPECT_NEAR(W.T, T, 1e-4L);
  TMartinHouPair hx{h, 0.5L, true, 0};
  MHSolveHX(hx);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(W.P, MartinHouPsat(W.T));
}

TEST_F(MartinHouSolversTest, ABlendsPressureAndEnthalpy) {
  Use(21);
  const Extended T = 491.67L;  // 0 C
  const Extended pb = MartinHouPsat(T), pd = MartinHouPdew(T);
  ASSERT_LT(pd, pb);
  // Inside the glide at T the quality follows the pressure.
  TMartinHouPair tp{T, 0.5L * (pb + pd), true, 0};
  MHSolveTPBlend(tp);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(W.x, 0.5L, 1e-12L);
  EXPECT_NEAR(W.P, 0.5L * (pb + pd), 1e-9L);

  // Below the bubble line's enthalpy at P: the compressed liquid keeps h and P.
  TMartinHouPair liquid{T, 0, true, 0};
  MHSolveTX(liquid);
  const Extended hf = W.h, P = 2 * pb;
  TMartinHouPair ph{P, hf - 10, true, 0};
  MHSolvePHBlend(ph);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(W.x, -100);
  EXPECT_EQ(W.h, hf - 10);
  EXPECT_EQ(W.P, P);
  EXPECT_LT(W.T, T);
  // Between the bubble and dew lines at P: a two-phase state.
  TMartinHouPair vapour{T, 1, true, 0};
  MHSolveTX(vapour);
  TMartinHouPair mid{pb, 0.5L * (hf + W.h), true, 0};
  MHSolvePHBlend(mid);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_GT(W.x, 0.3L);
  EXPECT_LT(W.x, 0.7L);
}

TEST_F(MartinHouSolversTest, TemperatureAndPressureAtAndBeyondTheCriticalPoint) {
  Use(9);
  const Extended tc = MHCoef(mhTc);
  TMartinHouPair atTc{tc, 500, false, 0};
  MHSolveTP(atTc);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(W.x, -100);  // taken as the liquid at Tc
  TMartinHouPair above{tc + 1, 500, false, 0};
  MHSolveTP(above);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(W.x, 100);

  // A supercritical state comes back from its other pairs.
  TMartinHouPair tp{720, 800, false, 0};
  MHSolveTP(tp);
  ASSERT_EQ(ErrorNumber, 0);
  const TMartinHouStateRec want = W;
  ASSERT_GT(want.v, MHCoef(mhVc));
  struct Case {
    void (*solve)(TMartinHouPair&);
    Extended v1, v2;
    const char* name;
  };
  const Case cases[] = {
      {MHSolvePV, want.P, want.v, "P,v"}, {MHSolvePH, want.P, want.h, "P,h"}, {MHSolvePS, want.P, want.s, "P,s"},
      {MHSolvePU, want.P, want.u, "P,u"}, {MHSolveTV, want.T, want.v, "T,v"}, {MHSolveTH, want.T, want.h, "T,h"},
      {MHSolveTS, want.T, want.s, "T,s"}, {MHSolveTU, want.T, want.u, "T,u"}, {MHSolveSV, want.s, want.v, "s,v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearError();
    W = {};
    TMartinHouPair in{c.v1, c.v2, false, 0};
    c.solve(in);
    ASSERT_EQ(ErrorNumber, 0);
    EXPECT_NEAR(W.T, want.T, 1e-3L);
    EXPECT_NEAR(W.P, want.P, 1e-6L * want.P);
    EXPECT_NEAR(W.v, want.v, 1e-6L * want.v);
    EXPECT_NEAR(W.h, want.h, 1e-3L);
    EXPECT_EQ(W.x, 100);
  }
  for (bool u : {false, true}) {
    ClearError();
    TMartinHouPair hs{u ? want.u : want.h, want.s, false, 0};
    MHSolveHS(hs, u);
    ASSERT_EQ(ErrorNumber, 0);
    EXPECT_NEAR(W.T, want.T, 1e-3L);
    EXPECT_NEAR(W.P, want.P, 1e-6L * want.P);
    TMartinHouPair hv{u ? want.u : want.h, want.v, false, 0};
    MHSolveHV(hv, u);
    ASSERT_EQ(ErrorNumber, 0);
    EXPECT_NEAR(W.T, want.T, 1e-3L);
    EXPECT_NEAR(W.s, want.s, 1e-6L);
  }
}

TEST_F(MartinHouSolversTest, ASupercriticalEntropyAndEnthalpyWhoseQualitySearchWandersOff) {
  // At 1.1 Tc and 1.2 Pc the two-quality search ends at a temperature below 0;
  // the single-phase search then starts from the critical point.
  Use(9);
  TMartinHouPair tp{1.1L * MHCoef(mhTc), 1.2L * MHCoef(mhPc), false, 0};
  MHSolveTP(tp);
  ASSERT_EQ(ErrorNumber, 0);
  const TMartinHouStateRec want = W;
  TMartinHouPair hs{want.h, want.s, false, 0};
  MHSolveHS(hs, false);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(W.T, want.T, 1e-3L);
  EXPECT_NEAR(W.P, want.P, 1e-6L * want.P);
  EXPECT_EQ(W.x, 100);
}

TEST_F(MartinHouSolversTest, NegativePressuresAndCompressedEnergies) {
  Use(9);
  for (auto solve : {MHSolvePS, MHSolvePH}) {
    ClearError();
    TMartinHouPair in{-1, 0.2L, false, 0};
    solve(in);
    EXPECT_EQ(ErrorNumber, kErrNegativePressureGiven);
  }
  // (P, u) below the saturated liquid's u at P: compressed, h = u + P v.
  ClearError();
  TMartinHouPair tx{460, 0, false, 0};
  MHSolveTX(tx);
  const Extended uf = W.u;
  TMartinHouPair pu{300, uf - 5, false, 0};
  MHSolvePU(pu);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(W.x, -100);
  EXPECT_EQ(W.P, 300);
  EXPECT_NEAR(W.h, W.u + kMartinHouJu * 300 * W.v, 1e-12L);
  EXPECT_EQ(W.u, uf - 5);
}

}  // namespace
}  // namespace ombrel
