// The statement compiler over a model of 12,000 equations, as the reader hands
// them over: the first compile translates every statement, a compile after a
// small edit takes the unchanged ones over.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "compiler/CompileStatement.h"
#include "compiler/Names.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FunctionCatalog.h"
#include "core/ModelReset.h"
#include "core/ProgramUnits.h"

using namespace ombrel;

namespace {

// Half of the equations fix array elements to constants with units, half are
// algebraic equations between scalars.
std::vector<std::string> ModelStatements() {
  std::vector<std::string> statements;
  for (int i = 1; i <= 6000; ++i) {
    statements.push_back("X[" + std::to_string(i) + "] = " + std::to_string(i) + ".5 [m]");
    statements.push_back("y" + std::to_string(i) + " = 2*x" + std::to_string(i) + "^2 - (y" +
                         std::to_string(i - 1) + " + X[" + std::to_string(i) + "])/3");
  }
  return statements;
}

// Equations that call built-in functions: elementary ones, a list function
// over an index range and a sum in index form.
std::vector<std::string> CallStatements() {
  std::vector<std::string> statements;
  for (int i = 1; i <= 6000; ++i) {
    const std::string n = std::to_string(i);
    statements.push_back("X[" + n + "] = " + n + ".5 [m]");
    statements.push_back("y" + n + " = sin(x" + n + ")*MAX(X[1..3], z" + n + ") + SUM(X[k]*k, k=1,3) - " +
                         "ROUND(y" + std::to_string(i - 1) + ")");
  }
  return statements;
}

TProgramUnitRec& FreshMain() {
  if (ProgramUnits.empty()) NewProgramUnit();
  TProgramUnitRec& main = *MainProgramUnit();
  CurrentProgramUnit = &main;
  DisposeEquationChain(ReuseChain);
  DisposeEquationChain(main.FirstEquation);
  main.LastEquation = nullptr;
  CurrentEquation = nullptr;
  ClearVariables(main);
  main.EquationCount = 0;
  return main;
}

void CompileModel(const std::vector<std::string>& statements) {
  int32_t from = 0;
  for (const std::string& s : statements) {
    std::string text = s;
    CompileStatement(text, from, from + static_cast<int32_t>(s.size()) - 1, 1);
    from += static_cast<int32_t>(s.size()) + 2;
    ClearError();
  }
}

// The next compile's start: the chain becomes the reuse chain, the variables unused.
void StartNextCompile(TProgramUnitRec& main) {
  ReuseChain = main.FirstEquation;
  main.FirstEquation = nullptr;
  main.LastEquation = nullptr;
  CurrentEquation = nullptr;
  main.UnknownCount = main.OrderedCount = main.EquationCount = 0;
  for (TVariableRec& v : main.Variables) v.Status = 0;
}

// Every statement translated, into an empty Main each time.
void FirstCompiles(benchmark::State& state, const std::vector<std::string>& statements) {
  InstallCompilerLinks();
  BuildFunctionCatalog();
  for (auto _ : state) {
    state.PauseTiming();
    FreshMain();
    state.ResumeTiming();
    CompileModel(statements);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(statements.size()));
}

}  // namespace

static void BM_FirstCompileOf12000(benchmark::State& state) { FirstCompiles(state, ModelStatements()); }
BENCHMARK(BM_FirstCompileOf12000)->Unit(benchmark::kMillisecond);

static void BM_UnchangedCompileOf12000(benchmark::State& state) {
  InstallCompilerLinks();
  const std::vector<std::string> statements = ModelStatements();
  TProgramUnitRec& main = FreshMain();
  CompileModel(statements);
  for (auto _ : state) {
    StartNextCompile(main);
    CompileModel(statements);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(statements.size()));
}
BENCHMARK(BM_UnchangedCompileOf12000)->Unit(benchmark::kMillisecond);

static void BM_FirstCompileOf12000WithCalls(benchmark::State& state) { FirstCompiles(state, CallStatements()); }
BENCHMARK(BM_FirstCompileOf12000WithCalls)->Unit(benchmark::kMillisecond);
