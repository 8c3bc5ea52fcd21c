// The solver tests' fixture: a fresh model whose equations the stand-in
// evaluator runs.
#pragma once

#include <cstdint>
#include <string>

#include "StandInEvaluator.h"
#include "core/ModelFixture.h"

namespace ombrel::testing {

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
