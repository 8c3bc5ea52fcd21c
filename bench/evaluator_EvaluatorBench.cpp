// Residual evaluations, the solver's inner loop: every Newton iteration runs
// EvaluateCode once per equation and once per Jacobian column. The allocation
// counter shows that an evaluation takes no heap memory.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/PostfixCode.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "evaluator/Evaluator.h"

using namespace ombrel;

namespace {

TProgramUnitRec& FreshMain() {
  if (ProgramUnits.empty()) NewProgramUnit();
  CurrentProgramUnit = MainProgramUnit();
  ClearCompiledEquations();
  ClearVariables(*CurrentProgramUnit);
  return *CurrentProgramUnit;
}

int32_t Variable(const std::string& name, Extended value) {
  AddVariable(name);
  const int32_t v = CurrentProgramUnit->VariableCount();
  CurrentProgramUnit->Var(v).Value = value;
  return v;
}

void PushVariable(int32_t v) {
  EmitCode(tgVariable);
  EmitCode(v);
}

// y = a*SIN(x) + SQRT(b)/c: 16 words with two functions.
TEquationRec* TypicalResidual() {
  FreshMain();
  const int32_t y = Variable("Y", 1), a = Variable("A", 2), x = Variable("X", 0.3L);
  const int32_t b = Variable("B", 9), c = Variable("C", 4);
  NewEquation("y = a*sin(x) + sqrt(b)/c", 1);
  PushVariable(y);
  PushVariable(a);
  PushVariable(x);
  EmitCode(opSin);
  EmitCode(owMultiply);
  PushVariable(b);
  EmitCode(opSqrt);
  PushVariable(c);
  EmitCode(owDivide);
  EmitCode(owAdd);
  EmitCode(owEquals);
  return CurrentEquation;
}

// Q = the sum of 23 terms k_i * T_i / C_i, the divisor taken through EXP or
// squared in every other term: 203 words.
TEquationRec* LongResidual() {
  FreshMain();
  const int32_t q = Variable("Q", 100);
  NewEquation("long", 1);
  PushVariable(q);
  for (int i = 1; i <= 23; ++i) {
    const std::string k = std::to_string(i);
    const int32_t t = Variable("T" + k, 300 + i);
    const int32_t c = Variable("C" + k, 1.5L + i);
    AddConstant("", 0.01L * i);
    PushVariable(t);
    EmitCode(owMultiply);
    PushVariable(c);
    if (i % 4 == 0) {
      EmitCode(opExp);
    } else if (i % 4 == 2) {
      AddConstant("", 2);
      EmitCode(owPower);
    }
    EmitCode(owDivide);
    if (i > 1) EmitCode(owAdd);
  }
  EmitCode(owEquals);
  return CurrentEquation;
}

void RunEvaluations(benchmark::State& state, TEquationRec* eq) {
  ClearError();
  EvaluateCode(eq, 0);  // the value stack is made by the first evaluation
  if (ErrorNumber != 0) state.SkipWithError("the residual failed");
  const long before = ombrel::bench::allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(EvaluateCode(eq, 0));
  state.counters["words"] = static_cast<double>(eq->Code.size());
  state.counters["allocs/eval"] = benchmark::Counter(
      static_cast<double>(ombrel::bench::allocations.load() - before) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

static void BM_TypicalResidual(benchmark::State& state) { RunEvaluations(state, TypicalResidual()); }
BENCHMARK(BM_TypicalResidual);

static void BM_LongResidual(benchmark::State& state) { RunEvaluations(state, LongResidual()); }
BENCHMARK(BM_LongResidual);
