// CALL of a Module or Subprogram, and the Module-name stage of the name
// resolver.
//
// From the main program a Module is expanded in place: its used variables are
// copied into Main as "@" + unit + "\" + expansion + "." + name, its equations
// as "@" + unit + "\" + expansion + ": " + text with every variable word
// renumbered to the copies, and one equation per argument binds the copy of
// the Module's argument to what the CALL wrote. The last argument equation
// stands for the CALL line: its CalledUnitIndex is -(unit) and its code is
// followed by -21, the argument code words, -22.
//
// Inside a Module or routine, for a Subprogram and for a Module with integrals
// the CALL becomes one statement per output, output = name(inputs, k), which
// the Module-name stage compiles into opcode 253 with the equation's
// CalledUnitIndex naming the unit; the evaluator solves the unit apart.
#pragma once

#include <cstdint>
#include <string>

#include "core/Extended.h"

namespace ombrel {

struct TNameFrame;
struct TProgramUnitRec;

bool CompileModuleName(TNameFrame& frame);

// CALL name(arguments) in the main program; true when `name` is a Module or
// Subprogram of this reading (and the call was compiled, deferred until the
// Module's block has been read, or an error set).
// `arguments` is the text from the "(" on, without blanks.
bool CompileModuleCall(const std::string& name, const std::string& arguments);
// A CALL from the main program that stands above the Module's block waits
// for the block: this compiles the unit's waiting CALLs once its END is read.
// An error is left at the place of the CALL that failed.
void CompileDeferredModuleCalls(TProgramUnitRec& unit);
// The same inside a Module or routine, for a Subprogram, or for a Module with
// integrals: solved at run time.
bool CompileModuleCallAtRunTime(const std::string& name, const std::string& arguments);

// Before each reading: forgets the copy names of the last one.
void ResetModuleCallState();

// Store a constant (with its units' StringValues index, 0 none) or a string
// constant in CurrentEquation's tables as AddConstant and AddStringConstant
// do, without a code word.
void AppendEquationConstant(int32_t unitsIndex, Extended value);
void AppendEquationStringConstant(int32_t stringIndex);

}  // namespace ombrel
