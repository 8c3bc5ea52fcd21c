// Aligning the selected text items and drawn objects of a plot by the first
// item selected, and the undo copy taken before.
#include <gtest/gtest.h>

#include "core/Preferences.h"
#include "plots/PlotAlignment.h"
#include "plots/PlotWindow.h"

namespace ombrel::testing {
namespace {

class PlotAlignmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Preferences = DefaultPreferences;
    w.DisposeAll();
    // Plot() dereferences Current() unchecked, so a plot must exist and its tab be selected before
    // a helper runs.
    w.CreateMPRPtr();
    w.SelectTab(0);
    PlotEditingLinks = {};
  }
  void TearDown() override {
    w.DisposeAll();
    // The dialog callback can capture a test's locals by reference, so it must not outlive that
    // test.
    PlotEditingLinks = {};
  }
  TPlotRec& Plot() { return *w.Current(); }
  // The reference is to the record its unique_ptr owns, so adding further items leaves it valid;
  // clearing TextItems does not.
  TPlotTextRec& Text(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    auto t = std::make_unique<TPlotTextRec>();
    t->TextLeft = left, t->TextTop = top, t->TextRight = right, t->TextBottom = bottom;
    t->Selected = 1;
    Plot().TextItems.push_back(std::move(t));
    return *Plot().TextItems.back();
  }
  TDrawObjectRec& Object(uint8_t kind, TShortRect bounds) {
    auto o = std::make_unique<TDrawObjectRec>();
    o->Kind = kind;
    o->Bounds = bounds;
    o->Selected = 1;
    Plot().DrawObjects.push_back(std::move(o));
    return *Plot().DrawObjects.back();
  }
  // Kind 1 makes index count in TextItems, kind 2 in DrawObjects.
  void Anchor(uint8_t kind, int32_t index) { w.AlignAnchorKind = kind, w.AlignAnchorIndex = index; }
  TPlotWindow& w = PlotWindow();
};

TEST_F(PlotAlignmentTest, SpacingEquallyStepsFromTheSmallestLeftToTheLeftOfTheWidest) {
  // first = 10, last = 50 (the left of the item reaching 300), step = (50 - 10) / 2 = 20.
  TPlotTextRec& a = Text(200, 10, 260, 20);
  TDrawObjectRec& b = Object(okBox, {50, 40, 300, 60});
  TPlotTextRec& c = Text(10, 70, 40, 80);
  b.Locked = 1;  // placed all the same
  // Equal spacing moves even the anchor: this text goes from 200 to 50, because places are dealt
  // out in order of the left edges 10, 50, 200.
  Anchor(1, 0);
  w.DoAlign(acSpaceEqually, acNoChange);
  EXPECT_EQ(c.TextLeft, 10);
  EXPECT_EQ(b.Bounds.Left, 30);
  EXPECT_EQ(b.Bounds.Right, 280);
  EXPECT_EQ(a.TextLeft, 50);
  EXPECT_EQ(a.TextRight, 110);
  EXPECT_EQ(a.TextTop, 10) << "nothing vertical";

  // By tops 100, 5, 0 where the box reaches lowest: first 0, last 5, step (5 - 0) / 2 = 2.
  a.TextTop = 100, a.TextBottom = 120;
  b.Bounds.Top = 5, b.Bounds.Bottom = 300;
  c.TextTop = 0, c.TextBottom = 1;
  w.DoAlign(acNoChange, acSpaceEqually);
  EXPECT_EQ(c.TextTop, 0);
  EXPECT_EQ(b.Bounds.Top, 2);
  EXPECT_EQ(b.Bounds.Bottom, 297);
  // The whole-number step drops the remainder, so the last item lands on 0 + 2 * 2 = 4 and not on
  // 5.
  EXPECT_EQ(a.TextTop, 4);
  EXPECT_EQ(a.TextBottom, 24);
}

TEST_F(PlotAlignmentTest, SidesAndCentresFollowTheAnchorAndLockedObjectsStay) {
  struct TCase {
    int32_t horizontal, vertical;
    int16_t textLeft, textTop, boxLeft, boxTop;
  } cases[] = {
      // Anchor 10..21 x 100..111; text 50..60 x 0..20; box 200..230 x 300..341.
      {acLeftsOrTops, acNoChange, 10, 0, 10, 300},
      {acRightsOrBottoms, acNoChange, 11, 0, -9, 300},
      {acCentres, acNoChange, 10, 0, 0, 300},  // centre 15: (50 + 60) / 2 = 55 moves -40; (430) / 2 = 215 moves -200
      {acNoChange, acLeftsOrTops, 50, 100, 200, 100},
      {acNoChange, acRightsOrBottoms, 50, 91, 200, 70},
      {acNoChange, acCentres, 50, 95, 200, 85},  // centre (100 + 111) / 2 = 105; (300 + 341) / 2 = 320
  };
  for (const TCase& c : cases) {
    // Each case needs fresh items, since DoAlign moves them in place.
    Plot().TextItems.clear();
    Plot().DrawObjects.clear();
    Text(10, 100, 21, 111);
    TPlotTextRec& text = Text(50, 0, 60, 20);
    TDrawObjectRec& box = Object(okEllipse, {230, 341, 200, 300});  // drawn up and to the left
    TDrawObjectRec& locked = Object(okBox, {400, 400, 420, 420});
    locked.Locked = 1;
    Anchor(1, 0);
    w.DoAlign(c.horizontal, c.vertical);
    SCOPED_TRACE(::testing::Message() << c.horizontal << "/" << c.vertical);
    EXPECT_EQ(text.TextLeft, c.textLeft);
    EXPECT_EQ(text.TextTop, c.textTop);
    EXPECT_EQ(box.Bounds.Left, c.boxLeft);
    EXPECT_EQ(box.Bounds.Top, c.boxTop);
    EXPECT_EQ(box.Bounds.Right - box.Bounds.Left, 30) << "a box stays normalised";
    // Unlike equal spacing, lining up by sides or centres passes over a locked object even when it
    // is selected.
    EXPECT_EQ(locked.Bounds, (TShortRect{400, 400, 420, 420}));
  }
}

TEST_F(PlotAlignmentTest, ALineKeepsItsDirectionAndAnObjectCanAnchor) {
  TDrawObjectRec& anchor = Object(okBox, {100, 100, 140, 120});
  TDrawObjectRec& line = Object(okLine, {300, 250, 200, 150});  // from lower right to upper left
  line.ArrowHead = 1;
  Anchor(2, 0);
  w.DoAlign(acLeftsOrTops, acLeftsOrTops);
  // The line's left is the smaller x, 200, and its top the smaller y, 150, so both ends shift by
  // -100 and -50 without being swapped.
  EXPECT_EQ(line.Bounds, (TShortRect{200, 200, 100, 100})) << "its head stays at its end";
  // SavedBounds holds the place from before the move.
  EXPECT_EQ(line.SavedBounds, (TShortRect{300, 250, 200, 150}));
  EXPECT_EQ(anchor.Bounds, (TShortRect{100, 100, 140, 120}));
}

TEST_F(PlotAlignmentTest, TheButtonAlignsOnOKAndUndoTwiceRedoes) {
  TPlotTextRec& first = Text(10, 10, 30, 20);
  Text(80, 40, 120, 50);
  TDrawObjectRec& box = Object(okBox, {200, 200, 220, 220});
  int32_t shownWith = 0;
  PlotEditingLinks.ShowAlignDialog = [&](int32_t count, int32_t& h, int32_t& v) {
    shownWith = count;
    EXPECT_EQ(w.PressedTool, TPlotTool::Align);
    h = acLeftsOrTops, v = acNoChange;
    return true;
  };
  // Without an anchor the button does nothing.
  w.AlignButtonClick();
  // A count still at 0 shows that the dialog was never opened.
  EXPECT_EQ(shownWith, 0);
  Anchor(1, 0);
  w.AlignButtonClick();
  EXPECT_EQ(shownWith, 3);
  EXPECT_EQ(Plot().TextItems[1]->TextLeft, 10);
  EXPECT_EQ(box.Bounds.Left, 10);
  EXPECT_EQ(w.NTextItemsSelected() + w.NObjectItemsSelected(), 0) << "unselected afterwards";
  EXPECT_EQ(w.AlignAnchorKind, 0);
  EXPECT_EQ(w.PressedTool, TPlotTool::None);
  // Both bits are set because texts and objects were both in the selection.
  EXPECT_EQ(w.UndoFlags, TPlotWindow::kUndoTexts | TPlotWindow::kUndoObjects);

  w.doUndo();
  EXPECT_EQ(Plot().TextItems[1]->TextLeft, 80);
  EXPECT_EQ(Plot().DrawObjects[0]->Bounds.Left, 200);
  w.doUndo();
  EXPECT_EQ(Plot().TextItems[1]->TextLeft, 10) << "the second Undo redoes the move";
  EXPECT_EQ(Plot().DrawObjects[0]->Bounds.Left, 10);
  EXPECT_EQ(Plot().TextItems[0]->TextLeft, first.TextLeft);

  // Cancel moves nothing; a stale anchor index or one item spaced equally is harmless.
  PlotEditingLinks.ShowAlignDialog = [](int32_t, int32_t&, int32_t&) { return false; };
  // OK cleared the selection and the anchor, so both are set again to let the button reach the
  // dialog.
  for (auto& t : Plot().TextItems) t->Selected = 1;
  Anchor(1, 0);
  w.AlignButtonClick();
  EXPECT_EQ(Plot().TextItems[1]->TextLeft, 10);
  Plot().TextItems[1]->Selected = 1;
  // The plot holds a single object, so index 7 lies past the end of the list.
  Anchor(2, 7);
  w.DoAlign(acLeftsOrTops, acSpaceEqually);
  EXPECT_EQ(Plot().TextItems[1]->TextLeft, 10);
}

}  // namespace
}  // namespace ombrel::testing
