// The line, box and alignment dialogs' engines on a plot's drawn objects: the
// object shown, OK giving its style to the other selected objects, the fill
// rules, the position edits, Delete, the arrow samples and the facsimile, and
// the alignment choices.
#include <gtest/gtest.h>

#include "core/Preferences.h"
#include "plots/AlignDialog.h"
#include "plots/PlotLineBoxDialogs.h"
#include "plots/PlotWindow.h"
#include "support/EngineTest.h"
#include "support/RecordingCanvas.h"

namespace ombrel::testing {
namespace {

// Runs the line and box dialogs' engines without a form on screen. A test adds records to the
// current plot, builds a dialog on `host`, calls FormActivate to load the fields from the selected
// objects, changes fields, and then calls OKBtnClick or DeleteClick. Results are read back from
// the same records. The plot window, the preferences and the Show hooks are globals, so SetUp
// starts from one empty plot and TearDown drops the plots and hooks, which keeps one test's lambda
// from running in the next.
class PlotObjectDialogsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Preferences = DefaultPreferences;
    // Add and Kinds go through Current() without a null check, so a plot has to exist and its tab
    // be selected before a test adds an object.
    PlotWindow().DisposeAll();
    PlotWindow().CreateMPRPtr();
    PlotWindow().SelectTab(0);
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    ShowPlotLineDlg = nullptr;
    ShowPlotBoxDlg = nullptr;
    ShowAllignDlg = nullptr;
    EngineTest::TearDown();
  }
  // Fields not set here keep the defaults of a new record, and several tests count on them. The
  // record lives on the heap and is owned by the list, so the returned reference stays good while
  // more objects are added, but not after a delete removes the object.
  static TDrawObjectRec& Add(uint8_t kind, TShortRect bounds, bool selected = true) {
    auto o = std::make_unique<TDrawObjectRec>();
    o->Kind = kind;
    o->Bounds = bounds;
    o->Selected = selected ? 1 : 0;
    PlotWindow().Current()->DrawObjects.push_back(std::move(o));
    return *PlotWindow().Current()->DrawObjects.back();
  }
  // Keeps the list order, so comparing the result after a delete checks the order of the remaining
  // objects as well as which kinds are left.
  static std::vector<uint8_t> Kinds() {
    std::vector<uint8_t> out;
    for (const auto& o : PlotWindow().Current()->DrawObjects) out.push_back(o->Kind);
    return out;
  }
  TPlotObjectHost host{PlotWindow()};
};

TEST_F(PlotObjectDialogsTest, ALineOfSeveralGivesItsStyleToEveryOtherSelectedObject) {
  TDrawObjectRec& line = Add(okLine, {10, 20, 110, 20});
  TDrawObjectRec& box = Add(okBox, {0, 0, 50, 50});
  TDrawObjectRec& loose = Add(okLine, {0, 0, 5, 5}, false);
  TPlotLineDlg d(host);
  d.FormActivate();
  // Two objects are selected and the line, added first, is the one edited. With more than one
  // selected the positions are still shown, but they cannot be edited.
  EXPECT_EQ(d.EditObject, &line);
  EXPECT_EQ(d.NumSelected, 2);
  EXPECT_FALSE(d.PositionsEnabled);
  EXPECT_EQ(d.StartXE.Value, "10");
  EXPECT_EQ(d.EndXE.Value, "110");
  // Add sets no arrow size, so 3 comes from the defaults of a new record.
  EXPECT_EQ(d.SizeBar, 3);
  EXPECT_TRUE(d.MoveableB);
  d.ArrowHeadIndex = 2;
  d.SizeBar = 7;
  // LineBox counts from 0 and LineStyle from 1, so entry 2 is stored as style 3 in both objects.
  d.LineBox = 2;
  d.LineColorChosen(MakeColor(255, 0, 0));
  // MoveableB is the opposite of Locked: false here becomes Locked 1. DoubleArrowB is likewise the
  // opposite of SingleArrow.
  d.MoveableB = false;
  d.DoubleArrowB = true;
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(line.ArrowHead, 2);
  EXPECT_EQ(line.SingleArrow, 0);
  EXPECT_EQ(line.LineStyle, 3);
  // The rectangle takes the arrow size as its corner radius.
  EXPECT_EQ(box.LineStyle, 3);
  EXPECT_EQ(box.LineColor, MakeColor(255, 0, 0));
  EXPECT_EQ(box.ArrowHead, 2);
  EXPECT_EQ(box.Locked, 1);
  EXPECT_EQ(box.CornerRadius(), 7);
  EXPECT_EQ(box.SingleArrow, 1) << "the double arrow is the line's own";
  EXPECT_EQ(loose.LineStyle, 1);
  EXPECT_EQ(line.Selected + box.Selected, 0) << "the selection is cleared";
  EXPECT_FALSE(ModelSaved);
}

TEST_F(PlotObjectDialogsTest, ARefusedPositionKeepsTheDialogOpenAndTheObjectAsItWas) {
  TDrawObjectRec& line = Add(okLine, {10, 20, 110, 20});
  TPlotLineDlg d(host);
  d.FormActivate();
  EXPECT_TRUE(d.PositionsEnabled);
  d.ArrowHeadIndex = 1;
  // The texts cover an empty field, blanks, a trailing letter, a fraction, and a whole number that
  // is refused for its size.
  for (const char* text : {"", "  ", "12x", "1.5", "99999"}) {
    d.EndYE.Value = text;
    EXPECT_EQ(d.OKBtnClick(), mrNone) << text;
    EXPECT_EQ(d.Focus, "EndYE");
    // The positions are checked before any field is stored, so arrow head 1, chosen above, has not
    // reached the record.
    EXPECT_EQ(line.ArrowHead, 0) << "nothing stored";
  }
  // One beep for each of the five refused texts.
  EXPECT_EQ(platform().beeps, 5);
  // Blanks around a number are accepted, so this reads as 40; only a wholly blank text is refused.
  d.StartXE.Value = " 40 ";
  d.EndYE.Value = "60";
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(line.Bounds, (TShortRect{40, 20, 110, 60}));
  EXPECT_EQ(line.ArrowHead, 1);
}

TEST_F(PlotObjectDialogsTest, TheArrowSamplesShowFiveRowsAndPickByRow) {
  Add(okLine, {0, 0, 10, 10});
  TPlotLineDlg d(host);
  d.FormActivate();
  RecordingCanvas single;
  d.DrawArrowHeads(single);
  EXPECT_EQ(single.lines.size(), 5u);
  // Rows are 22 pixels high with the line in the middle: row 4 lies at 10 + 4 x 22 = 98.
  EXPECT_EQ(single.lines[4], (TRect{2, 98, 76, 98}));
  // Filled, open and stick heads are polygons, the dot a circle pulled back by the size.
  EXPECT_EQ(single.polygons.size(), 3u);
  ASSERT_EQ(single.ellipses.size(), 1u);
  // The dot belongs to row 3, at 10 + 3 x 22 = 76. With size 3 its centre is pulled back from 76
  // to 73, so its right edge touches the end of the line.
  EXPECT_EQ(single.ellipses[0], (TRect{70, 73, 76, 79}));
  d.DoubleArrowB = true;
  RecordingCanvas both;
  d.DrawArrowHeads(both);
  EXPECT_EQ(both.polygons.size(), 6u);
  EXPECT_EQ(both.ellipses.size(), 2u);
  // The row is y / 22 rounded down: 21 gives 0, 22 gives 1, 50 gives 2, 70 gives 3 and 109 gives
  // 4.
  for (auto [y, row] : {std::pair{0, 0}, {21, 0}, {22, 1}, {50, 2}, {70, 3}, {109, 4}}) {
    d.ImageMouseDown(y);
    EXPECT_EQ(d.ArrowHeadIndex, row) << y;
  }
}

TEST_F(PlotObjectDialogsTest, DeleteOfTheLineDialogRemovesOnlySelectedLines) {
  Add(okLine, {0, 0, 1, 1});
  Add(okBox, {0, 0, 1, 1});
  Add(okLine, {0, 0, 1, 1}, false);
  TPlotLineDlg d(host);
  d.FormActivate();
  d.DeleteClick();
  EXPECT_EQ(d.ModalResult, mrOK);
  // An object goes only if it is both selected and a line. The box fails the second condition and
  // the last line the first.
  EXPECT_EQ(Kinds(), (std::vector<uint8_t>{okBox, okLine}));
}

TEST_F(PlotObjectDialogsTest, TheBoxDialogNormalisesTheBoundsAsItOpens) {
  TDrawObjectRec& box = Add(okBox, {100, 80, 40, 20});
  box.ArrowSize = 12;
  TPlotBoxDlg d(host);
  d.FormActivate();
  // Opening swaps the reversed edges in the record itself, not just in the fields. The width is
  // then 100 - 40 = 60 and the height 80 - 20 = 60.
  EXPECT_EQ(box.Bounds, (TShortRect{40, 20, 100, 80})) << "even when cancelled";
  EXPECT_EQ(d.LeftE.Value, "40");
  EXPECT_EQ(d.WidthE.Value, "60");
  EXPECT_EQ(d.HeightE.Value, "60");
  EXPECT_EQ(d.CurveBar, 12);
  EXPECT_TRUE(d.CurveBarVisible);
  EXPECT_TRUE(d.BoundsEnabled);
  EXPECT_EQ(d.HelpContext, 238);
  d.WidthE.Value = "30";
  d.TopE.Value = "5";
  d.CurveBar = 9;
  d.LockedB = true;
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  // Right and bottom are worked out from the fields: 40 + 30 = 70, and 5 + 60 = 65 with the height
  // left as shown.
  EXPECT_EQ(box.Bounds, (TShortRect{40, 5, 70, 65}));
  EXPECT_EQ(box.CornerRadius(), 9);
  EXPECT_EQ(box.Locked, 1);
}

TEST_F(PlotObjectDialogsTest, FillColourAndFillStyleFollowEachOther) {
  Add(okBox, {0, 0, 10, 10});
  TPlotBoxDlg d(host);
  d.FormActivate();
  ASSERT_EQ(d.FillStyleBox, 0);
  d.FillColorChosen(kWhite);
  EXPECT_EQ(d.FillStyleBox, 0) << "white keeps None";
  d.FillColorChosen(MakeColor(0, 0, 255));
  EXPECT_EQ(d.FillStyleBox, 1) << "a colour turns None to Solid";
  d.FillStyleBoxChange(4);
  d.FillColorChosen(MakeColor(0, 255, 0));
  EXPECT_EQ(d.FillStyleBox, 4) << "other fills stay";
  // The link also runs the other way: choosing None puts the colour back to white, so no colour
  // stays behind an empty fill.
  d.FillStyleBoxChange(0);
  EXPECT_EQ(d.FillColorBox, kWhite);
}

TEST_F(PlotObjectDialogsTest, TheFillListShowsOpaqueForSolidWhileTheFillIsWhite) {
  Add(okBox, {0, 0, 10, 10});
  TPlotBoxDlg d(host);
  d.FormActivate();
  const TRect item{0, 0, 90, 16};
  RecordingCanvas white;
  d.FillColorBox = kWhite;
  // Entry 1 is Solid. On white a sample would not show, so the entry is drawn as a word; with a
  // blue fill the same entry is a rounded sample instead.
  d.FillStyleBoxDrawItem(white, 1, item, true);
  ASSERT_NE(white.Find("Opaque"), nullptr);
  EXPECT_TRUE(white.frames.empty()) << "no focus frame round Opaque";
  RecordingCanvas blue;
  d.FillColorBox = MakeColor(0, 0, 255);
  d.FillStyleBoxDrawItem(blue, 1, item, true);
  EXPECT_EQ(blue.Find("Opaque"), nullptr);
  EXPECT_EQ(blue.roundRects.size(), 1u);
  RecordingCanvas none;
  d.FillStyleBoxDrawItem(none, 0, item, false);
  ASSERT_NE(none.Find("None"), nullptr);
  EXPECT_EQ(none.Find("None")->X, 5);
}

TEST_F(PlotObjectDialogsTest, TheEllipseFacsimileIsSixtyAcrossItsLongerSide) {
  Add(okEllipse, {0, 0, 100, 50});
  TPlotBoxDlg d(host);
  d.FormActivate();
  EXPECT_FALSE(d.CurveBarVisible);
  EXPECT_EQ(d.ImageHeight, 80);
  EXPECT_EQ(d.HelpContext, 239);
  RecordingCanvas canvas;
  d.DrawFacsimile(canvas, kWhite);
  // 60 x round(50 / 100 x 60) = 60 x 30, centred on (40, 40).
  ASSERT_EQ(canvas.ellipses.size(), 1u);
  // The centre less and plus half of each side: 40 - 30 = 10 and 40 + 30 = 70 across, 40 - 15 = 25
  // and 40 + 15 = 55 down.
  EXPECT_EQ(canvas.ellipses[0], (TRect{10, 25, 70, 55}));
}

TEST_F(PlotObjectDialogsTest, SeveralBoxesTakeTheStyleAndOnlyTheFirstItsBounds) {
  TDrawObjectRec& ellipse = Add(okEllipse, {0, 0, 20, 20});
  TDrawObjectRec& box = Add(okBox, {50, 50, 90, 90});
  box.ArrowSize = 8;
  TPlotBoxDlg d(host);
  d.FormActivate();
  EXPECT_EQ(d.EditObject, &ellipse);
  EXPECT_FALSE(d.BoundsEnabled);
  d.FillStyleBoxChange(3);
  d.LineBox = 1;
  d.LeftE.Value = "bad";  // not read while the bounds are disabled
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(box.FillStyle, 3);
  EXPECT_EQ(box.LineStyle, 2);
  // The box had radius 8. An ellipse has no corner setting to pass on, so the shared style resets
  // the radius to 0 instead of leaving it.
  EXPECT_EQ(box.CornerRadius(), 0) << "an ellipse was edited";
  EXPECT_EQ(box.Bounds, (TShortRect{50, 50, 90, 90}));
  EXPECT_EQ(ellipse.Bounds, (TShortRect{0, 0, 20, 20}));
}

TEST_F(PlotObjectDialogsTest, DeleteOfTheBoxDialogKeepsLinesAndUnselectedPictures) {
  Add(okBox, {0, 0, 1, 1});
  Add(okPicture, {0, 0, 1, 1});
  Add(okPicture, {0, 0, 1, 1}, false);
  Add(okLine, {0, 0, 1, 1});
  Add(okEllipse, {0, 0, 1, 1});
  TPlotBoxDlg d(host);
  d.FormActivate();
  d.DeleteClick();
  EXPECT_EQ(Kinds(), (std::vector<uint8_t>{okPicture, okLine}));
  // Kinds cannot tell the two pictures apart; the cleared flag shows that the unselected one is
  // left.
  EXPECT_EQ(PlotWindow().Current()->DrawObjects[0]->Selected, 0);
}

TEST_F(PlotObjectDialogsTest, AnAnimatedPlotOffersTheFrameGroup) {
  PlotWindow().Settings.AnimationMode = 1;
  TDrawObjectRec& line = Add(okLine, {0, 0, 1, 1});
  // The sign of AnimationFrame holds the EqualGreater choice: -4 shows as frame 4 with the choice
  // on, and frame 6 with it off is stored as +6.
  line.AnimationFrame = -4;
  TPlotLineDlg d(host);
  d.FormActivate();
  ASSERT_TRUE(d.AnimationGroupVisible);
  EXPECT_EQ(d.SpinFrame, 4);
  EXPECT_TRUE(d.EqualGreater);
  d.SpinFrame = 6;
  d.EqualGreater = false;
  d.OKBtnClick();
  EXPECT_EQ(line.AnimationFrame, 6);
}

TEST_F(PlotObjectDialogsTest, TheEntryPointsSelectTheObjectAndKeepUndoOnlyOnOK) {
  Add(okBox, {0, 0, 10, 10}, false);
  TDrawObjectRec& line = Add(okLine, {0, 0, 10, 10}, false);
  // The hook takes the place of showing the form: the entry point builds the dialog, and the
  // hook's result is taken as its modal result. Both objects were added unselected, so
  // FormActivate finds one only if the entry point has selected it first.
  ShowPlotLineDlg = [](TPlotLineDlg& d) {
    d.FormActivate();
    d.SizeBar = 9;
    return d.OKBtnClick();
  };
  EXPECT_FALSE(EditPlotLine(PlotWindow(), 0)) << "a rectangle is no line";
  EXPECT_TRUE(EditPlotLine(PlotWindow(), 1));
  EXPECT_EQ(line.ArrowSize, 9);
  EXPECT_EQ(PlotWindow().UndoFlags, TPlotWindow::kUndoObjects);
  ShowPlotBoxDlg = [](TPlotBoxDlg& d) {
    d.FormActivate();
    return d.ModalResult = mrCancel;
  };
  // The box dialog is cancelled, so the undo state kept by the line edit above does not remain
  // either.
  EXPECT_FALSE(EditPlotBox(PlotWindow(), 0));
  EXPECT_EQ(PlotWindow().UndoFlags, 0);
}

TEST(AlignDialog, SpaceEquallyNeedsThreeItemsAndCancelLeavesNoChange) {
  for (auto [count, enabled] : {std::pair{0, false}, {2, false}, {3, true}, {7, true}}) {
    TAllignDlg d;
    d.NumSelected = count;
    d.FormActivate();
    EXPECT_EQ(d.SpaceHEqualEnabled, enabled) << count;
    EXPECT_EQ(d.SpaceVEqualEnabled, enabled) << count;
    EXPECT_EQ(d.Horz, 0);
    EXPECT_EQ(d.Vert, 0);
  }
  // Starting from -1 shows that both results are really written, since 0 is itself a valid answer.
  int32_t h = -1, v = -1;
  ShowAllignDlg = [](TAllignDlg& d) {
    d.FormActivate();
    d.Horz = 3;
    d.Vert = 4;
    d.OKBtnClick();
    return d.ModalResult;
  };
  EXPECT_TRUE(AskAlignment(3, h, v));
  EXPECT_EQ(h, 3);
  EXPECT_EQ(v, 4);
  // The hook still sets Vert to 4, Space Equally, but with two items that choice is disabled and
  // comes back as 0.
  EXPECT_TRUE(AskAlignment(2, h, v));
  EXPECT_EQ(v, 0) << "a disabled Space Equally is no choice";
  ShowAllignDlg = [](TAllignDlg& d) {
    d.FormActivate();
    d.Horz = 1;
    d.CancelBtnClick();
    return d.ModalResult;
  };
  EXPECT_FALSE(AskAlignment(5, h, v));
  // Horz was 1 when Cancel was clicked, so the 0 shows that the choice was thrown away.
  EXPECT_EQ(h, 0);
  EXPECT_EQ(HorzAlignChoice, 0);
  EXPECT_EQ(VertAlignChoice, 0);
  // This test does not use the fixture above, so no TearDown clears the hook for it.
  ShowAllignDlg = nullptr;
}

}  // namespace
}  // namespace ombrel::testing
