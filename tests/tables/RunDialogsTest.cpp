// The Insert or Delete Table Runs dialog: where runs go, deleting past the
// end, deleting every run, and an after-run beyond the table.
#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "tables/RunDialogs.h"

namespace ombrel {
namespace {

using testing::TablesTest;

class RunDialogsTest : public TablesTest {
 protected:
  static TTableWindow& Numbered(int32_t runs) {
    TTableWindow& w = NewLookupTable("L", runs, 1);
    for (int32_t r = 1; r <= runs; ++r) w.SetmyCell(0, 0, r, r, 1, 1);
    return w;
  }
  static std::vector<Extended> Cells(TTableWindow& w) {
    std::vector<Extended> out;
    for (int32_t r = 1; r <= TableRows[tkLookup]; ++r) out.push_back(w.Columns()[0]->Cell(r));
    return out;
  }
  static TInsertRunsDlg Dialog(bool insert, uint8_t position, int32_t after, int32_t rows) {
    TInsertRunsDlg d;
    d.TableKind = tkLookup;
    d.FormCreate();
    d.FormActivate();
    insert ? d.InsertButtonClick() : d.DeleteButtonClick();
    d.SetPosition(position);
    d.AfterNo = after;
    d.NumRows = rows;
    return d;
  }
};

TEST_F(RunDialogsTest, InsertAndDeleteRuns) {
  constexpr Extended E = UnsetValue;
  struct TCase {
    const char* what;
    bool insert;
    uint8_t position;
    int32_t after, rows;
    std::vector<Extended> expect;
  };
  const TCase cases[] = {
      {"3 after run 2", true, 2, 2, 3, {1, 2, E, E, E, 3, 4, 5}},
      {"2 at top", true, 0, 0, 2, {E, E, 1, 2, 3, 4, 5}},
      {"1 at bottom", true, 1, 0, 1, {1, 2, 3, 4, 5, E}},
      {"2 from the top", false, 0, 0, 2, {3, 4, 5}},
      {"2 from the bottom", false, 1, 0, 2, {1, 2, 3}},
      {"9 after run 3: only the 2 after it", false, 2, 3, 9, {1, 2, 3}},
      {"after run 99 is after the last run", true, 2, 99, 1, {1, 2, 3, 4, 5, E}},
  };
  for (const TCase& c : cases) {
    ResetTableStore();
    TTableWindow& w = Numbered(5);
    TInsertRunsDlg d = Dialog(c.insert, c.position, c.after, c.rows);
    EXPECT_EQ(d.OKBtnClick(), mrOK) << c.what;
    EXPECT_EQ(Cells(w), c.expect) << c.what;
    EXPECT_EQ(w.GridRows, static_cast<int32_t>(c.expect.size()) + 1) << c.what;
    EXPECT_EQ(w.Columns()[0]->Cells(), static_cast<int32_t>(c.expect.size()) + 2) << c.what;
  }
}

TEST_F(RunDialogsTest, DeletingEveryRunAsksAndFreesTheWindow) {
  Numbered(5);
  TInsertRunsDlg d = Dialog(false, 1, 0, 10);
  EXPECT_EQ(d.AtBottomCaption, "From the bottom");
  platform().answers.push_back(mrCancel);
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  ASSERT_FALSE(platform().shown.empty());
  EXPECT_EQ(platform().shown.back().text, "This action will delete the table.  Continue?");
  ASSERT_NE(TableWindow(tkLookup), nullptr);
  EXPECT_EQ(TableRows[tkLookup], 5);
  platform().answers.push_back(mrOK);
  d.OKBtnClick();
  EXPECT_EQ(TableWindow(tkLookup), nullptr);
  EXPECT_EQ(TableRows[tkLookup], -10);
}

TEST_F(RunDialogsTest, ParametricCaptionsAndRunRange) {
  NewParametricTable({"x"}, 4);
  TInsertRunsDlg d;
  d.FormCreate();
  d.FormActivate();
  EXPECT_EQ(d.Caption, "Insert or Delete Parametric Table Runs");
  EXPECT_EQ(d.HelpContext, 54);
  d.SetPosition(TInsertRunsDlg::ipBottom);
  d.NumRows = 2;
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(TableRows[tkParametric], 6);
  EXPECT_EQ(RunRangeLast, 6);
  EXPECT_EQ(TableWindow(tkParametric)->Columns()[0]->Flag(6), 0);
  d.FormDestroy();
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

class DeleteTableDialogTest : public testing::TablesTest {};

TEST_F(DeleteTableDialogTest, ChosenTablesGoAndTheLastTakesTheWindow) {
  TDeleteTableDlg none;
  none.TableKind = tkLookup;
  EXPECT_EQ(none.FormActivate(), mrCancel);
  NewLookupTable("A", 2, 1);
  NewLookupTable("B", 2, 1);
  NewLookupTable("C", 2, 1);
  TDeleteTableDlg d;
  d.TableKind = tkLookup;
  EXPECT_EQ(d.FormActivate(), mrNone);
  ASSERT_EQ(d.TableListBox.size(), 3u);
  EXPECT_EQ(d.TableListBox[2].Text, "3. C");
  EXPECT_TRUE(d.TableListBox[2].Selected);
  EXPECT_EQ(d.Caption, "Delete 1 Lookup table");
  EXPECT_EQ(d.HelpContext, 62);
  d.TableListBox[0].Selected = true;
  d.TableListBoxClick();
  EXPECT_EQ(d.Caption, "Delete 2 Lookup tables");
  EXPECT_EQ(d.DeleteClick(), mrOK);
  TTableWindow* w = TableWindow(tkLookup);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->TableCount(), 1);
  EXPECT_EQ(w->Name, "B");

  TDeleteTableDlg last;
  last.TableKind = tkLookup;
  last.FormActivate();
  EXPECT_EQ(last.DeleteClick(), mrOK);
  EXPECT_EQ(TableWindow(tkLookup), nullptr);
  EXPECT_EQ(TableLists[tkLookup], nullptr);
  EXPECT_EQ(TableRows[tkLookup], -10);
}

TEST_F(RunDialogsTest, AlterValuesFillsAColumnOverTheRunsAlone) {
  Preferences.ParametricSumRow = 1;
  TTableWindow& w = NewParametricTable({"x", "y", "s$"}, 5);
  Cell(w, 2, 2) = 7;  // a calculated y of run 2
  RunRangeFirst = 1;
  RunRangeLast = 5;
  struct Case {
    int32_t mode, first, last;
    const char *a, *b;
    std::vector<Extended> cells;
  } cases[] = {
      {0, 1, 5, "0", "10", {0, 2.5L, 5, 7.5L, 10}},
      {2, 1, 99, "1", "2", {1, 2, 4, 8, 16}},  // beyond the runs: to the last run, never the sum row
      {1, 3, 3, "4", "1", {1, 2, 4, 8, 16}},   // one run gets the first value alone
  };
  cases[2].cells[2] = 4;
  for (const Case& c : cases) {
    TAlterValuesDlg d;
    d.FormCreate();
    d.FormActivate();
    ASSERT_EQ(d.ListBox, (std::vector<std::string>{"x", "y", "s$"}));
    d.SpinFirst = c.first;
    d.SpinLast = c.last;
    d.LastIncBox = c.mode;
    d.FirstValue = c.a;
    d.IncorLast = c.b;
    EXPECT_EQ(d.OKBtnClick(), mrOK);
    d.FormDestroy();
    for (int32_t r = 1; r <= 5; ++r) EXPECT_EQ(Cell(w, r, 1), c.cells[static_cast<size_t>(r - 1)]) << c.a << " run " << r;
  }
  EXPECT_EQ(FindColumn(w.Columns(), 1)->Flag(3), 1);
  EXPECT_EQ(Cell(w, 2, 2), UnsetValue) << "a changed run loses its results";
  EXPECT_EQ(Cell(w, 6, 1), 31) << "the sum row: 1 + 2 + 4 + 8 + 16";

  // A value that does not convert changes nothing and keeps the dialog.
  TAlterValuesDlg bad;
  bad.FormActivate();
  bad.FirstValue = "1e";
  EXPECT_EQ(bad.OKBtnClick(), mrNone);
  EXPECT_EQ(bad.Focus, "FirstValue");
  EXPECT_EQ(Cell(w, 1, 1), 1);
  // Clear over runs 2..3, then Cancel restores the table.
  bad.ClearValuesClick();
  bad.SpinFirst = 2;
  bad.SpinLast = 3;
  EXPECT_EQ(bad.OKBtnClick(), mrOK);
  EXPECT_EQ(Cell(w, 2, 1), UnsetValue);
  EXPECT_EQ(FindColumn(w.Columns(), 1)->Flag(2), 0);
  bad.CancelBtnClick();
  EXPECT_EQ(Cell(w, 2, 1), 2);

  // A string column allows Clear Values only.
  TAlterValuesDlg strings;
  strings.FormActivate();
  strings.ListBoxClick(2);
  EXPECT_TRUE(strings.ClearValues);
  EXPECT_FALSE(strings.SetValuesEnabled);
  Preferences.ParametricSumRow = 0;
}

TEST_F(RunDialogsTest, LookupColumnsAreInsertedAndDeleted) {
  TTableWindow& w = NewLookupTable("L", 2, 3);
  TInsertColsDlg d;
  d.FormCreate();
  d.FormActivate();
  d.SetPosition(TInsertColsDlg::ipRight);
  d.DeleteButtonClick();
  EXPECT_EQ(d.InsertPos, TInsertColsDlg::ipLeft) << "\"At right\" becomes \"From left\"";
  EXPECT_EQ(d.AtLeftCaption, "From left");
  d.InsertButtonClick();
  d.NumCols = 2;
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  ASSERT_EQ(TableCols[tkLookup], 5);
  EXPECT_EQ(FindColumn(w.Columns(), 1)->Header, "New 1");
  EXPECT_EQ(FindColumn(w.Columns(), 2)->Header, "New 2");
  EXPECT_EQ(FindColumn(w.Columns(), 3)->Header, "Column1");

  // After a column beyond the table: after the last one.
  d.SetPosition(TInsertColsDlg::ipAfter);
  d.AfterNo = 50;
  d.NumCols = 1;
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(d.AfterNo, 5);
  EXPECT_EQ(FindColumn(w.Columns(), 6)->Header, "New 6");

  d.NumCols = 999;
  EXPECT_EQ(d.OKBtnClick(), mrNone) << "above 1000 columns: 417, the dialog stays";
  EXPECT_EQ(platform().shown.back().text, "There is an upper limit of 1000 columns for a Lookup Table.");

  d.DeleteButtonClick();
  d.SetPosition(TInsertColsDlg::ipLeft);
  d.NumCols = 10;
  platform().answers.push_back(mrOK);
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(platform().shown.back().text, "This action will delete the table.  Continue?");
  EXPECT_EQ(TableWindow(tkLookup), nullptr);
  d.FormDestroy();
}

}  // namespace
}  // namespace ombrel
