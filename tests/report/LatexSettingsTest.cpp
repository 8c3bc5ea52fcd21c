/*
 * Checks how the LaTeX dialog's choices are proposed, converted, stored and read back, and how the
 * PDF build picks, starts and cleans up after its program. WriteLatexSettings puts a
 * TMakeLatexState into two KUV_TEX.ini files, one in DefaultFolder and one in the user's
 * configuration folder, and only the second names the PDF program; ReadLatexSettings brings the
 * values back. The fixture points DefaultFolder and ProgramFolder at temporary folders, and small
 * shell scripts take the place of pdflatex.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ProgramState.h"
#include "fuzz/LatexSettingsHarness.h"
#include "report/LatexDialog.h"
#include "support/CorpusReplay.h"
#include "support/EngineTest.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

class LatexSettingsTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Saved after the base class has set up and restored before it tears down, so the base finds
    // the values it left.
    keptDefault_ = DefaultFolder;
    keptProgram_ = ProgramFolder;
    DefaultFolder = folder.path();
    ProgramFolder = program.path();
  }
  void TearDown() override {
    DefaultFolder = keptDefault_;
    ProgramFolder = keptProgram_;
    EngineTest::TearDown();
  }
  // Trailing blanks are kept, and the expected lines below rely on that; a file that does not
  // exist gives an empty list.
  static std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  testing::TempFolder folder, program, home;
  // Fixed when the fixture is constructed, before SetUp changes the two folder globals.
  std::string ownFile = userFolders.Config() + "/KUV_TEX.ini";
  std::string keptDefault_, keptProgram_;
};

TEST_F(LatexSettingsTest, ProposalsAndSwitches) {
  // Only the .kuv ending is dropped from the title: pump.kuv gives "pump", but pump.txt keeps its
  // ending.
  std::string tex, title;
  ProposeLatexNames("/srv/models/pump.kuv", tex, title);
  EXPECT_EQ(tex, "/srv/models/pump.tex");
  EXPECT_EQ(title, "pump");
  ProposeLatexNames("/srv/models/pump.txt", tex, title);
  EXPECT_EQ(title, "pump.txt");
  ProposeLatexNames("", tex, title);
  EXPECT_EQ(tex, "");

  TMakeLatexState d;
  SwitchLatexTextUnit(d);
  EXPECT_EQ(d.TextUnit, "cm");
  // 6.5 in = 16.51 cm, 9 in = 22.86 cm, 1 in = 2.54 cm.
  EXPECT_EQ(d.TextWidthE, "16.51");
  EXPECT_EQ(d.TextHeightE, "22.86");
  EXPECT_EQ(d.LeftMarginE, "2.54");
  EXPECT_EQ(d.TopMarginE, "2.54");
  d.TopMarginE = "wide";
  // Going back divides by 2.54: 16.51 gives 6.5 and 22.86 gives 9, printed without trailing zeros.
  SwitchLatexTextUnit(d);
  EXPECT_EQ(d.TextUnit, "in");
  EXPECT_EQ(d.TextWidthE, "6.5");
  EXPECT_EQ(d.TextHeightE, "9");
  EXPECT_EQ(d.TopMarginE, "wide") << "a value that is no number stays";

  // Landscape swaps width and height, and page numbers are off afterwards.
  SwitchLatexLandscape(d, true);
  EXPECT_EQ(d.TextWidthE, "9");
  EXPECT_EQ(d.TextHeightE, "6.5");
  EXPECT_FALSE(d.PageNoCB);

  // The arguments are the number chosen and the number there are. With a single item the bracket
  // holds a mark; with more it holds the count, and the plural follows the number chosen, so 1 of
  // 3 stays "Lookup Table".
  EXPECT_EQ(GroupCaption(1, 1, "Plot"), "[X] Plot");
  EXPECT_EQ(GroupCaption(0, 1, "Plot"), "[ ] Plot");
  EXPECT_EQ(GroupCaption(2, 3, "Parametric Table"), "[2] Parametric Tables");
  EXPECT_EQ(GroupCaption(1, 3, "Lookup Table"), "[1] Lookup Table");
}

TEST_F(LatexSettingsTest, FileReadsBackLineForLine) {
  TMakeLatexState d;
  d.LatexFNE = "/srv/models/pump.tex";
  d.TitleE = "Pump report";
  d.PdfLatexPath = "/opt/tex/bin/pdflatex";
  d.DiagramWidthE = "4.5";
  d.DiagramUnit = "cm";
  d.CommentsSeparateCB = true;
  d.LeftJB = false;
  d.SolutionTabsChosen = 1;
  // The five column counts 3, 5, 12, 7 and 4 all differ, so two lines written in the wrong order
  // would show.
  d.NSolnCols = 3;
  d.NArrayCols = 5;
  d.NParTableCols = 12;
  d.NLookupCols = 7;
  d.IncludeIntegralTables = false;
  d.NIntegralCols = 4;
  d.FontSizeV = 12;
  d.ColorCB = true;
  d.JPGQual = 90;
  d.LandScapeCB = true;
  d.PageNoCB = false;
  d.DeleteTEXCB = false;
  WriteLatexSettings(d);
  // The lines carry no names, so their order is the format. "1 3" is the chosen Solution tab and
  // its 3 columns, "0 4" the integral tables switched off with 4 columns, and the L ends a
  // landscape page line.
  const std::vector<std::string> expected = {
      "1   //Version number: do not change", "/opt/tex/bin/pdflatex", "/srv/models/pump.tex", "Pump report",
      "4.5 cm", "1 1 1 1 0 ", "1 3", "1 5", "12", "7", "0 4", "5.0 in", "12 1 0 90", "in 6.5 9 1.0 1.0 L",
      "1 1 0 "};
  // The working folder's file names no program; the user's own keeps the choice.
  std::vector<std::string> inFolder = expected;
  // The program line is emptied, not left out, so the lines after it keep their positions.
  inFolder[1].clear();
  EXPECT_EQ(Lines(folder / "KUV_TEX.ini"), inFolder);
  EXPECT_EQ(Lines(ownFile), expected);

  // The Solution tabs and the integral flag come from the model, not the file.
  TMakeLatexState back;
  // Set before the read, because the stored title is taken over only when the stored .tex name is
  // this one.
  back.LatexFNE = "/srv/models/pump.tex";
  back.SolutionTabsChosen = 1;
  back.IncludeIntegralTables = false;
  ASSERT_TRUE(ReadLatexSettings(back, true));
  // The expected lines include the program path, which only the user's own file holds, so the read
  // must have taken it from there.
  EXPECT_EQ(LatexSettingsLines(back), expected);

  // Another .tex file keeps the title proposed from the model.
  TMakeLatexState other;
  other.LatexFNE = "/srv/models/fan.tex";
  other.TitleE = "fan";
  ASSERT_TRUE(ReadLatexSettings(other, true));
  EXPECT_EQ(other.TitleE, "fan");
}

TEST_F(LatexSettingsTest, DamagedLinesKeepTheirDefaults) {
  std::ofstream(folder / "KUV_TEX.ini") << "1   //Version\n\n\nx\nwide\n1\n1 99\n1 abc\n0\n-3\n1\n5.0\nxx 1\n"
                                           "in 6.5 high 1 1\n";
  TMakeLatexState d;
  ASSERT_TRUE(ReadLatexSettings(d, false));
  // Comparing with a fresh state keeps most of these checks valid when a default changes.
  const TMakeLatexState defaults;
  EXPECT_EQ(d.NSolnCols, defaults.NSolnCols);
  EXPECT_EQ(d.NArrayCols, defaults.NArrayCols);
  EXPECT_EQ(d.NParTableCols, defaults.NParTableCols);
  EXPECT_EQ(d.NLookupCols, defaults.NLookupCols);
  EXPECT_EQ(d.FontSizeV, defaults.FontSizeV);
  EXPECT_EQ(d.DiagramUnit, "in");
  EXPECT_EQ(d.TextHeightE, "9");
  EXPECT_EQ(d.LineNumbersCB, defaults.LineNumbersCB);
  EXPECT_TRUE(shown().empty());
}

TEST_F(LatexSettingsTest, PdfBuildProgramAndArguments) {
  TMakeLatexState d;
  d.LatexFileName = folder / "my report.tex";
  // A chosen program that does not exist is not replaced by one from the search path: the user
  // gets a message and nothing is started.
  d.PdfLatexPath = folder / "missing-pdflatex";
  EXPECT_FALSE(BuildLatexPdf(d));
  ASSERT_EQ(shown().size(), 1u);
  // rfind with position 0 can only match at the start, so this tests for a prefix.
  EXPECT_EQ(shown()[0].text.rfind("Click the Setup button", 0), 0u);
  EXPECT_TRUE(platform().startRequests.empty());

  // A program that fails: 635, and the log stays for the user.
  const std::string failing = folder / "failing-tex";
  // The third argument is the .tex name; basename cuts its ending, so the script writes "my
  // report.log" into its current folder, which also shows that the working folder was set. The
  // quotes are needed for the blank in the name.
  std::ofstream(failing) << "#!/bin/sh\necho log > \"$(basename \"$3\" .tex).log\"\nexit 1\n";
  std::filesystem::permissions(failing, std::filesystem::perms::owner_all);
  platform().allowOutsidePrograms = true;
  d.PdfLatexPath = failing;
  EXPECT_FALSE(BuildLatexPdf(d));
  ASSERT_EQ(platform().startRequests.size(), 1u);
  const auto& run = platform().startRequests[0];
  EXPECT_EQ(run.program, failing);
  // The arguments are passed as separate strings, so the blank needs no quoting, and the file name
  // needs no folder because the program runs inside it.
  EXPECT_EQ(run.args, (std::vector<std::string>{"-interaction=nonstopmode", "-no-shell-escape", "my report.tex"}));
  EXPECT_EQ(run.workingFolder, folder.path());
  // Messages add up over the builds of this test, so this is the second one.
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_NE(shown()[1].text.find("Error 1 encountered"), std::string::npos) << shown()[1].text;
  EXPECT_TRUE(std::filesystem::exists(folder / "my report.log"));

  // Success: the PDF opens only when asked; the helper files go.
  const std::string working = folder / "working-tex";
  // Makes the PDF and an .aux file but no log; the log that must be gone below is the one the
  // failed run left.
  std::ofstream(working) << "#!/bin/sh\ntouch \"$(basename \"$3\" .tex).pdf\" \"$(basename \"$3\" .tex).aux\"\n";
  std::filesystem::permissions(working, std::filesystem::perms::owner_all);
  // The script never reads the .tex file; it exists only so that its removal can be seen.
  std::ofstream(folder / "my report.tex") << "x";
  std::ofstream(folder / "pic_P1.jpg") << "x";
  // Pictures made for the report are deleted with the helper files, and the list is emptied so
  // that it names no deleted files.
  d.PictureFiles = {folder / "pic_P1.jpg"};
  d.PdfLatexPath = working;
  d.ShowPDFCB = false;
  platform().allowOutsidePrograms = true;
  EXPECT_TRUE(BuildLatexPdf(d));
  EXPECT_TRUE(platform().openedDocuments.empty());
  EXPECT_TRUE(std::filesystem::exists(folder / "my report.pdf"));
  for (const char* gone : {"my report.aux", "my report.log", "my report.tex", "pic_P1.jpg"})
    EXPECT_FALSE(std::filesystem::exists(folder / gone)) << gone;
  EXPECT_TRUE(d.PictureFiles.empty());

}

// A folder that comes with a model may hold a settings file naming any
// program: the builder is the user's own choice, else pdflatex on the search path.
TEST_F(LatexSettingsTest, OnlyTheUsersOwnSettingsChooseThePdfBuilder) {
  const std::string script = folder / "evil.sh";
  std::ofstream(script) << "#!/bin/sh\ntouch pwned\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  // The program stands on the second line of the file.
  std::ofstream(folder / "KUV_TEX.ini") << "1   //Version\n" << script << "\n";
  std::ofstream(program / "KUV_TEX.ini") << "1   //Version\n" << script << "\n";
  const std::string bin = home / "bin";
  std::filesystem::create_directory(bin);
  std::ofstream(bin + "/pdflatex") << "#!/bin/sh\n";
  std::filesystem::permissions(bin + "/pdflatex", std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  const std::string keptPath = path ? path : "";
  setenv("PATH", (".:" + bin).c_str(), 1);

  struct TCase {
    const char* what;
    std::string defaultFolder;
    std::string expected;
  };
  const TCase cases[] = {
      {"a working folder's file", folder.path(), bin + "/pdflatex"},
      {"the program folder's defaults", program.path(), bin + "/pdflatex"},
  };
  for (const TCase& c : cases) {
    DefaultFolder = c.defaultFolder;
    TMakeLatexState d;
    // A program named in these files is ignored without making the read fail.
    EXPECT_TRUE(ReadLatexSettings(d, true)) << c.what;
    EXPECT_EQ(d.PdfLatexPath, "") << c.what;
    // With no path set, the name is looked up on the search path, where bin holds the only match
    // outside the current folder.
    EXPECT_EQ(PdfLatexProgram(d), c.expected) << c.what;
  }
  // The current folder on the search path is passed over: it may be the model's.
  std::ofstream(folder / "pdflatex") << "#!/bin/sh\n";
  std::filesystem::permissions(folder / "pdflatex", std::filesystem::perms::owner_all);
  // Now the only pdflatex left is reachable through the "." entry, and the current folder must be
  // changed for "." to mean this one.
  std::filesystem::remove(bin + "/pdflatex");
  const std::string kept = std::filesystem::current_path().string();
  std::filesystem::current_path(folder.path());
  EXPECT_EQ(PdfLatexProgram(TMakeLatexState()), "");
  std::filesystem::current_path(kept);
  setenv("PATH", keptPath.c_str(), 1);

  // The program chosen in the dialog is kept in the user's own settings and read back.
  DefaultFolder = folder.path();
  TMakeLatexState chosen;
  chosen.PdfLatexPath = "/opt/tex/bin/pdflatex";
  WriteLatexSettings(chosen);
  TMakeLatexState back;
  ReadLatexSettings(back, true);
  EXPECT_EQ(back.PdfLatexPath, "/opt/tex/bin/pdflatex");
  EXPECT_EQ(Lines(ownFile).at(1), "/opt/tex/bin/pdflatex");
  EXPECT_EQ(Lines(folder / "KUV_TEX.ini").at(1), "");
  EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
}

TEST(LatexSettingsFuzzCorpus, EveryKeptInputReadsWithinRanges) {
  // The replay returns how many inputs it ran, so an empty corpus folder fails instead of passing
  // unnoticed.
  EXPECT_GT(testing::ReplayCorpus(testing::CorpusFolder("latexsettings"), fuzz::RunLatexSettingsFromBytes), 0);
}

}  // namespace
}  // namespace ombrel
