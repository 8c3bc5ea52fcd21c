// The JANAF procedure as a Newton iteration calls it: a substance looked up in
// the shipped JANAF.DLP (748 records, read once and kept) and its polynomials
// evaluated. ELECTRON is the first record, N2 in the middle, ZRO2 the last.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "compiler/CompileStatement.h"
#include "compiler/ExternalRoutineLoading.h"
#include "compiler/Names.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FunctionCatalog.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "evaluator/Evaluator.h"
#include "evaluator/externals/ExternalCalls.h"
#include "evaluator/externals/JanafProcedure.h"
#include "support/TestFolders.h"

using namespace ombrel;

namespace {

void BM_JanafCall(benchmark::State& state, const char* substance) {
  TExternalNode in{500, nullptr};
  TExternalNode out[3] = {{0, &out[1]}, {0, &out[2]}, {0, nullptr}};
  char text[kExternalTextBuffer];
  for (auto _ : state) {
    std::snprintf(text, sizeof text, "%s", substance);
    JanafProcedure(testing::BuiltProgramFile("USERLIB"), text, 1, &in, out);
    benchmark::DoNotOptimize(out[0].Value);
  }
  if (text[0] != '\0') state.SkipWithError(text);
}

BENCHMARK_CAPTURE(BM_JanafCall, first_record, "ELECTRON");
BENCHMARK_CAPTURE(BM_JanafCall, n2, "N2");
BENCHMARK_CAPTURE(BM_JanafCall, last_record, "ZRO2");

}  // namespace

// The same call as the output equation of CALL JANAF('N2', T : cp, h, s), the
// way the Newton loop evaluates it: with T unchanged the outputs come from the
// procedure's cache; with T changed each time the procedure runs.
namespace {

TEquationRec* CompileJanafCall() {
  static TEquationRec* eq = nullptr;
  if (eq) return eq;
  DefaultFolder = "/nonexistent-user-library";
  InitCharacterTables('.');
  BuildFunctionCatalog();
  InstallCompilerLinks();
  ExternalCallLinks.janaf = JanafProcedure;
  LoadLibraryFile(testing::BuiltProgramFile("USERLIB/JANAF.DLP"), true);
  if (ProgramUnits.empty()) NewProgramUnit();
  CurrentProgramUnit = MainProgramUnit();
  std::string text = "CALL JANAF('N2', T : cp, h, s)";
  CompileStatement(text, 0, static_cast<int32_t>(text.size()) - 1, 1);
  eq = MainProgramUnit()->FirstEquation;
  return eq;
}

void BM_JanafCallInEquation(benchmark::State& state, bool changeT) {
  TEquationRec* eq = CompileJanafCall();
  const int32_t t = FindVariable("T");
  if (!eq || t == 0) {
    state.SkipWithError("the call did not compile");
    return;
  }
  Extended T = 500;
  for (auto _ : state) {
    if (changeT) T = T == 500 ? 501 : 500;
    MainProgramUnit()->Var(t).Value = T;
    benchmark::DoNotOptimize(EvaluateCode(eq, 0));
  }
  if (ErrorNumber != 0) state.SkipWithError("the call failed");
}

BENCHMARK_CAPTURE(BM_JanafCallInEquation, cached, false);
BENCHMARK_CAPTURE(BM_JanafCallInEquation, called, true);

}  // namespace
