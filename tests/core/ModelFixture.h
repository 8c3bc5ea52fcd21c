// A fixture with a fresh Main program unit as the current unit and an empty
// compile state; everything the model holds is freed after each test.
#pragma once

#include "core/CodeBuffers.h"
#include "core/Handles.h"
#include "core/ShortString.h"
#include "core/FuncProcs.h"
#include "core/Guesses.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "support/EngineTest.h"
#include "support/ModelState.h"

namespace ombrel::testing {

class ModelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    FreeModel();
    main_ = NewProgramUnit();
    ASSERT_NE(main_, nullptr);
    main_->WasCalled = 1;
    main_->HeaderRead = 1;
    CurrentProgramUnit = main_;
  }
  void TearDown() override {
    FreeModel();
    EngineTest::TearDown();
  }

  static void FreeModel() { FreeModelState(); }

  // Adds a variable to the current unit and returns its number.
  static int32_t Add(const std::string& name) {
    AddVariable(name);
    return CurrentProgramUnit->VariableCount();
  }

  // A new Module unit named `name`, made current.
  static TProgramUnitRec* Module(const std::string& name) {
    TProgramUnitRec* unit = FindOrAddModuleUnit(name);
    unit->Name = name;
    unit->UpperName = UpperCase(name);
    unit->WasCalled = 1;
    unit->HeaderRead = 1;
    CurrentModule = unit->UnitIndex;
    CurrentProgramUnit = unit;
    return unit;
  }

  // A routine in the next free slot with its result variable.
  static int32_t Routine(const std::string& name, int32_t outputs = 0) { return AddTestRoutine(name, outputs); }

  TProgramUnitRec* main_ = nullptr;
};

}  // namespace ombrel::testing
