// The table store: kinds and records, tabs, and reading and writing cells
// with their input flags, runs, sum rows, uncertainties and typed text.
#include <gtest/gtest.h>

#include <functional>

#include "TablesFixture.h"
#include "core/Preferences.h"
#include "core/TableStoreLink.h"
#include "core/WindowLinks.h"

namespace ombrel {
namespace {

using testing::TablesTest;

class TableStoreTest : public TablesTest {};

TEST_F(TableStoreTest, KindsNamesAndColumns) {
  EXPECT_EQ(GetTableKindName(tkLookup), "Lookup Table");
  EXPECT_EQ(GetTableKindName(5), "?");
  EXPECT_EQ(TableKindToWindowKind(tkArrays), 8);
  EXPECT_EQ(TableKindToWindowKind(0), 0);
  EXPECT_EQ(WindowKindToTableKind(10), tkIntegral);
  EXPECT_EQ(WindowKindToTableKind(5), 0);
  TColumnRec column;
  column.Header = "T\r[K]";
  EXPECT_EQ(GetColumnName(&column), "T");
  column.Header = "T";
  EXPECT_EQ(GetColumnName(&column), "T");
  EXPECT_EQ(GetColumnName(nullptr), "");
  EXPECT_EQ(StripUnitBrackets("[kPa]"), "kPa");
  EXPECT_EQ(StripUnitBrackets("kPa"), "kPa");

  // A table of 10 runs has columns of 12 cells; flags 0 only in the Parametric window.
  for (const auto& [windowKind, flag] : {std::pair{4, 0}, std::pair{6, 1}, std::pair{8, 1}}) {
    const auto made = NewColumn(11, windowKind);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Cells(), 12);
    EXPECT_EQ(made->Cell(12), UnsetValue);
    EXPECT_EQ(made->Flag(1), flag) << windowKind;
    EXPECT_EQ(made->UncertaintyIndex, -32760);
    EXPECT_EQ(made->PatternRows, 10);
  }
}

TEST_F(TableStoreTest, TabsAreNumberedInOrderAndDeletingTheCurrentOneShowsAnother) {
  NewLookupTable("A", 2, 1);
  NewLookupTable("B", 3, 1);
  TTableWindow& window = NewLookupTable("C", 4, 1);
  window.SelectTab(0);
  EXPECT_EQ(window.CurrentTable, 1);
  EXPECT_EQ(TableRows[tkLookup], 2);
  int32_t number = 0;
  EXPECT_TRUE(window.ExistingName("b", number));
  EXPECT_EQ(number, 2);
  EXPECT_FALSE(window.ExistingName("D", number));

  // Table 1 deleted while current: the old table 2 becomes current first.
  window.DeleteSingleTable(1);
  EXPECT_EQ(window.TableCount(), 2);
  EXPECT_EQ(window.CurrentTable, 1);
  EXPECT_EQ(window.Name, "B");
  EXPECT_EQ(TableRows[tkLookup], 3);
  EXPECT_EQ(window.TableNumber(1)->Number, 1);
  EXPECT_EQ(window.TableNumber(2)->Name, "C");
  int32_t rows = 0, columns = 0;
  window.MultipleTableRowsCols(2, rows, columns);
  EXPECT_EQ(rows, 4);

  // The last table deleted closes the window.
  TableStoreService().DeleteLookupTable(1);
  TableStoreService().DeleteLookupTable(0);
  EXPECT_EQ(TableWindow(tkLookup), nullptr);
  EXPECT_EQ(TableRows[tkLookup], -10);
  EXPECT_FALSE(TableStoreService().HasTableOfKind(tkLookup));
}

TEST_F(TableStoreTest, TheSumRowFollowsTheSettingAndTheTablesState) {
  Preferences.ParametricSumRow = 1;
  TTableWindow& parametric = NewParametricTable({"A"}, 10);
  EXPECT_EQ(parametric.GridRows, 12);
  Preferences.ParametricSumRow = 0;
  TTableWindow& lookup = NewLookupTable("L", 10, 1);
  EXPECT_EQ(lookup.GridRows, 11);
  // The Parametric sum row is the cell after the last run.
  Preferences.ParametricSumRow = 1;
  Cell(parametric, 1, 1) = 2;
  Cell(parametric, 4, 1) = 3;
  parametric.FillSumAvg(1);
  EXPECT_EQ(Cell(parametric, 11, 1), 5);
  EXPECT_EQ(FindColumn(parametric.Columns(), 1)->Flag(11), 0);
}

// One case of cell access: what is done to a fresh Parametric table of the
// variables A, B and C (3 runs, sum row on) and a Lookup table whose first
// column is "T", CR, "[K]"; then what must hold.
struct TCellCase {
  const char* what;
  std::function<void(TTableWindow& p, TTableWindow& l)> act;
  std::function<void(TTableWindow& p, TTableWindow& l)> check;
};

TEST_F(TableStoreTest, CellAccessEdgeCases) {
  const auto text = [](TTableWindow& w, int32_t row, int32_t column) {
    std::string s;
    uint8_t flag = 0;
    w.GetMyCell(0, row, column, s, flag, wcEither);
    return s;
  };
  const TCellCase cases[] = {
      {"an input in an empty run sets its flag and empties the run's calculated cells",
       [](TTableWindow& p, TTableWindow&) {
         Cell(p, 2, 2) = 7;
         Cell(p, 2, 3) = 8;
         FindColumn(p.Columns(), 3)->InputFlags[1] = 1;
         p.SetmyCell(0, 1, 1.5L, 2, 1, 1);
       },
       [](TTableWindow& p, TTableWindow&) {
         EXPECT_EQ(Cell(p, 2, 1), 1.5L);
         EXPECT_EQ(FindColumn(p.Columns(), 1)->Flag(2), 1);
         EXPECT_EQ(Cell(p, 2, 2), UnsetValue);
         EXPECT_EQ(Cell(p, 2, 3), 8) << "an entered cell stays";
         EXPECT_FALSE(ModelSaved);
       }},
      {"writing UnsetValue as an input clears the flag and the run",
       [](TTableWindow& p, TTableWindow&) {
         p.SetmyCell(0, 1, 4, 1, 1, 1);
         Cell(p, 1, 2) = 9;
         p.SetmyCell(0, 1, UnsetValue, 1, 1, 1);
       },
       [](TTableWindow& p, TTableWindow&) {
         EXPECT_EQ(FindColumn(p.Columns(), 1)->Flag(1), 0);
         EXPECT_EQ(Cell(p, 1, 2), UnsetValue);
       }},
      {"a calculated value leaves the flags; a negative mode sets them but keeps the run",
       [](TTableWindow& p, TTableWindow&) {
         Cell(p, 3, 2) = 5;
         p.SetmyCell(0, -1, 6, 3, 1, 0);
         p.SetmyCell(0, -1, 2, 3, 3, -1);
       },
       [](TTableWindow& p, TTableWindow&) {
         EXPECT_EQ(FindColumn(p.Columns(), 1)->Flag(3), 0);
         EXPECT_EQ(FindColumn(p.Columns(), 3)->Flag(3), 1);
         EXPECT_EQ(Cell(p, 3, 2), 5);
       }},
      {"writing the value a cell holds changes nothing and records no macro line",
       [](TTableWindow& p, TTableWindow&) {
         Cell(p, 1, 1) = 3;
         ModelSaved = true;
         MacroRecording = true;
         p.SetmyCell(0, 1, 3, 1, 1, 1);
       },
       [](TTableWindow&, TTableWindow&) {
         EXPECT_TRUE(ModelSaved);
         EXPECT_TRUE(RecordedMacroLines().empty());
       }},
      {"an input is recorded as the macro line that repeats it",
       [](TTableWindow& p, TTableWindow& l) {
         MacroRecording = true;
         p.SetmyCell(0, 1, 1.5L, 3, 2, 1);
         l.SetmyCell(0, 2, 7, 2, 1, 0);
       },
       [](TTableWindow&, TTableWindow&) {
         EXPECT_EQ(RecordedMacroLines(), (std::vector<std::string>{"Parametric['Table 1',3,2]=1.5", "Lookup['L',2,1]=7"}));
       }},
      {"with the sum row, an input of 2 over 1 raises the sum by 1; one into an empty cell empties it",
       [](TTableWindow& p, TTableWindow&) {
         Cell(p, 1, 1) = 1;
         Cell(p, 2, 1) = 4;
         p.FillSumAvg(1);
         p.SetmyCell(0, tkParametric, 2, 1, 1, 1);
       },
       [](TTableWindow& p, TTableWindow&) {
         EXPECT_EQ(Cell(p, 4, 1), 6);
         p.SetmyCell(0, tkParametric, 1, 3, 1, 1);
         EXPECT_EQ(Cell(p, 4, 1), UnsetValue);
         p.FillSumAvg(1);
         EXPECT_EQ(Cell(p, 4, 1), 7);
       }},
      {"a cell of 3.2 with uncertainty 0.1 shows both; a negative column reads the uncertainty",
       [](TTableWindow& p, TTableWindow&) {
         TColumnRec& c = *FindColumn(p.Columns(), 1);
         c.Values[0] = 3.2L;
         c.UncertaintyIndex = 0;
         c.UncertaintyValues.assign(5, UnsetValue);
         c.UncertaintyValues[0] = 0.1L;
         Cell(p, 1, 2) = 5;
       },
       [text](TTableWindow& p, TTableWindow&) {
         EXPECT_EQ(text(p, 1, 1), std::string("3.2") + static_cast<char>(0xB1) + "0.1");
         std::string s;
         uint8_t flag = 0;
         EXPECT_EQ(p.GetMyCell(0, 1, -1, s, flag, wcNumber), 0.1L);
         EXPECT_EQ(p.GetMyCell(0, 1, -2, s, flag, wcNumber), UnsetValue);
       }},
      {"a cell holding UnsetValue x 0.999995 reads as empty text",
       [](TTableWindow& p, TTableWindow&) { Cell(p, 1, 1) = UnsetValue * 0.999995L; },
       [text](TTableWindow& p, TTableWindow&) { EXPECT_EQ(text(p, 1, 1), ""); }},
      {"a column found by name in any case, its name written back in upper case",
       [](TTableWindow&, TTableWindow&) {},
       [](TTableWindow&, TTableWindow& l) {
         std::string s = "t";
         uint8_t flag = 0;
         EXPECT_EQ(l.GetMyCell(0, rcColumnOfName, 0, s, flag, wcEither), 1);
         EXPECT_EQ(s, "T");
         s = "nothing";
         EXPECT_EQ(l.GetMyCell(0, rcColumnOfName, 0, s, flag, wcEither), -1);
         EXPECT_EQ(l.GetMyCell(0, rcColumnUnits, 1, s, flag, wcEither), 1);
         EXPECT_EQ(s, "[K]");
         EXPECT_EQ(l.GetMyCell(0, rcTableName, 1, s, flag, wcEither), -2);
         EXPECT_EQ(s, "L");
         EXPECT_EQ(l.GetMyCell(0, 1, 9, s, flag, wcEither), UnsetValue) << "no column 9";
       }},
      {"typed text: blanks and NULs dropped, 1e refused, a string column's text stored",
       [](TTableWindow& p, TTableWindow&) {
         p.SetPendingEdit(1, 1, std::string("1 000") + '\0');
         EXPECT_TRUE(p.RegisterEdit());
       },
       [](TTableWindow& p, TTableWindow&) {
         EXPECT_EQ(Cell(p, 1, 1), 1000);
         EXPECT_EQ(FindColumn(p.Columns(), 1)->Flag(1), 1);
         p.SetPendingEdit(2, 3, "1e");
         EXPECT_FALSE(p.RegisterEdit());
         EXPECT_TRUE(p.EditError);
         EXPECT_EQ(p.Selection.Left, 2);
         EXPECT_EQ(p.Selection.Top, 3);
         EXPECT_EQ(p.EditRow, 3) << "the edit stays pending";
       }},
      {"a string column takes typed text as a StringValues index",
       [](TTableWindow& p, TTableWindow&) {
         FindColumn(p.Columns(), 3)->IsString = 1;
         p.SetPendingEdit(3, 2, "  abc");
         EXPECT_TRUE(p.RegisterEdit());
       },
       [](TTableWindow& p, TTableWindow&) {
         EXPECT_EQ(GetStringValue(static_cast<int32_t>(Cell(p, 2, 3))), "abc");
         std::string s;
         uint8_t flag = 0;
         EXPECT_EQ(p.GetMyCell(0, 2, 3, s, flag, wcNumber), -999);
         EXPECT_EQ(ErrorNumber, 247);
       }},
      {"a Lookup write of a calculated value still sets the flag",
       [](TTableWindow&, TTableWindow& l) {
         FindColumn(l.Columns(), 1)->InputFlags[0] = 0;
         l.SetmyCell(0, 2, 5, 1, 1, 0);
       },
       [](TTableWindow&, TTableWindow& l) { EXPECT_EQ(FindColumn(l.Columns(), 1)->Flag(1), 1); }},
  };
  for (const TCellCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetTableStore();
    ClearError();
    RecordedMacroLines().clear();
    MacroRecording = false;
    ModelSaved = true;
    Preferences.ParametricSumRow = 1;
    TTableWindow& lookup = NewLookupTable("L", 3, 2);
    FindColumn(lookup.Columns(), 1)->Header = "T\r[K]";
    TTableWindow& parametric = NewParametricTable({"A", "B", "C"}, 3);
    parametric.Name = "Table 1";
    c.act(parametric, lookup);
    c.check(parametric, lookup);
  }
}

TEST_F(TableStoreTest, AnInputIntoAnotherTableClearsThatTablesRun) {
  TTableWindow& window = NewParametricTable({"A", "B"}, 2);
  TTableWindow& same = NewParametricTable({"A", "B"}, 2);
  ASSERT_EQ(&window, &same);
  window.SelectTab(0);
  Cell(window, 1, 2) = 11;
  TTableRec& other = *window.TableNumber(2);
  other.ColumnList[1]->Values[0] = 22;
  window.SetmyCell(2, 1, 5, 1, 1, 1);
  EXPECT_EQ(other.ColumnList[0]->Values[0], 5);
  EXPECT_EQ(other.ColumnList[1]->Values[0], UnsetValue) << "the run of the table written";
  EXPECT_EQ(Cell(window, 1, 2), 11) << "the table shown is not touched";
}

}  // namespace
}  // namespace ombrel
