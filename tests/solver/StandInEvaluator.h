// A stand-in for the evaluator, for the solver's tests and benchmarks: it runs
// the few words their equations use, laid down as the translator lays them.
#pragma once

#include <cstdint>
#include <string>

#include "core/Extended.h"
#include "core/ModelRecords.h"

namespace ombrel::testing {

// Runs constants, variables, + - * / ^, unary minus and "=" with the residual,
// scale and relative residual of the real evaluator.
Extended StandInEvaluate(TEquationRec* equation, int32_t routine);
extern int64_t StandInEvaluations;

// A new equation of the current unit whose code is that of `text`, operands
// first and operator words after ("X = 3" is -2 X -1 7); names are found or
// added, and a new name becomes an unknown in order of first use.
TEquationRec* LayEquation(const std::string& text);
// EquationCount counts the equations.
void MakeUnknowns();
// Takes a variable out of the unknowns with a known value.
void MakeKnown(const std::string& name, Extended value);

}  // namespace ombrel::testing
