// A canvas that draws nothing and records every text and shape, measuring each
// character as 7 × 13 pixels (small fonts alike), so that layouts can be
// checked by position in tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "core/DisplayFonts.h"
#include "core/DrawingCanvas.h"

namespace ombrel::testing {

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
  }
  TFontDescription Font() const override { return font_; }
  int32_t TextWidth(const std::string& text) override { return 7 * static_cast<int32_t>(text.size()); }
  int32_t TextHeight(const std::string&) override { return 13; }
  void TextOut(int32_t x, int32_t y, const std::string& text) override {
    texts.push_back({x, y, text, font_, color_});
  }
  void SetPen(TColorValue, int32_t) override {}
  int32_t PenWidth() const override { return 1; }
  void SetSolidBrush(TColorValue c) override { brush = c; }
  void MoveTo(int32_t x, int32_t y) override { pen_ = {x, y}; }
  void LineTo(int32_t x, int32_t y) override {
    lines.push_back({pen_.X, pen_.Y, x, y});
    pen_ = {x, y};
  }
  void Polygon(const std::vector<TPoint>&) override {}
  void Ellipse(const TRect& r) override { ellipses.push_back(r); }
  void FillRect(const TRect& r) override { fills.push_back({r, brush}); }
  void FrameRect(const TRect& r) override { frames.push_back(r); }
  void InvertRect(const TRect& r) override { inverted.push_back(r); }
  TRect ClipRect() const override { return clip; }

  // The texts as "y x text" lines, in drawing order.
  std::string Dump() const {
    std::ostringstream out;
    for (const TText& t : texts) out << t.Y << ' ' << t.X << ' ' << t.Text << '\n';
    return out.str();
  }
  // The texts drawn on one pixel row, joined in drawing order.
  std::vector<const TText*> At(int32_t y) const {
    std::vector<const TText*> row;
    for (const TText& t : texts)
      if (t.Y == y) row.push_back(&t);
    return row;
  }
  const TText* Find(const std::string& text) const {
    for (const TText& t : texts)
      if (t.Text == text) return &t;
    return nullptr;
  }

  std::vector<TText> texts;
  std::vector<TRect> lines;  // Left, Top = from; Right, Bottom = to
  std::vector<TRect> ellipses;
  std::vector<std::pair<TRect, TColorValue>> fills;
  std::vector<TRect> frames;
  std::vector<TRect> inverted;
  TRect clip{0, 0, 32767, 32767};
  TColorValue brush = kWhite;

 private:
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
  DisplayFonts[1] = make("N", -13, kNormalWeight, false);
  DisplayFonts[2] = make("N", -13, kBoldWeight, false);
  DisplayFonts[3] = make("N", -13, kNormalWeight, true);
  DisplayFonts[4] = make("N", -11, kNormalWeight, false);
  DisplayFonts[5] = make("Symbol", -14, kNormalWeight, false);
  DisplayFonts[6] = make("Symbol", -11, kNormalWeight, false);
  DisplayCharWidth = 7;
  DisplayLineHeight = 13;
}

}  // namespace ombrel::testing
