// The table grid of 10,000 rows x 50 columns painted offscreen at its top,
// middle and end and paged down; a paste of 10,000 x 10 cells.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/CharTables.h"
#include "core/DisplayFonts.h"
#include "platform/qt/QtDrawGrid.h"
#include "tables/TableClipboard.h"
#include "tables/TableGrid.h"
#include "tables/TableSizing.h"
#include "tables/TableStore.h"

using namespace ombrel;

namespace {

// Fills a Lookup table, shows it in an offscreen grid widget and times painting, paging and
// pasting. One static object holds the application, the grid model, its widget and the target
// image, and all three benchmarks work on it. They therefore inherit the scroll position,
// selection and cell values left by the one before, and each sets the position or selection it
// depends on.
constexpr int32_t kRows = 10000;
constexpr int32_t kGridColumns = 50;

struct TBigTable {
  TBigTable() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_tables";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    InitCharacterTables('.');
    DisplayCharWidth = 7;
    DisplayLineHeight = 16;
    ResetTableStore();
    TTableWindow* w = SetUpTable(tkLookup, kRows, kGridColumns);
    for (const auto& c : w->Columns())
      for (int32_t r = 0; r < kRows; ++r) c->Values[static_cast<size_t>(r)] = r * 0.125L + c->Number;
    grid = std::make_unique<TTableGrid>(tkLookup);
    grid->Grid.ClientWidth = 1200;
    grid->Grid.ClientHeight = 800;
    SetTableFont(*grid, 96);
    grid->Sync();
    // The window's own painting: the scroll area draws the visible cells.
    view = std::make_unique<TQtDrawGrid>(grid->Grid);
    // The widget calls back into this object for each cell; capturing this holds because the
    // object is a static that is never moved.
    view->drawCell = [this](TCanvas& canvas, int32_t c, int32_t r, const TRect& rect, bool selected) {
      grid->DrawCell(canvas, c, r, rect, selected);
    };
    view->resize(grid->Grid.ClientWidth, grid->Grid.ClientHeight);
    view->show();
    // Lets the show and resize events arrive first, since the image takes its size from the
    // viewport.
    QApplication::processEvents();
    image = QImage(view->viewport()->size(), QImage::Format_RGB32);
  }
  // Rendering straight into the image paints at once, inside the timed loop, instead of waiting
  // for a paint event.
  void Paint() {
    view->ModelChanged();
    view->viewport()->render(&image);
  }
  // Members are destroyed in reverse order, so the widget goes before the grid it draws, and the
  // application goes last.
  std::unique_ptr<QApplication> app;
  std::unique_ptr<TTableGrid> grid;
  std::unique_ptr<TQtDrawGrid> view;
  QImage image;
};

TBigTable& Big() {
  static TBigTable table;
  return table;
}

void BM_PaintAt(benchmark::State& state) {
  TBigTable& t = Big();
  const int32_t top = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    t.grid->Grid.SetTopRow(top);
    t.Paint();
  }
}
BENCHMARK(BM_PaintAt)->Arg(1)->Arg(kRows / 2)->Arg(kRows)->Unit(benchmark::kMillisecond);

void BM_PageDown(benchmark::State& state) {
  TBigTable& t = Big();
  t.grid->Grid.SetTopRow(1);
  t.grid->SetSelection({1, 1, 1, 1});
  for (auto _ : state) {
    t.grid->KeyDown(TGridKey::PageDown, false, false);
    t.Paint();
    // At the last page the grid goes back to the top; otherwise later passes would time a key
    // press that no longer scrolls.
    if (t.grid->Grid.TopRow() >= t.grid->Grid.MaxTopRow()) t.grid->SetSelection({1, 1, 1, 1}), t.grid->Grid.SetTopRow(1);
  }
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond);

void BM_Paste(benchmark::State& state) {
  TBigTable& t = Big();
  std::string text;
  for (int32_t r = 0; r < kRows; ++r) {
    for (int32_t c = 0; c < 10; ++c) {
      if (c > 0) text += '\t';
      // The first line runs from 0.5 to 9.5; the last cell has r = 9,999 and c = 9, giving
      // 10008.5.
      text += std::to_string(r + c) + ".5";
    }
    text += "\r\n";
  }
  static int repaints = 0;
  TableStoreLinks.repaint = [](int32_t) { ++repaints; };
  for (auto _ : state) {
    // Each paste starts from the top left cell, so every pass overwrites the same 10 columns.
    t.grid->SetSelection({1, 1, 1, 1});
    PasteText(*t.grid, text);
  }
  state.counters["repaints"] = repaints / static_cast<double>(state.iterations());
  // The last cell pasted, as a check that the whole text went in (10,008.5).
  state.counters["last"] = static_cast<double>(FindColumn(t.grid->Window()->Columns(), 10)->Cell(kRows));
  TableStoreLinks.repaint = nullptr;
}
BENCHMARK(BM_Paste)->Unit(benchmark::kMillisecond);

}  // namespace
