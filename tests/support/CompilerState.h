// Puts the statement compiler's program-wide state, and what it reads of the
// rest of the program, back to the start values of a freshly started program.
#pragma once

#include "compiler/CompileStatement.h"
#include "compiler/NameResolver.h"
#include "compiler/Names.h"
#include "compiler/Operands.h"
#include "compiler/StatementText.h"
#include "core/CharTables.h"
#include "core/BuiltInConstants.h"
#include "core/FunctionCatalog.h"
#include "core/ProgramUnits.h"
#include "core/ProgramState.h"
#include "core/UnitSettings.h"
#include "core/WindowLinks.h"
#include "support/ModelState.h"

namespace ombrel::testing {

inline void ResetCompilerState() {
  ClearStatementState();
  InitCharacterTables('.');
  SourceDecimalSeparator = '.';
  TableSetupCompile = false;
  TableRunLinks = {};
  NameBranches = DefaultNameBranches;
  ConstantsList.clear();
  CommentUnits = {};
  ImaginaryUnitLetter = 'i';
  PolarAngleSign = '<';
  CompileOnlyMode = false;
  CheckOnlyCompile = false;
  MinMaxRunning = false;
  UncertaintyMode = false;
  RecompileEachRun = false;
  TableCurrentRun = 0;
  UnitSettings = {};
  MemoryEditor().ClearText();
}

// A model of its own: everything freed, the compiler's services installed and
// a new Main unit current.
inline TProgramUnitRec* StartCompilerModel() {
  FreeModelState();
  ResetCompilerState();
  InstallCompilerLinks();
  BuildFunctionCatalog();
  TProgramUnitRec* main = NewProgramUnit();
  main->WasCalled = 1;
  main->HeaderRead = 1;
  CurrentProgramUnit = main;
  return main;
}

}  // namespace ombrel::testing
