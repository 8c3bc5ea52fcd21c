// The layout of the Formatted Equations window over a generated model of
// 1,000 equations (sums, fractions, powers, property calls and calls of a user
// Function) on the tests' recording canvas: a full layout, as after each
// activation, and a repaint scrolled to the middle, which formats only the
// equations in the visible band.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "FormatterModel.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "equations/FormattedView.h"
#include "support/RecordingCanvas.h"

using namespace ombrel;

namespace {

void Layout(benchmark::State& state, bool scrolled) {
  TProgramUnitRec* main = CompileFormatterModel();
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
