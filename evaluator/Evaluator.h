// The stack machine that runs a compiled equation's PostfixCode.
#pragma once

#include <cstdint>
#include <string>

#include "core/Extended.h"
#include "core/ModelRecords.h"
#include "core/WarningsList.h"

namespace ombrel {

// Runs `equation` and returns the value left on the stack (the residual of an
// equation); -999 or 1.0 after an error, which stays in ErrorNumber. `routine`
// is 0 for an equation of CurrentProgramUnit, k >= 1 for a statement of FuncProcs[k].
// Throws nothing; the floating-point exception flags are left as the arithmetic
// set them, for the caller to turn into errors.
Extended EvaluateCode(TEquationRec* equation, int32_t routine);

// The equation that last left a status (a negative ErrorNumber), for the error
// display; the next evaluation of it clears the status. Freed equations are forgotten.
extern TEquationRec* FailedEquation;
// The block of the equation being evaluated; kNoBlock between evaluations.
extern int32_t CurrentBlock;
constexpr int32_t kNoBlock = -32766;

// What the evaluator needs of the windows and lists above it. With nothing
// registered it behaves as in an unattended run without those windows: warnings
// go to the Warnings list, there is no Parametric table and no built-in constant.
struct TEvaluatorLinks {
  // The name of the table the Parametric table window shows; false without that window.
  bool (*parametricTableName)(std::string& name) = nullptr;
  // Variable `variable` of Main is set by the Parametric table in the current run.
  bool (*isSetInTableRun)(int32_t variable) = nullptr;
  // The value of built-in constant `index` (from 0) in unit system `system`
  // (0 SI, 1 English); false when there is no such constant.
  bool (*builtinConstant)(int32_t index, int32_t system, Extended& value) = nullptr;
  // Solves CurrentProgramUnit, a Module or Subprogram called at run time
  // (installed by the compiler from the solver); without it such a call is error 379.
  void (*solveModuleUnit)() = nullptr;
};
extern TEvaluatorLinks EvaluatorLinks;

// Installs what the core services need of the evaluator: the failing equation's
// position for the error display, the forgetting of freed equations and the
// model reset's clearing of the evaluator's state. Called at start-up; the
// evaluator also installs them itself before it first records a failing equation.
void InstallEvaluatorLinks();

// Whether UnitSettings are as unit-system word `code` (1..17 of UnitSystemWords) says.
bool UnitSystemMatches(int32_t code);

// Entry `index` (from 0) of ConstantsList in unit system `system` (0 SI, 1
// English); false for no such entry. The constants link the engine start installs.
bool BuiltinConstantValue(int32_t index, int32_t system, Extended& value);
// Fills the evaluator's start-up slots (the RANDOM seed, the failed-equation
// mark) and its constants link. Called once, before the start-up runs.
void InstallEvaluatorStartup();

}  // namespace ombrel
