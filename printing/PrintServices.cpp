/*
 * Keeps the state of the single print job and moves it from page to page. BeginPrintJob opens the
 * device or preview, SetPrintPageMetrics derives resolution, fonts and line height, and
 * PrintPageHeader starts the first page. From then on AdvancePrintLines moves PrintLine and calls
 * NewPrintPage near the bottom, which shows or discards a preview page or picks the canvas of the
 * next printed one. EndPrintJob closes the job and gives back the screen's drawing state.
 * BeginPrintJob and EndPrintJob must be paired, because the saved screen state has room for one
 * job only.
 */
#include "printing/PrintServices.h"

#include <cmath>
#include <ctime>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramInit.h"
#include "platform/PlatformServices.h"

namespace ombrel {

bool Printing = false;
bool PrintPreviewing = false;
bool PrintJobActive = false;
TCanvas* PrintCanvas = nullptr;
int32_t PrintPageWidth = 0, PrintPageHeight = 0;
int32_t PrintPixelsPerInch = 0, PrintPixelsPerInchX = 0;
int32_t PrintLeftMargin = 0, PrintRightMargin = 0;
int32_t PrintLineHeight = 0;
int32_t PrintCharWidth = 0;
int32_t PrintLinesPerPage = 0;
int32_t PrintLine = 0;
int32_t PrintPageNumber = 0;
std::string PrintJobTitle;
int32_t PrintCopies = 1;
int32_t PrintStopState = 0;
int32_t PreviewTargetPage = 0;
bool PreviewZoomCarry = false;
bool PrintAllPages = true;
std::string PrintPageRange;
bool PageInRange = true;
std::array<std::optional<TFontDescription>, 7> PrintFonts;

namespace {

constexpr int32_t kMsgPreviewFailed = 410;
constexpr int32_t kMsgPageRangeTail = 664;

TPrintDevice* device = nullptr;
TPrintPreviewMaker previewMaker = nullptr;
TPrintPreview* preview = nullptr;
// While a page is being broken, its own header and first line never break it
// again: a page too short for them would otherwise break without end.
bool breakingPage = false;
// The screen's drawing state, given back when the job ends.
TCanvas* savedDrawCanvas = nullptr;
bool savedPrintingActive = false;
int32_t savedOutputPixelsPerInch = 96;

// Takes the drawing of pages that are not printed: it keeps the device's
// pens and fonts, so that every measure comes out as on a printed page.
class TDiscardCanvas : public TCanvas {
 public:
  // Borrowed from the device, and set by ChoosePrinterPage before the canvas is used.
  TCanvas* target = nullptr;
  void SetFont(const TFontDescription& font, TColorValue color) override { target->SetFont(font, color); }
  TFontDescription Font() const override { return target->Font(); }
  int32_t TextWidth(const std::string& text) override { return target->TextWidth(text); }
  int32_t TextHeight(const std::string& text) override { return target->TextHeight(text); }
  void TextOut(int32_t, int32_t, const std::string&) override {}
  void SetPen(TColorValue color, int32_t width) override { target->SetPen(color, width); }
  int32_t PenWidth() const override { return target->PenWidth(); }
  void SetSolidBrush(TColorValue color) override { target->SetSolidBrush(color); }
  void MoveTo(int32_t x, int32_t y) override { target->MoveTo(x, y); }
  // Moves the pen without drawing, so that a following LineTo starts where it would on a printed
  // page.
  void LineTo(int32_t x, int32_t y) override { target->MoveTo(x, y); }
  void Polygon(const std::vector<TPoint>&) override {}
  void Ellipse(const TRect&) override {}
  void FillRect(const TRect&) override {}
  void FrameRect(const TRect&) override {}
  TRect ClipRect() const override { return target->ClipRect(); }
  void SetPenStyle(TPenStyle style) override { target->SetPenStyle(style); }
  TPenStyle PenStyle() const override { return target->PenStyle(); }
  void SetPenMode(TPenMode mode) override { target->SetPenMode(mode); }
  void SetBrush(TColorValue color, TBrushStyle style) override { target->SetBrush(color, style); }
  void SetTextBackground(bool opaque, TColorValue color) override { target->SetTextBackground(opaque, color); }
  void Polyline(const std::vector<TPoint>& points) override {
    // Leaves the pen at the last point; an empty list leaves it where it was.
    if (!points.empty()) target->MoveTo(points.back().X, points.back().Y);
  }
  void RoundRect(const TRect&, int32_t, int32_t) override {}
  void Arc(const TRect&, TPoint, TPoint) override {}
  void IntersectClip(const TRect& rect) override { target->IntersectClip(rect); }
  void SaveClip() override { target->SaveClip(); }
  void RestoreClip() override { target->RestoreClip(); }
};
TDiscardCanvas discard;

// Both pointers change together, so code drawing through DrawCanvas lands on the same page as code
// using PrintCanvas.
void UsePrintCanvas(TCanvas* canvas) {
  PrintCanvas = canvas;
  DrawCanvas = canvas;
}

// Chooses where the page about to begin is drawn. On the printer a sheet is
// started only for a page in the range; the others are drawn into nothing.
void ChoosePrinterPage() {
  // PrintPageHeader has not yet counted this page, hence the + 1. With Alt held the header does
  // not count at all, so the number stays.
  const int32_t next = IsAltKeyDown() ? PrintPageNumber : PrintPageNumber + 1;
  // The range test can set ErrorNumber; putting the old value back keeps a malformed range from
  // raising an error in mid-job.
  const int32_t error = ErrorNumber;
  const bool printed = PrintAllPages || PageInPrintRange(next);
  ErrorNumber = error;
  if (printed) {
    device->StartPage();
    UsePrintCanvas(device->Canvas());
  } else {
    discard.target = device->Canvas();
    UsePrintCanvas(&discard);
  }
}

std::string LocalTimeText(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  return std::string(text, std::strftime(text, sizeof text, format, &local));
}

void StartJobDrawing() {
  // Taken before UsePrintCanvas overwrites DrawCanvas; EndJobDrawing puts it back.
  savedDrawCanvas = DrawCanvas;
  savedPrintingActive = PrintingActive;
  PrintingActive = true;
}

void EndJobDrawing() {
  DrawCanvas = savedDrawCanvas;
  PrintingActive = savedPrintingActive;
  OutputPixelsPerInch = savedOutputPixelsPerInch;
  PrintCanvas = nullptr;
}

bool ParseRangeNumber(const std::string& text, int32_t& value) {
  // Nine digits at most, so the largest value, 999999999, fits in int32_t and stoi cannot
  // overflow.
  if (text.empty() || text.size() > 9) return false;
  value = std::stoi(text);
  return true;
}

void PageRangeSyntaxError(char character) {
  SetMessageParam(1, std::string(1, character));
  SetMessageParam(2, GetMessageText(kMsgPageRangeTail));
  ErrorText = GetMessageText(kErrIllegalCharacter);
  ErrorNumber = kErrIllegalCharacter;
}

// Tests one item of the range, a page or two bounds joined by a hyphen. For "3-7" and page 5,
// digits becomes "3" and "7", and 3 <= 5 <= 7 gives true. Reversed bounds such as "7-3" match no
// page and raise no error. A second hyphen or any other character is a syntax error.
bool PageInRangeItem(std::string item, int32_t page) {
  if (item.empty()) return false;
  if (item[0] == ',' || item[0] == ';') item.erase(0, 1);
  size_t hyphen = std::string::npos;
  std::string digits[2];
  for (size_t i = 0; i < item.size(); ++i) {
    const char c = item[i];
    if (c >= '0' && c <= '9') {
      digits[hyphen == std::string::npos ? 0 : 1] += c;
    } else if (c == ',' || c == ';') {
    } else if (c == '-' && hyphen == std::string::npos) {
      hyphen = i;
    } else {
      PageRangeSyntaxError(c);
      return false;
    }
  }
  int32_t first = 0, last = 0;
  if (hyphen == std::string::npos) return ParseRangeNumber(digits[0], first) && first == page;
  // A bound left empty is no number: the hyphen is named as the wrong character.
  if (!ParseRangeNumber(digits[0], first) || !ParseRangeNumber(digits[1], last)) {
    PageRangeSyntaxError('-');
    return false;
  }
  return first <= page && page <= last;
}

bool IsRangeSeparator(char c) { return c == ',' || c == ';' || c == ' '; }

}  // namespace

void RegisterPrintPreview(TPrintPreviewMaker maker) { previewMaker = maker; }
TPrintPreview* ActivePrintPreview() { return preview; }
bool (*PreparePrintDevice)() = nullptr;

void SetPrintDevice(TPrintDevice* d) { device = d; }
TPrintDevice* CurrentPrintDevice() { return device; }

bool IsAltKeyDown() { return Platform().KeyDown(TKey::Alt); }

void DisposePrintFonts() {
  for (auto& font : PrintFonts) font.reset();
}

// Fills slots 1 to 6 from the preferences. PrintPixelsPerInch must already be set, since the small
// font's height is worked out from it.
void CreatePrintFonts() {
  DisposePrintFonts();
  TFontDescription normal;
  normal.Height = FontHeightPixels(Preferences.PrinterFontSize);
  normal.Weight = kNormalWeight;
  normal.Face = FontFaceName(Preferences.PrinterFont);
  PrintFonts[1] = normal;
  TFontDescription bold = normal;
  bold.Weight = kBoldWeight;
  PrintFonts[2] = bold;
  TFontDescription italic = normal;
  italic.Italic = true;
  PrintFonts[3] = italic;
  static constexpr int32_t kSmallPoints[] = {7, 6, 7, 8, 9, 10, 12};
  TFontDescription small = normal;
  // The size preference serves as an index into the table, not as points. Index 3 at 600 pixels
  // per inch gives 600 * 8 / 72 = 66.67, so 67 pixels. Outside 0 to 6 the small font keeps the
  // normal height.
  const int32_t index = Preferences.PrinterFontSize;
  if (index >= 0 && index <= 6)
    small.Height = static_cast<int32_t>(std::lround(static_cast<double>(PrintPixelsPerInch) * kSmallPoints[index] / 72));
  PrintFonts[4] = small;
  TFontDescription symbol = normal;
  symbol.Face = "Symbol";
  PrintFonts[5] = symbol;
  TFontDescription smallSymbol = small;
  smallSymbol.Face = "Symbol";
  PrintFonts[6] = smallSymbol;
}

// Works in a fixed order: resolution, then the fonts that depend on it, then the line height
// measured from the normal font, then the lines per page. It needs a device, in a preview as well.
void SetPrintPageMetrics() {
  // Comparing the longer sides makes the result independent of orientation: 297 mm is 11.69
  // inches, and 7016 pixels over that rounds to 600. Paper without a size falls back to 96.
  const double longerInches = std::max(device->PaperWidthMM(), device->PaperHeightMM()) / 25.4;
  const int32_t longerPixels = std::max(device->PageWidth(), device->PageHeight());
  PrintPixelsPerInch = longerInches > 0 ? static_cast<int32_t>(std::lround(longerPixels / longerInches)) : 96;
  PrintPixelsPerInchX = PrintPixelsPerInch;
  OutputPixelsPerInch = PrintPixelsPerInch;
  CreatePrintFonts();
  PrintPageWidth = device->PageWidth();
  PrintPageHeight = device->PageHeight();
  PrintLeftMargin = PrintRightMargin = static_cast<int32_t>(std::lround(0.5 * PrintPixelsPerInch));
  const TTextMetrics m = device->Measure(*PrintFonts[1]);
  // With a height of 100 and a leading of 10 the three settings give 132, 150 and 200 pixels.
  switch (Preferences.PrintSpacing) {
    case 0: PrintLineHeight = static_cast<int32_t>(std::lround(1.2 * (m.Height + m.ExternalLeading))); break;
    case 1: PrintLineHeight = m.Height + m.Height / 2; break;
    case 2: PrintLineHeight = 2 * m.Height; break;
    default: break;
  }
  // The height is a divisor below, so it must be at least 1.
  if (PrintLineHeight <= 0) {
    MeasureDisplayFont();
    PrintLineHeight = std::max(DisplayLineHeight, 1);
  }
  PrintCharWidth = m.AverageCharWidth;
  // A page of 6600 pixels with lines of 132 holds 50. The floor of 5 keeps the break limit in
  // AdvancePrintLines above zero.
  PrintLinesPerPage = std::max(PrintPageHeight / PrintLineHeight, 5);
  PrintLine = 1;
}

bool BeginPrintJob(const std::string& title, int16_t copies) {
  PrintJobTitle = title;
  PrintLinesPerPage = 0;
  PrintStopState = 0;
  PrintPageNumber = 0;
  // Saved before SetPrintPageMetrics replaces it; a failed start and EndJobDrawing both restore
  // it.
  savedOutputPixelsPerInch = OutputPixelsPerInch;
  bool started = device != nullptr;
  if (started && PrintPreviewing) {
    // The job owns the preview from here on and deletes it, in EndPrintJob or in the failure
    // branch below.
    preview = previewMaker ? previewMaker() : nullptr;
    if (!preview) {
      ThrottledBeep();
      ShowAlert(GetMessageText(kMsgPreviewFailed), akErrorOK, true);
      started = false;
    } else {
      SetPrintPageMetrics();
      StartJobDrawing();
      UsePrintCanvas(preview->Canvas());
      PrintJobActive = true;
      // Needs the page size from SetPrintPageMetrics, so it cannot come earlier.
      preview->SetSize();
      // After Back the new window opens unzoomed; one click brings back the zoom the user had.
      if (PreviewZoomCarry) {
        preview->ZoomBtnClick();
        PreviewZoomCarry = false;
      }
    }
  } else if (started) {
    started = device->BeginDocument(title, copies);
    if (started) {
      PrintJobActive = true;
      SetPrintPageMetrics();
      StartJobDrawing();
      // Must precede the header, which draws on PrintCanvas. PrintPageNumber is 0 here, so page 1
      // is tested against the range.
      ChoosePrinterPage();
    }
  }
  if (!started) {
    delete preview;
    preview = nullptr;
    OutputPixelsPerInch = savedOutputPixelsPerInch;
    PrintJobActive = false;
    Printing = false;
    return false;
  }
  Platform().SetCursor(TCursorKind::Hourglass);
  PrintPageNumber = 0;
  PrintPageHeader();
  return true;
}

// Writes two lines of header and moves down three in all. With Alt held it moves the same three
// lines but writes nothing and leaves PrintPageNumber unchanged.
void PrintPageHeader() {
  if (IsAltKeyDown()) {
    AdvancePrintLines(3);
    return;
  }
  TCanvas* canvas = PrintCanvas;
  const TFontDescription previous = canvas->Font();
  canvas->SetFont(*PrintFonts[1], kBlack);
  if (!PrintPreviewing) canvas->SetSolidBrush(kWhite);
  AdvancePrintLines(1);
  const std::string file = DistributableMode ? "File: " + DistributableProgramPath + " (" +
                                                   std::to_string(DistributableModelNumber) + ")"
                                             : "File:" + PrintJobTitle;
  canvas->TextOut(PrintLeftMargin, PrintLineHeight * PrintLine, file);
  PrintPageNumber += 1;
  const int32_t error = ErrorNumber;
  // NewPrintPage reads this when the page is finished, to decide whether a preview page is shown.
  PageInRange = PrintAllPages || PageInPrintRange(PrintPageNumber);
  ErrorNumber = error;
  const std::string stamp = LocalTimeText("%x") + " " + LocalTimeText("%X") + "  Page " + std::to_string(PrintPageNumber);
  canvas->TextOut(PrintPageWidth - PrintRightMargin - canvas->TextWidth(stamp), PrintLineHeight * PrintLine, stamp);
  AdvancePrintLines(1);
  const std::string version = "KUV Ver. " + ProgramVersion;
  canvas->TextOut(PrintLeftMargin + (PrintPageWidth - PrintLeftMargin - PrintRightMargin - canvas->TextWidth(version)) / 2,
                  PrintLineHeight * PrintLine, version);
  AdvancePrintLines(1);
  // Gives a part that was interrupted by a page break its own font back on the new page.
  if (!PrintPreviewing) canvas->SetFont(previous, kBlack);
}

void AdvancePrintLines(int32_t n) {
  PrintLine += n;
  if (PrintJobActive && !breakingPage && PrintLine > PrintLinesPerPage - 3) {
    NewPrintPage();
    PrintLine += n;
  }
}

// Finishes the current page and begins the next with its header. After Cancel or Back it begins
// none and only sets the line counter to 0.
void NewPrintPage() {
  if (PrintStopState >= 2) {
    PrintLine = 0;
    return;
  }
  breakingPage = true;
  // Uses up a Next from the page before, so that WaitEvent does not find it still set.
  PrintStopState = 0;
  if (PrintPreviewing && preview) {
    // While replaying after Back, with page 2 as the target, page 1 is thrown away unseen, page 2
    // is shown and the target cleared, so later pages stop as usual. Pages outside the range are
    // never shown.
    if ((PreviewTargetPage != 0 && PreviewTargetPage != PrintPageNumber) || !PageInRange) {
      preview->ClearPage();
    } else {
      preview->Draw();
      preview->WaitEvent();
      PreviewTargetPage = 0;
    }
    UsePrintCanvas(preview->Canvas());
  }
  if (PrintJobActive) {
    if (!PrintPreviewing) ChoosePrinterPage();
    PrintLine = 1;
    PrintPageHeader();
    AdvancePrintLines(1);
  }
  breakingPage = false;
}

void EndPrintJob(bool) {
  if (PrintJobActive) {
    if (PrintPreviewing) {
      // Shows the last page, which no page break has done yet. PrintJobActive must still be true,
      // because the header drawn here moves PrintPageNumber one past the page shown, and
      // RunPrintJob counts back from that.
      NewPrintPage();
      delete preview;
      preview = nullptr;
    } else {
      device->EndDocument();
    }
    Platform().SetCursor(TCursorKind::Normal);
    PrintJobActive = false;
    // Comes after the last drawing, since it clears PrintCanvas and hands DrawCanvas back to the
    // screen.
    EndJobDrawing();
    if (!PrintPreviewing) DisposePrintFonts();
  }
  PrintPreviewing = false;
}

bool PageInPrintRange(int32_t page) {
  PageInRange = true;
  if (PrintAllPages) return true;
  size_t from = PrintPageRange.find_first_not_of(' ');
  // A range of nothing but spaces means all pages.
  if (from == std::string::npos) return true;
  std::string text = PrintPageRange.substr(from, PrintPageRange.find_last_not_of(' ') - from + 1);
  bool matched = false;
  // Cuts one item at a time and stops at the first match, so text after a match is not checked.
  // Spaces separate too: "3 - 7" falls into "3", "-" and "7", and for page 5 the lone hyphen is a
  // syntax error. Empty items, as in "1, 3", match nothing.
  while (!text.empty() && !matched) {
    size_t cut = 0;
    while (cut < text.size() && !IsRangeSeparator(text[cut])) ++cut;
    const std::string item = text.substr(0, cut);
    text = cut < text.size() ? text.substr(cut + 1) : std::string();
    matched = PageInRangeItem(item, page);
    if (ErrorNumber != 0) return false;
  }
  return matched;
}

// Lets the model reset call ResetPrintState through its hook.
void InstallPrintServices() { SetResetHook(TResetHook::PrintSettings, ResetPrintState); }

void ResetPrintState() {
  PrintPageRange.clear();
  PrintAllPages = true;
  PageInRange = true;
}

}  // namespace ombrel
