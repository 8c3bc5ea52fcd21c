/*
 * Runs print jobs on one QPrinter, for a printer or a PDF file. SelectPrinter sets the target
 * before BeginDocument opens a painter and a canvas on it; StartPage is then called for each page,
 * and EndDocument or AbortDocument closes the job. Page sizes and text metrics come from the same
 * printer, so layout and drawing share its pixels.
 */
#include "platform/qt/QtPrintDevice.h"

#include <QPageLayout>
#include <QPrinterInfo>
#include <cmath>

#include "platform/qt/QtText.h"

namespace ombrel {

std::vector<std::string> PrinterNames() {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(Win1252FromQt(name));
  // Added last and without condition, so the list is never empty.
  names.push_back(kPrintToPdfName);
  return names;
}

TQtPrintDevice::TQtPrintDevice() {
  // 300 pixels per inch keeps page coordinates well inside the canvas's range.
  printer_.setResolution(300);
  // The page is the whole sheet: the job keeps its own half-inch margins.
  printer_.setFullPage(true);
  const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
  if (defaultPrinter.isNull()) {
    SelectPrinter(kPrintToPdfName);
  } else {
    SelectPrinter(Win1252FromQt(defaultPrinter.printerName()));
  }
}

void TQtPrintDevice::SelectPrinter(const std::string& name, const std::string& pdfPath) {
  name_ = name;
  if (name == kPrintToPdfName) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(QtFromWin1252(pdfPath));
  } else {
    printer_.setOutputFormat(QPrinter::NativeFormat);
    printer_.setPrinterName(QtFromWin1252(name));
  }
}

int32_t TQtPrintDevice::PageWidth() { return printer_.pageLayout().paintRectPixels(printer_.resolution()).width(); }
int32_t TQtPrintDevice::PageHeight() { return printer_.pageLayout().paintRectPixels(printer_.resolution()).height(); }
int32_t TQtPrintDevice::PaperWidthMM() {
  // Rounds to the nearest millimetre: a sheet 215.9 wide gives 216.
  return static_cast<int32_t>(std::lround(printer_.pageLayout().fullRect(QPageLayout::Millimeter).width()));
}
int32_t TQtPrintDevice::PaperHeightMM() {
  return static_cast<int32_t>(std::lround(printer_.pageLayout().fullRect(QPageLayout::Millimeter).height()));
}

TTextMetrics QtMeasureOn(const TFontDescription& font, QPaintDevice* device) {
  const QFontMetrics m(QtFontOf(font), device);
  TTextMetrics t;
  t.AverageCharWidth = m.averageCharWidth();
  // Height leaves out the leading, which is returned separately and never below zero.
  t.Height = m.ascent() + m.descent();
  t.ExternalLeading = m.leading() > 0 ? m.leading() : 0;
  return t;
}

TTextMetrics TQtPrintDevice::Measure(const TFontDescription& font) { return QtMeasureOn(font, &printer_); }

bool TQtPrintDevice::BeginDocument(const std::string& title, int32_t copies) {
  if (printer_.outputFormat() == QPrinter::PdfFormat && printer_.outputFileName().isEmpty()) return false;
  printer_.setDocName(QtFromWin1252(title));
  // Zero or a negative count prints one copy.
  printer_.setCopyCount(std::max(1, copies));
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(&printer_)) {
    painter_.reset();
    return false;
  }
  canvas_ = std::make_unique<TQtCanvas>(*painter_);
  firstPageTaken_ = false;
  return true;
}

// The first call only sets the flag, so three calls make two page breaks and three sheets.
void TQtPrintDevice::StartPage() {
  // Beginning the painter opened the first sheet.
  if (firstPageTaken_) printer_.newPage();
  firstPageTaken_ = true;
}

void TQtPrintDevice::EndDocument() {
  if (painter_) painter_->end();
  // The canvas draws through the painter, so it goes first. A second call finds both empty and
  // does nothing.
  canvas_.reset();
  painter_.reset();
}

void TQtPrintDevice::AbortDocument() {
  // Must come while the painter is still active; ending it first would finish the job normally.
  printer_.abort();
  EndDocument();
}

}  // namespace ombrel
