// The engine start fills every slot and link whose owner is built; the slots
// of windows and subsystems still to come stay empty on purpose. A new slot,
// or an owner that starts filling one, must be entered in the tables here.
#include <gtest/gtest.h>

#include <cstdlib>

#include "compiler/CompileDriver.h"
#include "compiler/Names.h"
#include "compiler/SourceReader.h"
#include "core/BuiltInConstants.h"
#include "core/ErrorState.h"
#include "core/FileReading.h"
#include "core/FunctionCatalog.h"
#include "core/ModelRecords.h"
#include "core/ModelReset.h"
#include "core/ProgramInit.h"
#include "core/ProgramUnits.h"
#include "core/PropertyCatalog.h"
#include "core/Substance.h"
#include "core/TableStoreLink.h"
#include "core/UnitConversion.h"
#include "core/UnitSettings.h"
#include "core/VariableIndex.h"
#include "core/WarningsList.h"
#include "evaluator/Evaluator.h"
#include "shell/EngineStart.h"
#include "support/StartedEngine.h"
#include "support/TestFolders.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

using EngineStartTest = testing::StartedEngineTest;

TEST_F(EngineStartTest, EverySlotWhoseOwnerIsBuiltIsFilled) {
  ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(shown().empty());

  struct Slot {
    TStartupHook slot;
    bool filled;  // false: its owner does not exist yet
  };
  const Slot startup[] = {
      {TStartupHook::SourceDecimalSeparator, true},
      {TStartupHook::RandomSeed, true},
      {TStartupHook::ChildWindows, false},  // the main window
      {TStartupHook::ProgramState, true},
      {TStartupHook::FailedEquationMark, true},
      {TStartupHook::ProgramLists, true},
  };
  static_assert(std::size(startup) == static_cast<size_t>(TStartupHook::Count));
  for (size_t i = 0; i < std::size(startup); ++i) {
    EXPECT_EQ(startup[i].slot, static_cast<TStartupHook>(i));
    EXPECT_EQ(StartupHookFilled(startup[i].slot), startup[i].filled) << "start-up slot " << i;
  }

  struct ResetSlot {
    TResetHook slot;
    bool filled;
  };
  // The compiler, the reader, the evaluator and the solver fill theirs; every
  // other slot belongs to a window or to the units, lookup, table, plot,
  // printing or property subsystems.
  const ResetSlot reset[] = {
      {TResetHook::VariableInfoPositions, false}, {TResetHook::HelpMenu, false},
      {TResetHook::CommentList, true},            {TResetHook::Diagram, false},
      {TResetHook::ReportWindow, false},          {TResetHook::EquationsWindow, false},
      {TResetHook::MainCaption, false},           {TResetHook::Tables, true},
      {TResetHook::Plots, false},                 {TResetHook::LookupFiles, true},
      {TResetHook::ResultWindows, false},         {TResetHook::EvaluatorState, true},
      {TResetHook::SolverSettings, true},         {TResetHook::PrintSettings, true},
      {TResetHook::PropertyCaches, true},         {TResetHook::DialogOptions, false},
      {TResetHook::UnitSettings, true},          {TResetHook::LookupReferences, false},
      {TResetHook::IncidenceLists, true},         {TResetHook::EquationsTabs, false},
      {TResetHook::CompilerFlags, true},          {TResetHook::RunFlags, false},
      {TResetHook::VariableInfoState, false},     {TResetHook::ResultSelection, false},
      {TResetHook::ClearedPropertyCaches, true},  {TResetHook::ModelFiles, false},  // the program installs it
  };
  static_assert(std::size(reset) == static_cast<size_t>(TResetHook::Count));
  for (size_t i = 0; i < std::size(reset); ++i) {
    EXPECT_EQ(reset[i].slot, static_cast<TResetHook>(i));
    EXPECT_EQ(ResetHookFilled(reset[i].slot), reset[i].filled) << "reset slot " << i;
  }

  // The links of the built subsystems. Those of the windows, the Diagram and
  // $INCLUDE of non-text files stay empty.
  EXPECT_NE(ErrorStateLinks.failedEquationPosition, nullptr);
  EXPECT_NE(EquationRecordLinks.equationFreed, nullptr);
  EXPECT_NE(CompilerLinks.inheritArrayUnits, nullptr);
  EXPECT_NE(CompilerLinks.recaseName, nullptr);
  EXPECT_NE(CompilerLinks.initVariableInfo, nullptr);
  // Not needed: a property object joins the end of its statement's chain.
  EXPECT_EQ(CompilerLinks.clearPendingPropertyCall, nullptr);
  EXPECT_NE(CompilerLinks.renewPropertyObjects, nullptr);
  EXPECT_NE(SubstanceLinks.resolveSubstanceName, nullptr);
  EXPECT_NE(PropertyLibraryLinks.clearFluidCaches, nullptr);
  EXPECT_NE(PropertyLibraryLinks.clearFluidSlot, nullptr);
  EXPECT_EQ(EvaluatorLinks.builtinConstant, &BuiltinConstantValue);
  EXPECT_EQ(WarningsLinks.add, &AddWarningToList);  // the Warnings list
  EXPECT_EQ(TableStore(), &TableStoreService());
  EXPECT_NE(EvaluatorLinks.parametricTableName, nullptr);
  EXPECT_NE(EvaluatorLinks.isSetInTableRun, nullptr);
  EXPECT_NE(CompileDriverLinks.fillArraysTable, nullptr);
  EXPECT_NE(CompileDriverLinks.parametricColumnVariables, nullptr);

  // What the start-up read is there.
  EXPECT_NE(MainProgramUnit(), nullptr);
  EXPECT_GT(UnitsTableCount(), 0);
  EXPECT_FALSE(ConstantsList.empty());
  EXPECT_NE(FunctionCatalog[1], nullptr);
}

// The hooks the start installs, run by the reset itself (a test that installs
// its own hooks cannot see a slot the product leaves empty).
TEST_F(EngineStartTest, TheResetGivesTheModelTheDefaultUnitSettings) {
  ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
  const TUnitSettingsRec defaults = DefaultUnitSettings;
  ASSERT_EQ(defaults.UnitSystem, 0);
  UnitSettings.UnitSystem = 1;
  UnitSettings.PressureUnit = 1;
  SetAngleUnit(UnitSettings, 1);
  ModelTextEncoding = TTextEncoding::Windows1252;
  ResetModel();
  EXPECT_EQ(UnitSettings.UnitSystem, defaults.UnitSystem);
  EXPECT_EQ(UnitSettings.PressureUnit, defaults.PressureUnit);
  EXPECT_EQ(UnitSettings.AngleRadians, defaults.AngleRadians);
  EXPECT_EQ(UnitSettings.AngleFactor, defaults.AngleFactor);
  EXPECT_EQ(ModelTextEncoding, TTextEncoding::Utf8) << "a new model is written as UTF-8";
}

TEST_F(EngineStartTest, ConstantsReachTheEvaluatorInTheUnitSystemInForce) {
  ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
  Extended value = 0;
  size_t g = ConstantsList.size();
  for (size_t i = 0; i < ConstantsList.size(); ++i)
    if (ConstantsList[i].Name == "g#") g = i;
  ASSERT_LT(g, ConstantsList.size());
  ASSERT_TRUE(BuiltinConstantValue(static_cast<int32_t>(g), 0, value));
  EXPECT_EQ(value, 9.80665L);
  ASSERT_TRUE(BuiltinConstantValue(static_cast<int32_t>(g), 1, value));
  EXPECT_NEAR(static_cast<double>(value), 9.80665 / 0.3048, 1e-9);
  EXPECT_FALSE(BuiltinConstantValue(static_cast<int32_t>(ConstantsList.size()), 0, value));
  EXPECT_FALSE(BuiltinConstantValue(-1, 0, value));
}

TEST_F(EngineStartTest, StopFreesTheModelAndTheCatalogues) {
  ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
  StopEngine();
  EXPECT_TRUE(ProgramUnits.empty());
  EXPECT_EQ(CurrentProgramUnit, nullptr);
  EXPECT_EQ(UnitsTableCount(), 0);
  EXPECT_EQ(FunctionCatalog[1], nullptr);
  // A second start in the same process works as the first.
  ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
  EXPECT_NE(MainProgramUnit(), nullptr);
}

}  // namespace
}  // namespace ombrel
