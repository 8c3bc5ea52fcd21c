/*
 * Plays arbitrary metafile bytes through PlayWmf onto a canvas that keeps no picture and aborts on
 * a bad pen width or coordinate. The canvas remembers the font and the pen width, because the
 * player can ask for them back.
 */
#include "fuzz/WmfPictureHarness.h"

#include <cstdlib>

#include "core/DisplayFonts.h"
#include "platform/EmfPicture.h"

namespace ombrel::fuzz {

namespace {

// Draws nothing; a pen narrower than a pixel or a shape beyond the clamped
// range is a fault.
class TCheckingCanvas : public TCanvas {
 public:
  void SetFont(const TFontDescription& f, TColorValue) override { font_ = f; }
  TFontDescription Font() const override { return font_; }
  // A fixed 7 pixels a byte and a height of 13 keep text layout the same on every machine: "abcd"
  // is 28 wide.
  int32_t TextWidth(const std::string& text) override { return 7 * static_cast<int32_t>(text.size()); }
  int32_t TextHeight(const std::string&) override { return 13; }
  void TextOut(int32_t x, int32_t y, const std::string&) override { Check(x, y); }
  void SetPen(TColorValue, int32_t width) override {
    if (width < 1) std::abort();
    width_ = width;
  }
  int32_t PenWidth() const override { return width_; }
  void SetSolidBrush(TColorValue) override {}
  void MoveTo(int32_t x, int32_t y) override { Check(x, y); }
  void LineTo(int32_t x, int32_t y) override { Check(x, y); }
  void Polygon(const std::vector<TPoint>& points) override {
    for (const TPoint& p : points) Check(p.X, p.Y);
  }
  // Two opposite corners are enough to bound the whole ellipse.
  void Ellipse(const TRect& r) override { Check(r.Left, r.Top), Check(r.Right, r.Bottom); }
  void FillRect(const TRect&) override {}
  void FrameRect(const TRect&) override {}

 private:
  static void Check(int32_t x, int32_t y) {
    // The limits themselves pass: 10000000 is accepted, 10000001 aborts.
    if (x < -10000000 || x > 10000000 || y < -10000000 || y > 10000000) std::abort();
  }
  TFontDescription font_;
  int32_t width_ = 1;
};

}  // namespace

void PlayWmfFromBytes(const uint8_t* data, size_t size) {
  TCheckingCanvas canvas;
  PlayWmf(data, size, canvas, {0, 0, 200, 100});
}

}  // namespace ombrel::fuzz
