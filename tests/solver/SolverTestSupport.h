// Test support of the solver: equations laid down as the translator lays them,
// a stand-in for the evaluator that runs the few words they use, and a fixture
// that installs it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ModelFixture.h"
#include "core/Extended.h"
#include "core/ModelRecords.h"

namespace ombrel::testing {

// Runs constants, variables, + - * / ^, unary minus and "=" with the residual,
// scale and relative residual of the real evaluator.
Extended StandInEvaluate(TEquationRec* equation, int32_t routine);
extern int64_t StandInEvaluations;

// A new equation of the current unit whose code is that of `text`, operands
// first and operator words after ("X = 3" is -2 X -1 7); names are found or added.
TEquationRec* LayEquation(const std::string& text);
// EquationCount counts the equations (laying an equation already made its new
// variables unknowns, in order of first use).
void MakeUnknowns();
// Takes a variable out of the unknowns with a known value.
void MakeKnown(const std::string& name, Extended value);

class SolverTest : public ModelTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // An empty model again, with the test defaults of new variables.
  void FreshModel();

  // The variable of that name in the current unit.
  static TVariableRec& V(const std::string& name);
  static int32_t Number(const std::string& name);
};

}  // namespace ombrel::testing
