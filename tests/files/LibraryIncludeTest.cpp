// A model that includes a library file of Functions and a Module: the
// library compiles inside the model's reading, its routines stay library
// routines, and a later compile takes them as they are until the file changes.
#include <filesystem>
#include <fstream>
#include <numbers>
#include <tuple>

#include "compiler/CompileDriver.h"
#include "compiler/ExternalRoutineLoading.h"
#include "compiler/UserLibraryFolders.h"
#include "core/DefaultsFile.h"
#include "core/FuncProcs.h"
#include "core/MessageNumbers.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "files/ModelFiles.h"
#include "support/StartedEngine.h"
#include "support/TestFolders.h"

namespace ombrel::testing {
namespace {

namespace fs = std::filesystem;

// Velocity is defined after the Module that calls it, so the library needs
// the second pass; "zz = 3" stands outside every routine.
constexpr const char* kLibrary =
    "FUNCTION Area(D)\r\n"
    "  Area = pi*D^2/4\r\n"
    "END\r\n"
    "MODULE Pipe(m, rho, D : v, dP)\r\n"
    "  A = Area(D)\r\n"
    "  v = Velocity(m, rho, A)\r\n"
    "  dP = 0.5*rho*v^2\r\n"
    "END\r\n"
    "FUNCTION Velocity(m, rho, A)\r\n"
    "  Velocity = m/(rho*A)\r\n"
    "END\r\n"
    "zz = 3\r\n";

class LibraryIncludeTest : public StartedEngineTest {
 protected:
  void SetUp() override {
    StartedEngineTest::SetUp();
    ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
    InstallModelFileLinks();
    BatchMode = true;
    RegisterEquationsEditor(nullptr);
  }
  void TearDown() override {
    BatchMode = false;
    MemoryEditor().SetText("");
    StartedEngineTest::TearDown();
  }
  static int32_t Solve(const std::string& text) {
    MemoryEditor().SetText(text);
    ClearError();
    CompileOnlyMode = CheckOnlyCompile = false;
    CompileEquations(false, true);
    return ErrorNumber;
  }
  static double Value(const char* name) {
    CurrentProgramUnit = MainProgramUnit();
    const int32_t v = FindVariable(name);
    return v > 0 ? static_cast<double>(MainProgramUnit()->Var(v).Value) : -1e300;
  }
  static TFuncProcRec* Routine(const char* upperName) {
    for (int32_t k = 1; k <= FuncProcCount; ++k) {
      if (FuncProcAt(k) && FuncProcAt(k)->UpperName == upperName) return FuncProcAt(k);
    }
    return nullptr;
  }
  static TProgramUnitRec* Unit(const char* upperName) {
    for (const auto& unit : ProgramUnits) {
      if (unit->UpperName == upperName) return unit.get();
    }
    return nullptr;
  }
  // The model's own Function and an equation come before the $INCLUDE line.
  std::string Model() const {
    return "FUNCTION Half(x)\r\n  Half := x/2\r\nEND\r\nD1 = Half(0.1)\r\n$INCLUDE " + library_ +
           "\r\nCALL Pipe(2, 1000, D1 : v, dP)\r\nA2 = Area(0.1)\r\n";
  }
  TempFolder folder_;
  std::string library_ = folder_ / "pipe.lib";
};

TEST_F(LibraryIncludeTest, TwoFunctionsAndAModuleSolveInTheModelThatIncludesThem) {
  // The library as plain text and in the library form the program saves.
  for (const bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "saved library form" : "plain text");
    ResetLibraryLoading();
    std::ofstream(library_, std::ios::binary) << kLibrary;
    if (saved) {
      MemoryEditor().SetText(kLibrary);
      ASSERT_TRUE(SaveModelFile(library_, false, false, false)) << GetMessageText(ErrorNumber);
      std::ifstream in(library_, std::ios::binary);
      ASSERT_EQ(std::string(std::istreambuf_iterator<char>(in), {}).substr(1, 4), "$SB1");
    }
    const std::string model = Model();
    ASSERT_EQ(Solve(model), 0) << GetMessageText(ErrorNumber);
    EXPECT_EQ(MemoryEditor().Text(), model) << "the Equations window holds the model again";
    // Hand values: v = 4 m/(rho pi D^2) = 8/(2.5 pi), dP = rho v^2/2 = 5120/pi^2.
    constexpr double pi = std::numbers::pi;
    EXPECT_DOUBLE_EQ(Value("D1"), 0.05) << "the equation before the $INCLUDE line stays";
    EXPECT_NEAR(Value("v"), 8 / (2.5 * pi), 1e-12);
    EXPECT_NEAR(Value("dP"), 5120 / (pi * pi), 1e-8) << "within the solver's stop criterion";
    EXPECT_NEAR(Value("A2"), pi / 400, 1e-15);
    EXPECT_EQ(Value("zz"), -1e300) << "a library's statements outside its routines belong to no model";

    for (const char* name : {"AREA", "VELOCITY"}) {
      ASSERT_NE(Routine(name), nullptr) << name;
      EXPECT_TRUE(Routine(name)->IsLibrary) << name;
      EXPECT_EQ(Routine(name)->LibraryPath, library_) << name;
    }
    ASSERT_NE(Unit("PIPE"), nullptr);
    EXPECT_TRUE(Unit("PIPE")->IsLibrary);
    EXPECT_EQ(Unit("PIPE")->LibraryPath, library_);
    EXPECT_FALSE(Routine("HALF")->IsLibrary) << "the model's own Function stays the model's";
    EXPECT_EQ(LoadedLibraries, std::vector<std::string>{library_});
  }

  // Compiled again, the unchanged library is taken as it is: a mark on its
  // routine stays.
  EXPECT_EQ(Routine("AREA")->HelpPath, "$");
  Routine("AREA")->HelpPath = "kept";
  ASSERT_EQ(Solve(Model()), 0) << GetMessageText(ErrorNumber);
  EXPECT_EQ(Routine("AREA")->HelpPath, "kept");
  EXPECT_NEAR(Value("A2"), std::numbers::pi / 400, 1e-15);

  // A changed file is read again, without a question or a warning.
  BatchMode = false;
  std::string changed = kLibrary;
  changed.replace(changed.find("pi*D^2/4"), 8, "D^2");
  std::ofstream(library_, std::ios::binary) << changed;
  fs::last_write_time(library_, fs::last_write_time(library_) + std::chrono::seconds(2));
  ASSERT_EQ(Solve(Model()), 0) << GetMessageText(ErrorNumber);
  EXPECT_NEAR(Value("A2"), 0.01, 1e-15);
  EXPECT_NEAR(Value("v"), 2 / (1000 * 0.0025), 1e-12);
  EXPECT_EQ(Routine("AREA")->HelpPath, "$");
  for (const auto& box : shown()) ADD_FAILURE() << box.text;
}

// The start-up scan compiles each library of a user-library folder by itself;
// its routines then serve every model without an $INCLUDE.
TEST_F(LibraryIncludeTest, TheStartUpScanCompilesALibraryForEveryModel) {
  const auto saved = std::tuple{ProgramFolder, DefaultFolder, ProgramFolderWritable, PreferenceFolders};
  ProgramFolder = DefaultFolder = folder_.path();
  ProgramFolderWritable = true;
  PreferenceFolders.assign(3, std::string());
  fs::create_directories(folder_ / "USERLIB");
  const std::string library = folder_ / "USERLIB/PIPE.LIB";
  std::ofstream(library, std::ios::binary) << kLibrary;
  std::ofstream(folder_ / "USERLIB/Pipe.htm") << "<p>Pipe</p>";
  ReadExternals();
  std::tie(ProgramFolder, DefaultFolder, ProgramFolderWritable, PreferenceFolders) = saved;
  EXPECT_EQ(MemoryEditor().Text(), "");
  ASSERT_NE(Routine("VELOCITY"), nullptr);
  EXPECT_TRUE(Routine("VELOCITY")->IsLibrary);
  ASSERT_NE(Unit("PIPE"), nullptr);
  EXPECT_EQ(Unit("PIPE")->LibraryPath, library);
  // The help file beside the library is found in any case and joins the Help menu.
  EXPECT_EQ(Routine("VELOCITY")->HelpPath, folder_ / "USERLIB/Pipe.htm");
  EXPECT_EQ(LibraryHelpFiles, std::vector<std::string>{folder_ / "USERLIB/Pipe.htm"});
  ASSERT_EQ(Solve("CALL Pipe(2, 1000, 0.05 : v, dP)\r\n"), 0) << GetMessageText(ErrorNumber);
  EXPECT_NEAR(Value("v"), 8 / (2.5 * std::numbers::pi), 1e-12);
  for (const auto& box : shown()) ADD_FAILURE() << box.text;
}

// A library may include another, and itself, which compiles it once.
TEST_F(LibraryIncludeTest, ALibraryIncludesAnotherAndItself) {
  fs::create_directories(folder_ / "libs");
  std::ofstream(folder_ / "libs/inner.lib", std::ios::binary)
      << "MODULE Plus(x : y)\r\n  y = x + 1\r\nEND\r\nFUNCTION Inner(x)\r\n  Inner = x + 1\r\nEND\r\n";
  std::ofstream(folder_ / "libs/outer.lib", std::ios::binary)
      << "FUNCTION First(x)\r\n  First = x\r\nEND\r\n$INCLUDE inner.lib\r\n$INCLUDE outer.lib\r\n"
         "FUNCTION Twice(x)\r\n  Twice = 2*Inner(First(x))\r\nEND\r\n";
  ASSERT_EQ(Solve("$INCLUDE " + folder_ / "libs/outer.lib" + "\r\ny = Twice(3)\r\nCALL Plus(y : z)\r\n"), 0)
      << GetMessageText(ErrorNumber);
  EXPECT_DOUBLE_EQ(Value("y"), 8);
  EXPECT_DOUBLE_EQ(Value("z"), 9);
  EXPECT_EQ(Routine("INNER")->LibraryPath, folder_ / "libs/inner.lib");
  EXPECT_EQ(Unit("PLUS")->LibraryPath, folder_ / "libs/inner.lib");
  EXPECT_EQ(Routine("TWICE")->LibraryPath, folder_ / "libs/outer.lib");
  // A routine the outer library compiled before its includes is still its own.
  EXPECT_EQ(Routine("FIRST")->LibraryPath, folder_ / "libs/outer.lib");
  EXPECT_EQ(Routine("FIRST")->HelpPath, "$");
  EXPECT_EQ(Routine("INNER")->HelpPath, "$");
}

TEST_F(LibraryIncludeTest, ALibraryThatLeavesAFunctionOpenEndsTheReading) {
  std::ofstream(library_, std::ios::binary) << "FUNCTION Area(D)\r\n  Area = D^2\r\n";
  EXPECT_EQ(Solve("$INCLUDE " + library_ + "\r\ny = Area(2)\r\n"), kErrRoutineNotClosed);
  EXPECT_FALSE(CompiledCurrent);
}

}  // namespace
}  // namespace ombrel::testing
