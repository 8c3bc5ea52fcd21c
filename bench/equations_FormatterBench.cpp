// The equation formatter over the 1,000 equations of a generated model (sums,
// fractions, powers, property calls and calls of a user Function), measured
// on the tests' recording canvas (every character 7 x 13): the boxes the
// Formatted Equations window lays out for one paint.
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
#include "equations/EquationFormatter.h"
#include "properties/SubstanceFactory.h"
#include "support/RecordingCanvas.h"

using namespace ombrel;

namespace {

// Five kinds of equation, 200 of each.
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
  return CompileLinesIntoMain(ModelLines());
}

}  // namespace

static void BM_FormatThousandEquations(benchmark::State& state) {
  static TProgramUnitRec* main = CompileModel();
  if (!main) {
    state.SkipWithError("the model did not compile");
    return;
  }
  Preferences.DisplaySubscripts = 1;
  testing::RecordingCanvas canvas;
  TEquationFormatter f;
  f.Fonts.Canvas = &canvas;
  f.Fonts.SetupFonts();
  int64_t boxes = 0, equations = 0, failed = 0;
  for (auto _ : state) {
    for (TEquationRec* e = main->FirstEquation; e; e = e->Next) {
      CurrentProgramUnit = main;
      BoxList l = f.doFormatEqn(e, 0, 0);
      boxes += static_cast<int64_t>(l.Count());
      ++equations;
      failed += ErrorNumber != 0;
      ClearError();
    }
  }
  state.SetItemsProcessed(equations);
  state.counters["boxes_per_equation"] = equations ? static_cast<double>(boxes) / static_cast<double>(equations) : 0;
  state.counters["not_shown"] = static_cast<double>(failed);
}
BENCHMARK(BM_FormatThousandEquations)->Unit(benchmark::kMillisecond);
