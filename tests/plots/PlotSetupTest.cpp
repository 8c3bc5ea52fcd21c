// The Plot Setup dialog driven hidden, as the macro command drives it, on
// Parametric tables filled by the table runs or by hand; the curves bound to
// their tables refreshed from them.
#include <algorithm>

#include "analysis/AnalysisFixture.h"
#include "core/DisplayFonts.h"
#include "core/StringValues.h"
#include "plots/StringLabelDialog.h"
#include "plots/HotWire.h"
#include "plots/HotWireDialog.h"
#include "files/ModelFiles.h"
#include "plotsetup/LinearRegression.h"
#include "plotsetup/PlotSetupDialog.h"
#include "plots/PlotPainter.h"
#include "plots/PlotWindow.h"
#include "support/RecordingCanvas.h"

namespace ombrel::testing {
namespace {

constexpr Extended U = UnsetValue;

class PlotSetupTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    BatchMode = false;
    PlotWindow().DisposeAll();
    RecordedMacroLines().clear();
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    MacroRecording = false;
    AnalysisTest::TearDown();
  }
  // A table of x and y over `rows` runs, entered by hand.
  static void Table(const std::vector<std::vector<Extended>>& rows) {
    SetModel({"y = x^2"});
    ASSERT_NE(MakeTable(static_cast<int32_t>(rows.size()), {"x", "y"}, rows), nullptr);
    TableFirstRun = 1;
    TableLastRun = static_cast<int32_t>(rows.size());
  }
  // The dialog opened, X from entry `x`, the Y entries chosen, OK.
  static TModalResult Make(TPlotSetup& d, int32_t x, const std::vector<int32_t>& ys, bool overlay = false) {
    d.Overlay = overlay;
    d.FormCreate();
    d.FormActivate();
    d.XIndex = x;
    d.ListBoxXClick();
    for (int32_t y : ys) d.YSelected[static_cast<size_t>(y)] = true;
    d.ListBoxYClick();
    d.OKBtnClick();
    d.FormDestroy();
    return d.ModalResult;
  }
  static TCurveRec& Curve(size_t plot, size_t curve) { return *PlotList[plot]->Curves[curve]; }
  // y = x^2 solved over the ten runs x = 1..10.
  static void SolvedTable() {
    SetModel({"y = x^2"});
    std::vector<std::vector<Extended>> runs;
    for (int i = 1; i <= 10; ++i) runs.push_back({static_cast<Extended>(i), U});
    ASSERT_NE(MakeTable(10, {"x", "y"}, runs), nullptr);
    TableFirstRun = 1, TableLastRun = 10;
    SolveTable();
    ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  }
};

TEST_F(PlotSetupTest, PlotOfASolvedTableAndItsRecordedLine) {
  ASSERT_NO_FATAL_FAILURE(SolvedTable());
  MacroRecording = true;
  TPlotSetup d;
  EXPECT_EQ(Make(d, 0, {1}), mrOK);
  ASSERT_EQ(PlotList.size(), 1u);
  const TCurveRec& c = Curve(0, 0);
  ASSERT_EQ(c.NPoints, 10);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(c.XValues[static_cast<size_t>(i - 1)], i);
    EXPECT_NEAR(static_cast<double>(c.YValues[static_cast<size_t>(i - 1)]), i * i, 1e-9);
  }
  // 1..10 on step 1 in 9 divisions; Y on step 10 from 0 to the first step at
  // or above the largest value: 100 in 5 divisions of 20, or, when the solve
  // left y(10) a little above 100, 110 in 5 of 22.
  EXPECT_EQ(c.XMin, 1);
  EXPECT_EQ(c.XMax, 10);
  EXPECT_EQ(c.XDivisions, 9);
  EXPECT_EQ(c.YMin, 0);
  const bool above = c.YValues[9] > 100;
  EXPECT_EQ(c.YMax, above ? 110 : 100);
  EXPECT_EQ(c.YDivisions, 5);
  EXPECT_NEAR(static_cast<double>(c.YInterval), above ? 22 : 20, 1e-12);
  EXPECT_EQ(c.Source, tkParametric);
  EXPECT_EQ(c.TableNumber, 1);
  EXPECT_NE(c.TableRef, nullptr);
  EXPECT_EQ(c.AnimationFrame, 1);
  EXPECT_EQ(c.CurveNumber, 1);
  ASSERT_EQ(RecordedMacroLines().size(), 1u);
  EXPECT_EQ(RecordedMacroLines()[0], "NewPlot  Table=PAR1  X=x  Y=y  Rows=1..10  Line=1  Symbol=0  Color=0");
  // The axis titles: X below the plot, Y vertical at its left.
  const TPlotRec& p = *PlotList[0];
  ASSERT_EQ(p.TextItems.size(), 2u);
  EXPECT_EQ(p.TextItems[0]->AxisLabelKey, 1);
  EXPECT_EQ(p.TextItems[0]->TextTop, p.Settings.PlotRect.Bottom + 6 * DisplayLineHeight / 5);
  EXPECT_EQ(p.TextItems[1]->AxisLabelKey, 2);
  EXPECT_EQ(p.TextItems[1]->Orientation, 1);
  EXPECT_TRUE(PlotWindow().Shown);
  EXPECT_EQ(p.Title, "Plot 1");
}

// A model opened in a fresh session: its table's stored run range is what
// the plot and regression dialogs propose, not the one-run range of a
// program that has solved nothing yet.
TEST_F(PlotSetupTest, AnOpenedModelProposesItsTablesRunRange) {
  ASSERT_NO_FATAL_FAILURE(SolvedTable());
  // As the Solve Table dialog keeps the range it solved.
  RunRangeFirst = TableFirstRun, RunRangeLast = TableLastRun;
  TableWindow(tkParametric)->MultipleTableRefresh();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(BuildModelFileBytes(bytes, false));
  ResetModel();
  TableFirstRun = TableLastRun = 0;
  ASSERT_TRUE(ReadModelFileBytes(false, "runs.kuv", std::string(bytes.begin(), bytes.end())));
  ASSERT_EQ(TableRows[tkParametric], 10);
  TPlotSetup d;
  d.FormCreate();
  d.FormActivate();
  EXPECT_EQ(d.SpinFirst.Value, "1");
  EXPECT_EQ(d.SpinLast.Value, "10");
  d.FormDestroy();
  TLinearRegressionDlg r;
  r.FormCreate();
  r.FormActivate();
  EXPECT_EQ(r.FirstRow, 1);
  EXPECT_EQ(r.LastRow, 10);
}

// Each bar of a bar plot lies inside the frame, the outer ones too: the X
// axis proposed for it reaches a step beyond the first and the last point.
TEST_F(PlotSetupTest, TheOuterBarsOfABarPlotLieInsideTheFrame) {
  std::vector<std::vector<Extended>> rows;
  for (int i = 1; i <= 10; ++i) rows.push_back({static_cast<Extended>(i), static_cast<Extended>(i * i)});
  Table(rows);
  TPlotSetup d;
  d.BarPlot = true;
  ASSERT_EQ(Make(d, 0, {1}), mrOK);
  const TCurveRec& c = Curve(0, 0);
  EXPECT_EQ(c.Symbol, 16);
  EXPECT_EQ(c.XMin, 0);
  EXPECT_EQ(c.XMax, 11);
  RecordingCanvas canvas;
  TPlotPainter painter(canvas, PlotWindow().Settings, *PlotList[0]);
  painter.DisplayPlot();
  const TShortRect& frame = PlotWindow().Settings.PlotRect;
  ASSERT_EQ(canvas.roundRects.size(), 10u);
  for (const TRect& bar : canvas.roundRects) {
    EXPECT_GE(bar.Left, frame.Left);
    EXPECT_LE(bar.Right, frame.Right);
  }
}

TEST_F(PlotSetupTest, AxisTitlesCarryTheUnitsAsCodes) {
  Table({{1, 1}, {2, 4}});
  Var("x").Units = "m^2";
  TPlotSetup d;
  ASSERT_EQ(Make(d, 0, {1}), mrOK);
  EXPECT_EQ(PlotList[0]->TextItems[0]->TextString, "x  [m\\u2\\]");
  EXPECT_EQ(PlotList[0]->TextItems[1]->TextString, "y") << "no units, no code";
  EXPECT_EQ(TPlotSetup::LabelText("h", "[kJ/kg_K]"), "h  [kJ/kg\\dK\\]");
  // No stray code between a subscripted name and its units.
  EXPECT_EQ(TPlotSetup::LabelText("P_boil", "[kPa]"), "P_boil  [kPa]");
}

TEST_F(PlotSetupTest, StringColumnsGiveRowNumbersAndLabels) {
  const int32_t savedWidth = DisplayCharWidth;
  DisplayCharWidth = 7;
  Preferences.DisplaySubscripts = 0;
  auto lookup = [](int32_t rows, const std::string& prefix) {
    ResetModel();
    PlotWindow().DisposeAll();
    TTableWindow* w = SetUpTable(tkLookup, rows, 2);
    ASSERT_NE(w, nullptr);
    TColumnRec& names = *w->Columns()[0];
    names.Header = "day";
    names.IsString = 1;
    names.Format.kind = fkString;
    w->Columns()[1]->Header = "n";
    for (int32_t r = 1; r <= rows; ++r) {
      names.Values[static_cast<size_t>(r - 1)] = StoreStringValue(prefix + std::to_string(r));
      w->Columns()[1]->Values[static_cast<size_t>(r - 1)] = r * 10;
    }
  };
  lookup(4, "d");
  TPlotSetup d;
  ASSERT_EQ(Make(d, 0, {1}), mrOK);
  const TCurveRec& c = Curve(0, 0);
  EXPECT_EQ(c.XValues, (std::vector<Extended>{1, 2, 3, 4}));
  EXPECT_EQ(c.XMin, 0.5L);
  EXPECT_EQ(c.XMax, 4.5L);
  EXPECT_EQ(c.XFormat, 4);
  EXPECT_EQ(c.XInterval, 1);
  EXPECT_EQ(c.XTicksPerDivision, 0);
  std::vector<std::string> labels;
  for (const auto& t : PlotList[0]->TextItems)
    if (t->AxisLabelKey == 0) labels.push_back(t->TextString);
  EXPECT_EQ(labels, (std::vector<std::string>{"d1", "d2", "d3", "d4"}));
  // Sixty long labels collide: the String Label Setup dialog proposes a skip,
  // and every fifth row is labelled when the user asks for 4.
  lookup(60, "a long day name ");
  int32_t proposed = -1;
  TPlotSetup many;
  many.askSkip = [&](TSkipStrLabelDlg& skip) {
    proposed = skip.SkipCount;
    skip.SkipCount = 4;
    return true;
  };
  ASSERT_EQ(Make(many, 0, {1}), mrOK);
  // (18 characters x 7 x 9/10 + 7) x 60 rows / 300 pixels.
  EXPECT_EQ(proposed, (18 * 7 * 9 / 10 + 7) * 60 / (Preferences.PlotWidth));
  EXPECT_EQ(Curve(0, 0).XDivisions, 5);
  EXPECT_EQ(Curve(0, 0).XTicksPerDivision, 4);
  int32_t shownLabels = 0;
  for (const auto& t : PlotList[0]->TextItems) shownLabels += t->AxisLabelKey == 0 ? 1 : 0;
  EXPECT_EQ(shownLabels, 12);
  DisplayCharWidth = savedWidth;
}

TEST_F(PlotSetupTest, AutomaticPlotDataDialogChecksTheChosenColumns) {
  TTableWindow* w = SetUpTable(tkLookup, 4, 2);
  ASSERT_NE(w, nullptr);
  w->Columns()[0]->Header = "a";
  w->Columns()[1]->Header = "b";
  // X cells 3 and 4 empty, Y cell 4 empty.
  for (int r = 1; r <= 2; ++r) w->Columns()[0]->Values[static_cast<size_t>(r - 1)] = r;
  for (int r = 1; r <= 3; ++r) w->Columns()[1]->Values[static_cast<size_t>(r - 1)] = 10 * r;
  for (TModalResult answer : {mrYes, mrNo}) {
    platform().shown.clear();
    platform().answers = {answer};
    THotWirePropDlg d;
    d.HWTableKind = tkLookup;
    d.HWTableNo = 1;
    d.HWFirstRow = 1, d.HWLastRow = 4;
    d.HWXColumn = 1, d.HWYColumn = 2;
    d.FormActivate();
    EXPECT_EQ(d.ListBoxX, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d.YIndex, 1);
    EXPECT_EQ(d.OKBtnClick(), answer == mrYes);
    ASSERT_EQ(shown().size(), 1u) << "one question, for Y only";
    EXPECT_EQ(shown()[0].text, "Missing data in row 4 for b.  Continue plotting remaining points?");
    EXPECT_EQ(d.HWTableRec, w->TableNumber(1));
    EXPECT_EQ(d.HWTableNo, 0);
    EXPECT_EQ(d.HWYName, "b");
  }
  // "All rows in table" sets and locks the run boxes.
  THotWirePropDlg all;
  all.HWTableKind = tkLookup;
  all.FormActivate();
  all.AllRowsCB = true;
  all.AllRowsCBClick();
  EXPECT_EQ(all.SpinFirst, 1);
  EXPECT_EQ(all.SpinLast, 4);
  EXPECT_FALSE(all.SpinsEnabled);
}

TEST_F(PlotSetupTest, MissingAndRefusedPoints) {
  // Row 3 has no Y and row 2 no X: one question, answered Yes; both points go
  // and the rest stay paired.
  Table({{1, 1}, {U, 4}, {3, U}, {4, 16}, {5, 25}});
  TPlotSetup d;
  EXPECT_EQ(Make(d, 0, {1}), mrOK);
  const TCurveRec& c = Curve(0, 0);
  EXPECT_EQ(c.XValues, (std::vector<Extended>{1, 4, 5}));
  EXPECT_EQ(c.YValues, (std::vector<Extended>{1, 16, 25}));
  EXPECT_EQ(std::count_if(shown().begin(), shown().end(),
                          [](const auto& b) { return b.text == "Missing data in row 2 for y.  Continue plotting remaining points?"; }),
            1);
  // No: the dialog stays open and the emptied first curve waits for the next OK.
  PlotWindow().DisposeAll();
  platform().answers.push_back(mrNo);
  TPlotSetup no;
  EXPECT_EQ(Make(no, 0, {1}), mrNone);
  ASSERT_EQ(PlotList.size(), 1u);
  EXPECT_EQ(Curve(0, 0).NPoints, 0);
  no.CancelBtnClick();
  EXPECT_TRUE(PlotList.empty()) << "Cancel disposes the new plot";
}

TEST_F(PlotSetupTest, RefusalsKeepTheDialogOpen) {
  struct TCase {
    const char* what;
    std::function<void(TPlotSetup&)> change;
    std::string focus;
    int32_t message;
  } cases[] = {
      {"a zero on a log axis", [](TPlotSetup& d) { d.LogX = true; d.MinXV.Value = "1"; }, "", 430},
      {"first run past the table", [](TPlotSetup& d) { d.SpinFirst.Value = "9"; }, "SpinFirst", 0},
      {"last run before the first", [](TPlotSetup& d) { d.SpinFirst.Value = "3", d.SpinLast.Value = "2"; }, "SpinLast", 0},
      {"interval above the range", [](TPlotSetup& d) { d.IntervalVX.Value = "50"; }, "IntervalVX", 0},
  };
  for (const TCase& k : cases) {
    ResetModel();
    PlotWindow().DisposeAll();
    Table({{0, 1}, {1, 2}, {2, 3}});
    platform().shown.clear();
    TPlotSetup d;
    d.FormActivate();
    d.YSelected[1] = true;
    d.ListBoxYClick();
    k.change(d);
    d.Focus.clear();
    d.OKBtnClick();
    EXPECT_EQ(d.ModalResult, mrNone) << k.what;
    EXPECT_EQ(d.Focus, k.focus) << k.what;
    if (k.message) {
      ASSERT_FALSE(shown().empty()) << k.what;
      EXPECT_EQ(shown().back().text, "Log of zero or negative number in row 1") << k.what;
    }
  }
  // The interval box is not checked on a log axis, where it is hidden.
  ResetModel();
  PlotWindow().DisposeAll();
  Table({{1, 1}, {2, 2}, {3, 3}});
  TPlotSetup d;
  d.FormActivate();
  d.YSelected[1] = true;
  d.ListBoxYClick();
  d.LogXClick();
  d.IntervalVX.Value = "50";
  d.OKBtnClick();
  EXPECT_EQ(d.ModalResult, mrOK);
}

TEST_F(PlotSetupTest, AutoSymbolsColoursOverlaysAndTheirLines) {
  SetModel({"y = x^2", "z = x"});
  ASSERT_NE(MakeTable(3, {"x", "y", "z"}, {{1, 1, 1}, {2, 4, 2}, {3, 9, 3}}), nullptr);
  TableFirstRun = 1, TableLastRun = 3;
  TPlotSetup d;
  d.askYLabel = [](std::string& label) {
    EXPECT_EQ(label, "y,  z");
    return true;
  };
  EXPECT_EQ(Make(d, 0, {1, 2}), mrOK);
  ASSERT_EQ(PlotList[0]->Curves.size(), 2u);
  EXPECT_EQ(Curve(0, 0).Symbol, 1);
  EXPECT_EQ(Curve(0, 1).Symbol, 2);
  EXPECT_EQ(Curve(0, 0).Color, 0);
  EXPECT_EQ(Curve(0, 1).Color, 1);
  EXPECT_EQ(PlotList[0]->TextItems[1]->TextString, "y,  z");
  // An overlay on a new right axis: its own scale, its own Y title at the right, frame 2.
  Curve(0, 1).AnimationFrame = 3;
  MacroRecording = true;
  TPlotSetup o;
  o.Overlay = true;
  o.FormActivate();
  o.YScaleIndex = 1;
  o.YScaleBoxChange();
  o.YSelected[2] = true;
  o.ListBoxYClick();
  o.ColorBox = 2;
  o.SymbolBox = 2;
  o.OKBtnClick();
  ASSERT_EQ(o.ModalResult, mrOK);
  ASSERT_EQ(PlotList[0]->Curves.size(), 3u);
  const TCurveRec& right = Curve(0, 2);
  EXPECT_EQ(right.YSide, 2);
  EXPECT_EQ(right.AnimationFrame, 4);
  EXPECT_EQ(right.YMax, 3);
  ASSERT_EQ(RecordedMacroLines().size(), 1u);
  EXPECT_EQ(RecordedMacroLines()[0],
            "OverlayPlot 1 Table=PAR1  X=x  Y=z  Rows=1..3  Line=1  Symbol=2  Color=Red  RIGHT");
  const size_t texts = PlotList[0]->TextItems.size();
  EXPECT_EQ(PlotList[0]->TextItems.back()->AxisLabelKey, 3);
  EXPECT_GT(PlotList[0]->TextItems.back()->TextLeft, PlotList[0]->Settings.PlotRect.Right);
  // A second overlay on the right axis takes the stored scale and makes no title.
  TPlotSetup again;
  again.Overlay = true;
  again.FormActivate();
  EXPECT_TRUE(again.RightYExists);
  again.YScaleIndex = 1;
  again.YSelected[1] = true;
  again.ListBoxYClick();
  again.OKBtnClick();
  ASSERT_EQ(again.ModalResult, mrOK);
  EXPECT_EQ(PlotList[0]->TextItems.size(), texts);
  EXPECT_EQ(Curve(0, 3).YMax, right.YMax);
}

TEST_F(PlotSetupTest, RunRangesPastTheSixteenBitRowsAreRefused) {
  SetModel({"y = x^2"});
  ASSERT_NE(MakeTable(33000, {"x", "y"}, {{1, 1}, {2, 4}}), nullptr);
  for (const auto& [first, last, focus] : {std::tuple{"32768", "33000", "SpinFirst"}, std::tuple{"1", "33000", "SpinLast"}}) {
    PlotWindow().DisposeAll();
    TPlotSetup d;
    d.FormActivate();
    d.YSelected[1] = true;
    d.ListBoxYClick();
    d.SpinFirst.Value = first;
    d.SpinLast.Value = last;
    d.OKBtnClick();
    EXPECT_EQ(d.ModalResult, mrNone) << first;
    EXPECT_EQ(d.Focus, focus) << first;
  }
}

TEST_F(PlotSetupTest, BoundCurvesFollowTheirTables) {
  Table({{1, 1}, {2, 4}, {3, 9}, {4, 16}});
  TPlotSetup d;
  d.AutoUpdate = true;
  ASSERT_EQ(Make(d, 0, {1}), mrOK);
  TPlotWindow& w = PlotWindow();
  TTableWindow& table = *TableWindow(tkParametric);
  // New values reach the curve at the next showing; the undo copy goes.
  table.SetmyCell(kShownTable, 0, 40, 4, 2, 0);
  w.UndoFlags = 4;
  w.Show();
  EXPECT_EQ(Curve(0, 0).YValues[3], 40);
  EXPECT_EQ(w.UndoFlags, 0);
  // Automatic scaling of the left Y axis: data 0.3..8.7 give 0..9 in 9, interval 1.
  w.Settings.AxisAutoScale[2] = 1;
  const Extended values[] = {0.3L, 2, 5, 8.7L};
  for (int r = 1; r <= 4; ++r) table.SetmyCell(kShownTable, 0, values[r - 1], r, 2, 0);
  w.CheckHotWire();
  EXPECT_NEAR(static_cast<double>(Curve(0, 0).YMin), 0, 1e-12);
  EXPECT_NEAR(static_cast<double>(Curve(0, 0).YMax), 9, 1e-12);
  EXPECT_EQ(Curve(0, 0).YDivisions, 9);
  EXPECT_NEAR(static_cast<double>(Curve(0, 0).YInterval), 1, 1e-12);
  EXPECT_EQ(Curve(0, 0).YFormat, fkAutomatic);
  // An integral text takes the new integral after its "=".
  TPlotTextRec* area = w.NewText(0, "Area = 12.5", 0, 0, 0, 12, 0, 0, 0);
  area->VariableRef = -1;
  table.SetmyCell(kShownTable, 0, 1, 1, 2, 0);
  w.CheckHotWire();
  EXPECT_EQ(area->TextString, "Area = " + CurveIntegralText(Curve(0, 0)));
  // "All rows in table": rebuilt from the rows with both values when the table grows.
  TCurveRec& c = Curve(0, 0);
  c.AllRows = 1;
  c.LastRow = 3;
  w.CheckHotWire();
  EXPECT_EQ(c.NPoints, 4);
  // Rows 3..5 of a table of 4 rows: the curve keeps its data.
  c.AllRows = 0;
  c.FirstRow = 3, c.LastRow = 5;
  const std::vector<Extended> kept = c.YValues;
  table.SetmyCell(kShownTable, 0, 77, 3, 2, 0);
  w.CheckHotWire();
  EXPECT_EQ(c.YValues, kept);
  // A deleted table is forgotten, the points stay.
  c.FirstRow = 1, c.LastRow = 4;
  table.DeleteSingleTable(1);
  w.CheckHotWire();
  EXPECT_EQ(c.TableRef, nullptr);
  EXPECT_EQ(c.YValues, kept);
}

}  // namespace
}  // namespace ombrel::testing
