#include "SolverTestSupport.h"

#include <stdexcept>

#include "core/ErrorState.h"
#include "core/Guesses.h"
#include "core/NumericUtils.h"
#include "core/ProgramState.h"
#include "core/Preferences.h"
#include "core/VariableIndex.h"
#include "evaluator/Evaluator.h"
#include "evaluator/RandomGenerator.h"
#include "solver/GuardedEvaluate.h"
#include "solver/IncidenceLists.h"
#include "solver/NewtonSolver.h"
#include "solver/ProgressWindow.h"
#include "solver/SolverLinks.h"

namespace ombrel::testing {

namespace {

void SetTestDefaults() {
  // Infinite limits keep bounds from cutting off a step unless a test sets its own.
  for (TDefaultVarInfoRec& d : DefaultVarInfoTable) {
    d.Guess = 1;
    d.Lower = -InfinityValue;
    d.Upper = InfinityValue;
  }
}

}  // namespace

void SolverTest::FreshModel() {
  FreeModel();
  SetTestDefaults();
  main_ = NewProgramUnit();
  main_->WasCalled = 1;
  main_->HeaderRead = 1;
  CurrentProgramUnit = main_;
  ClearError();
}

void SolverTest::SetUp() {
  ModelTest::SetUp();
  SetTestDefaults();
  EquationEvaluator = &StandInEvaluate;
  SolverRandom = &NextRandom;
  SolverLinks = TSolverLinks();
  StopCriteria = TStopCriteriaRec{1e-12L, 1e-14L, 100, 3600};
  StandInEvaluations = 0;
  ResetUserBreakPoll();
  SolutionValid = ResidualsAvailable = false;
  UncertaintyMode = UncertaintyTableMode = false;
  MinMaxRunning = false;
  ModelErrorRaised = false;
  CalcStartTick = now;
}

void SolverTest::TearDown() {
  // The dialog is released while the test's registered view is still in place.
  ReleaseProgressDlg();
  RegisterProgressView({});
  FreeIncidenceLists();
  EquationEvaluator = &EvaluateCode;
  SolverRandom = &NextRandom;
  SolverLinks = TSolverLinks();
  StopCriteria = TStopCriteriaRec();
  ModelTest::TearDown();
}

// The lookup uses the unit current at the call, so fetch references again after FreshModel.
TVariableRec& SolverTest::V(const std::string& name) { return CurrentProgramUnit->Var(Number(name)); }

int32_t SolverTest::Number(const std::string& name) {
  const int32_t v = FindVariable(name);
  // Index 0 means not found; throwing stops a misspelt name from reaching Var(0).
  if (v == 0) throw std::logic_error("no variable " + name);
  return v;
}

}  // namespace ombrel::testing
