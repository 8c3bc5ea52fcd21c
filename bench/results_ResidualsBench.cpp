// The Residuals window of a 12,000-equation model repainted scrolled to the
// middle, after its first complete layout: the repaint skips the blocks far
// above the visible band and stops below it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/DisplayFonts.h"
#include "core/PostfixCode.h"
#include "core/ProgramUnits.h"
#include "results/ResidualsWindow.h"

namespace ombrel {
namespace {

// Measures like a 7 × 13 pixel font and draws nothing.
class NullCanvas : public TCanvas {
 public:
  void SetFont(const TFontDescription& f, TColorValue) override { font_ = f; }
  TFontDescription Font() const override { return font_; }
  // The width counts bytes, not characters, so "v12 = v11 + 1" measures 13 × 7 = 91 pixels.
  int32_t TextWidth(const std::string& text) override { return 7 * static_cast<int32_t>(text.size()); }
  int32_t TextHeight(const std::string&) override { return 13; }
  // Counting the calls is the only trace drawing leaves; the repaint benchmarks report it as their
  // "texts" counter.
  void TextOut(int32_t, int32_t, const std::string&) override { ++texts; }
  void SetPen(TColorValue, int32_t) override {}
  int32_t PenWidth() const override { return 1; }
  void SetSolidBrush(TColorValue) override {}
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void Polygon(const std::vector<TPoint>&) override {}
  void Ellipse(const TRect&) override {}
  void FillRect(const TRect&) override {}
  void FrameRect(const TRect&) override {}
  int64_t texts = 0;

 private:
  TFontDescription font_;
};

// The index of each variable is stored in int16_t fields below, so this must stay at or below
// 32767.
constexpr int32_t kEquations = 12000;

// Fills the global program units by hand, without the compiler: one variable, one equation and one
// block per step, each step resting on the one before. The values already satisfy the equations,
// v1 = 1 up to v12000 = 12000, which is why the residuals can be set to zero.
void BuildChainModel() {
  ProgramUnits.clear();
  ProgramUnits.push_back(std::make_unique<TProgramUnitRec>());
  TProgramUnitRec& main = *ProgramUnits[0];
  main.Name = "Main";
  CurrentProgramUnit = &main;
  TEquationRec* last = nullptr;
  for (int32_t i = 1; i <= kEquations; ++i) {
    TVariableRec v;
    v.Name = "v" + std::to_string(i);
    v.UpperName = "V" + std::to_string(i);
    v.Value = i;
    v.Status = static_cast<int16_t>(i);
    main.Variables.push_back(v);
    // The count is raised before it serves as the index, so the order is that of creation: v2
    // stands before v10.
    main.OrderedVariables[static_cast<size_t>(++main.OrderedCount)] = static_cast<int16_t>(i);
    auto* e = new TEquationRec;
    e->Text = i == 1 ? "v1 = 1" : "v" + std::to_string(i) + " = v" + std::to_string(i - 1) + " + 1";
    e->BlockNumber = i;
    e->RelativeResidual = 0;
    e->Residual = 0;
    // The code holds just the variable references, not the arithmetic: equation 3 gets
    // {tgVariable, 3, tgVariable, 2}. Equation 1 has no predecessor and keeps a single reference.
    e->Code = {tgVariable, i};
    if (i > 1) e->Code.insert(e->Code.end(), {tgVariable, i - 1});
    (last ? last->Next : main.FirstEquation) = e;
    last = e;
  }
  main.LastEquation = last;
  main.BlockCount = kEquations;
}

// The window on the chain model, its fonts measured as 7 × 13 pixels.
struct TBenchWindow {
  // These two sizes must agree with what NullCanvas measures.
  TBenchWindow() {
    DisplayCharWidth = 7;
    DisplayLineHeight = 13;
    BuildChainModel();
    window.DrawCanvas = &canvas;
    window.ClientWidth = 800;
    window.ClientHeight = 600;
  }
  // Clearing the units destroys the one CurrentProgramUnit points to, so the pointer is reset with
  // them.
  ~TBenchWindow() {
    ProgramUnits.clear();
    CurrentProgramUnit = nullptr;
  }
  // Declared before the window, which holds its address, and therefore destroyed after it.
  NullCanvas canvas;
  TResidualWindow window;
};

void BM_ResidualsRepaintInTheMiddle(benchmark::State& state) {
  TBenchWindow b;
  // Activation and the first paint stay outside the timing; the scroll range is read after them,
  // once the layout is complete.
  b.window.FormActivate();
  b.window.FormPaint();
  b.window.VertScroll = b.window.VertRange / 2;
  for (auto _ : state) {
    // Reset on each pass so that the counter tells the texts of one repaint, not their sum.
    b.canvas.texts = 0;
    b.window.FormPaint();
    benchmark::DoNotOptimize(b.canvas.texts);
  }
  state.counters["texts"] = static_cast<double>(b.canvas.texts);
}
BENCHMARK(BM_ResidualsRepaintInTheMiddle)->Unit(benchmark::kMillisecond);

void BM_ResidualsFirstLayout(benchmark::State& state) {
  TBenchWindow b;
  for (auto _ : state) {
    b.window.FormActivate();
    b.window.FormPaint();
  }
}
BENCHMARK(BM_ResidualsFirstLayout)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel

#include "results/SolutionWindow.h"

namespace ombrel {
namespace {

// The Solution window of the same 12,000 variables repainted scrolled to the middle.
void BM_SolutionRepaintInTheMiddle(benchmark::State& state) {
  // Only the model and the canvas of this object are used here; the Solution window is declared
  // after it and so goes first.
  TBenchWindow b;
  TSolutionWindow window;
  window.DrawCanvas = &b.canvas;
  window.ClientWidth = 800;
  window.ClientHeight = 600;
  window.FormActivate();
  window.FormPaint();
  window.VertScroll = window.VertRange / 2;
  for (auto _ : state) {
    b.canvas.texts = 0;
    window.FormPaint();
    benchmark::DoNotOptimize(b.canvas.texts);
  }
  state.counters["texts"] = static_cast<double>(b.canvas.texts);
}
BENCHMARK(BM_SolutionRepaintInTheMiddle)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel
