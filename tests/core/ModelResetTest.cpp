/*
 * Checks the two levels of clearing a model: ClearCompiledEquations drops what a compile produced
 * but keeps variables and guesses, while ResetModel empties Main and removes other units that are
 * not library ones. Further tests cover the disposal of single parts: routines, lookup code and
 * duplicate templates. The tests build state through the current unit and the current routine,
 * both global, so these must be set before equations or local variables are added. Hooks are
 * replaced by recorders to show which ones run and in what order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/PostfixCode.h"
#include "core/WindowLinks.h"
#include "ModelFixture.h"

namespace ombrel {
namespace {

using testing::ModelTest;

class ModelResetTest : public ModelTest {
 protected:
  // A unit with two compiled equations.
  static void AddEquations(TProgramUnitRec* unit) {
    // NewEquation and EmitCode work on the current unit, so it is switched for these calls and put
    // back for the caller.
    TProgramUnitRec* saved = CurrentProgramUnit;
    CurrentProgramUnit = unit;
    NewEquation("E1", 1);
    EmitCode(tgRunNumber);
    NewEquation("E2", 2);
    CurrentProgramUnit = saved;
  }

  static int32_t LibraryRoutine(const std::string& name) {
    const int32_t slot = Routine(name);
    FuncProcAt(slot)->IsLibrary = 1;
    return slot;
  }

  // Each hook is replaced by one that notes its slot number, so a test can compare the whole
  // sequence. The lambdas keep a pointer to the fixture and are valid only while it lives.
  void RecordEveryHook() {
    recorded_.clear();
    for (int32_t slot = 0; slot < static_cast<int32_t>(TResetHook::Count); ++slot) {
      SetResetHook(static_cast<TResetHook>(slot), [this, slot] { recorded_.push_back(slot); });
    }
  }

  std::vector<int32_t> recorded_;
};

TEST_F(ModelResetTest, ClearCompiledEquationsKeepsVariablesAndGuesses) {
  const int32_t x = Add("X");
  main_->Var(x).Guess = 12.5;
  main_->Var(x).Value = 3;
  main_->Var(x).Status = 1;
  main_->Var(x).ArraysRow = 4;
  AddEquations(main_);
  TProgramUnitRec* library = Module("LibMod");
  library->IsLibrary = 1;
  AddEquations(library);
  TProgramUnitRec* pump = Module("Pump");
  AddEquations(pump);
  pump->ArgumentValues[1] = 7;
  LibraryRoutine("LIBF");
  Routine("USERF");
  const int32_t libG = LibraryRoutine("LIBG");
  // LIBG sits in slot 3 and moves to slot 2 when USERF is dropped; this statement shows whether
  // its contents move along.
  FuncProcAt(libG)->FirstStatement = new TEquationRec;
  RecordEveryHook();
  CompiledCurrent = true;

  ClearCompiledEquations();
  EXPECT_FALSE(CompiledCurrent);
  EXPECT_EQ(recorded_, std::vector<int32_t>{static_cast<int32_t>(TResetHook::ClearedPropertyCaches)});
  ASSERT_EQ(main_->VariableCount(), 1);
  EXPECT_EQ(main_->Var(x).Guess, 12.5);
  EXPECT_EQ(main_->Var(x).Value, 3);
  EXPECT_EQ(main_->Var(x).Status, 0);
  EXPECT_EQ(main_->Var(x).ArraysRow, -32766);
  EXPECT_EQ(main_->FirstEquation, nullptr);
  EXPECT_EQ(main_->LastEquation, nullptr);
  EXPECT_EQ(pump->FirstEquation, nullptr);
  EXPECT_EQ(pump->LastEquation, nullptr) << "no link may point at a freed equation";
  EXPECT_EQ(pump->ArgumentValues[1], UnsetValue);
  EXPECT_NE(library->FirstEquation, nullptr);
  EXPECT_EQ(ProgramUnits.size(), 3u);
  // Pass 1 drops the user routines and packs the library ones in their order.
  EXPECT_EQ(FuncProcCount, 2);
  EXPECT_EQ(FuncProcAt(1)->Name, "LIBF");
  EXPECT_EQ(FuncProcAt(2)->Name, "LIBG");
  EXPECT_NE(FuncProcAt(2)->FirstStatement, nullptr);
  EXPECT_EQ(FuncProcAt(3), nullptr);

  // The cleared Module takes new equations as a fresh chain.
  CurrentProgramUnit = pump;
  // A stale LastEquation would make the new equation join behind a freed one, and FirstEquation
  // would not become E3.
  NewEquation("E3", 3);
  EXPECT_EQ(pump->FirstEquation, CurrentEquation);

  // LIBF, LIBG and the user routine SECOND make the three routines expected below; in pass 1
  // SECOND would be dropped.
  CompilePass = 2;
  Routine("SECOND");
  ClearCompiledEquations();
  EXPECT_EQ(FuncProcCount, 3) << "the second pass keeps the routines";
}

TEST_F(ModelResetTest, ResetModelRunsEveryHookOnceInOrder) {
  RecordEveryHook();
  ResetModel();
  std::vector<int32_t> expected;
  // The loop stops before ClearedPropertyCaches, so that hook must stay silent in a full reset.
  // Comparing whole lists also catches a hook that runs twice or out of turn.
  for (int32_t slot = 0; slot < static_cast<int32_t>(TResetHook::ClearedPropertyCaches); ++slot)
    expected.push_back(slot);
  EXPECT_EQ(recorded_, expected);

  // While a library loads, the tables and plots stay.
  LoadingLibrary = true;
  recorded_.clear();
  ResetModel();
  std::erase(expected, static_cast<int32_t>(TResetHook::Tables));
  std::erase(expected, static_cast<int32_t>(TResetHook::Plots));
  EXPECT_EQ(recorded_, expected);
}

TEST_F(ModelResetTest, ResetModelEmptiesTheModel) {
  Add("X");
  AddEquations(main_);
  MemoryEditor().SetText("X = 1\r\n");
  MemoryEditor().SetSelection(2, 3);
  TProgramUnitRec* pump = Module("Pump");
  AddEquations(pump);
  Routine("F");
  VariableComments = {"", "a comment"};
  // The default is changed and not Preferences itself, so the later check shows that a reset takes
  // the preferences from their defaults.
  DefaultPreferences.DisplayWarnings = false;
  // From here on each field is set to something other than what the reset must leave, so one that
  // is not reset fails its check.
  ErrorNumber = 12;
  SolutionValid = CompiledCurrent = MinMaxRunning = true;
  UnitsCheckOn = false;
  ActiveChildWindow = cwPlot;
  main_->IntegrationVarCount = 2;

  ResetModel();
  ASSERT_EQ(ProgramUnits.size(), 1u);
  // Main is emptied in place, so pointers to it stay valid across a reset, while Pump disappears.
  EXPECT_EQ(ProgramUnits[0].get(), main_);
  EXPECT_EQ(CurrentProgramUnit, main_);
  EXPECT_EQ(main_->VariableCount(), 0);
  EXPECT_EQ(FindVariable("X"), 0);
  EXPECT_EQ(main_->FirstEquation, nullptr);
  EXPECT_EQ(main_->LastEquation, nullptr);
  EXPECT_EQ(main_->IntegrationVarCount, 0);
  EXPECT_EQ(FuncProcCount, 0);
  EXPECT_EQ(MemoryEditor().Text(), "");
  EXPECT_EQ(MemoryEditor().SelStart(), 0);
  EXPECT_TRUE(VariableComments.empty());
  EXPECT_FALSE(Preferences.DisplayWarnings);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_FALSE(SolutionValid || CompiledCurrent || MinMaxRunning);
  EXPECT_TRUE(UnitsCheckOn);
  EXPECT_EQ(ActiveChildWindow, cwEquations);
  EXPECT_EQ(CurrentEquation, nullptr);
}

TEST_F(ModelResetTest, LibraryUnitsAndRoutinesSurviveUnlessUnloaded) {
  TProgramUnitRec* library = Module("LibMod");
  library->IsLibrary = 1;
  AddEquations(library);
  Module("Pump");
  TProgramUnitRec* library2 = Module("LibMod2");
  library2->IsLibrary = 1;
  LibraryRoutine("LIBF");
  Routine("USERF");

  ResetModel();
  ASSERT_EQ(ProgramUnits.size(), 3u);
  EXPECT_EQ(ProgramUnits[1].get(), library);
  // LibMod2 moves from index 3 to 2 because Pump is gone. The record keeps its address, but an
  // index noted before the reset no longer fits.
  EXPECT_EQ(ProgramUnits[2].get(), library2);
  EXPECT_EQ(library->WasCalled, 0);
  EXPECT_NE(library->FirstEquation, nullptr);
  ASSERT_EQ(FuncProcCount, 1);
  EXPECT_EQ(FuncProcAt(1)->Name, "LIBF");

  UnloadingLibraries = true;
  ResetModel();
  EXPECT_EQ(ProgramUnits.size(), 1u);
  EXPECT_EQ(FuncProcCount, 0);
}

TEST_F(ModelResetTest, DisposedRoutinesKeepUserSetLocalInformation) {
  const int32_t f = Routine("Flow");
  // Local variables are added to the routine that CurrentFuncProc names, so it is set for these
  // calls and cleared before the routine is disposed of.
  CurrentFuncProc = f;
  FindOrAddLocalVariable("v", 0);
  FindOrAddLocalVariable("w", 0);
  TLocalVariableRec& v = *FuncProcAt(f)->Locals[1];
  // Only v is marked as set by the user; w is left as created, so a single entry is kept. The
  // reference v must not be used after DisposeFuncProc.
  v.FormatSet = 1;
  v.Units = "m/s";
  CurrentFuncProc = 0;

  DisposeFuncProc(f);
  EXPECT_EQ(FuncProcAt(f), nullptr);
  ASSERT_EQ(KeptLocalInfo.size(), 1u);
  EXPECT_EQ(KeptLocalInfo[0].Name, "v");
  EXPECT_EQ(KeptLocalInfo[0].UpperName, "FLOW") << "the copy names its owner";
  EXPECT_EQ(KeptLocalInfo[0].Units, "m/s");
}

TEST_F(ModelResetTest, ForgettingLookupCodeReadsOperandsAsOperands) {
  // "Y = LOOKUP(...)" ends in opcode 244; "Z = V244" holds 244 only as the
  // number of variable 244, which is no opcode.
  NewEquation("Y = LOOKUP", 1);
  for (int32_t w : std::vector<int32_t>{-2, 1, -1, -1, -1, -1, -1, 4, 4, 4, 4, opLookup, 7}) EmitCode(w);
  CurrentEquation->Text = "Y = LOOKUP";
  NewEquation("Z = V244", 2);
  // The word after -2 is a variable number. A plain search for opLookup would match this equation
  // too, so the code has to be walked item by item.
  for (int32_t w : std::vector<int32_t>{-2, 2, -2, opLookup, 7}) EmitCode(w);
  CurrentEquation->Text = "Z = V244";
  static int fileHook;
  // The counter is static so that a lambda without captures can reach it, and it is set to 0 here
  // because it outlives a single run of the test.
  fileHook = 0;
  SetResetHook(TResetHook::LookupFiles, [] { ++fileHook; });

  DisposeLookupFiles(false);
  EXPECT_EQ(main_->FirstEquation->Text, "Y = LOOKUP");
  DisposeLookupFiles(true);
  // The hook runs on both calls, but only the call with true blanks the text of the equation that
  // uses the lookup.
  EXPECT_EQ(fileHook, 2);
  EXPECT_EQ(main_->FirstEquation->Text, "");
  EXPECT_EQ(main_->FirstEquation->Next->Text, "Z = V244");
}

TEST_F(ModelResetTest, ADuplicateTemplateIsFreedWithItsEquation) {
  NewEquation("X[1] = 1", 1);
  TEquationRec* copy = CurrentEquation;
  // While DetachedCompile is set, the new equation is handed over through DetachedEquation, from
  // which the template takes it.
  DetachedCompile = true;
  NewEquation("X[i] = 1", 1);
  DetachedCompile = false;
  auto tmpl = std::make_unique<TDuplicateTemplateRec>();
  tmpl->Equation = DetachedEquation;
  tmpl->Loops = std::make_unique<TDuplicateLoopCopy>();
  copy->OwnSide().DuplicateTemplate = std::move(tmpl);
  DisposeDuplicateTemplate(*copy);
  EXPECT_EQ(copy->Side().DuplicateTemplate, nullptr);
  // The globals that pointed to the freed equation must become null, while the copy stays in
  // Main's chain.
  EXPECT_EQ(DetachedEquation, nullptr);
  EXPECT_EQ(CurrentEquation, nullptr);
  EXPECT_EQ(main_->FirstEquation, copy);
}

}  // namespace
}  // namespace ombrel
