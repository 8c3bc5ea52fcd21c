// A compiled model with a user Function whose local has units of its own, a
// highlighted word and a decimal comma, saved, reopened, compiled and saved
// again: the second and third saves are the same bytes.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "compiler/CompileDriver.h"
#include "core/CharTables.h"
#include "core/FuncProcs.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"
#include "files/ModelFileState.h"
#include "files/ModelFiles.h"
#include "files/TextDirectives.h"
#include "support/StartedEngine.h"
#include "support/TestFolders.h"

namespace ombrel::testing {
namespace {

// The tests share one cycle: text goes into the memory editor, Compile() builds it, SaveModelFile
// writes it into folder_, and ReadModelFile brings it back before the next Compile().
class CompiledRoundTripTest : public StartedEngineTest {
 protected:
  // The error is cleared first so that ErrorNumber afterwards speaks for this compile alone.
  // Nothing is returned; callers must check ErrorNumber themselves.
  static void Compile() {
    ClearError();
    CompileOnlyMode = false;
    CheckOnlyCompile = false;
    CompileEquations(false, true);
  }
  // Binary mode keeps the "\r\n" pairs and zero bytes as stored. A file that cannot be opened
  // reads as an empty string, so callers assert the save before they compare.
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TempFolder folder_;
};

TEST_F(CompiledRoundTripTest, SecondAndThirdSavesAreIdentical) {
  ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
  InstallModelFileLinks();
  BatchMode = true;
  // The comma must be set before the compile, since the text writes one and a half as "1,5". The
  // tables outlive the test, so the last line puts the point back.
  InitCharacterTables(',');
  RegisterEquationsEditor(nullptr);
  const std::string text =
      "FUNCTION Twice(v)\r\n"
      "  Twice := 2*v\r\n"
      "END\r\n"
      "x = 1,5 [m]\r\n"
      "y = Twice(x)\r\n";
  MemoryEditor().SetText(text);
  // The search skips "Twice(v)" in the heading and finds the call at offset 57; the highlight
  // covers the 5 characters of "Twice".
  MemoryEditor().SetHighlights({{static_cast<int32_t>(text.find("Twice(x)")), 5, 0xFFFF00}});
  Compile();
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  ASSERT_TRUE(SolutionValid);
  TFuncProcRec* twice = FuncProcAt(1);
  ASSERT_NE(twice, nullptr);
  ASSERT_GE(twice->Locals.size(), 2u);
  // These units are set in the record and appear nowhere in the text, so after a read only the
  // file can supply them.
  twice->Locals[1]->Units = "m";
  twice->Locals[1]->FormatSet = 1;
  const std::string first = folder_ / "first.kuv", second = folder_ / "second.kuv", third = folder_ / "third.kuv";
  ASSERT_TRUE(SaveModelFile(first, false, false, false));
  EXPECT_EQ(Bytes(first)[7], ',') << "the header's decimal comma";
  // Two passes: first is read and saved as second, then second is read and saved as third. The
  // text and highlight are checked before the compile, the local's units after it.
  for (const auto& [from, to] : {std::pair{first, second}, std::pair{second, third}}) {
    ASSERT_TRUE(ReadModelFile(false, from)) << GetMessageText(ErrorNumber);
    EXPECT_EQ(MemoryEditor().Text(), text);
    ASSERT_EQ(MemoryEditor().Highlights().size(), 1u);
    Compile();
    ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
    EXPECT_EQ(FuncProcAt(1)->Locals[1]->Units, "m") << "the local's units came back from the file";
    ASSERT_TRUE(SaveModelFile(to, false, false, false));
  }
  EXPECT_TRUE(Bytes(second) == Bytes(third));
  BatchMode = false;
  InitCharacterTables('.');
}

// The lines whose units check was off come back through "{$NC$" and a compile.
TEST_F(CompiledRoundTripTest, UnitsCheckOffSurvivesTheFile) {
  ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
  InstallModelFileLinks();
  BatchMode = true;
  RegisterEquationsEditor(nullptr);
  MemoryEditor().SetText("x = 2 [m]\r\ny = x + 1 [s]\r\n");
  Compile();
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  TProgramUnitRec* main = MainProgramUnit();
  for (TEquationRec* eq = main->FirstEquation; eq; eq = eq->Next) {
    if (eq->Line == 1) eq->CheckUnitsFlag = 0;
  }
  const std::string path = folder_ / "nc.kuv";
  ASSERT_TRUE(SaveModelFile(path, false, false, false));
  EXPECT_NE(Bytes(path).find("{$NC$ 1 }"), std::string::npos);
  ASSERT_TRUE(ReadModelFile(false, path));
  EXPECT_EQ(MemoryEditor().Text(), "x = 2 [m]\r\ny = x + 1 [s]\r\n");
  Compile();
  // The flags sit on equation records, so the stored lines are applied after the compile, and the
  // list is then fetched afresh instead of through the earlier pointer.
  ApplyNoUnitCheckLines();
  int off = 0;
  for (TEquationRec* eq = MainProgramUnit()->FirstEquation; eq; eq = eq->Next) off += eq->Line == 1 && !eq->CheckUnitsFlag;
  EXPECT_EQ(off, 1);
  BatchMode = false;
}

// A Module and a Subprogram are stored with their variables after a compile,
// come back as units of the model, and the saves after the first agree.
TEST_F(CompiledRoundTripTest, ModulesAndSubprogramsComeBack) {
  ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
  InstallModelFileLinks();
  BatchMode = true;
  InitCharacterTables(',');
  RegisterEquationsEditor(nullptr);
  const std::string text =
      "MODULE Pump(a : b)\r\n"
      "  b = 2*a\r\n"
      "END\r\n"
      "SUBPROGRAM Valve(c : d)\r\n"
      "  d = c + 0,5\r\n"
      "END\r\n"
      "CALL Pump(1,5 : y)\r\n"
      "CALL Valve(y : z)\r\n";
  MemoryEditor().SetText(text);
  MemoryEditor().SetHighlights({{static_cast<int32_t>(text.find("Valve(y")), 5, 0x00FFFF}});
  Compile();
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  const std::string first = folder_ / "first.kuv", second = folder_ / "second.kuv", third = folder_ / "third.kuv";
  ASSERT_TRUE(SaveModelFile(first, false, false, false));
  for (const auto& [from, to] : {std::pair{first, second}, std::pair{second, third}}) {
    ASSERT_TRUE(ReadModelFile(false, from)) << GetMessageText(ErrorNumber);
    // Looked at before the compile, so the subprogram flag and the two variables, c and d, show
    // what the read restored.
    TProgramUnitRec* valve = FindOrAddModuleUnit("Valve");
    EXPECT_TRUE(valve->IsSubprogram);
    EXPECT_GE(valve->VariableCount(), 2);
    Compile();
    ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
    ASSERT_TRUE(SaveModelFile(to, false, false, false));
  }
  EXPECT_TRUE(Bytes(second) == Bytes(third));
  BatchMode = false;
  InitCharacterTables('.');
}

}  // namespace
}  // namespace ombrel::testing
