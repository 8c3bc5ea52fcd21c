/*
 * Carries a diagram window's geometry to other sizes and surfaces, and empties windows. Fitting
 * rewrites the stored coordinates for good, while the JPEG export enlarges them in place for one
 * painting and then puts them back. Printing changes nothing stored: DiagramPrintLayout works out
 * scale and offsets once, and PrintPoint and PrintObjectBounds apply them, so the layout comes
 * first and must belong to the same window. The lists in the global Diagram hold the elements of
 * the main window and its children together, told apart by window number.
 */
#include "diagram/DiagramLayout.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "diagram/DiagramPicture.h"
#include "diagram/DiagramUndo.h"
#include "platform/JpegWriter.h"
#include "platform/PictureSurfaces.h"
#include "platform/PlatformServices.h"

namespace ombrel {

namespace {

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Round(Extended v) { return static_cast<int32_t>(std::lround(static_cast<double>(v))); }
// Stored bounds are 16-bit. A coordinate past the range sticks at its edge, 40000 becoming 32767,
// where a plain cast would wrap it to a negative number.
int16_t Short(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

// A coordinate becomes Round(v * f) minus the scaled extent corner. With an extent from 100 to 500
// across, a client 815 wide and the width as the tighter side, f is 800 / 400 = 2; the corner
// scales to 200, and an item at 150 lands at 300 - 200 = 100.
bool FitToScreen(TDiagramWindowRec& window, int32_t clientWidth, int32_t clientHeight, bool extentOnly,
                 const std::function<void(TDiagramTextRec&)>& refitDropDown) {
  TLongRect& e = window.Extent;
  const int32_t ew = e.Right - e.Left, eh = e.Bottom - e.Top;
  // Also keeps the two divisions below from dividing by zero.
  if (ew <= 0 || eh <= 0) return false;
  // The smaller ratio is used for both axes, so proportions hold and the other side fits as well.
  // It may be above 1, which enlarges the diagram.
  const Extended f = std::min(static_cast<Extended>(clientWidth - 15) / ew, static_cast<Extended>(clientHeight - 15) / eh);
  e.Left = Round(e.Left * f);
  e.Top = Round(e.Top * f);
  // Taken after scaling, because the subtractions below are in scaled units.
  const int32_t sl = e.Left, st = e.Top;
  if (window.Picture) {
    window.Picture->XExtent = Short(Round(window.Picture->XExtent * f));
    window.Picture->YExtent = Short(Round(window.Picture->YExtent * f));
    window.PictureLeft = Short(Round(window.PictureLeft * f) - sl);
    window.PictureTop = Short(Round(window.PictureTop * f) - st);
  }
  if (!extentOnly) {
    const int32_t n = window.Number;
    auto x = [&](int32_t v) { return Short(Round(v * f) - sl); };
    auto y = [&](int32_t v) { return Short(Round(v * f) - st); };
    for (TDiagramTextRec& item : Diagram.TextItems) {
      if (item.Window != n) continue;
      item.Bounds.Left = x(item.Bounds.Left);
      item.Bounds.Top = y(item.Bounds.Top);
      item.FontSize = Short(std::max(6, Round(item.FontSize * f)));
      // The old right and bottom belong to the old font size, so they are marked as not measured.
      // This comes before refitDropDown, which then sees the new place and font.
      item.Bounds.Right = item.Bounds.Bottom = kNotMeasured;
      if (item.HasDropDown() && refitDropDown) refitDropDown(item);
    }
    for (TDiagramObject& object : Diagram.DrawObjects) {
      TDrawObjectRec& o = object.Rec;
      if (o.OwnerWindow != n) continue;
      o.Bounds = {x(o.Bounds.Left), y(o.Bounds.Top), x(o.Bounds.Right), y(o.Bounds.Bottom)};
      if (o.Kind == okLine) o.ArrowSize = Short(std::clamp(Round(o.ArrowSize * f), 1, 10));
    }
    for (THotAreaRec& area : Diagram.HotAreas) {
      if (area.OwnerWindow != n) continue;
      area.Area = {Round(area.Area.Left * f) - sl, Round(area.Area.Top * f) - st, Round(area.Area.Right * f) - sl,
                   Round(area.Area.Bottom * f) - st};
    }
    auto scaleButton = [&](TShortRect& b) {
      // The size is rounded by itself, not from the two edges, so buttons of equal size stay equal
      // wherever they stand. It must be read before Left and Top are overwritten.
      const int32_t w = Round((b.Right - b.Left) * f), h = Round((b.Bottom - b.Top) * f);
      b.Left = x(b.Left);
      b.Top = y(b.Top);
      b.Right = Short(b.Left + w);
      b.Bottom = Short(b.Top + h);
    };
    if (window.HelpButton.Visible) scaleButton(window.HelpButton.Bounds);
    if (n == 0) {
      if (window.SaveButton.Visible) scaleButton(window.SaveButton.Bounds);
      if (window.LoadButton.Visible) scaleButton(window.LoadButton.Bounds);
    }
    for (TWindowButton* b : {&window.GotoButton, &window.UpLevelButton})
      if (b->Visible && b->Bounds.Right > b->Bounds.Left) scaleButton(b->Bounds);
    for (TPlotButtonRec& button : Diagram.Buttons)
      if (button.Window == n) scaleButton(button.Bounds);
  }
  ModelSaved = false;
  return true;
}

// Starts from 96 diagram pixels to the inch: at 600 per inch s is 6.25, and an extent 1000 wide
// needs 6250 page pixels. With 4800 printable, w is about 1.30, Fit 0.768 and the final Scale 4.8.
TDiagramPrintLayout DiagramPrintLayout(const TLongRect& extent, const TDiagramWindowRec& window,
                                       int32_t pictureWidth, int32_t pictureHeight, const TPrintPage& page) {
  TDiagramPrintLayout out;
  Extended s = page.PixelsPerInch / 96.0L;
  out.Top = page.Line * page.LineHeight;
  const int32_t ew = extent.Right - extent.Left, eh = extent.Bottom - extent.Top;
  // The shares of the usable width and height taken at full size; above 1 does not fit. The lower
  // bound of 1 guards against a page whose margins leave no room.
  const Extended w = ew * s / std::max<Extended>(1, page.PageWidth - page.LeftMargin - page.RightMargin);
  const Extended h = eh * s / std::max<Extended>(1, page.PageHeight - 1.2L * page.PixelsPerInch);
  out.PictureWidth = pictureWidth;
  out.PictureHeight = pictureHeight;
  if (w > 1 || h > 1) {
    out.Fit = 1 / std::max(w, h);
    s *= out.Fit;
    // Only Fit is applied to the picture, not the resolution factor already in s.
    out.PictureWidth = Round(pictureWidth * out.Fit);
    out.PictureHeight = Round(pictureHeight * out.Fit);
  }
  out.Scale = s;
  // Centres the extent on the whole page width, margins not counted, then adds the picture's own
  // offset inside the extent, since X0 is the picture's place.
  out.X0 = (page.PageWidth - Round(ew * s)) / 2 + Round((window.PictureLeft - extent.Left) * s);
  out.Y0 = Round((window.PictureTop - extent.Top) * s) + out.Top;
  out.ScaledExtentTop = Round(extent.Top * s);
  out.Lines = Round(extent.Bottom * s) / std::max(1, page.LineHeight);
  // With 60 lines to a page, 52 < Lines + 3 holds from 50 lines on.
  out.EndsPage = page.LinesPerPage - 8 < out.Lines + 3;
  return out;
}

// Across, the distance is taken from the picture, whose page place already holds the centring;
// down, from the extent's top. With Scale 2, PictureLeft 10 and X0 100, x = 60 lands at 200.
TPoint PrintPoint(const TDiagramPrintLayout& layout, const TDiagramWindowRec& window, int32_t x, int32_t y) {
  return {Round((x - window.PictureLeft) * layout.Scale) + layout.X0,
          Round(y * layout.Scale - layout.ScaledExtentTop) + layout.Top};
}

std::optional<TShortRect> PrintObjectBounds(const TDiagramPrintLayout& layout, const TDiagramWindowRec& window,
                                            const TDrawObjectRec& object, bool runMode) {
  const TShortRect& b = object.Bounds;
  int32_t left = b.Left, top = b.Top, right = b.Right, bottom = b.Bottom;
  if (runMode) {
    const auto& cv = object.CoordinateVariables;
    if (object.Kind != okLine) {
      // The size is settled before the position, so the move below carries the new width and
      // height along. A value of zero or less leaves the stored size.
      if (const TVariableRec* w = MainVar(cv[2]); w && w->Value > 0) right = left + Round(w->Value);
      if (const TVariableRec* h = MainVar(cv[3]); h && h->Value > 0) bottom = top + Round(h->Value);
    }
    if (const TVariableRec* x = MainVar(cv[0])) {
      const int32_t v = Round(x->Value);
      // The sum is the right edge after the move: an object from 10 to 60 placed at -50 would end
      // at 0, wholly off the left side.
      if (object.Kind != okLine && right - left + v <= 0) return std::nullopt;
      // The right edge must move first, while left still holds the old value.
      right += v - left, left = v;
    }
    if (const TVariableRec* y = MainVar(cv[1])) {
      const int32_t v = Round(y->Value);
      if (object.Kind != okLine && bottom - top + v <= 0) return std::nullopt;
      bottom += v - top, top = v;
    }
  }
  // Corners are mapped one by one and not sorted, so a line running leftwards or upwards keeps its
  // direction.
  const TPoint a = PrintPoint(layout, window, left, top), c = PrintPoint(layout, window, right, bottom);
  auto clamp16 = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  return TShortRect{clamp16(a.X), clamp16(a.Y), clamp16(c.X), clamp16(c.Y)};
}

bool MakeJPG(TDiagramWindowRec& window, const TDiagramDrawState& screen, const std::string& path, int32_t quality) {
  constexpr Extended kScale = 3.0L;
  const TLongRect extent = window.Extent;
  const int32_t ew = std::max(0, extent.Right - extent.Left), eh = std::max(0, extent.Bottom - extent.Top);
  // 3 x 1.1 rounds to 3, so the bitmap is exactly kScale times the extent.
  const int32_t factor = Round(kScale * 1.1L);
  std::unique_ptr<TRasterSurface> surface =
      ew > 0 && eh > 0 ? PictureMaker().NewRaster(factor * ew, factor * eh) : nullptr;
  if (!surface) {
    ShowAlert(GetMessageText(199), akWarningOK, false);
    return false;
  }
  const int32_t n = window.Number;
  auto mapX = [&](int32_t v) { return static_cast<int16_t>(std::clamp(Round((v - extent.Left) * kScale), -32768, 32767)); };
  auto mapY = [&](int32_t v) { return static_cast<int16_t>(std::clamp(Round((v - extent.Top) * kScale), -32768, 32767)); };
  // These pointers lead into Diagram's own list, which must not grow or shrink until the
  // rectangles are restored.
  std::vector<std::pair<TDrawObjectRec*, TShortRect>> objects;
  for (TDiagramObject& object : Diagram.DrawObjects) {
    TDrawObjectRec& o = object.Rec;
    if (o.OwnerWindow != n) continue;
    objects.push_back({&o, o.Bounds});
    o.Bounds = {mapX(o.Bounds.Left), mapY(o.Bounds.Top), mapX(o.Bounds.Right), mapY(o.Bounds.Bottom)};
  }
  std::vector<std::pair<TDiagramTextRec*, TShortRect>> items;
  for (TDiagramTextRec& item : Diagram.TextItems) {
    if (item.Window != n) continue;
    items.push_back({&item, item.Bounds});
    item.Bounds = {mapX(item.Bounds.Left), mapY(item.Bounds.Top), kNotMeasured, kNotMeasured};
  }
  const int16_t pictureLeft = window.PictureLeft, pictureTop = window.PictureTop;
  window.PictureLeft = mapX(pictureLeft);
  window.PictureTop = mapY(pictureTop);
  const bool wasEmpty = DiagramEmpty;

  TDiagramDrawState state = screen;
  state.Scale = kScale;
  state.ToPicture = true;
  // The mapping above already counts from the extent corner, so a scroll offset would shift the
  // picture a second time.
  state.ScrollX = state.ScrollY = 0;
  state.placeDropDown = nullptr;
  TDiagramPainter painter(surface->Canvas(), window, state);
  painter.Paint();

  // Everything is put back before the encoding and writing, so a failure there leaves the diagram
  // as it was.
  for (auto& [o, r] : objects) o->Bounds = r;
  for (auto& [item, r] : items) item->Bounds = r;
  window.PictureLeft = pictureLeft;
  window.PictureTop = pictureTop;
  window.Extent = extent;
  DiagramEmpty = wasEmpty;

  const TJpegResult jpeg = JpegFileBytes(surface->Image(), !Preferences.PlotCopyInColor, quality);
  // Leaves before the file is opened, so an older picture at this path survives a failed encoding.
  if (!jpeg.Ok) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(jpeg.Bytes.data()), static_cast<std::streamsize>(jpeg.Bytes.size()));
  return static_cast<bool>(out);
}

void ClearDiagramWindow(int32_t number) {
  ModelSaved = false;
  if (number != 0) {
    std::erase_if(Diagram.TextItems, [&](const TDiagramTextRec& t) { return t.Window == number; });
    std::erase_if(Diagram.DrawObjects, [&](const TDiagramObject& o) { return o.Rec.OwnerWindow == number; });
    // A number without a window is accepted; its elements are removed all the same.
    if (TDiagramWindowRec* w = DiagramWindow(number)) w->Picture.reset();
    return;
  }
  // Every list holds the children's elements too, and the children go with their hot areas.
  Diagram.Main.Picture.reset();
  Diagram.TextItems.clear();
  Diagram.DrawObjects.clear();
  Diagram.HotAreas.clear();
  // The backup goes with the contents, so it cannot bring back elements of the emptied diagram.
  DiscardBackup();
  DiagramEmpty = true;
}

}  // namespace ombrel
