#include <gtest/gtest.h>

#include <memory>

#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "plots/PlotPainter.h"
#include "plots/PlotPictures.h"
#include "plots/PlotPrint.h"
#include "plots/PlotWindow.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"
#include "support/FakePrintDevice.h"
#include "support/RecordingCanvas.h"

namespace ombrel::testing {
namespace {

// Plot 1 of the frame (100, 50)..(500, 250) with one curve, printed at 600
// pixels per inch on a page 4800 wide with margins of 300 and lines of 100.
class PlotPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Preferences = DefaultPreferences;
    PlotOutput = TPlotOutputState{};
    UseRecordingFonts();
    Plot3DViewLink = {};
    TPlotWindow& w = PlotWindow();
    w.DisposeAll();
    w.CreateMPRPtr();
    w.SelectTab(0);
    w.Settings.PlotRect = {100, 50, 500, 250};
    plot = w.Current();
    auto c = std::make_unique<TCurveRec>();
    c->NPoints = 2;
    c->XValues = {0, 1};
    c->YValues = {0, 1};
    plot->Curves.push_back(std::move(c));
    page.Canvas = &canvas;
    page.Metrics.PixelsPerInch = 600;
    page.Metrics.PageWidth = 4800;
    page.Metrics.LeftMargin = page.Metrics.RightMargin = 300;
    page.Metrics.LineHeight = 100;
    page.PageHeight = 6000;
    page.Line = &line;
    page.AdvanceLines = [this](int32_t n) {
      advanced.push_back(n);
      line += n;
    };
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    PlotOutput = TPlotOutputState{};
    Plot3DViewLink = {};
  }
  // The job prints on `device`, with the Print dialog's Plots entry.
  static void UsePrinter(FakePrintDevice& device) {
    device.fontHeight = 13;
    SetPrintDevice(&device);
    ResetPrintState();
    PrintPreviewing = false;
    InstallPlotPrinting();
  }
  TPlotRec* plot = nullptr;
  RecordingCanvas canvas;
  TPlotPrintPage page;
  int32_t line = 0;
  std::vector<int32_t> advanced;
};

TEST_F(PlotPrintTest, TheScaleIsCappedAtEightSevenths) {
  // (4800 - 600 - 300) / 400 = 9.75 would fit; 600 × 8 / 672 = 7.142857 is the cap.
  EXPECT_NEAR(static_cast<double>(PlotPrintScale(400, page.Metrics)), 600.0 * 8 / 672, 1e-12);
  page.Metrics.PixelsPerInch = 1200;
  EXPECT_NEAR(static_cast<double>(PlotPrintScale(400, page.Metrics)), 9.75, 1e-12);
}

TEST_F(PlotPrintTest, APlotIsMappedCentredOnThePageAndLeftAsItWas) {
  auto text = std::make_unique<TPlotTextRec>();
  text->TextString = "T";
  text->TextLeft = 150, text->TextTop = 60, text->TextRight = 170, text->TextBottom = 80;
  plot->TextItems.push_back(std::move(text));
  auto box = std::make_unique<TDrawObjectRec>();
  box->Kind = okBox;
  box->Bounds = {120, 60, 200, 90};
  plot->DrawObjects.push_back(std::move(box));
  PrintPlot(PlotWindow(), page);
  // s = 7.142857: n = round(200 s / 100 + 2) = 16 lines, the plot from
  // (16 - 16 + 2 + 1) × 100 = 300. Frame: 450..450 + trunc(400 s) = 3307,
  // 300..300 + trunc(200 s) = 1728; centred: e = 2857 - 450, left =
  // (4800 - 2407) div 2 - 75 = 1121, right 1121 + 2857.
  EXPECT_EQ(advanced, std::vector<int32_t>{16});
  ASSERT_FALSE(canvas.fills.empty());
  EXPECT_EQ(canvas.fills[0].first, (TRect{1121, 300, 3978, 1728}));
  // The text at trunc(50 s) + 450 + dx (671) and trunc(10 s) + 300.
  const RecordingCanvas::TText* t = canvas.Find("T");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->X, 357 + 450 + 671);
  EXPECT_EQ(t->Y, 71 + 300);
  EXPECT_EQ(canvas.roundRects[0], (TRect{142 + 1121, 71 + 300, 714 + 1121, 285 + 300}));
  EXPECT_NE(canvas.Ops().find("clip 0 0 4800 6000"), std::string::npos);
  // The screen plot is untouched.
  EXPECT_EQ(PlotWindow().Settings.PlotRect, (TShortRect{100, 50, 500, 250}));
  const TPlotTextRec& kept = *plot->TextItems[0];
  EXPECT_EQ((TShortRect{kept.TextLeft, kept.TextTop, kept.TextRight, kept.TextBottom}), (TShortRect{150, 60, 170, 80}));
  EXPECT_FALSE(kept.TextFont.has_value());
  EXPECT_EQ(plot->DrawObjects[0]->Bounds, (TShortRect{120, 60, 200, 90}));
  EXPECT_EQ(PlotOutput.ExportScale, 1.0L);
  EXPECT_TRUE(PlotOutput.DrawingToDevice);
}

TEST_F(PlotPrintTest, TheDescriptionIsPrintedAboveThePlot) {
  PlotWindow().Settings.PrintDescription = 1;
  PlotWindow().Settings.Description = "Short text";
  TFontDescription before;
  before.Face = "Before";
  canvas.SetFont(before, kBlack);
  PrintPlot(PlotWindow(), page);
  // 16 + 3 lines; the description's top one line above (2 × 100), the plot
  // two lines further down.
  EXPECT_EQ(advanced, std::vector<int32_t>{19});
  const RecordingCanvas::TText* d = canvas.Find("Short text");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->X, 300);
  EXPECT_EQ(d->Y, 100);
  EXPECT_EQ(d->Font.Face, "Times New Roman");
  EXPECT_EQ(d->Font.Height, -83);  // 10 points at 600 pixels per inch
  EXPECT_EQ(canvas.fills[0].first.Top, 400);
  // The canvas's font comes back before the plot is drawn.
  const std::string ops = canvas.Ops();
  const size_t at = ops.find("text 300 100 Short text\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(ops.compare(at + 24, 12, "font Before "), 0) << ops.substr(at, 80);
}

TEST_F(PlotPrintTest, ALongDescriptionBreaksFromTheFiftiethCharacterInAtMostThreeLines) {
  // 7 pixels a character; a page of 700 with margins of 50: a line is cut
  // at the first break at which it is wider than 550, 79 characters or more.
  page.Metrics.PageWidth = 700;
  page.Metrics.LeftMargin = 50;
  auto words = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "abcdefghi ";
    return s;
  };
  const std::string a(80, 'a'), b(80, 'b');
  struct TCase {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<TCase> cases = {
      {"narrower than the page", "Short", {"Short"}},
      {"blanks", words(25), {words(8), words(8), words(9)}},
      {"the rest in the third", words(50), {words(8), words(8), words(34)}},
      {"'+' and '-' before 50 are not breaks",
       std::string(45, 'a') + "+" + std::string(40, 'b') + "-" + std::string(40, 'c') + "^" + std::string(40, 'd'),
       {std::string(45, 'a') + "+" + std::string(40, 'b') + "-", std::string(40, 'c') + "^" + std::string(40, 'd')}},
      {"'^'", a + "^" + std::string(30, 'b'), {a + "^", std::string(30, 'b')}},
      {"'+'", a + "+" + std::string(30, 'b'), {a + "+", std::string(30, 'b')}},
      {"third without its leading blanks", a + "-" + b + "-" + "   tail", {a + "-", b + "-", "tail"}},
  };
  for (const TCase& k : cases) EXPECT_EQ(DescriptionLines(canvas, k.text, page.Metrics), k.lines) << k.what;
}

TEST_F(PlotPrintTest, AThreeDPlotIsPrintedAsAPictureOfItsView) {
  plot->FirstCurve()->PlotType = 6;
  int32_t viewWidth = 200;
  Plot3DViewLink.renderView = [&](TRasterImage& v) { return MakeRasterImage(viewWidth, 100, v); };
  // round(100 × 600 / 96 / 100 + 2) = 8 lines; 1250 × 625 from (4800 + 300 - 1250) div 2.
  PrintPlot(PlotWindow(), page);
  EXPECT_EQ(advanced, std::vector<int32_t>{8});
  ASSERT_EQ(canvas.imageRects.size(), 1u);
  EXPECT_EQ(canvas.imageRects[0], (TRect{1925, 300, 3175, 925}));
  // Too wide for the page: the page's width from the left margin, the height kept in proportion.
  viewWidth = 800;
  line = 0;
  PrintPlot(PlotWindow(), page);
  ASSERT_EQ(canvas.imageRects.size(), 2u);
  EXPECT_EQ(canvas.imageRects[1], (TRect{300, 300, 5100, 900}));
}

TEST_F(PlotPrintTest, ThePrintDialogsPlotsEntryPrintsTheChosenPlots) {
  FakePrintDevice device;
  UsePrinter(device);
  TPrintPart* part = PrintPartOf(pkPlots);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->ItemCount(), 1);
  EXPECT_EQ(part->ItemName(0), "Plot 1");
  part->SetItemChosen(0, true);
  EXPECT_TRUE(part->ItemChosen(0));
  TPrintRequest request;
  request.Chosen[pkPlots] = true;
  ASSERT_TRUE(RunPrintJob("m", request));
  EXPECT_EQ(LastPrintMacroLine(), "PRINT  PLOT1");
  ASSERT_FALSE(device.pages.empty());
  EXPECT_FALSE(device.pages[0]->fills.empty());
  EXPECT_FALSE(PlotOutput.DrawingToDevice);
  EXPECT_EQ(PlotWindow().Settings.PlotRect, (TShortRect{100, 50, 500, 250}));
  ClearPrintParts();
  SetPrintDevice(nullptr);
}

// A plot that does not fit below what the page already holds goes on the next
// sheet, drawn on that sheet's canvas and not over the one before.
TEST_F(PlotPrintTest, APlotThatBeginsANewSheetIsDrawnOnIt) {
  FakePrintDevice device;
  UsePrinter(device);
  PlotList[0]->PrintChosen = 1;
  TPrintPart fill;
  fill.Print = [](int32_t) { AdvancePrintLines(PrintLinesPerPage - 12); };
  RegisterPrintPart(pkEquations, fill);
  TPrintRequest request;
  request.Chosen[pkEquations] = request.Chosen[pkPlots] = true;
  ASSERT_TRUE(RunPrintJob("m", request));
  ASSERT_EQ(device.pages.size(), 2u);
  EXPECT_TRUE(device.pages[0]->fills.empty());
  EXPECT_FALSE(device.pages[1]->fills.empty());
  ClearPrintParts();
  SetPrintDevice(nullptr);
}

}  // namespace
}  // namespace ombrel::testing
