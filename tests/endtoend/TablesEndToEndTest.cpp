// Tables on the road of the Solve command: a model that interpolates in a file
// of measured data, lookup files opened and saved by directives, and the
// Arrays table after a solve.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "SolveTool.h"
#include "compiler/CompileDriver.h"
#include "shell/EngineStart.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "support/TestFolders.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

using testing::RelativelyNear;
using testing::SolveText;
using testing::TempFolder;

class TablesEndToEndTest : public testing::EngineTest {
 protected:
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  TempFolder folder_;
};

// A pump's head measured at five flows, H = 40 - 10 Q^2, and the system
// H = 10 + 36.875 Q^2: they meet where 46.875 Q^2 = 30, at Q = 0.8 m3/s and
// H = 33.6 m, where dH/dQ = -20 Q = -16. The cubic through four points of a
// parabola is the parabola, so the interpolation is exact there.
const char* kPumpData = "-1 -2\r\nA3 Q [m3/s]\r\nA3 H [m]\r\n0 40\r\n0.5 37.5\r\n1 30\r\n1.5 17.5\r\n2 0\r\n";

TEST_F(TablesEndToEndTest, AModelInterpolatesInMeasuredData) {
  Write("pump.txt", kPumpData);
  const auto run = SolveText(folder_, "pump.ees",
                             "H = INTERPOLATE('pump.txt', 'H', 'Q', Q=Q)\r\n"
                             "H = 10 + 36.875*Q^2\r\n"
                             "dHdQ = DIFFERENTIATE('pump.txt', 'H', 'Q', Q=Q)\r\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  // To the solver's own stop criterion.
  EXPECT_TRUE(RelativelyNear(run["Q"], 0.8L, 1e-6));
  EXPECT_TRUE(RelativelyNear(run["H"], 33.6L, 1e-6));
  EXPECT_TRUE(RelativelyNear(run["dHdQ"], -16, 1e-6));
}

TEST_F(TablesEndToEndTest, DirectivesOpenAndSaveLookupTables) {
  Write("pump.txt", kPumpData);
  const auto run = SolveText(folder_, "open.ees",
                             "$OPENLOOKUP 'pump.txt' T$\r\n"
                             "$SAVELOOKUP 'pump' 'copy.csv'\r\n"
                             "H50 = LOOKUP(T$, 2, 'H')\r\n"
                             "N = NLOOKUPROWS(T$)\r\n"
                             "Q = LOOKUPROW('pump', 'H', 30)\r\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(RelativelyNear(run["H50"], 37.5L, 1e-12));
  EXPECT_TRUE(RelativelyNear(run["N"], 5, 1e-12));
  EXPECT_TRUE(RelativelyNear(run["Q"], 3, 1e-12)) << "the row of H = 30";
  EXPECT_EQ(run.Values.at("T$").Text, "pump");
  EXPECT_EQ(Read("copy.csv"),
            "0.00000000E+00,4.00000000E+01,\r\n5.00000000E-01,3.75000000E+01,\r\n1.00000000E+00,3.00000000E+01,\r\n"
            "1.50000000E+00,1.75000000E+01,\r\n2.00000000E+00,0.00000000E+00,\r\n");
}

TEST_F(TablesEndToEndTest, AFileThatCannotBeReadIsNamedInTheError) {
  const auto run = SolveText(folder_, "missing.ees", "y = LOOKUP('nofile.csv', 1, 1)\r\n");
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("A Lookup table or file with name nofile.csv was not found."), std::string::npos) << run.Err;
}

TEST_F(TablesEndToEndTest, TheArraysTableAfterASolve) {
  ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
  BatchMode = true;
  MemoryEditor().SetText("X[1] = 1\r\nX[2] = 2\r\nX[3] = 3\r\nY[1] = 2*X[1]\r\nY[2] = 2*X[2]\r\nY[3] = X[3]^2\r\n");
  CompileEquations(false, true);
  ASSERT_EQ(ErrorNumber, 0);
  ASSERT_TRUE(SolutionValid);
  TTableWindow* arrays = TableWindow(tkArrays);
  ASSERT_NE(arrays, nullptr);
  EXPECT_EQ(TableRows[tkArrays], 3);
  EXPECT_EQ(ArraysFirstIndex, 1);
  ASSERT_EQ(arrays->Columns().size(), 2u);
  const TColumnRec& x = *arrays->Columns()[0];
  const TColumnRec& y = *arrays->Columns()[1];
  EXPECT_EQ(x.Header, "X[i]");
  EXPECT_EQ(y.Header, "Y[i]");
  EXPECT_EQ(x.Cell(3), 3);
  EXPECT_EQ(y.Cell(1), 2);
  EXPECT_NEAR(static_cast<double>(y.Cell(3)), 9, 1e-15);
  EXPECT_EQ(x.Variable, 1);
  // A new model starts without tables.
  ResetModel();
  EXPECT_EQ(TableWindow(tkArrays), nullptr);
  StopEngine();
}

}  // namespace
}  // namespace ombrel
