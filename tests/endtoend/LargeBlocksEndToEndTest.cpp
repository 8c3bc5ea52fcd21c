// Large blocks and long rows through the solve tool: KLU for the blocks of 200
// unknowns or more, exact derivatives for the long rows.
// The expected values are worked by hand from the closed forms named.
#include <gtest/gtest.h>

#include <string>

#include "SolveTool.h"

namespace ombrel {
namespace {

using testing::RelativelyNear;
using testing::SolveText;
using testing::TempFolder;

class LargeBlocksEndToEndTest : public testing::EngineTest {
 protected:
  TempFolder folder_;
};

// x[i] = i t with SUM(x[i]^2) = 4 (1^2 + ... + 100^2) = 4 * 338,350: t = 2,
// x[i] = 2 i. One block of 101 unknowns whose SUM row has 100 entries.
TEST_F(LargeBlocksEndToEndTest, ANonlinearSumOverAHundredUnknowns) {
  const char* model =
      "DUPLICATE i=1,100\r\n"
      "  x[i] = i*t\r\n"
      "END\r\n"
      "SUM(x[i]^2, i=1, 100) = 4*338350\r\n";
  const auto run = SolveText(folder_, "sum.txt", model);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(RelativelyNear(run["t"], 2, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["x[1]"], 2, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["x[100]"], 200, 1e-9L));
}

// x[i] - 0.5 x[i+1] + 0.01 x[1]^2 = 1.04 (i < 300) and SUM(x) = 600: x = 2
// (2 - 1 + 0.04 = 1.04). A block of 300 with a dense row and column; the
// ill-conditioned SUM row leaves x[300] within 1e-9 at the default stop criteria.
TEST_F(LargeBlocksEndToEndTest, ADenseRowAndColumnOfThreeHundred) {
  const char* model =
      "DUPLICATE i=1,299\r\n"
      "  x[i] - 0.5*x[i+1] + 0.01*x[1]^2 = 1.04\r\n"
      "END\r\n"
      "SUM(x[i], i=1, 300) = 600\r\n";
  const auto run = SolveText(folder_, "dense.txt", model);
  ASSERT_EQ(run.Status, 0) << run.Err;
  for (const char* name : {"x[1]", "x[150]", "x[300]"}) EXPECT_TRUE(RelativelyNear(run[name], 2, 1e-9L)) << name;
}

// A five-point grid of 21 x 21 (one block of 441) for the potential with 1 on
// one edge and 0 on the others, against its symmetry: the value at a point and
// at its mirror image across the middle column are equal, and the centre of
// the square is 1/4 by superposition of the four edges.
TEST_F(LargeBlocksEndToEndTest, AGridOfFourHundredIsSymmetricAndTakesAQuarterAtItsCentre) {
  std::string model =
      "DUPLICATE k=0,22\r\n"
      "  T[0,k] = 1\r\n  T[22,k] = 0\r\n"
      "END\r\n"
      "DUPLICATE k=1,21\r\n"
      "  T[k,0] = 0\r\n  T[k,22] = 0\r\n"
      "END\r\n";
  for (int i = 1; i <= 21; ++i) {
    const std::string r = std::to_string(i), up = std::to_string(i - 1), down = std::to_string(i + 1);
    model += "DUPLICATE j=1,21\r\n  4*T[" + r + ",j] = T[" + up + ",j] + T[" + down + ",j] + T[" + r + ",j-1] + T[" + r +
             ",j+1]\r\nEND\r\n";
  }
  const auto run = SolveText(folder_, "grid.txt", model);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(RelativelyNear(run["T[11,11]"], 0.25L, 1e-10L));
  EXPECT_TRUE(RelativelyNear(run["T[3,2]"], run["T[3,20]"], 1e-10L));
}

}  // namespace
}  // namespace ombrel
