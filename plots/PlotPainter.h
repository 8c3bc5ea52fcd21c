// Painting one 2-D plot on a canvas: the plot rectangle, each curve with its
// axes, ticks, labels, line, symbols and error bars, the drawn objects and the
// text items. Screen, printer and pictures differ only in the output state
// the caller sets before painting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "platform/DrawingCanvas.h"
#include "plots/PlotRecords.h"

namespace ombrel {

// The output state read while a plot is painted (program-wide; the printer
// and picture export set it and put it back).
struct TPlotOutputState {
  Extended ExportScale = 1.0L;
  bool DrawingToDevice = false;    // printing
  bool PrintPreviewActive = false;
  bool PictureCopy = false;        // drawn into a picture of the plot
  bool PictureExport = false;      // a picture for a file or the clipboard
  bool ExportInProgress = false;   // a bitmap
  bool AnimationRunning = false;
  int32_t SplineSteps = 200;       // 205 while printing
};
extern TPlotOutputState PlotOutput;

// Rounding as the plot geometry uses it: the value in single precision, to the
// nearest integer, halves to even.
int32_t PlotRound(Extended v);
Extended Log10Clamped(Extended x);
Extended PowerOf(Extended base, Extended exponent);

// The state of a dash pattern carried from one segment of a line to the next.
struct TDashState {
  Extended Remainder = 0;
  uint8_t InDash = 1;
  uint8_t Phase = 0;
};

// A spline through knots (x increasing): the cubic of the classic SPLINE
// routine, end conditions matching the cubics through the four end knots.
struct TSpline {
  std::vector<Extended> X, Y, B, C, D;
  // False when no coefficients could be made (fewer than two knots, or the first two share X).
  bool Fit();
  Extended Value(Extended x) const;
};

class TPlotPainter {
 public:
  // `settings` is the working copy of the plot shown; `plot` holds its lists.
  TPlotPainter(TCanvas& canvas, const TPlotSettingsRec& settings, TPlotRec& plot);

  void DisplayPlot();
  // The drawn objects and the text items alone (over a 3-D view's picture).
  void DrawItems() {
    DrawObjects();
    DrawTexts();
  }
  // The smallest rectangle holding the plot rectangle and all that was drawn.
  TRect PlotExtent;
  // The colour-band legend with its labels; empty when none was drawn.
  TRect LegendRect{};

  // The pieces, for the window's legends and the tests.
  int32_t ValueToPixel(const TCurveRec& c, int axis, Extended v) const;
  struct TTick {
    Extended Value = 0;
    int32_t Pixel = 0;
    std::string Label;
    bool Labelled = false;
    bool Last = false;
  };
  // The major ticks of one axis of a curve, as the axis passes step them.
  std::vector<TTick> Ticks(TCurveRec& c, int axis);
  std::vector<TPoint> SplineKnots(const TCurveRec& c, int32_t bins) const;
  void DrawDottedLine(TPoint from, TPoint to, TDashState& dash);
  void DrawPlotSymbol(int32_t x, int32_t y, int32_t symbol, int32_t colorNo, int32_t size, int32_t pointCount,
                      const TRect& barRect, int32_t barBase);
  void DrawPlotText(TPlotTextRec& item);
  void SetPlotPen(int32_t style, int32_t colorNo);

 private:
  friend class TBandPainter;  // the colour bands of plot type 5 (plots/BandDrawing)
  struct TNext {
    Extended value;
    int32_t pixel;
    std::string label;
    bool last;
  };
  TNext NextTick(TCurveRec& c, int axis, int32_t i, Extended previous);
  void DrawCurveWithAxes(TCurveRec& c);
  void XAxisPass(TCurveRec& c);
  void YAxisPass(TCurveRec& c);
  void DrawTickLabel(int32_t entry, int32_t x, int32_t y, const std::string& text);
  void SelectAxisFont(int32_t entry, int32_t size);
  void DrawMinorTicksX(const TCurveRec& c, int32_t previous, int32_t pixel);
  void DrawMinorTicksY(const TCurveRec& c, int32_t previous, int32_t pixel, bool noRightCurve);
  void DrawGridLineX(int32_t x);
  void DrawGridLineY(int32_t y);
  void DrawPlotFrame();
  void DrawZeroLines(const TCurveRec& c);
  void DrawCurve(TCurveRec& c);
  void DrawPolyline(const TCurveRec& c);
  void DrawSplineCurve(const TCurveRec& c);
  void DrawSegmentPairs(const TCurveRec& c);
  bool ClipSegment(TPoint& p0, TPoint& p1) const;
  void DrawCurveSymbols(const TCurveRec& c);
  void DrawErrorBars(const TCurveRec& c);
  void DrawObjects();
  void DrawTexts();
  void FillPlotMinMax(int32_t x, int32_t y);
  TColorValue ObjectColor(TColorValue c) const;
  bool BlackOnly() const;
  void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  // Text output anchored by TextAlignH/V.
  void SetPlotTextAlign(int32_t h, int32_t v) { alignH_ = h, alignV_ = v; }
  int32_t TextWidthP(const std::string& text);
  int32_t TextHeightP(const std::string& text);
  void OutTextxyP(int32_t x, int32_t y, const std::string& text, bool opaque);
  void RenderFormattedText(TPlotTextRec& item, bool draw);
  // The text an item shows: its own, or the value of the variable it shows.
  std::string RefreshValueText(TPlotTextRec& item);
  std::string shownText_;

  TCanvas& canvas_;
  const TPlotSettingsRec& s_;
  TPlotRec& plot_;
  int32_t left_, right_, top_, bottom_;
  bool upperXDrawn_ = false, rightYDrawn_ = false, yGridDrawn_ = false;
  int32_t currentAxisColor_ = 0;
  int32_t logDecades_[3] = {0, 0, 0};
  bool labelDrawFlag_ = false;
  TPoint lastLabel_{-1000, -1000};
  int32_t lastExponentX_ = -1000;
  int32_t alignH_ = 1, alignV_ = 1;
  int32_t splineBins_ = 201;
  std::array<std::optional<TFontDescription>, 4> axisFonts_;
  int32_t axisSize_[4] = {0, 0, 0, 0};
};

}  // namespace ombrel
