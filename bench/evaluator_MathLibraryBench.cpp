// The guarded and approximated functions run inside the evaluator's loop, once
// per function word per residual evaluation.
#include <benchmark/benchmark.h>

#include "evaluator/BesselFunctions.h"
#include "evaluator/MathLibrary.h"
#include "evaluator/RandomGenerator.h"

using namespace ombrel;

namespace {

// Four arguments a call, spread over the function's forms.
void RunOverArguments(benchmark::State& state, Extended (*f)(Extended), const Extended (&args)[4]) {
  for (auto _ : state) {
    for (Extended x : args) benchmark::DoNotOptimize(f(x));
  }
  state.SetItemsProcessed(state.iterations() * 4);
}

}  // namespace

static void BM_GuardedExp(benchmark::State& s) {
  RunOverArguments(s, GuardedExp, {-3.5L, 0.25L, 12, 700});
}
BENCHMARK(BM_GuardedExp);
static void BM_GuardedTan(benchmark::State& s) {
  RunOverArguments(s, GuardedTan, {-1.2L, 0.3L, 1, 1.5L});
}
BENCHMARK(BM_GuardedTan);
static void BM_Gamma(benchmark::State& s) {
  RunOverArguments(s, Gamma, {0.5L, 3.3L, 10.5L, -2.5L});
}
BENCHMARK(BM_Gamma);
static void BM_Erf(benchmark::State& s) {
  RunOverArguments(s, Erf, {0.2L, 0.9L, 2.5L, 3.9L});
}
BENCHMARK(BM_Erf);
static void BM_Erfc(benchmark::State& s) { RunOverArguments(s, Erfc, {4.5L, 6, 10, 30}); }
BENCHMARK(BM_Erfc);
static void BM_BesselJ0(benchmark::State& s) {
  RunOverArguments(s, BesselJ0, {0.5L, 2.5L, 3.5L, 20});
}
BENCHMARK(BM_BesselJ0);
static void BM_BesselY1(benchmark::State& s) {
  RunOverArguments(s, BesselY1, {0.5L, 2.5L, 3.5L, 20});
}
BENCHMARK(BM_BesselY1);
static void BM_BesselK1(benchmark::State& s) {
  RunOverArguments(s, BesselK1, {0.5L, 1.5L, 3.5L, 20});
}
BENCHMARK(BM_BesselK1);

static void BM_NextRandom(benchmark::State& state) {
  SetRandomSeed(7);
  for (auto _ : state) benchmark::DoNotOptimize(NextRandom());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextRandom);
