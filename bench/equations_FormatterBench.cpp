// The equation formatter over the 1,000 equations of a generated model (sums,
// fractions, powers, property calls and calls of a user Function), measured
// on the tests' recording canvas (every character 7 x 13): the boxes the
// Formatted Equations window lays out for one paint.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "FormatterModel.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "equations/EquationFormatter.h"
#include "support/RecordingCanvas.h"

using namespace ombrel;

static void BM_FormatThousandEquations(benchmark::State& state) {
  TProgramUnitRec* main = CompileFormatterModel();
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
