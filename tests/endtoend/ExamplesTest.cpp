// The models of examples/ solved through the solve tool, checked against
// solutions worked out apart from the program: closed forms where the model
// has one, otherwise mpmath's findroot, all at 30 digits with the equation
// language's pi (3.14159265359) and the shipped g# (9.80665 m/s^2) and
// sigma# (5.67037441918443E-8 W/m^2-K^4).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SolveTool.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::RelativelyNear;
using testing::RunSolveTool;
using testing::TempFolder;
using testing::TSolveRun;

// What an iteration found is checked to 1e-7 (the stop criteria allow that
// much); what follows from the inputs alone, to 1e-12.
constexpr long double kIterated = 1e-7L;
constexpr long double kExplicit = 1e-12L;

struct TExpected {
  const char* name;
  long double value;
  long double tolerance;
  const char* units;
};

struct TExample {
  const char* file;
  std::vector<TExpected> expected;
};

const TExample kExamples[] = {
    // Q^2 = (H_0 - dz) / (c_pump + (f L/D + K_minor) / (2 g A^2)), A = pi D^2/4.
    {"PumpAndPipe.txt",
     {{"Q", 0.0217089844534998843230092425L, kIterated, ""},
      {"V", 2.76407374822350980897580620L, kIterated, ""},
      {"H_pump", 36.2297599519816026303819037L, kIterated, ""},
      {"H_system", 36.2297599519816026303819037L, kIterated, ""},
      {"W_shaft", 10998.7964610391045057814434L, kIterated, ""},
      {"g", 9.80665L, kExplicit, "m/s^2"},
      {"c_pump", 8000, kExplicit, "s^2/m^5"}}},
    // NTU = ln((1 - epsilon C_r) / (1 - epsilon)) / (1 - C_r) for counterflow,
    // epsilon = q / (C_min (T_h_in - T_c_in)) = 378 / 546 = 9/13.
    {"HeatExchanger.txt",
     {{"NTU", 1.68262020811732131677591400L, kIterated, ""},
      {"UA", 7.06700487409274953045883880L, kIterated, ""},
      {"epsilon", 9.0L / 13.0L, kExplicit, ""},
      {"q", 378, kExplicit, ""},
      {"T_c_out", 80.2870813397129186602870813L, kExplicit, ""},
      {"C_r", 4.2L / 6.27L, kExplicit, ""},
      {"T_h_in", 150, kExplicit, "C"}}},
    // q (T_s) from findroot of (T_gas - T_s)/R_total = h_out (T_s - T_room) +
    // emissivity sigma# (T_s^4 - T_room^4); the face temperatures from q.
    {"FurnaceWall.txt",
     {{"R_total", 0.850222222222222222222222222L, kExplicit, ""},
      {"T_s", 368.505920901372351271819179L, kIterated, ""},
      {"q", 1181.62528906006911115442073L, kIterated, ""},
      {"T[1]", 1353.45624518233218148075965L, kIterated, ""},
      {"T[2]", 1156.51869700565399628835620L, kIterated, ""},
      {"T[3]", 368.768504298941255518742383L, kIterated, ""},
      {"k[2]", 0.15L, kExplicit, "W/m-K"}}},
    // x = (m g + sqrt((m g)^2 + 2 k m g h)) / k, the positive root.
    {"SpringDrop.txt",
     {{"x", 0.197576485214862091481260885L, kIterated, ""},
      {"F_max", 98.7882426074310457406304426L, kIterated, ""},
      {"delta_static", 0.0392266L, kExplicit, ""},
      {"omega", 15.8113883008418966599944677L, kExplicit, ""},
      {"f_n", 2.51646060522418613286557239L, kExplicit, ""},
      {"k", 500, kExplicit, "N/m"}}},
};

TEST(ExamplesTest, EachExampleSolvesToItsKnownSolution) {
  for (const TExample& example : kExamples) {
    SCOPED_TRACE(example.file);
    TempFolder work;
    const TSolveRun run = RunSolveTool(testing::SourceFile(std::string("examples/") + example.file), work.path());
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    for (const TExpected& e : example.expected) {
      EXPECT_TRUE(RelativelyNear(run[e.name], e.value, e.tolerance)) << e.name;
      auto it = run.Values.find(e.name);
      if (it != run.Values.end()) {
        EXPECT_EQ(it->second.Units, e.units) << e.name;
      }
    }
  }
}

}  // namespace
}  // namespace ombrel
