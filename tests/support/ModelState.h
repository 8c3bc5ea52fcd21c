// Frees everything a model holds and puts the compile state back to its start
// values: shared by the test fixtures and the fuzz harness.
#pragma once

#include <memory>
#include <string>

#include "core/CodeBuffers.h"
#include "core/FuncProcs.h"
#include "core/Guesses.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/VariableIndex.h"

namespace ombrel::testing {

inline void FreeModelState() {
  DisposeEquationChain(ReuseChain);
  ForgetUnitReuseChain();
  if (DetachedEquation) FreeEquationRecord(DetachedEquation);
  CurrentEquation = nullptr;
  CurrentProgramUnit = nullptr;
  ProgramUnits.clear();
  for (auto& routine : FuncProcs) routine.reset();
  FuncProcCount = 0;
  CurrentFuncProc = 0;
  CurrentModule = 0;
  KeptLocalInfo.clear();
  VariableComments.clear();
  ClearResetHooks();
  CompilerLinks = {};
  DefaultVarInfoTable = {};
  Preferences = {};
  DefaultPreferences = {};
  LoadingLibrary = false;
  UnloadingLibraries = false;
  DetachedCompile = false;
  MainEquationSeen = false;
  UnitsCheckOn = true;
  CompilePass = 1;
  CurrentFromChar = CurrentToChar = 0;
  ReadingOutsideText = false;
  SolutionValid = false;
  CompiledCurrent = false;
}

// A routine in the next free slot with its result variable.
inline int32_t AddTestRoutine(const std::string& name, int32_t outputs = 0) {
  auto routine = std::make_unique<TFuncProcRec>();
  routine->Name = name;
  routine->UpperName = UpperCase(name);
  routine->OutputCount = outputs;
  const int32_t slot = ++FuncProcCount;
  auto result = std::make_unique<TLocalVariableRec>();
  InitLocalVariableFields(*result, slot, 0, name);
  routine->Locals.push_back(std::move(result));
  FuncProcs[static_cast<size_t>(slot)] = std::move(routine);
  return slot;
}

}  // namespace ombrel::testing
