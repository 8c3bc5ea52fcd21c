// The whole compile of a model from the Equations text: reading the lines,
// offering each statement to the stages, compiling it and solving each
// one-unknown equation as it is read. Two generated models at 1,000 and 12,000
// equations: explicit lines between scalars, and a chain of array elements
// each fixed by the one before it; and the bench models in their DUPLICATE
// forms, with the body lines made from templates and translated one by one.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchModels.h"
#include "compiler/CompileDriver.h"
#include "compiler/DuplicateTemplates.h"
#include "compiler/Names.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FunctionCatalog.h"
#include "core/Guesses.h"
#include "core/ModelReset.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"

using namespace ombrel;

namespace {

// y1 = 2*y2^2 - (1.5 [m] + y2)/3 {line 1}, ... and the last line back to y1:
// two unknowns each, so nothing is solved while reading.
std::string ExplicitLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i), next = std::to_string(i % count + 1);
    text += "y" + n + " = 2*y" + next + "^2 - (1.5 [m] + y" + next + ")/3   {line " + n + "}\r\n";
  }
  return text;
}

// X[1] = 1, X[i] = X[i-1] + 0.5*i: each element is solved as soon as it is read.
std::string ArrayChain(int count) {
  std::string text = "X[1] = 1\r\n";
  for (int i = 2; i <= count; ++i) {
    text += "X[" + std::to_string(i) + "] = X[" + std::to_string(i - 1) + "] + 0.5*" + std::to_string(i) + "\r\n";
  }
  return text;
}

void PrepareProgram() {
  InstallCompilerLinks();
  // SUM and exp of the DUPLICATE models.
  BuildFunctionCatalog();
  if (ProgramUnits.empty()) NewProgramUnit();
  // Start-up gives every letter a guess and open limits.
  for (TDefaultVarInfoRec& d : DefaultVarInfoTable) {
    d.Guess = 1;
    d.Lower = -InfinityValue;
    d.Upper = InfinityValue;
  }
  BatchMode = true;
  CompileOnlyMode = true;
}

// A model that was never compiled: no equations, no variables.
void ForgetCompiledModel() {
  TProgramUnitRec& main = *MainProgramUnit();
  CurrentProgramUnit = &main;
  DisposeEquationChain(main.FirstEquation);
  main.LastEquation = nullptr;
  CurrentEquation = nullptr;
  ClearVariables(main);
  CompiledCurrent = false;
}

void CompileText(benchmark::State& state, const std::string& text, int64_t items) {
  PrepareProgram();
  MemoryEditor().SetText(text);
  for (auto _ : state) {
    state.PauseTiming();
    ForgetCompiledModel();
    state.ResumeTiming();
    CompileEquations(false, false);
    if (ErrorNumber != 0)
      state.SkipWithError(("the model did not compile: error " + std::to_string(ErrorNumber)).c_str());
  }
  state.SetItemsProcessed(state.iterations() * items);
}

}  // namespace

static void BM_CompileExplicitLines(benchmark::State& state) {
  CompileText(state, ExplicitLines(static_cast<int>(state.range(0))), state.range(0));
}
BENCHMARK(BM_CompileExplicitLines)->Arg(1000)->Arg(12000)->Unit(benchmark::kMillisecond);

static void BM_CompileArrayChain(benchmark::State& state) {
  CompileText(state, ArrayChain(static_cast<int>(state.range(0))), state.range(0));
}
BENCHMARK(BM_CompileArrayChain)->Arg(1000)->Arg(12000)->Unit(benchmark::kMillisecond);

// The text unchanged since the last compile: every statement takes its equation over.
static void BM_RecompileUnchangedExplicitLines(benchmark::State& state) {
  PrepareProgram();
  MemoryEditor().SetText(ExplicitLines(static_cast<int>(state.range(0))));
  ForgetCompiledModel();
  CompileEquations(false, false);
  for (auto _ : state) {
    CompiledCurrent = false;
    CompileEquations(false, false);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RecompileUnchangedExplicitLines)->Arg(12000)->Unit(benchmark::kMillisecond);

// range(0): 1 Broyden, 2 dense row/column (without its preferences file),
// 3 grid (range(1) rows), 4 chain; range(2): 1 with templates.
static void BM_CompileDuplicateLoops(benchmark::State& state) {
  const int n = static_cast<int>(state.range(1));
  std::string text;
  switch (state.range(0)) {
    case 1: text = bench::BroydenLoops(n); break;
    case 2:
      text = bench::DenseRowColumnLoops(n);
      text.erase(0, text.find('\n') + 1);
      break;
    case 3: text = bench::GridLoops(n); break;
    default: text = bench::ChainLoops(n); break;
  }
  DuplicateTemplatesEnabled = state.range(2) != 0;
  CompileText(state, text, state.range(0) == 3 ? int64_t{n} * n : n);
  DuplicateTemplatesEnabled = true;
}
BENCHMARK(BM_CompileDuplicateLoops)
    ->ArgsProduct({{1, 2, 4}, {11990}, {0, 1}})
    ->ArgsProduct({{3}, {100}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
