// The solve tool as a user meets it: the files a model names, what it says
// when something cannot be read, and where a failing statement stands.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "SolveTool.h"
#include "shell/EngineStart.h"
#include "core/Preferences.h"
#include "core/PreferencesFile.h"
#include "core/UnitSettings.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::SolveText;
using testing::TempFolder;
using testing::TSolveRun;

class SolveToolTest : public testing::EngineTest {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  TempFolder folder_;
};

TEST_F(SolveToolTest, AFailureNamesTheLineAndTheStatement) {
  const TSolveRun run = SolveText(folder_, "m.txt", "a = 1\r\ny = (a + 1\r\n");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "Error 1: This equation has unmatched parentheses.\nLine 2: y = (a + 1\n");
  // A solve failure points at the equation the solver was working on.
  const TSolveRun solve = SolveText(folder_, "m.txt", "x = 1\nz = 2\ny = ln(x - 3)\n");
  EXPECT_EQ(solve.Status, 1);
  EXPECT_NE(solve.Err.find("\nLine 3: y = ln(x - 3)\n"), std::string::npos) << solve.Err;
}

// Errors met after the line that holds them was read name that line: a body
// line of a DUPLICATE, a CALL above its Module's block, an $IF never closed.
TEST_F(SolveToolTest, AnErrorFoundLaterNamesTheLineThatHoldsIt) {
  const char* module = "MODULE M(a : b)\r\n  b = 3*a\r\nEND\r\n";
  struct Case {
    std::string model, expected;
  };
  const Case cases[] = {
      {"x = 1\r\nDUPLICATE i=1,2\r\n  y[i] = x +\r\nEND\r\n",
       "Error 3: There is a syntax error in this equation.\nLine 3:   y[i] = x +\n"},
      {"DUPLICATE j=1,2\r\n  DUPLICATE i=1,2\r\n    z[i,j] = (i\r\n  END\r\nEND\r\n",
       "Error 1: This equation has unmatched parentheses.\nLine 3:     z[i,j] = (i\n"},
      {std::string("x = 1\r\nCALL M(2, 3 : y)\r\n") + module,
       "Error 184: The number of arguments in the Call statement does not match the Module declaration.\n"
       "Line 2: CALL M(2, 3 : y)\n"},
      {"x = 1\r\n$IF MINMAX\r\ny = 2\r\n",
       "Error 683: Missing $ENDIF for the $IF MINMAX directive.\nLine 2: $IF MINMAX\n"},
      {"$IF MINMAX\r\ny = 2\r\n$IF DIAGRAMWINDOW\r\nz = 3\r\n\r\n",
       "Error 683: Missing $ENDIF for the $IF DIAGRAMWINDOW directive.\nLine 3: $IF DIAGRAMWINDOW\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    const TSolveRun run = SolveText(folder_, "m.txt", c.model);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, c.expected);
  }
}

// Names ignore case: where a count check fails, two spellings of one name are
// pointed out, as the user may have meant two variables.
TEST_F(SolveToolTest, ACountCheckThatFailsNamesSpellingsThatDifferInCase) {
  const char* sentence = "  The names c_h and C_h differ only in case: they name one variable.";
  struct Case {
    std::string model;
    bool named;
  };
  const Case cases[] = {
      {"MODULE HX(T_in, m : Q)\r\n  c_h = 4.18\r\n  C_h = m*c_h\r\n  Q = C_h*T_in\r\nEND\r\nCALL HX(300, 2 : Q1)\r\n",
       true},
      {"c_h = 4.18\r\nq = 2*C_h + z\r\n", true},
      // A state given by name is no variable, and a failing check need not be the names'.
      {"t = 300\r\nh = Enthalpy(Air, T=t) + z\r\n", false},
      {"n2 = 2\r\nh = n2*Enthalpy(N2, T=300) + z\r\n", false},
      {"MODULE HX(T_in, m : Q)\r\n  c_h = 4.18\r\n  Q = m*c_h*T_in\r\n  Q = 1\r\nEND\r\nCALL HX(300, 2 : Q1)\r\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    const TSolveRun run = SolveText(folder_, "m.txt", c.model);
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("specified and cannot be solved."), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find(sentence) != std::string::npos, c.named) << run.Err;
  }
}

// The model's folder is current while it is solved, as Open makes it.
TEST_F(SolveToolTest, FilesNamedWithoutAFolderAreFoundBesideTheModel) {
  std::filesystem::create_directory(folder_ / "model");
  std::ofstream(folder_ / "model/part.txt", std::ios::binary) << "x = 2\r\n";
  std::ofstream(folder_ / "model/m.txt", std::ios::binary) << "$INCLUDE part.txt\r\ny = 2*x\r\n";
  const TSolveRun run = testing::RunSolveTool(folder_ / "model/m.txt", folder_.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run["y"], 4);
}

// A variable-information file is read now; a line without a tab ends it.
TEST_F(SolveToolTest, AnIncludedVariableInformationFileWithoutFieldsChangesNothing) {
  Write("v.var", "x = 5\r\n");
  const TSolveRun run = SolveText(folder_, "m.txt", "$INCLUDE v.var\r\ny = 1\r\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run["y"], 1);
}

// Each of these ended the tool in an uncaught exception, or read without end.
TEST_F(SolveToolTest, WhatIsNoFileIsRefusedWithAMessage) {
  struct Case {
    const char* what;
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {"a folder", ".", "Error 810: . is a folder or a device, not a file: it cannot be read."},
      {"a device", "/dev/zero", "Error 810: /dev/zero is a folder or a device, not a file: it cannot be read."},
      {"a file whose reading fails", "/proc/self/mem",
       "Error 355: IO error 1005 encountered while trying to read file /proc/self/mem."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TSolveRun run = SolveText(folder_, "m.txt", "x = 1\r\n$INCLUDE " + c.name + "\r\n");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, c.message + "\nLine 2: $INCLUDE " + c.name + "\n");
  }
  const TSolveRun folder = testing::RunSolveTool(folder_.path(), folder_.path());
  EXPECT_EQ(folder.Status, 2);
  EXPECT_EQ(folder.Err, "Error 810: " + folder_.path() + " is a folder or a device, not a file: it cannot be read.\n");
}

// A save replaced what stood at the name: a link became a file of its own,
// and a pipe or a device a regular file.
TEST_F(SolveToolTest, ASaveOntoALinkReplacesItsFileAndOntoAPipeNothing) {
  namespace fs = std::filesystem;
  Write("m.txt", "x = 1\r\n");
  Write("old.txt", "y = 2\r\n");
  fs::create_symlink(folder_ / "old.txt", folder_ / "link.txt");
  const TSolveRun linked = testing::RunSolveTool(folder_ / "m.txt", folder_.path(), testing::BuiltProgramFile("solve"),
                                                 "--save=" + (folder_ / "link.txt"));
  EXPECT_EQ(linked.Status, 0) << linked.Err;
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.txt"));
  std::ifstream in(folder_ / "old.txt", std::ios::binary);
  const std::string saved{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(saved.find("x = 1"), std::string::npos) << saved;

  ASSERT_EQ(::mkfifo((folder_ / "pipe.txt").c_str(), 0600), 0);
  const std::string pipe = folder_ / "pipe.txt";
  const TSolveRun piped = testing::RunSolveTool(folder_ / "m.txt", folder_.path(), testing::BuiltProgramFile("solve"), "--save=" + pipe);
  EXPECT_EQ(piped.Status, 2);
  EXPECT_EQ(piped.Err, "Error 843: " + pipe + " is a folder or a device, not a file: nothing was written to it.\n");
  EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
}

TEST_F(SolveToolTest, Utf8TextIsReadAsTheEngineKeepsText) {
  // A degree sign in UTF-8 in the model and in an included file; printed back in UTF-8.
  Write("part.txt", "\xEF\xBB\xBFw = 3 [\xC2\xB0" "C]\r\n");
  TSolveRun run = SolveText(folder_, "m.txt", "$INCLUDE part.txt\r\nT = 25 [\xC2\xB0" "C]\r\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Values["T"].Units, "\xC2\xB0" "C");
  EXPECT_EQ(run.Values["w"].Units, "\xC2\xB0" "C");
  // Bytes that are no UTF-8 are Windows-1252, as the program's own files are.
  run = SolveText(folder_, "m.txt", "T = 25 [\xB0" "C]\r\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Values["T"].Units, "\xC2\xB0" "C");
  // A character that Windows-1252 cannot hold is named with its line.
  run = SolveText(folder_, "m.txt", "x = 1\r\na$ = '\xCE\xB1'\r\n");
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("Error 812: Line 2 of"), std::string::npos) << run.Err;
  Write("part.txt", "a$ = '\xCE\xB1'\r\n");
  run = SolveText(folder_, "m.txt", "x = 1\r\n$INCLUDE part.txt\r\n");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "Error 812: Line 1 of part.txt holds the character U+03B1, which has no form in the "
                     "Windows-1252 character set that KUV keeps its text in.\nLine 2: $INCLUDE part.txt\n");
}

// A residual criterion of infinity took the first guess for a solution
// (x = 5.3333 with exit 0), an angle factor of 0 made sin(30) = 0.
// Degrees go to radians by pi/180 in full: cos(60) is 0.5 in a fresh model,
// after a save and reopen, and with the settings the Preferences dialog stored.
TEST_F(SolveToolTest, CosineOf60DegreesIsOneHalfBeforeAndAfterASave) {
  const std::string a = folder_ / "A.KUV";
  Write("m.txt", "c = cos(60)\r\nx + c = 2\r\n");
  const TSolveRun fresh =
      testing::RunSolveTool(folder_ / "m.txt", folder_.path(), testing::BuiltProgramFile("solve"), "--save=" + a);
  ASSERT_EQ(fresh.Status, 0) << fresh.Err;
  EXPECT_TRUE(testing::RelativelyNear(fresh["c"], 0.5L, 1e-18L)) << fresh.Out;
  const TSolveRun reopened = testing::RunSolveTool(a, folder_.path());
  ASSERT_EQ(reopened.Status, 0) << reopened.Err;
  EXPECT_TRUE(testing::RelativelyNear(reopened["c"], 0.5L, 1e-18L)) << reopened.Out;
  // The dialog's Degrees button, then Store.
  setenv("LC_ALL", "C", 1);
  ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
  SetAngleUnit(UnitSettings, 0);
  DefaultUnitSettings = UnitSettings;
  EXPECT_TRUE(WritePreferences(folder_ / "KUV.PRF"));
  StopEngine();
  unsetenv("LC_ALL");
  const TSolveRun stored = SolveText(folder_, "m.txt", "c = cos(60)\r\nx + c = 2\r\n");
  ASSERT_EQ(stored.Status, 0) << stored.Err;
  EXPECT_EQ(stored.Err, "");
  EXPECT_TRUE(testing::RelativelyNear(stored["c"], 0.5L, 1e-18L)) << stored.Out;
}

TEST_F(SolveToolTest, StoredPreferencesOutsideTheirLimitsAreNotUsed) {
  setenv("LC_ALL", "C", 1);
  ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
  DefaultStopCriteria.RelativeResidual = std::numeric_limits<Extended>::infinity();
  DefaultUnitSettings.AngleFactor = 0;
  EXPECT_TRUE(WritePreferences(folder_ / "KUV.PRF"));
  StopEngine();
  unsetenv("LC_ALL");
  const TSolveRun run = SolveText(folder_, "m.txt", "x^2 + y = 11\r\nx + y^2 = 7\r\ns = sin(30)\r\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(testing::RelativelyNear(run["s"], 0.5L, 1e-15L)) << "the degree factor pi/180";
  const long double x = run["x"], y = run["y"];
  EXPECT_LT(std::fabs(x * x + y - 11), 1e-6L);
  EXPECT_LT(std::fabs(x + y * y - 7), 1e-6L);
  EXPECT_NE(run.Err.find("The setting \"Relative Residuals\" stored in KUV.PRF is out of range (inf)"),
            std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("The setting \"Trig Functions\" stored in KUV.PRF is out of range (0)"), std::string::npos);
}

// The boxes of a read were dropped: a unit byte reset without a word, and the
// question about a newer file answered unseen.
TEST_F(SolveToolTest, WhatTheReadSaysIsToldOnStandardError) {
  Write("m.txt", "h = Enthalpy(Steam, T=100, P=200)\r\n");
  const std::string model = folder_ / "m.kuv";
  ASSERT_EQ(testing::RunSolveTool(folder_ / "m.txt", folder_.path(), testing::BuiltProgramFile("solve"), "--save=" + model).Status, 0);
  std::ifstream in(model, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(saved.substr(1, 6), "X6.927");
  int32_t textSize = 0;
  std::memcpy(&textSize, &saved[16], 4);
  const size_t units = 20 + static_cast<size_t>(textSize);

  // A temperature byte of 2 gave -589.98 kJ/kg with exit 0 and no word.
  std::string bytes = saved;
  bytes[units + 2] = 2;
  Write("m.kuv", bytes);
  TSolveRun run = testing::RunSolveTool(model, folder_.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  // Compressed water at 100 C and 200 kPa: 419.1 kJ/kg in the steam tables.
  EXPECT_NEAR(static_cast<double>(run["h"]), 419.1, 0.2);
  EXPECT_EQ(run.Err, "The setting \"Temperature Units\" stored in " + model +
                         " is out of range (2); its initial value 0 is used.\n");

  // A question takes its default answer, told after its text.
  bytes = saved;
  bytes.replace(1, 6, "X9.999");
  Write("m.kuv", bytes);
  run = testing::RunSolveTool(model, folder_.path());
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "This file was saved with KUV version 9.999.  You are using version 6.927.  KUV may be able "
                     "to read the file, but you should consider updating your version of KUV. [answered OK]\n");
}

// The program's start-up scan of USERLIB was not run headless: error 15.
TEST_F(SolveToolTest, RoutinesOfTheUserLibraryFolderAnswerACall) {
  const TSolveRun run = SolveText(folder_, "m.txt", "CALL JANAF('N2', 298.15 : cp, h, s)\r\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  // NASA TM-4513 at 298.15 K: cp/R 3.502834, h 0, s/R 23.045224, with R = 8.314.
  EXPECT_NEAR(static_cast<double>(run["cp"]), 3.502834 * 8.314, 1e-5);
  EXPECT_NEAR(static_cast<double>(run["h"]), 0, 1e-3);
  EXPECT_NEAR(static_cast<double>(run["s"]), 23.045224 * 8.314, 1e-5);
}

// Routines of the program's USERLIB: the scan registers them, the library
// opens when the model calls one, and an exception thrown inside one reaches
// the tool's own handler (a tool with an unwinder of its own ended instead).
TEST_F(SolveToolTest, AUserLibraryRoutineRunsAndItsExceptionIsReported) {
  const std::filesystem::path tool = testing::BuiltProgramFile("solve");
  std::filesystem::create_directories(folder_ / "program/USERLIB");
  const std::string copy = folder_ / "program/solve";
  std::filesystem::copy_file(tool, copy);
  std::filesystem::copy_file(tool.parent_path() / "KUV.DFT", folder_ / "program/KUV.DFT");
  for (const char* library : {"MyFunc.dlf", "Thrower.dlf"})
    std::filesystem::copy_file(testing::BuildFile(std::string("tests/externals/") + library),
                               folder_ / (std::string("program/USERLIB/") + library));
  Write("m.txt", "y = MyFunc(3, 1)\r\n");
  TSolveRun run = testing::RunSolveTool(folder_ / "m.txt", folder_.path(), copy);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run["y"], 7) << "2 * 3 + 1";
  Write("m.txt", "y = Thrower(1)\r\n");
  run = testing::RunSolveTool(folder_ / "m.txt", folder_.path(), copy);
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_NE(run.Err.find("Error 100: An unresolvable error was encountered while trying to access THROWER."),
            std::string::npos)
      << run.Err;
}

// The defaults file beside the program: without it nothing can run, and the
// tool says why instead of ending silently.
TEST_F(SolveToolTest, AMissingOrDamagedDefaultsFileIsTold) {
  const std::filesystem::path tool = testing::BuiltProgramFile("solve");
  std::filesystem::create_directory(folder_ / "program");
  const std::string copy = folder_ / "program/solve";
  std::filesystem::copy_file(tool, copy);
  Write("m.txt", "x = 1\r\n");
  const std::string message = "Error 560: The KUV.DFT file is either missing or corrupted.";
  TSolveRun run = testing::RunSolveTool(folder_ / "m.txt", folder_.path(), copy);
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err.substr(0, message.size()), message) << run.Err;

  std::ifstream shipped(tool.parent_path() / "KUV.DFT", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 100u);
  Write("program/KUV.DFT", bytes.substr(0, 100));
  run = testing::RunSolveTool(folder_ / "m.txt", folder_.path(), copy);
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err.substr(0, 33), "Unexpected I/O error: number 100\n");
  EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;

  Write("program/KUV.DFT", bytes);
  run = testing::RunSolveTool(folder_ / "m.txt", folder_.path(), copy);
  EXPECT_EQ(run.Status, 0) << run.Err;
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

TEST(SolveToolVarInfoTest, AnIncludedVariableInformationFileGuidesTheSolve) {
  testing::TempFolder folder;
  std::ofstream(folder / "x.VAR", std::ios::binary) << "X\t-1\t-infinity\t0\tA3\t1\t\r\n";
  // The file's line applies to x only once an equation has made it. (An
  // equation of one unknown is solved as it is read, before the line.)
  const testing::TSolveRun run = testing::SolveText(folder, "m.txt", "x^2 = y\r\ny = 4\r\n$INCLUDE x.VAR\r\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(testing::RelativelyNear(run["x"], -2.0L, 1E-9L));
  const testing::TSolveRun before = testing::SolveText(folder, "n.txt", "$INCLUDE x.VAR\r\nx^2 = y\r\ny = 4\r\n");
  EXPECT_TRUE(testing::RelativelyNear(before["x"], 2.0L, 1E-9L));
}

}  // namespace
}  // namespace ombrel
