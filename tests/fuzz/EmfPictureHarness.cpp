#include "fuzz/EmfPictureHarness.h"

#include <cstdlib>

#include "core/DisplayFonts.h"
#include "platform/EmfPicture.h"

namespace ombrel::fuzz {

namespace {

// Draws nothing; a picture whose pixels do not match its size is a fault.
class TCheckingCanvas : public TCanvas {
 public:
  void SetFont(const TFontDescription& f, TColorValue) override { font_ = f; }
  TFontDescription Font() const override { return font_; }
  int32_t TextWidth(const std::string& text) override { return 7 * static_cast<int32_t>(text.size()); }
  int32_t TextHeight(const std::string&) override { return 13; }
  void TextOut(int32_t, int32_t, const std::string&) override {}
  void SetPen(TColorValue, int32_t width) override {
    if (width < 1) std::abort();
    width_ = width;
  }
  int32_t PenWidth() const override { return width_; }
  void SetSolidBrush(TColorValue) override {}
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void Polygon(const std::vector<TPoint>&) override {}
  void Ellipse(const TRect&) override {}
  void FillRect(const TRect&) override {}
  void FrameRect(const TRect&) override {}
  void StretchDraw(const TRect&, const TRasterImage& image) override {
    if (image.Empty() || image.Pixels.size() != image.Offset(0, image.Height)) std::abort();
  }

 private:
  TFontDescription font_;
  int32_t width_ = 1;
};

}  // namespace

void PlayEmfFromBytes(const uint8_t* data, size_t size) {
  TCheckingCanvas canvas;
  int32_t w = 0, h = 0;
  const bool sized = EmfPictureSize(data, size, w, h);
  const bool played = PlayEmf(data, size, canvas, {0, 0, 200, 100});
  if (sized != played) std::abort();
}

}  // namespace ombrel::fuzz
