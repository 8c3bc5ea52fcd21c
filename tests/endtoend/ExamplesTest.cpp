// The models of examples/ solved through the solve tool, checked against
// solutions worked out apart from the program: closed forms where the model
// has one, otherwise mpmath's findroot, all at 30 digits with the equation
// language's pi (3.14159265359) and the shipped g# (9.80665 m/s^2) and
// sigma# (5.67037441918443E-8 W/m^2-K^4).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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
     {{"Q", 0.0217089844534998843230092425L, kIterated, "m^3/s"},
      {"V", 2.76407374822350980897580620L, kIterated, "m/s"},
      {"H_pump", 36.2297599519816026303819037L, kIterated, "m"},
      {"H_system", 36.2297599519816026303819037L, kIterated, "m"},
      {"W_shaft", 10998.7964610391045057814434L, kIterated, "W"},
      {"g", 9.80665L, kExplicit, "m/s^2"},
      {"c_pump", 8000, kExplicit, "s^2/m^5"}}},
    // NTU = ln((1 - epsilon C_r) / (1 - epsilon)) / (1 - C_r) for counterflow,
    // epsilon = q / (C_min (T_h_in - T_c_in)) = 378 / 546 = 9/13.
    {"HeatExchanger.txt",
     {{"NTU", 1.68262020811732131677591400L, kIterated, ""},
      {"UA", 7.06700487409274953045883880L, kIterated, "kW/K"},
      {"epsilon", 9.0L / 13.0L, kExplicit, ""},
      {"q", 378, kExplicit, "kW"},
      {"T_c_out", 80.2870813397129186602870813L, kExplicit, "C"},
      {"C_r", 4.2L / 6.27L, kExplicit, ""},
      {"T_h_in", 150, kExplicit, "C"}}},
    // q (T_s) from findroot of (T_gas - T_s)/R_total = h_out (T_s - T_room) +
    // emissivity sigma# (T_s^4 - T_room^4); the face temperatures from q.
    {"FurnaceWall.txt",
     {{"R_total", 0.850222222222222222222222222L, kExplicit, "m^2-K/W"},
      {"T_s", 368.505920901372351271819179L, kIterated, "K"},
      {"q", 1181.62528906006911115442073L, kIterated, "W/m^2"},
      {"T[1]", 1353.45624518233218148075965L, kIterated, "K"},
      {"T[2]", 1156.51869700565399628835620L, kIterated, "K"},
      {"T[3]", 368.768504298941255518742383L, kIterated, "K"},
      {"k[2]", 0.15L, kExplicit, "W/m-K"}}},
    // x = (m g + sqrt((m g)^2 + 2 k m g h)) / k, the positive root.
    {"SpringDrop.txt",
     {{"x", 0.197576485214862091481260885L, kIterated, "m"},
      {"F_max", 98.7882426074310457406304426L, kIterated, "N"},
      {"delta_static", 0.0392266L, kExplicit, "m"},
      {"omega", 15.8113883008418966599944677L, kExplicit, "rad/s"},
      {"f_n", 2.51646060522418613286557239L, kExplicit, "Hz"},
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

// Each example carries its variables' units, so that the units check of the
// solved model finds nothing.
TEST(ExamplesTest, EachExamplePassesItsOwnUnitsCheck) {
  for (const TExample& example : kExamples) {
    SCOPED_TRACE(example.file);
    TempFolder work;
    const TSolveRun run =
        RunSolveTool(testing::SourceFile(std::string("examples/") + example.file), work.path(), testing::BuiltProgramFile("solve"), "--units");
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out.find("\t100\t"), std::string::npos) << run.Out;
  }
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Saved as A, A opened and saved as B: the two files are the same bytes, the
// first save as every later one.
TEST(ExamplesTest, AnExampleSavedReadsBackToTheSameBytes) {
  for (const TExample& example : kExamples) {
    SCOPED_TRACE(example.file);
    TempFolder work;
    // The example's folder as it ships, so that its $INCLUDE finds its file.
    for (const auto& entry : std::filesystem::directory_iterator(testing::SourceFile("examples")))
      std::filesystem::copy_file(entry.path(), work / entry.path().filename().string());
    const std::string a = work / "A.KUV", b = work / "B.KUV";
    const TSolveRun first = RunSolveTool(work / example.file, work.path(), testing::BuiltProgramFile("solve"), "--save=" + a);
    ASSERT_EQ(first.Status, 0) << first.Err;
    const TSolveRun second = RunSolveTool(a, work.path(), testing::BuiltProgramFile("solve"), "--save=" + b);
    ASSERT_EQ(second.Status, 0) << second.Err;
    const std::string bytesA = FileBytes(a), bytesB = FileBytes(b);
    ASSERT_FALSE(bytesA.empty());
    EXPECT_TRUE(bytesA == bytesB) << "A and B differ from byte "
                                  << std::mismatch(bytesA.begin(), bytesA.end(), bytesB.begin(), bytesB.end()).first -
                                         bytesA.begin();
    EXPECT_EQ(first.Out, second.Out);
  }
}

}  // namespace
}  // namespace ombrel
