// R134a: the tables against the publication's equation, the ancillary
// series, the viscosity's bounds and the reference states.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "properties/realfluid/fluids/R134a.h"
#include "support/HelmholtzStateCheck.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

using testing::PropertyTest;

class R134aFluidTest : public PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    object_ = Make("R134a");
    ASSERT_TRUE(object_);
    fluid_ = dynamic_cast<TR134aFluid*>(object_.get());
    ASSERT_NE(fluid_, nullptr);
  }
  void TearDown() override {
    FluidTable[47].ReferenceState = rsDefault;
    PropertyTest::TearDown();
  }
  Extended Of(int32_t slot, const TGiven& given) { return Call(*object_, slot, given); }
  std::unique_ptr<TSubstance> object_;
  TR134aFluid* fluid_ = nullptr;
};

// The verification states of R134a.md (an independent evaluation of the same
// equation), at the equation's 374.18 K, 4.978830171 mol/dm^3 and 8.314471.
TEST_F(R134aFluidTest, TheTablesReproduceThePublishedEquation) {
  testing::ExpectVerificationStates(R134aEquation(), 374.18L, 4.978830171000001L, 8.314471L, 102.032L, {
      {250, 13.4306L, 0.999232147L, 130.978931L, 734.343371L},
      {330, 0.196546L, 0.500000401L, 97.3582968L, 162.169223L},
      {420, 6.49572L, 9.99999209L, 207.970263L, 184.9475L},
      {378, 3.25277L, 4.20000033L, 579.491759L, 102.165301L}
  });
}

TEST_F(R134aFluidTest, AncillarySeriesAboveTheirCriticalTemperature) {
  // A negative theta has no real powers: the liquid series keeps its constant.
  EXPECT_EQ(TR134aFluid::LiquidDensitySeries(380), 518.2L);
  // The vapour series takes |theta|: 380 K reads like 368.36 K.
  EXPECT_NEAR(TR134aFluid::VaporDensitySeries(380), TR134aFluid::VaporDensitySeries(2 * 374.18L - 380), 1e-12L);
  EXPECT_GT(fluid_->AncillaryVaporDensity(380), 0);
}

TEST_F(R134aFluidTest, ViscosityBounds) {
  // A compressed liquid at 210 K: 1520 kg/m^3 is delta_v 2.969, 1521 is 2.971.
  const Extended eta = Of(slViscosity, {{'T', 210}, {'V', 1 / 1520.0L}});
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_GT(eta, 1e-4L);
  EXPECT_LT(eta, 2e-3L);
  EXPECT_EQ(Of(slViscosity, {{'T', 210}, {'V', 1 / 1521.0L}}), kPropertyFailValue);
  EXPECT_EQ(ErrorNumber, kErrFreeText);
  EXPECT_EQ(ErrorText.rfind("The R134a viscosity correlation is valid for critical densities between 0 and 2.97. "
                            "The critical density for this state is 2.97",
                            0),
            0u)
      << ErrorText;
  ClearError();
  // The dilute gas at 300 K by hand: Omega = exp(0.355404 - 0.464337 L +
  // 0.0257353 L^2), L = ln(300/299.363), eta0 = 2.1357e-5 sqrt(M T) /
  // (0.468932^2 Omega) mPa-s = 1.192142e-5 Pa-s.
  EXPECT_NEAR(R134aViscosity(*fluid_, 0, 300), 1.192142e-5L, 1e-10L);
  EXPECT_EQ(Of(slViscosity, {{'T', 300}, {'X', 0.5L}}), kPropertyFailValue);
  EXPECT_EQ(ErrorNumber, 214);
  ClearError();
  EXPECT_GT(Of(slConductivity, {{'T', 300}, {'X', 0}}), 0.05L);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(R134aFluidTest, ReferenceStates) {
  const TGiven liquid{{'T', 233.15L}, {'X', 0}};
  EXPECT_NEAR(Of(slEnthalpy, liquid), 0, 1e-6L);
  EXPECT_NEAR(Of(slEntropy, liquid), 0, 1e-9L);
  FluidTable[47].ReferenceState = rsIIR;
  object_ = Make("R134a");
  ASSERT_TRUE(object_);
  const TGiven iir{{'T', 273.15L}, {'X', 0}};
  EXPECT_NEAR(Of(slEnthalpy, iir), 200, 1e-6L);
  EXPECT_NEAR(Of(slEntropy, iir), 1, 1e-9L);
  EXPECT_EQ(ErrorNumber, 0);
}

}  // namespace
}  // namespace ombrel
