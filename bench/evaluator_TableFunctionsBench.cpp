// INTERPOLATE in a Lookup table of 10,000 rows, one call per evaluation: the
// bracket search, the four points and Neville's cubic. The allocation
// counter shows that a call takes no heap memory.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocationCount.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/PostfixCode.h"
#include "core/ProgramUnits.h"
#include "core/StringValues.h"
#include "core/VariableIndex.h"
#include "evaluator/Evaluator.h"
#include "tables/TableStore.h"

using namespace ombrel;

namespace {

constexpr int32_t kRows = 10000;

// x = 0, 0.1, ... and y = sin x in the first Lookup table; X its argument.
TEquationRec* InterpolateInLargeTable(int32_t& x) {
  InitCharacterTables('.');
  if (ProgramUnits.empty()) NewProgramUnit();
  CurrentProgramUnit = MainProgramUnit();
  ClearCompiledEquations();
  ClearVariables(*CurrentProgramUnit);
  ResetTableStore();
  TTableWindow* window = SetUpTable(tkLookup, kRows, 2);
  TColumnRec& xs = *FindColumn(window->Columns(), 1);
  TColumnRec& ys = *FindColumn(window->Columns(), 2);
  for (int32_t r = 0; r < kRows; ++r) {
    xs.Values[static_cast<size_t>(r)] = 0.1L * r;
    ys.Values[static_cast<size_t>(r)] = std::sin(0.1L * r);
  }
  AddVariable("Y");
  AddVariable("X");
  x = CurrentProgramUnit->VariableCount();
  // Y = INTERPOLATE(3, -1, '#2', '#1', 1, X)
  NewEquation("Y = INTERPOLATE('Lookup 1', 'y', 'x', x=X)", 1);
  EmitCode(tgVariable);
  EmitCode(1);
  AddConstant("", icInterpolate3);
  AddConstant("", -1);
  EmitCode(owArgSeparator);
  AddStringConstant(StoreStringValue("#2"));
  EmitCode(owArgSeparator);
  AddStringConstant(StoreStringValue("#1"));
  EmitCode(owArgSeparator);
  AddConstant("", 1);
  EmitCode(owArgSeparator);
  EmitCode(tgVariable);
  EmitCode(x);
  EmitCode(owArgSeparator);
  EmitCode(opInterpolate);
  EmitCode(owEquals);
  return CurrentEquation;
}

void BM_InterpolateIn10000Rows(benchmark::State& state) {
  int32_t x = 0;
  TEquationRec* eq = InterpolateInLargeTable(x);
  TVariableRec& argument = CurrentProgramUnit->Var(x);
  CurrentProgramUnit->Var(1).Value = 0;
  Extended at = 0.05L, sink = 0;
  const long before = bench::allocations.load();
  for (auto _ : state) {
    argument.Value = at;
    sink += EvaluateCode(eq, 0);
    at += 0.0731L;
    if (at > 999) at -= 999;
  }
  benchmark::DoNotOptimize(sink);
  if (ErrorNumber != 0) state.SkipWithError("the interpolation failed");
  state.counters["allocations_per_call"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_InterpolateIn10000Rows);
