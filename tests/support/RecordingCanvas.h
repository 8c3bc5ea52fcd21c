// A canvas that draws nothing and records every text and shape, measuring each
// character as 7 × 13 pixels (small fonts alike), so that layouts can be
// checked by position in tests. `ops` logs every call, one line each, for
// golden recordings.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "core/DisplayFonts.h"
#include "platform/DrawingCanvas.h"

namespace ombrel::testing {

// Stands in for a drawing surface in layout tests: drawing calls copy their geometry into one
// public vector per shape and add a line to `ops`, and nothing is painted. The setters keep the
// current font, colours, pen and brush, which later calls pick up: texts are stored with their
// font and colour and fills with their brush colour, while the other shapes keep geometry only, so
// their pen or brush must be read from the preceding lines of `ops`. The records grow for the life
// of the canvas. UseRecordingFonts sets the program-wide display fonts and cell size to the same 7
// × 13 measure.
class RecordingCanvas : public TCanvas {
 public:
  struct TText {
    int32_t X, Y;
    std::string Text;
    TFontDescription Font;
    TColorValue Color;
  };
  void SetFont(const TFontDescription& f, TColorValue color) override {
    font_ = f;
    color_ = color;
    Log("font", f.Face, f.Height, f.Escapement, f.Weight, f.Italic, f.Underline, Hex(color));
  }
  TFontDescription Font() const override { return font_; }
  // Counts bytes and ignores the font, so "abc" is 21 wide in bold and small fonts too; a
  // character stored in several bytes counts once for each.
  int32_t TextWidth(const std::string& text) override { return 7 * static_cast<int32_t>(text.size()); }
  int32_t TextHeight(const std::string&) override { return 13; }
  void TextOut(int32_t x, int32_t y, const std::string& text) override {
    texts.push_back({x, y, text, font_, color_});
    Log("text", x, y, text);
  }
  void SetPen(TColorValue c, int32_t width) override {
    penColor = c;
    penWidth = width;
    Log("pen", Hex(c), width);
  }
  int32_t PenWidth() const override { return penWidth; }
  void SetSolidBrush(TColorValue c) override {
    brush = c;
    brushStyle = TBrushStyle::Solid;
    // Logged without a style number, unlike SetBrush, so a golden recording tells the two calls
    // apart.
    Log("brush", Hex(c));
  }
  // Adds no line to `ops`; the start point shows up in the line that the next LineTo logs.
  void MoveTo(int32_t x, int32_t y) override { pen_ = {x, y}; }
  void LineTo(int32_t x, int32_t y) override {
    // The ends keep their drawing direction, so Right may be less than Left and Bottom less than
    // Top.
    lines.push_back({pen_.X, pen_.Y, x, y});
    Log("line", pen_.X, pen_.Y, x, y);
    // Moving the pen on lets calls chain: MoveTo(0,0), LineTo(10,0), LineTo(10,5) record 0,0,10,0
    // and then 10,0,10,5.
    pen_ = {x, y};
  }
  void Polygon(const std::vector<TPoint>& points) override {
    polygons.push_back(points);
    Log("polygon", PointsText(points));
  }
  void Ellipse(const TRect& r) override {
    ellipses.push_back(r);
    Log("ellipse", r.Left, r.Top, r.Right, r.Bottom);
  }
  void FillRect(const TRect& r) override {
    fills.push_back({r, brush});
    Log("fill", r.Left, r.Top, r.Right, r.Bottom);
  }
  void FrameRect(const TRect& r) override {
    frames.push_back(r);
    Log("frame", r.Left, r.Top, r.Right, r.Bottom);
  }
  void InvertRect(const TRect& r) override {
    inverted.push_back(r);
    Log("invert", r.Left, r.Top, r.Right, r.Bottom);
  }
  TRect ClipRect() const override { return clip; }
  void SetPenStyle(TPenStyle style) override {
    penStyle = style;
    Log("penstyle", static_cast<int>(style));
  }
  TPenStyle PenStyle() const override { return penStyle; }
  void SetPenMode(TPenMode mode) override { Log("penmode", static_cast<int>(mode)); }
  void SetBrush(TColorValue c, TBrushStyle style) override {
    brush = c;
    brushStyle = style;
    Log("brush", Hex(c), static_cast<int>(style));
  }
  void SetTextBackground(bool opaque, TColorValue c) override { Log("textbg", opaque, Hex(c)); }
  void Polyline(const std::vector<TPoint>& points) override {
    polylines.push_back(points);
    // The next LineTo starts from the last point; back() on an empty vector would be undefined,
    // hence the test.
    if (!points.empty()) pen_ = points.back();
    Log("polyline", PointsText(points));
  }
  void RoundRect(const TRect& r, int32_t rx, int32_t ry) override {
    roundRects.push_back(r);
    Log("roundrect", r.Left, r.Top, r.Right, r.Bottom, rx, ry);
  }
  void Arc(const TRect& r, TPoint a, TPoint b) override { Log("arc", r.Left, r.Top, r.Right, r.Bottom, a.X, a.Y, b.X, b.Y); }
  // Only logged: `clip`, and with it ClipRect, stays as the test set it.
  void IntersectClip(const TRect& r) override { Log("clip", r.Left, r.Top, r.Right, r.Bottom); }
  void SaveClip() override { Log("saveclip"); }
  void RestoreClip() override { Log("restoreclip"); }
  void StretchDraw(const TRect& r, const TRasterImage& image) override {
    // Pushed together with imageRects, so one index finds an image and its place; the log holds
    // the size but no pixels.
    images.push_back(image);
    imageRects.push_back(r);
    Log("image", r.Left, r.Top, r.Right, r.Bottom, image.Width, image.Height);
  }

  // The log as one text, a line per call.
  std::string Ops() const {
    std::string out;
    for (const std::string& op : ops) out += op + '\n';
    return out;
  }

  // The texts as "y x text" lines, in drawing order.
  std::string Dump() const {
    std::ostringstream out;
    for (const TText& t : texts) out << t.Y << ' ' << t.X << ' ' << t.Text << '\n';
    return out.str();
  }
  // The texts drawn on one pixel row, joined in drawing order.
  std::vector<const TText*> At(int32_t y) const {
    // The pointers lead into `texts`, so a later TextOut may leave them dangling when the vector
    // grows.
    std::vector<const TText*> row;
    for (const TText& t : texts)
      if (t.Y == y) row.push_back(&t);
    return row;
  }
  // The first exact match in drawing order, or null; the pointer lasts only until `texts` changes.
  const TText* Find(const std::string& text) const {
    for (const TText& t : texts)
      if (t.Text == text) return &t;
    return nullptr;
  }

  std::vector<TText> texts;
  std::vector<std::string> ops;
  std::vector<std::vector<TPoint>> polygons, polylines;
  std::vector<TRect> roundRects;
  TColorValue penColor = kBlack;
  int32_t penWidth = 1;
  TPenStyle penStyle = TPenStyle::Solid;
  TBrushStyle brushStyle = TBrushStyle::Solid;
  std::vector<TRect> lines;  // Left, Top = from; Right, Bottom = to
  std::vector<TRect> ellipses;
  std::vector<std::pair<TRect, TColorValue>> fills;
  std::vector<TRect> frames;
  std::vector<TRect> inverted;
  std::vector<TRasterImage> images;
  std::vector<TRect> imageRects;
  TRect clip{0, 0, 32767, 32767};
  TColorValue brush = kWhite;

 private:
  static std::string Hex(TColorValue c) {
    std::ostringstream out;
    out << std::hex << c;
    return out.str();
  }
  static std::string PointsText(const std::vector<TPoint>& points) {
    std::ostringstream out;
    // Each point is followed by a space, the last one too: (1,2) and (3,4) give "1,2 3,4 " and
    // golden lines include that end.
    for (const TPoint& p : points) out << p.X << ',' << p.Y << ' ';
    return out.str();
  }
  template <class... T>
  void Log(const char* what, const T&... values) {
    std::ostringstream out;
    out << what;
    ((out << ' ' << values), ...);
    ops.push_back(out.str());
  }
  TFontDescription font_;
  TColorValue color_ = kBlack;
  TPoint pen_;
};

// Display fonts told apart by face and height: normal "N" -13, bold, italic,
// small "N" -11, Symbol -14, small Symbol -11; characters 7 × 13 pixels.
inline void UseRecordingFonts() {
  auto make = [](const char* face, int32_t height, int32_t weight, bool italic) {
    TFontDescription f;
    f.Face = face;
    f.Height = height;
    f.Weight = weight;
    f.Italic = italic;
    return f;
  };
  // Slots 1 to 6 are overwritten for the whole program and not put back here; slot 0 is left
  // alone.
  DisplayFonts[1] = make("N", -13, kNormalWeight, false);
  DisplayFonts[2] = make("N", -13, kBoldWeight, false);
  DisplayFonts[3] = make("N", -13, kNormalWeight, true);
  DisplayFonts[4] = make("N", -11, kNormalWeight, false);
  DisplayFonts[5] = make("Symbol", -14, kNormalWeight, false);
  DisplayFonts[6] = make("Symbol", -11, kNormalWeight, false);
  // These two must agree with TextWidth and TextHeight above, or layouts that use the globals and
  // those that measure text would differ.
  DisplayCharWidth = 7;
  DisplayLineHeight = 13;
}

}  // namespace ombrel::testing
