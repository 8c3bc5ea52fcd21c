// Whole models through the analysis drivers, against values computed apart:
// the Colebrook friction factor by fixed-point iteration in double precision,
// the optimum pipe bore by a golden-section search of 200 steps of the same
// cost formula.
#include "AnalysisFixture.h"

namespace ombrel {
namespace {

constexpr Extended U = UnsetValue;

const char* const kColebrook[] = {
    "FUNCTION Colebrook(Re, rr)",
    "  f := 0.02",
    "  REPEAT",
    "    f_old := f",
    "    f := (-2 * LOG10(rr / 3.7 + 2.51 / (Re * SQRT(f_old))))^(-2)",
    "  UNTIL ABS(f - f_old) < 1E-15",
    "  Colebrook := f",
    "END",
};

std::vector<std::string> WithColebrook(std::vector<std::string> lines) {
  lines.insert(lines.begin(), std::begin(kColebrook), std::end(kColebrook));
  return lines;
}

class AnalysisEndToEndTest : public testing::AnalysisTest {};

// Velocities 0.5, 1.0 .. 10 m/s in a 5 cm pipe of relative roughness 2E-4.
TEST_F(AnalysisEndToEndTest, ATwentyRunTableOfPipeFlowThroughAColebrookFunction) {
  SetModel(WithColebrook({"D = 0.05; rho = 1000; mu = 0.001; rr = 0.0002; L = 10", "Re = rho*V*D/mu",
                          "f = Colebrook(Re, rr)", "dp = f*L/D*rho*V^2/2"}));
  std::vector<std::vector<Extended>> cells;
  for (int run = 1; run <= 20; ++run) cells.push_back({0.5L * run, U, U, U});
  ASSERT_NE(MakeTable(20, {"V", "Re", "f", "dp"}, cells), nullptr);
  TableFirstRun = 1;
  TableLastRun = 20;
  SolveTable();
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  EXPECT_TRUE(LastTableRunLists().Errors.empty());
  struct Row {
    int run;
    double re, f, dp;
  } rows[] = {{1, 25000.0, 0.025007323953666002, 625.1830988416499},
              {7, 175000.0, 0.01741800712728373, 21337.058730922567},
              {20, 500000.0, 0.015433491203224209, 154334.91203224208}};
  for (const Row& r : rows) {
    EXPECT_TRUE(testing::RelativelyNear(Cell(r.run, 2), r.re, 1e-12)) << r.run;
    EXPECT_TRUE(testing::RelativelyNear(Cell(r.run, 3), r.f, 1e-12)) << r.run;
    EXPECT_TRUE(testing::RelativelyNear(Cell(r.run, 4), r.dp, 1e-12)) << r.run;
  }
}

// The bore of a 100 m pipe carrying 0.01 m3/s that minimises the pipe's cost
// (20000 per m of bore) plus a year's pumping energy (0.876 per W).
TEST_F(AnalysisEndToEndTest, TheCheapestBoreOfAPumpAndPipe) {
  for (int16_t method : {1, 2}) {
    SCOPED_TRACE(method == 1 ? "golden section" : "quadratic");
    ResetModel();
    Defaults('B', 0.1L, 0.02L, 0.5L);
    Optimise(WithColebrook({"Q = 0.01; L = 100; eta = 0.7; e = 4.5E-5; rho = 1000; mu = 0.001",
                            "V = Q/(pi*Bore^2/4)", "Re = rho*V*Bore/mu", "f = Colebrook(Re, e/Bore)",
                            "dp = f*L/Bore*rho*V^2/2", "W = Q*dp/eta", "Cost = 20000*Bore + 0.876*W"}),
             "Cost", {"Bore"}, method);
    ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
    // The cost is flat at its minimum: the bore to the method's tolerance,
    // the cost far closer.
    EXPECT_TRUE(testing::RelativelyNear(Value("Bore"), 0.0889498913552029L, 2e-3L)) << static_cast<double>(Value("Bore"));
    EXPECT_TRUE(testing::RelativelyNear(Value("Cost"), 2134.1061205130545L, 1e-6L)) << static_cast<double>(Value("Cost"));
  }
}

}  // namespace
}  // namespace ombrel
