// The examples saved through the solve tool as binary model, library and
// text files, reopened and solved again: the same solution, and a model
// saved, reopened and saved again gives the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "endtoend/SolveTool.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::RunSolveTool;
using testing::TempFolder;
using testing::TSolveRun;

// Binary mode keeps line ends and other bytes untranslated. A file that cannot be opened gives an
// empty string, so callers first assert that the run writing it ended with status 0.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ModelFilesEndToEndTest, ExamplesSavedInEachFormSolveAlike) {
  for (const auto& entry : std::filesystem::directory_iterator(testing::SourceFile("examples"))) {
    if (entry.path().extension() != ".txt") continue;
    SCOPED_TRACE(entry.path().filename().string());
    // A fresh folder for each example, since second.kuv and third.kuv are the same names every
    // time round.
    TempFolder work;
    const std::string stem = entry.path().stem().string();
    const TSolveRun text = RunSolveTool(entry.path(), work.path());
    ASSERT_EQ(text.Status, 0) << text.Err;
    for (const char* ext : {".KUV", ".LIB", ".TXT"}) {
      // Only the extension differs between the three saves, so it alone tells the tool which form
      // to write.
      const std::string saved = work / (stem + ext);
      const TSolveRun save = RunSolveTool(entry.path(), work.path(), testing::BuiltProgramFile("solve"), "--save=" + saved);
      ASSERT_EQ(save.Status, 0) << ext << save.Err;
      const TSolveRun reopened = RunSolveTool(saved, work.path());
      ASSERT_EQ(reopened.Status, 0) << ext << reopened.Err;
      // The whole output is compared as text, with no tolerance: a value that differs in its last
      // printed digit fails.
      EXPECT_EQ(reopened.Out, text.Out) << ext;
    }
    // Both compared files are written from a reopened binary model: stem.KUV gives second, second
    // gives third. The save made from the text is not compared itself.
    const std::string second = work / "second.kuv", third = work / "third.kuv";
    ASSERT_EQ(RunSolveTool(work / (stem + ".KUV"), work.path(), testing::BuiltProgramFile("solve"), "--save=" + second).Status, 0);
    ASSERT_EQ(RunSolveTool(second, work.path(), testing::BuiltProgramFile("solve"), "--save=" + third).Status, 0);
    // EXPECT_TRUE on == keeps the binary contents out of a failure message, where EXPECT_EQ would
    // print both strings.
    EXPECT_TRUE(Bytes(second) == Bytes(third));
  }
}

TEST(ModelFilesEndToEndTest, ModulesAndSubprogramsSurviveEachForm) {
  TempFolder work;
  const std::string model = work / "units.txt";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // tool reads it.
  std::ofstream(model, std::ios::binary) << "FUNCTION Twice(v)\r\n  Twice := 2*v\r\nEND\r\n"
                                            "MODULE Pump(a : b)\r\n  b = 2*a\r\nEND\r\n"
                                            "SUBPROGRAM Valve(c : d)\r\n  d = c + 1\r\nEND\r\n"
                                            "CALL Pump(3 : y)\r\nCALL Valve(y : z)\r\nw = Twice(z)\r\n";
  const TSolveRun text = RunSolveTool(model, work.path());
  ASSERT_EQ(text.Status, 0) << text.Err;
  // Pump gives y = 2*3 = 6, then Valve gives z = 6 + 1 = 7.
  EXPECT_EQ(text["z"], 7);
  for (const char* ext : {".KUV", ".LIB"}) {
    const std::string saved = work / (std::string("units") + ext);
    ASSERT_EQ(RunSolveTool(model, work.path(), testing::BuiltProgramFile("solve"), "--save=" + saved).Status, 0) << ext;
    const TSolveRun reopened = RunSolveTool(saved, work.path());
    ASSERT_EQ(reopened.Status, 0) << ext << reopened.Err;
    EXPECT_EQ(reopened.Out, text.Out) << ext;
  }
  // The first pass of the loop above left this file in the work folder.
  const std::string binary = Bytes(work / "units.KUV");
  EXPECT_NE(binary.find("Valve"), std::string::npos) << "the Subprogram's section";
}

}  // namespace
}  // namespace ombrel
