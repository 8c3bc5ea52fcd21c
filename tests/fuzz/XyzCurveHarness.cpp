/*
 * Builds a curve from arbitrary bytes and draws it, so that array reads driven by the header
 * values in the data run under the fuzzer. The first byte picks one of two paths: the 3-D view
 * with its coordinate text and height callback, or the band grid read-out followed by a full plot.
 * There are no checks on the result; a fault shows as a crash or a sanitizer report.
 */
#include "fuzz/XyzCurveHarness.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/DisplayFonts.h"
#include "plots/BandDrawing.h"
#include "plots/Plot3DView.h"
#include "plots/PlotPainter.h"

namespace ombrel::fuzz {
namespace {

// Discards the drawing but answers the questions the painter asks: the font and pen width last
// set, and fixed text sizes.
class TNullCanvas : public TCanvas {
 public:
  void SetFont(const TFontDescription& f, TColorValue) override { font_ = f; }
  TFontDescription Font() const override { return font_; }
  int32_t TextWidth(const std::string& text) override { return 7 * static_cast<int32_t>(text.size()); }
  int32_t TextHeight(const std::string&) override { return 13; }
  void TextOut(int32_t, int32_t, const std::string&) override {}
  void SetPen(TColorValue, int32_t width) override { width_ = width; }
  int32_t PenWidth() const override { return width_; }
  void SetSolidBrush(TColorValue) override {}
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void Polygon(const std::vector<TPoint>&) override {}
  void Ellipse(const TRect&) override {}
  void FillRect(const TRect&) override {}
  void FrameRect(const TRect&) override {}

 private:
  TFontDescription font_;
  int32_t width_ = 1;
};

}  // namespace

void DrawXyzCurveFromBytes(const uint8_t* data, size_t size) {
  if (size < 3) return;
  const bool threeD = data[0] & 1;
  const size_t nx = data[1], ny = data[2];
  size_t at = 3;
  // Yields the next array value. A byte below 128 is itself the value, modulo 32, so 100 gives 4;
  // a larger byte is dropped and the bytes after it are taken as a double. Once the data run out
  // it yields 0, so the arrays still reach their full lengths.
  auto next = [&]() -> Extended {
    if (at >= size) return 0;
    const uint8_t kind = data[at++];
    if (kind < 128) return static_cast<Extended>(kind % 32);  // small header values
    double v = 0;
    // Near the end fewer than eight bytes may be left; the rest of v stays zero.
    const size_t take = std::min<size_t>(sizeof v, size - at);
    std::memcpy(&v, data + at, take);
    at += take;
    return v;
  };
  auto curve = std::make_unique<TCurveRec>();
  curve->PlotType = threeD ? 6 : 5;
  curve->LineStyle = lsSolid;
  curve->XMin = 0, curve->XMax = 1, curve->YMin = 0, curve->YMax = 1;
  for (size_t i = 0; i < nx; ++i) curve->XValues.push_back(next());
  for (size_t i = 0; i < ny; ++i) curve->YValues.push_back(next());
  // The count follows the X array alone, so the Y array may be shorter or longer than it says.
  curve->NPoints = static_cast<int16_t>(curve->XValues.size());
  TNullCanvas canvas;
  TPlotSettingsRec settings;
  settings.PlotRect = {10, 10, 110, 110};
  settings.IncludeLegend = 1;
  if (threeD) {
    SetNew3DView(settings);
    settings.View3DTrackBars[4] = 0;  // a coarse sampling keeps runs short
    TPlot3DView view;
    view.Load(settings, *curve);
    std::string text;
    view.do3DCoordinates(text);
    double z = 0;
    TView3DColour colour;
    view.HeightField1GetHeight(1, 1, z, colour);
    return;
  }
  Extended z = 0;
  // This has to come before the curve is moved into the plot.
  BandGridValueAt(*curve, 0.5L, 0.5L, z);
  TPlotRec plot;
  plot.Curves.push_back(std::move(curve));
  TPlotPainter painter(canvas, settings, plot);
  painter.DisplayPlot();
}

}  // namespace ombrel::fuzz
