#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "evaluator/BesselFunctions.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

using testing::EngineTest;

class BesselFunctionsTest : public EngineTest {};

// The handbook's error bounds of each form, carried to the function's value
// (the large-argument forms of J and Y: (bound of f + f * bound of theta) / sqrt x).
const double kTwoOverPi = 2 / std::numbers::pi;
double TolJ0(double x) { return x <= 3 ? 5e-8 : (1.6e-8 + 0.8 * 7e-8) / std::sqrt(x); }
double TolY0(double x) {
  return x <= 3 ? 1.4e-8 + kTwoOverPi * std::fabs(std::log(x / 2)) * 5e-8 : TolJ0(x);
}
double TolJ1(double x) {
  return x <= 3 ? std::fabs(x) * 1.3e-8 : (4e-8 + 0.8 * 9e-8) / std::sqrt(x);
}
double TolY1(double x) {
  return x <= 3 ? (1.1e-7 + kTwoOverPi * x * std::fabs(std::log(x / 2)) * TolJ1(x)) / x : TolJ1(x);
}
double TolI0(double x) { return x <= 3.75 ? 1.6e-7 : 1.9e-7 * std::exp(x) / std::sqrt(x); }
double TolI1(double x) {
  return x <= 3.75 ? std::fabs(x) * 8e-9 : 2.2e-7 * std::exp(x) / std::sqrt(x);
}
double TolK0(double x) {
  return x <= 2 ? 1e-8 + std::fabs(std::log(x / 2)) * 1.6e-7 : 1.9e-7 * std::exp(-x) / std::sqrt(x);
}
double TolK1(double x) {
  return x <= 2 ? (8e-9 + x * std::fabs(std::log(x / 2)) * x * 8e-9) / x
                : 2.2e-7 * std::exp(-x) / std::sqrt(x);
}

struct TBesselUnderTest {
  const char* name;
  TBesselFunction f;
  double (*tolerance)(double);
};
const TBesselUnderTest J0{"J0", BesselJ0, TolJ0}, Y0{"Y0", BesselY0, TolY0},
    J1{"J1", BesselJ1, TolJ1}, Y1{"Y1", BesselY1, TolY1}, I0{"I0", BesselI0, TolI0},
    I1{"I1", BesselI1, TolI1}, K0{"K0", BesselK0, TolK0}, K1{"K1", BesselK1, TolK1};

TEST_F(BesselFunctionsTest, ValuesOnBothSidesOfEachSwitchAreWithinTheHandbookBounds) {
  // References: mpmath at 30 digits, rounded to 15. Switches: J, Y at 3; I at 3.75; K at 2.
  struct Case {
    const TBesselUnderTest& fn;
    double x, reference;
  } cases[] = {
      {J0, 0, 1.0},
      {J0, 1, 0.765197686557967},
      {J0, 2.5, -0.048383776468198},
      {J0, 2.9, -0.224311545791968},
      {J0, 3, -0.260051954901933},
      {J0, 3.1, -0.292064347650698},
      {J0, 3.5, -0.380127739987263},
      {J0, 10, -0.245935764451348},
      {J0, -2.5, -0.048383776468198},
      {J0, -3, -0.260051954901933},
      {Y0, 0.1, -1.53423865135037},
      {Y0, 1, 0.088256964215677},
      {Y0, 2.9, 0.40791176923625},
      {Y0, 3, 0.37685001001279},
      {Y0, 3.1, 0.343102889354498},
      {Y0, 5, -0.308517625249034},
      {Y0, 20, 0.0626405968093838},
      {J1, 0, 0.0},
      {J1, 0.5, 0.242268457674874},
      {J1, 2.9, 0.375427481813096},
      {J1, 3, 0.339058958525936},
      {J1, 3.1, 0.300921133101058},
      {J1, 8, 0.234636346853915},
      {J1, -2.5, -0.497094102464274},
      {Y1, 0.1, -6.45895109470203},
      {Y1, 1, -0.781212821300289},
      {Y1, 2.9, 0.295940054607675},
      {Y1, 3.1, 0.349629482267696},
      {Y1, 10, 0.249015424206954},
      {I0, 1, 1.26606587775201},
      {I0, 3.7, 8.7386175241694},
      {I0, 3.75, 9.11894586084457},
      {I0, 3.8, 9.51688802609896},
      {I0, 10, 2815.71662846625},
      {I0, 20, 43558282.5595535},
      {I0, -2, 2.27958530233607},
      {I0, -3.75, 9.11894586084457},
      {I1, 0.5, 0.257894305390896},
      {I1, 3.7, 7.43574579653534},
      {I1, 3.8, 8.14042457890796},
      {I1, 8, 399.87313678256},
      {I1, -2, -1.59063685463733},
      {K0, 0.1, 2.42706902470202},
      {K0, 1, 0.421024438240708},
      {K0, 1.9, 0.128845979276047},
      {K0, 2, 0.113893872749533},
      {K0, 2.1, 0.100783740889967},
      {K0, 5, 0.00369109833404259},
      {K0, 20, 5.74123781533652e-10},
      {K1, 0.1, 9.85384478087061},
      {K1, 1, 0.601907230197235},
      {K1, 1.9, 0.159660153032668},
      {K1, 2.1, 0.122746411533508},
      {K1, 10, 1.86487734538256e-5},
  };
  for (const Case& c : cases) {
    double value = static_cast<double>(c.fn.f(c.x));
    EXPECT_NEAR(value, c.reference, c.fn.tolerance(std::fabs(c.x)) + 1e-15)
        << c.fn.name << "(" << c.x << ")";
  }
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(BesselFunctionsTest, OutOfRangeArgumentsGiveErrorWithTheFunctionName) {
  struct Case {
    TBesselFunction f;
    Extended x;
    const char* name;
  } cases[] = {
      {BesselJ0, -4, "BESSEL_J0"}, {BesselJ0, -3.0001L, "BESSEL_J0"},
      {BesselJ1, -4, "BESSEL_J1"}, {BesselI0, -3.76L, "BESSEL_I0"},
      {BesselI1, -4, "BESSEL_I1"}, {BesselY0, 0, "BESSEL_Y0"},
      {BesselY1, -1, "BESSEL_Y1"}, {BesselK0, 0, "BESSEL_K0"},
      {BesselK1, -2, "BESSEL_K1"},
  };
  for (const Case& c : cases) {
    ClearError();
    EXPECT_EQ(c.f(c.x), -1) << c.name;
    EXPECT_EQ(ErrorNumber, 226) << c.name;
    EXPECT_EQ(GetMessageText(226), std::string("The argument to the ") + c.name +
                                       " function is out of the allowable range.");
  }
}

TEST_F(BesselFunctionsTest, LargeArgumentsGoThroughTheGuardedExponential) {
  EXPECT_EQ(BesselK0(20000), 0);
  EXPECT_EQ(BesselK1(20000), 0);
  EXPECT_EQ(ErrorNumber, 0);
  BesselI0(10001);
  EXPECT_EQ(ErrorNumber, 323);
}

TEST_F(BesselFunctionsTest, SubCodesFollowTheCompilersNumbering) {
  const TBesselFunction expected[] = {BesselI0, BesselI1, BesselJ0, BesselJ1,
                                      BesselK0, BesselK1, BesselY0, BesselY1};
  for (int32_t code = 1; code <= 8; ++code)
    EXPECT_EQ(BesselFunctionOfSubCode(code), expected[code - 1]) << code;
  EXPECT_EQ(BesselFunctionOfSubCode(0), nullptr);
  EXPECT_EQ(BesselFunctionOfSubCode(9), nullptr);
}

}  // namespace
}  // namespace ombrel
