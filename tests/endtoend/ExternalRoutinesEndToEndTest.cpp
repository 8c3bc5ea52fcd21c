// A model that calls a compiled function of a shared library it includes,
// solved through the solve tool as an unattended run: the library loads
// because LibraryManager.txt lists it, and is refused with a message when not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "SolveTool.h"
#include "core/ShortString.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::RelativelyNear;
using testing::TempFolder;

namespace fs = std::filesystem;

class ExternalRoutinesEndToEndTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A copy of the program in a folder of its own, whose USERLIB holds
    // LibraryManager.txt.
    fs::create_directories(folder_ / "program/USERLIB");
    const fs::path tool = testing::BuiltProgramFile("solve");
    for (const char* file : {"solve", "KUV.DFT", "UNITS.TXT", "Constants.txt"})
      fs::copy_file(tool.parent_path() / file, folder_ / ("program/" + std::string(file)));
    fs::copy_file(testing::BuildFile("tests/externals/MyFunc.dlf"), folder_ / "MyFunc.dlf");
    std::ofstream(folder_ / "calls.txt", std::ios::binary) << model_;
  }
  testing::TSolveRun Solve() {
    return testing::RunSolveTool(folder_ / "calls.txt", folder_.path(), folder_ / "program/solve");
  }
  // MYFUNC(x, y) = 2 x + y.
  const char* model_ =
      "$INCLUDE MyFunc.dlf\r\n"
      "x = 2\r\n"
      "y = MyFunc(x, 3)\r\n"
      "MyFunc(z, 1) = 21\r\n";
  TempFolder folder_;
};

TEST_F(ExternalRoutinesEndToEndTest, AListedLibraryLoadsAndItsFunctionSolves) {
  std::ofstream(folder_ / "program/USERLIB/LibraryManager.txt", std::ios::binary)
      << AnsiUpperCase(folder_ / "MyFunc.dlf") << " Y\r\n";
  const auto run = Solve();
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(RelativelyNear(run["y"], 7, 1e-15L));
  EXPECT_TRUE(RelativelyNear(run["z"], 10, 1e-9L)) << "2 z + 1 = 21, found by the solver";
}

TEST_F(ExternalRoutinesEndToEndTest, AnUnlistedLibraryIsNotLoadedInAnUnattendedRun) {
  const auto run = Solve();
  EXPECT_NE(run.Status, 0);
  EXPECT_NE(run.Err.find("Error 920: " + folder_ / "MyFunc.dlf" + " was not loaded"), std::string::npos) << run.Err;
}

// A library file is equation text: it needs no confirmation, also unattended.
TEST_F(ExternalRoutinesEndToEndTest, AModelIncludingALibraryOfTwoFunctionsAndAModuleSolves) {
  std::ofstream(folder_ / "tank.lib", std::ios::binary)
      << "FUNCTION CylVolume(D, H)\r\n  CylVolume = pi*D^2/4*H\r\nEND\r\n"
         "FUNCTION MassOf(V, rho)\r\n  MassOf = rho*V\r\nEND\r\n"
         "MODULE Tank(D, H, rho : V, m)\r\n  V = CylVolume(D, H)\r\n  m = MassOf(V, rho)\r\nEND\r\n";
  std::ofstream(folder_ / "tank.txt", std::ios::binary)
      << "$INCLUDE tank.lib\r\nCALL Tank(2, 3, 1000 : V, m)\r\nm2 = MassOf(CylVolume(1, 4), 800)\r\n";
  const auto run = testing::RunSolveTool(folder_ / "tank.txt", folder_.path(), folder_ / "program/solve");
  ASSERT_EQ(run.Status, 0) << run.Err;
  // V = pi 2^2/4 3 = 3 pi, m = 3000 pi; m2 = 800 pi. The tool prints 15
  // digits; m comes out of a Newton block, within its stop criterion.
  EXPECT_TRUE(RelativelyNear(run["V"], 3 * std::numbers::pi_v<long double>, 1e-13L));
  EXPECT_TRUE(RelativelyNear(run["m"], 3000 * std::numbers::pi_v<long double>, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["m2"], 800 * std::numbers::pi_v<long double>, 1e-13L));
}

// An error inside the library is placed at the model's $INCLUDE line.
TEST_F(ExternalRoutinesEndToEndTest, AnErrorInAnIncludedLibraryNamesTheIncludeLine) {
  std::ofstream(folder_ / "bad.lib", std::ios::binary) << "FUNCTION F(x)\r\n  F = x*/2\r\nEND\r\n";
  std::ofstream(folder_ / "bad.txt", std::ios::binary) << "a = 1\r\n$INCLUDE bad.lib\r\ny = F(2)\r\n";
  const auto run = testing::RunSolveTool(folder_ / "bad.txt", folder_.path(), folder_ / "program/solve");
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("Error 3: "), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("\nLine 2: $INCLUDE bad.lib\n"), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace ombrel
