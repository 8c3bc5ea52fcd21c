// The units check of every equation of a compiled 12,000-equation model whose
// variables all carry units, as the Solution window brings its count up to
// date. The model is compiled once; each run checks all equations. The
// allocations counter shows that the walk takes no heap memory once its
// stack has been made.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "compiler/CompileDriver.h"
#include "shell/EngineStart.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"
#include "units/UnitsCheck.h"

using namespace ombrel;

namespace {

constexpr int kEquations = 12000;

// v1 = 1 [m]; v(i) = v(i-1) + 0.5 [m] * (t/t), every v in m and t in s:
// sums, products and quotients with units on every equation.
bool CompileUnitsModel() {
  static const bool compiled = [] {
    const std::string folder = std::filesystem::path(OwnProgramPath()).parent_path().string();
    BatchMode = true;
    if (!StartEngine(folder, folder)) return false;
    std::string text = "t = 2 [s]\r\nv1 = 1 [m]\r\n";
    for (int i = 2; i < kEquations; ++i)
      text += "v" + std::to_string(i) + " = v" + std::to_string(i - 1) + " + 0.5 [m] * (t/t)\r\n";
    MemoryEditor().SetText(text);
    ClearError();
    CompileOnlyMode = true;
    CompileEquations(false, true);
    if (ErrorNumber != 0) return false;
    TProgramUnitRec* main = MainProgramUnit();
    for (TVariableRec& v : main->Variables) v.Units = v.Name == "t" ? "s" : "m";
    return true;
  }();
  return compiled;
}

void BM_CheckEveryEquation(benchmark::State& state) {
  if (!CompileUnitsModel()) {
    state.SkipWithError("the model did not compile");
    return;
  }
  TProgramUnitRec* main = MainProgramUnit();
  CurrentProgramUnit = main;
  int problems = 0;
  int equations = 0;
  long allocations = 0;
  for (auto _ : state) {
    problems = 0;
    equations = 0;
    const long before = bench::allocations.load();
    for (TEquationRec* e = main->FirstEquation; e; e = e->Next) {
      ErrorNumber = 0;
      CheckEquationUnits(e, 0, 0, 0);
      ++equations;
      if (ErrorNumber > 0) ++problems;
    }
    allocations = bench::allocations.load() - before;
    ErrorNumber = 0;
  }
  state.counters["equations"] = equations;
  state.counters["problems"] = problems;
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_CheckEveryEquation)->Unit(benchmark::kMillisecond);

}  // namespace
