// The Martin-Hou state of R134a from (T, P) and from (P, h), per call: the
// state solver with its unit conversions, as every property slot of the family
// reaches it. The (P, h) state is timed solved afresh and found again in the
// last-state cache; the counter shows that no call takes heap memory.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCount.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/Substance.h"
#include "core/UnitSettings.h"
#include "properties/martinhou/MartinHouCoefficients.h"
#include "properties/martinhou/MartinHouEquation.h"
#include "properties/martinhou/MartinHouState.h"

using namespace ombrel;

namespace {

TMartinHouRequest R134aRequest(int32_t kind1, Extended value1, int32_t kind2, Extended value2, int32_t wanted) {
  static std::shared_ptr<TMartinHouCoefRec> record;
  if (!record) LoadMartinHouCoefficients(9, record);
  UseMartinHouCoefficients(*record, 9);
  UnitSettings = TUnitSettingsRec{};
  UnitSettings.AbsoluteTemperature = 1;
  UnitSettings.EnergyKJ = 1;
  TMartinHouRequest rq;
  rq.MolarMass = 102.03L;
  rq.PressureLimit = -999;
  rq.InputCount = 2;
  rq.Wanted = wanted;
  rq.Kind1 = kind1;
  rq.Kind2 = kind2;
  rq.Value1 = value1;
  rq.Value2 = value2;
  return rq;
}

void TimeState(benchmark::State& state, const TMartinHouRequest& rq, bool reuse) {
  ClearError();
  MartinHouLastFluid = 0;
  MartinHouState(rq);
  if (ErrorNumber != 0) state.SkipWithError("the state failed");
  state.counters["x"] = static_cast<double>(MartinHouLastState[pkQuality]);
  const long before = ombrel::bench::allocations.load();
  for (auto _ : state) {
    if (!reuse) MartinHouLastFluid = 0;
    MartinHouState(rq);
    benchmark::DoNotOptimize(MartinHouLastState[pkEntropy]);
  }
  state.counters["allocs/call"] = benchmark::Counter(
      static_cast<double>(ombrel::bench::allocations.load() - before) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations());
}

// The enthalpy and pressure of a state given otherwise.
Extended StateValue(int32_t kind1, Extended value1, int32_t kind2, Extended value2, int32_t wanted) {
  MartinHouState(R134aRequest(kind1, value1, kind2, value2, wanted));
  return MartinHouLastState[static_cast<size_t>(wanted)];
}
// The superheated vapour at 50 C and 200 kPa.
Extended SuperheatedEnthalpy() { return StateValue(pkTemperature, 323.15L, pkPressure, 200, pkEnthalpy); }

}  // namespace

static void BM_MartinHouR134aFromTP(benchmark::State& state) {
  TimeState(state, R134aRequest(pkTemperature, 323.15L, pkPressure, 200, pkEntropy), false);
}
static void BM_MartinHouR134aFromTPCompressedLiquid(benchmark::State& state) {
  // Without its warning, whose text is made anew by every call.
  Preferences.DisplayWarnings = 0;
  TimeState(state, R134aRequest(pkTemperature, 273.15L, pkPressure, 1000, pkEntropy), false);
  Preferences.DisplayWarnings = 1;
}
static void BM_MartinHouR134aFromPHSuperheated(benchmark::State& state) {
  TimeState(state, R134aRequest(pkPressure, 200, pkEnthalpy, SuperheatedEnthalpy(), pkEntropy), false);
}
// The mixture of quality 0.5 at 0 C.
static void BM_MartinHouR134aFromPHTwoPhase(benchmark::State& state) {
  const Extended h = StateValue(pkTemperature, 273.15L, pkQuality, 0.5L, pkEnthalpy);
  const Extended p = MartinHouLastState[pkPressure];
  TimeState(state, R134aRequest(pkPressure, p, pkEnthalpy, h, pkEntropy), false);
}
static void BM_MartinHouR134aFromPHReused(benchmark::State& state) {
  TimeState(state, R134aRequest(pkPressure, 200, pkEnthalpy, SuperheatedEnthalpy(), pkEntropy), true);
}
BENCHMARK(BM_MartinHouR134aFromTP);
BENCHMARK(BM_MartinHouR134aFromTPCompressedLiquid);
BENCHMARK(BM_MartinHouR134aFromPHSuperheated);
BENCHMARK(BM_MartinHouR134aFromPHTwoPhase);
BENCHMARK(BM_MartinHouR134aFromPHReused);
