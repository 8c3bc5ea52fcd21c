/*
 * Paints the current plot into a bitmap, JPEG, SVG or clipboard picture, and turns a clipboard
 * picture into a drawn object. CopyToClip measures the extents on screen positions first, then has
 * the plot moved into picture coordinates, painted by TPlotPainter and moved back. The plot's own
 * frame, texts and objects are changed during painting, so TPictureMapping must end before the
 * window uses them again. The scale and output flags travel through the program-wide PlotOutput,
 * which TExportState restores on every way out.
 */
#include "plots/PlotPictures.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "core/BinaryIO.h"
#include "platform/BmpWriter.h"
#include "platform/EmfPicture.h"
#include "platform/JpegWriter.h"
#include "platform/PlatformServices.h"
#include "plots/Animation.h"
#include "plots/Plot3DView.h"
#include "plots/PlotPainter.h"
#include "plots/PlotWindow.h"
#include "tables/TabInfoDialog.h"

namespace ombrel {

namespace {

// The 3-D scene at the Plot window's client size, as the screen shows it.
bool RenderPlotView(TRasterImage& view) {
  TPlotWindow& window = PlotWindow();
  TPlotRec* plot = window.Current();
  if (!plot || !plot->FirstCurve() || plot->FirstCurve()->PlotType != 6) return false;
  // Without a client size the frame's right and bottom edges stand in. The raster is made at least
  // 1 by 1 pixel.
  const int32_t width = window.ClientWidth > 0 ? window.ClientWidth : window.Settings.PlotRect.Right;
  const int32_t height = window.ClientHeight > 0 ? window.ClientHeight : window.Settings.PlotRect.Bottom;
  std::unique_ptr<TRasterSurface> surface = PictureMaker().NewRaster(std::max(width, 1), std::max(height, 1));
  if (!surface) return false;
  Draw3DPlot(surface->Canvas(), window.Settings, *plot->FirstCurve(), {0, 0, width, height});
  view = surface->Image();
  return !view.Empty();
}

}  // namespace

// Starts with the renderer above, but can be replaced or emptied, so MakeBitmap tests it before
// calling.
TPlot3DViewLink Plot3DViewLink{RenderPlotView};
// Negative means off; WritePictureFile sets it back to -1 once it has taken the value.
int64_t SimulatedPictureWriteFailureAt = -1;

namespace {

// Saturates instead of wrapping: at scale 12 a position of 3000 gives 36000, which is stored as
// 32767 and not as a negative number.
int16_t Short(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

void Widen(TRect& r, int32_t x, int32_t y) {
  r.Left = std::min(r.Left, x);
  r.Top = std::min(r.Top, y);
  r.Right = std::max(r.Right, x);
  r.Bottom = std::max(r.Bottom, y);
}

// The frame, the text items and the drawn objects moved into a picture and
// back; the screen positions are kept in the items' saved places.
class TPictureMapping {
 public:
  // Keeps the screen frame but moves nothing; positions change when Map is called.
  TPictureMapping(TPlotWindow& window, TPlotRec& plot) : window_(window), plot_(plot), frame_(window.Settings.PlotRect) {}
  ~TPictureMapping() { Restore(); }

  // Restores first, so a second Map starts from screen positions and not from mapped ones. The 5
  // is added to y after scaling and does not grow with it: with origin -5 and scale 3, y 100
  // becomes 105 * 3 + 5 = 320, while x gets no such shift.
  void Map(int32_t ox, int32_t oy, Extended s) {
    Restore();
    auto x = [&](int32_t v) { return Short(MapToPicture(v, ox, s)); };
    auto y = [&](int32_t v) { return Short(int64_t{MapToPicture(v, oy, s)} + 5); };
    TShortRect& f = window_.Settings.PlotRect;
    f = {x(frame_.Left), y(frame_.Top), x(frame_.Right), y(frame_.Bottom)};
    MapPlotItems(plot_, x, y);
    // Cached axis fonts belong to the former scale; dropping them makes the painter build new ones
    // for the picture.
    ReleaseAxisFonts();
    mapped_ = true;
  }

  // Does nothing unless a Map is in force, so the destructor may follow an earlier Restore. The
  // saved right and bottom edges also replace whatever the texts held while mapped.
  void Restore() {
    if (!mapped_) return;
    mapped_ = false;
    window_.Settings.PlotRect = frame_;
    for (auto& item : plot_.TextItems) {
      TPlotTextRec& t = *item;
      t.TextLeft = t.SavedPosition.Left;
      t.TextTop = t.SavedPosition.Top;
      t.TextRight = t.SavedPosition.Right;
      t.TextBottom = t.SavedPosition.Bottom;
      t.TextFont.reset();
    }
    for (auto& object : plot_.DrawObjects) object->Bounds = object->SavedBounds;
    ReleaseAxisFonts();
  }

  const TShortRect& Frame() const { return frame_; }

 private:
  void ReleaseAxisFonts() {
    window_.AxisFonts = {};
    plot_.AxisFonts = {};
  }
  TPlotWindow& window_;
  TPlotRec& plot_;
  TShortRect frame_;
  bool mapped_ = false;
};

// The output flags of one export, put back whatever happens.
class TExportState {
 public:
  TExportState() : saved_(PlotOutput) { Platform().SetCursor(TCursorKind::Hourglass); }
  // The saved state brings back the printing, preview and animation settings. The scale and the
  // three picture flags are then set to their resting values whatever was saved.
  ~TExportState() {
    PlotOutput = saved_;
    PlotOutput.ExportScale = 1.0L;
    PlotOutput.PictureCopy = PlotOutput.PictureExport = PlotOutput.ExportInProgress = false;
    Platform().SetCursor(TCursorKind::Normal);
  }

 private:
  TPlotOutputState saved_;
};

// The bitmap of the plot, or an empty picture when none could be had
// (message 199 shown).
TRasterImage MakeBitmap(TPlotWindow& window, TPlotRec& plot, const TRect& extents) {
  TRasterImage result;
  // Left set on the early returns below; the caller's TExportState clears it.
  PlotOutput.ExportInProgress = true;
  if (IsPlot3D(plot)) {
    TRasterImage view;
    std::unique_ptr<TRasterSurface> surface;
    // The view's own size decides the surface, so the extents play no part for a 3-D plot. A
    // missing link, a failed or empty view and a failed surface all lead to message 199.
    if (Plot3DViewLink.renderView && Plot3DViewLink.renderView(view) && !view.Empty())
      surface = PictureMaker().NewRaster(view.Width, view.Height);
    if (!surface) {
      ShowAlert(GetMessageText(199), akWarningOK, false);
      return result;
    }
    // The view is the background; texts and objects go over it at their screen positions, unmapped
    // and at scale 1.
    surface->Canvas().StretchDraw({0, 0, view.Width, view.Height}, view);
    PlotOutput.ExportScale = 1.0L;
    TPlotPainter painter(surface->Canvas(), window.Settings, plot);
    painter.DrawItems();
    // No TPictureMapping runs on this path, so the fonts used for this surface are dropped here.
    for (auto& item : plot.TextItems) item->TextFont.reset();
    return surface->Image();
  }
  const int32_t s = BitmapExportScale(Preferences.PlotCopyResolution);
  PlotOutput.ExportScale = s;
  // The margins of 50 and 25 are in screen pixels and scale too: extents 500 wide at scale 3 give
  // 3 * (500 + 50) = 1650. The 64-bit products cannot overflow before the range test below, and a
  // size out of range ends like a surface that could not be made.
  const int64_t width = int64_t{s} * (int64_t{extents.Right} - extents.Left + 50);
  const int64_t height = int64_t{s} * (int64_t{extents.Bottom} - extents.Top + 25);
  std::unique_ptr<TRasterSurface> surface;
  if (width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX)
    surface = PictureMaker().NewRaster(static_cast<int32_t>(width), static_cast<int32_t>(height));
  if (!surface) {
    PlotOutput.ExportScale = 1.0L;
    ShowAlert(GetMessageText(199), akWarningOK, false);
    return result;
  }
  {
    // Map must run before the painter is built, because the painter keeps frame edges of its own.
    // The inner scope puts the plot back as soon as painting ends, even by an exception.
    TPictureMapping mapping(window, plot);
    mapping.Map(extents.Left, extents.Top, s);
    TPlotPainter painter(surface->Canvas(), window.Settings, plot);
    painter.DisplayPlot();
  }
  PlotOutput.ExportScale = 1.0L;
  return surface->Image();
}

// The vector picture of the plot, or nothing when no surface could be made.
std::vector<uint8_t> MakeVectorPicture(TPlotWindow& window, TPlotRec& plot, const TRect& extents) {
  // The layout of an EMF description: two strings, each ended by a NUL, and one more NUL to close.
  // The NULs are appended as characters because a C string would stop at the first.
  std::string description = "KUV";
  description += '\0';
  description += window.Title;
  description += '\0';
  description += '\0';
  std::unique_ptr<TVectorSurface> surface = PictureMaker().NewVector(description);
  if (!surface) return {};
  TCanvas& canvas = surface->Canvas();
  canvas.SetSolidBrush(kWhite);
  TFontDescription arial;
  arial.Face = "Arial";
  arial.Height = -16;
  canvas.SetFont(arial, kBlack);
  const int32_t s = VectorExportScale(Preferences.PlotCopyResolution);
  PlotOutput.ExportScale = s;
  canvas.SetPen(kBlack, 1);
  TRect box;
  {
    TPictureMapping mapping(window, plot);
    mapping.Map(extents.Left, extents.Top, s);
    TPlotPainter painter(canvas, window.Settings, plot);
    painter.DisplayPlot();
    // A blank beyond the frame's corner keeps that margin in the picture.
    const TShortRect& f = window.Settings.PlotRect;
    // The frame is the mapped one here, so the 10 is in picture units and does not scale.
    const int32_t bx = f.Right + 10, by = f.Bottom + 10;
    canvas.TextOut(bx, by, " ");
    // The blank went straight to the canvas, past the painter, so its size is added to the box by
    // hand. The box also takes in the origin.
    box = painter.PlotExtent;
    box.Left = std::min(box.Left, 0);
    box.Top = std::min(box.Top, 0);
    box.Right = std::max(box.Right, bx + canvas.TextWidth(" "));
    box.Bottom = std::max(box.Bottom, by + canvas.TextHeight(" "));
    PlotOutput.ExportInProgress = false;
  }
  PlotOutput.ExportScale = 1.0L;
  return surface->Finish(box);
}

// Objects marked for removal go with the next copy of the whole plot.
void DropMarkedObjects(TPlotRec& plot) {
  // The objects leave the plot itself, not just the picture; the order of the others is kept.
  auto& list = plot.DrawObjects;
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& o) { return o->Kind >= 128; }), list.end());
}

// The file replaced whole: a failure is reported and leaves no part of the new file.
bool WritePictureFile(const std::string& given, const std::vector<uint8_t>& bytes) {
  std::string path;
  if (!ResolveSaveTarget(given, path, false)) return false;
  // The hook is cleared before the write, so it spoils a single file; SIZE_MAX stands for no
  // limit.
  const size_t failAfter =
      SimulatedPictureWriteFailureAt >= 0 ? static_cast<size_t>(SimulatedPictureWriteFailureAt) : SIZE_MAX;
  SimulatedPictureWriteFailureAt = -1;
  if (!ReplaceFileBytes(path, bytes, failAfter)) {
    // errno is read straight after the failed write, before another call can change it.
    FailIO(IOResultOfErrno(errno), false);
    return false;
  }
  return true;
}

// The parameter is set before the message text is fetched. The result is always false, so the
// caller can return it directly.
bool ShowJpegFailure(const TJpegResult& jpeg) {
  SetMessageParam(1, jpeg.Text);
  const int32_t number = jpeg.ImageTooLarge ? 614 : 615;
  ErrorNumber = number;
  ShowAlert(GetMessageText(number), akWarningOK, false);
  return false;
}

}  // namespace

// The screen places are saved before they are overwritten. Calling this twice without a restore
// would save mapped places and lose the screen ones, which is why TPictureMapping::Map restores
// first. Texts get 999 as right and bottom until they are measured again; objects have all four
// edges mapped.
void MapPlotItems(TPlotRec& plot, const std::function<int16_t(int32_t)>& x, const std::function<int16_t(int32_t)>& y) {
  for (auto& item : plot.TextItems) {
    TPlotTextRec& t = *item;
    t.SavedPosition = {t.TextLeft, t.TextTop, t.TextRight, t.TextBottom};
    t.TextLeft = x(t.TextLeft);
    t.TextTop = y(t.TextTop);
    t.TextRight = t.TextBottom = 999;
    t.TextFont.reset();
  }
  for (auto& object : plot.DrawObjects) {
    TDrawObjectRec& o = *object;
    o.SavedBounds = o.Bounds;
    o.Bounds = {x(o.Bounds.Left), y(o.Bounds.Top), x(o.Bounds.Right), y(o.Bounds.Bottom)};
  }
}

// A plot without curves is not 3-D.
bool IsPlot3D(const TPlotRec& plot) { return plot.FirstCurve() && plot.FirstCurve()->PlotType == 6; }

// Setting 0 and unknown values give 3 here, but 6 in VectorExportScale; settings 1 to 4 agree in
// both.
int32_t BitmapExportScale(int32_t resolution) {
  switch (resolution) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 6;
    case 4: return 12;
    default: return 3;
  }
}

int32_t VectorExportScale(int32_t resolution) {
  switch (resolution) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 6;
    case 4: return 12;
    default: return 6;
  }
}

// The difference is taken in 64 bits so it cannot overflow. Truncation matters for fractional
// scales: at 1.5 an offset of 5 gives 7 and -5 gives -7. A product that is not finite becomes 0,
// and the clamp keeps the cast within int32_t.
int32_t MapToPicture(int32_t v, int32_t origin, Extended scale) {
  const float product = static_cast<float>(static_cast<Extended>(int64_t{v} - origin) * scale);
  if (!std::isfinite(product)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(product), -2.0e9f, 2.0e9f));
}

// The extension is compared without regard to case, so "Plot.EMF" becomes "Plot.svg". A dot before
// the last slash belongs to a folder, so "plots.v2/curve" stays as it is.
std::string VectorFileName(const std::string& fileName) {
  const size_t dot = fileName.find_last_of('.');
  const size_t slash = fileName.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName;
  std::string extension = fileName.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".emf" || extension == ".wmf") return fileName.substr(0, dot) + ".svg";
  return fileName;
}

// Must run on screen positions, since mapped texts hold 999 as right and bottom. A frame with
// right 500, top 20 and bottom 400 gives at least right 525, top -5 and bottom 400.
TRect PictureExtents(const TPlotWindow& window) {
  TRect e;
  const TShortRect& f = window.Settings.PlotRect;
  Widen(e, f.Right + 25, f.Top - 25);
  // The frame's bottom too: without it a plot whose items all lie high up
  // would lose its lower part and its X axis.
  Widen(e, f.Right + 25, f.Bottom);
  if (const TPlotRec* plot = window.Current()) {
    for (const auto& t : plot->TextItems) Widen(e, t->TextRight, t->TextBottom);
    for (const auto& o : plot->DrawObjects) Widen(e, o->Bounds.Right, o->Bounds.Bottom);
  }
  e.Top = std::min(e.Top, f.Top - 25);
  return e;
}

bool CopyToClip(TPlotWindow& window, int32_t mode, const std::string& fileName, int32_t jpegQuality) {
  TPlotRec* plot = window.Current();
  if (!plot) return false;
  if (mode == cmClipboard) {
    // A selection matters for the clipboard alone: the selected items are copied instead of a
    // picture. The picture files show the whole plot regardless.
    const bool selected =
        std::any_of(plot->TextItems.begin(), plot->TextItems.end(), [](const auto& t) { return t->Selected != 0; }) ||
        std::any_of(plot->DrawObjects.begin(), plot->DrawObjects.end(), [](const auto& o) { return o->Selected != 0; });
    if (selected) {
      window.CopyItemsToClip();
      return true;
    }
  }
  // Declared before the flags are touched, so each return below puts them back.
  TExportState state;
  // Selection marks are never part of a picture, whatever it is made for.
  PlotOutput.PictureCopy = true;
  if (mode == cmBitmapFile || mode == cmJpegFile) {
    const TRect extents = PictureExtents(window);
    PlotOutput.PictureExport = true;
    const TRasterImage image = MakeBitmap(window, *plot, extents);
    PlotOutput.PictureExport = false;
    if (image.Empty()) return false;
    // Painting is the same either way; grey is applied when the file bytes are made.
    const bool grey = Preferences.PlotCopyInColor == 0;
    if (mode == cmBitmapFile) return WritePictureFile(fileName, BmpFileBytes(image, grey));
    const TJpegResult jpeg = JpegFileBytes(image, grey, jpegQuality);
    if (!jpeg.Ok) return ShowJpegFailure(jpeg);
    return WritePictureFile(fileName, jpeg.Bytes);
  }
  PlotOutput.PictureExport = true;
  const TRect extents = PictureExtents(window);
  const bool threeD = IsPlot3D(*plot);
  std::vector<uint8_t> svg;
  // A 3-D plot goes to the clipboard as its view only.
  if (!(threeD && mode == cmClipboard)) svg = MakeVectorPicture(window, *plot, extents);
  // Comes after the vector painting and before a bitmap is made. The bitmap and JPEG file modes
  // have returned by now and leave the marked objects in the plot.
  DropMarkedObjects(*plot);
  if (mode == cmVectorFile) {
    if (svg.empty()) return false;
    return WritePictureFile(VectorFileName(fileName), svg);
  }
  // 1 is the bitmap alone, 2 both, and other values the vector picture alone. A 3-D plot is forced
  // to 1, having no vector picture here.
  const int32_t choice = threeD ? 1 : Preferences.PlotCopyFormat;
  TRasterImage image;
  if (choice == 1 || choice == 2) {
    PlotOutput.PictureExport = true;
    image = MakeBitmap(window, *plot, extents);
    PlotOutput.PictureExport = false;
  }
  // The bitmap-only choice keeps the vector picture when no bitmap could be had.
  if (choice == 1 && !image.Empty()) svg.clear();
  if (!svg.empty() || !image.Empty()) Platform().SetClipboardPicture(svg, image);
  // Reached in clipboard mode only, so saving a picture file records no macro line here.
  if (MacroRecording) AppendMacroLine("Copy PlotWindow " + std::to_string(window.PlotNumber));
  return true;
}

bool PastePictureObject(TPlotWindow& window) {
  TPlotRec* plot = window.Current();
  if (!plot) return false;
  std::vector<uint8_t> svg;
  TRasterImage image;
  if (!Platform().ClipboardPicture(svg, image)) return false;
  // An image is preferred; the SVG is drawn to pixels only when there is none.
  if (image.Empty() && !PictureMaker().RenderSvg(svg, image)) return false;
  std::vector<uint8_t> bytes = EmfOfRaster(image);
  if (bytes.empty()) return false;
  auto object = std::make_unique<TDrawObjectRec>();
  TDrawObjectRec& o = *object;
  // Every field zero but the ones a pasted picture sets.
  o.LineStyle = 0;
  o.FillColor = 0;
  o.SingleArrow = 0;
  o.ArrowSize = 0;
  o.Kind = okPicture;
  o.OwnerWindow = static_cast<int16_t>(window.PlotNumber);
  o.Selected = 1;
  o.Locked = 0;
  o.ObjectScale = 1.0f;
  o.Picture = std::move(bytes);
  int32_t width = image.Width, height = image.Height;
  if (window.ClientWidth > 0 && window.ClientHeight > 0) {
    // The larger ratio rules, so both sides fit and the proportions hold: 1600 by 600 in an 800 by
    // 600 window gives r = 2 and 800 by 300. Smaller pictures are not enlarged, and without a
    // client size nothing is shrunk.
    const double r = std::max(static_cast<double>(width) / window.ClientWidth, static_cast<double>(height) / window.ClientHeight);
    if (r > 1 && !Platform().KeyDown(TKey::Ctrl)) {
      width = PlotRound(width / r);
      height = PlotRound(height / r);
    }
  }
  // Bounds are 16-bit, so a very large picture is cut off at 32767 instead of wrapping.
  o.Bounds = {20, 20, Short(int64_t{width} + 20), Short(int64_t{height} + 20)};
  plot->DrawObjects.push_back(std::move(object));
  ModelSaved = false;
  Platform().SetClipboardPicture({}, {});
  window.UnselectAll();
  if (window.changed) window.changed();
  return true;
}

void InstallPlotPictureLinks() {
  // The tab dialog's save and an animation's frame files are written here.
  PlotCopyToClip = [](int32_t mode, const std::string& fileName, int32_t quality) {
    // The window is looked up at each call, not when the link is installed.
    return CopyToClip(PlotWindow(), mode, fileName, quality);
  };
  InstallPlotAnimationLinks();
}

}  // namespace ombrel
