/*
 * Prints a text job to a PDF through the Qt print device and reads the PDF back as text. The
 * printer is selected, the device installed and the global preferences and print state set before
 * the job begins, and the rows are then drawn on the shared print canvas. It needs pdftotext and
 * is skipped without it.
 */
#include "platform/qt/QtPrintDevice.h"
#include "support/PdfText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/Preferences.h"
#include "core/ProgramInit.h"
#include "platform/PlatformServices.h"

namespace ombrel {
namespace {

using testing::PdfText;

TEST(QtPrintDeviceTest, PrintsPagesToAPdfFile) {
  if (!QFile::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "poppler-utils not installed";
  int argc = 1;
  char name[] = "platform_qt_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

  const std::vector<std::string> names = PrinterNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), kPrintToPdfName);

  const std::string pdf = QDir::tempPath().toStdString() + "/ombrel-print-test.pdf";
  TQtPrintDevice device;
  device.SelectPrinter(kPrintToPdfName, pdf);
  SetPrintDevice(&device);
  Preferences.PrinterFont = 1;
  Preferences.PrinterFontSize = 0;
  Preferences.PrintSpacing = 0;
  ProgramVersion = "1.0";
  ResetPrintState();
  PrintAllPages = false;
  PrintPageRange = "2-3";
  Printing = true;
  ASSERT_TRUE(BeginPrintJob("pump.kuv", 1));
  EXPECT_NEAR(PrintPixelsPerInch, 300, 2);
  // Enough rows to reach a fourth page, though the range asks for pages 2 and 3: unselected pages
  // must still be counted without reaching the PDF.
  const int32_t total = 4 * (PrintLinesPerPage - 5);
  for (int32_t i = 1; i <= total; ++i) {
    PrintCanvas->TextOut(PrintLeftMargin, PrintLineHeight * PrintLine, "row " + std::to_string(i));
    AdvancePrintLines(1);
  }
  EndPrintJob(false);
  Printing = false;
  // Uninstalled before `device` goes out of scope.
  SetPrintDevice(nullptr);
  EXPECT_GE(PrintPageNumber, 4);

  const std::string text = PdfText(pdf);
  // Two sheets: pages 2 and 3 of the job, each under its header.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2) << text;
  EXPECT_NE(text.find("File:pump.kuv"), std::string::npos);
  EXPECT_NE(text.find("Page 2"), std::string::npos);
  EXPECT_NE(text.find("Page 3"), std::string::npos);
  EXPECT_EQ(text.find("Page 1"), std::string::npos);
  EXPECT_NE(text.find("KUV Ver. 1.0"), std::string::npos);
}

}  // namespace
}  // namespace ombrel
