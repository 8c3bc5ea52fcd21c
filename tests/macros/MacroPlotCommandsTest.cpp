// The plot macro commands played from a file over a solved Parametric table:
// the plots they build, what they refuse and what a refusal leaves.
#include <gtest/gtest.h>

#include "MacroFixture.h"
#include "core/ColorTable.h"
#include "core/Preferences.h"
#include "core/PropertyCatalog.h"
#include "plotsetup/ModifyAxisDialog.h"
#include "plotsetup/PlotSetupDialog.h"
#include "plots/PlotWindow.h"
#include "plotsetup/PropertyPlot.h"
#include "shell/macros/MacroPlotCommands.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

class MacroPlotTest : public testing::MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    PlotWindow().DisposeAll();
    MacroScreenPixelsPerInch = 96;
    LastPropPlotSubstance = -1;
    ShowQualityLines = false;
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    MacroScreenPixelsPerInch = 0;
    MacroTest::TearDown();
  }
  // T = 1 .. 10 over ten runs, P = 2 T, Q = T^2, solved.
  void SolvedTable() {
    Type("P = 2*T\r\nQ = T^2");
    ASSERT_EQ(Play({"NEWTABLE 'Runs' 10 T P Q", "ALTERVAL 'Runs' T ROWS 1..10 FIRST=1 INC=1", "SOLVETABLE 'Runs' 1..10"}).End,
              TMacroEnd::RanToEnd)
        << GetMessageText(ErrorNumber);
  }
  static TPlotRec& Plot(size_t n) { return *PlotList[n - 1]; }
  static TCurveRec& Curve(size_t plot, size_t curve) { return *Plot(plot).Curves[curve - 1]; }
  // The last `n` lines of the log before its stop line.
  std::vector<std::string> Tail(size_t n) const {
    std::vector<std::string> log = Log();
    if (!log.empty()) log.pop_back();
    return std::vector<std::string>(log.end() - static_cast<std::ptrdiff_t>(std::min(n, log.size())), log.end());
  }
};

TEST_F(MacroPlotTest, ColourWordsReadAndWritten) {
  const std::pair<const char*, int32_t> cases[] = {
      {"3", 3}, {"GREEN", 3}, {"PINK", 0}, {"BLACK", 0}, {"LTGRAY", 15}, {"WHITE", 16}, {"12", 12}, {"1.5", 0}, {"", 0}};
  for (const auto& [word, number] : cases) EXPECT_EQ(ParseColorWord(word), number) << word;
  EXPECT_EQ(ColorName(15), "ltGray");
  EXPECT_EQ(ColorName(0), "Black");
  EXPECT_EQ(ColorName(2), "Red");
}

TEST_F(MacroPlotTest, NewPlotDrawsTheRunsAsTheDialogWould) {
  SolvedTable();
  ASSERT_EQ(Play({"NEWPLOT TABLE=PAR1 X=T Y=P 1..5 COLOR=RED"}).End, TMacroEnd::RanToEnd) << ErrorText;
  for (const auto& b : shown()) ADD_FAILURE() << b.text;
  ASSERT_EQ(PlotList.size(), 1u);
  const TCurveRec& c = Curve(1, 1);
  ASSERT_EQ(c.NPoints, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(c.XValues[static_cast<size_t>(i)], i + 1);
    EXPECT_NEAR(static_cast<double>(c.YValues[static_cast<size_t>(i)]), 2.0 * (i + 1), 1e-12);
  }
  EXPECT_EQ(c.Color, 2);
  EXPECT_EQ(c.Source, tkParametric);
  EXPECT_EQ(c.XName, "T");
  EXPECT_EQ(c.YName, "P");
  EXPECT_EQ(CurrentPlotNo, 1);
  // The scale is the dialog's automatic one over the whole column: T from 1 to 10 in 9 steps of 1.
  EXPECT_EQ(c.XMin, 1);
  EXPECT_EQ(c.XMax, 10);
  EXPECT_EQ(c.XDivisions, 9);
  // The same plot through the shown dialog's path gives the same Y scale.
  TPlotSetup d;
  d.FormCreate();
  d.FormActivate();
  d.XIndex = 0;
  d.ListBoxXClick();
  d.YSelected[1] = true;
  d.ListBoxYClick();
  d.OKBtnClick();
  d.FormDestroy();
  ASSERT_EQ(PlotList.size(), 2u);
  EXPECT_EQ(Curve(2, 1).YMin, c.YMin);
  EXPECT_EQ(Curve(2, 1).YMax, c.YMax);
  EXPECT_EQ(Curve(2, 1).YDivisions, c.YDivisions);
  // Axis titles as the dialog makes them.
  EXPECT_EQ(Plot(1).TextItems.size(), Plot(2).TextItems.size());

  // Without TABLE every run of the current Parametric table.
  ASSERT_EQ(Play({"NEWXYPLOT X=T Y=Q"}).End, TMacroEnd::RanToEnd);
  ASSERT_EQ(PlotList.size(), 3u);
  EXPECT_EQ(Curve(3, 1).NPoints, 10);
  EXPECT_EQ(Curve(3, 1).Color, 1);
  EXPECT_NEAR(static_cast<double>(Curve(3, 1).YValues[9]), 100, 1e-9);
}

TEST_F(MacroPlotTest, RefusedColumnsAndTablesReportAndDrawNothing) {
  SolvedTable();
  struct TCase {
    const char* line;
    const char* message;
  };
  const TCase cases[] = {
      {"NEWPLOT TABLE=PAR1 X=T Y=NOSUCH", "NOSUCH is not in the Parametric table."},
      {"NEWPLOT TABLE=LOOK1 X=A Y=B", "Can not plot because Lookup table does not exist."},
      {"NEWPLOT TABLE=ZZZ X=T Y=P", "Unrecognized plot option: NEWPLOT TABLE=ZZZ X=T Y=P."},
      {"NEWPLOT X=T", "Unrecognized plot option: NEWPLOT X=T."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    const size_t before = PlotList.size();
    // From a file the text is logged and the macro goes on.
    ASSERT_EQ(Play({c.line}).End, TMacroEnd::RanToEnd);
    const std::vector<std::string> tail = Tail(2);
    EXPECT_TRUE(tail[0] == c.message || tail[1] == c.message) << tail[0] << " / " << tail[1];
    // A new plot exists, its first curve empty.
    ASSERT_EQ(PlotList.size(), before + 1);
    const TPlotRec& p = *PlotList.back();
    EXPECT_TRUE(p.Curves.empty() || p.Curves[0]->NPoints == 0);
  }
  // A lookup table's column is found by its header.
  ASSERT_EQ(Play({"NEWLOOK 'L' 3 2"}).End, TMacroEnd::RanToEnd) << ErrorText;
  TTableWindow* look = TableWindow(tkLookup);
  ASSERT_NE(look, nullptr);
  look->Columns()[0]->Header = "Column1";
  ASSERT_EQ(Play({"NEWPLOT TABLE=LOOK1 X=COLUMN1 Y=WIDTH"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Tail(1)[0], "WIDTH is not in the Lookup table.");
}

TEST_F(MacroPlotTest, OverlaysOnTheRightAxisAndMissingPlots) {
  SolvedTable();
  ASSERT_EQ(Play({"NEWPLOT TABLE=PAR1 X=T Y=P", "OVERLAYPLOT 1 TABLE=PAR1 X=T Y=Q RIGHT",
                  "OVERLAYPLOT 0 TABLE=PAR1 X=T Y=P RIGHT COLOR=3"})
                .End,
            TMacroEnd::RanToEnd)
      << ErrorText;
  ASSERT_EQ(Plot(1).Curves.size(), 3u);
  const TCurveRec &first = Curve(1, 1), &q = Curve(1, 2), &p2 = Curve(1, 3);
  EXPECT_EQ(first.YSide, 1);
  EXPECT_EQ(q.YSide, 2);
  // Q up to 100 gets its own scale; the next right-axis curve takes Q's.
  EXPECT_GE(q.YMax, 100);
  EXPECT_LT(first.YMax, 100);
  EXPECT_EQ(p2.YSide, 2);
  EXPECT_EQ(p2.YMax, q.YMax);
  EXPECT_EQ(p2.YMin, q.YMin);
  EXPECT_EQ(p2.Color, 3);
  EXPECT_EQ(q.XMax, first.XMax);
  EXPECT_EQ(q.CurveNumber, 2);

  // An overlay on a left axis keeps the plot's scale.
  ASSERT_EQ(Play({"OVERLAYPLOT 1 X=T Y=Q"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Curve(1, 4).YMax, first.YMax);

  // Plot 7 of three: message 628, and the macro stops there.
  ASSERT_EQ(Play({"NEWPLOT X=T Y=P", "NEWPLOT X=T Y=Q"}).End, TMacroEnd::RanToEnd);
  ASSERT_EQ(PlotList.size(), 3u);
  const TMacroOutcome out = Play({"OVERLAYPLOT 7 X=T Y=P", "NEWPLOT X=T Y=P"});
  EXPECT_NE(out.End, TMacroEnd::RanToEnd);
  EXPECT_EQ(PlotList.size(), 3u) << "the line after it did not run";
  bool logged = false;
  for (const std::string& line : Log()) logged |= line.find("Plot Window 7 does not currently exist.") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(MacroPlotTest, ModifyAxisSetsAnAxisOrLeavesItOnAnError) {
  SolvedTable();
  ASSERT_EQ(Play({"NEWPLOT X=T Y=P", "NEWPLOT X=T Y=Q"}).End, TMacroEnd::RanToEnd);
  ASSERT_EQ(Play({"MODIFYAXIS Y Plot=2 Min=0 Max=100 Int=20 Style=BoldItalic Color=Red"}).End, TMacroEnd::RanToEnd)
      << ErrorText;
  const TCurveRec& c = Curve(2, 1);
  EXPECT_EQ(c.YMin, 0);
  EXPECT_EQ(c.YMax, 100);
  EXPECT_EQ(c.YInterval, 20);
  EXPECT_EQ(c.YDivisions, 5);
  EXPECT_EQ(CurrentPlotNo, 2);
  EXPECT_EQ(PlotWindow().Settings.AxisFontStyle[2], 3);
  EXPECT_EQ(PlotWindow().Settings.AxisColor[2], 2);

  const Extended before = Curve(2, 1).YMax;
  ASSERT_EQ(Play({"MODIFYAXIS Y Plot=2 Max=50 Min=x"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Tail(1)[0], "Illegal MIN=X");
  EXPECT_EQ(Curve(2, 1).YMax, before) << "nothing applied";
  ASSERT_EQ(Play({"MODIFYAXIS Z Min=0"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Tail(1)[0], "Unrecognized AXIS=Z");
  ASSERT_EQ(Play({"MODIFYAXIS X Plot=5 Min=0"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Tail(1)[0], "PLOT 5 is not defined.");

  // A line the dialog records, played back, gives the same axis.
  MacroRecording = true;
  RecordedMacroLines().clear();
  TModAxisDlg d(PlotWindow());
  d.Axis = 1;
  d.FormCreate();
  d.FormActivate();
  d.MinVE.Type("2");
  d.MaxVE.Type("8");
  d.IntervalV.Value = "2";
  d.GridBox = true;
  d.StyleClick('F');
  d.DigitClick(1);
  ASSERT_EQ(d.OKBtnClick(), mrOK);
  d.FormDestroy();
  MacroRecording = false;
  ASSERT_EQ(RecordedMacroLines().size(), 1u);
  const TCurveRec recorded = Curve(2, 1);
  ASSERT_EQ(Play({"MODIFYAXIS X Plot=2 Min=0 Max=10 Int=5 Format=A3"}).End, TMacroEnd::RanToEnd);
  ASSERT_EQ(Curve(2, 1).XMax, 10);
  ASSERT_EQ(Play({RecordedMacroLines()[0]}).End, TMacroEnd::RanToEnd) << RecordedMacroLines()[0];
  const TCurveRec& replayed = Curve(2, 1);
  EXPECT_EQ(replayed.XMin, recorded.XMin);
  EXPECT_EQ(replayed.XMax, recorded.XMax);
  EXPECT_EQ(replayed.XInterval, recorded.XInterval);
  EXPECT_EQ(replayed.XDivisions, recorded.XDivisions);
  EXPECT_EQ(replayed.XFormat, recorded.XFormat);
  EXPECT_EQ(replayed.XDigits, recorded.XDigits);
  EXPECT_EQ(replayed.XGrid, recorded.XGrid);
}

TEST_F(MacroPlotTest, ModifyPlotSizesTheFrameInScreenPixels) {
  SolvedTable();
  ASSERT_EQ(Play({"NEWPLOT X=T Y=P"}).End, TMacroEnd::RanToEnd);
  const TShortRect old = PlotWindow().Settings.PlotRect;
  ASSERT_EQ(Play({"MODIFYPLOT 1 Width=6 in Height=4 cm GRIDCOLOR=NAVY"}).End, TMacroEnd::RanToEnd) << ErrorText;
  const TShortRect& r = Plot(1).Settings.PlotRect;
  // round(6 x 0.875 x 96) and round(4 x 0.875 / 2.54 x 96).
  EXPECT_EQ(r.Left, old.Left);
  EXPECT_EQ(r.Top, old.Top);
  EXPECT_EQ(r.Right - r.Left, 504);
  EXPECT_EQ(r.Bottom - r.Top, 132);
  EXPECT_EQ(Plot(1).Settings.GridColor, 12);
  // A missing dimension keeps its size; a bad number changes nothing.
  ASSERT_EQ(Play({"MODIFYPLOT Width=3 in"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Plot(1).Settings.PlotRect.Right - r.Left, 252);
  EXPECT_EQ(Plot(1).Settings.PlotRect.Bottom - r.Top, 132);
  ASSERT_EQ(Play({"MODIFYPLOT 1 Width=abc in"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Tail(1)[0], "Unrecognized Width ABC");
  EXPECT_EQ(Plot(1).Settings.PlotRect.Right - r.Left, 252);
  ASSERT_EQ(Play({"MODIFYPLOT 4 Width=1 in"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(Tail(1)[0], "PLOT 4 is not defined");
}

TEST_F(MacroPlotTest, DeletePlotTakesTheShownPlotOrANumber) {
  SolvedTable();
  ASSERT_EQ(Play({"NEWPLOT X=T Y=P", "NEWPLOT X=T Y=Q"}).End, TMacroEnd::RanToEnd);
  ASSERT_EQ(Play({"DELETEPLOT 9"}).End, TMacroEnd::RanToEnd);
  EXPECT_EQ(PlotList.size(), 2u);
  ASSERT_EQ(CurrentPlotNo, 2);
  ASSERT_EQ(Play({"DELETEPLOT"}).End, TMacroEnd::RanToEnd);
  ASSERT_EQ(PlotList.size(), 1u);
  EXPECT_EQ(Curve(1, 1).YName, "P");
  ASSERT_EQ(Play({"DELETEPLOT 1"}).End, TMacroEnd::RanToEnd);
  EXPECT_TRUE(PlotList.empty());
}

TEST_F(MacroPlotTest, PropPlotDrawsTheDiagramTheDialogRecorded) {
  // The line the Property Plot dialog records for a T-s diagram of steam.
  ASSERT_EQ(Play({"PropPlot Steam TS 2 100 1000 0 DoQLines"}).End, TMacroEnd::RanToEnd) << ErrorText;
  ASSERT_EQ(PlotList.size(), 1u);
  // Dome, two isobars and four quality lines, as the dialog draws them.
  EXPECT_EQ(Plot(1).Curves.size(), 8u);
  EXPECT_EQ(Plot(1).Title, "T-s: Steam");
  EXPECT_TRUE(PropPlotFirstChecks[0] && PropPlotFirstChecks[1] && !PropPlotFirstChecks[2]);
  EXPECT_EQ(PropPlotFirstTexts[1], "1000");
  EXPECT_TRUE(ShowQualityLines);
  // Without DoQLines the quality lines are off; P-h is type 3.
  ASSERT_EQ(Play({"PROPPLOT STEAM PH 1 100 0 "}).End, TMacroEnd::RanToEnd);
  ASSERT_EQ(PlotList.size(), 2u);
  EXPECT_FALSE(ShowQualityLines);
  EXPECT_EQ(LastPropPlotType, ptPH);
  EXPECT_EQ(Plot(2).Title.rfind("P-h", 0), 0u) << Plot(2).Title;
  // More lines than a family holds, or an unknown substance: nothing drawn.
  for (const char* line : {"PROPPLOT STEAM TS 7 1 2 3 4 5 6 7 0 ", "PROPPLOT NOSUCHFLUID TS 1 100 0 "}) {
    SCOPED_TRACE(line);
    ASSERT_EQ(Play({line}).End, TMacroEnd::RanToEnd);
    EXPECT_EQ(PlotList.size(), 2u);
    EXPECT_EQ(Tail(1)[0].rfind("Unrecognized plot option: ", 0), 0u);
  }
}

}  // namespace
}  // namespace ombrel
