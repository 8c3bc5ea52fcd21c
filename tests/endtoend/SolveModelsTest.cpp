// Models with known solutions solved through the solve tool: the compile, the
// blocking, the Newton and one-unknown solvers and the evaluator working
// together as the Solve command runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "SolveTool.h"
#include "bench/BenchModels.h"
#include "bench/BenchReferences.h"
#include "shell/EngineStart.h"
#include "core/Guesses.h"
#include "core/PreferencesFile.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::RelativelyNear;
using testing::SolveText;
using testing::TempFolder;
using testing::TSolveRun;

class SolveModelsTest : public testing::EngineTest {
 protected:
  TempFolder folder_;

  // Lines ended by CR LF, as the Equations window holds them, or by LF alone.
  static std::string Lines(const std::vector<std::string>& lines, const char* end = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
  }

  // A preferences file in the working folder whose default variable
  // information gives names beginning with `letter` this guess and these limits.
  struct TLetterInfo {
    char letter;
    long double guess, lower, upper;
  };
  void WritePreferencesFile(const std::vector<TLetterInfo>& letters) {
    setenv("LC_ALL", "C", 1);
    ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
    for (const TLetterInfo& l : letters) {
      TDefaultVarInfoRec& d = DefaultVarInfoTable[static_cast<size_t>(l.letter - 'A')];
      d.Guess = l.guess;
      d.Lower = l.lower;
      d.Upper = l.upper;
    }
    EXPECT_TRUE(WritePreferences(folder_ / "KUV.PRF"));
    StopEngine();
    unsetenv("LC_ALL");
  }

  static void ExpectSolved(const TSolveRun& run) {
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
  }
};

TEST_F(SolveModelsTest, LinearThreeByThree) {
  // Gaussian elimination by hand: x = 2, y = 3, z = -1.
  const TSolveRun run = SolveText(folder_, "linear.txt",
                                  Lines({"2*x + y - z = 8", "-3*x - y + 2*z = -11", "-2*x + y + 2*z = -3"}));
  ExpectSolved(run);
  EXPECT_EQ(run.Names, (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_TRUE(RelativelyNear(run["x"], 2, 1e-12L));
  EXPECT_TRUE(RelativelyNear(run["y"], 3, 1e-12L));
  EXPECT_TRUE(RelativelyNear(run["z"], -1, 1e-12L));
}

TEST_F(SolveModelsTest, NonlinearTwoByTwoTakesGuessesAndLimitsFromTheDefaults) {
  // x^2 + y = 11, x + y^2 = 7 has four roots; mpmath's findroot at 30 digits
  // gives them as (3, 2), (3.584428340330491745, -1.848126526964403554) and two
  // with x < 0. From x = y = 0.5 the plain iteration goes to the second; limits
  // 0..5 on both keep it to the first.
  struct Case {
    const char* what;
    long double lower, upper;
    long double x, y;
  };
  const Case cases[] = {
      {"limits 0 to 5", 0, 5, 3, 2},
      {"no limits", -1e30L, 1e30L, 3.584428340330491745L, -1.848126526964403554L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePreferencesFile({{'X', 0.5L, c.lower, c.upper}, {'Y', 0.5L, c.lower, c.upper}});
    const TSolveRun run = SolveText(folder_, "himmelblau.txt", Lines({"x^2 + y = 11", "x + y^2 = 7"}));
    ExpectSolved(run);
    EXPECT_TRUE(RelativelyNear(run["x"], c.x, 1e-7L));
    EXPECT_TRUE(RelativelyNear(run["y"], c.y, 1e-7L));
  }
}

TEST_F(SolveModelsTest, ChainOfOneThousandExplicitEquationsInEitherOrder) {
  // x[1] = 1, x[i] = 1.001 x[i-1] + 1: x[n] = a^(n-1) + (a^(n-1) - 1)/(a - 1), a = 1.001.
  constexpr int n = 1000;
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "last equation first" : "first equation first");
    std::vector<std::string> lines;
    for (int k = 2; k <= n; ++k) {
      const int i = reversed ? n + 2 - k : k;
      lines.push_back("x[" + std::to_string(i) + "] = 1.001*x[" + std::to_string(i - 1) + "] + 1");
    }
    lines.insert(reversed ? lines.end() : lines.begin(), "x[1] = 1");
    const TSolveRun run = SolveText(folder_, "chain.txt", Lines(lines, "\n"));
    ExpectSolved(run);
    ASSERT_EQ(run.Names.size(), static_cast<size_t>(n));
    for (int i = 1; i <= n; i += 111) {
      const std::string name = "x[" + std::to_string(i) + "]";
      EXPECT_EQ(run.Names[static_cast<size_t>(i - 1)], name) << "in the order of their subscripts";
      const long double p = std::pow(1.001L, static_cast<long double>(i - 1));
      EXPECT_TRUE(RelativelyNear(run[name], p + (p - 1) / 0.001L, 1e-12L)) << name;
    }
  }
}

TEST_F(SolveModelsTest, TridiagonalSystemOfOneHundredUnknowns) {
  // (3 + 2 Y[i]) Y[i] - Y[i-1] - 2 Y[i+1] - 1 = 0 with Y[0] = Y[101] = 0: the
  // Broyden tridiagonal function with x = -y. Reference: Newton iteration in
  // mpmath at 40 digits with the exact Jacobian; inside the chain the values
  // approach the fixed point 2 y^2 = 1.
  constexpr int n = 100;
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) {
    const std::string y = "Y[" + std::to_string(i) + "]";
    std::string line = "(3 + 2*" + y + ")*" + y;
    if (i > 1) line += " - Y[" + std::to_string(i - 1) + "]";
    if (i < n) line += " - 2*Y[" + std::to_string(i + 1) + "]";
    lines.push_back(line + " - 1 = 0");
  }
  const TSolveRun run = SolveText(folder_, "broyden.txt", Lines(lines));
  ExpectSolved(run);
  ASSERT_EQ(run.Names.size(), static_cast<size_t>(n));
  const struct {
    const char* name;
    long double value;
  } reference[] = {
      {"Y[1]", 0.5707611929747512151794035L},  {"Y[2]", 0.6819101288680880186777349L},
      {"Y[50]", 0.707106781186547524400797L},  {"Y[99]", 0.5960353126266534792279623L},
      {"Y[100]", 0.4164123011668415783391781L},
  };
  for (const auto& r : reference) EXPECT_TRUE(RelativelyNear(run[r.name], r.value, 1e-7L)) << r.name;
  auto y = [&](int i) { return i < 1 || i > n ? 0.0L : run["Y[" + std::to_string(i) + "]"]; };
  for (int i = 1; i <= n; ++i) {
    const long double residual = (3 + 2 * y(i)) * y(i) - y(i - 1) - 2 * y(i + 1) - 1;
    EXPECT_LT(std::fabs(residual), 1e-6L) << "equation " << i;
  }
}

// Texts that differ only in case stayed one text: the later spelling replaced
// the earlier value, and UPPERCASE$ re-spelled its own argument.
TEST_F(SolveModelsTest, StringsKeepTheirCase) {
  const TSolveRun run = SolveText(folder_, "strings.txt",
                                  Lines({"a$ = 'abc'", "b$ = 'ABC'", "c$ = 'Pump'", "d$ = UPPERCASE$(c$)",
                                         "e$ = LOWERCASE$(c$)",
                                         // Unit texts are found in any case, each kept as written.
                                         "x = CONVERT(ft, m)", "y = CONVERT(FT, M)", "u$ = 'M'",
                                         "z = 5*CONVERT(ft, cm)"}));
  ExpectSolved(run);
  EXPECT_EQ(run.Values.at("a$").Text, "abc");
  EXPECT_EQ(run.Values.at("b$").Text, "ABC");
  EXPECT_EQ(run.Values.at("c$").Text, "Pump");
  EXPECT_EQ(run.Values.at("d$").Text, "PUMP");
  EXPECT_EQ(run.Values.at("e$").Text, "pump");
  EXPECT_EQ(run["x"], 0.3048L);
  EXPECT_EQ(run["y"], 0.3048L);
  EXPECT_EQ(run.Values.at("u$").Text, "M");
  // A variable set by CONVERT takes the target units, alone or times a factor.
  EXPECT_EQ(run.Values.at("x").Units, "m");
  EXPECT_EQ(run.Values.at("y").Units, "M");
  EXPECT_EQ(run.Values.at("z").Units, "cm");
}

// The text after a string constant was held to 255 characters (error 794).
TEST_F(SolveModelsTest, AStatementGoesOnFarAfterAStringConstant) {
  std::string sum = "y = 0*WARNING('a note') + x";
  for (int i = 1; i < 150; ++i) sum += " + x";
  const TSolveRun run = SolveText(folder_, "long.txt", Lines({"x = 1", sum}));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "a note\n") << "the warning only";
  EXPECT_EQ(run["y"], 150);
}

TEST_F(SolveModelsTest, BenchModelsAgreeWithASparseNewtonComputedApart) {
  // The 2-D Bratu grid (one block of 400 unknowns with fill-in, solved in
  // several Newton iterations) and the dense row and column (the threshold
  // turns to the dense column); references from scipy, kept with the bench.
  const struct {
    const char* model;
    int size;
    std::string text;
  } cases[] = {{"Grid", 20, bench::Grid(20)}, {"DenseRowColumn", 1000, bench::DenseRowColumn(1000)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    const TSolveRun run = SolveText(folder_, "bench.txt", c.text);
    ExpectSolved(run);
    int checked = 0;
    for (const bench::TReferenceValue& r : bench::kReferenceValues) {
      if (std::string(r.Model) != c.model || r.Size != c.size) continue;
      EXPECT_TRUE(RelativelyNear(run[r.Name], r.Value, 1e-8L)) << r.Name;
      ++checked;
    }
    EXPECT_EQ(checked, 5);
  }
}

TEST_F(SolveModelsTest, FailuresEndWithTheirMessageAndNoSolution) {
  struct Case {
    std::vector<std::string> model;
    const char* message;
  };
  const Case cases[] = {
      {{"x + y = 3", "z = x - y"}, "There are 2 equations and 3 variables"},
      // The pass before the summary meets an equation whose variables are all known.
      {{"x + y = 3", "x - y = 1", "x = 2"}, "This equation resets the value of previously-defined variable."},
      {{"x + = 2"}, "There is a syntax error in this equation."},
      {{"x = 2", "x = 3"}, "The value of variable x has been previously set."},
      {{"y = ln(x)", "x = -1"}, "logarithm of a number less than or equal to zero"},
      // Without any variable nothing was solved and nothing said.
      {{"3 = 4"}, "Error 21: This equation does not contain a variable."},
      {{"= 5"}, "Error 21: This equation does not contain a variable."},
      {{"x = 1", "3 = 4"}, "Error 21: This equation does not contain a variable."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model.front());
    const TSolveRun run = SolveText(folder_, "failing.txt", Lines(c.model));
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.message), std::string::npos) << run.Err;
  }
  const TSolveRun missing = testing::RunSolveTool(folder_ / "none.txt", folder_.path());
  EXPECT_EQ(missing.Status, 2);
  EXPECT_NE(missing.Err.find("File " + folder_ / "none.txt" + " was not found."), std::string::npos) << missing.Err;
}

TEST_F(SolveModelsTest, WarningsFollowTheSolutionOnStandardError) {
  const TSolveRun run = SolveText(folder_, "warn.txt", Lines({"T = 400", "y = T + 0*WARNING('Hot: XXXF1 K', T)"}));
  EXPECT_EQ(run.Status, 0) << "warnings alone are no failure";
  EXPECT_EQ(run["y"], 400);
  EXPECT_EQ(run.Err, "Hot: 400.0 K\n");
}

TEST_F(SolveModelsTest, ExportWritesItsFileBesideTheModel) {
  const TSolveRun run =
      SolveText(folder_, "export.txt", Lines({"$EXPORT results.txt X[1..3]", "X[1] = 1", "X[2] = 2.5", "X[3] = -3"}));
  ExpectSolved(run);
  std::ifstream in(folder_ / "results.txt", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Automatic format with 3 digits is every variable's default.
  EXPECT_EQ(bytes, "-1 -3\r\nA3 X[1]\r\nA3 X[2]\r\nA3 X[3]\r\n1.00000000E+00,2.50000000E+00,-3.00000000E+00\r\n");
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// Property models; references from tests/endtoend/reference/PropertyModels.py,
// which writes the published correlations out apart from the program.
class PropertyModelsTest : public SolveModelsTest {
 protected:
  // Saturated vapour at 263.15 K, isentropic compression to the pressure of
  // the saturated liquid at 313.15 K, throttling: its COP and T[2] on fluid f.
  static std::string RefrigerationCycle(const std::string& f) {
    return Lines({"$UNITSYSTEM SI MASS K KPA KJ",
                  "T[1] = 263.15; T[3] = 313.15",
                  "P[1] = Pressure(" + f + ", T=T[1], x=1); P[2] = Pressure(" + f + ", T=T[3], x=0)",
                  "h[1] = Enthalpy(" + f + ", T=T[1], x=1); s[1] = Entropy(" + f + ", T=T[1], x=1)",
                  "{isentropic compression}",
                  "h[2] = Enthalpy(" + f + ", P=P[2], s=s[1]); T[2] = Temperature(" + f + ", P=P[2], h=h[2])",
                  "h[3] = Enthalpy(" + f + ", T=T[3], x=0)",
                  "h[4] = h[3]",
                  "COP = (h[1] - h[4])/(h[2] - h[1])"});
  }
};

TEST_F(PropertyModelsTest, ABraytonCycleOnAir) {
  WritePreferencesFile({{'T', 500, 1, 5000}});
  const TSolveRun run = SolveText(folder_, "brayton.txt",
                                  Lines({"$UNITSYSTEM SI MASS K KPA KJ",
                                         "T[1] = 300; P[1] = 100; r_p = 10; T[3] = 1400",
                                         "eta_c = 0.85; eta_t = 0.9",
                                         "P[2] = r_p*P[1]; P[3] = P[2]; P[4] = P[1]",
                                         "h[1] = Enthalpy(Air, T=T[1]); s[1] = Entropy(Air, T=T[1], P=P[1])",
                                         "h_2s = Enthalpy(Air, P=P[2], s=s[1])",
                                         "h[2] = h[1] + (h_2s - h[1])/eta_c",
                                         "T[2] = Temperature(Air, h=h[2])",
                                         "h[3] = Enthalpy(AIR, T=T[3]); s[3] = Entropy(air, T=T[3], P=P[3])",
                                         "{the isentropic end of the expansion, found by the solver}",
                                         "s[3] = Entropy(Air, T=T_4s, P=P[4])",
                                         "h[4] = h[3] - eta_t*(h[3] - Enthalpy(Air, T=T_4s))",
                                         "w_net = (h[3] - h[4]) - (h[2] - h[1])",
                                         "eta_th = w_net/(h[3] - h[2])"}));
  ExpectSolved(run);
  EXPECT_TRUE(RelativelyNear(run["T[2]"], 621.345821996000834L, 1e-9L));
  // T_4s comes from the one-unknown solver, which stops at a relative residual
  // of 1e-6 (the default stop criterion): about 2e-6 in T, and in the efficiency.
  EXPECT_TRUE(RelativelyNear(run["T_4s"], 787.502576288014309L, 1e-5L));
  EXPECT_TRUE(RelativelyNear(run["eta_th"], 0.346562593459588113L, 2e-5L));
}

TEST_F(PropertyModelsTest, ACombustionModelNamesItsGasesDirectlyAndByStringVariables) {
  WritePreferencesFile({{'T', 500, 1, 5000}});
  const TSolveRun run = SolveText(folder_, "flame.txt",
                                  Lines({"$UNITSYSTEM SI MOLAR K KPA KJ",
                                         "Fuel$ = 'CH4'; Product$ = 'co2'",
                                         "T_r = 298.15",
                                         "M_fuel = MolarMass(Fuel$)",
                                         "HR = Enthalpy(Fuel$, T=T_r) + 2*Enthalpy(O2, T=T_r) + 7.52*Enthalpy(N2, T=T_r)",
                                         "HP = Enthalpy(Product$, T=T_p) + 2*Enthalpy(H2O, T=T_p) + 7.52*Enthalpy(N2, T=T_p)",
                                         "HP = HR"}));
  ExpectSolved(run);
  EXPECT_TRUE(RelativelyNear(run["HR"], -74870, 1e-12L));
  EXPECT_EQ(run["M_fuel"], 16.043L);
  EXPECT_TRUE(RelativelyNear(run["T_p"], 2328.68725719332313L, 1e-9L));
}

// R123's transport outside 253 K to 425 K warns and still answers: the
// model solves and the warning follows. (R123 was the substance that once
// stood for a family not built; every built-in family is there now.)
TEST_F(PropertyModelsTest, AnR123RangeWarningLeavesTheSolveStanding) {
  const TSolveRun run = SolveText(folder_, "r123.txt",
                                  Lines({"$UNITSYSTEM SI MASS K KPA KJ", "mu = Viscosity(R123, T=252.9, x=0)"}));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_GT(run["mu"], 0);
  EXPECT_NE(run.Err.find("Temperature is out of range for the viscosity of R123.  The allowable range is 253 K <= T "
                         "<= 425 K."),
            std::string::npos)
      << run.Err;
}

// References from tests/endtoend/reference/SteamCycleModels.py, which writes
// the water formulation and the psychrometric correlations out apart from the
// program.
TEST_F(PropertyModelsTest, ARankineCycle) {
  const TSolveRun run = SolveText(folder_, "rankine.txt",
                                  Lines({"$UNITSYSTEM SI MASS K KPA KJ",
                                         "P[1] = 10; P[2] = 8000; P[3] = P[2]; P[4] = P[1]",
                                         "T[3] = 773.15; eta_t = 0.85; eta_p = 0.8",
                                         "{pump}",
                                         "h[1] = Enthalpy(Steam, P=P[1], x=0); v[1] = Volume(Steam, P=P[1], x=0)",
                                         "h[2] = h[1] + v[1]*(P[2] - P[1])/eta_p",
                                         "{boiler and turbine}",
                                         "h[3] = Enthalpy(Steam, T=T[3], P=P[3]); s[3] = Entropy(Steam, T=T[3], P=P[3])",
                                         "h_4s = Enthalpy(Steam, P=P[4], s=s[3])",
                                         "eta_t = (h[3] - h[4])/(h[3] - h_4s)",
                                         "x[4] = Quality(Steam, P=P[4], h=h[4])",
                                         "{condenser}",
                                         "q_out = h[4] - h[1]",
                                         "eta = ((h[3] - h[4]) - (h[2] - h[1]))/(h[3] - h[2])"}));
  ExpectSolved(run);
  EXPECT_TRUE(RelativelyNear(run["h[1]"], 191.7186982L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["h[3]"], 3398.531123L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["h[4]"], 2319.782391L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["x[4]"], 0.8896624409L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["eta"], 0.3342982398L, 1e-4L));
}

// The same cycle on the IAPWS-95 real fluid; reference from
// tests/endtoend/reference/SteamIAPWSRankine.py (python3-iapws).
TEST_F(PropertyModelsTest, ARankineCycleOnTheRealFluidWater) {
  const TSolveRun run = SolveText(folder_, "rankine95.txt",
                                  Lines({"$UNITSYSTEM SI MASS K KPA KJ",
                                         "P[1] = 10; P[2] = 8000; P[3] = P[2]; P[4] = P[1]",
                                         "T[3] = 773.15; eta_t = 0.85; eta_p = 0.8",
                                         "h[1] = Enthalpy(Steam_IAPWS, P=P[1], x=0); v[1] = Volume(Steam_IAPWS, P=P[1], x=0)",
                                         "h[2] = h[1] + v[1]*(P[2] - P[1])/eta_p",
                                         "h[3] = Enthalpy(Steam_IAPWS, T=T[3], P=P[3]); s[3] = Entropy(Steam_IAPWS, T=T[3], P=P[3])",
                                         "h_4s = Enthalpy(Steam_IAPWS, P=P[4], s=s[3])",
                                         "eta_t = (h[3] - h[4])/(h[3] - h_4s)",
                                         "x[4] = Quality(Steam_IAPWS, P=P[4], h=h[4])",
                                         "eta = ((h[3] - h[4]) - (h[2] - h[1]))/(h[3] - h[2])"}));
  ExpectSolved(run);
  EXPECT_NEAR(static_cast<double>(run["eta"]), 0.334246113, 1e-4);
  EXPECT_NEAR(static_cast<double>(run["h[3]"]), 3399.491652, 0.02);
  EXPECT_NEAR(static_cast<double>(run["x[4]"]), 0.8899518357, 1e-4);
}

// Cycles on the real fluids ammonia and carbon dioxide; references from
// tests/endtoend/reference/RealFluidCycles.py (mpmath, from the coefficient
// tables and the fluids' own ancillary equations).
TEST_F(PropertyModelsTest, AnAmmoniaRefrigerationCycle) {
  const TSolveRun run = SolveText(folder_, "nh3.txt",
                                  Lines({"$UNITSYSTEM SI MASS K KPA KJ",
                                         "T[1] = 263.15; T[3] = 313.15",
                                         "P[1] = Pressure(Ammonia, T=T[1], x=1); P[2] = Pressure(R717, T=T[3], x=0)",
                                         "h[1] = Enthalpy(Ammonia, T=T[1], x=1); s[1] = Entropy(Ammonia, T=T[1], x=1)",
                                         "h[2] = Enthalpy(Ammonia, P=P[2], s=s[1]); T[2] = Temperature(Ammonia, P=P[2], h=h[2])",
                                         "h[3] = Enthalpy(Ammonia, T=T[3], x=0); h[4] = h[3]",
                                         "COP = (h[1] - h[4])/(h[2] - h[1])"}));
  ExpectSolved(run);
  EXPECT_TRUE(RelativelyNear(run["P[1]"], 290.7904695L, 1e-6L));
  EXPECT_TRUE(RelativelyNear(run["T[2]"], 385.8411548L, 1e-5L));
  EXPECT_TRUE(RelativelyNear(run["h[2]"] - run["h[1]"], 1698.417743L - 1450.706146L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["COP"], 4.279439978L, 1e-4L));
}

TEST_F(PropertyModelsTest, ATranscriticalCarbonDioxideHeatPump) {
  const TSolveRun run = SolveText(folder_, "co2.txt",
                                  Lines({"$UNITSYSTEM SI MASS K KPA KJ",
                                         "T[1] = 273.15; P[2] = 10000; T[3] = 308.15; eta_c = 0.8",
                                         "P[1] = Pressure(CarbonDioxide, T=T[1], x=1)",
                                         "h[1] = Enthalpy(CarbonDioxide, T=T[1], x=1); s[1] = Entropy(CarbonDioxide, T=T[1], x=1)",
                                         "h_2s = Enthalpy(R744, P=P[2], s=s[1]); h[2] = h[1] + (h_2s - h[1])/eta_c",
                                         "h[3] = Enthalpy(CarbonDioxide, T=T[3], P=P[2]); h[4] = h[3]",
                                         "x[4] = Quality(CarbonDioxide, P=P[1], h=h[4])",
                                         "COP_h = (h[2] - h[3])/(h[2] - h[1])"}));
  ExpectSolved(run);
  EXPECT_TRUE(RelativelyNear(run["P[1]"], 3485.04492L, 1e-6L));
  EXPECT_TRUE(RelativelyNear(run["h[2]"] - run["h[3]"], -22.89597199L + 217.2585564L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["COP_h"], 3.668046207L, 1e-4L));
  EXPECT_GT(run["x[4]"], 0);
  EXPECT_LT(run["x[4]"], 1);
}

// References from tests/endtoend/reference/MartinHouCycleModels.py, which
// writes the Martin-Hou equation of state out apart from the program.
TEST_F(PropertyModelsTest, VapourCompressionRefrigerationCycles) {
  struct Case {
    const char* fluid;
    long double cop, t2;
  };
  for (const Case& c : {Case{"R134a_mh", 4.0311565087L, 319.819529L}, Case{"R12", 4.1476160409L, 321.083621L}}) {
    const std::string f = c.fluid;
    const TSolveRun run = SolveText(folder_, "cycle.txt", RefrigerationCycle(f));
    ExpectSolved(run);
    // The (P, s) and (P, h) searches stop at their tolerances.
    EXPECT_TRUE(RelativelyNear(run["COP"], c.cop, 1e-6L)) << f << " " << run["COP"];
    EXPECT_NEAR(run["T[2]"], c.t2, 0.001L) << f;
  }
}

// The same cycle on the high-accuracy R134a and R32; references from
// tests/endtoend/reference/RealFluidCycles.py, which writes their equations
// out apart from the program. R134a_mh (above) is another equation of the
// same fluid: 4.0311565 against 4.0300577.
TEST_F(PropertyModelsTest, VapourCompressionCyclesOnTheRealFluids) {
  struct Case {
    const char* fluid;
    long double cop, t2;
  };
  for (const Case& c : {Case{"R134a", 4.03005767L, 319.4407702L}, Case{"R32", 3.945601763L, 353.7223381L}}) {
    const std::string f = c.fluid;
    const TSolveRun run = SolveText(folder_, "cycle.txt", RefrigerationCycle(f));
    ExpectSolved(run);
    EXPECT_TRUE(RelativelyNear(run["COP"], c.cop, 1e-4L)) << f << " " << run["COP"];
    EXPECT_NEAR(run["T[2]"], c.t2, 0.01L) << f;
    if (f == "R134a") {
      EXPECT_TRUE(RelativelyNear(run["COP"], 4.0311565087L, 0.02L));
    }
  }
}

// The same cycle on R290, the Propane equation; reference from
// tests/endtoend/reference/RealFluidCycles.py.
TEST_F(PropertyModelsTest, AnR290RefrigerationCycle) {
  const TSolveRun run = SolveText(folder_, "cycle.txt", RefrigerationCycle("R290"));
  ExpectSolved(run);
  EXPECT_TRUE(RelativelyNear(run["P[1]"], 345.3222416L, 1e-6L));
  EXPECT_TRUE(RelativelyNear(run["P[2]"], 1369.482369L, 1e-6L));
  EXPECT_TRUE(RelativelyNear(run["h[2]"] - run["h[1]"], 64.58245134L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["h[1]"] - run["h[4]"], 255.6312003L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["COP"], 3.958214577L, 1e-4L));
  EXPECT_NEAR(run["T[2]"], 319.1726062L, 0.01L);
}

TEST_F(PropertyModelsTest, CoolingWithDehumidificationThenReheat) {
  const TSolveRun run = SolveText(folder_, "conditioning.txt",
                                  Lines({"$UNITSYSTEM SI MASS C KPA KJ",
                                         "P = 101.325; T[1] = 32; R[1] = 0.7; T[2] = 12; T[3] = 22",
                                         "w[1] = HumRat(AirH2O, T=T[1], P=P, R=R[1])",
                                         "h[1] = Enthalpy(AirH2O, T=T[1], P=P, w=w[1])",
                                         "{the coil leaves saturated air and its condensate at T[2]}",
                                         "w[2] = HumRat(AirH2O, T=T[2], P=P, R=1)",
                                         "h[2] = Enthalpy(AirH2O, T=T[2], P=P, w=w[2])",
                                         "h_f = Enthalpy(Water, T=T[2], x=0)",
                                         "m_water = w[1] - w[2]",
                                         "h[1] = h[2] + m_water*h_f + q_coil",
                                         "{reheat at constant humidity ratio}",
                                         "w[3] = w[2]",
                                         "q_reheat = Enthalpy(AirH2O, T=T[3], P=P, w=w[3]) - h[2]",
                                         "R[3] = RelHum(AirH2O, T=T[3], P=P, w=w[3])"}));
  ExpectSolved(run);
  EXPECT_TRUE(RelativelyNear(run["w[1]"], 0.02114678734L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["w[2]"], 0.008731599124L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["q_coil"], 51.59750827L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["m_water"], 0.01241518821L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["q_reheat"], 10.22525286L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["R[3]"], 0.5302946821L, 1e-4L));
}

}  // namespace
}  // namespace ombrel
