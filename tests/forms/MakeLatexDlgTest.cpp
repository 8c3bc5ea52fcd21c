/*
 * Drives the dialog that turns a model into a LaTeX document, from the proposals it makes to a
 * finished PDF. Each test sets the state that FormActivate reads (solved flag, print parts,
 * LatexLinks), then activates a dialog and works its boxes by clicks. That state is shared by the
 * whole program, so it has to be set before FormActivate and put back afterwards. The last test
 * solves a table, runs pdflatex and searches the text that comes back from the PDF.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "platform/JpegWriter.h"
#include "platform/SystemSettings.h"
#include "report/LatexDialog.h"
#include "printing/PrintJob.h"
#include "report/forms/MakeLatexDlg.h"
#include "solver/analysis/TableRuns.h"
#include "support/PdfText.h"
#include "support/WindowTest.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

// LatexLinks is emptied before and after each test, because the handlers set in a test may refer
// to its locals, which are gone once it ends.
class MakeLatexDlgTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    LatexLinks = {};
  }
  void TearDown() override {
    LatexLinks = {};
    DefaultFolder = keptDefault_;
    WindowTest::TearDown();
  }
  // The settings file goes to the test's folder, not beside the program.
  void SettingsInFolder() {
    // The old folder is kept for TearDown to put back. Call this once per test: a second call
    // would keep the temporary folder as the old one.
    keptDefault_ = DefaultFolder;
    DefaultFolder = folder.path();
  }
  std::string keptDefault_;
};

// A picture for the diagram's stand-in: a blue band on white.
bool WriteDiagramPicture(const std::string& path) {
  TRasterImage image;
  if (!MakeRasterImage(240, 120, image)) return false;
  for (int32_t y = 0; y < image.Height; ++y)
    for (int32_t x = 0; x < image.Width; ++x) {
      // Three bytes to a pixel, 240 pixels to a row. The pixel x = 2, y = 1 starts at (240 + 2) *
      // 3 = 726.
      const size_t p = (static_cast<size_t>(y) * 240 + static_cast<size_t>(x)) * 3;
      // Both bounds are exclusive, so the band covers rows 41 to 79. The third byte is 255 in band
      // and background alike, which makes 40, 80, 255 a blue on white.
      const bool band = y > 40 && y < 80;
      image.Pixels[p] = band ? 40 : 255;
      image.Pixels[p + 1] = band ? 80 : 255;
      image.Pixels[p + 2] = 255;
    }
  const TJpegResult jpeg = JpegFileBytes(image, false, 75);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.Bytes.data()),
                                              static_cast<std::streamsize>(jpeg.Bytes.size()));
  return jpeg.Ok;
}

TEST_F(MakeLatexDlgTest, ProposalsCaptionsAndUnitSwitch) {
  Start();
  SettingsInFolder();
  TMakeLatexDlg dialog;
  // Must be set before FormActivate, which makes the file name and the title from it.
  dialog.ModelFileName = folder / "pump.kuv";
  dialog.FormActivate();
  EXPECT_EQ(dialog.LatexFNE->text().toStdString(), folder / "pump.tex");
  EXPECT_EQ(dialog.TitleE->text().toStdString(), "pump");
  EXPECT_EQ(dialog.EquationsBox->text().toStdString(), "[X] Equations");
  EXPECT_EQ(dialog.SolutionBox->text().toStdString(), "[ ] Solution") << "not solved";
  EXPECT_FALSE(dialog.SolutionBox->isEnabled());
  EXPECT_FALSE(dialog.ReportBox->isEnabled()) << "no Report window text";
  dialog.EquationsBox->click();
  EXPECT_EQ(dialog.EquationsBox->text().toStdString(), "[ ] Equations");
  dialog.incmP->click();
  EXPECT_EQ(dialog.incmP->text().toStdString(), "cm");
  // 6.5 in * 2.54 = 16.51 cm; the second click divides again and gets back to 6.5 without a
  // rounding remainder.
  EXPECT_EQ(dialog.TextWidthE->text().toStdString(), "16.51");
  dialog.incmP->click();
  EXPECT_EQ(dialog.TextWidthE->text().toStdString(), "6.5");
  EXPECT_FALSE(dialog.SolutionBox->isEnabled()) << "the unit switch leaves the boxes as they were";
  dialog.doPDFCB->click();
  // Showing a PDF makes sense only when one is made, so switching that off both clears this box
  // and disables it.
  EXPECT_FALSE(dialog.ShowPDFCB->isEnabled());
  EXPECT_FALSE(dialog.ShowPDFCB->isChecked());
  if (const char* hold = std::getenv("OMBREL_LATEX_DIALOG_HOLD_MS")) {
    dialog.show();
    // The timer is started first, because exec does not return until the dialog is closed. This
    // branch is for looking at the dialog by eye and checks nothing.
    QTimer::singleShot(std::atoi(hold), &dialog, [&dialog] { dialog.reject(); });
    dialog.exec();
  }
}

// With a tab per program unit the Solution box counts the chosen tabs, and the
// unit and landscape switches leave that caption as it is.
TEST_F(MakeLatexDlgTest, SolutionTabsCountedThroughTheSwitches) {
  Start();
  SettingsInFolder();
  TPrintPart* registered = PrintPartOf(pkSolution);
  ASSERT_NE(registered, nullptr);
  // A copy, not the pointer: the registration below replaces the part, and this is what gets
  // registered again at the end.
  const TPrintPart kept = *registered;
  const bool keptSolved = SolutionValid;
  std::vector<bool> chosen = {true, false, true};
  TPrintPart tabs;
  tabs.ItemCount = [] { return 3; };
  // Reads the vector by reference, so the part must not be used once the test has ended. Tabs 0
  // and 2 of the three are chosen, which gives the 2 in the caption.
  tabs.ItemChosen = [&chosen](int32_t i) { return chosen[static_cast<size_t>(i)]; };
  RegisterPrintPart(pkSolution, tabs);
  Preferences.ShowLocalVariables = 1;
  SolutionValid = true;
  {
    // The block ends the dialog while the three-tab part is still registered.
    TMakeLatexDlg dialog;
    dialog.FormActivate();
    EXPECT_EQ(dialog.SolutionBox->text().toStdString(), "[2] Solution Windows");
    EXPECT_EQ(dialog.State.SolutionTabsChosen, 2);
    dialog.incmP->click();
    dialog.LandScapeCB->click();
    EXPECT_EQ(dialog.SolutionBox->text().toStdString(), "[2] Solution Windows");
    EXPECT_TRUE(dialog.LandScapeCB->isChecked());
    // The unit changed first, so the 9 in that landscape swaps in shows as 9 * 2.54 = 22.86 cm.
    EXPECT_EQ(dialog.TextWidthE->text().toStdString(), "22.86") << "9 in, swapped with the width";
  }
  SolutionValid = keptSolved;
  RegisterPrintPart(pkSolution, kept);
}

// A solved model with a Parametric table, a diagram and a Report field made
// into a PDF; pdftotext reads it back.
TEST_F(MakeLatexDlgTest, SolvedModelBecomesAPdf) {
  if (ProgramOnSearchPath(kPdfLatexName).empty()) GTEST_SKIP() << "pdflatex is not installed (texlive-latex-base)";
  if (!QFile::exists(testing::kPdfToText)) GTEST_SKIP() << "pdftotext is not installed (poppler-utils)";
  Start();
  Type("\"!Pump sizing\"\nL = 3 [m] \"pipe length\"\ny = 2*v + 1\nz = v^2/4 + CONVERT(ft, m)\n"
       "h_dot = sqrt(z)*Sum(y, i=1, 3)*L");
  // Compiles the model without solving it, so that FindVariable below has its variables to look
  // among.
  main->CheckFormat1Click();
  ASSERT_EQ(ErrorNumber, 0);
  CurrentProgramUnit = MainProgramUnit();
  // Entry 0 is only a filler, so that v, y and z stand at 1 to 3, matching the table's column
  // numbers.
  ParametricColumnVars = {0};
  for (const char* name : {"v", "y", "z"}) ParametricColumnVars.push_back(static_cast<int16_t>(FindVariable(name)));
  TTableWindow* w = SetUpTable(tkParametric, 4, 3);
  ASSERT_NE(w, nullptr);
  // v gets its run number as value, 1 to 4; y and z are left for SolveTable to work out.
  for (int32_t r = 1; r <= 4; ++r) w->SetmyCell(kShownTable, tkParametric, 1.0L * r, r, 1, 1);
  // "&" and "%" have a meaning of their own in LaTeX, so this name comes through to the PDF only
  // if it is escaped.
  w->Name = "Runs & 50% load";
  w->MultipleTableRefresh();
  w->CurrentRecord()->PrintChosen = 1;
  TableFirstRun = 1;
  TableLastRun = 4;
  SolveTable();
  ASSERT_EQ(ErrorNumber, 0);
  SolutionValid = true;

  const int32_t length = FindVariable("L");
  // The tagged passage holds the variable's index, found after compiling, and its value. In the
  // PDF it must appear as L=3[m], with the unit added and the tags gone.
  LatexLinks.ReportPlainTextWithTags = [length] {
    return "The pipe is ##03_" + std::to_string(length) + "_L=3##99 long.\r\nIts cost is $120 & 5% tax.";
  };
  LatexLinks.DiagramHasItems = [] { return true; };
  LatexLinks.MakeDiagramJpg = [](const std::string& path, int32_t, bool) { return WriteDiagramPicture(path); };

  SettingsInFolder();
  // The diagram follows the main diagram's print flag, which the Print dialog shares.
  bool diagramChosen = false;
  LatexLinks.DiagramChosen = [&diagramChosen] { return diagramChosen; };
  LatexLinks.SetDiagramChosen = [&diagramChosen](bool on) { diagramChosen = on; };
  {
    // The diagram has items, yet its box starts unticked: the print flag decides, not the presence
    // of a diagram.
    TMakeLatexDlg unchosen;
    unchosen.ModelFileName = folder / "pump.kuv";
    unchosen.FormActivate();
    EXPECT_EQ(unchosen.DiagramBox->text().toStdString(), "[ ] Diagram");
  }
  diagramChosen = true;
  TMakeLatexDlg dialog;
  dialog.ModelFileName = folder / "pump.kuv";
  dialog.FormActivate();
  EXPECT_EQ(dialog.SolutionBox->text().toStdString(), "[X] Solution");
  EXPECT_EQ(dialog.ReportBox->text().toStdString(), "[X] Report");
  EXPECT_EQ(dialog.DiagramBox->text().toStdString(), "[X] Diagram");
  EXPECT_EQ(dialog.ParTableBox->text().toStdString(), "[X] Parametric Table");
  // Keeps the finished PDF from being opened, which the empty openedDocuments list confirms
  // further down.
  dialog.ShowPDFCB->setChecked(false);
  dialog.DeleteTEXCB->setChecked(false);
  // Lets pdflatex really be started from the test's platform; it has to be set before
  // CreateBClick.
  platform().allowOutsidePrograms = true;
  const bool created = dialog.CreateBClick();
  const std::string tex = folder / "pump.tex";
  ASSERT_TRUE(created) << (shown().empty() ? std::string() : shown().back().text) << "\n"
                       << [&] {
                            // Runs only when the assertion fails, since the message is built just
                            // then, and adds what pdflatex logged to the failure report.
                            std::ifstream log(folder / "pump.log");
                            return std::string((std::istreambuf_iterator<char>(log)), {});
                          }();
  const std::string pdf = folder / "pump.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_TRUE(std::filesystem::exists(folder / "pump_D.jpg"));
  // The log is cleared away after a successful run, while the diagram's picture stays beside the
  // PDF.
  EXPECT_FALSE(std::filesystem::exists(folder / "pump.log"));
  EXPECT_TRUE(platform().openedDocuments.empty()) << "Display PDF document was off";
  EXPECT_TRUE(std::filesystem::exists(folder / "KUV_TEX.ini"));
  const std::string text = testing::PdfText(pdf);
  for (const char* shownText : {"pump", "Equations", "Solution", "Pump sizing", "pipe length", "Runs & 50% load",
                                "Run", "Report", "L=3[m]", "$120 & 5% tax"})
    EXPECT_NE(text.find(shownText), std::string::npos) << shownText << "\n" << text;
  // Run 3: y = 2*3 + 1 = 7, z = 9/4 + 0.3048 = 2.5548; the last run (v = 4)
  // stays in the Solution: y = 9.
  EXPECT_NE(text.find("2.555"), std::string::npos) << text;
  EXPECT_NE(text.find("y=9"), std::string::npos) << text;
  if (const char* shot = std::getenv("OMBREL_LATEX_PAGE_PNG"))
    SpawnProgram("/usr/bin/pdftoppm", {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", pdf, shot}, true);
}

}  // namespace
}  // namespace ombrel
