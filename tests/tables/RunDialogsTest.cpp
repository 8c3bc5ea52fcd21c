// The Insert or Delete Table Runs dialog: where runs go, deleting past the
// end, deleting every run, and an after-run beyond the table.
#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "core/ErrorState.h"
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

}  // namespace
}  // namespace ombrel
