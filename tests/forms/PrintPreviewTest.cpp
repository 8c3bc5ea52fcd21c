// The print preview of a model with every kind of window, from File/Print as
// a user opens it: each page is shown, forward to the last, back to the first
// and forward again. CTest runs this offscreen and on an X display as well;
// with OMBREL_SHOTS naming a folder each page is photographed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>
#include <vector>

#include "core/ErrorState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "platform/PlatformServices.h"
#include "platform/qt/QtPrintDevice.h"
#include "diagram/DiagramRecords.h"
#include "plots/PlotWindow.h"
#include "plots/forms/PlotForm.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"
#include "printing/forms/PreviewDlg.h"
#include "printing/forms/PrintDlg.h"
#include "report/forms/ReportForm.h"
#include "shell/macros/MacroInterpreter.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// Something other than white on the page shown.
bool PageHasInk(const TPreviewDlg& preview) {
  const QImage image = preview.PageImage->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qGray(row[x]) < 128) return true;
  }
  return false;
}

// Pages through the preview of the running job: Next to the last page, Back
// to the first, Next to the last again, then Done. Each page a wait shows is
// recorded, with whether it was blank.
class TPreviewDriver {
 public:
  TPreviewDriver() {
    poll_.start(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Step(); });
  }
  std::vector<int32_t> pages;
  std::vector<int32_t> blankPages;
  bool done = false;

 private:
  void Step() {
    auto* preview = dynamic_cast<TPreviewDlg*>(ActivePrintPreview());
    // A page waits for the user: shown, and no button answered yet.
    if (!preview || !preview->isVisible() || PrintStopState != 0 || done) return;
    pages.push_back(PrintPageNumber);
    if (!PageHasInk(*preview)) blankPages.push_back(PrintPageNumber);
    if (const char* dir = std::getenv("OMBREL_SHOTS"); dir && pass_ == 0)
      preview->grab().save(QString("%1/preview-page-%2.png").arg(dir).arg(PrintPageNumber));
    if (pages.size() > 200) {
      ADD_FAILURE() << "the preview does not end";
      pass_ = 3;
    }
    if (pass_ == 0 && !preview->NextBtn->isEnabled()) pass_ = 1;
    if (pass_ == 1 && !preview->BackBtn->isEnabled()) pass_ = 2;
    if (pass_ == 2 && !preview->NextBtn->isEnabled()) pass_ = 3;
    if (pass_ == 0 || pass_ == 2) {
      preview->NextBtn->click();
    } else if (pass_ == 1) {
      preview->BackBtn->click();
    } else {
      done = true;
      preview->CancelBtn->click();
    }
  }
  QTimer poll_;
  int pass_ = 0;  // 0 forward, 1 back, 2 forward again, 3 done
};

// The pages a driver saw: 1 to the last, back to 1, and to the last again.
void ExpectForwardBackForward(const TPreviewDriver& driver, int32_t atLeast) {
  EXPECT_TRUE(driver.done);
  ASSERT_FALSE(driver.pages.empty());
  const int32_t last = *std::max_element(driver.pages.begin(), driver.pages.end());
  std::vector<int32_t> expected;
  for (int32_t p = 1; p <= last; ++p) expected.push_back(p);
  for (int32_t p = last - 1; p >= 1; --p) expected.push_back(p);
  for (int32_t p = 2; p <= last; ++p) expected.push_back(p);
  EXPECT_EQ(driver.pages, expected);
  EXPECT_GE(last, atLeast);
  EXPECT_TRUE(driver.blankPages.empty()) << driver.blankPages.front();
  EXPECT_FALSE(Printing);
  EXPECT_EQ(ActivePrintPreview(), nullptr);
}

class PrintPreviewTest : public testing::WindowTest {
 protected:
  void TearDown() override {
    PrintPageWidth = PrintPageHeight = 0;
    testing::WindowTest::TearDown();
  }
  // A solved model with a Parametric, a Lookup and an Integral table, arrays,
  // three property plots, a diagram, the Formatted window and a report of
  // several pages.
  void MakeModelWithEveryWindow() {
    Start();
    {
      std::ofstream model(folder / "m.txt", std::ios::binary);
      model << "T = 3\r\nP = 2*T\r\nQ = T^2\r\nA[1] = 1\r\nA[2] = A[1]*2\r\n"
            << "x = INTEGRAL(2*s, s, 0, 1, 0.1)\r\n$IntegralTable s:0.1, x\r\n";
      std::ofstream m(folder / "setup.emf", std::ios::binary);
      m << "OPEN " << (folder / "m.txt") << "\r\nSOLVE\r\n"
        << "NEWTABLE 'Runs' 60 T P Q\r\nSOLVETABLE 'Runs' 1..60\r\nNEWLOOK 'Look' ROWS=80 COLS=2\r\n"
        << "PROPPLOT STEAM TS 2 100 1000 0 DoQLines\r\nPROPPLOT R134A PH 1 40 0\r\n"
        << "PROPPLOT AIRH2O PSY 2 10 20 2 0.005 0.01 P=101.3\r\n";
    }
    const TMacroOutcome out = PlayMacro(folder / "setup.emf", false);
    ASSERT_EQ(out.End, TMacroEnd::RanToEnd) << out.LastError;
    ASSERT_EQ(PlotList.size(), 3u);
    // Each plot looked at once, as a user who made them did: their labels are
    // measured, so every pass through the job lays out the same pages.
    auto* plots = dynamic_cast<TPlotForm*>(frame()->ChildWindow(cwPlot));
    ASSERT_NE(plots, nullptr);
    for (int32_t i = 0; i < 3; ++i) {
      PlotWindow().SelectTab(i);
      plots->PlotArea->repaint();
    }
    // The diagram: a text and the value of P.
    for (const auto& [kind, variable, top, text] :
         {std::tuple<uint8_t, const char*, int16_t, const char*>{dkText, "", 10, "Pressure of the pump"},
          {dkOutput, "P", 40, ""}}) {
      TDiagramTextRec item;
      item.Kind = kind;
      CurrentProgramUnit = MainProgramUnit();
      item.Variable = *variable ? static_cast<int16_t>(FindVariable(variable)) : 0;
      item.Text = text;
      item.Bounds = {20, top, kNotMeasured, kNotMeasured};
      Diagram.TextItems.push_back(item);
    }
    main->FormattedEquations1Click();
    main->ReportWindow1Click();
    QApplication::processEvents();
    ASSERT_NE(ReportForm(), nullptr);
    QString report;
    for (int line = 1; line <= 150; ++line) report += QString("Report line %1\n").arg(line);
    ReportForm()->Editor->insertPlainText(report);
  }
  // File/Print, the windows chosen by `choose`, Preview paged through.
  void PreviewFromThePrintDialog(const std::function<void(TPrintDlg&)>& choose, TPreviewDriver& driver) {
    testing::WhenShown<TPrintDlg>([&](TPrintDlg& dialog) {
      choose(dialog);
      dialog.PreviewButton->click();
      dialog.CancelBtn->click();
    });
    frame()->Action("Print1")->trigger();
  }
};

// The road of a user: File/Print, every box ticked (the plots through their
// list's All), Preview.
TEST_F(PrintPreviewTest, EveryPageOfEveryKindOfWindowForwardAndBack) {
  MakeModelWithEveryWindow();
  std::vector<int32_t> kinds;
  TPreviewDriver driver;
  PreviewFromThePrintDialog(
      [&](TPrintDlg& dialog) {
        for (int32_t kind = 0; kind < static_cast<int32_t>(dialog.Boxes.size()); ++kind) {
          QCheckBox* box = dialog.Boxes[static_cast<size_t>(kind)];
          if (!box || !box->isEnabled()) continue;
          kinds.push_back(kind);
          if (box->checkState() == Qt::Checked) continue;
          testing::WhenShown<TPrintSelectDlg>([](TPrintSelectDlg& select) {
            select.AllButtonClick();
            select.OKBtnClick();
          });
          now += 1000;  // no double click
          box->click();
          QApplication::processEvents();
          EXPECT_EQ(box->checkState(), Qt::Checked) << kind;
        }
      },
      driver);
  for (int32_t kind : kPrintPartOrder)
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << "no box for kind " << kind;
  ExpectForwardBackForward(driver, 6);
  EXPECT_NE(LastPrintMacroLine().find(" PLOT1 PLOT2 PLOT3"), std::string::npos) << LastPrintMacroLine();
}

// Each kind of window alone (the Integral table goes with the Parametric
// table's box), its pages forward and back.
TEST_F(PrintPreviewTest, EachKindOfWindowAloneForwardAndBack) {
  MakeModelWithEveryWindow();
  for (int32_t kind : kPrintPartOrder) {
    if (kind == pkIntegral) continue;
    SCOPED_TRACE(kind);
    TPreviewDriver driver;
    PreviewFromThePrintDialog(
        [kind](TPrintDlg& dialog) {
          for (int32_t other : kPrintPartOrder) {
            TPrintPart* part = PrintPartOf(other);
            const bool on = other == kind || (kind == pkParametric && other == pkIntegral);
            const int32_t items = part && part->ItemCount ? part->ItemCount() : 1;
            for (int32_t i = 0; part && part->SetItemChosen && i < items; ++i) part->SetItemChosen(i, on);
            dialog.Boxes[static_cast<size_t>(other)]->setCheckState(on ? Qt::Checked : Qt::Unchecked);
          }
        },
        driver);
    // The plots, the report and the two tables together take more than a page.
    ExpectForwardBackForward(driver, kind == pkPlots || kind == pkReport || kind == pkParametric ? 2 : 1);
  }
}

// The ink of a page below its heading lines (the top 15 %), as fractions of
// the page's width and height.
QRectF InkBelowHeading(const QImage& page) {
  const QImage image = page.convertToFormat(QImage::Format_RGB32);
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = image.height() * 15 / 100; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(row[x]) >= 160) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  const double w = image.width(), h = image.height();
  return QRectF(QPointF(left / w, top / h), QPointF((right + 1) / w, (bottom + 1) / h));
}

// A plot printed to a PDF file lies where the preview showed it on its page:
// the same size, centred alike.
TEST_F(PrintPreviewTest, APrintedPlotIsThePreviewsPage) {
  if (!QFile::exists("/usr/bin/pdftoppm")) GTEST_SKIP() << "poppler-utils not installed";
  Start();
  {
    std::ofstream m(folder / "plot.emf", std::ios::binary);
    m << "PROPPLOT STEAM TS 2 100 1000 0 DoQLines\r\n";
  }
  const TMacroOutcome out = PlayMacro(folder / "plot.emf", false);
  ASSERT_EQ(out.End, TMacroEnd::RanToEnd) << out.LastError;
  // As a plot of a model just opened, whose texts the screen has not drawn:
  // none of them is measured yet, and the Plot window is closed.
  auto* plots = dynamic_cast<TPlotForm*>(frame()->ChildWindow(cwPlot));
  ASSERT_NE(plots, nullptr);
  plots->close();
  QApplication::processEvents();
  for (auto& t : PlotList[0]->TextItems) t->TextRight = t->TextBottom = 999;
  auto choosePlots = [](TPrintDlg& dialog) {
    for (int32_t kind : kPrintPartOrder)
      dialog.Boxes[static_cast<size_t>(kind)]->setCheckState(kind == pkPlots ? Qt::Checked : Qt::Unchecked);
    if (TPrintPart* part = PrintPartOf(pkPlots)) part->SetItemChosen(0, true);
  };
  QImage previewPage;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* preview = dynamic_cast<TPreviewDlg*>(ActivePrintPreview());
    if (!preview || !preview->isVisible() || PrintStopState != 0) return;
    if (previewPage.isNull()) previewPage = preview->PageImage->pixmap().toImage();
    preview->CancelBtn->click();
  });
  poll.start(10);
  testing::WhenShown<TPrintDlg>([&](TPrintDlg& dialog) {
    choosePlots(dialog);
    dialog.PreviewButton->click();
    dialog.CancelBtn->click();
  });
  frame()->Action("Print1")->trigger();
  poll.stop();
  ASSERT_FALSE(previewPage.isNull());

  const std::filesystem::path pdf = folder / "plot.pdf";
  testing::WhenShown<TPrintDlg>([&](TPrintDlg& dialog) {
    choosePlots(dialog);
    dialog.PdfPath = pdf.string();
    for (int i = 0; i < dialog.PrinterListBox->count(); ++i)
      if (dialog.PrinterListBox->item(i)->text() == kPrintToPdfName) dialog.PrinterListBox->setCurrentRow(i);
    dialog.OKBtnClick();
  });
  frame()->Action("Print1")->trigger();
  const std::filesystem::path png = folder / "plot";
  ASSERT_EQ(SpawnProgram("/usr/bin/pdftoppm", {"-r", "60", "-png", "-singlefile", pdf.string(), png.string()}, true), 0);
  const QImage printed(QString::fromStdString(png.string() + ".png"));
  ASSERT_FALSE(printed.isNull());
  if (const char* dir = std::getenv("OMBREL_SHOTS")) {
    previewPage.save(QString("%1/plot-preview-page.png").arg(dir));
    printed.save(QString("%1/plot-printed-page.png").arg(dir));
  }
  const QRectF shown = InkBelowHeading(previewPage), paper = InkBelowHeading(printed);
  ASSERT_FALSE(shown.isEmpty());
  ASSERT_FALSE(paper.isEmpty());
  EXPECT_NEAR(paper.width(), shown.width(), 0.02) << "printed " << paper.width() << " of the page's width";
  EXPECT_NEAR(paper.center().x(), shown.center().x(), 0.02);
  EXPECT_NEAR(paper.height(), shown.height(), 0.02);
  EXPECT_NEAR(paper.top(), shown.top(), 0.02);
  // The preview itself centres the plot and makes it large.
  EXPECT_NEAR(shown.center().x(), 0.5, 0.05);
  EXPECT_GT(shown.width(), 0.4);
}

}  // namespace
}  // namespace ombrel
