/*
 * Checks the plot records and the plot window from the outside. The plain tests turn numbers and
 * records into fixed-size byte images and compare single offsets, then read some images back. The
 * fixture tests drive the one shared PlotWindow() through making, selecting, moving, copying,
 * deleting, closing and undoing plots. They look at PlotList, the tab captions and w.Settings, the
 * working copy of the current plot's settings. A plot has to be selected before its settings or
 * text places mean anything, so most tests begin with Made(). Callbacks take the place of the
 * Diagram window and of the tab dialog.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/TableStoreLink.h"
#include "files/ByteImage.h"
#include "plots/PlotRecords.h"
#include "plots/PlotWindow.h"

namespace ombrel::testing {
namespace {

// The window, the plot list and the preferences outlive a single test, so each one starts from
// default preferences and no plots. Without that, titles such as "Plot 1", which count the list,
// would depend on the test run before.
class PlotWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Preferences = DefaultPreferences;
    PlotWindow().DisposeAll();
    PlotDiagramLink = {};
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    PlotDiagramLink = {};
  }
  // CreateMPRPtr appends a plot but does not make it current, so the last tab is selected here.
  // SelectTab counts from 0 while plot numbers count from 1. PlotList owns the record, so the
  // reference holds only until that plot is disposed.
  static TPlotRec& Made() {
    TPlotWindow& w = PlotWindow();
    TPlotRec* p = w.CreateMPRPtr();
    w.SelectTab(static_cast<int32_t>(PlotList.size()) - 1);
    return *p;
  }
};

TEST(PlotRecords, SixByteRealsOfTheLineValues) {
  // Exponent 9 + 129 = 0x8A; 999 = 1.951171875 x 2^9, 999.9 / 512 worked by hand.
  EXPECT_EQ(Real48Of(-999), kReal48Minus999);
  EXPECT_EQ(Real48Of(-999.9L), kReal48Minus999_9);
  // The exponent byte comes first and the sign is the top bit of the last byte. The leading 1 is
  // not stored: 0.951171875 x 128 = 121.75 gives 0x79, with the sign 0xF9, and 0.75 x 256 = 192
  // gives 0xC0.
  EXPECT_EQ(kReal48Minus999, (TReal48{0x8A, 0x00, 0x00, 0x00, 0xC0, 0xF9}));
  // 0.9529296875 x 128 = 121.975 gives 0x79 again; 0.975 x 256 = 249.6 gives 0xF9. The remaining
  // 0.6 repeats as 0x99, and the lowest byte is rounded up from 153.6 to 0x9A.
  EXPECT_EQ(kReal48Minus999_9, (TReal48{0x8A, 0x9A, 0x99, 0x99, 0xF9, 0xF9}));
  EXPECT_EQ(ExtendedOfReal48(kReal48Minus999), -999.0L);
  EXPECT_EQ(Real48Of(0), (TReal48{}));
  // 0.375 is 1.5 x 2^-2 and fits the short mantissa exactly, so the round trip may be compared for
  // equality.
  EXPECT_EQ(ExtendedOfReal48(Real48Of(0.375L)), 0.375L);
}

TEST(PlotRecords, ImagesCarryEveryFieldAndReservedByte) {
  TCurveRec c;
  c.NPoints = 3;
  c.CurveNumber = 2;
  c.XSide = 2;
  c.XName = "T[1]";
  c.XInterval = 0.25L;
  // The bytes run 1, 2, 3 and so on, so a shifted copy shows. The array starts at offset 378 and
  // its last byte, 146, must land at 378 + 145 = 523.
  for (size_t i = 0; i < c.Reserved378.size(); ++i) c.Reserved378[i] = static_cast<uint8_t>(i + 1);
  // Index 13 of the bytes starting at 190 is offset 203 of the image.
  c.Reserved190[13] = 7;
  c.XErrorPlus = {1, 2, 3};
  uint8_t image[kCurveRecordSize];
  CurveToImage(c, image);
  EXPECT_EQ(GetI16(image + 153), 2);
  EXPECT_EQ(GetI16(image + 208), 2);
  EXPECT_EQ(GetShort(image + 68, 30), "T[1]");
  EXPECT_EQ(ExtendedOfBytes(image + 212), 0.25L);
  EXPECT_EQ(image[130], 0x8A);
  EXPECT_EQ(GetI32(image + 141), 1) << "an error array present is marked 1";
  EXPECT_EQ(GetI32(image + 145), 0);
  EXPECT_EQ(GetI16(image + 232), -1);
  EXPECT_EQ(image[203], 7);
  EXPECT_EQ(image[523], 146);
  TCurveRec back;
  CurveFromImage(image, kCurveRecordSize, back);
  uint8_t again[kCurveRecordSize];
  // The image marks the error array with a 1 and does not hold its numbers. The array is put back
  // by hand so that the second image carries the same mark at offset 141.
  back.XErrorPlus = c.XErrorPlus;
  CurveToImage(back, again);
  // Both buffers start uninitialised, so this comparison also needs CurveToImage to write each
  // byte of the record, unused ones included.
  EXPECT_EQ(std::memcmp(image, again, kCurveRecordSize), 0);

  TPlotTextRec t;
  t.TextLeft = 11;
  t.LegendCurve = 2;
  t.AnimationValue = -1;
  t.Reserved138[13] = 9;
  uint8_t text[kPlotTextRecordSize];
  // The string is passed beside the record, and PlotTextFromImage returns it the same way rather
  // than through the record.
  PlotTextToImage(t, "abc", text);
  EXPECT_EQ(GetShort(text, 80), "abc");
  EXPECT_EQ(GetI16(text + 81), 11);
  EXPECT_EQ(GetI16(text + 101), 2);
  EXPECT_EQ(text[151], 9);
  TPlotTextRec tb;
  EXPECT_EQ(PlotTextFromImage(text, kPlotTextRecordSize, tb), "abc");
  EXPECT_EQ(tb.AnimationValue, -1.0f);

  TDrawObjectRec o;
  o.Kind = okPicture;
  o.Picture = {1, 2, 3};
  o.PictureSize = 3;
  uint8_t object[kDrawObjectSize];
  DrawObjectToImage(o, object);
  EXPECT_TRUE(DrawObjectImageHasPicture(object));
  float scale;
  // Offset 95 is not aligned for a float, so the bytes are copied out instead of being read
  // through a cast pointer.
  std::memcpy(&scale, object + 95, 4);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(GetI32(object + 107), 3);
}

TEST_F(PlotWindowTest, ANewPlotsSettingsBlock) {
  TPlotRec& p = Made();
  uint8_t b[kPlotSettingsSize];
  PlotSettingsToImage(p.Settings, b);
  for (size_t at : {55u, 70u, 77u, 78u}) EXPECT_EQ(b[at], 1) << at;
  EXPECT_EQ(b[56], 0);
  // The top bit is set, so the signed result is cast before it is compared with the unsigned
  // constant.
  EXPECT_EQ(static_cast<uint32_t>(GetI32(b + 419)), 0x8000000Fu);
  const int16_t top = static_cast<int16_t>(Preferences.PlotTop + kPlotTabHeight);
  EXPECT_EQ(GetI16(b + 2), top) << "the top includes the tab strip";
  EXPECT_EQ(GetI16(b + 357), top + Preferences.PlotHeight + 100);
  EXPECT_EQ(GetI16(b + 359), Preferences.PlotLeft + Preferences.PlotWidth + 80);
  EXPECT_EQ(GetI16(b + 65), Preferences.PlotLeft + Preferences.PlotWidth + 20);
}

TEST_F(PlotWindowTest, PlotsAndTabsOperations) {
  TPlotWindow& w = PlotWindow();
  // Not current yet: a text goes where a window without a plot puts it.
  TPlotRec* first = w.CreateMPRPtr();
  EXPECT_EQ(first->Title, "Plot 1");
  TPlotTextRec* loose = w.NewText(1, "x", 0, 0, 0, 12, 0, 1, 0);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->TextLeft, 25);
  EXPECT_EQ(loose->TextTop, 50);
  EXPECT_EQ(loose->TextRight, 999);
  w.SelectTab(0);
  TPlotRec& second = Made();
  EXPECT_EQ(second.Title, "Plot 2");
  // Placed by the plot shown (2) even when given to plot 1.
  TPlotTextRec* placed = w.NewText(1, "y", 0, 0, 0, 12, 0, 1, 0);
  EXPECT_EQ(placed->TextLeft, (w.Settings.PlotRect.Left + w.Settings.PlotRect.Right) / 2 - 25);
  EXPECT_EQ(placed->TextTop, w.Settings.PlotRect.Top + 15);
  // DisposePlot takes the plot number, counted from 1. The plot titled "Plot 2" is then alone at
  // index 0 and keeps its title.
  w.DisposePlot(1);
  EXPECT_EQ(PlotList.size(), 1u);
  // One plot is left, so the new one is again number 2 and two plots share a title. Titles
  // therefore cannot serve as keys.
  EXPECT_EQ(Made().Title, "Plot 2") << "the title counts the list";
  EXPECT_EQ(PlotList[0]->Title, "Plot 2");

  // An empty title's caption names the plot number.
  w.TabCaptions[1].clear();
  w.SelectTab(1);
  EXPECT_EQ(w.Caption, "Plot Window 2");
}

TEST_F(PlotWindowTest, ACopyKeepsItsCurvesWhenTheSourceGoes) {
  TPlotWindow& w = PlotWindow();
  TPlotRec& source = Made();
  auto curve = std::make_unique<TCurveRec>();
  curve->NPoints = 2;
  curve->XValues = {1, 2};
  curve->YValues = {3, 4};
  // The curve is bound to a Lookup or other table by this number; the copy must own its error
  // arrays whatever it is.
  curve->Source = 2;  // error arrays of every source are owned alike
  curve->YErrorPlus = {0.1L, 0.2L};
  source.Curves.push_back(std::move(curve));
  w.NewText(0, "note", 0, 0, 0, 12, 0, 1, 0);
  w.DuplicatePlot();
  ASSERT_EQ(PlotList.size(), 2u);
  EXPECT_EQ(w.PlotNumber, 2);
  EXPECT_EQ(PlotList[1]->Title, "Plot 1(copy)");
  // The copy became current when it was made, so the source is selected again before
  // DeleteCurrentPlot. What remains at index 0 is the copy, whose arrays must not have gone with
  // the source.
  w.SelectTab(0);
  w.DeleteCurrentPlot();
  ASSERT_EQ(PlotList.size(), 1u);
  const TCurveRec& kept = *PlotList[0]->FirstCurve();
  EXPECT_EQ(kept.YValues, (std::vector<Extended>{3, 4}));
  EXPECT_EQ(kept.YErrorPlus, (std::vector<Extended>{0.1L, 0.2L}));
  EXPECT_EQ(PlotList[0]->TextItems.size(), 1u);
}

// Columns 1 and 3 of the Lookup table swapped: its curves follow, each column
// moved once; the curves of other tables keep theirs.
TEST_F(PlotWindowTest, CurvesFollowTheMovedColumnsOfTheirTable) {
  TPlotRec& plot = Made();
  // x and y are the columns before the move, x2 and y2 those expected after it.
  struct Case {
    int16_t source, x, y;
    int16_t x2, y2;
  };
  const Case cases[] = {
      {tkLookup, 1, 3, 3, 1},
      {tkLookup, 2, 1, 2, 3},
      {tkArrays, 1, 3, 1, 3},
      {tkParametric, 3, 1, 3, 1},
  };
  for (const Case& c : cases) {
    auto curve = std::make_unique<TCurveRec>();
    curve->Source = c.source;
    curve->XColumn = c.x;
    curve->YColumn = c.y;
    plot.Curves.push_back(std::move(curve));
  }
  // The map goes from old to new column and has to be applied in one step. Replacing 1 by 3 and
  // then 3 by 1 would bring a curve on column 1 back to where it began.
  RemapPlotColumns(tkLookup, {{1, 3}, {3, 1}});
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plot.Curves[i]->XColumn, cases[i].x2);
    EXPECT_EQ(plot.Curves[i]->YColumn, cases[i].y2);
  }
}

TEST_F(PlotWindowTest, MovingATabKeepsEachDiagramButtonsPlot) {
  TPlotWindow& w = PlotWindow();
  for (int i = 0; i < 3; ++i) Made();
  // Buttons by the plot number they show; each button renumbered once.
  std::vector<int32_t> buttons = {1, 2, 3, 1};
  // The plots are remembered by address, since their numbers are what the move changes.
  std::vector<TPlotRec*> shown;
  for (int32_t b : buttons) shown.push_back(PlotList[static_cast<size_t>(b - 1)].get());
  PlotDiagramLink.renumberPlotButtons = [&](const std::map<int32_t, int32_t>& oldToNew) {
    for (int32_t& b : buttons)
      if (auto it = oldToNew.find(b); it != oldToNew.end()) b = it->second;
  };
  w.SelectTab(0);
  // Plot 1 goes to place 3, so the order becomes 2, 3, 1 and the map is 1 to 3, 2 to 1, 3 to 2.
  // The buttons 1, 2, 3, 1 become 3, 1, 2, 3.
  w.MovePlot(3);
  for (size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(PlotList[static_cast<size_t>(buttons[i] - 1)].get(), shown[i]) << "button " << i;
  }
  for (size_t i = 0; i < PlotList.size(); ++i) EXPECT_EQ(PlotList[i]->PlotNumber, static_cast<int32_t>(i + 1));
  EXPECT_EQ(w.PlotNumber, 3);
  EXPECT_EQ(w.TabCaptions[2], "Plot 1");
  // Deleting a plot tells the Diagram which buttons go.
  int32_t deleted = 0;
  PlotDiagramLink.deletePlotButtons = [&](int32_t n) { deleted = n; };
  w.DeleteCurrentPlot();
  EXPECT_EQ(deleted, 3);
}

TEST_F(PlotWindowTest, TheTabInformationDialogsResults) {
  TPlotWindow& w = PlotWindow();
  Made();
  Made();
  TPlotTabInformation seen;
  TPlotTabInformation answer;
  // Plays the user: it keeps what the window proposed, then fills in the prepared answer. The
  // caption is carried over because the window set it and the answer has none.
  ShowPlotTabInformation = [&](TPlotTabInformation& info) {
    seen = info;
    const std::string caption = info.Caption;
    info = answer;
    info.Caption = caption;
  };
  answer.Result = TPlotTabInformation::OK;
  answer.Title = "Pressure";
  answer.Description = "runs 1 to 6";
  answer.TabColor = 0x00FFCC;
  answer.Position = 2;
  // The argument is a tab index from 0, while Position counts from 1. Position 2 therefore moves
  // the first tab behind "Plot 2".
  w.TabInformation(0);
  EXPECT_EQ(seen.Caption, "Information for Plot 1");
  EXPECT_EQ(seen.Title, "Plot 1");
  EXPECT_EQ(seen.Positions, 2);
  EXPECT_EQ(w.TabCaptions, (std::vector<std::string>{"Plot 2", "Pressure"}));
  EXPECT_EQ(w.PlotNumber, 2);
  EXPECT_EQ(PlotList[1]->Settings.TabColor, 0x00FFCCu);
  EXPECT_EQ(PlotList[1]->Settings.Description, "runs 1 to 6");
  EXPECT_EQ(w.Caption, "Pressure");
  answer.Result = TPlotTabInformation::Duplicate;
  w.TabInformation(1);
  EXPECT_EQ(w.TabCaptions.back(), "Pressure(copy)");
  answer.Result = TPlotTabInformation::Delete;
  w.TabInformation(0);
  EXPECT_EQ(w.TabCaptions, (std::vector<std::string>{"Pressure", "Pressure(copy)"}));
  // The callback refers to locals of this test and SetUp does not reset it, so it is removed
  // before they go.
  ShowPlotTabInformation = nullptr;
}

// The tool bar starts 20 pixels right of the frame; it keeps that place as
// the frame is widened or moved, and steps off a colour-band legend.
TEST_F(PlotWindowTest, TheToolBarFollowsTheFrameAndLeavesTheLegendFree) {
  TPlotWindow& w = PlotWindow();
  Made();
  w.ToolBarWidth = 30, w.ToolBarHeight = 150;
  const TShortRect f = w.Settings.PlotRect;
  EXPECT_EQ(w.ToolBarLeft, f.Right + 20);
  EXPECT_EQ(w.ToolBarTop, f.Top);
  // An empty rectangle stands for a plot without a legend.
  w.FollowFrameWithToolBar({});
  EXPECT_EQ(w.ToolBarLeft, f.Right + 20) << "an unchanged frame keeps it";
  w.Settings.PlotRect.Right = static_cast<int16_t>(f.Right + 100);
  w.FollowFrameWithToolBar({});
  EXPECT_EQ(w.ToolBarLeft, f.Right + 120);
  w.Settings.PlotRect.Top = static_cast<int16_t>(f.Top + 30);
  w.FollowFrameWithToolBar({});
  EXPECT_EQ(w.ToolBarTop, f.Top + 30);
  // A legend from 20 pixels right of the frame to its labels' end.
  const int32_t r = w.Settings.PlotRect.Right;
  // The bar would cover r + 20 to r + 50, inside the legend's r + 20 to r + 85, so it moves to 10
  // pixels right of the legend's end.
  w.FollowFrameWithToolBar({r + 20, f.Top + 30, r + 85, f.Bottom});
  EXPECT_EQ(w.ToolBarLeft, r + 95);
  // A place the user chose away from the legend is kept.
  w.ToolBarLeft = 5, w.ToolBarFrame = w.Settings.PlotRect;
  w.FollowFrameWithToolBar({r + 20, f.Top + 30, r + 85, f.Bottom});
  EXPECT_EQ(w.ToolBarLeft, 5);
}

TEST_F(PlotWindowTest, CloseAndShowKeepTabFrameAndTexts) {
  TPlotWindow& w = PlotWindow();
  Made();
  Made();
  w.Show();
  w.SelectTab(0);
  // Only the working copy is changed here, so Close and Show must carry the new width through the
  // plot's own record.
  w.Settings.PlotRect.Right = static_cast<int16_t>(w.Settings.PlotRect.Right + 40);
  w.ToolBarLeft = 333;
  w.NewText(0, "kept", 0, 0, 0, 12, 0, 1, 0);
  w.Close();
  EXPECT_FALSE(w.Shown);
  w.Show();
  EXPECT_EQ(w.PlotNumber, 1);
  EXPECT_EQ(w.Settings.PlotRect.Right, Preferences.PlotLeft + Preferences.PlotWidth + 40);
  EXPECT_EQ(w.ToolBarLeft, 333);
  ASSERT_EQ(w.Current()->TextItems.size(), 1u);
  EXPECT_EQ(w.Current()->TextItems[0]->TextString, "kept");
  // Deleting the last plot closes the window.
  w.DisposeAll();
  EXPECT_FALSE(w.Shown);
  EXPECT_EQ(CurrentPlotNo, 0);
}

TEST_F(PlotWindowTest, UndoExchangesTheCopiesSoASecondUndoRedoes) {
  TPlotWindow& w = PlotWindow();
  TPlotRec& plot = Made();
  auto curve = std::make_unique<TCurveRec>();
  curve->NPoints = 2;
  curve->XValues = {1, 2};
  curve->YValues = {3, 4};
  curve->YMax = 10;
  plot.Curves.push_back(std::move(curve));
  TPlotTextRec* text = w.NewText(0, "note", 0, 0, 0, 12, 0, 1, 0);
  const int16_t left = text->TextLeft;

  w.ClearUndo();
  w.MakeUndo(TPlotWindow::kUndoTexts);
  text->TextLeft = static_cast<int16_t>(left + 40);
  text->Selected = 1;
  w.doUndo();
  // The text is looked up again in the plot: undo exchanges records with their copies, so the
  // pointer held above need not be the one now shown.
  EXPECT_EQ(plot.TextItems[0]->TextLeft, left);
  EXPECT_EQ(plot.TextItems[0]->Selected, 0) << "undo unselects";
  w.doUndo();
  EXPECT_EQ(plot.TextItems[0]->TextLeft, left + 40) << "a second undo redoes the move";

  // A Modify Plot change: the curves with their data and the settings come back together.
  const int16_t width = w.Settings.PlotRect.Right;
  w.ClearUndo();
  // The flags combine, and one doUndo must bring back all the parts named here.
  w.MakeUndo(TPlotWindow::kUndoTexts | TPlotWindow::kUndoObjects | TPlotWindow::kUndoSettingsAndCurves);
  plot.Curves[0]->YMax = 20;
  plot.Curves[0]->YValues[1] = 8;
  w.Settings.PlotRect.Right = static_cast<int16_t>(width + 100);
  w.doUndo();
  EXPECT_EQ(plot.Curves[0]->YMax, 10);
  EXPECT_EQ(plot.Curves[0]->YValues[1], 4);
  EXPECT_EQ(w.Settings.PlotRect.Right, width);
  EXPECT_EQ(plot.Settings.PlotRect.Right, width) << "the working copy is stored into the plot";

  w.ClearUndo();
  EXPECT_EQ(w.UndoFlags, 0);
  EXPECT_TRUE(plot.UndoCurves.empty());
  w.doUndo();
  EXPECT_EQ(plot.Curves[0]->YMax, 10) << "nothing to exchange after a clear";
}

}  // namespace
}  // namespace ombrel::testing
