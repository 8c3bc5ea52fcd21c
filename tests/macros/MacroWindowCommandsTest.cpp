/*
 * Plays short macros through the fixture and checks what the commands for showing, copying,
 * pasting and printing do to the program. Calls that would reach real windows, printers or plots
 * go through global link tables, where the tests install lambdas that record their arguments in
 * static lists. After each macro a test compares those lists, the clipboard, the log or the table
 * cells with the expected result. Links, flags and lists outlive a single test, so SetUp and
 * TearDown reset them, and the loops over cases set up their state again before each Play.
 */
#include <gtest/gtest.h>

#include "MacroFixture.h"
#include "core/ShortString.h"
#include "shell/macros/MacroMessages.h"
#include "core/NumberText.h"
#include "equations/FormattedView.h"
#include "shell/macros/MacroWindowCommands.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

class MacroWindowCommandsTest : public testing::MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    // Starts from default links, so a test gets only the callbacks it installs itself.
    MacroWindowLinks = TMacroWindowLinks();
    TableStoreLinks.shown = [](int32_t kind) { shownKinds.push_back(kind); };
    shownKinds.clear();
  }
  // These globals would otherwise carry one test's lambdas and solution flags into the next. The
  // base class is torn down last, mirroring SetUp.
  void TearDown() override {
    MacroWindowLinks = TMacroWindowLinks();
    TableStoreLinks = TTableStoreLinks();
    SolutionValid = ResidualsAvailable = BlocksKnown = false;
    MacroTest::TearDown();
  }
  // A 10-run table "Table 1" of three columns, cell (r, c) = 10 r + c, and a second tab.
  void MakeTables() {
    ASSERT_EQ(Play({"NEWTABLE 'Table 1' 10 A B C", "NEWTABLE 'Table 2' 2 A"}).End, TMacroEnd::RanToEnd);
    TTableWindow* w = TableWindow(tkParametric);
    // SetmyCell below writes to kShownTable, so the first tab must be current before the cells are
    // filled.
    w->SelectTab(0);
    for (int32_t r = 1; r <= 10; ++r)
      for (int32_t c = 1; c <= 3; ++c) w->SetmyCell(kShownTable, tkParametric, 10 * r + c, r, c, 1);
    // Leaves "Table 2" current, so a later TabIndex of 0 proves that the command itself switched
    // tabs.
    w->SelectTab(1);
  }
  // Expected text of one row by the same formula as the cells: Row(9, 2, 3) gives 92, a tab and
  // 93.
  static std::string Row(int32_t r, int32_t from, int32_t to) {
    std::string s;
    for (int32_t c = from; c <= to; ++c) s += (c > from ? "\t" : "") + std::to_string(10 * r + c);
    return s;
  }
  // Starts with one empty field, so an empty line yields one field and a trailing tab yields an
  // empty last one.
  static std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out(1);
    for (char ch : line) {
      if (ch == '\t') {
        out.emplace_back();
      } else {
        out.back().push_back(ch);
      }
    }
    return out;
  }
  // Static because the lambda in SetUp captures nothing.
  static inline std::vector<int32_t> shownKinds;
};

// Either a valid solution or available residuals is enough for SHOW Solution, and known blocks
// alone are enough for SHOW Residuals. A window that can't be shown, or an unknown name, is no
// error: the macro still runs to its end.
TEST_F(MacroWindowCommandsTest, ShowFollowsTheWindowsMenuRuleAtThatMoment) {
  struct Case {
    const char* line;
    bool solved, residuals, blocks;
    std::vector<int32_t> shown;
  } cases[] = {
      {"SHOW Solution", false, false, false, {}},
      {"SHOW Solution", true, false, false, {cwSolution}},
      {"SHOW Solution", false, true, false, {cwSolution}},
      {"SHOW Residuals", false, false, false, {}},
      {"SHOW Residuals", false, false, true, {cwResiduals}},
      {"SHOW EquationWindow", false, false, false, {cwEquations}},
      {"SHOW Nothing", true, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SolutionValid = c.solved, ResidualsAvailable = c.residuals, BlocksKnown = c.blocks;
    frame.focused.clear();
    ASSERT_EQ(Play({c.line}).End, TMacroEnd::RanToEnd);
    EXPECT_EQ(frame.focused, c.shown);
    // The command is logged in upper case even when nothing was shown.
    EXPECT_EQ(Log()[1], AnsiUpperCase(c.line));
  }

  // A solve earlier in the same macro enables SHOW Solution.
  Type("x = 3\r\n");
  frame.focused.clear();
  ASSERT_EQ(Play({"SOLVE", "SHOW SOLUTION"}).End, TMacroEnd::RanToEnd) << GetMessageText(ErrorNumber);
  // The list is searched, not compared whole, so other windows focused during the solve do not
  // matter.
  EXPECT_NE(std::find(frame.focused.begin(), frame.focused.end(), cwSolution), frame.focused.end());

  // SHOW PARAM makes the named tab current and shows the window.
  MakeTables();
  ASSERT_EQ(Play({"SHOW PARAM 'Table 1'"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(TableWindow(tkParametric)->TabIndex, 0);
  EXPECT_EQ(shownKinds, std::vector<int32_t>{tkParametric});
  // Without a Lookup window nothing is shown.
  ASSERT_EQ(Play({"SHOW LOOKUP 'x'"}).End, TMacroEnd::RanToEnd);
  // The one entry is still that of the SHOW PARAM above.
  EXPECT_EQ(shownKinds.size(), 1u);
}

TEST_F(MacroWindowCommandsTest, ShowFormattedCompilesAndShowsTheWindow) {
  struct TFormatted : TFormattedWindowLink {
    void CopytoClip() override {}
    void SelectAll() override {}
    bool IsSelected() override { return false; }
    void ShowAtCaret() override { ++shown; }
    void Bookmark(int32_t) override {}
    int shown = 0;
  } formatted;
  // The link points at a local object, so it must be unregistered before the test returns. The
  // checks in between are all EXPECT, which do not leave the function on failure.
  RegisterFormattedWindow(&formatted);
  Type("x = 3\r\n");
  EXPECT_EQ(Play({"SHOW FORMATTED"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(formatted.shown, 1);
  EXPECT_EQ(Log()[1], "SHOW FORMATTED");
  // Equations that do not compile stop the macro with their error and show nothing.
  Type("x = (3\r\n");
  EXPECT_EQ(Play({"SHOW FORMAT"}).End, TMacroEnd::StoppedAtError);
  EXPECT_EQ(formatted.shown, 1);
  RegisterFormattedWindow(nullptr);
}

// Rows outside the table are clipped, not refused: R9 to R999 copies rows 9 and 10, and R0 to R2
// copies rows 1 and 2. A fractional row such as R1.5 stops the macro instead.
TEST_F(MacroWindowCommandsTest, CopyTakesTheClippedRangeOfTheNamedTable) {
  MakeTables();
  struct Case {
    const char* line;
    std::string text;
  } cases[] = {
      {"COPY ParametricTable 'Table 1' R1 C1:R10 C3",
       [] {
         std::string s;
         for (int32_t r = 1; r <= 10; ++r) s += Row(r, 1, 3) + "\r\n";
         return s;
       }()},
      {"COPY ParametricTable 'Table 1' R9 C2:R999 C3", Row(9, 2, 3) + "\r\n" + Row(10, 2, 3) + "\r\n"},
      {"COPY ParametricTable 'Table 1' R0 C3:R2 C3", Row(1, 3, 3) + "\r\n" + Row(2, 3, 3) + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Without this, a copy that did nothing could pass on the text of the case before.
    platform().clipboard.clear();
    ASSERT_EQ(Play({c.line}).End, TMacroEnd::RanToEnd) << GetMessageText(ErrorNumber);
    EXPECT_EQ(TableWindow(tkParametric)->TabIndex, 0);
    // The values print in the table's own format; compare them as numbers.
    std::vector<std::string> got = SplitTextLines(platform().clipboard), want = SplitTextLines(c.text);
    // Must be an ASSERT, since the loop uses the same index for both lists.
    ASSERT_EQ(got.size(), want.size()) << platform().clipboard;
    for (size_t i = 0; i < got.size(); ++i) {
      std::vector<std::string> g = Fields(got[i]), w = Fields(want[i]);
      ASSERT_EQ(g.size(), w.size()) << got[i];
      for (size_t k = 0; k < g.size(); ++k) EXPECT_EQ(std::stold(g[k]), std::stold(w[k])) << got[i];
    }
  }
  EXPECT_EQ(Play({"COPY ParametricTable 'Table 1' R1.5 C1"}).End, TMacroEnd::StoppedAtError);
  EXPECT_EQ(ErrorNumber, kErrMacroWholeNumber);
  // No Lookup window: nothing happens.
  platform().clipboard = "kept";
  EXPECT_EQ(Play({"COPY LookupTable 'x' R1 C1"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(platform().clipboard, "kept");
}

TEST_F(MacroWindowCommandsTest, CopyEquationsCountsLineEndsAsTwoCharacters) {
  Type("first line\r\nx = 1234567890 + y\r\nlast\r\n");
  struct Case {
    const char* line;
    std::string text;
  } cases[] = {
      {"COPY Equations L2 C1:L2 C10", "x = 123456"},
      {"COPY Equations L2C5", "1234567890 + y\r\nlast\r\n"},
      {"COPY Equations 13:15", "x ="},
      {"COPY Equations L3 C1:L1 C1", "last\r\n"},
      {"COPY Equations", "first line\r\nx = 1234567890 + y\r\nlast\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(Play({c.line}).End, TMacroEnd::RanToEnd) << GetMessageText(ErrorNumber);
    EXPECT_EQ(platform().clipboard, c.text);
  }
}

TEST_F(MacroWindowCommandsTest, PasteFillsTheNamedTableFromTheCell) {
  MakeTables();
  platform().clipboard = "7\t8\r\n9\t10";
  ASSERT_EQ(Play({"PASTE Parametric 'Table 1' R3 C2"}).End, TMacroEnd::RanToEnd) << GetMessageText(ErrorNumber);
  TTableWindow* w = TableWindow(tkParametric);
  EXPECT_EQ(w->TabIndex, 0);
  std::string text;
  uint8_t flag = 0;
  // The 2 x 2 block lands in rows 3 and 4, columns 2 and 3. The last three entries are neighbours
  // to the left, below and above, which must keep their 10 r + c values.
  const std::pair<std::pair<int, int>, Extended> expected[] = {
      {{3, 2}, 7}, {{3, 3}, 8}, {{4, 2}, 9}, {{4, 3}, 10}, {{3, 1}, 31}, {{5, 2}, 52}, {{2, 2}, 22}};
  for (const auto& [cell, value] : expected)
    EXPECT_EQ(w->GetMyCell(kShownTable, cell.first, cell.second, text, flag, wcNumber), value)
        << cell.first << "," << cell.second;

  EXPECT_EQ(Play({"PASTE Parametric ''Table 1' R3"}).End, TMacroEnd::StoppedAtError);
  EXPECT_EQ(Log()[1], "*** Error *** Unmatched quote marks. ");
  // A column that is not a number does not stop the macro, while the fractional row below does.
  EXPECT_EQ(Play({"PASTE Parametric R3 Cx1"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Play({"PASTE Parametric R3.5"}).End, TMacroEnd::StoppedAtError);
  EXPECT_EQ(ErrorNumber, kErrMacroWholeNumber);
}

// The name is matched without regard to case and without the "ON port" tail. An unknown printer
// still reaches selectPrinter, as -1. A setting that is left out, or a COPIES value that is not a
// number, makes no call.
TEST_F(MacroWindowCommandsTest, PrintSetupChoosesPrinterOrientationAndCopies) {
  static std::vector<int32_t> chosen;
  static std::vector<std::string> settings;
  chosen.clear(), settings.clear();
  MacroWindowLinks.printers = [] { return std::vector<std::string>{"Laser", "Office", "Print to PDF file"}; };
  MacroWindowLinks.selectPrinter = [](int32_t i) { chosen.push_back(i); };
  MacroWindowLinks.setLandscape = [](bool l) { settings.push_back(l ? "landscape" : "portrait"); };
  MacroWindowLinks.setCopies = [](int32_t n) { settings.push_back(std::to_string(n)); };
  struct Case {
    const char* line;
    std::vector<int32_t> chosen;
    std::vector<std::string> settings;
  } cases[] = {
      {"PRINTSETUP PRINTER='Office ON port' ORIENTATION=PORTRAIT COPIES=2", {1}, {"portrait", "2"}},
      {"PrintSetup Printer='office'", {1}, {}},
      {"PRINTSETUP PRINTER='Ofice'", {-1}, {}},
      {"PRINTSETUP PRINTER='Print to PDF file' ORIENTATION=LANDSCAPE COPIES=x", {2}, {"landscape"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    chosen.clear(), settings.clear();
    ASSERT_EQ(Play({c.line}).End, TMacroEnd::RanToEnd);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(settings, c.settings);
  }
}

// SHOW PLOT finds a caption regardless of case and passes -1 when none matches. COPY PLOT takes a
// number from 1 and hands the link an index from 0, so 2 becomes 1. With no plots, or a number
// past the last one, no link is called; text in place of the number stops the macro.
TEST_F(MacroWindowCommandsTest, PlotItemsNameATabOrANumberInRange) {
  static std::vector<std::string> calls;
  static int32_t plots = 0;
  calls.clear();
  MacroWindowLinks.plotCount = [] { return plots; };
  MacroWindowLinks.plotCaption = [](int32_t i) { return std::string(i == 0 ? "Plot 1" : "Pressure"); };
  MacroWindowLinks.showPlot = [](int32_t i) { calls.push_back("show " + std::to_string(i)); };
  MacroWindowLinks.copyPlot = [](int32_t i) { calls.push_back("copy " + std::to_string(i)); };
  struct Case {
    int32_t plots;
    const char* line;
    std::vector<std::string> calls;
    TMacroEnd end = TMacroEnd::RanToEnd;
  } cases[] = {
      {2, "SHOW PLOT 'pressure'", {"show 1"}},
      {2, "SHOW PLOT 'Other'", {"show -1"}},
      {0, "SHOW PLOT 'Plot 1'", {}},
      {2, "COPY PLOT 2", {"copy 1"}},
      {2, "COPY PLOT 3", {}},
      {0, "COPY PLOT 1", {}},
      {2, "COPY PLOT x", {}, TMacroEnd::StoppedAtError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    plots = c.plots;
    calls.clear();
    EXPECT_EQ(Play({c.line}).End, c.end);
    EXPECT_EQ(calls, c.calls);
  }
}

}  // namespace
}  // namespace ombrel
