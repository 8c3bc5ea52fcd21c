// The layout of the Formatted Equations window over a generated model of
// 1,000 equations (sums, fractions, powers, property calls and calls of a user
// Function) on the tests' recording canvas: a full layout, as after each
// activation, and a repaint scrolled to the middle, which formats only the
// equations in the visible band.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CompileLines.h"
#include "compiler/CompileStatement.h"
#include "compiler/Names.h"
#include "compiler/RoutineStatements.h"
#include "compiler/SourceReader.h"
#include "compiler/StatementStages.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FunctionCatalog.h"
#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "core/PropertyCatalog.h"
#include "equations/FormattedView.h"
#include "properties/SubstanceFactory.h"
#include "support/RecordingCanvas.h"

using namespace ombrel;

namespace {

std::vector<std::string> ModelLines() {
  std::vector<std::string> lines = {"FUNCTION G(a, b)", "  G := a*b/(a + b)", "END"};
  for (int i = 1; i <= 200; ++i) {
    const std::string n = std::to_string(i);
    lines.push_back("X[" + n + "] = " + n + ".5");
    lines.push_back("s" + n + " = SUM(X[k]^2, k=1, 3) + (a" + n + " - b" + n + ")^2");
    lines.push_back("f" + n + " = (c" + n + " + 1)/(d" + n + "*e" + n + ") - 1/2");
    lines.push_back("h" + n + " = enthalpy(Steam, T=300 + a" + n + ", P=100)");
    lines.push_back("g" + n + " = G(c" + n + ", sin(e" + n + ")^2)");
  }
  return lines;
}

TProgramUnitRec* CompileModel() {
  InitCharacterTables('.');
  InstallPropertyLibrary();
  BuildPropertyCatalogs();
  BuildFunctionCatalog();
  InstallCompilerLinks();
  TProgramUnitRec* main = CompileLinesIntoMain(ModelLines());
  // One equation a line, as in a typed model.
  int32_t line = 3;
  if (main)
    for (TEquationRec* e = main->FirstEquation; e; e = e->Next) e->Line = ++line;
  return main;
}

void Layout(benchmark::State& state, bool scrolled) {
  static TProgramUnitRec* main = CompileModel();
  if (!main) {
    state.SkipWithError("the model did not compile");
    return;
  }
  Preferences.DisplaySubscripts = 1;
  testing::RecordingCanvas canvas;
  TFormattedView view;
  view.Paint(canvas, 0, 0, 800, 600);
  const int32_t height = view.LaidOutHeight;
  int64_t formatted = 0, passes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    canvas = testing::RecordingCanvas();
    if (!scrolled) view.LaidOutHeight = 0;
    state.ResumeTiming();
    view.Paint(canvas, 0, scrolled ? height / 2 : 0, 800, 600);
    formatted += view.FormattedCount;
    ++passes;
  }
  state.counters["equations_formatted"] = passes ? static_cast<double>(formatted) / static_cast<double>(passes) : 0;
  state.counters["height"] = height;
}

}  // namespace

static void BM_FullLayoutOfThousandEquations(benchmark::State& state) { Layout(state, false); }
BENCHMARK(BM_FullLayoutOfThousandEquations)->Unit(benchmark::kMillisecond);

static void BM_RepaintScrolledToTheMiddle(benchmark::State& state) { Layout(state, true); }
BENCHMARK(BM_RepaintScrolledToTheMiddle)->Unit(benchmark::kMillisecond);
