// The New Parametric Table dialog: new tables, the insert mode's rebuild of
// the columns, the lists' moves, ranges and drags, and NEWTABLE.
#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "core/WindowLinks.h"
#include "core/ErrorState.h"
#include "tables/NewLookupDialog.h"
#include "tables/NewTableDialog.h"
#include "tables/TableUndo.h"

namespace ombrel {
namespace {

using testing::TablesTest;

class NewTableDialogTest : public TablesTest {
 protected:
  static std::vector<std::string> Names(const std::vector<TNewTableDlg::TItem>& list) {
    std::vector<std::string> names;
    for (const auto& i : list) names.push_back(i.Name);
    return names;
  }
  static void Select(std::vector<TNewTableDlg::TItem>& list, const std::string& name) {
    for (auto& i : list)
      if (i.Name == name) i.Selected = true;
  }
};

TEST_F(NewTableDialogTest, NewTableIsMadeNamedAndRecorded) {
  Add("T");
  Add("P");
  Add("@hidden");
  RecordedMacroLines().clear();
  MacroRecording = true;
  TNewTableDlg d;
  d.FormCreate();
  d.FormActivate();
  EXPECT_EQ(d.Caption, "New Parametric Table");
  EXPECT_EQ(d.TableNameEdit, "Table 1");
  EXPECT_EQ(Names(d.VarList), (std::vector<std::string>{"T", "P"}));
  EXPECT_FALSE(d.OKEnabled);
  Select(d.VarList, "T");
  Select(d.VarList, "P");
  d.IncludeBtnClick();
  EXPECT_TRUE(d.OKEnabled);
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  d.FormDestroy();
  TTableWindow* w = TableWindow(tkParametric);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Name, "Table 1");
  EXPECT_EQ(TableRows[tkParametric], 10);
  EXPECT_EQ(TableCols[tkParametric], 2);
  EXPECT_EQ(RunRangeLast, 10);
  EXPECT_FALSE(ModelSaved);
  ASSERT_EQ(RecordedMacroLines().size(), 1u);
  EXPECT_EQ(RecordedMacroLines()[0], "NewTable 'Table 1'  Runs=10 T P ");
}

TEST_F(NewTableDialogTest, SameNameGetsCopyAndBlankNameKeepsDialogOpen) {
  NewParametricTable({"x"}, 3).Name = "Table 2";
  TableWindow(tkParametric)->MultipleTableRefresh();
  TNewTableDlg d;
  d.FormActivate();
  EXPECT_EQ(d.TableNameEdit, "Table 2");
  Select(d.VarList, "x");
  d.IncludeBtnClick();
  d.TableNameEdit = "   ";
  EXPECT_EQ(d.OKBtnClick(), mrNone);
  EXPECT_EQ(d.Focus, "TableNameEdit");
  EXPECT_EQ(TableWindow(tkParametric)->TableCount(), 1);
  d.TableNameEdit = " table 2 ";
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(TableWindow(tkParametric)->Name, "table 2(copy)");
}

TEST_F(NewTableDialogTest, InsertModeKeepsKeptColumnsValuesAndFlags) {
  TTableWindow& w = NewParametricTable({"a", "b", "c"}, 3);
  Add("d");
  w.SetmyCell(0, 0, 1.5L, 2, 1, 1);
  w.SetmyCell(0, 0, 7.0L, 3, 3, 1);
  TNewTableDlg d;
  d.InsertMode = true;
  d.TableChoice = true;
  d.FormActivate();
  EXPECT_EQ(d.Caption, "Insert/Delete Variables");
  EXPECT_EQ(Names(d.TableList), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Names(d.VarList), (std::vector<std::string>{"d"}));
  Select(d.TableList, "b");
  d.ExcludeBtnClick();
  Select(d.VarList, "d");
  d.IncludeBtnClick();
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  ASSERT_EQ(w.Columns().size(), 3u);
  EXPECT_EQ(GetColumnName(w.Columns()[0].get()), "a");
  EXPECT_EQ(GetColumnName(w.Columns()[1].get()), "c");
  EXPECT_EQ(GetColumnName(w.Columns()[2].get()), "d");
  EXPECT_EQ(w.Columns()[0]->Cell(2), 1.5L);
  EXPECT_EQ(w.Columns()[0]->Flag(2), 1);
  EXPECT_EQ(w.Columns()[1]->Cell(3), 7.0L);
  EXPECT_EQ(w.Columns()[1]->Flag(3), 1);
  EXPECT_EQ(w.Columns()[1]->Number, 2);
  EXPECT_EQ(w.Columns()[2]->Cell(1), UnsetValue);
  EXPECT_EQ(w.Columns()[2]->Cells(), w.Columns()[0]->Cells());
  EXPECT_EQ(TableCols[tkParametric], 3);
  EXPECT_EQ(w.GridColumns, 4);
}

TEST_F(NewTableDialogTest, ArrayElementsFollowTheBoxButStayInTheTable) {
  NewParametricTable({"X[1]"}, 2);
  Add("X[2]");
  Add("y");
  TNewTableDlg d;
  d.ShowArrayVars = false;
  d.FormActivate();
  EXPECT_EQ(Names(d.VarList), (std::vector<std::string>{"y"}));
  d.InsertMode = true;
  d.FormActivate();
  EXPECT_EQ(Names(d.TableList), (std::vector<std::string>{"X[1]"}));
  d.ShowArrayVarsClick(true);
  EXPECT_EQ(Names(d.VarList), (std::vector<std::string>{"X[2]", "y"}));
}

TEST_F(NewTableDialogTest, InsertPositionShiftRangesAndDrags) {
  for (const char* n : {"a", "b", "c", "d", "e"}) Add(n);
  TNewTableDlg d;
  d.FormActivate();
  // Shift-click ranges: to the nearest selection above, else below.
  d.VarList[1].Selected = true;
  d.VarList[3].Selected = true;
  d.VarListClick(3, true);
  EXPECT_TRUE(d.VarList[2].Selected);
  for (auto& i : d.VarList) i.Selected = false;
  d.VarList[4].Selected = true;
  d.VarList[0].Selected = true;
  d.VarListClick(0, true);
  for (const auto& i : d.VarList) EXPECT_TRUE(i.Selected) << i.Name;

  for (auto& i : d.VarList) i.Selected = i.Name == "a" || i.Name == "b" || i.Name == "c";
  d.IncludeBtnClick();
  d.InsertPosition = 1;
  Select(d.VarList, "d");
  Select(d.VarList, "e");
  d.IncludeBtnClick();
  EXPECT_EQ(Names(d.TableList), (std::vector<std::string>{"a", "d", "e", "b", "c"}));

  // A move of at most 5 pixels is no drag; a drop below the last row makes it last.
  d.TableList[0].Selected = true;
  d.MouseDown(TNewTableDlg::lsTableList, 10, 10);
  EXPECT_FALSE(d.MouseMove(13, 12));
  EXPECT_TRUE(d.MouseMove(13, 13));
  d.DragDrop(TNewTableDlg::lsTableList, 500, 16, 0, 0);
  EXPECT_EQ(Names(d.TableList), (std::vector<std::string>{"d", "e", "b", "c", "a"}));
  EXPECT_EQ(d.DragSource, TNewTableDlg::lsNone);
}

TEST_F(NewTableDialogTest, CreateParametricTableRecordsNothing) {
  const int32_t v = Add("T");
  RecordedMacroLines().clear();
  MacroRecording = true;
  ParametricColumnVars = {0, static_cast<int16_t>(v)};
  ParametricColumnCount = 1;
  ASSERT_TRUE(CreateParametricTable(5, "Table 1"));
  EXPECT_EQ(TableRows[tkParametric], 5);
  EXPECT_EQ(RunRangeLast, 5);
  EXPECT_FALSE(TableWindow(tkParametric)->Shown);
  EXPECT_TRUE(RecordedMacroLines().empty());
}

TEST_F(NewTableDialogTest, ABadVariableChangesNoCounts) {
  NewParametricTable({"a"}, 4);
  TNewTableDlg d;
  d.FormActivate();
  d.TableList.push_back({"ghost", -3, false});
  EXPECT_EQ(d.OKBtnClick(), mrNone);
  EXPECT_EQ(TableRows[tkParametric], 4);
  EXPECT_EQ(TableWindow(tkParametric)->TableCount(), 1);
  EXPECT_EQ(ParametricColumnVars.size(), 2u);
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

class NewLookupDialogTest : public testing::TablesTest {};

TEST_F(NewLookupDialogTest, TitleIsProposedCheckedAndUsedAsTyped) {
  TNewLookupDlg first;
  first.FormActivate();
  EXPECT_EQ(first.TitleEdit, "Lookup 1");
  NewLookupTable("Lookup 1", 3, 1);
  NewLookupTable("Lookup 2", 3, 1);
  TNewLookupDlg d;
  d.FormActivate();
  EXPECT_EQ(d.TitleEdit, "Lookup 3");
  EXPECT_TRUE(HasUndo(*TableWindow(tkLookup)));
  for (const char* refused : {"   ", " lookup 2 "}) {
    d.TitleEdit = refused;
    EXPECT_EQ(d.OKBtnClick(), mrNone) << refused;
    EXPECT_TRUE(d.TitleSelected);
    EXPECT_EQ(ErrorNumber, 641);
    EXPECT_EQ(TableWindow(tkLookup)->TableCount(), 2);
  }
  EXPECT_EQ(GetMessageText(641), "The table name provided is either illegal or it duplicates an existing Lookup Table name.");
  d.TitleEdit = "Lookup 3";
  ModelSaved = true;
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  TTableWindow* w = TableWindow(tkLookup);
  EXPECT_EQ(w->TableCount(), 3);
  EXPECT_EQ(w->Name, "Lookup 3");
  EXPECT_EQ(TableRows[tkLookup], 20);
  EXPECT_EQ(TableCols[tkLookup], 2);
  EXPECT_FALSE(ModelSaved);
  EXPECT_EQ(d.MacroLine(), "NewLookup 'Lookup 3'  Rows=20  Cols=2");
}

}  // namespace
}  // namespace ombrel
