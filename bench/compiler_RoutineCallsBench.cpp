// Calls of a user Function of ten statements from an equation, as the Newton
// loop evaluates the equation's residual: with inputs that change at every
// call (the body runs) and with equal inputs (the last run is reused). The
// allocation counter shows that a call takes no heap memory once the
// routine's locals and the evaluator's stacks exist.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "CompileLines.h"
#include "compiler/CompileStatement.h"
#include "compiler/Names.h"
#include "compiler/RoutineStatements.h"
#include "compiler/SourceReader.h"
#include "compiler/StatementStages.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/FunctionCatalog.h"
#include "core/ModelReset.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "evaluator/Evaluator.h"

using namespace ombrel;

namespace {

const std::vector<std::string> kModel = {
    "FUNCTION G(a, b)",
    "  s := a + b",
    "  p := a * b",
    "  q := s / (1 + p^2)",
    "  r := SQRT(ABS(q) + 1)",
    "  t := r * 2 - s",
    "  u := t + p / 3",
    "  v := u - q * r",
    "  w := v * v + 1",
    "  IF w > 100 THEN w := 100",
    "  G := w + t",
    "END",
    "y = G(x, z)",
};

// Compiles the model as the reader hands its lines over; the equation, or
// nullptr when the model did not compile.
TEquationRec* CompileRoutineModel() {
  InitCharacterTables('.');
  InstallCompilerLinks();
  BuildFunctionCatalog();
  TProgramUnitRec* main = CompileLinesIntoMain(kModel);
  return main ? main->LastEquation : nullptr;
}

void Calls(benchmark::State& state, bool changing) {
  static TEquationRec* equation = CompileRoutineModel();
  if (!equation) {
    state.SkipWithError("the model did not compile");
    return;
  }
  TProgramUnitRec& main = *MainProgramUnit();
  TVariableRec& x = main.Var(FindVariable("x"));
  main.Var(FindVariable("z")).Value = 0.5L;
  x.Value = 1;
  CurrentProgramUnit = &main;
  EvaluateCode(equation, 0);
  const int32_t runsBefore = FuncProcAt(1)->CallCount;
  const long before = ombrel::bench::allocations.load();
  for (auto _ : state) {
    if (changing) x.Value += 1e-9L;
    benchmark::DoNotOptimize(EvaluateCode(equation, 0));
  }
  if (ErrorNumber != 0) state.SkipWithError("the evaluation failed");
  state.counters["allocs/call"] = benchmark::Counter(
      static_cast<double>(ombrel::bench::allocations.load() - before) / static_cast<double>(state.iterations()));
  state.counters["runs/call"] = benchmark::Counter(static_cast<double>(FuncProcAt(1)->CallCount - runsBefore) /
                                                   static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

static void BM_UserFunctionChangingInputs(benchmark::State& state) { Calls(state, true); }
BENCHMARK(BM_UserFunctionChangingInputs);

static void BM_UserFunctionEqualInputs(benchmark::State& state) { Calls(state, false); }
BENCHMARK(BM_UserFunctionEqualInputs);
