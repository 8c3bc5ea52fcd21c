#include "platform/PictureSurfaces.h"

namespace ombrel {

namespace {

// Measures as the recording fonts do and draws nothing.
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

class THeadlessRaster : public TRasterSurface {
 public:
  explicit THeadlessRaster(TRasterImage image) : image_(std::move(image)) {}
  TCanvas& Canvas() override { return canvas_; }
  TRasterImage Image() override { return image_; }

 private:
  TRasterImage image_;
  TNullCanvas canvas_;
};

class THeadlessVector : public TVectorSurface {
 public:
  TCanvas& Canvas() override { return canvas_; }
  std::vector<uint8_t> Finish(const TRect& box) override {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + std::to_string(box.Left) + ' ' +
                            std::to_string(box.Top) + ' ' + std::to_string(box.Right - box.Left) + ' ' +
                            std::to_string(box.Bottom - box.Top) + "\"/>\n";
    return {svg.begin(), svg.end()};
  }

 private:
  TNullCanvas canvas_;
};

class THeadlessMaker : public TPictureMaker {
 public:
  std::unique_ptr<TRasterSurface> NewRaster(int32_t width, int32_t height) override {
    TRasterImage image;
    if (!MakeRasterImage(width, height, image)) return nullptr;
    return std::make_unique<THeadlessRaster>(std::move(image));
  }
  std::unique_ptr<TVectorSurface> NewVector(const std::string&) override { return std::make_unique<THeadlessVector>(); }
  bool RenderSvg(const std::vector<uint8_t>&, TRasterImage&) override { return false; }
};

THeadlessMaker headlessMaker;
TPictureMaker* installedMaker = nullptr;

}  // namespace

void InstallPictureMaker(TPictureMaker* maker) { installedMaker = maker; }
TPictureMaker& PictureMaker() { return installedMaker ? *installedMaker : headlessMaker; }

}  // namespace ombrel
