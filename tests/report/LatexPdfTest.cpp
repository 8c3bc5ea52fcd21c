/*
 * Builds real PDFs from generated LaTeX and checks the text that can be read back out of them. A
 * stub editor supplies the equations, CreateLatexReport writes the .tex file named in the dialog
 * state and has pdflatex build it, and PdfText makes the PDF searchable. The last test goes past
 * the writer and gives a .tex file of its own to BuildLatexPdf. The registered editor,
 * DefaultFolder and LatexLinks are global, so the tests that change them put them back before the
 * first ASSERT that could leave the test early. Without pdflatex on the search path the tests are
 * skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/CharTables.h"
#include "core/ProgramState.h"
#include "core/UnitConversion.h"
#include "core/WindowLinks.h"
#include "platform/SystemSettings.h"
#include "report/LatexDialog.h"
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
  // The whole text counts as one line whatever line breaks it holds, so LineText ignores its
  // index. Code that needs true line positions cannot be tested with this stub.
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
class LatexPdfTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    testing::EngineTest::SetUp();
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so the lines below are
    // reached only with pdflatex installed.
    if (ProgramOnSearchPath(kPdfLatexName).empty()) GTEST_SKIP() << "pdflatex is not installed (texlive-latex-base)";
    platform().allowOutsidePrograms = true;
    InitCharacterTables('.');
    LoadUnitsTable(testing::BuiltProgramFolder());
  }
};

TEST_F(LatexPdfTest, RewrittenEquationsBuildWithoutErrors) {
  THeadlessPlatform& headless = platform();
  testing::TempFolder folder;
  const std::string keptDefault = DefaultFolder;
  DefaultFolder = folder.path();
  TextEditor editor;
  // Each line brings another kind of construct: TeX's special characters in a comment and in a
  // string, a $ directive, a fraction, a number with an exponent, Greek names, subscripts, array
  // elements, a function with an IF block, a line continued with & and a unit with a power.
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
  // The registration holds a pointer to a local object, so it has to be cleared before the test
  // returns.
  RegisterEquationsEditor(&editor);
  TMakeLatexState d;
  d.IncludeDiagram = d.IncludeArrays = d.IncludeIntegralTables = d.IncludeReport = false;
  d.LatexFNE = folder / "check.tex";
  // The title holds all ten characters that TeX treats specially.
  d.TitleE = "Check $ & % # _ ^ ~ \\ {}";
  d.ShowPDFCB = false;
  // Left on, a successful build would delete the .tex and .log files.
  d.DeleteTEXCB = false;
  d.ColorCB = true;
  const bool ok = CreateLatexReport(d);
  RegisterEquationsEditor(nullptr);
  DefaultFolder = keptDefault;
  // Read only if the assertion fails, since gtest evaluates the streamed message just then.
  std::ifstream log(folder / "check.log");
  ASSERT_TRUE(ok) << (headless.shown.empty() ? "" : headless.shown.back().text) << "\n"
                  << std::string((std::istreambuf_iterator<char>(log)), {});
  const std::string text = testing::PdfText(folder / "check.pdf");
  // The title is looked for up to # and the string from & on, so the search does not depend on how
  // _, ^ and ~ come out as PDF text.
  for (const char* shown : {"Equations", "Energy balance & 100% effort #1", "mass flow", "& c%", "Check $ & % #"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

// A file that cannot be opened gives an empty string, so callers need no check of their own.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A model sent by someone else must not read the reader's files into the
// report nor write files: its comments, units and Report text stay text.
TEST_F(LatexPdfTest, HostileModelTextReadsAndWritesNothing) {
  testing::TempFolder folder;
  const std::string keptDefault = DefaultFolder;
  DefaultFolder = folder.path();
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before TeX runs.
  std::ofstream(folder / "secret.tex") << "SECRETWORDXYZ\n";
  const std::string secret = (std::filesystem::path(folder.path()) / "secret.tex").string();
  TextEditor editor;
  // The same request comes as an absolute path, as a name relative to the report's folder, after
  // changed brace categories, and as ^^5c, TeX's notation for the character with hex code 5C, the
  // backslash. It stands in comments and in a unit, as the two are written out differently.
  editor.text =
      "\"!a \\input /etc/hostname  b\"\r\n"
      "\"!leak \\input " + secret + "  end\"\r\n"
      "\"rel \\input secret  end\"\r\n"
      "\"\\catcode`\\{=1 \\catcode`\\}=2 \\immediate\\openout5=victim.txt \\immediate\\write5{owned}"
      "\\immediate\\closeout5\"\r\n"
      "\"hat ^^5cinput secret\"\r\n"
      "x = 3 [\\input secret] \"\\input secret\"\r\n"
      "\"tilde a~b\"\r\n"
      "P = 100 [kPa]\r\nT = 25 [C]\r\n";
  RegisterEquationsEditor(&editor);
  const TLatexLinks keptLinks = LatexLinks;
  LatexLinks.ReportPlainTextWithTags = [] { return std::string("r \\input secret \\openout5=victim.txt"); };
  TMakeLatexState d;
  d.IncludeDiagram = d.IncludeArrays = d.IncludeIntegralTables = false;
  d.IncludeReport = true;
  d.LatexFNE = folder / "hostile.tex";
  d.ShowPDFCB = false;
  d.DeleteTEXCB = false;
  const bool ok = CreateLatexReport(d);
  LatexLinks = keptLinks;
  RegisterEquationsEditor(nullptr);
  DefaultFolder = keptDefault;
  ASSERT_TRUE(ok) << FileText(folder / "hostile.log");
  const std::string text = testing::PdfText(folder / "hostile.pdf");
  // The word looked for is shorter than the one in the file, so a line break in its last letters
  // would not hide it.
  EXPECT_EQ(text.find("SECRETWORD"), std::string::npos) << text;
  std::string host = FileText("/etc/hostname");
  while (!host.empty() && (host.back() == '\n' || host.back() == ' ')) host.pop_back();
  // A very short host name could match the model's own words: a machine called "rel" would be
  // found in the third comment.
  if (host.size() >= 4) {
    EXPECT_EQ(text.find(host), std::string::npos) << host << "\n" << text;
  }
  // The name is relative and TeX runs in the folder of the .tex file, so a written file would
  // appear here.
  EXPECT_FALSE(std::filesystem::exists(folder / "victim.txt"));
  // The text is printed as written.
  for (const char* shown : {"\\input /etc/hostname", "\\immediate\\openout5=victim.txt", "r \\input secret"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  // The tilde may be read back as ASCII or as the small tilde U+02DC, bytes CB 9C. The literal is
  // split because "\x9Cb" would take the b as a further hex digit.
  EXPECT_TRUE(text.find("a~b") != std::string::npos || text.find("a\xCB\x9C" "b") != std::string::npos) << text;
}

// TeX itself, whatever the report holds, reads and writes only in the
// report's folder.
TEST_F(LatexPdfTest, PdfLatexRunsWithParanoidFileAccess) {
  THeadlessPlatform& headless = platform();
  testing::TempFolder outside;
  testing::TempFolder folder;
  std::ofstream(outside / "secret.tex") << "SECRETWORDXYZ\n";
  // Written directly, so no escaping by the report writer stands between these commands and TeX;
  // only the settings of the run can refuse them.
  std::ofstream(folder / "hand.tex") << "\\documentclass{article}\\begin{document}A \\input{" << (outside / "secret.tex")
                                     << "} B \\immediate\\openout5=" << (outside / "victim.txt")
                                     << " \\immediate\\write5{owned}\\immediate\\closeout5 C\\end{document}\n";
  TMakeLatexState d;
  d.LatexFileName = folder / "hand.tex";
  d.ShowPDFCB = false;
  d.DeleteTEXCB = false;
  // The result is ignored because a refused \input may end the run with an error; the start
  // request and the files decide the test.
  BuildLatexPdf(d);
  ASSERT_FALSE(headless.startRequests.empty());
  const auto& env = headless.startRequests.back().limits.environment;
  // The value p is TeX's paranoid mode, which refuses absolute paths outside the output folder and
  // paths that climb to a parent folder.
  EXPECT_NE(std::find(env.begin(), env.end(), "openin_any=p"), env.end());
  EXPECT_NE(std::find(env.begin(), env.end(), "openout_any=p"), env.end());
  // TeX macros can loop for ever, so the run must have a limit.
  EXPECT_GT(headless.startRequests.back().limits.timeLimitSeconds, 0);
  EXPECT_EQ(testing::PdfText(folder / "hand.pdf").find("SECRETWORD"), std::string::npos);
  EXPECT_EQ(FileText(folder / "hand.log").find("SECRETWORD"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(outside / "victim.txt"));
}

}  // namespace
}  // namespace ombrel
