/*
 * Draws the current plot on a print page by giving the screen's own painter page coordinates.
 * PrintPlot sets the shared PlotOutput state and passes the plot to Print2D or Print3D. Both work
 * out how many text lines the plot takes and let PrintHeading reserve them before they fetch the
 * canvas, since a new page may replace it. Print2D moves the frame and items in place and puts
 * them back after drawing, while Print3D composes a raster at screen size and stretches it.
 * InstallPlotPrinting registers the callbacks through which a print job reaches PrintPlot.
 */
#include "plots/PlotPrint.h"

#include <algorithm>
#include <cmath>

#include "core/DisplayFonts.h"
#include "platform/PictureSurfaces.h"
#include "plots/PlotPainter.h"
#include "plots/PlotPictures.h"
#include "plots/PlotWindow.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"

namespace ombrel {

namespace {

constexpr size_t kFirstBreak = 50;
// A text's right and bottom until it is first measured.
constexpr int16_t kTextNotMeasured = 999;

// Saturates rather than wraps: a page position of 40000 becomes 32767, not a negative coordinate.
int16_t Short(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// Rounds toward zero in single precision. The clamp keeps the cast within int32_t, and a
// non-finite value gives 0.
int32_t Trunc(Extended v) {
  const float f = static_cast<float>(v);
  if (!std::isfinite(f)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(f), -2.0e9f, 2.0e9f));
}

bool IsBreak(char c) { return c == ' ' || c == '+' || c == '-' || c == '^'; }

// The text up to the first break from the 50th character at which it is wider
// than `limit`, or all of it.
size_t CutLine(TCanvas& canvas, const std::string& text, int32_t limit) {
  // The break character stays at the end of the cut line, because i counts it. A text under 50
  // characters skips the loop and is returned whole.
  for (size_t i = kFirstBreak; i <= text.size(); ++i) {
    const bool candidate = i == text.size() || IsBreak(text[i - 1]);
    if (candidate && canvas.TextWidth(text.substr(0, i)) > limit) return i;
  }
  return text.size();
}

TCanvas& CanvasOf(const TPlotPrintPage& page) { return page.CurrentCanvas ? *page.CurrentCanvas() : *page.Canvas; }

// Reserves the lines (which may begin a new page), prints the description and
// returns the top of the plot.
int32_t PrintHeading(TPlotWindow& window, const TPlotPrintPage& page, int32_t lines, Extended scale) {
  const TPrintMetrics& m = page.Metrics;
  const bool withDescription = window.Settings.PrintDescription != 0;
  if (withDescription) lines += 3;
  // This call comes before the counter and the canvas are read, since both may change with it. The
  // formula for y takes the counter to stand at the end of the reserved block: counter 20, 10
  // lines and a line height of 100 give y = 1200.
  if (page.AdvanceLines) page.AdvanceLines(lines);
  const int32_t line = page.Line ? *page.Line : 0;
  int32_t y = (line - lines + 2) * m.LineHeight;
  TCanvas& canvas = CanvasOf(page);
  if (withDescription && !window.Settings.Description.empty()) {
    const TFontDescription kept = canvas.Font();
    TFontDescription times;
    times.Face = "Times New Roman";
    // A preview shrinks or enlarges the type with the plot, while paper gets a fixed 10 points; at
    // 600 pixels per inch that is a height of -83.
    const int32_t points = page.Previewing ? PlotRound(10 * scale) : 10;
    times.Height = -PlotRound(static_cast<Extended>(points) * m.PixelsPerInch / 72);
    canvas.SetFont(times, kBlack);
    for (const std::string& text : DescriptionLines(canvas, window.Settings.Description, m)) {
      canvas.TextOut(m.LeftMargin, y - m.LineHeight, text);
      y += m.LineHeight;
    }
    canvas.SetFont(kept, kBlack);
  }
  return y + m.LineHeight;
}

// A text the screen has not drawn yet has no size, and its unmeasured right
// and bottom would make the plot's extent reach far beyond the plot: the plot
// would print small and off centre. It is measured as the screen measures it.
void MeasureTexts(TPlotWindow& window, TPlotRec& plot) {
  const bool unmeasured = std::any_of(plot.TextItems.begin(), plot.TextItems.end(), [](const auto& t) {
    return t->TextRight == kTextNotMeasured || t->TextBottom == kTextNotMeasured;
  });
  if (!unmeasured) return;
  // The texts get their sizes as a side effect of DrawItems, so one pixel of surface is enough.
  // PlotOutput is switched to screen values for this pass and then put back whole.
  std::unique_ptr<TRasterSurface> surface = PictureMaker().NewRaster(1, 1);
  if (!surface) return;
  const TPlotOutputState kept = PlotOutput;
  PlotOutput.DrawingToDevice = PlotOutput.PrintPreviewActive = false;
  PlotOutput.ExportScale = 1.0L;
  {
    TPlotPainter painter(surface->Canvas(), window.Settings, plot);
    painter.DrawItems();
  }
  PlotOutput = kept;
  // Drops the fonts made at screen scale so that the page pass does not pick them up.
  for (auto& item : plot.TextItems) item->TextFont.reset();
}

void Print2D(TPlotWindow& window, TPlotRec& plot, const TPlotPrintPage& page) {
  const TPrintMetrics& m = page.Metrics;
  MeasureTexts(window, plot);
  const TShortRect frame = window.Settings.PlotRect;
  TRect extent{frame.Left, frame.Top, frame.Right, frame.Bottom};
  for (const auto& t : plot.TextItems) {
    extent.Left = std::min<int32_t>(extent.Left, t->TextLeft);
    extent.Top = std::min<int32_t>(extent.Top, t->TextTop);
    extent.Right = std::max<int32_t>(extent.Right, t->TextRight);
    extent.Bottom = std::max<int32_t>(extent.Bottom, t->TextBottom);
  }
  const Extended s = PlotPrintScale(extent.Right - extent.Left, m);
  // An extent 400 pixels high at scale 7.14 is 2857 page pixels; with a line height of 100 that is
  // 28.57 + 2, so 31 lines are reserved.
  const int32_t lines = PlotRound((extent.Bottom - extent.Top) * s / std::max(m.LineHeight, 1) + 2);
  const int32_t plotTop = PrintHeading(window, page, lines, s);
  TCanvas& canvas = CanvasOf(page);
  // Both mappers are first used with dx at 0 to place the frame. mapX captures dx by reference, so
  // the items mapped later also get the centring shift.
  int32_t dx = 0;
  auto mapX = [&](int32_t x) { return Short(int64_t{Trunc((x - extent.Left) * s)} + m.LeftMargin + m.LeftMargin / 2 + dx); };
  auto mapY = [&](int32_t y) { return Short(int64_t{Trunc((y - extent.Top) * s)} + plotTop); };
  TShortRect mapped{mapX(frame.Left), mapY(frame.Top), mapX(frame.Right), mapY(frame.Bottom)};
  canvas.SaveClip();
  canvas.IntersectClip({0, 0, m.PageWidth, page.PageHeight});
  // Centred on the page.
  const int32_t w = mapped.Right - mapped.Left;
  // With an extent 4000 page pixels wide, a mapped left of 735, a page width of 4800 and a right
  // margin of 200, e is 3265, newLeft is 767 - 50 = 717 and dx is -18.
  const int32_t e = PlotRound((extent.Right - extent.Left) * s) - mapped.Left;
  const int32_t newLeft = (m.PageWidth - e) / 2 - m.RightMargin / 4;
  dx = newLeft - mapped.Left;
  mapped.Left = Short(newLeft);
  mapped.Right = Short(int64_t{newLeft} + w);
  // From here the window's own settings and items hold page coordinates. An early return before
  // the restoring lines below would leave the screen plot misplaced; those lines rely on
  // SavedPosition and SavedBounds holding the screen places.
  window.Settings.PlotRect = mapped;
  MapPlotItems(plot, mapX, mapY);
  PlotOutput.ExportScale = s;
  // Cleared before and after drawing, so that axis fonts are not carried between screen and page.
  window.AxisFonts = {};
  {
    TPlotPainter painter(canvas, window.Settings, plot);
    painter.DisplayPlot();
  }
  PlotOutput.ExportScale = 1.0L;
  for (auto& item : plot.TextItems) {
    TPlotTextRec& t = *item;
    t.TextLeft = t.SavedPosition.Left;
    t.TextTop = t.SavedPosition.Top;
    t.TextRight = t.SavedPosition.Right;
    t.TextBottom = t.SavedPosition.Bottom;
    t.TextFont.reset();
  }
  for (auto& object : plot.DrawObjects) object->Bounds = object->SavedBounds;
  window.AxisFonts = {};
  window.Settings.PlotRect = frame;
  canvas.RestoreClip();
}

void Print3D(TPlotWindow& window, TPlotRec& plot, const TPlotPrintPage& page) {
  const TPrintMetrics& m = page.Metrics;
  TRasterImage view;
  // Without a view nothing is printed, and no lines have been reserved yet.
  if (!Plot3DViewLink.renderView || !Plot3DViewLink.renderView(view) || view.Empty()) return;
  std::unique_ptr<TRasterSurface> surface = PictureMaker().NewRaster(view.Width, view.Height);
  if (!surface) return;
  const Extended ppi = m.PixelsPerInch;
  const int32_t lines = PlotRound(view.Height * ppi / 96 / std::max(m.LineHeight, 1) + 2);
  const int32_t top = PrintHeading(window, page, lines, 1);
  // The items are drawn over the view at their screen places.
  surface->Canvas().StretchDraw({0, 0, view.Width, view.Height}, view);
  // The items go onto a raster at screen scale, so device drawing is off for this pass and then
  // returns to its former value.
  const bool device = PlotOutput.DrawingToDevice;
  PlotOutput.DrawingToDevice = false;
  PlotOutput.PictureCopy = true;
  {
    TPlotPainter painter(surface->Canvas(), window.Settings, plot);
    painter.DrawItems();
  }
  PlotOutput.PictureCopy = false;
  PlotOutput.DrawingToDevice = device;
  for (auto& item : plot.TextItems) item->TextFont.reset();
  const TRasterImage picture = surface->Image();
  int32_t width = view.Width * m.PixelsPerInch / 96;
  int32_t height = view.Height * m.PixelsPerInch / 96;
  int32_t left = (m.PageWidth + m.RightMargin - width) / 2;
  // A view 800 by 600 at 600 pixels per inch would be 5000 wide. On a page of 4800 with margins
  // 300 and 200 its left would be 0, so it starts at 300 with width 4800, and height 3600 keeps
  // its proportions.
  if (left < m.LeftMargin) {
    left = m.LeftMargin;
    width = m.PageWidth;
    height = PlotRound(static_cast<Extended>(view.Height) * m.PageWidth / view.Width);
  }
  CanvasOf(page).StretchDraw({left, top, left + width, top + height}, picture);
}

}  // namespace

// At 600 pixels per inch the cap is 4800 / 672 = 7.14. With 4000 pixels between the margins, an
// extent of 1000 gets scale 4, and one of 300 gets the cap. An empty extent takes the cap too,
// which avoids dividing by zero.
Extended PlotPrintScale(int32_t extentWidth, const TPrintMetrics& m) {
  const Extended cap = static_cast<Extended>(m.PixelsPerInch) * 8 / (7 * 96);
  if (extentWidth <= 0) return cap;
  const Extended fit = static_cast<Extended>(m.PageWidth - 2 * m.LeftMargin - m.RightMargin) / extentWidth;
  return std::min(fit, cap);
}

std::vector<std::string> DescriptionLines(TCanvas& canvas, const std::string& description, const TPrintMetrics& m) {
  if (canvas.TextWidth(description) < m.PageWidth) return {description};
  const int32_t limit = m.PageWidth - 3 * m.LeftMargin;
  std::vector<std::string> lines;
  std::string rest = description;
  // Two cuts at most; what is left becomes the third line whatever its width.
  for (int k = 0; k < 2 && !rest.empty(); ++k) {
    const size_t cut = CutLine(canvas, rest, limit);
    lines.push_back(rest.substr(0, cut));
    rest.erase(0, cut);
  }
  // Leading blanks are stripped from the third line alone, and a rest of nothing but blanks adds
  // no line.
  rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
  if (!rest.empty()) lines.push_back(rest);
  return lines;
}

void PrintPlot(TPlotWindow& window, const TPlotPrintPage& page) {
  TPlotRec* plot = window.Current();
  if (!plot || !page.Canvas) return;
  // Curves are drawn with 205 spline steps here and the setting goes back to the fixed value 200,
  // not to whatever it was before.
  PlotOutput.SplineSteps = 205;
  PlotOutput.PictureCopy = false;
  PlotOutput.DrawingToDevice = true;
  PlotOutput.PrintPreviewActive = page.Previewing;
  if (IsPlot3D(*plot)) Print3D(window, *plot, page);
  else Print2D(window, *plot, page);
  PlotOutput.SplineSteps = 200;
  PlotOutput.PrintPreviewActive = false;
}

// The metrics are copied at the call, while Line and CurrentCanvas reach the job's live counter
// and canvas. A page is therefore built afresh for each plot printed.
TPlotPrintPage PrintJobPage() {
  TPlotPrintPage page;
  page.Canvas = PrintCanvas;
  page.CurrentCanvas = [] { return PrintCanvas; };
  page.Metrics.CharWidth = PrintCharWidth;
  page.Metrics.LineHeight = PrintLineHeight;
  page.Metrics.LeftMargin = PrintLeftMargin;
  page.Metrics.RightMargin = PrintRightMargin;
  page.Metrics.PageWidth = PrintPageWidth;
  page.Metrics.PixelsPerInch = PrintPixelsPerInch;
  page.PageHeight = PrintPageHeight;
  page.Line = &PrintLine;
  page.AdvanceLines = [](int32_t n) { AdvancePrintLines(n); };
  page.Previewing = PrintPreviewing;
  return page;
}

void InstallPlotPrinting() {
  TPrintPart part;
  part.Exists = [] { return !PlotList.empty(); };
  part.Showing = [] { return PlotWindow().Shown; };
  part.ItemCount = [] { return static_cast<int32_t>(PlotList.size()); };
  part.ItemChosen = [](int32_t i) {
    return i >= 0 && i < static_cast<int32_t>(PlotList.size()) && PlotList[static_cast<size_t>(i)]->PrintChosen != 0;
  };
  part.SetItemChosen = [](int32_t i, bool on) {
    if (i < 0 || i >= static_cast<int32_t>(PlotList.size())) return;
    TPlotRec& plot = *PlotList[static_cast<size_t>(i)];
    plot.PrintChosen = plot.SavedPrintChosen = on ? 1 : 0;
  };
  part.ItemName = [](int32_t i) {
    if (i < 0 || i >= static_cast<int32_t>(PlotList.size())) return std::string();
    const TPlotRec& plot = *PlotList[static_cast<size_t>(i)];
    return plot.Title.empty() ? "Plot " + std::to_string(i + 1) : plot.Title;
  };
  // Items count from 0 and CurrentPlotNo from 1, with 0 for no plot, which is reported as item 0.
  part.ShownItem = [] { return std::max(CurrentPlotNo - 1, 0); };
  // PrintPlot takes the window's current plot, so the item's tab is selected and refreshed first.
  // DrawingToDevice, which PrintPlot leaves set, is cleared before the remembered tab returns.
  part.Print = [](int32_t item) {
    TPlotWindow& window = PlotWindow();
    const int32_t remembered = CurrentPlotNo;
    window.SelectTab(item);
    window.CheckHotWire();
    PrintPlot(window, PrintJobPage());
    PlotOutput.DrawingToDevice = false;
    if (remembered >= 1) window.SelectTab(remembered - 1);
  };
  RegisterPrintPart(pkPlots, part);
}

}  // namespace ombrel
