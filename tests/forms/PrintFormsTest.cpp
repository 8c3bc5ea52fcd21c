/*
 * Drives the print dialogs: the preview, the selection lists, the Print dialog itself and its
 * progress window. What can be printed is described by registered TPrintPart callbacks, and the
 * Print dialog runs the chosen parts against a print device, here writing a PDF whose text is read
 * back. Page size, page number and the preview's answer pass through globals, so tests set them
 * before the calls that read them. Parts registered by a test refer to its local variables and
 * have to be cleared before it returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "core/ErrorState.h"
#include "core/WindowLinks.h"
#include "platform/qt/QtPrintDevice.h"
#include "support/PdfText.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"
#include "printing/forms/PreviewDlg.h"
#include "printing/forms/PrintDlg.h"
#include "printing/forms/PrintProgressDlg.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "solver/analysis/TableRuns.h"
#include "tables/TableStore.h"
#include "results/forms/SolutionForm.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

using testing::PdfText;

class PrintFormsTest : public testing::WindowTest {
 protected:
  void TearDown() override {
    // The page size is global and would otherwise reach the next test; zero is the state it is
    // left in.
    PrintPageWidth = PrintPageHeight = 0;
    testing::WindowTest::TearDown();
  }
  static void ChoosePdfPrinter(TPrintDlg& dialog) {
    // The PDF entry is found by name because its row depends on the printers installed on the
    // machine.
    for (int i = 0; i < dialog.PrinterListBox->count(); ++i)
      if (dialog.PrinterListBox->item(i)->text() == kPrintToPdfName) dialog.PrinterListBox->setCurrentRow(i);
  }
  // A part of `items` items, the flags kept here.
  void Register(int32_t kind, std::vector<bool>& flags, bool showing = false) {
    TPrintPart part;
    part.Exists = [] { return true; };
    part.Showing = [showing] { return showing; };
    // The callbacks hold a reference to the caller's vector, which therefore has to outlive the
    // registration.
    part.ItemCount = [&flags] { return static_cast<int32_t>(flags.size()); };
    // vector<bool> hands out a proxy object; the cast returns a plain bool instead.
    part.ItemChosen = [&flags](int32_t i) { return bool(flags[static_cast<size_t>(i)]); };
    part.SetItemChosen = [&flags](int32_t i, bool on) { flags[static_cast<size_t>(i)] = on; };
    part.Print = [](int32_t) {};
    RegisterPrintPart(kind, part);
  }
};

TEST_F(PrintFormsTest, PreviewLayoutAndKeys) {
  // The page is taller than wide, which is what gives the preview its Zoom button.
  PrintPageWidth = 2550;
  PrintPageHeight = 3300;
  // The screen size is passed in, so the layout does not depend on the machine: a height of 600
  // leaves 580 for the scroll box, and a width of 1280 leaves 1160 when zoomed.
  TPreviewDlg preview(QSize(1280, 600));
  preview.SetSize();
  // isVisibleTo is used because the dialog is not shown yet, when isVisible would be false for
  // every child.
  EXPECT_TRUE(preview.ZoomBtn->isVisibleTo(&preview));
  EXPECT_EQ(preview.ScrollBox->height(), 580);
  preview.ZoomBtnClick();
  EXPECT_EQ(preview.ScrollBox->width(), 1280 - 120);
  EXPECT_EQ(preview.ZoomBtn->text(), "Zoom Out");
  preview.show();
  QApplication::processEvents();
  QScrollBar* v = preview.ScrollBox->verticalScrollBar();
  // The page has to be zoomed and shown before this, or there might be no range to scroll and the
  // key checks would prove nothing.
  ASSERT_GT(v->maximum(), 0);
  v->setValue(v->maximum());
  const int before = v->value();
  preview.FormKeyDown(Qt::Key_PageUp);
  // Page Up moves by the visible height less 24 pixels, so a strip of the previous view stays in
  // sight.
  EXPECT_EQ(before - v->value(), preview.ScrollBox->viewport()->height() - 24);
  preview.FormKeyDown(Qt::Key_Home);
  EXPECT_EQ(v->value(), 0);

  // Enter presses Next, and on the last page (Next disabled) Done.
  PrintStopState = 0;
  // The answer was cleared just before, so the value found afterwards can only come from this key.
  preview.FormKeyDown(Qt::Key_Return);
  EXPECT_EQ(PrintStopState, kPrintStopNext);
  preview.SetLastPage();
  EXPECT_EQ(preview.CancelBtn->text(), "Done");
  preview.FormKeyDown(Qt::Key_Return);
  EXPECT_EQ(PrintStopState, kPrintStopCancel);
  preview.hide();

  // Back is disabled on page 1 (a stopped job returns at once).
  PrintPageNumber = 1;
  PrintStopState = kPrintStopCancel;
  // WaitEvent sets up the Back button from PrintPageNumber before it returns, which is what the
  // two page numbers test.
  preview.WaitEvent();
  EXPECT_FALSE(preview.BackBtn->isEnabled());
  PrintPageNumber = 2;
  preview.WaitEvent();
  EXPECT_TRUE(preview.BackBtn->isEnabled());

  // A landscape page has no Zoom button.
  std::swap(PrintPageWidth, PrintPageHeight);
  TPreviewDlg landscape(QSize(1280, 800));
  landscape.SetSize();
  EXPECT_FALSE(landscape.ZoomBtn->isVisibleTo(&landscape));
}

TEST_F(PrintFormsTest, SelectionListResultsAndCancel) {
  std::vector<bool> flags{true, false, false};
  Register(pkParametric, flags);
  {
    TPrintSelectDlg select(pkParametric);
    // The box's click and the text's click of one press toggle once.
    select.ItemClicked(1, 1000);
    select.ItemClicked(1, 1080);
    select.OKBtnClick();
    // Result sums up the flags: 0 for none chosen, 1 for all and 2 for some. Here two of three are
    // on.
    EXPECT_EQ(select.Result, 2);
    EXPECT_EQ(flags, (std::vector<bool>{true, true, false}));
  }
  {
    TPrintSelectDlg select(pkParametric);
    select.ItemClicked(2, 1000);
    select.OKBtnClick();
    // The first block left rows 0 and 1 on; adding row 2 completes the list and gives 1.
    EXPECT_EQ(select.Result, 1);
  }
  {
    TPrintSelectDlg select(pkParametric);
    // One click per row turns all three off. Cancel then drops these changes, so both the result
    // and the flags still say all.
    for (int row = 0; row < 3; ++row) select.ItemClicked(row, 1000 + 200 * row);
    select.CancelBtnClick();
    EXPECT_EQ(select.Result, 1);
    EXPECT_EQ(flags, (std::vector<bool>{true, true, true}));
  }
  {
    TPrintSelectDlg select(pkParametric);
    for (int row = 0; row < 3; ++row) select.ItemClicked(row, 1000 + 200 * row);
    select.OKBtnClick();
    // The same clicks confirmed with OK leave nothing chosen.
    EXPECT_EQ(select.Result, 0);
  }
  // The registered part refers to the local `flags`, so it is removed before they go out of scope.
  ClearPrintParts();
}

TEST_F(PrintFormsTest, BadPageRangeKeepsTheDialogOpen) {
  TQtPrintDevice device;
  TPrintDlg dialog(device);
  dialog.PdfPath = folder.path() + "/x.pdf";
  dialog.show();
  QApplication::processEvents();
  dialog.PagesRB->setChecked(true);
  dialog.PageRangeEdit->setText("1a");
  dialog.OKBtnClick();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_FALSE(platform().shown.empty());
  // The first 36 characters, up to and including the blank after "encountered", are compared; the
  // rest of the message is left open.
  EXPECT_EQ(platform().shown.back().text.substr(0, 36), "Illegal character a was encountered ");
  // The faulty text is kept for the user to correct.
  EXPECT_EQ(dialog.PageRangeEdit->text(), "1a");
  dialog.reject();
}

// A solved model printed from the Print dialog to a PDF file.
TEST_F(PrintFormsTest, ASolvedModelPrintsToPdf) {
  // The page text is checked with the help of pdftotext, so a machine without it skips the test
  // and does not fail it.
  if (!QFile::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "poppler-utils not installed";
  Start();
  // Adding the equations gives 2x = 14.25, so x = 7.125, the value looked for in the PDF.
  Type("x + y = 10\nx - y = 4.25");
  QTest::keyClick(frame(), Qt::Key_F2);
  QApplication::processEvents();
  MacroRecording = true;
  // The recording is emptied first, so the single line found later has to come from this print.
  RecordedMacroLines().clear();
  TQtPrintDevice device;
  TPrintDlg dialog(device);
  const std::string pdf = folder.path() + "/solved.pdf";
  dialog.PdfPath = pdf;
  dialog.show();
  QApplication::processEvents();
  // A fresh model checks the windows showing: Equations and Solution, not the Residuals.
  EXPECT_EQ(dialog.Boxes[pkEquations]->checkState(), Qt::Checked);
  // Comparing with Unchecked also accepts a box that is partly checked.
  EXPECT_NE(dialog.Boxes[pkSolution]->checkState(), Qt::Unchecked);
  EXPECT_EQ(dialog.Boxes[pkResiduals]->checkState(), Qt::Unchecked);
  EXPECT_FALSE(dialog.Boxes[pkPlots]->isEnabled());
  ChoosePdfPrinter(dialog);
  dialog.OKBtnClick();
  EXPECT_EQ(LastPrintMacroLine(), "PRINT  Equ Sol");
  ASSERT_EQ(RecordedMacroLines().size(), 1u);
  EXPECT_EQ(PrintSelection[pkSolution], 1);
  EXPECT_EQ(PrintSelection[pkResiduals], 0);
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("File:(Untitled)"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 1"), std::string::npos);
  EXPECT_NE(text.find("KUV Ver. "), std::string::npos);
  EXPECT_NE(text.find("x - y = 4.25"), std::string::npos) << text;
  EXPECT_NE(text.find("x = 7.125"), std::string::npos) << text;

  // After a print the same choices come back.
  TPrintDlg again(device);
  again.show();
  QApplication::processEvents();
  EXPECT_NE(again.Boxes[pkSolution]->checkState(), Qt::Unchecked);
  EXPECT_EQ(again.Boxes[pkResiduals]->checkState(), Qt::Unchecked);
  again.reject();
}

// The progress window answers a key or an Abort click once; the Print dialog
// polls it between parts, so an Abort during a part ends the job after it.
TEST_F(PrintFormsTest, ProgressAbortStopsTheJobBetweenParts) {
  {
    TPrintProgressDlg progress;
    progress.show();
    EXPECT_EQ(progress.Panel->text(), "Printing in progress...");
    EXPECT_FALSE(progress.Aborted());
    const int beeps = platform().beeps;
    QTest::mouseClick(progress.AbortBtn, Qt::LeftButton);
    // Aborted reports a request and clears it, so the second call is false until the next click or
    // key.
    EXPECT_TRUE(progress.Aborted());
    EXPECT_EQ(platform().beeps, beeps + 1);
    EXPECT_FALSE(progress.Aborted());
    QTest::keyClick(&progress, Qt::Key_Escape);
    EXPECT_TRUE(progress.Aborted());
    EXPECT_TRUE(progress.isVisible());
    // The click beeped once; Escape adds no beep, so the count stays where it was.
    EXPECT_EQ(platform().beeps, beeps + 1);
  }
  std::vector<int32_t> printed;
  TQtPrintDevice device;
  TPrintDlg dialog(device);
  for (int32_t kind : {pkEquations, pkResiduals, pkReport}) {
    TPrintPart part;
    part.Exists = [] { return true; };
    part.Showing = [] { return true; };
    // `kind` is captured by value, because each part needs its own; the list and the dialog are
    // captured by reference and outlive the print.
    part.Print = [&printed, &dialog, kind](int32_t) {
      printed.push_back(kind);
      EXPECT_TRUE(dialog.Progress->isVisible());
      // The abort arrives while the first part is printing. That part still finishes, and the two
      // after it are not started.
      if (kind == pkEquations) dialog.Progress->AbortClicked();
    };
    RegisterPrintPart(kind, part);
  }
  dialog.PdfPath = folder.path() + "/abort.pdf";
  dialog.show();
  QApplication::processEvents();
  ChoosePdfPrinter(dialog);
  dialog.OKBtnClick();
  EXPECT_EQ(printed, std::vector<int32_t>{pkEquations});
  EXPECT_FALSE(dialog.Progress->isVisible());
  ClearPrintParts();
}

// Kind 999 edits LibraryManager.txt: short lines are ignored, the flag is
// compared upper-cased, OK writes "name Y"/"name N", a failed write gives 616.
TEST_F(PrintFormsTest, LibraryManagerListReadsAndWritesTheFile) {
  const std::string path = folder.path() + "/LibraryManager.txt";
  // Binary mode keeps the line ends exactly as written. "x" and "ab" are the lines too short to
  // count, the blanks before c.dlf are dropped, and the lower-case y counts as a yes.
  std::ofstream(path, std::ios::binary) << "b.LIB N\r\na.lib y\r\nx\r\n  c.dlf Y\r\nab\r\n";
  TPrintSelectDlg select(TPrintSelectDlg::kLibraryManager);
  EXPECT_EQ(select.windowTitle(), "Indicate files in \\USERLIB that automatically load");
  select.LoadLibraryManager(path);
  ASSERT_EQ(select.List->count(), 3);
  // The list shows the entries in the reverse of the file's order.
  const char* names[] = {"c.dlf", "a.lib", "b.LIB"};
  const Qt::CheckState states[] = {Qt::Checked, Qt::Checked, Qt::Unchecked};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(select.List->item(i)->text(), names[i]);
    EXPECT_EQ(select.List->item(i)->checkState(), states[i]);
  }
  select.NoneButtonClick();
  EXPECT_EQ(select.List->item(0)->checkState(), Qt::Unchecked);
  select.AllButtonClick();
  // With all checked again and the middle row cleared, OK should write Y, N, Y, which is the
  // result 2 for some.
  select.List->item(1)->setCheckState(Qt::Unchecked);
  select.OKBtnClick();
  EXPECT_EQ(select.Result, 2);
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file is written in the list's order, so the entries come out reversed, with the flags in
  // upper case.
  EXPECT_EQ(written, "c.dlf Y\r\na.lib N\r\nb.LIB Y\r\n");

  // Its folder cannot be made: a file stands in its place.
  std::ofstream(folder.path() + "/file") << "x";
  const std::string unwritable = folder.path() + "/file/LibraryManager.txt";
  TPrintSelectDlg gone(TPrintSelectDlg::kLibraryManager);
  gone.LoadLibraryManager(unwritable);
  // A file that cannot be read gives an empty list; the message comes when OK tries to save.
  EXPECT_EQ(gone.List->count(), 0);
  gone.OKBtnClick();
  ASSERT_FALSE(platform().shown.empty());
  EXPECT_EQ(platform().shown.back().text,
            "An unexpected error was encountered while trying to save file " + unwritable +
                ".  Please be sure that you have permission to save files in this directory and that the disk is not full.");
}

// A model with a Parametric table, solved and printed from the Print dialog
// to PDF: the page header and the table's solved cells are on the page.
// OMBREL_KEEP_PDF names a file to keep the PDF in for a look at the page.
TEST_F(PrintFormsTest, ASolvedParametricTablePrintsToPdf) {
  if (!QFile::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "poppler-utils not installed";
  Start();
  Type("y = 2*x + 1\nz = x^2");
  main->CheckFormat1Click();
  CurrentProgramUnit = MainProgramUnit();
  // Slot 0 is a filler, so that x, y and z become columns 1, 2 and 3.
  ParametricColumnVars = {0};
  for (const char* name : {"x", "y", "z"}) ParametricColumnVars.push_back(static_cast<int16_t>(FindVariable(name)));
  TTableWindow* w = SetUpTable(tkParametric, 12, 3);
  ASSERT_NE(w, nullptr);
  // Values are entered for x alone, from 0.25 in run 1 to 3 in run 12; y and z are left for
  // SolveTable to fill.
  for (int32_t r = 1; r <= 12; ++r) w->SetmyCell(kShownTable, tkParametric, 0.25L * r, r, 1, 1);
  w->MultipleTableRefresh();
  // The run range has to be set before SolveTable is called.
  TableFirstRun = 1;
  TableLastRun = 12;
  SolveTable();
  ASSERT_EQ(ErrorNumber, 0);
  TQtPrintDevice device;
  TPrintDlg dialog(device);
  const std::string pdf = folder.path() + "/table.pdf";
  dialog.PdfPath = pdf;
  dialog.show();
  QApplication::processEvents();
  ASSERT_TRUE(dialog.Boxes[pkParametric]->isEnabled());
  EXPECT_NE(dialog.Boxes[pkParametric]->checkState(), Qt::Unchecked) << "the table window shows";
  // The Equations box is checked explicitly, so the macro line can be expected to name both parts.
  dialog.Boxes[pkEquations]->setCheckState(Qt::Checked);
  ChoosePdfPrinter(dialog);
  dialog.OKBtnClick();
  EXPECT_EQ(LastPrintMacroLine(), "PRINT  Equ PAR1");
  const std::string text = PdfText(pdf);
  for (const char* shown : {"File:(Untitled)", "Page 1", "KUV Ver. ", "Parametric Table: Table 1", "Run 12"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  // Run 12: x = 3, y = 7, z = 9.
  EXPECT_NE(text.find("Run 12"), std::string::npos);
  const size_t run12 = text.find("Run 12");
  // The search starts at "Run 12", so digits in the page header or in earlier runs cannot satisfy
  // it.
  EXPECT_NE(text.find('7', run12), std::string::npos);
  EXPECT_NE(text.find('9', run12), std::string::npos);
  if (const char* keep = std::getenv("OMBREL_KEEP_PDF")) QFile::copy(QString::fromStdString(pdf), keep);
}

}  // namespace
}  // namespace ombrel
