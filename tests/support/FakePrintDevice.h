// A printer for tests: each sheet keeps its drawing as recorded canvas calls.
// Text is measured as the recording canvas does (7 x 13 per character); the
// font's own height is reported as its line height unless one is set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "printing/PrintServices.h"
#include "support/RecordingCanvas.h"

namespace ombrel::testing {

class FakePrintDevice : public TPrintDevice {
 public:
  // Letter paper at 100 pixels per inch.
  int32_t width = 850, height = 1100;
  int32_t widthMM = 216, heightMM = 279;
  // When positive, every font measures this high.
  int32_t fontHeight = 0;
  bool failBegin = false;

  std::string title;
  int32_t copies = 0;
  bool begun = false, ended = false;
  std::vector<std::unique_ptr<RecordingCanvas>> pages;

  int32_t PageWidth() override { return width; }
  int32_t PageHeight() override { return height; }
  int32_t PaperWidthMM() override { return widthMM; }
  int32_t PaperHeightMM() override { return heightMM; }
  TTextMetrics Measure(const TFontDescription& font) override {
    TTextMetrics m;
    m.Height = fontHeight > 0 ? fontHeight : (font.Height < 0 ? -font.Height : font.Height);
    m.AverageCharWidth = 7;
    return m;
  }
  bool BeginDocument(const std::string& t, int32_t c) override {
    if (failBegin) return false;
    title = t;
    copies = c;
    begun = true;
    return true;
  }
  void StartPage() override {
    auto page = std::make_unique<RecordingCanvas>();
    page->SetFont(Canvas()->Font(), kBlack);
    page->ops.clear();
    pages.push_back(std::move(page));
  }
  TCanvas* Canvas() override { return pages.empty() ? &scratch : pages.back().get(); }
  void EndDocument() override { ended = true; }

  // The texts of one sheet, one "y x text" line each.
  std::string Page(size_t i) const { return i < pages.size() ? pages[i]->Dump() : std::string(); }

 private:
  RecordingCanvas scratch;
};

}  // namespace ombrel::testing
