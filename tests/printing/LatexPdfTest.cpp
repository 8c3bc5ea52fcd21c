/*
 * Builds a PDF from a short equations text and checks that its words can be read back. The text
 * passes through an in-memory editor to CreateLatexReport, and the finished PDF is searched as
 * plain text. The registered editor and DefaultFolder are global, so the test puts both back
 * before its first fatal check. Where pdflatex is absent it skips itself before touching either.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/CharTables.h"
#include "core/ProgramState.h"
#include "core/UnitConversion.h"
#include "core/WindowLinks.h"
#include "printing/LatexDialog.h"
#include "support/EngineTest.h"
#include "support/PdfText.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

// The editor the writer reads the equations from.
class TextEditor : public TEquationsEditor {
 public:
  std::string text;
  std::string Text() const override { return text; }
  void SetText(const std::string& t) override { text = t; }
  void ClearText() override { text.clear(); }
  int32_t SelStart() const override { return 0; }
  int32_t SelLength() const override { return 0; }
  void SetSelection(int32_t, int32_t) override {}
  void SetSelText(const std::string&) override {}
  int32_t LineFromChar(int32_t) const override { return 0; }
  // The whole text counts as one line, so LineText ignores its index and returns everything, line
  // ends included.
  int32_t LineCount() const override { return 1; }
  int32_t LineStart(int32_t) const override { return 0; }
  std::string LineText(int32_t) const override { return text; }
  void ReplaceLine(int32_t, const std::string&) override {}
  void ShowRange(int32_t, int32_t, int32_t) override {}
  void ColorRange(int32_t, int32_t, int32_t) override {}
  void UnhiliteRange(int32_t, int32_t) override {}
  void SetHideSelection(bool) override {}
  void BringForward() override {}
};

// Every construct the writer rewrites must come out as LaTeX that pdflatex
// takes without an error.
class LatexPdfTest : public testing::EngineTest {};

TEST_F(LatexPdfTest, RewrittenEquationsBuildWithoutErrors) {
  if (!std::filesystem::exists(kDefaultPdfLatexPath)) GTEST_SKIP() << "pdflatex is not installed (texlive-latex-base)";
  THeadlessPlatform& headless = platform();
  headless.allowOutsidePrograms = true;
  InitCharacterTables('.');
  LoadUnitsTable(testing::BuiltProgramFolder());
  testing::TempFolder folder;
  // This must be a copy taken before the assignment below, or the restore would only write the
  // temporary folder back.
  const std::string keptDefault = DefaultFolder;
  DefaultFolder = folder.path();
  TextEditor editor;
  // The literals join into one string with CR LF line ends; the equation for z runs over two lines
  // through its trailing &.
  editor.text =
      "\"!Energy balance & 100% effort #1 {braces}\"\r\n"
      "$TabStops 1 2 in\r\n"
      "m_dot = 2.5 [kg/s] \"mass flow\"\r\n"
      "Q_dot = m_dot*c_p*(T_out - T_in)/(1+x^2) + CONVERT(kJ/kg, J/kg)\r\n"
      "DELTAT = T_out - T_in; alpha = 1.5E-03\r\n"
      "y = Integral(f, t, 0, 10) + FACTORIAL(n+1) + sin(theta)^2\r\n"
      "s$ = 'a_b & c%'\r\n"
      "A[1] = x[2] + T_in_max\r\n"
      "FUNCTION f(x)\r\n  IF (x > 0) THEN\r\n    f := x\r\n  ELSE\r\n    f := -x\r\n  ENDIF\r\nEND\r\n"
      "z = a + b + &\r\n c\r\n"
      "w = 3 [m^2/s-K]\r\n";
  RegisterEquationsEditor(&editor);
  TMakeLatexState d;
  d.IncludeDiagram = d.IncludeArrays = d.IncludeIntegralTables = d.IncludeReport = false;
  d.LatexFNE = folder / "check.tex";
  d.TitleE = "Check $ & % # _ ^ ~ \\ {}";
  d.ShowPDFCB = false;
  d.DeleteTEXCB = false;
  d.ColorCB = true;
  // The result is kept rather than asserted here: a failing ASSERT_TRUE returns at once and would
  // leave the global pointer aimed at a destroyed local editor.
  const bool ok = CreateLatexReport(d);
  RegisterEquationsEditor(nullptr);
  DefaultFolder = keptDefault;
  // If there is no log, the stream reads as empty and the failure message just lacks that part.
  std::ifstream log(folder / "check.log");
  ASSERT_TRUE(ok) << (headless.shown.empty() ? "" : headless.shown.back().text) << "\n"
                  << std::string((std::istreambuf_iterator<char>(log)), {});
  const std::string text = testing::PdfText(folder / "check.pdf");
  // EXPECT lets the loop go on, so one run reports each missing text.
  for (const char* shown : {"Equations", "Energy balance & 100% effort #1", "mass flow", "& c%", "Check $ & % #"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

}  // namespace
}  // namespace ombrel
