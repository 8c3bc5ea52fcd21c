// Hand-made program units for the Variable Information window and its file:
// variables entered in the name hash and the ordered list, as a compile leaves them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compiler/Names.h"
#include "core/CharTables.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "results/ResultState.h"
#include "support/EngineTest.h"
#include "support/ModelState.h"
#include "varinfo/VarInfoWindow.h"

namespace ombrel::testing {

// Gives tests a small model without running a compile. Set up clears the shared globals and
// creates unit 0 as the main program, after which AddUnit and AddVar extend it. Since the units,
// links and macro lines are global, tear down clears them again so that nothing reaches the next
// test.
class VarInfoTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    FreeModelState();
    ResetResultState();
    ProgramUnits.push_back(std::make_unique<TProgramUnitRec>());
    ProgramUnits[0]->Name = "Main";
    ProgramUnits[0]->UpperName = "MAIN";
    ProgramUnits[0]->TextTo = kMainTextEnd;
    ProgramUnits[0]->WasCalled = 1;
    CurrentProgramUnit = main();
    DecimalSeparator = '.';
    SourceDecimalSeparator = '.';
    // Arrays start collapsed and string variables hidden, so a test that needs their rows must
    // switch them on.
    NarrowedVariableList = OpenedFromEquations = false;
    VarInfoShowArrays = VarInfoShowStrings = false;
    MacroRecording = false;
    RecordedMacroLines().clear();
    MemoryEditor().SetText("");
  }
  void TearDown() override {
    FreeModelState();
    ResetResultState();
    RecordedMacroLines().clear();
    VarInfoLinks = {};
    EngineTest::TearDown();
  }
  TProgramUnitRec* main() { return ProgramUnits[0].get(); }

  // Returns the variable's number within its unit, counted from 1, which is what unit.Var and the
  // ordered list take. The defaults give a status of 1 and infinite bounds.
  int32_t AddVar(TProgramUnitRec& unit, const std::string& name, Extended guess = 1, int16_t status = 1) {
    TVariableRec v;
    v.Name = name;
    v.UpperName = UpperCase(name);
    v.Guess = guess;
    v.Value = guess;
    v.Lower = -InfinityValue;
    v.Upper = InfinityValue;
    v.DisplayFormat = {fkAutomatic, 3};
    v.Status = status;
    v.IsString = IsStringName(name) ? 1 : 0;
    if (v.IsString) v.DisplayFormat = {fkString, 0};
    unit.Variables.push_back(v);
    const int16_t n = unit.VariableCount();
    // The slot is looked up by the upper-case name, so the entry must be made under that same
    // spelling.
    SetVarHashEntry(unit, FindVarHashSlot(unit, v.UpperName), n);
    // The count is raised before it is used as index, so entry 0 stays unused. Variables are
    // listed in the order they were added, not by name.
    unit.OrderedVariables[static_cast<size_t>(++unit.OrderedCount)] = n;
    return n;
  }
  // Units are held by pointer, so the returned reference stays good when further units are added.
  TProgramUnitRec& AddUnit(const std::string& name) {
    ProgramUnits.push_back(std::make_unique<TProgramUnitRec>());
    TProgramUnitRec& u = *ProgramUnits.back();
    u.Name = name;
    u.UpperName = UpperCase(name);
    u.UnitIndex = static_cast<int16_t>(ProgramUnits.size() - 1);
    u.WasCalled = 1;
    // Past the caret of an empty Equations window.
    u.TextFrom = u.TextTo = kMainTextEnd + 1;
    return u;
  }
  // A missing name is recorded as a failure and the first variable is returned in its place, so
  // the unit must have at least one variable.
  TVariableRec& Var(TProgramUnitRec& unit, const std::string& name) {
    for (TVariableRec& v : unit.Variables)
      if (v.UpperName == UpperCase(name)) return v;
    ADD_FAILURE() << name;
    return unit.Variables.front();
  }
  // The row that shows variable `name` (-1 when none does).
  static int32_t RowOf(TVarInfoModel& m, const std::string& name) {
    // The shown text is compared exactly, so a collapsed array is found as X[] and not by one of
    // its elements.
    for (int32_t r = 0; r < m.RowCountShown; ++r)
      if (m.CellText(vcVariable, r) == name) return r;
    return -1;
  }
};

}  // namespace ombrel::testing
