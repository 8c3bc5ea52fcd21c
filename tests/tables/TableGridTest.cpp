// The table windows' grid on the engine side: whole gestures driven headless
// on the recording canvas.
#include <gtest/gtest.h>

#include <cmath>

#include "TablesFixture.h"
#include "core/CodeBuffers.h"
#include "core/DisplayNames.h"
#include "core/PostfixCode.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/WindowLinks.h"
#include "platform/PlatformServices.h"
#include "support/RecordingCanvas.h"
#include "tables/ArraysTable.h"
#include "tables/TableClipboard.h"
#include "tables/TableEditing.h"
#include "tables/TableGrid.h"
#include "tables/TableHeaders.h"
#include "tables/TableSizing.h"
#include "tables/TableUndo.h"

namespace ombrel::testing {
namespace {

// Drives the table grid through whole user gestures with no real window: a test builds a table
// window, binds a TTableGrid to a table kind, sets a selection, and calls grid methods or the free
// table functions. Results are read back from cells, the row and column counts kept by kind, the
// text recorded on the canvas, the messages the platform captured and the recorded macro lines.
// Much of this is global, so the fixture resets it around a test, and a test that changes a
// preference does so before building the table whose layout depends on it.
class TableGridTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    UseRecordingFonts();
    // With the sum row off, a parametric table has no extra row below its runs; tests that expect
    // sums switch it on before they create the table.
    Preferences.ParametricSumRow = 0;
    Preferences.DisplaySubscripts = 0;
    RecordedMacroLines().clear();
    TableGridDialogs = {};
  }
  void TearDown() override {
    // Restores default preferences by assigning a fresh record, so a colour, style or font size
    // set by one test can't change what the next one draws or measures.
    Preferences = TPreferencesRec();
    RecordedMacroLines().clear();
    TablesTest::TearDown();
  }
  // The kind, not a window, selects the table the grid works on, so the table must exist before
  // this call. The fixed client area is set before Sync, giving results that don't depend on a
  // screen.
  static TTableGrid GridOf(int32_t kind) {
    TTableGrid grid(kind);
    grid.Grid.ClientWidth = 1000;
    grid.Grid.ClientHeight = 800;
    grid.Sync();
    return grid;
  }
  // Rows count from 1 while the vector counts from 0, so values[0] lands in row 1. The values go
  // straight through the reference Cell gives, so the list must not be longer than the table has
  // rows.
  static void Fill(TTableWindow& w, int32_t column, std::vector<Extended> values) {
    for (size_t i = 0; i < values.size(); ++i) Cell(w, static_cast<int32_t>(i + 1), column) = values[i];
  }
};

TEST_F(TableGridTest, SumRowAndTabChangeGiveTheGridRows) {
  Preferences.ParametricSumRow = 1;
  TTableWindow& p = NewParametricTable({"x", "y"}, 10);
  // One header row, 10 runs and the sum row make 12.
  EXPECT_EQ(p.GridRows, 12);
  TTableWindow& l = NewLookupTable("Lookup 1", 10, 2);
  // The preference concerns parametric tables: a new lookup table of 10 rows has the header and
  // its rows, 11.
  EXPECT_EQ(l.GridRows, 11);
  NewLookupTable("Lookup 2", 10, 2);
  // SelectTab takes an index from 0, so this returns to the first table. The same ten-row table is
  // now expected to have 12 grid rows, one more than on creation.
  l.SelectTab(0);
  EXPECT_EQ(l.GridRows, 12);
}

TEST_F(TableGridTest, AnUnconvertedEditKeepsTheOldTab) {
  NewLookupTable("Lookup 1", 5, 2);
  TTableWindow& w = NewLookupTable("Lookup 2", 5, 2);
  TTableGrid grid = GridOf(tkLookup);
  // "1e" is an exponent without digits and can't be converted to a number. The grid takes the
  // column first, then the row.
  grid.GridSetEditText(1, 2, "1e");
  w.SelectTab(0);
  // The tab change has to convert the pending edit first, and the failure cancels it. CurrentTable
  // counts from 1 and TabIndex from 0, so both values mean "Lookup 2".
  EXPECT_EQ(w.CurrentTable, 2);
  EXPECT_EQ(w.TabIndex, 1);
  // The rejected text stays in the editor.
  EXPECT_EQ(grid.GridGetEditText(1, 2), "1e");
  EXPECT_FALSE(grid.SelectCell(2, 3, false));
}

TEST_F(TableGridTest, DuplicateCopiesValuesAndFlags) {
  TTableWindow& w = NewParametricTable({"x", "y"}, 3);
  // The arguments after the kind are value, row, column and input flag: this puts an entered 4 in
  // row 2 of column 1, and the next line a calculated 9 in row 2 of column 2.
  w.SetmyCell(kShownTable, tkParametric, 4, 2, 1, 1);
  w.SetmyCell(kShownTable, tkParametric, 9, 2, 2, 0);
  w.RowInfo()[2].Colour = 3;
  TTableGrid grid = GridOf(tkParametric);
  ASSERT_TRUE(DuplicateTable(grid));
  ASSERT_EQ(w.TableCount(), 2);
  EXPECT_EQ(w.CurrentTable, 2);
  EXPECT_EQ(w.TableCaption(2), "Table 1 (copy)");
  // The copy has become the current table, so Cell, Columns and RowInfo on the same window now
  // read the copy and not the table filled above.
  EXPECT_EQ(Cell(w, 2, 1), 4);
  EXPECT_EQ(Cell(w, 2, 2), 9);
  EXPECT_EQ(FindColumn(w.Columns(), 1)->Flag(2), 1);
  EXPECT_EQ(FindColumn(w.Columns(), 2)->Flag(2), 0);
  EXPECT_EQ(w.RowInfo()[2].Colour, 3);
}

TEST_F(TableGridTest, DeletingTheOnlyLookupTableFreesTheWindow) {
  // The returned reference is not kept, because the window it refers to is gone once the last
  // column of the last table is deleted.
  NewLookupTable("Lookup 1", 4, 1);
  TTableGrid grid = GridOf(tkLookup);
  DeleteColumn(grid, 1);
  EXPECT_EQ(TableWindow(tkLookup), nullptr);
  // With no window left, the row count for the kind is -10 while the column count is 0.
  EXPECT_EQ(TableRows[tkLookup], -10);
  EXPECT_EQ(TableCols[tkLookup], 0);
}

TEST_F(TableGridTest, CellsAreDrawnInTheirStylesAndColours) {
  Preferences.ParametricSumRow = 1;
  Preferences.EnteredTableColor = 1;  // blue
  Preferences.EnteredTableStyle = 2;  // bold
  Preferences.CalculatedTableColor = 3;
  Preferences.CalculatedTableStyle = 1;  // italic
  TTableWindow& w = NewParametricTable({"x"}, 4);
  w.SetmyCell(kShownTable, tkParametric, 2, 1, 1, 1);  // entered
  w.SetmyCell(kShownTable, tkParametric, 5, 2, 1, 0);  // calculated
  // Sums have to be filled after the cells are set: 2 + 5 gives the 7 expected in row 5, just
  // below the four runs.
  w.FillSumAvg(1);
  // Row 3 gets its own colour while the column has another, so the cell where they cross shows
  // which one takes precedence.
  w.RowInfo()[3].Colour = 3;
  FindColumn(w.Columns(), 1)->Colour = 1;
  TTableGrid grid = GridOf(tkParametric);
  struct Case {
    int32_t row;
    std::string text;
    TColorValue colour;
    bool bold, italic;
    TColorValue background;
  };
  const Case cases[] = {
      {1, "2", PlotColor(1), true, false, TableBackgroundColors[1]},
      {2, "5", PlotColor(3), false, true, TableBackgroundColors[1]},
      {3, "", PlotColor(3), false, true, TableBackgroundColors[3]},  // the row's yellow wins
      {5, "7", kBlack, false, true, TableBackgroundColors[1]},     // the sum row is black
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    grid.DrawCell(canvas, 1, c.row, {0, 0, 90, 20}, false);
    ASSERT_FALSE(canvas.fills.empty()) << c.row;
    // The last fill is the one left visible, so earlier fills of the same cell don't matter.
    EXPECT_EQ(canvas.fills.back().second, c.background) << c.row;
    // The unset cell in row 3 has no text to look up, so its background is the part that is
    // checked.
    if (c.text.empty()) continue;
    const RecordingCanvas::TText* t = canvas.Find(c.text);
    ASSERT_NE(t, nullptr) << c.row;
    EXPECT_EQ(t->Color, c.colour) << c.row;
    EXPECT_EQ(t->Font.Weight == kBoldWeight, c.bold) << c.row;
    EXPECT_EQ(t->Font.Italic, c.italic) << c.row;
    // Right-aligned 8 pixels from the edge.
    EXPECT_EQ(t->X, 90 - 7 * static_cast<int32_t>(c.text.size()) - 8);
  }
}

TEST_F(TableGridTest, RowLabelsByKind) {
  NewParametricTable({"x"}, 3);
  NewLookupTable("Lookup 1", 3, 1);
  // CreateTableWindow takes its kind and size from these globals, so they must be set before the
  // call.
  NewTableWindowKind = tkArrays;
  TableRows[tkArrays] = 3;
  TableCols[tkArrays] = 1;
  ASSERT_NE(CreateTableWindow(), nullptr);
  // The array index shown for the first row comes from this global, so grid row 1 is labelled [0]
  // and not [1].
  ArraysFirstIndex = 0;
  const std::pair<int32_t, std::string> cases[] = {{tkParametric, "Run 1"}, {tkLookup, "Row 1"}, {tkArrays, "[0]"}};
  for (const auto& [kind, label] : cases) {
    TTableGrid grid = GridOf(kind);
    RecordingCanvas canvas;
    grid.DrawCell(canvas, 0, 1, {0, 0, 80, 20}, false);
    EXPECT_NE(canvas.Find(label), nullptr) << label;
  }
}

TEST_F(TableGridTest, ShiftShowsTheSelectedRunsAndTheTriangleSolvesThem) {
  TTableWindow& w = NewParametricTable({"x"}, 10);
  RunRangeFirst = 1;
  RunRangeLast = 10;
  TTableGrid grid = GridOf(tkParametric);
  // Static, because the hook below is a lambda without captures and can still reach variables of
  // static storage. They are zeroed separately so a repeated run doesn't start with old values.
  static int32_t solvedFirst, solvedLast;
  solvedFirst = solvedLast = 0;
  TableStoreLinks.solveTable = [] {
    solvedFirst = RunRangeFirst;
    solvedLast = RunRangeLast;
  };
  // A selection is left column, top row, right column, bottom row: here column 1, rows 3 to 7.
  grid.SetSelection({1, 3, 1, 7});
  // Pressing Shift ends cell editing and puts the selected rows in place of the run range 1 to 10
  // until the key is released.
  grid.KeyDown(TGridKey::Shift, false, true);
  EXPECT_FALSE(grid.Grid.Editing);
  RecordingCanvas canvas;
  grid.DrawCell(canvas, 0, 0, {0, 0, 80, 48}, false);
  EXPECT_NE(canvas.Find("3..7"), nullptr);
  const TRect mark = grid.RunMarkArea;
  // The click lands just inside the run mark while Shift is down. The hook reads the range during
  // the call, when it is still 3 to 7; reading it after the key is released would give 1 to 10.
  grid.MouseDown(TGridButton::Left, true, mark.Left + 2, mark.Top + 2, 1000);
  EXPECT_EQ(solvedFirst, 3);
  EXPECT_EQ(solvedLast, 7);
  grid.KeyUp(TGridKey::Shift);
  EXPECT_EQ(RunRangeFirst, 1);
  EXPECT_EQ(RunRangeLast, 10);
  RecordingCanvas after;
  grid.DrawCell(after, 0, 0, {0, 0, 80, 48}, false);
  EXPECT_NE(after.Find("1..10"), nullptr);
  (void)w;
}

TEST_F(TableGridTest, HeadersDrawNameAndUnitsLines) {
  TTableWindow& w = NewLookupTable("Lookup 1", 2, 2);
  // A carriage return in a header separates the name from the units; the second column has none
  // and so gets no units line.
  FindColumn(w.Columns(), 1)->Header = "P\r[kPa]";
  FindColumn(w.Columns(), 2)->Header = "Q";
  TTableGrid grid = GridOf(tkLookup);
  RecordingCanvas with;
  grid.DrawCell(with, 1, 0, {0, 0, 90, 48}, false);
  const auto* name = with.Find("P");
  const auto* units = with.Find("[kPa]");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(units, nullptr);
  EXPECT_LT(name->Y, units->Y);
  // Integer arithmetic from left to right: 13 * 5 = 65, 65 / 4 = 16, so the units line starts at
  // 48 - 16 = 32.
  EXPECT_EQ(units->Y, 48 - 13 * 5 / 4);
  RecordingCanvas without;
  grid.DrawCell(without, 2, 0, {0, 0, 90, 48}, false);
  // Column number, name, nothing more.
  EXPECT_EQ(without.texts.size(), 2u);
}

// The typeset pieces of names and units, as (y x text) lines: the font's
// points in the face show the lowered, smaller subscripts.
TEST_F(TableGridTest, HeaderTypesettingGoldenDumps) {
  Preferences.DisplaySubscripts = 1;
  struct Case {
    bool units;
    std::string text;
    std::string dump;
    size_t dots;
  };
  // In "T_in" the underscore disappears and "in" starts 7 pixels right, one character width, and 4
  // pixels lower. "x_dot" leaves a single x with one ellipse as its dot. In "m2" the 2 follows the
  // m at the same top.
  const Case cases[] = {
      {false, "T_in", "0 0 T\n4 7 in\n", 0},
      {false, "x_dot", "0 0 x\n", 1},
      {true, "m2", "0 0 m\n0 7 2\n", 0},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    THeaderTypesetter type(canvas, "N", 10);
    type.Formatted = true;
    type.CharHeight = 13;
    if (c.units) {
      type.DrawFormattedUnits(true, 0, 0, c.text);
    } else {
      type.DrawFormattedName(true, 0, 0, c.text);
    }
    EXPECT_EQ(canvas.Dump(), c.dump) << c.text;
    EXPECT_EQ(canvas.ellipses.size(), c.dots) << c.text;
  }
  // A second canvas keeps these texts apart from the cases above. The base "m" is drawn first, so
  // texts[1] is the exponent.
  RecordingCanvas exponent;
  THeaderTypesetter type(exponent, "N", 10);
  type.Formatted = true;
  type.DrawFormattedUnits(true, 0, 0, "m2");
  // The exponent is 2 points smaller: 8 points.
  EXPECT_EQ(exponent.texts[1].Font.Height, TableFontHeight(8));
  EXPECT_EQ(MarkUnitExponents("s-2"), "s^-2");
}

TEST_F(TableGridTest, CopyGivesCellsAndOnShiftTheHeaderLines) {
  TTableWindow& w = NewLookupTable("Lookup 1", 3, 2);
  FindColumn(w.Columns(), 1)->Header = "T\r[C]";
  FindColumn(w.Columns(), 2)->Header = "p";
  Fill(w, 1, {1, 2, 3});
  Fill(w, 2, {4, 5, 6});
  TTableGrid grid = GridOf(tkLookup);
  grid.SetSelection({1, 1, 1, 1});
  EXPECT_EQ(SelectionText(grid, false), "1");
  grid.SetSelection({1, 1, 2, 2});
  // The header takes two lines, names then units. The column without units still gives an empty
  // field after the tab, which keeps the columns aligned. CR LF separates lines, and the last one
  // has no line end.
  EXPECT_EQ(SelectionText(grid, true), "T\tp\r\n[C]\t\r\n1\t4\r\n2\t5");
  MacroRecording = true;
  NewParametricTable({"x", "y"}, 3);
  TTableGrid p = GridOf(tkParametric);
  p.SetSelection({1, 1, 2, 3});
  CutToClip(p, false);
  // The selection gives columns before rows, but the macro line gives rows first: {1, 1, 2, 3}
  // becomes R1 C1:R3 C2.
  EXPECT_EQ(RecordedMacroLines().back(), "Copy ParametricTable 'Table 1' R1 C1:R3 C2");
  EXPECT_EQ(RecordedMacroLines().size(), 1u);
}

TEST_F(TableGridTest, PasteReadsLinesAndReportsTextInNumberColumns) {
  TTableWindow& w = NewLookupTable("Lookup 1", 4, 2);
  TTableGrid grid = GridOf(tkLookup);
  grid.SetSelection({1, 1, 1, 1});
  // A bare LF ends a line too. The 9 is a third field in a two-column table and has no cell to go
  // to, yet the paste succeeds.
  ASSERT_TRUE(PasteText(grid, "1\t2\n3\t4\t9"));
  // These are copies taken before the next paste overwrites the same four cells, so the LF result
  // can still be checked afterwards.
  const Extended lf[] = {Cell(w, 1, 1), Cell(w, 1, 2), Cell(w, 2, 1), Cell(w, 2, 2)};
  ASSERT_TRUE(PasteText(grid, "1\t2\r\n3\t4"));
  EXPECT_EQ(lf[0], 1);
  EXPECT_EQ(lf[3], 4);
  EXPECT_EQ(Cell(w, 2, 2), 4);
  EXPECT_EQ(Cell(w, 3, 1), UnsetValue);
  // Copied text ends with CR LF: the row after the pasted block keeps its value.
  Cell(w, 3, 1) = 7;
  ASSERT_TRUE(PasteText(grid, "5\t6\r\n8\t9\r\n"));
  EXPECT_EQ(Cell(w, 2, 2), 9);
  EXPECT_EQ(Cell(w, 3, 1), 7);

  // The decimal separator is global state: under the comma "1,5" reads as 1.5. The point is put
  // back right after, since later pastes and tests rely on it.
  InitCharacterTables(',');
  ASSERT_TRUE(PasteText(grid, "1,5"));
  EXPECT_EQ(Cell(w, 1, 1), 1.5L);
  InitCharacterTables('.');

  grid.SetSelection({2, 3, 2, 3});
  EXPECT_FALSE(PasteText(grid, "x1"));
  ASSERT_FALSE(platform().shown.empty());
  // The message names the row and column of the offending cell, here row 3 and column 2 from the
  // selection, and that cell stays unset.
  EXPECT_EQ(platform().shown.back().text,
            "A non-numeric character was encountered while attempting to paste 'x1' in row 3 column 2.  If this "
            "column is to contain string data, click in the column header and set the format style to String.");
  EXPECT_EQ(Cell(w, 3, 2), UnsetValue);
}

TEST_F(TableGridTest, UnderTheDecimalCommaStringsKeepTheirCommas) {
  TTableWindow& w = NewLookupTable("Lookup 1", 2, 1);
  // The string format has to be set before the paste, because it decides whether the text is
  // stored as a string or converted to a number.
  FindColumn(w.Columns(), 1)->Format = {fkString, 0};
  TTableGrid grid = GridOf(tkLookup);
  InitCharacterTables(',');
  ASSERT_TRUE(PasteText(grid, "'a,b'"));
  InitCharacterTables('.');
  // A string column's cell holds a number that identifies the string, so the text is fetched
  // through GetStringValue. The quotes are gone and the comma has not become a decimal point.
  EXPECT_EQ(GetStringValue(static_cast<int32_t>(Cell(w, 1, 1))), "a,b");
}

TEST_F(TableGridTest, PasteSpecialSetsHeadersAndRecordsTheLine) {
  TTableWindow& w = NewLookupTable("Lookup 1", 3, 2);
  TTableGrid grid = GridOf(tkLookup);
  MacroRecording = true;
  // With this option the first pasted line gives the column names and the second the units; data
  // starts on the third.
  grid.PasteOption = 2;
  grid.Grid.Current = {1, 2};
  ASSERT_TRUE(PasteText(grid, "T\tp\r\nC\t\r\n20\t101"));
  // The bare unit "C" is put in brackets after a carriage return, while the empty unit field of
  // "p" leaves a header of just the name.
  EXPECT_EQ(FindColumn(w.Columns(), 1)->Header, "T\r[C]");
  EXPECT_EQ(FindColumn(w.Columns(), 2)->Header, "p");
  // The data goes to row 1 although the current cell is in row 2, and the macro line accordingly
  // names row 0, the header.
  EXPECT_EQ(Cell(w, 1, 1), 20);
  EXPECT_EQ(Cell(w, 1, 2), 101);
  EXPECT_EQ(RecordedMacroLines().back(), "Paste Lookup 'Lookup 1' R0 C1");
}

TEST_F(TableGridTest, PasteAndCutKeepTheSumsCurrent) {
  Preferences.ParametricSumRow = 1;
  TTableWindow& w = NewParametricTable({"x"}, 3);
  TTableGrid grid = GridOf(tkParametric);
  ASSERT_TRUE(PasteText(grid, "1\r\n2\r\n4"));
  // With three runs the sum row is row 4, and the paste brings it to 1 + 2 + 4 = 7.
  EXPECT_EQ(Cell(w, 4, 1), 7);
  grid.SetSelection({1, 3, 1, 3});
  // Widens the selection to rows 2 and 3 directly, without a further SetSelection call. Cutting
  // the 2 and the 4 leaves 1 as the sum.
  grid.Grid.Selection = {1, 2, 1, 3};
  CutToClip(grid, false);
  EXPECT_EQ(Cell(w, 4, 1), 1);
}

TEST_F(TableGridTest, InsertedRowsMoveBordersAndTakeTheirKindsFlags) {
  TTableWindow& w = NewLookupTable("Lookup 1", 10, 1);
  w.RowInfo()[7].Border = 1;
  TTableGrid grid = GridOf(tkLookup);
  // Two selected rows mean two inserted rows. The border of row 7 therefore moves to row 9, and
  // the new rows 5 and 6 come without border or colour, -1 meaning no colour.
  grid.SetSelection({1, 5, 1, 6});
  ASSERT_TRUE(InsertRowsAbove(grid));
  EXPECT_EQ(TableRows[tkLookup], 12);
  EXPECT_EQ(w.RowInfo()[9].Border, 1);
  EXPECT_EQ(w.RowInfo()[5].Border, 0);
  EXPECT_EQ(w.RowInfo()[6].Colour, -1);
  // New lookup cells are flagged as entered; the parametric row inserted below has flag 0 and an
  // unset value.
  EXPECT_EQ(FindColumn(w.Columns(), 1)->Flag(5), 1);

  TTableWindow& p = NewParametricTable({"x"}, 3);
  TTableGrid pg = GridOf(tkParametric);
  pg.SetSelection({1, 3, 1, 3});
  ASSERT_TRUE(InsertRowsBelow(pg));
  EXPECT_EQ(FindColumn(p.Columns(), 1)->Flag(4), 0);
  EXPECT_EQ(Cell(p, 4, 1), UnsetValue);
}

TEST_F(TableGridTest, AFailedAllocationLeavesTheTableAsItWas) {
  TTableWindow& w = NewLookupTable("Lookup 1", 4, 3);
  TTableGrid grid = GridOf(tkLookup);
  // The undo copy takes the first; the second fails the rebuild.
  SimulateAllocationFailures(2);
  EXPECT_FALSE(InsertRows(grid, 2, 2));
  // Switches the simulated failures off again before anything else allocates.
  SimulateAllocationFailures(0);
  EXPECT_EQ(TableRows[tkLookup], 4);
  // The columns still have the 6 cells they had for four rows, so a failure partway has not left
  // some of them enlarged.
  for (const auto& c : w.Columns()) EXPECT_EQ(c->Cells(), 6);
}

TEST_F(TableGridTest, ClearAndUndo) {
  TTableWindow& w = NewLookupTable("Lookup 1", 5, 2);
  Fill(w, 1, {1, 2, 3, 4, 5});
  TTableGrid grid = GridOf(tkLookup);
  // A block: nothing goes, but the undo copy is there.
  grid.SetSelection({1, 2, 1, 3});
  Clear(grid);
  EXPECT_EQ(TableRows[tkLookup], 5);
  EXPECT_TRUE(HasUndo(w));
  // The selection now spans both columns, so rows 2 and 3 are whole rows and are deleted. The 4
  // from row 4 moves up to row 2.
  grid.SetSelection({1, 2, 2, 3});
  Clear(grid);
  EXPECT_EQ(TableRows[tkLookup], 3);
  EXPECT_EQ(Cell(w, 2, 1), 4);
  ASSERT_TRUE(Undo(w));
  EXPECT_EQ(TableRows[tkLookup], 5);
  EXPECT_EQ(Cell(w, 2, 1), 2);
  // Undo exchanges the table with its copy, so a second call brings back the state after the
  // deletion, acting as a redo.
  ASSERT_TRUE(Undo(w));
  EXPECT_EQ(TableRows[tkLookup], 3);
  EXPECT_EQ(Cell(w, 2, 1), 4);
}

TEST_F(TableGridTest, UndoPointsIntegralTermsAtTheRestoredColumns) {
  TTableWindow& w = NewParametricTable({"t", "v"}, 3);
  // NewEquation returns an error result, so false means the equation was accepted.
  ASSERT_FALSE(NewEquation("x = Integral(v, t)", 1));
  CurrentEquation->OwnSide().IntegralTerms = std::make_unique<TIntegralTerm>();
  TIntegralTerm& term = *CurrentEquation->Side().IntegralTerms;
  // A plain pointer to a column that the window's list owns. The list index is 1 for column 2,
  // since the list counts from 0.
  TColumnRec* before = w.Columns()[1].get();
  term.TableColumnRec = before;
  term.TableColumn = 2;
  MakeUndo(w);
  // The term points at a column object, and Undo swaps in another list; it must be aimed at the
  // column with the same number there, or it would go on using one that belongs to the undo copy.
  ASSERT_TRUE(Undo(w));
  EXPECT_NE(term.TableColumnRec, before) << "the old list now lives in the undo copy";
  EXPECT_EQ(term.TableColumnRec, w.Columns()[1].get());
  ASSERT_TRUE(Undo(w));
  // The same address returns, which shows that the lists are exchanged and not copied on undo.
  EXPECT_EQ(term.TableColumnRec, before);
}

TEST_F(TableGridTest, DeleteRowsOverAllRowsDeletesOnlyTheCurrentTable) {
  NewLookupTable("Lookup 1", 3, 1);
  TTableWindow& w = NewLookupTable("Lookup 2", 3, 1);
  TTableGrid grid = GridOf(tkLookup);
  grid.SetSelection({1, 1, 1, 3});
  // The answer is queued before the call, because the deletion asks its question while it runs.
  platform().answers.push_back(mrYes);
  DeleteRows(grid);
  // The window survives since another table remains, and its name is now that of the remaining
  // table.
  ASSERT_EQ(TableWindow(tkLookup), &w);
  EXPECT_EQ(w.TableCount(), 1);
  EXPECT_EQ(w.Name, "Lookup 1");
  EXPECT_EQ(platform().shown.back().text, "This action will delete the table.  Continue?");
}

TEST_F(TableGridTest, SortKeepsFlagsFullPrecisionAndPutsEmptyCellsLast) {
  TTableWindow& w = NewParametricTable({"x", "y"}, 8);
  // Exceeds 1 by the last bit of a 64-bit significand, so a comparison rounded to double would
  // treat the two as equal.
  const Extended tiny = 1.0L + std::ldexp(1.0L, -63);
  Fill(w, 1, {9, 8, 1, tiny, UnsetValue, 5, 2, 7});
  Fill(w, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  // InputFlags counts from 0, so index 2 is row 3, whereas Flag below takes the row number itself.
  FindColumn(w.Columns(), 1)->InputFlags[2] = 1;  // row 3 holds the entered 1
  TTableGrid grid = GridOf(tkParametric);
  grid.SetSelection({1, 1, 1, 1});
  TSortFields f = DefaultSortFields(grid);
  EXPECT_EQ(f.To, 8);
  f.Descending = true;
  f.AllColumns = false;
  f.From = 3;
  f.To = 7;
  SortTable(grid, f);
  // Rows 3 to 7 held 1, tiny, unset, 5 and 2. In descending order the unset cell comes first, then
  // 5, 2, tiny and 1; rows outside the range keep their values.
  const Extended want[] = {9, 8, UnsetValue, 5, 2, tiny, 1, 7};
  for (int32_t r = 1; r <= 8; ++r) EXPECT_EQ(Cell(w, r, 1), want[r - 1]) << r;
  // The entered flag travels with its value, from row 3 to row 7.
  EXPECT_EQ(FindColumn(w.Columns(), 1)->Flag(7), 1);
  EXPECT_EQ(Cell(w, 3, 2), 3);  // the other column stays
  EXPECT_TRUE(HasUndo(w));
  EXPECT_FALSE(ModelSaved);
  f.Descending = false;
  f.To = 99;  // beyond the runs: clamped
  SortTable(grid, f);
  // Ascending over rows 3 to 8 gives 1, tiny, 2, 5, 7 and then the unset cell, which now comes
  // last.
  EXPECT_EQ(Cell(w, 8, 1), UnsetValue);
  EXPECT_EQ(Cell(w, 3, 1), 1);
  EXPECT_EQ(Cell(w, 4, 1), tiny);
}

TEST_F(TableGridTest, BordersColoursAndTheRowMenu) {
  TTableWindow& w = NewLookupTable("Lookup 1", 8, 2);
  TTableGrid grid = GridOf(tkLookup);
  grid.SetSelection({1, 4, 2, 6});
  // A border belongs to the bottom of a row, so framing rows 4 to 6 marks row 3 for the upper line
  // and row 6 for the lower. A second call on the same rows removes both.
  SetBorder(grid);
  EXPECT_EQ(w.RowInfo()[3].Border, 1);
  EXPECT_EQ(w.RowInfo()[6].Border, 1);
  grid.SetSelection({1, 4, 2, 6});
  SetBorder(grid);
  EXPECT_EQ(w.RowInfo()[3].Border, 0);
  EXPECT_EQ(w.RowInfo()[6].Border, 0);
  grid.SetSelection({1, 2, 2, 2});
  SetRowColour(grid, 7);
  EXPECT_EQ(w.RowInfo()[2].Colour, 7);
  EXPECT_EQ(TableBackgroundColors[7], MakeColor(255, 255, 206));
  EXPECT_EQ(TableBackgroundColors[6], MakeColor(0, 255, 0));

  grid.SetSelection({1, 3, 2, 5});
  // The label of row 4 lies within the selected rows 3 to 5, so the menu opens for those three
  // rows and its captions count them.
  const TDrawGrid::TCellRect label = grid.Grid.CellRect(0, 4);
  const TGridMenuState m = GridContextPopup(grid, label.Left + 2, label.Top + 2);
  EXPECT_EQ(m.Menu, TGridMenu::Rows);
  EXPECT_EQ(m.InsertAboveCaption, "Insert 3 rows above");
  EXPECT_EQ(m.InsertBelowCaption, "Insert 3 rows below");
  EXPECT_EQ(m.BorderCaption, "Add Border");
}

TEST_F(TableGridTest, HalfAColumnSnapsToWholeColumnsWithBothScrollBars) {
  NewLookupTable("Lookup 1", 40, 5);
  TTableGrid grid = GridOf(tkLookup);
  SetTableFont(grid, 96);
  TResizeMetrics m;
  m.InTabs = true;
  // One pixel is added to each width for the grid line beside the column.
  const int32_t labelEnd = grid.Grid.ColumnWidth(0) + 1;
  const int32_t column = grid.Grid.ColumnWidth(1) + 1;
  // Two and a half columns of room.
  const TResizeResult r = FormCanResize(grid, 8 + labelEnd + 2 * column + column / 2, 300, m);
  EXPECT_TRUE(r.ScrollBars);
  // The half column is dropped: the width covers the edges, the label column, two whole columns
  // and the vertical scroll bar.
  EXPECT_EQ(r.Width, 4 * m.EdgeHeight + labelEnd + 2 * column + m.ScrollBarWidth);
  Preferences.ScreenFontSize = 5;
  SetTableFont(grid, 96);
  EXPECT_EQ(grid.FontSize, 16);
  // The size follows the screen resolution: 16 * 120 / 96 = 20.
  SetTableFont(grid, 120);
  EXPECT_EQ(grid.FontSize, 20);
}

TEST_F(TableGridTest, LookupColumnsInsertedAndTheLimit) {
  TTableWindow& w = NewLookupTable("Lookup 1", 2, 2);
  TTableGrid grid = GridOf(tkLookup);
  grid.SetSelection({1, 1, 1, 1});
  // With false the new column goes before the selected one, so the old first column becomes column
  // 2.
  InsertColumn(grid, false);
  ASSERT_EQ(TableCols[tkLookup], 3);
  EXPECT_EQ(FindColumn(w.Columns(), 1)->Header, "New 1");
  EXPECT_EQ(FindColumn(w.Columns(), 2)->Header, "Column1");
  // Three columns plus 998 would be 1001, one over the limit, so the call returns 0 and shows the
  // message.
  EXPECT_EQ(InsertDeleteLookupColumns(grid, 0, 998), 0);
  EXPECT_EQ(platform().shown.back().text, "There is an upper limit of 1000 columns for a Lookup Table.");
}

TEST_F(TableGridTest, AColumnSizedInTheHeaderKeepsItsWidth) {
  TTableWindow& w = NewLookupTable("Lookup 1", 2, 2);
  TTableGrid grid = GridOf(tkLookup);
  const int32_t height = w.Height;
  // Stands for dragging the column's edge; releasing the mouse in the header then stores the
  // grid's width in the column record.
  grid.Grid.SetColumnWidth(2, 140);
  grid.MouseUp(TGridButton::Left, 1, 5);
  EXPECT_EQ(FindColumn(w.Columns(), 2)->Width, 140);
  // The window's height changes by a pixel so that the sizing rule runs.
  EXPECT_EQ(w.Height, height + 1);
  // No width has changed since the last release, so the window's height isn't altered again.
  grid.MouseUp(TGridButton::Left, 1, 5);
  EXPECT_EQ(w.Height, height + 1);
}

TEST_F(TableGridTest, MovingALookupColumnRenumbers) {
  TTableWindow& w = NewLookupTable("Lookup 1", 2, 3);
  TTableGrid grid = GridOf(tkLookup);
  // Takes the old position, then the new one. Column3 goes to the front and the other two shift
  // right, so Column2 ends up third, while OldNumber keeps the position before the move.
  grid.MoveColumn(3, 1);
  EXPECT_EQ(FindColumn(w.Columns(), 1)->Header, "Column3");
  EXPECT_EQ(FindColumn(w.Columns(), 1)->OldNumber, 3);
  EXPECT_EQ(FindColumn(w.Columns(), 3)->Header, "Column2");
}

TEST_F(TableGridTest, MovingAParametricColumnRecompilesTheEquationsThatNameItsNumber) {
  TTableWindow& w = NewParametricTable({"a", "b"}, 2);
  // An equation reading a cell by column number and one that does not.
  ASSERT_FALSE(NewEquation("c = TableValue(1, 2)", 1));
  CurrentEquation->Text = "c = TableValue(1, 2)";
  // Gives the equation the opcode of a table lookup by number, which marks it as dependent on
  // column positions.
  CurrentEquation->Code = {opTableValue};
  ASSERT_FALSE(NewEquation("d = 1", 2));
  CurrentEquation->Text = "d = 1";
  TTableGrid grid = GridOf(tkParametric);
  grid.MoveColumn(2, 1);
  EXPECT_EQ(GetColumnName(FindColumn(w.Columns(), 1)), "b");
  EXPECT_EQ(ParametricColumnVars[1], FindVariable("b"));
  // Emptying the stored text makes the equation compile again, since column 1 now means another
  // variable. The equation that reads no table keeps its text.
  EXPECT_EQ(CurrentProgramUnit->FirstEquation->Text, "");
  EXPECT_EQ(CurrentProgramUnit->FirstEquation->Next->Text, "d = 1");
}

}  // namespace
}  // namespace ombrel::testing

namespace ombrel::testing {
namespace {

TEST_F(TableGridTest, FormattingAnArraysColumnHiddenRemovesIt) {
  for (const char* array : {"X", "Y"})
    for (int32_t i = 1; i <= 3; ++i) {
      const int32_t v = Add(std::string(array) + "[" + std::to_string(i) + "]");
      // Values and solved status are set before the arrays table is filled from these variables.
      // The three elements of an array share a column, so six variables give two columns.
      CurrentProgramUnit->Var(v).Value = i;
      CurrentProgramUnit->Var(v).Status = -1;  // solved
      CurrentProgramUnit->Var(v).DisplayFormat = {fkAutomatic, 3};
    }
  FillArraysTable(false);
  ASSERT_EQ(TableCols[tkArrays], 2);
  TTableGrid grid = GridOf(tkArrays);
  // Selects the column the format fields are read from and applied to, so it is set before
  // FormatFields.
  grid.FormatColumn = 1;
  TFormatTableFields fields = grid.FormatFields();
  EXPECT_EQ(fields.TitleText, "X[i]");
  fields.ColumnFormat.kind = kHiddenStyle;
  grid.ApplyFormat(fields, mrOK);
  // The window is looked up again after the format is applied instead of being held across the
  // call. Hiding X leaves Y, which moves up to column 1.
  ASSERT_NE(TableWindow(tkArrays), nullptr);
  EXPECT_EQ(TableCols[tkArrays], 1);
  EXPECT_EQ(GetColumnName(FindColumn(TableWindow(tkArrays)->Columns(), 1)), "Y[i]");
}

}  // namespace
}  // namespace ombrel::testing
