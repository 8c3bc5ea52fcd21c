// Models and libraries saved in the layout of version 5.182: the bytes that
// version holds, and the model our own reader makes of them again.
#include <filesystem>

#include "core/BinaryIO.h"
#include "core/VariableIndex.h"
#include "files/ByteImage.h"
#include "files/FilesFixture.h"
#include "files/ModelSections.h"
#include "files/OldModelFile.h"
#include "plots/PlotWindow.h"

namespace ombrel::testing {
namespace {

// Fixture for the tests of the 5.182 layout. Old() gives the whole model as bytes for direct
// comparison, and Plot() adds a known plot whose numbers the size sums below rely on. The plot
// window and PlotList are shared between tests, so plots are cleared on both sides of a test; a
// leftover one would shift the PlotList indexes and change the record counts.
class OldModelFileTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    PlotWindow().DisposeAll();
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    FilesTest::TearDown();
  }
  // Uses EXPECT rather than ASSERT because a fatal assertion cannot be used in a function that
  // returns a value. The string form lets callers use substr and ends_with.
  static std::string Old() {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(WriteOldModelFile(bytes, false));
    return std::string(bytes.begin(), bytes.end());
  }
  // A plot of one curve through (1, 10), (2, 20) with one text item at (100, 80)-(140, 94).
  static TPlotRec& Plot(const std::string& text = "T vs x", int16_t width = 420) {
    TPlotWindow& w = PlotWindow();
    TPlotRec& p = *w.CreateMPRPtr();
    // The window's working copy of the plot shown is what a save stores.
    p.Settings.PlotRect = {50, 60, 450, 360};
    p.Settings.WindowWidth = width;
    p.Settings.WindowHeight = 330;
    // Shows the plot just created, the last entry of PlotList. NewText below is called on the
    // window and not on p, so the new plot has to be the shown one by then.
    w.SelectTab(static_cast<int32_t>(PlotList.size()) - 1);
    auto c = std::make_unique<TCurveRec>();
    c->NPoints = 2;
    // Error values are written for this source; the record size test switches to 2 to see them
    // dropped.
    c->Source = 1;
    c->XValues = {1, 2};
    c->YValues = {10, 20};
    c->XMin = 0, c->XMax = 2, c->XInterval = 0.5L;
    p.Curves.push_back(std::move(c));
    TPlotTextRec* t = w.NewText(0, text, 0, 0, 0, 12, 0, 1, 0);
    t->TextLeft = 100, t->TextTop = 80, t->TextRight = 140, t->TextBottom = 94;
    return p;
  }
};

TEST_F(OldModelFileTest, HeaderPlainTextAndUnitBlockOfThatVersion) {
  const std::string text = "x = 2\r\ny = x^2";
  MemoryEditor().SetText(text);
  MemoryEditor().SetHighlights({{0, 1, 0xFFFF00}});
  UnitSettings.PressureUnit = 3;
  SetAngleUnit(UnitSettings, 1);
  const std::string bytes = Old();
  TBytes expected;
  // The stored length counts the closing zero byte: 14 characters of text give 15.
  expected.Short("X5.182", 15).I32(static_cast<int64_t>(text.size()) + 1).Raw(text).U8(0);
  // The 3 and the 1 are the pressure and angle units set above, so swapped or shifted unit bytes
  // would show.
  expected.U8(0).U8(0).U8(0).U8(3).U8(1).Ext(1.0L);
  ASSERT_GT(bytes.size(), expected.Size());
  EXPECT_TRUE(bytes.substr(0, expected.Size()) == expected.Str()) << "highlighting and directives are not stored";
  // The file ends with the uncertainty and colour sections: no local units, no notes.
  TBinaryWriter tail;
  // The expected tail comes from the current global state, so nothing may change that state
  // between Old() and here.
  WriteUncertaintySection(tail, false);
  WriteCustomColorsSection(tail);
  const std::string end(tail.Bytes().begin(), tail.Bytes().end());
  EXPECT_TRUE(bytes.ends_with(end));
}

TEST_F(OldModelFileTest, PlotsGoOutInTheOldRecordSizes) {
  TPlotRec& plot = Plot();
  plot.FirstCurve()->XErrorPlus = {0.1L, 0.2L};
  plot.FirstCurve()->XErrorMinus = {0.3L, 0.4L};
  TBinaryWriter out;
  // Each value takes 10 bytes, so two arrays of two points make 40. The sum is 771 bytes with the
  // error record and 551 without it, a difference of 180 + 40.
  WritePlotsSection(out, true);
  // P, C (the curve and one error record), a 180-byte curve and 2 x 2 values,
  // a 180-byte error record and its two arrays, T, two 122-byte texts, O,
  // the 79-byte settings: no sizes before the records.
  EXPECT_EQ(out.Size(), 2u + 2 + 180 + 40 + 180 + 40 + 2 + 2 * 122 + 2 + 79);
  EXPECT_EQ(GetI16(&out.Bytes()[2]), 2);
  EXPECT_EQ(GetI16(&out.Bytes()[4 + 180 + 40 + 153]), -1) << "the error record's curve number";
  // A curve of another source keeps no error values there: its reader would not take them.
  plot.FirstCurve()->Source = 2;
  TBinaryWriter other;
  WritePlotsSection(other, true);
  EXPECT_EQ(other.Size(), 2u + 2 + 180 + 40 + 2 + 2 * 122 + 2 + 79);
}

TEST_F(OldModelFileTest, FourPlotsGiveTwelveWindowRecords) {
  // The widths are 300, 310, 320 and 330, so a record that took another plot's width would be
  // noticed.
  for (int i = 0; i < 4; ++i) Plot("T vs x", static_cast<int16_t>(300 + 10 * i));
  PlotWindow().MPRFreshen(PlotWindow().PlotNumber);
  // The corner (30, 40) is shared by the four plot records, but the right and bottom edges of 500
  // and 400 must not appear: the first plot gives 30 + 300 = 330 and 40 + 330 = 370.
  StoredWindows[cwPlot] = TStoredWindowRec{30, 40, 500, 400, 1, 0, 0, 1, 0, 3, true};
  StoredActiveWindow = cwReport;
  TBinaryWriter out;
  WriteWindowsSection(out, true);
  const std::vector<uint8_t>& b = out.Bytes();
  ASSERT_EQ(b.size(), 2u + 12 * 19 + 2);
  EXPECT_EQ(GetI16(&b[0]), 12);
  for (int plot = 0; plot < 4; ++plot) {
    // The plot records are the last four of the twelve. Past the two-byte count, the first begins
    // at 2 + 19 * 8 = 154.
    const uint8_t* r = &b[2 + 19 * (8 + plot)];
    EXPECT_EQ(GetI16(r), 30);
    EXPECT_EQ(GetI16(r + 2), 40);
    EXPECT_EQ(GetI16(r + 4), 30 + 300 + 10 * plot) << "the plot's own width";
    EXPECT_EQ(GetI16(r + 6), 40 + 330);
    EXPECT_EQ(GetI16(r + 17), 0) << "flags";
  }
  EXPECT_EQ(GetI16(&b[2 + 12 * 19]), 1) << "that version's reader takes 12 for a plot window";
}

// A round trip through a file on disk. Values that the layout drops are set on purpose, so that
// their absence after reading is a result and not just a default.
TEST_F(OldModelFileTest, OurReaderGivesBackTheModelLessWhatTheLayoutCannotHold) {
  const std::string text = "x = 2\r\ny = x^2";
  MemoryEditor().SetText(text);
  MemoryEditor().SetHighlights({{0, 1, 0xFFFF00}});
  const int32_t x = Add("x"), y = Add("y");
  main_->Var(x).Value = 2;
  main_->Var(x).Units = "m";
  main_->Var(x).Status = 1;
  main_->Var(y).Status = 1;
  BlankKeyVariableNotes();
  VariableComments[1] = "the input";
  UnitSettings.PressureUnit = 3;
  // Three Parametric tables, the second shown; two Lookup tables, the second shown.
  for (int columns = 1; columns <= 3; ++columns) {
    ParametricColumnVars = {0, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x)};
    ASSERT_NE(SetUpTable(tkParametric, 2, columns), nullptr);
  }
  TTableWindow* parametric = TableWindow(tkParametric);
  parametric->SelectTab(1);
  // The column number 2 counts from one; the check after reading finds the same cell at
  // Columns()[1].
  parametric->SetmyCell(kShownTable, 0, 4.5L, 1, 2, 1);
  // The values tell the two tables apart: 11 must come back although the table holding 22 is
  // shown. Parametric tables differ, as there the shown one is kept.
  for (Extended v : {11.0L, 22.0L}) {
    TTableWindow* lookup = SetUpTable(tkLookup, 1, 1);
    ASSERT_NE(lookup, nullptr);
    lookup->SetmyCell(kShownTable, 0, v, 1, 1, 1);
  }
  TPlotRec& plot = Plot(std::string(100, 'p'));
  plot.FirstCurve()->XErrorPlus = {0.1L, 0.2L};
  plot.FirstCurve()->XErrorMinus = {0.3L, 0.4L};
  Plot("second");
  ASSERT_TRUE(SaveModelFile(folder_ / "old.kuv", true, false, false)) << GetMessageText(ErrorNumber);
  EXPECT_TRUE(ModelSaved);

  // Reading replaces the model, so the main unit, tables and plots are fetched again below instead
  // of going through pointers taken before the load.
  ASSERT_TRUE(ReadModelFile(false, folder_ / "old.kuv")) << GetMessageText(ErrorNumber);
  EXPECT_EQ(Editor(), text);
  EXPECT_TRUE(MemoryEditor().Highlights().empty());
  TProgramUnitRec* main = MainProgramUnit();
  ASSERT_EQ(main->VariableCount(), 2);
  EXPECT_EQ(main->Var(1).Value, 2);
  EXPECT_EQ(main->Var(1).Units, "m");
  EXPECT_EQ(UnitSettings.PressureUnit, 3);
  ASSERT_GE(VariableComments.size(), 2u);
  EXPECT_EQ(VariableComments[1], "") << "no notes in that layout";
  ASSERT_NE(TableWindow(tkParametric), nullptr);
  EXPECT_EQ(TableWindow(tkParametric)->TableCount(), 1);
  ASSERT_EQ(TableWindow(tkParametric)->Columns().size(), 2u) << "the table shown";
  EXPECT_EQ(TableWindow(tkParametric)->Columns()[1]->Cell(1), 4.5L);
  ASSERT_NE(TableWindow(tkLookup), nullptr);
  EXPECT_EQ(TableWindow(tkLookup)->TableCount(), 1);
  EXPECT_EQ(TableWindow(tkLookup)->Columns()[0]->Cell(1), 11) << "the first Lookup table";
  ASSERT_EQ(PlotList.size(), 2u);
  const TPlotRec& back = *PlotList[0];
  EXPECT_EQ(back.Settings.PlotRect.Top, 60);
  EXPECT_EQ(back.Settings.PlotRect.Bottom, 360);
  const TCurveRec& c = *back.FirstCurve();
  EXPECT_EQ(c.XValues, (std::vector<Extended>{1, 2}));
  // The range 0 to 2 in steps of 0.5 makes 2 / 0.5 = 4 intervals, and 2 / 4 gives the step back
  // exactly.
  EXPECT_EQ(c.XInterval, 0.5L) << "as four intervals";
  EXPECT_EQ(c.XErrorPlus, (std::vector<Extended>{0.1L, 0.2L}));
  EXPECT_TRUE(c.XErrorMinus.empty()) << "that version had symmetric error bars only";
  // A text longer than 80 characters comes back as one item a chunk.
  ASSERT_EQ(back.TextItems.size(), 2u);
  // The 100 characters split into 80 and 20, and the first chunk keeps the original height of 94 -
  // 80 = 14.
  EXPECT_EQ(back.TextItems[0]->TextString, std::string(80, 'p'));
  EXPECT_EQ(back.TextItems[1]->TextString, std::string(20, 'p'));
  EXPECT_EQ(back.TextItems[0]->TextTop, 80);
  EXPECT_EQ(back.TextItems[0]->TextBottom, 94);
  EXPECT_EQ(PlotList[1]->TextItems[0]->TextString, "second");
}

TEST_F(OldModelFileTest, LibraryHeaderTextAndRoutinesOnly) {
  const std::string text = "FUNCTION f(a)\r\n  f := a\r\nEND";
  MemoryEditor().SetText(text);
  // The flags are those of the model save above; the .lib name is what differs.
  ASSERT_TRUE(SaveModelFile(folder_ / "old.lib", true, false, false));
  const std::string bytes = ReadAll(folder_ / "old.lib");
  TBytes expected;
  expected.Short("$SB1-X5.182\r", 30).I32(static_cast<int64_t>(text.size()) + 1).Raw(text).U8(0).I16(0);
  // Compares the whole file, so anything written after the final 16-bit zero fails the test.
  EXPECT_TRUE(bytes == expected.Str());
  // Empties the editor first, so the text found afterwards must have come from the file.
  MemoryEditor().SetText("");
  ASSERT_TRUE(ReadModelFile(false, folder_ / "old.lib")) << GetMessageText(ErrorNumber);
  EXPECT_EQ(Editor(), text);
}

}  // namespace
}  // namespace ombrel::testing
