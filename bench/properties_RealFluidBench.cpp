// The real fluids' state solver on Steam_IAPWS, CarbonDioxide, n-octane,
// R134a, Xenon and Propane: h from (T, P), the direct density iteration, and
// T from (P, h), a temperature search around it, each for a liquid and a
// vapour with inputs that never repeat (so every call solves), and one call
// answered from the state record.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCount.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/PropertyCatalog.h"
#include "core/Substance.h"
#include "core/UnitSettings.h"
#include "properties/SubstanceFactory.h"

using namespace ombrel;

namespace {

std::unique_ptr<TSubstance> Fluid(const char* name, int32_t kind1, int32_t kind2) {
  static bool started = false;
  if (!started) {
    started = true;
    DefaultFolder = "/nonexistent-user-library";
    InitCharacterTables('.');
    InstallPropertyLibrary();
    BuildPropertyCatalogs();
    UnitSettings = TUnitSettingsRec{};
    UnitSettings.AbsoluteTemperature = 1;
    UnitSettings.EnergyKJ = 1;
  }
  std::unique_ptr<TSubstance> s;
  NewSubstance(FindFluid(name), s);
  s->Quiet = 0;
  s->InputCount = 2;
  s->InputKinds = {kind1, kind2, 0};
  return s;
}

// `first` and `second` start the inputs; `step` moves the varied one on
// every call, over 100000 distinct values.
void Solves(benchmark::State& state, int32_t slot, int32_t kind1, int32_t kind2, Extended first, Extended second,
            Extended step, bool varyFirst, const char* name = "STEAM_IAPWS") {
  std::unique_ptr<TSubstance> s = Fluid(name, kind1, kind2);
  ClearError();
  ConvertPropertyUnits = 1;
  CallSubstanceSlot(*s, slot, {first, second, 0});
  if (ErrorNumber != 0) state.SkipWithError("the call failed");
  const long before = ombrel::bench::allocations.load();
  int64_t i = 0;
  for (auto _ : state) {
    const Extended d = step * static_cast<Extended>(i++ % 100000);
    const TPropertyInputs in{varyFirst ? first + d : first, varyFirst ? second : second + d, 0};
    benchmark::DoNotOptimize(CallSubstanceSlot(*s, slot, in));
  }
  if (ErrorNumber != 0) state.SkipWithError("a call failed");
  state.counters["allocs/call"] = benchmark::Counter(
      static_cast<double>(ombrel::bench::allocations.load() - before) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations());
}

// T from (P, h) with h that of the state at (T, P).
void TemperatureSolves(benchmark::State& state, const char* name, Extended T, Extended P) {
  std::unique_ptr<TSubstance> s = Fluid(name, pkTemperature, pkPressure);
  ConvertPropertyUnits = 1;
  const Extended h = CallSubstanceSlot(*s, slEnthalpy, {T, P, 0});
  Solves(state, slTemperature, pkPressure, pkEnthalpy, P, h, 1e-4L, false, name);
}

// T from the pair of kinds kind1, kind2 of the state at (T, P); the first
// of them moves by `step`.
void PairSolves(benchmark::State& state, const char* name, Extended T, Extended P, int32_t kind1, int32_t kind2,
                Extended step) {
  std::unique_ptr<TSubstance> s = Fluid(name, pkTemperature, pkPressure);
  ConvertPropertyUnits = 1;
  auto slotOf = [](int32_t kind) { return kind == pkEnthalpy ? slEnthalpy : kind == pkEntropy ? slEntropy : slVolume; };
  const Extended a = CallSubstanceSlot(*s, slotOf(kind1), {T, P, 0});
  const Extended b = CallSubstanceSlot(*s, slotOf(kind2), {T, P, 0});
  Solves(state, slTemperature, kind1, kind2, a, b, step, true, name);
}

}  // namespace

static void BM_RealWaterEnthalpyFromTPLiquid(benchmark::State& state) {
  Solves(state, slEnthalpy, pkTemperature, pkPressure, 300, 1000, 1e-4L, true);
}
static void BM_RealWaterEnthalpyFromTPVapour(benchmark::State& state) {
  Solves(state, slEnthalpy, pkTemperature, pkPressure, 600, 1000, 1e-4L, true);
}
static void BM_RealWaterTemperatureFromPhLiquid(benchmark::State& state) {
  Solves(state, slTemperature, pkPressure, pkEnthalpy, 1000, 300, 1e-4L, false);
}
static void BM_RealWaterTemperatureFromPhVapour(benchmark::State& state) {
  Solves(state, slTemperature, pkPressure, pkEnthalpy, 1000, 3100, 1e-4L, false);
}
// The same (P, h) every time: the state record answers.
static void BM_RealWaterTemperatureFromPhCacheHit(benchmark::State& state) {
  Solves(state, slTemperature, pkPressure, pkEnthalpy, 1000, 3100, 0, false);
}
BENCHMARK(BM_RealWaterEnthalpyFromTPLiquid);
BENCHMARK(BM_RealWaterEnthalpyFromTPVapour);
BENCHMARK(BM_RealWaterTemperatureFromPhLiquid);
BENCHMARK(BM_RealWaterTemperatureFromPhVapour);
BENCHMARK(BM_RealWaterTemperatureFromPhCacheHit);

// T from (h, s), a volume search around a temperature search, and from
// (s, v): compressed liquid at 300 K and 10 MPa, vapour at 600 K and 1 MPa.
static void BM_RealWaterTemperatureFromHsLiquid(benchmark::State& state) {
  PairSolves(state, "STEAM_IAPWS", 300, 10000, pkEnthalpy, pkEntropy, 1e-5L);
}
static void BM_RealWaterTemperatureFromHsVapour(benchmark::State& state) {
  PairSolves(state, "STEAM_IAPWS", 600, 1000, pkEnthalpy, pkEntropy, 1e-5L);
}
static void BM_RealWaterTemperatureFromSvVapour(benchmark::State& state) {
  PairSolves(state, "STEAM_IAPWS", 600, 1000, pkEntropy, pkVolume, 1e-9L);
}
BENCHMARK(BM_RealWaterTemperatureFromHsLiquid);
BENCHMARK(BM_RealWaterTemperatureFromHsVapour);
BENCHMARK(BM_RealWaterTemperatureFromSvVapour);

// Carbon dioxide: compressed liquid at 250 K and 5 MPa, gas at 350 K and 1 MPa.
static void BM_RealCO2EnthalpyFromTPLiquid(benchmark::State& state) {
  Solves(state, slEnthalpy, pkTemperature, pkPressure, 250, 5000, 1e-4L, true, "CARBONDIOXIDE");
}
static void BM_RealCO2EnthalpyFromTPVapour(benchmark::State& state) {
  Solves(state, slEnthalpy, pkTemperature, pkPressure, 350, 1000, 1e-4L, true, "CARBONDIOXIDE");
}
static void BM_RealCO2TemperatureFromPhLiquid(benchmark::State& state) {
  TemperatureSolves(state, "CARBONDIOXIDE", 250, 5000);
}
static void BM_RealCO2TemperatureFromPhVapour(benchmark::State& state) {
  TemperatureSolves(state, "CARBONDIOXIDE", 350, 1000);
}
BENCHMARK(BM_RealCO2EnthalpyFromTPLiquid);
BENCHMARK(BM_RealCO2EnthalpyFromTPVapour);
BENCHMARK(BM_RealCO2TemperatureFromPhLiquid);
BENCHMARK(BM_RealCO2TemperatureFromPhVapour);

// n-octane: every derivative a central difference of its twelve terms.
static void BM_NOctaneEnthalpyFromTPLiquid(benchmark::State& state) {
  Solves(state, slEnthalpy, pkTemperature, pkPressure, 300, 1000, 1e-4L, true, "N-OCTANE");
}
static void BM_NOctaneEnthalpyFromTPVapour(benchmark::State& state) {
  Solves(state, slEnthalpy, pkTemperature, pkPressure, 500, 100, 1e-4L, true, "N-OCTANE");
}
BENCHMARK(BM_NOctaneEnthalpyFromTPLiquid);
BENCHMARK(BM_NOctaneEnthalpyFromTPVapour);

// R134a: its 21 terms through the shared tables; Xenon: the switched groups.
static void BM_R134aEnthalpyFromTPLiquid(benchmark::State& state) {
  Solves(state, slEnthalpy, pkTemperature, pkPressure, 250, 1000, 1e-4L, true, "R134A");
}
static void BM_R134aEnthalpyFromTPVapour(benchmark::State& state) {
  Solves(state, slEnthalpy, pkTemperature, pkPressure, 330, 500, 1e-4L, true, "R134A");
}
static void BM_R134aTemperatureFromPhLiquid(benchmark::State& state) {
  Solves(state, slTemperature, pkPressure, pkEnthalpy, 1000, 0, 1e-4L, false, "R134A");
}
static void BM_R134aTemperatureFromPhVapour(benchmark::State& state) {
  Solves(state, slTemperature, pkPressure, pkEnthalpy, 500, 280, 1e-4L, false, "R134A");
}
static void BM_XenonEnthalpyFromTPLiquid(benchmark::State& state) {
  Solves(state, slEnthalpy, pkTemperature, pkPressure, 200, 2000, 1e-4L, true, "XENON");
}
static void BM_XenonEnthalpyFromTPVapour(benchmark::State& state) {
  Solves(state, slEnthalpy, pkTemperature, pkPressure, 300, 1000, 1e-4L, true, "XENON");
}
BENCHMARK(BM_R134aEnthalpyFromTPLiquid);
BENCHMARK(BM_R134aEnthalpyFromTPVapour);
BENCHMARK(BM_R134aTemperatureFromPhLiquid);
BENCHMARK(BM_R134aTemperatureFromPhVapour);
BENCHMARK(BM_XenonEnthalpyFromTPLiquid);
BENCHMARK(BM_XenonEnthalpyFromTPVapour);

// Propane: the 19-term equation with the coefficients its object carries.
static void BM_PropaneEnthalpyFromTPLiquid(benchmark::State& state) {
  Solves(state, slEnthalpy, pkTemperature, pkPressure, 250, 1000, 1e-4L, true, "PROPANE");
}
static void BM_PropaneEnthalpyFromTPVapour(benchmark::State& state) {
  Solves(state, slEnthalpy, pkTemperature, pkPressure, 320, 500, 1e-4L, true, "PROPANE");
}
static void BM_PropaneTemperatureFromPhLiquid(benchmark::State& state) {
  TemperatureSolves(state, "PROPANE", 250, 1000);
}
static void BM_PropaneTemperatureFromPhVapour(benchmark::State& state) {
  TemperatureSolves(state, "PROPANE", 320, 500);
}
BENCHMARK(BM_PropaneEnthalpyFromTPLiquid);
BENCHMARK(BM_PropaneEnthalpyFromTPVapour);
BENCHMARK(BM_PropaneTemperatureFromPhLiquid);
BENCHMARK(BM_PropaneTemperatureFromPhVapour);
