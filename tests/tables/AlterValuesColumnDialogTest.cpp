// The Alter Values dialog of a column: sequences, patterns, clearing, the
// rows it starts with and what a Parametric table's runs lose.
#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "core/WindowLinks.h"
#include "tables/AlterValuesColumnDialog.h"

namespace ombrel {
namespace {

using testing::TablesTest;

class AlterValuesColumnDialogTest : public TablesTest {
 protected:
  static std::vector<Extended> Cells(const TColumnRec& c, int32_t from, int32_t to) {
    std::vector<Extended> out;
    for (int32_t r = from; r <= to; ++r) out.push_back(c.Cell(r));
    return out;
  }
  static TTableChgDlg Dialog(TTableWindow& w, int32_t column) {
    TTableChgDlg d;
    d.Window = &w;
    d.Column = w.Columns()[static_cast<size_t>(column - 1)].get();
    d.Selection = {column, 1, column, w.GridRows - 1};
    d.FormActivate();
    return d;
  }
};

TEST_F(AlterValuesColumnDialogTest, SequencesAndPatterns) {
  using V = std::vector<Extended>;
  struct TCase {
    const char* what;
    int32_t rows, mode, pattern;  // pattern: -1 none, else kind
    int32_t every;
    const char *first, *second;
    V expect;
  };
  const TCase cases[] = {
      {"linear", 5, 0, -1, 0, "0", "100", {0, 25, 50, 75, 100}},
      {"repeat 5 over 10", 10, 0, 0, 5, "0", "100", {0, 25, 50, 75, 100, 0, 25, 50, 75, 100}},
      {"repeat 5 over 4", 4, 0, 0, 5, "0", "100", {0, 25, 50, 75}},
      {"apply 2 over 10", 10, 0, 1, 2, "0", "100", {0, 0, 25, 25, 50, 50, 75, 75, 100, 100}},
      {"apply 5 over 3", 3, 0, 1, 5, "7", "100", {7, 7, 7}},
      {"increment", 4, 1, -1, 0, "1", "0.5", {1, 1.5L, 2, 2.5L}},
      {"multiplier", 4, 2, -1, 0, "1", "2", {1, 2, 4, 8}},
      {"multiplier repeat 2", 4, 2, 0, 2, "1", "2", {1, 2, 1, 2}},
      {"single row", 1, 0, -1, 0, "3", "9", {3}},
  };
  for (const TCase& c : cases) {
    ResetTableStore();
    TTableWindow& w = NewLookupTable("L", c.rows, 1);
    TTableChgDlg d = Dialog(w, 1);
    EXPECT_EQ(d.FirstRunV, 1) << c.what;
    EXPECT_EQ(d.LastRunV, c.rows) << c.what;
    d.LastIncBox = c.mode;
    d.RepeatApplyCBClick(c.pattern >= 0);
    d.RepeatApplyBox = std::max(c.pattern, 0);
    d.RepeatApplyRowsEdit = c.every;
    d.FirstValue = c.first;
    d.IncorLast = c.second;
    ASSERT_EQ(d.OKBtnClick(), mrOK) << c.what;
    const TColumnRec& col = *w.Columns()[0];
    EXPECT_EQ(Cells(col, 1, c.rows), c.expect) << c.what;
    EXPECT_EQ(col.Flag(1), 1) << c.what;
    EXPECT_EQ(col.PatternOn, c.pattern >= 0 ? 1 : 0) << c.what;
  }
}

TEST_F(AlterValuesColumnDialogTest, RemembersThePatternAndSuggestsValues) {
  TTableWindow& w = NewLookupTable("L", 10, 2);
  TTableChgDlg d = Dialog(w, 1);
  d.RepeatApplyCBClick(true);
  d.RepeatApplyBox = TTableChgDlg::pkApply;
  d.RepeatApplyRowsEdit = 2;
  d.FirstValue = "0";
  d.IncorLast = "100";
  ASSERT_EQ(d.OKBtnClick(), mrOK);
  TTableChgDlg again = Dialog(w, 1);
  EXPECT_TRUE(again.RepeatApplyCB);
  EXPECT_TRUE(again.PatternControlsEnabled);
  EXPECT_EQ(again.RepeatApplyBox, TTableChgDlg::pkApply);
  EXPECT_EQ(again.RepeatApplyRowsEdit, 2);

  // Without a pattern the cells suggest the second value: rows 1, 2 and the last.
  TTableChgDlg plain = Dialog(w, 1);
  plain.RepeatApplyCBClick(false);
  plain.LastIncBox = TTableChgDlg::mdIncrement;
  plain.IncorLast.clear();
  plain.LastIncBoxChange();
  EXPECT_EQ(plain.IncorLast, "0");  // rows 1 and 2 both hold 0
  plain.LastIncBox = TTableChgDlg::mdLastValue;
  plain.LastIncBoxChange();
  EXPECT_EQ(plain.IncorLast, "100");

  // A value that does not convert keeps the dialog open and the table as it was.
  plain.IncorLast = "1x";
  EXPECT_EQ(plain.OKBtnClick(), mrNone);
  EXPECT_EQ(plain.Focus, "IncorLast");
  EXPECT_EQ(w.Columns()[0]->Cell(10), 100);

  // A one-cell selection in another column gives all the runs.
  TTableChgDlg other;
  other.Window = &w;
  other.Column = w.Columns()[1].get();
  other.Selection = {1, 4, 1, 4};
  other.FormActivate();
  EXPECT_EQ(other.FirstRunV, 1);
  EXPECT_EQ(other.LastRunV, 10);
}

TEST_F(AlterValuesColumnDialogTest, ParametricRunsLoseTheirResultsAndClearIsRecorded) {
  TTableWindow& w = NewParametricTable({"x", "y"}, 5);
  for (int32_t r = 1; r <= 5; ++r) w.SetmyCell(0, 0, 10.0L * r, r, 2, 0);  // calculated y
  RecordedMacroLines().clear();
  MacroRecording = true;
  TTableChgDlg d = Dialog(w, 1);
  d.FirstRunV = 2;
  d.LastRunV = 3;
  d.FirstValue = "1";
  d.IncorLast = "2";
  ASSERT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(Cells(*w.Columns()[1], 1, 4), (std::vector<Extended>{10, UnsetValue, UnsetValue, 40}));
  EXPECT_FALSE(ModelSaved);

  TTableChgDlg clear = Dialog(w, 1);
  clear.ClearValues = true;
  clear.FirstRunV = 3;
  clear.LastRunV = 4;
  ASSERT_EQ(clear.OKBtnClick(), mrOK);
  EXPECT_EQ(w.Columns()[0]->Cell(3), UnsetValue);
  EXPECT_EQ(w.Columns()[0]->Flag(3), 0);
  EXPECT_EQ(w.Columns()[0]->Cell(2), 1);
  EXPECT_EQ(w.Columns()[1]->Cell(4), UnsetValue);
  ASSERT_EQ(RecordedMacroLines().size(), 2u);
  EXPECT_EQ(RecordedMacroLines()[0], "AlterValues  'Table 1'  x  Rows=2..3  First=1 Last=2");
  EXPECT_EQ(RecordedMacroLines()[1], "AlterValues  'Table 1'  x  Rows=3..4  Clear ");
}

}  // namespace
}  // namespace ombrel
