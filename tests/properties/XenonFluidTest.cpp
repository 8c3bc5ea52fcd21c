// Xenon's switched term groups at the borders of their rectangles, its
// ideal part's extra terms, and its density ancillaries at the critical
// point.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "properties/realfluid/fluids/Xenon.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

using testing::PropertyTest;

// Bits of TXenonFluid::GroupsOn: terms 1-36, 37-46, 47-56, 57, 58, 59-60,
// 61-68, 69-76, 77-84, 85-92.
enum : uint32_t {
  kAlways = 1,
  k37 = 1u << 1,
  k47 = 1u << 2,
  k57 = 1u << 3,
  k58 = 1u << 4,
  k59 = 1u << 5,
  k61 = 1u << 6,
  k69 = 1u << 7,
  k77 = 1u << 8,
  k85 = 1u << 9,
};

TEST(XenonGroupsTest, TheRectanglesAtTheirBorders) {
  struct Case {
    Extended tau, delta;
    uint32_t in, out;
  };
  const Case cases[] = {
      {1.2L, 1.0131868972L, kAlways | k37 | k58, k47},
      {1.2L, 1.0131868973L, kAlways | k47 | k58, k37},
      {0.9L, 2.1159010009L, kAlways | k59, k47 | k57 | k58},
      {1.2L, 2.1159010009L, kAlways, k47 | k57 | k58 | k59},
      {0.9L, 1.0022688917L, kAlways | k37 | k57 | k61 | k69, k77 | k85},
      {0.9L, 1.0022688918L, kAlways | k37 | k57 | k77 | k85, k61 | k69},
      // Term 57 above 1.0022688917 only while tau <= 1.
      {1.01L, 1.2L, kAlways | k47 | k58 | k77 | k85, k57},
      {1.0L, 1.2L, kAlways | k47 | k57 | k77 | k85, k58},
      {0.852514919L, 0.8L, kAlways | k37 | k57, k61 | k69},
      {1.0L, 0.3690271065L, kAlways, k37 | k57},
  };
  for (const Case& c : cases) {
    const uint32_t on = TXenonFluid::GroupsOn(c.tau, c.delta);
    EXPECT_EQ(on & c.in, c.in) << c.tau << " " << c.delta;
    EXPECT_EQ(on & c.out, 0u) << c.tau << " " << c.delta;
  }
}

class XenonFluidTest : public PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    object_ = Make("Xenon");
    ASSERT_TRUE(object_);
    fluid_ = dynamic_cast<TXenonFluid*>(object_.get());
    ASSERT_NE(fluid_, nullptr);
  }
  std::unique_ptr<TSubstance> object_;
  TXenonFluid* fluid_ = nullptr;
};

// Nothing smooths a border. At delta 1.0131868972 the groups of terms 37-46
// and 47-56 (same n and d) both nearly vanish, so alphaR barely moves; at
// tau = 1 and delta 1.2 term 57 (n = -0.002934457381533466) gives way to
// term 58 (n = -0.001653004813692941), both tau^t = 1 there.
TEST_F(XenonFluidTest, AlphaRJumpsAtTheBorders) {
  const Extended border = 1.0131868972L, tau = 1.2L;
  const Extended n[10] = {0.02448646765175439L, -0.234995427905L,  1.030419761594433L,  -2.355060019685579L,
                          3.090534106298462L,   -2.466924377430232L, 1.222310544646344L, -0.3682045223788832L,
                          0.06189790699982371L, -0.00446204637343553L};
  Extended sum = 0;
  for (int d = 0; d < 10; ++d) sum += n[d] * std::pow(border, d);
  const Extended jump = fluid_->AlphaR(tau, border) - fluid_->AlphaR(tau, std::nextafter(border, 2.0L));
  EXPECT_NEAR(jump, sum * (std::pow(tau, 22.0L) - std::pow(tau, 25.83L)), 1e-13L);
  const Extended step = fluid_->AlphaR(1, 1.2L) - fluid_->AlphaR(std::nextafter(1.0L, 2.0L), 1.2L);
  EXPECT_NEAR(step, -0.002934457381533466L + 0.001653004813692941L, 1e-12L);
}

TEST_F(XenonFluidTest, IdealPartExtraTermsAndZeroDensity) {
  const Extended tau = 1.3L;
  const Extended base = 6.63284367542L - 1.4020567L * tau + 1.5L * std::log(tau);
  EXPECT_NEAR(fluid_->Alpha0(tau, 1.011086L), std::log(1.011086L) + base, 1e-15L);
  EXPECT_NEAR(fluid_->DAlpha0DTau(tau, 1.011086L), 1.5L / tau - 1.4020567L, 1e-15L);
  const Extended extra = 0.19264642L / (tau * tau) - 0.87538506L / tau + 2.4301208L - 2.82129622439L * tau +
                         1.21277456417L * tau * tau - 0.140134189109L * std::pow(tau, 4) +
                         0.44435064L * std::log(tau);
  EXPECT_NEAR(fluid_->Alpha0(tau, 1.5L), std::log(1.5L) + base + extra, 1e-14L);
  // Not with tau at 1.
  EXPECT_NEAR(fluid_->Alpha0(1, 1.5L), std::log(1.5L) + 6.63284367542L - 1.4020567L, 1e-15L);
  EXPECT_NEAR(fluid_->Alpha0(tau, 0), std::log(1e-6L) + base, 1e-15L);
  // The derivative is the value's own.
  const Extended h = 1e-6L;
  EXPECT_NEAR(fluid_->DAlpha0DTau(tau, 1.5L), (fluid_->Alpha0(tau + h, 1.5L) - fluid_->Alpha0(tau - h, 1.5L)) / (2 * h),
              1e-8L);
}

TEST_F(XenonFluidTest, DensityAncillariesAtTheCriticalPoint) {
  EXPECT_EQ(fluid_->AncillaryLiquidDensity(289.74L), 1099);
  EXPECT_EQ(fluid_->AncillaryLiquidDensity(289.74L + 1e-5L), 1099);
  EXPECT_EQ(fluid_->AncillaryLiquidDensity(300), 1099);
  EXPECT_EQ(fluid_->AncillaryVaporDensity(289.74L), 1099);
  EXPECT_GT(fluid_->AncillaryLiquidDensity(280), 1099);
  // The shared surface tension with Xenon's own T_c.
  const Extended sigma = Call(*object_, slSurfaceTension, {{'T', 200}});
  const Extended th = 1 - 200 / 289.74L;
  EXPECT_NEAR(sigma,
              0.0120211L * std::pow(th, 1.25L) - 0.156265L * std::pow(th, 2.25L) + 0.3954992L * std::pow(th, 3.25L),
              1e-15L);
}

}  // namespace
}  // namespace ombrel
