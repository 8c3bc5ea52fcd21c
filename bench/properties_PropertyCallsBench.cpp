// Property calls, the most common function of engineering models: each is
// timed directly on its substance object and as the residual of a compiled
// equation, the way the Newton loop evaluates it. The allocation counter shows
// that a call takes no heap memory once its object exists.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "compiler/CompileStatement.h"
#include "compiler/Names.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FunctionCatalog.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/PropertyCatalog.h"
#include "core/Substance.h"
#include "core/UnitSettings.h"
#include "core/VariableIndex.h"
#include "evaluator/Evaluator.h"
#include "properties/SubstanceFactory.h"
#include "properties/steam/SteamState.h"

using namespace ombrel;

namespace {

void StartLibrary() {
  static bool started = false;
  if (started) return;
  started = true;
  DefaultFolder = "/nonexistent-user-library";
  InitCharacterTables('.');
  InstallPropertyLibrary();
  BuildPropertyCatalogs();
  BuildFunctionCatalog();
  InstallCompilerLinks();
  UnitSettings = TUnitSettingsRec{};
  UnitSettings.AbsoluteTemperature = 1;
  UnitSettings.EnergyKJ = 1;
}

struct TCall {
  const char* substance;
  int32_t slot;
  std::array<int32_t, 3> kinds;
  int32_t count;
  TPropertyInputs inputs;
  const char* equation;  // the same call in an equation, its variables set below
};

// h(300 K), s(500 K, 200 kPa), T(h) at 500 K and the heat capacity of methane.
const TCall kCalls[] = {
    {"Air", slEnthalpy, {pkTemperature}, 1, {300}, "Y = Enthalpy(Air, T=T1)"},
    {"Air", slEntropy, {pkTemperature, pkPressure}, 2, {500, 200}, "Y = Entropy(Air, T=T1, P=P1)"},
    {"Air", slTemperature, {pkEnthalpy}, 1, {503.3626L}, "Y = Temperature(Air, h=H1)"},
    {"CH4", slSpecHeat, {pkTemperature}, 1, {300}, "Y = SpecHeat(CH4, T=T1)"},
    // Steam from T and P (the direct solve), s from P and h (a search over T),
    // and a humidity ratio.
    {"Steam", slEnthalpy, {pkTemperature, pkPressure}, 2, {500, 1000}, "Y = Enthalpy(Steam, T=T1, P=P1)"},
    {"Steam", slEntropy, {pkPressure, pkEnthalpy}, 2, {1000, 3000}, "Y = Entropy(Steam, P=P1, h=H1)"},
    {"AirH2O", slHumRat, {pkTemperature, pkPressure, pkRelHum}, 3, {300, 101.325L, 0.5L}, ""},
};

void Count(benchmark::State& state, long before) {
  state.counters["allocs/call"] = benchmark::Counter(
      static_cast<double>(ombrel::bench::allocations.load() - before) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations());
}

// `solveEachTime`: the steam state cache is emptied before every call, so
// that each is answered by its own solve.
void DirectCall(benchmark::State& state, const TCall& call, bool solveEachTime = false) {
  StartLibrary();
  ClearError();
  std::unique_ptr<TSubstance> s;
  NewSubstance(FindFluid(call.substance), s);
  s->Quiet = 0;
  s->InputCount = call.count;
  s->InputKinds = call.kinds;
  ConvertPropertyUnits = 1;
  CallSubstanceSlot(*s, call.slot, call.inputs);
  if (ErrorNumber != 0) state.SkipWithError("the call failed");
  const long before = ombrel::bench::allocations.load();
  for (auto _ : state) {
    ConvertPropertyUnits = 1;
    if (solveEachTime) ClearSteamStateCache();
    benchmark::DoNotOptimize(CallSubstanceSlot(*s, call.slot, call.inputs));
  }
  Count(state, before);
}

void CallInEquation(benchmark::State& state, const TCall& call) {
  StartLibrary();
  if (ProgramUnits.empty()) NewProgramUnit();
  CurrentProgramUnit = MainProgramUnit();
  ClearCompiledEquations();
  ClearVariables(*CurrentProgramUnit);
  ClearError();
  std::string text = call.equation;
  CompileStatement(text, 0, static_cast<int32_t>(text.size()) - 1, 1);
  TEquationRec* eq = CurrentEquation;
  for (const auto& [name, value] : {std::pair{"T1", call.inputs[0]}, std::pair{"P1", call.inputs[1]},
                                     std::pair{"H1", call.inputs[0]}, std::pair{"Y", Extended(0)}}) {
    if (const int32_t v = FindVariable(name)) CurrentProgramUnit->Var(v).Value = value;
  }
  EvaluateCode(eq, 0);
  if (ErrorNumber != 0) state.SkipWithError("the equation failed");
  const long before = ombrel::bench::allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(EvaluateCode(eq, 0));
  Count(state, before);
}

}  // namespace

static void BM_EnthalpyOfAir(benchmark::State& state) { DirectCall(state, kCalls[0]); }
static void BM_EntropyOfAir(benchmark::State& state) { DirectCall(state, kCalls[1]); }
static void BM_TemperatureOfAirFromEnthalpy(benchmark::State& state) { DirectCall(state, kCalls[2]); }
static void BM_SpecHeatOfCH4(benchmark::State& state) { DirectCall(state, kCalls[3]); }
static void BM_EnthalpyOfAirInEquation(benchmark::State& state) { CallInEquation(state, kCalls[0]); }
static void BM_EntropyOfAirInEquation(benchmark::State& state) { CallInEquation(state, kCalls[1]); }
static void BM_TemperatureOfAirFromEnthalpyInEquation(benchmark::State& state) { CallInEquation(state, kCalls[2]); }
static void BM_SpecHeatOfCH4InEquation(benchmark::State& state) { CallInEquation(state, kCalls[3]); }
static void BM_EnthalpyOfSteamCacheHit(benchmark::State& state) { DirectCall(state, kCalls[4]); }
static void BM_EnthalpyOfSteamSolved(benchmark::State& state) { DirectCall(state, kCalls[4], true); }
static void BM_EntropyOfSteamFromPhCacheHit(benchmark::State& state) { DirectCall(state, kCalls[5]); }
static void BM_EntropyOfSteamFromPhSolved(benchmark::State& state) { DirectCall(state, kCalls[5], true); }
static void BM_HumRatOfMoistAir(benchmark::State& state) { DirectCall(state, kCalls[6]); }
BENCHMARK(BM_EnthalpyOfSteamCacheHit);
BENCHMARK(BM_EnthalpyOfSteamSolved);
BENCHMARK(BM_EntropyOfSteamFromPhCacheHit);
BENCHMARK(BM_EntropyOfSteamFromPhSolved);
BENCHMARK(BM_HumRatOfMoistAir);
BENCHMARK(BM_EnthalpyOfAir);
BENCHMARK(BM_EntropyOfAir);
BENCHMARK(BM_TemperatureOfAirFromEnthalpy);
BENCHMARK(BM_SpecHeatOfCH4);
BENCHMARK(BM_EnthalpyOfAirInEquation);
BENCHMARK(BM_EntropyOfAirInEquation);
BENCHMARK(BM_TemperatureOfAirFromEnthalpyInEquation);
BENCHMARK(BM_SpecHeatOfCH4InEquation);
