// The variable index under the compiler's load: every name of every statement
// goes through FindOrAddVariable. A 12,000-element array is the worst case of
// the slot rule: X[1000] to X[9999] share ten home slots.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/ModelReset.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"

using namespace ombrel;

namespace {

std::vector<std::string> ArrayNames(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("X[" + std::to_string(i) + "]");
  return names;
}

TProgramUnitRec& FreshMain() {
  if (ProgramUnits.empty()) NewProgramUnit();
  CurrentProgramUnit = MainProgramUnit();
  ClearVariables(*CurrentProgramUnit);
  return *CurrentProgramUnit;
}

}  // namespace

// Making all 12,000 elements, as the first compile of such a model does.
static void BM_AddArrayOf12000(benchmark::State& state) {
  const std::vector<std::string> names = ArrayNames(12000);
  for (auto _ : state) {
    state.PauseTiming();
    FreshMain();
    state.ResumeTiming();
    for (const std::string& n : names) AddVariable(n);
  }
  state.SetItemsProcessed(state.iterations() * 12000);
}
BENCHMARK(BM_AddArrayOf12000)->Unit(benchmark::kMillisecond);

// Finding every element again, as every later statement and compile does.
static void BM_FindInArrayOf12000(benchmark::State& state) {
  const std::vector<std::string> names = ArrayNames(12000);
  FreshMain();
  for (const std::string& n : names) AddVariable(n);
  for (auto _ : state) {
    for (const std::string& n : names) benchmark::DoNotOptimize(FindVariable(n));
  }
  state.SetItemsProcessed(state.iterations() * 12000);
}
BENCHMARK(BM_FindInArrayOf12000)->Unit(benchmark::kMillisecond);

// FindOrAddVariable over a compile of 12,000 scalar names, each met three times.
static void BM_FindOrAddScalars(benchmark::State& state) {
  std::vector<std::string> names;
  for (int i = 1; i <= 12000; ++i) names.push_back("T" + std::to_string(i));
  for (auto _ : state) {
    state.PauseTiming();
    FreshMain();
    state.ResumeTiming();
    for (int pass = 0; pass < 3; ++pass) {
      for (const std::string& n : names) benchmark::DoNotOptimize(FindOrAddVariable(n, 0, 0));
    }
  }
  state.SetItemsProcessed(state.iterations() * 36000);
}
BENCHMARK(BM_FindOrAddScalars)->Unit(benchmark::kMillisecond);
