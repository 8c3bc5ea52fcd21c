// solve --units: the units listing after a solve, one line per problem.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "SolveTool.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

TEST(UnitsCheckToolTest, ListsTheEquationsWithUnitProblemsAfterTheSolution) {
  testing::TempFolder folder;
  const std::string path = folder / "units.txt";
  std::ofstream(path, std::ios::binary) << "L = 2 [m]\r\nD = 50 [cm]\r\nT = 3 [s]\r\nX = L + D\r\nY = L + T\r\n"
                                           "A = L^2\r\nZ = L + 0.5 [m]\r\n";
  const testing::TSolveRun run = testing::RunSolveTool(path, folder.path(), testing::BuiltProgramFile("solve"), "--units");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string listing = run.Out.substr(run.Out.find("\n4\t"));
  // Z takes the units of L from the solve, so its sum is consistent.
  EXPECT_EQ(listing,
            "\n4\t100\tThe units of L [m] and D [cm] differ by a factor of 100.\n"
            "5\t100\tThe dimensions of L [m] and T [s] are inconsistent.\n"
            "6\t100\tThe dimensions of A [dimensionless] and (L)^2 [m^2] are inconsistent.\n");
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// A model's ".UNT" list is read in place of the unit list; the model goes on.
TEST(UnitsCheckToolTest, AnIncludedUnitListIsReadAndTheModelSolves) {
  testing::TempFolder folder;
  std::ofstream(folder / "u.UNT", std::ios::binary) << "m\r\nkg\r\n";
  const std::string path = folder / "m.txt";
  std::ofstream(path, std::ios::binary) << "$INCLUDE u.UNT\r\ny = 1\r\n";
  const testing::TSolveRun run = testing::RunSolveTool(path, folder.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run["y"], 1);
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// Interpolate in a lookup file whose column holds kilograms gives kg.
TEST(UnitsCheckToolTest, InterpolateTakesTheUnitsOfItsColumn) {
  testing::TempFolder folder;
  std::ofstream(folder / "tab.txt", std::ios::binary) << "2 -2\nF2 mass [kg]\nF2 len [m]\n1 10\n2 20\n";
  const std::string path = folder / "m.txt";
  std::ofstream(path, std::ios::binary) << "m = Interpolate('tab.txt', 'mass', 'len', len=15)\r\n";
  const testing::TSolveRun run = testing::RunSolveTool(path, folder.path(), testing::BuiltProgramFile("solve"), "--units");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("1\t100\tThe dimensions of m [dimensionless] and Interpolate() [kg] are inconsistent.\n"),
            std::string::npos)
      << run.Out;
}

}  // namespace
}  // namespace ombrel
