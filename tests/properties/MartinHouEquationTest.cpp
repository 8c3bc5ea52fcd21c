// The Martin-Hou equation of state, its correlations and the coefficient
// records. Saturation pressures and liquid densities are checked against hand
// evaluations of the published correlations and against printed refrigerant
// tables; the enthalpy and entropy integrals against the pressure equation
// itself through the Maxwell and Gibbs relations, taken numerically.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ErrorState.h"
#include "properties/martinhou/MartinHouCoefficients.h"
#include "properties/martinhou/MartinHouEquation.h"
#include "support/MartinHouTest.h"

namespace ombrel {
namespace {

using testing::MartinHouTest;

constexpr Extended kPsiaPerKPa = 6.894757L;
constexpr Extended kKgM3PerLbmFt3 = 16.01846L;

// Rankine of a Celsius or Fahrenheit temperature.
Extended RankineOfC(Extended c) { return (c + 273.15L) * 1.8L; }
Extended RankineOfF(Extended f) { return f + 459.67L; }

class MartinHouEquationTest : public MartinHouTest {};

TEST_F(MartinHouEquationTest, RecordsAreSharedAndSizedAsStored) {
  EXPECT_EQ(sizeof(TMartinHouCoefRec), 784u);
  EXPECT_EQ(sizeof(TMartinHouCoefs), 528u);
  std::shared_ptr<TMartinHouCoefRec> first, second;
  LoadMartinHouCoefficients(9, first);
  first->Slot[97] = 12345;  // a refill would wipe this
  LoadMartinHouCoefficients(9, second);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(second->Slot[97], 12345);
  EXPECT_EQ(MartinHouCoefRecords[8].get(), first.get());

  std::shared_ptr<TMartinHouCoefRec> none;
  LoadMartinHouCoefficients(26, none);
  EXPECT_FALSE(none);
  EXPECT_EQ(MartinHouFluidName(0), "");
  EXPECT_EQ(MartinHouFluidName(26), "");
  EXPECT_EQ(MartinHouFluidName(15), "Propane_MH");
  EXPECT_EQ(MartinHouFluidName(21), "R407C");
}

TEST_F(MartinHouEquationTest, ConstantsOfTheSetsAndTheirMarks) {
  struct Case {
    int32_t no;
    double tc, glide, tTriple, layout;
    bool equation;
  };
  const Case cases[] = {
      {1, 848.07, 0, 292.824, 0, true},   {3, 543.60, 0, 165.6, 0, true},   // R13: Tc of the fitted equation
      {6, 753.95, 0, 322.2, 0, true},     {9, 673.65, 0, 305.73, 0, true},
      {10, 729.77, 0, 351.9, 0, false},   {18, 765.3, 0, 242.766, 0, false},
      {21, 647.9, 7, -999, 400, true},    {22, 621.5, 7, -999, 400, false},
      {24, 619, 0, -999, 0, false},       {25, 516.86, 7, -999, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    std::shared_ptr<TMartinHouCoefRec> r;
    LoadMartinHouCoefficients(c.no, r);
    EXPECT_EQ(r->Slot[mhTc], c.tc);
    EXPECT_EQ(r->Slot[mhGlideFlag], c.glide);
    EXPECT_EQ(r->Slot[mhTTriple], c.tTriple);
    EXPECT_EQ(r->Slot[mhMolarMassOrLayout], c.layout);
    EXPECT_EQ(MartinHouSetHasEquation(c.no), c.equation);
    // The equation's gas constant is the set's: no set may lose its R.
    EXPECT_GT(r->Slot[mhR], 0);
  }
  std::shared_ptr<TMartinHouCoefRec> r507a;
  LoadMartinHouCoefficients(24, r507a);
  for (int32_t slot = 66; slot < kMartinHouSlotCount; ++slot) EXPECT_EQ(r507a->Slot[slot], 0) << slot;
}

TEST_F(MartinHouEquationTest, SaturationPressuresAndLiquidDensities) {
  struct Case {
    int32_t no;
    Extended tRankine, psatKPa, psatTolerance;
  };
  // R134a and R22: the published tables give 292.8 / 665.8 and 497.6 / 1044 kPa;
  // the values here are the correlations evaluated by hand.
  const Case cases[] = {
      {9, RankineOfC(0), 293.0L, 0.05L},  {9, RankineOfC(25), 666.0L, 0.05L},
      {5, RankineOfC(0), 497.4L, 0.05L},  {5, RankineOfC(25), 1043.6L, 0.05L},
      {1, RankineOfF(0), 2.561L * kPsiaPerKPa, 0.0005L * kPsiaPerKPa},
      {1, RankineOfF(40), 7.022L * kPsiaPerKPa, 0.0005L * kPsiaPerKPa},
      {2, RankineOfF(0), 23.834L * kPsiaPerKPa, 0.0005L * kPsiaPerKPa},
      {6, RankineOfF(40), 15.07L * kPsiaPerKPa, 0.005L * kPsiaPerKPa},
      {7, RankineOfF(0), 27.97L * kPsiaPerKPa, 0.005L * kPsiaPerKPa},
      {8, RankineOfF(0), 45.78L * kPsiaPerKPa, 0.005L * kPsiaPerKPa},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    Use(c.no);
    EXPECT_NEAR(MartinHouPsat(c.tRankine) * kPsiaPerKPa, c.psatKPa, c.psatTolerance);
    EXPECT_EQ(ErrorNumber, 0);
  }
  Use(9);
  EXPECT_NEAR(MartinHouLiquidDensity(RankineOfC(25)) * kKgM3PerLbmFt3, 1207.3L, 0.05L);
  Use(5);
  EXPECT_NEAR(MartinHouLiquidDensity(RankineOfC(0)) * kKgM3PerLbmFt3, 1284.8L, 0.05L);
}

TEST_F(MartinHouEquationTest, SaturatedVapourVolumesOfTheDowningSets) {
  struct Case {
    int32_t no;
    Extended tF, v, tolerance;
  };
  const Case cases[] = {{1, 0, 13.87L, 0.005L}, {1, 40, 5.430L, 0.0005L}, {2, 0, 1.6098L, 0.00005L}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    Use(c.no);
    const Extended T = RankineOfF(c.tF);
    Extended v;
    MartinHouVolume(T, MartinHouPsat(T), v);
    EXPECT_NEAR(v, c.v, c.tolerance);
    EXPECT_EQ(ErrorNumber, 0);
  }
}

TEST_F(MartinHouEquationTest, CriticalPressuresOfTheDowningSets) {
  // At (Tc, vc) of each set the equation gives the critical pressure; R502's
  // 591.00 holds only with the second factor in the denominator.
  struct Case {
    int32_t no;
    Extended pc;
  };
  const Case cases[] = {{1, 639.51L}, {2, 596.90L}, {3, 561.26L}, {4, 543.16L},
                        {6, 473.19L}, {7, 641.93L}, {8, 591.00L}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    Use(c.no);
    EXPECT_NEAR(MartinHouPressure(MHCoef(mhTc), MHCoef(mhVc)), c.pc, 0.006L);
  }
}

TEST_F(MartinHouEquationTest, DerivativesAndIntegralsAgreeWithThePressureEquation) {
  // (dP/dv)_T and (dP/dT)_v against central differences of P; (ds/dv)_T =
  // J (dP/dT)_v (Maxwell) and (du/dT)_v = T (ds/dT)_v (Gibbs), u = h - J P v.
  // R502 carries the exponential term with its second factor and the C4 term,
  // R134a neither. Without a second factor (R11, R22) the enthalpy and entropy
  // leave the exponential term out, so the relations hold for them only where
  // alpha v is past 30 and the pressure leaves it out too.
  struct Case {
    int32_t no;
    Extended tF, v;
  };
  const Case cases[] = {{1, 300, 0.06L}, {5, 150, 0.06L}, {8, 200, 0.026L}, {8, 100, 0.5L}, {9, 100, 0.4L}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    Use(c.no);
    const Extended T = RankineOfF(c.tF), v = c.v;
    const Extended dT = 1e-3L, dv = 1e-6L * v;
    const Extended pT = (MartinHouPressure(T + dT, v) - MartinHouPressure(T - dT, v)) / (2 * dT);
    const Extended pv = (MartinHouPressure(T, v + dv) - MartinHouPressure(T, v - dv)) / (2 * dv);
    EXPECT_NEAR(MartinHouDPDT(T, v), pT, 1e-6L * std::fabs(pT));
    EXPECT_NEAR(MartinHouDPDV(T, v), pv, 1e-6L * std::fabs(pv));

    auto u = [](Extended t, Extended vol) {
      const Extended p = MartinHouPressure(t, vol);
      return MartinHouEnthalpyAt(t, vol, p) - kMartinHouJ * p * vol;
    };
    const Extended sv = (MartinHouEntropyAt(T, v + dv) - MartinHouEntropyAt(T, v - dv)) / (2 * dv);
    EXPECT_NEAR(sv, kMartinHouJ * pT, 1e-6L * std::fabs(sv));
    const Extended uT = (u(T + dT, v) - u(T - dT, v)) / (2 * dT);
    const Extended sT = (MartinHouEntropyAt(T + dT, v) - MartinHouEntropyAt(T - dT, v)) / (2 * dT);
    EXPECT_NEAR(uT, T * sT, 1e-6L * uT);
    EXPECT_EQ(ErrorNumber, 0);
  }
}

TEST_F(MartinHouEquationTest, TheVolumeTermDropsOutBeyondItsGuards) {
  // R11, alpha = 580: at v = 0.06 alpha v = 34.8, past every guard; at 0.04 it
  // is 23.2, past the entropy's 18 only.
  Use(1);
  const Extended T = RankineOfF(300);
  const Extended E = std::exp(-MHCoef(mhK) * T / MHCoef(mhTc));
  const Extended v = 0.06L, w = v - MHCoef(mhB);
  Extended p = MHCoef(mhR) * T / w;
  for (int32_t i = 2; i <= 5; ++i)
    p += (MHCoef(MartinHouA(i)) + MHCoef(MartinHouB(i)) * T + MHCoef(MartinHouC(i)) * E) / std::pow(w, i);
  EXPECT_NEAR(MartinHouPressure(T, v), p, 1e-12L * p);

  // v below b: the equation stays finite.
  EXPECT_TRUE(std::isfinite(MartinHouPressure(T, 0.001L)));
  EXPECT_TRUE(std::isfinite(MartinHouEntropyAt(T, 0.001L)));
}

TEST_F(MartinHouEquationTest, SaturationPressureRangeAndTheDroppedTerm) {
  Use(9);
  EXPECT_EQ(MartinHouPsat(0), -999);
  EXPECT_EQ(ErrorNumber, kErrNotConvergedProperty);
  ClearError();
  EXPECT_EQ(MartinHouPsat(10001), -999);
  EXPECT_EQ(ErrorNumber, kErrNotConvergedProperty);
  ClearError();
  EXPECT_GT(MartinHouPsat(10000), 0);
  EXPECT_EQ(ErrorNumber, 0);
  // The (1 - T/Tc)^1.5 term vanishes at Tc itself: no jump there.
  const Extended tc = MHCoef(mhTc);
  EXPECT_NEAR(MartinHouPsat(tc), MartinHouPsat(tc - 1e-9L), 1e-6L);

  // R12 has no last term (E = F = 0): the four-term form by hand.
  Use(2);
  const Extended T = RankineOfF(0);
  const Extended log10P = MHCoef(mhVpA) + MHCoef(mhVpB) / T + MHCoef(mhVpC) * std::log10(T) + MHCoef(mhVpD) * T;
  // The program's common logarithm divides by 2.3025851, not ln 10.
  EXPECT_NEAR(MartinHouPsat(T), std::pow(10.0L, log10P), 1e-6L * MartinHouPsat(T));
}

TEST_F(MartinHouEquationTest, CompressedLiquidVolumeIsTheSaturatedLiquids) {
  Use(9);
  const Extended T = RankineOfC(0);
  Extended v;
  MartinHouVolume(T, MartinHouPsat(T) + 100, v);
  EXPECT_EQ(v, 1 / MartinHouLiquidDensity(T));
  // A pressure of 0 is taken as 1 psia: a vapour far from the liquid.
  MartinHouVolume(RankineOfC(50), 0, v);
  Extended atOne;
  MartinHouVolume(RankineOfC(50), 1, atOne);
  EXPECT_EQ(v, atOne);
  EXPECT_GT(v, 50);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(MartinHouEquationTest, SaturationTemperatureUpToTheCriticalPoint) {
  Use(9);
  const Extended tc = MHCoef(mhTc);
  for (Extended tC : {-40.0L, 0.0L, 60.0L}) {
    SCOPED_TRACE(static_cast<double>(tC));
    const Extended T = RankineOfC(tC);
    const Extended t = MartinHouTsat(MartinHouPsat(T));
    EXPECT_EQ(ErrorNumber, 0);
    // The search stops within 0.1 psia.
    EXPECT_NEAR(MartinHouPsat(t), MartinHouPsat(T), 0.1L);
  }
  // At and above the pressure just below Tc the march would never turn: Tc,
  // without an error up to Pc and with 209 above it. R22's correlation ends
  // below its Pc, R134a's above.
  EXPECT_EQ(MartinHouTsat(MHCoef(mhPc) + 10), tc);
  EXPECT_EQ(ErrorNumber, kErrAboveCriticalPoint);
  Use(5);
  ASSERT_LT(MartinHouPsat(MHCoef(mhTc) - 0.01L), MHCoef(mhPc));
  for (Extended p : {MartinHouPsat(MHCoef(mhTc) - 0.01L), MHCoef(mhPc)}) {
    EXPECT_EQ(MartinHouTsat(p), MHCoef(mhTc));
    EXPECT_EQ(ErrorNumber, 0);
  }
  EXPECT_EQ(MartinHouTsat(MHCoef(mhPc) + 1), MHCoef(mhTc));
  EXPECT_EQ(ErrorNumber, kErrAboveCriticalPoint);
}

TEST_F(MartinHouEquationTest, LatentHeatOfABlendAndInternalEnergy) {
  Use(21);
  const Extended tc = MHCoef(mhTc);
  const Extended T = RankineOfC(0);
  const Extended y = std::cbrt(1 - T / tc);
  const Extended direct = MHCoef(mhHvA) + MHCoef(mhHvB) * y + MHCoef(mhHvC) * y * y + MHCoef(mhHvD) * y * y * y;
  EXPECT_NEAR(MartinHouLatentHeat(T, 1, 0.01L, 50), direct, 1e-12L);
  // Within 1 R of Tc the Clapeyron form takes over: it grows with vg - vf.
  EXPECT_NE(MartinHouLatentHeat(tc - 0.5L, 0.04L, 0.03L, 600), MartinHouLatentHeat(tc - 0.5L, 0.05L, 0.03L, 600));

  MartinHouWorkState = {};
  MartinHouWorkState.h = 100;
  MartinHouWorkState.P = 50;
  MartinHouWorkState.v = 2;
  EXPECT_NEAR(MartinHouIntEnergy(), 100 - 0.18509L * 100, 1e-15L);
}

}  // namespace
}  // namespace ombrel
