// The one print job of the program: its page metrics, fonts and line counter,
// the four job operations and the page-range test. Every window prints through
// this state; the job draws on a device (printer, PDF file, test recorder) or
// into the preview.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/DisplayFonts.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

// What a print job supplies: its metrics and fonts (the printing services
// fill it; until then nothing prints).
struct TPrintMetrics {
  int32_t CharWidth = 7;
  int32_t LineHeight = 15;
  int32_t LeftMargin = 0;
  int32_t RightMargin = 0;
  int32_t PageWidth = 0;
  int32_t PixelsPerInch = 96;
  bool InColor = false;
  std::array<TFontDescription, 6> Fonts;
};

// A printer as the job needs it. Pages are started by the job only for the
// pages that are printed, so a sheet is never sent empty.
class TPrintDevice {
 public:
  virtual ~TPrintDevice() = default;
  // The printable page in device pixels and the paper in millimetres.
  virtual int32_t PageWidth() = 0;
  virtual int32_t PageHeight() = 0;
  virtual int32_t PaperWidthMM() = 0;
  virtual int32_t PaperHeightMM() = 0;
  virtual bool Landscape() { return PageWidth() > PageHeight(); }
  // Text metrics of a font on this device.
  virtual TTextMetrics Measure(const TFontDescription& font) = 0;
  // False when the device cannot start (the caller reports it).
  virtual bool BeginDocument(const std::string& title, int32_t copies) = 0;
  // Begins the next sheet (the first one on the first call).
  virtual void StartPage() = 0;
  // The canvas of the sheet being drawn; after BeginDocument it always exists
  // and measures as the device does, even before the first sheet.
  virtual TCanvas* Canvas() = 0;
  virtual void EndDocument() = 0;
  virtual void AbortDocument() { EndDocument(); }
};

// The preview window as the job drives it; the window registers a maker.
class TPrintPreview {
 public:
  virtual ~TPrintPreview() = default;
  // The canvas of the page being drawn, at the device's page size.
  virtual TCanvas* Canvas() = 0;
  // Lays the window out for the page size.
  virtual void SetSize() = 0;
  // Shows the page drawn so far.
  virtual void Draw() = 0;
  // Shows the window and waits until Next, Back or Cancel sets PrintStopState,
  // then starts a blank page.
  virtual void WaitEvent() = 0;
  // Throws away what the page holds.
  virtual void ClearPage() = 0;
  virtual bool Zoomed() const = 0;
  virtual void ZoomBtnClick() = 0;
  // Next enabled or not, Cancel captioned "Done" on the last page.
  virtual void SetLastPage() = 0;
};
using TPrintPreviewMaker = TPrintPreview* (*)();
void RegisterPrintPreview(TPrintPreviewMaker maker);
// The preview of the running job, or nullptr.
TPrintPreview* ActivePrintPreview();

// The device the next job prints on; the Print dialog or a test chooses it.
void SetPrintDevice(TPrintDevice* device);
TPrintDevice* CurrentPrintDevice();
// Chooses the program's printer for a job that opens no Print dialog (the
// macro PRINT); false when there is none to print on. Unset: the current device.
extern bool (*PreparePrintDevice)();

extern bool Printing;
extern bool PrintPreviewing;
extern bool PrintJobActive;
extern TCanvas* PrintCanvas;
extern int32_t PrintPageWidth, PrintPageHeight;
extern int32_t PrintPixelsPerInch, PrintPixelsPerInchX;
extern int32_t PrintLeftMargin, PrintRightMargin;
extern int32_t PrintLineHeight;
extern int32_t PrintCharWidth;
extern int32_t PrintLinesPerPage;
extern int32_t PrintLine;
extern int32_t PrintPageNumber;
extern std::string PrintJobTitle;
extern int32_t PrintCopies;
// 0 running; 1 Next pressed; 2 cancelled; 99 Back pressed. Above 1 the
// printing routines stop drawing.
extern int32_t PrintStopState;
extern int32_t PreviewTargetPage;
extern bool PreviewZoomCarry;
extern bool PrintAllPages;
extern std::string PrintPageRange;
extern bool PageInRange;
// Slots 1..6 (0 unused): normal, bold, italic, small, Symbol, small Symbol.
extern std::array<std::optional<TFontDescription>, 7> PrintFonts;

constexpr int32_t kPrintStopNext = 1;
constexpr int32_t kPrintStopCancel = 2;
constexpr int32_t kPrintStopBack = 99;

bool BeginPrintJob(const std::string& title, int16_t copies);
void AdvancePrintLines(int32_t n);
void NewPrintPage();
void EndPrintJob(bool stopped);
// Also the syntax check of PrintPageRange: a wrong character sets 376.
bool PageInPrintRange(int32_t page);

void SetPrintPageMetrics();
void CreatePrintFonts();
void DisposePrintFonts();
void PrintPageHeader();
bool IsAltKeyDown();

// The model reset's share: every page in range again, every window never printed.
void ResetPrintState();
// Fills the model reset's printing slot.
void InstallPrintServices();

}  // namespace ombrel
