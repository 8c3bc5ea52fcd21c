// The print job's device on Qt: a system print queue, or a PDF file.
#pragma once

#include <QPainter>
#include <QPrinter>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/QtCanvas.h"
#include "printing/PrintServices.h"

namespace ombrel {

// Always listed after the system's queues; it asks for a file.
inline constexpr const char* kPrintToPdfName = "Print to PDF file";

// The system's print queues, then "Print to PDF file".
std::vector<std::string> PrinterNames();

class TQtPrintDevice : public TPrintDevice {
 public:
  TQtPrintDevice();
  // A queue by name, or kPrintToPdfName with the file the pages go to.
  void SelectPrinter(const std::string& name, const std::string& pdfPath = "");
  std::string PrinterName() const { return name_; }
  QPrinter& Printer() { return printer_; }

  int32_t PageWidth() override;
  int32_t PageHeight() override;
  int32_t PaperWidthMM() override;
  int32_t PaperHeightMM() override;
  TTextMetrics Measure(const TFontDescription& font) override;
  bool BeginDocument(const std::string& title, int32_t copies) override;
  void StartPage() override;
  TCanvas* Canvas() override { return canvas_.get(); }
  void EndDocument() override;
  void AbortDocument() override;

 private:
  QPrinter printer_{QPrinter::HighResolution};
  std::string name_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<TQtCanvas> canvas_;
  bool firstPageTaken_ = false;
};

// Text metrics of a font as drawn on `device`.
TTextMetrics QtMeasureOn(const TFontDescription& font, QPaintDevice* device);

}  // namespace ombrel
