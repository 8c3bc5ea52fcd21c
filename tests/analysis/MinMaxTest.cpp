// The optimisation methods on models whose optimum is known in closed form.
#include <cmath>
#include <fstream>
#include <sstream>

#include "AnalysisFixture.h"
#include "evaluator/RandomGenerator.h"
#include "solver/GeneticSearch.h"

namespace ombrel {
namespace {

using testing::AnalysisTest;

class MinMaxTest : public AnalysisTest {};

// y = (x-3)^2 + 1 has its minimum y = 1 at x = 3, inside 0..10.
TEST_F(MinMaxTest, OneVariableMethodsFindTheMinimumOfAParabola) {
  for (int16_t method : {1, 2}) {
    SCOPED_TRACE(method == 1 ? "golden section" : "quadratic");
    ResetModel();
    Defaults('X', 5, 0, 10);
    Optimise({"y = (x-3)^2 + 1"}, "y", {"x"}, method);
    ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
    EXPECT_NEAR(static_cast<double>(Value("x")), 3, 1e-3);
    EXPECT_NEAR(static_cast<double>(Value("y")), 1, 1e-6);
    EXPECT_GT(MinMaxSettings.Calls, 2);
    EXPECT_LE(MinMaxSettings.Calls, MinMaxSettings.MaxCalls);
  }
}

// f = (x-1)^2 + 10 (y+2)^2: minimum 0 at (1, -2).
TEST_F(MinMaxTest, SeveralVariableMethodsFindTheMinimumOfABowl) {
  for (int16_t method : {1, 2}) {
    SCOPED_TRACE(method == 1 ? "direct search" : "variable metric");
    ResetModel();
    Defaults('X', 4, -10, 10);
    Defaults('Y', 3, -10, 10);
    Optimise({"f = (x-1)^2 + 10*(y+2)^2"}, "f", {"x", "y"}, method);
    ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
    EXPECT_NEAR(static_cast<double>(Value("x")), 1, 1e-3);
    EXPECT_NEAR(static_cast<double>(Value("y")), -2, 1e-3);
    EXPECT_NEAR(static_cast<double>(Value("f")), 0, 1e-5);
  }
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

using testing::AnalysisTest;
using testing::TempFolder;

class MinMaxMethodsTest : public AnalysisTest {};

// The minimum (1, -1) lies on the lower bound of y: every line search that
// points below it is cut at the bound, and the point stays there. The
// coordinate directions of the direct search then reach the minimum along x;
// the variable metric direction, cut as a whole at the bound, stops there.
TEST_F(MinMaxMethodsTest, ABoundClippedDirectionKeepsThePointOnTheBound) {
  Defaults('X', 4, -10, 10);
  Defaults('Y', 3, -1, 10);
  Optimise({"f = (x-1)^2 + 10*(y+2)^2"}, "f", {"x", "y"}, 1);
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  EXPECT_NEAR(static_cast<double>(Value("x")), 1, 1e-3);
  EXPECT_EQ(Value("y"), -1) << "on the bound, not beyond it";
  EXPECT_NEAR(static_cast<double>(Value("f")), 10, 1e-5);

  ResetModel();
  Defaults('X', 4, -10, 10);
  Defaults('Y', 3, -1, 10);
  Optimise({"f = (x-1)^2 + 10*(y+2)^2"}, "f", {"x", "y"}, 2);
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  EXPECT_EQ(Value("y"), -1) << "on the bound, not beyond it";
  // The first line search, along -g = (-6, -100) from (4, 3), ends at the
  // bound after t = 0.04, at x = 3.76.
  EXPECT_LE(Value("f"), (3.76L - 1) * (3.76L - 1) + 10 + 1e-9L);
}

// Maximising g = 5 - (x-2)^2 - (y-1)^2 by the genetic method: the seed fixes
// the random draws, and the count of calls follows from the population and
// generations alone: 16 + 16 x 17 + 1 + 1.
TEST_F(MinMaxMethodsTest, TheGeneticMethodMakesItsCountOfCallsAndNeverLosesTheStart) {
  Defaults('X', 2.5L, 0, 4);
  Defaults('Y', 0.5L, 0, 4);
  MinMaxSettings.Individuals = 16;
  MinMaxSettings.Generations = 16;
  SetRandomSeed(1);
  Optimise({"g = 5 - (x-2)^2 - (y-1)^2"}, "g", {"x", "y"}, 3, true);
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  EXPECT_EQ(MinMaxSettings.Calls, 290);
  EXPECT_EQ(MinMaxSettings.GenerationsRun, 16);
  // The start point gives 4.5; the search can only do better.
  EXPECT_GE(Value("g"), 4.5L);
  EXPECT_LE(Value("g"), 5);
  EXPECT_NEAR(static_cast<double>(Value("g")), 5 - (std::pow(static_cast<double>(Value("x")) - 2, 2) +
                                                   std::pow(static_cast<double>(Value("y")) - 1, 2)), 1e-12);
}

// seed := seed x 134775813 + 1 (mod 2^32), worked by hand from seed 1:
// 134775814, 3698011383 and 869838736, over 2^32.
TEST(GeneticRandomTest, TheSharedGeneratorFromSeed1) {
  SetRandomSeed(1);
  EXPECT_NEAR(static_cast<double>(GeneticRandom()), 0.0313799395, 5e-11);
  EXPECT_NEAR(static_cast<double>(GeneticRandom()), 0.8610484672, 5e-11);
  EXPECT_NEAR(static_cast<double>(GeneticRandom()), 0.2025809651, 5e-11);
  SetRandomSeed(1);
  EXPECT_NEAR(static_cast<double>(NextRandom()), 0.0313799395, 5e-11) << "RANDOM draws from the same state";
}

TEST(GeneticCodingTest, CoordinatesAreSixRoundedDigitsAndOneWrapsToZero) {
  const Extended phenotype[3] = {0.1234565L, 1.0L, 0.0000004L};
  int32_t genes[18];
  EncodeGenes(3, 6, phenotype, genes);
  const int32_t expected[18] = {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 18; ++i) EXPECT_EQ(genes[i], expected[i]) << "digit " << i;
  Extended back[3];
  DecodeGenes(3, 6, genes, back);
  EXPECT_NEAR(static_cast<double>(back[0]), 0.123456, 1e-15) << "123456.5 rounds to the even 123456";
  EXPECT_EQ(back[1], 0) << "u = 1 comes back as the lower bound";
  // A mutated digit of 10 carries into the place above.
  const int32_t carried[6] = {0, 0, 0, 0, 1, 10};
  DecodeGenes(1, 6, carried, back);
  EXPECT_NEAR(static_cast<double>(back[0]), 0.00002, 1e-15);
}

TEST(MinMaxSettingsTest, GeneticControlsPackIntoOneWord) {
  struct Case {
    int32_t individuals, generations;
    int16_t word;
  } cases[] = {{32, 128, 405}, {16, 16, 104}, {128, 2048, 807}, {64, 20, 206}, {16, 0, 104}};
  for (const Case& c : cases) {
    TMinMaxSettingsRec s;
    s.Individuals = c.individuals;
    s.Generations = c.generations;
    EXPECT_EQ(PackGeneticControls(s), c.word) << c.individuals << " " << c.generations;
  }
  TMinMaxSettingsRec s;
  UnpackGeneticControls(405, s);
  EXPECT_EQ(s.Individuals, 32);
  EXPECT_EQ(s.Generations, 128);
  UnpackGeneticControls(1203, s);
  EXPECT_EQ(s.Individuals, 16) << "3 is raised to 4";
  EXPECT_EQ(s.Generations, 2048) << "12 is cut to 8";
}

// A model with as many equations as variables, and one with 11 degrees of
// freedom, are refused with the Debug offer.
TEST_F(MinMaxMethodsTest, DegreesOfFreedomOutsideOneToTenAreRefused) {
  struct Case {
    std::vector<std::string> model;
    std::string text;
  } cases[] = {
      {{"y = 2", "x = y + 1"}, "The number of degrees of freedom is 0.  Optimization is not possible. Show Debug information?"},
      {{"y = a+b+c+d+e+f+g+h+i+j+k"},
       "The number of degrees of freedom is 11.  The maximum degrees of freedom is 10. Show Debug information?"},
  };
  for (const Case& c : cases) {
    ResetModel();
    platform().shown.clear();
    static bool dialogOpened;
    dialogOpened = false;
    CompileDriverLinks.minMaxDialog = [] {
      dialogOpened = true;
      return mrCancel;
    };
    SetModel(c.model);
    MinMaxRunning = true;
    CompileEquations(false, true);
    EXPECT_FALSE(dialogOpened);
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().back().text, c.text);
    EXPECT_FALSE(MinMaxMode);
  }
}

// A limit of 10 calls: the question comes, Yes doubles the limit and the calls
// made so far still count; No ends the search with the calls made.
TEST_F(MinMaxMethodsTest, TheCallLimitAsksToDoubleIt) {
  Defaults('X', 5, 0, 10);
  MinMaxSettings.MaxCalls = 10;
  MinMaxSettings.Tolerance = 1e-12L;
  platform().answers = {mrYes, mrNo};
  Optimise({"y = (x-3)^2 + 1"}, "y", {"x"}, 1);
  int asked = 0;
  for (const auto& box : shown()) {
    if (box.text.rfind("Convergence was not attained within the specified maximum number of iterations.", 0) == 0)
      ++asked;
  }
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(MinMaxSettings.MaxCalls, 20);
  EXPECT_EQ(MinMaxSettings.Calls, 20) << "21 calls, the last not counted";
  EXPECT_EQ(ErrorNumber, 0);
}

// The log: the header, then one tab-separated line per call with the signed
// objective (maximising logs -F), the variable and the call count.
TEST_F(MinMaxMethodsTest, TheLogFileHoldsEveryCall) {
  TempFolder folder;
  Defaults('X', 5, 0, 10);
  MinMaxLogState = mlAllPoints;
  MinMaxLogFileName = folder / "calls.log";
  static bool opened;
  opened = false;
  MinMaxSettings.Method = 1;
  MinMaxSettings.Maximize = true;
  CompileDriverLinks.minMaxDialog = [] {
    MinMaxSettings.Objective = static_cast<int16_t>(FindVariable("y"));
    MinMaxSettings.Count = 1;
    MinMaxSettings.Variables[0] = static_cast<int16_t>(FindVariable("x"));
    opened = OpenMinMaxLog();
    return mrOK;
  };
  SetModel({"y = 7 - (x-3)^2"});
  MinMaxRunning = true;
  CompileEquations(false, true);
  ASSERT_TRUE(opened);
  ASSERT_EQ(ErrorNumber, 0);
  std::ifstream in(folder / "calls.log", std::ios::binary);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "y\tx\tFunction Calls\r");
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    std::istringstream fields(line);
    long double first = 0, x = 0;
    int calls = 0;
    fields >> first >> x >> calls;
    EXPECT_EQ(calls, lines);
    EXPECT_NEAR(static_cast<double>(first), -(7 - (x - 3) * (x - 3)), 1e-9) << line;
    EXPECT_NE(line.find('\t'), std::string::npos);
  }
  EXPECT_EQ(lines, MinMaxSettings.Calls);
  MinMaxLogState = mlNone;
}

}  // namespace
}  // namespace ombrel

#include "core/WarningsList.h"

namespace ombrel {
namespace {

// y = (x-3)^2 - ln x on 0..10: at the lower bound the logarithm fails, the
// call becomes a warning line and the bound moves 0.1 % of the range inward.
// The minimum solves 2x^2 - 6x - 1 = 0: x = (6 + sqrt 44) / 4.
TEST_F(MinMaxMethodsTest, AFailedCallIsAWarningAndTheQuadraticBoundMovesInward) {
  Defaults('X', 5, 0, 10);
  MinMaxSettings.StopOnError = false;
  Optimise({"y = (x-3)^2 - LN(x)"}, "y", {"x"}, 2);
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  const double x = (6 + std::sqrt(44.0)) / 4;
  // The search stops on steps below 1e-4 of the start (5): x to that, y to its square.
  EXPECT_NEAR(static_cast<double>(Value("x")), x, 1e-3);
  EXPECT_NEAR(static_cast<double>(Value("y")), (x - 3) * (x - 3) - std::log(x), 1e-6);
  const std::vector<std::string> warnings = WarningTexts();
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings.front().rfind("Call 1: ", 0), 0u) << warnings.front();

  // With "Stop if error occurs" the first failing call ends the search.
  ResetModel();
  Defaults('X', 5, 0, 10);
  MinMaxSettings.StopOnError = true;
  Optimise({"y = (x-3)^2 - LN(x)"}, "y", {"x"}, 2);
  EXPECT_EQ(MinMaxSettings.Calls, 1);
}

}  // namespace
}  // namespace ombrel

#include "solver/ProgressWindow.h"

namespace ombrel {
namespace {

// What the progress window was last told to show; Continue is pressed as soon
// as it is offered.
class TRecordingView : public TProgressView {
 public:
  static TProgressSnapshot last;
  void Show() override {}
  void Paint(const TProgressSnapshot& snapshot) override {
    last = snapshot;
    if (snapshot.ContinueShown && ProgressDlg) ProgressDlg->ContinueClick();
  }
  void BringToFront() override {}
};
TProgressSnapshot TRecordingView::last;

TEST_F(MinMaxMethodsTest, TheProgressWindowShowsTheCallsAndTheBestPoint) {
  Defaults('X', 5, 0, 10);
  BatchMode = false;
  RegisterProgressView([] { return std::make_unique<TRecordingView>(); });
  Optimise({"y = (x-3)^2 + 1"}, "y", {"x"}, 1);
  RegisterProgressView(nullptr);
  ASSERT_EQ(ErrorNumber, 0);
  const TProgressSnapshot& s = TRecordingView::last;
  EXPECT_TRUE(s.MinMax);
  EXPECT_EQ(s.Caption, "Calculations Completed");
  EXPECT_EQ(s.FunctionCalls, std::to_string(MinMaxSettings.Calls));
  EXPECT_EQ(s.Objective.rfind("y = ", 0), 0u) << s.Objective;
  ASSERT_EQ(s.MinMaxRows.size(), 1u);
  EXPECT_EQ(s.MinMaxRows[0][0], "x");
  const std::string tail = " - " + std::to_string(MinMaxSettings.Calls) + " iterations";
  ASSERT_GE(s.Summary.size(), tail.size());
  EXPECT_EQ(s.Summary.substr(s.Summary.size() - tail.size()), tail);
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// With a relative tolerance of 0 the direct search stops only on the call
// limit; No to question 239 keeps the calls made less the last.
TEST_F(MinMaxMethodsTest, ATolerance0DirectSearchRunsToTheCallLimit) {
  Defaults('X', 4, -10, 10);
  Defaults('Y', 3, -10, 10);
  MinMaxSettings.Tolerance = 0;
  MinMaxSettings.MaxCalls = 50;
  platform().answers = {mrNo};
  Optimise({"f = (x-1)^2 + 10*(y+2)^2"}, "f", {"x", "y"}, 1);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(MinMaxSettings.Calls, 51) << "51 calls, the one past the limit not counted, and the best point once more";
  // Without a tolerance the first line search (along y, from (4, 3)) takes
  // every call: the best point is on its line, f = (4-1)^2 at y = -2.
  EXPECT_NEAR(static_cast<double>(Value("y")), -2, 1e-6);
  EXPECT_NEAR(static_cast<double>(Value("f")), 9, 1e-6);
}

// A guess of 0: the step test cannot end the quadratic search, the bracket does.
TEST_F(MinMaxMethodsTest, AGuessOf0EndsOnTheBracket) {
  Defaults('X', 0, -10, 10);
  Optimise({"y = (x-3)^2 + 1"}, "y", {"x"}, 2);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(static_cast<double>(Value("x")), 3, 1e-3);
  EXPECT_LT(MinMaxSettings.Calls, MinMaxSettings.MaxCalls);
}

}  // namespace
}  // namespace ombrel
