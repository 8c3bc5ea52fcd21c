// The X-Y-Z Plot Setup dialog driven hidden on a Parametric table of x, y
// and z = x + 2y (and w) over 30 runs: its lists and limits, its refusals and
// the plots it makes.
#include <algorithm>

#include "analysis/AnalysisFixture.h"
#include "core/WindowLinks.h"
#include "plotsetup/ContourSetup.h"
#include "plots/PlotWindow.h"
#include "tables/TableStore.h"

namespace ombrel::testing {
namespace {

constexpr Extended U = UnsetValue;

class ContourSetupTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    BatchMode = false;
    ContourMemory = TContourMemory{};
    PlotWindow().DisposeAll();
    RecordedMacroLines().clear();
    SetModel({"z = x + 2*y", "w = x*y", "v = w"});
    std::vector<std::vector<Extended>> runs;
    for (int r = 0; r < 30; ++r) {
      const Extended x = r % 6 + 1, y = r / 6 + 1;
      runs.push_back({x, y, x + 2 * y, x * y, U});
    }
    ASSERT_NE(MakeTable(30, {"x", "y", "z", "w", "v"}, runs), nullptr);
    TableFirstRun = 1, TableLastRun = 30;
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    MacroRecording = false;
    AnalysisTest::TearDown();
  }
  static TModalResult Make(TContourSetup& d, const std::function<void(TContourSetup&)>& choose = {}) {
    d.FormCreate();
    d.FormActivate();
    if (choose) choose(d);
    d.OKBtnClick();
    d.FormDestroy();
    return d.ModalResult;
  }
  static TColumnRec& Column(int32_t n) { return *TableWindow(tkParametric)->Columns()[static_cast<size_t>(n)]; }
};

TEST_F(ContourSetupTest, ContourLinesOfThreeColumnsWithTheirMacroLine) {
  MacroRecording = true;
  TContourSetup d;
  ASSERT_EQ(Make(d), mrOK);
  EXPECT_EQ(d.ListBoxX[static_cast<size_t>(d.XIndex)].Name, "x");
  EXPECT_EQ(d.ListBoxY[static_cast<size_t>(d.YIndex)].Name, "y");
  EXPECT_EQ(d.ListBoxZ[static_cast<size_t>(d.ZIndex)].Name, "z");
  ASSERT_EQ(RecordedMacroLines().size(), 1u);
  EXPECT_EQ(RecordedMacroLines()[0], "NEWCONTOURPLOT  TABLE=PAR1  X=x  Y=y  Z=z");
  ASSERT_EQ(PlotList.size(), 1u);
  const TPlotRec& plot = *PlotList[0];
  ASSERT_GE(plot.Curves.size(), 3u);
  for (size_t k = 0; k < plot.Curves.size(); ++k) {
    const TCurveRec& c = *plot.Curves[k];
    EXPECT_EQ(c.PlotType, 4);
    EXPECT_EQ(c.CurveNumber, static_cast<int16_t>(k + 1));
    EXPECT_EQ(c.NPoints % 2, 0);
    EXPECT_GE(c.NPoints, 3);
    EXPECT_EQ(c.ZColumn, Number("z"));
    EXPECT_EQ(c.ExtraColumn, -1);
  }
  // z = x + 2y runs from 3 to 16: its scale 2..16 in steps of 2.
  EXPECT_EQ(d.ContourMin, 2);
  EXPECT_EQ(d.ContourMax, 16);
  EXPECT_EQ(d.ContourInterval, 2);
  // Two axis titles and one label per level (label contours is on at start).
  EXPECT_EQ(plot.TextItems.size(), 2 + plot.Curves.size());
  EXPECT_EQ(plot.TextItems[0]->TextString, "x");
  EXPECT_EQ(plot.TextItems[1]->Orientation, 1);
  EXPECT_EQ(plot.Title, "Plot 1");
  EXPECT_TRUE(PlotWindow().Shown);
  // The fitted plane's contour of level L lies on x + 2y = L (the fit interpolates a plane closely inside the data).
  // Level 2 lies below the data (3 at x = y = 1): the first curve is level 4.
  EXPECT_EQ(plot.TextItems[2]->TextString, "4");
  const TCurveRec& middle = *plot.Curves[3];
  const Extended level = 10;
  EXPECT_EQ(plot.TextItems[2 + 3]->TextString, "10");
  for (int32_t k = 0; k < middle.NPoints; ++k)
    EXPECT_NEAR(middle.XValues[k] + 2 * middle.YValues[k], level, 0.2L) << k;
}

TEST_F(ContourSetupTest, ListsRefuseStringsAndOKWaitsForAllThree) {
  Column(3).IsString = 1;  // w holds strings
  TContourSetup d;
  d.FormCreate();
  d.FormActivate();
  ASSERT_TRUE(d.OKEnabled);
  for (int32_t axis = 1; axis <= 3; ++axis) {
    int32_t& index = axis == 1 ? d.XIndex : axis == 2 ? d.YIndex : d.ZIndex;
    const int32_t kept = index;
    const int beeps = platform().beeps;
    index = 3;
    axis == 1 ? d.ListBoxXClick() : axis == 2 ? d.ListBoxYClick() : d.ListBoxZClick();
    EXPECT_EQ(index, -1) << axis;
    EXPECT_EQ(platform().beeps, beeps + 1);
    EXPECT_FALSE(d.OKEnabled);
    index = kept;
    axis == 1 ? d.ListBoxXClick() : axis == 2 ? d.ListBoxYClick() : d.ListBoxZClick();
    EXPECT_TRUE(d.OKEnabled);
  }
  // Ctrl held: a new choice keeps the limits shown.
  d.ctrlHeld = [] { return true; };
  const std::string min = d.MinZV.Value;
  d.ZIndex = 0;
  d.ListBoxZClick();
  EXPECT_EQ(d.MinZV.Value, min);
  d.ctrlHeld = [] { return false; };
  d.ListBoxZClick();
  EXPECT_EQ(d.AutoMin[3], 1);  // x: 1..6
  // A column without values.
  d.ZIndex = 4;
  d.ListBoxZClick();
  EXPECT_EQ(d.MinZV.Value, "There are no data points to plot.");
  EXPECT_EQ(d.MaxZV.Value, "");
  // Only the Parametric table exists.
  ASSERT_EQ(d.WhichTableBox.size(), 1u);
  EXPECT_EQ(d.WhichTableBox[0].Kind, tkParametric);
  d.FormDestroy();
}

TEST_F(ContourSetupTest, LogAxesAndTwoDimensionalTableLimits) {
  TContourSetup d;
  d.FormCreate();
  d.FormActivate();
  // x from 0: a log X axis is scaled as data from 1E-6 are.
  Column(0).Values[0] = 1e-6L;
  d.LogXClick();
  const Extended fromMicro = d.AutoMin[1];
  EXPECT_LE(fromMicro, 1e-6L);
  Column(0).Values[0] = 0;
  d.LogXClick();
  EXPECT_EQ(d.AutoMin[1], fromMicro);
  EXPECT_NEAR(d.AutoMax[1], 10, 1e-15L) << "the decade at or above 6";
  EXPECT_FALSE(d.IntervalVX.Visible);
  EXPECT_EQ(d.XStyle, 'A');
  d.LinearXClick();
  EXPECT_TRUE(d.IntervalVX.Visible);
  // 2-D table data: 1..5 columns and 1..30 runs, intervals of a tenth (at least 1).
  d.TableRBClick();
  EXPECT_EQ(d.MinXV.Value, "1");
  EXPECT_EQ(d.MaxXV.Value, "5");
  EXPECT_EQ(d.IntervalVX.Value, "1");
  EXPECT_EQ(d.MinYV.Value, "1");
  EXPECT_EQ(d.MaxYV.Value, "30");
  EXPECT_EQ(d.IntervalVY.Value, "3");
  EXPECT_EQ(d.GroupCaption, "Z-Axis");
  EXPECT_EQ(d.AutoMin[3], 0) << "every cell of the table";
  d.FormDestroy();
}

TEST_F(ContourSetupTest, RowsColumnsIntervalsAndLevelsAreChecked) {
  struct TCase {
    const char* what;
    std::function<void(TContourSetup&)> choose;
    TModalResult result;
    std::string focus;
  } cases[] = {
      {"first row equal to last", [](TContourSetup& d) { d.SpinFirst.Value = d.SpinLast.Value = "7"; }, mrNone, "SpinLast"},
      {"first row past the table", [](TContourSetup& d) { d.SpinFirst.Value = "31"; }, mrNone, "SpinFirst"},
      {"a 2-D rectangle of one column",
       [](TContourSetup& d) {
         d.TableRBClick();
         d.FirstCol2D.Value = d.LastCol2D.Value = "2";
       },
       mrNone, "LastCol2D"},
      {"a zero contour interval", [](TContourSetup& d) { d.IntervalVZ.Value = "0"; }, mrNone, "IntervalVZ"},
      {"a log minimum of 0",
       [](TContourSetup& d) {
         d.LogXClick();
         d.MinXV.Value = "0";
       },
       mrNone, "MinXV"},
  };
  for (const TCase& k : cases) {
    PlotWindow().DisposeAll();
    TableFirstRun = 1, TableLastRun = 30;  // OK sets the run range before it checks it
    TContourSetup d;
    EXPECT_EQ(Make(d, k.choose), k.result) << k.what;
    EXPECT_EQ(d.Focus, k.focus) << k.what;
    EXPECT_TRUE(PlotList.empty()) << k.what << ": the new plot is taken back";
  }
  // A last row past the table is cut to it; an X interval above the range gives 5 divisions.
  TableFirstRun = 1, TableLastRun = 30;
  TContourSetup d;
  ASSERT_EQ(Make(d, [](TContourSetup& d) {
              d.SpinLast.Value = "99";
              d.IntervalVX.Value = "100";
              d.IntervalVY.Value = "1";
            }),
            mrOK);
  EXPECT_EQ(d.LastRow, 30);
  EXPECT_EQ(PlotList[0]->Curves[0]->XDivisions, 5);
  EXPECT_EQ(PlotList[0]->Curves[0]->YDivisions, 4) << "1..5 by 1";
}

TEST_F(ContourSetupTest, TooManyLevelsForLinesButNotForBandsOr3D) {
  // 0..24 by 0.96: 26 levels.
  auto levels = [](TContourSetup& d) {
    d.MinZV.Value = "0", d.MaxZV.Value = "24", d.IntervalVZ.Value = "0.96";
  };
  TContourSetup lines;
  EXPECT_EQ(Make(lines, levels), mrNone);
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, "The interval is too small.  For the specified range, the lower limit for the interval is 1.");
  EXPECT_TRUE(PlotList.empty());
  TContourSetup bands;
  EXPECT_EQ(Make(bands, [&](TContourSetup& d) { d.BandsBClick(), levels(d); }), mrOK);
  ASSERT_EQ(PlotList.size(), 1u);
  const TCurveRec& band = *PlotList[0]->Curves[0];
  EXPECT_EQ(PlotList[0]->Curves.size(), 1u);
  EXPECT_EQ(band.PlotType, 5);
  const int32_t n = 30 * 20 / 41 + 30;
  EXPECT_EQ(band.NPoints, (n + 1) * (n + 1) + 3);
  EXPECT_EQ(band.YValues[5], 0.96L);
  EXPECT_EQ(PlotList[0]->Settings.IncludeLegend, 1);
  // 251 levels for bands: refused, the lower limit (24 - 0) / 249.
  PlotWindow().DisposeAll();
  TContourSetup many;
  EXPECT_EQ(Make(many, [](TContourSetup& d) {
              d.BandsBClick();
              d.MinZV.Value = "0", d.MaxZV.Value = "250", d.IntervalVZ.Value = "1";
            }),
            mrNone);
  EXPECT_EQ(shown().back().text, "The interval is too small.  For the specified range, the lower limit for the interval is 1.004.");
}

TEST_F(ContourSetupTest, ThreeDimensionalPlotTakesTheHeightAsItsColour) {
  TContourSetup d;
  ASSERT_EQ(Make(d, [](TContourSetup& d) {
              d.Plot3DRBClick();
              d.MinZV.Value = "0", d.MaxZV.Value = "20", d.IntervalVZ.Value = "0.01";  // 2001 levels: no limit
            }),
            mrOK);
  ASSERT_EQ(PlotList.size(), 1u);
  const TCurveRec& c = *PlotList[0]->Curves[0];
  EXPECT_EQ(c.PlotType, 6);
  ASSERT_EQ(c.NPoints, 101 * 101 + 20);
  EXPECT_EQ(c.XValues[0], 100);
  EXPECT_EQ(c.XValues[5], 3);
  for (size_t k = 20; k < c.XValues.size(); k += 97) EXPECT_EQ(c.YValues[k], c.XValues[k]);
  // Node (0, 0) at x = 1, y = 1: z = 3, height 3 / 20.
  EXPECT_NEAR(c.XValues[20], 0.15L, 1e-9L);
  EXPECT_EQ(PlotList[0]->Settings.View3DTrackBars[4], 50);
  EXPECT_EQ(PlotList[0]->Settings.IncludeLegend, 0);
}

TEST_F(ContourSetupTest, AbortDuringTheFitRemovesThePlotQuietly) {
  TContourSetup d;
  d.progressChanged = [&d] {
    if (d.ProgressPanelVisible && d.ProgressBar1 >= 25) d.AbortBtnClick();
  };
  EXPECT_EQ(Make(d), mrNone);
  EXPECT_TRUE(d.AbortFlag);
  EXPECT_FALSE(d.ProgressPanelVisible);
  EXPECT_TRUE(PlotList.empty());
  EXPECT_TRUE(shown().empty());
}

TEST_F(ContourSetupTest, LevelsAboveTheSurfaceMakeNoPlot) {
  TContourSetup d;
  EXPECT_EQ(Make(d, [](TContourSetup& d) { d.MinZV.Value = "100", d.MaxZV.Value = "110", d.IntervalVZ.Value = "1"; }),
            mrNone);
  EXPECT_TRUE(PlotList.empty());
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, "There are no data points to plot.");
}

}  // namespace
}  // namespace ombrel::testing
