#include "printing/PrintServices.h"

#include <gtest/gtest.h>

#include "core/ProgramState.h"
#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/Preferences.h"
#include "core/ProgramInit.h"
#include "platform/PlatformServices.h"
#include "support/FakePrintDevice.h"

namespace ombrel {
namespace {

using testing::FakePrintDevice;

class PrintServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessPlatform().shown.clear();
    HeadlessPlatform().altDown = false;
    Preferences.PrinterFont = 1;
    Preferences.PrinterFontSize = 0;
    Preferences.PrintSpacing = 2;
    ResetPrintState();
    PrintPreviewing = false;
    ClearError();
    SetPrintDevice(&device);
  }
  void TearDown() override {
    if (PrintJobActive) EndPrintJob(false);
    SetPrintDevice(nullptr);
    RegisterPrintPreview(nullptr);
  }
  // A job of `lines` body lines, each naming its number.
  void PrintLines(int32_t lines) {
    Printing = true;
    ASSERT_TRUE(BeginPrintJob("model.kuv", 1));
    for (int32_t i = 1; i <= lines; ++i) {
      PrintCanvas->TextOut(PrintLeftMargin, PrintLineHeight * PrintLine, "line " + std::to_string(i));
      AdvancePrintLines(1);
    }
    EndPrintJob(false);
    Printing = false;
  }
  FakePrintDevice device;
};

TEST_F(PrintServicesTest, PageRangeTable) {
  struct Case {
    const char* range;
    std::vector<int32_t> pages;  // of 1..6, those taken
  };
  const Case cases[] = {
      {"2 4-5", {2, 4, 5}},
      {"2,,4", {2, 4}},
      {"", {1, 2, 3, 4, 5, 6}},
      {"   ", {1, 2, 3, 4, 5, 6}},
      {" 3 ; 6 ", {3, 6}},
      {"5-3", {}},
  };
  PrintAllPages = false;
  for (const Case& c : cases) {
    PrintPageRange = c.range;
    for (int32_t page = 1; page <= 6; ++page) {
      const bool expected = std::find(c.pages.begin(), c.pages.end(), page) != c.pages.end();
      EXPECT_EQ(PageInPrintRange(page), expected) << '"' << c.range << "\" page " << page;
      EXPECT_EQ(ErrorNumber, 0);
    }
  }
  // "All" ignores whatever the range text holds.
  PrintAllPages = true;
  PrintPageRange = "1a";
  EXPECT_TRUE(PageInPrintRange(7));
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(PrintServicesTest, PageRangeErrorsNameTheCharacter) {
  const std::pair<const char*, char> cases[] = {{"1-3-5", '-'}, {"1a", 'a'}, {"-3", '-'}, {"2 4-", '-'}};
  PrintAllPages = false;
  for (const auto& [range, bad] : cases) {
    ClearError();
    PrintPageRange = range;
    EXPECT_FALSE(PageInPrintRange(1)) << range;
    EXPECT_EQ(ErrorNumber, kErrIllegalCharacter) << range;
    EXPECT_EQ(ErrorText, std::string("Illegal character ") + bad +
                             " was encountered while evaluating the page range.  Use a comma, or space to "
                             "separate page numbers and a hyphen to specify a range, e.g. 1,3,6-9.");
  }
}

TEST_F(PrintServicesTest, LineHeightsAndFonts) {
  device.fontHeight = 13;
  const std::pair<int16_t, int32_t> spacings[] = {{0, 16}, {1, 19}, {2, 26}};
  for (const auto& [spacing, height] : spacings) {
    Preferences.PrintSpacing = spacing;
    SetPrintPageMetrics();
    EXPECT_EQ(PrintLineHeight, height) << spacing;
  }
  EXPECT_EQ(PrintPixelsPerInch, 100);
  EXPECT_EQ(PrintLeftMargin, 50);
  EXPECT_EQ(PrintLinesPerPage, 1100 / 26);

  // At 72 pixels per inch the small font's height is its point size.
  device.width = 612;
  device.height = 791;
  const int32_t points[] = {7, 6, 7, 8, 9, 10, 12};
  for (int16_t index = 0; index <= 6; ++index) {
    Preferences.PrinterFontSize = index;
    SetPrintPageMetrics();
    EXPECT_EQ(PrintFonts[4]->Height, points[index]) << index;
    EXPECT_EQ(PrintFonts[1]->Face, "Arial");
    EXPECT_EQ(PrintFonts[2]->Weight, kBoldWeight);
    EXPECT_TRUE(PrintFonts[3]->Italic);
    EXPECT_EQ(PrintFonts[5]->Face, "Symbol");
    EXPECT_EQ(PrintFonts[6]->Height, points[index]);
  }

  // A page a few lines high still holds five.
  device.height = 40;
  SetPrintPageMetrics();
  EXPECT_EQ(PrintLinesPerPage, 5);
}

TEST_F(PrintServicesTest, HeaderAndLineCounting) {
  device.fontHeight = 13;
  ProgramVersion = "10.2";
  Printing = true;
  ASSERT_TRUE(BeginPrintJob("C:\\models\\pump.kuv", 3));
  EXPECT_EQ(device.title, "C:\\models\\pump.kuv");
  EXPECT_EQ(device.copies, 3);
  EXPECT_EQ(PrintLine, 4);
  EXPECT_EQ(PrintPageNumber, 1);
  EXPECT_TRUE(PrintingActive);
  EXPECT_EQ(DrawCanvas, PrintCanvas);

  PrintLine = PrintLinesPerPage - 4;
  AdvancePrintLines(2);
  EXPECT_EQ(PrintPageNumber, 2);
  EXPECT_EQ(PrintLine, 7);
  EndPrintJob(false);
  EXPECT_FALSE(PrintingActive);

  ASSERT_EQ(device.pages.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const auto& texts = device.pages[i]->texts;
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].Text, "File:C:\\models\\pump.kuv");
    EXPECT_EQ(texts[0].X, 50);
    EXPECT_EQ(texts[0].Y, 2 * 26);
    const std::string page = "  Page " + std::to_string(i + 1);
    EXPECT_EQ(texts[1].Text.substr(texts[1].Text.size() - page.size()), page);
    EXPECT_EQ(texts[1].X + 7 * static_cast<int32_t>(texts[1].Text.size()), 850 - 50);
    EXPECT_EQ(texts[1].Y, 2 * 26);
    EXPECT_EQ(texts[2].Text, "KUV Ver. 10.2");
    EXPECT_EQ(texts[2].X, 50 + (750 - 7 * 13) / 2);
    EXPECT_EQ(texts[2].Y, 3 * 26);
  }
}

// A distributable program names its own file and the model it runs.
TEST_F(PrintServicesTest, DistributableHeaderNamesTheProgramAndItsModel) {
  DistributableMode = true;
  DistributableProgramPath = "/opt/pump/pumpdemo";
  DistributableModelNumber = 3;
  Printing = true;
  ASSERT_TRUE(BeginPrintJob("pump.kuv", 1));
  EndPrintJob(false);
  DistributableMode = false;
  ASSERT_FALSE(device.pages.empty());
  EXPECT_EQ(device.pages[0]->texts.at(0).Text, "File: /opt/pump/pumpdemo (3)");
}

TEST_F(PrintServicesTest, AltHeldLeavesOutTheHeader) {
  HeadlessPlatform().altDown = true;
  Printing = true;
  ASSERT_TRUE(BeginPrintJob("m", 1));
  EXPECT_EQ(PrintLine, 4);
  EXPECT_EQ(PrintPageNumber, 0);
  NewPrintPage();
  EXPECT_EQ(PrintPageNumber, 0);
  EndPrintJob(false);
  for (const auto& page : device.pages) EXPECT_TRUE(page->texts.empty());
}

TEST_F(PrintServicesTest, PageTooShortForItsHeaderStillEnds) {
  device.fontHeight = 300;  // 1100 / 600 < 5 lines
  PrintLines(12);
  EXPECT_EQ(PrintLinesPerPage, 5);
  // Every body line lands on a page; none is lost.
  int32_t bodyLines = 0;
  for (const auto& page : device.pages)
    for (const auto& t : page->texts) bodyLines += t.Text.rfind("line ", 0) == 0;
  EXPECT_EQ(bodyLines, 12);
  EXPECT_TRUE(device.ended);
}

TEST_F(PrintServicesTest, PagesOutsideTheRangeAreNotSent) {
  device.fontHeight = 13;  // 36 body lines on page 1, 34 on the others: five pages
  PrintAllPages = false;
  PrintPageRange = "2-3";
  PrintLines(170);
  EXPECT_EQ(PrintPageNumber, 5);
  ASSERT_EQ(device.pages.size(), 2u);
  EXPECT_NE(device.Page(0).find("  Page 2"), std::string::npos);
  EXPECT_NE(device.Page(1).find("  Page 3"), std::string::npos);
  EXPECT_EQ(device.Page(0).find("  Page 1"), std::string::npos);
  EXPECT_EQ(device.Page(1).find("  Page 4"), std::string::npos);
}

TEST_F(PrintServicesTest, FailedStartsLeaveTheJobIdle) {
  device.failBegin = true;
  Printing = true;
  EXPECT_FALSE(BeginPrintJob("m", 1));
  EXPECT_FALSE(Printing);
  EXPECT_FALSE(PrintJobActive);

  // No preview window can be made.
  device.failBegin = false;
  Printing = true;
  PrintPreviewing = true;
  EXPECT_FALSE(BeginPrintJob("m", 1));
  EXPECT_FALSE(Printing);
  ASSERT_FALSE(HeadlessPlatform().shown.empty());
  EXPECT_EQ(HeadlessPlatform().shown.back().text, "Preview initiation failed.");
}

}  // namespace
}  // namespace ombrel
