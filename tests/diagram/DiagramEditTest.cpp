// The edit-mode mouse and keys of a diagram window, driven by synthetic
// events on a window that records what it was asked to do; the clock is the
// test's own, so the click and look-up delays are exact.
#include <gtest/gtest.h>

#include <memory>

#include "diagram/DiagramEdit.h"
#include "diagram/DiagramSelection.h"
#include "diagram/DiagramUndo.h"
#include "platform/InputBox.h"
#include "diagram/DiagramFixture.h"

namespace ombrel {
namespace {

// Stands in for the diagram window the editor works on. Questions such as run mode or the cursor's
// place are answered from fields a test may set; requests such as menus, hints and repaints are
// stored in fields it can read. The remaining hooks do nothing.
class EditWindow : public TDiagramEditHost {
 public:
  int32_t Number() const override { return number; }
  bool RunMode() const override { return run; }
  std::string EditText() const override { return ""; }
  bool EditVisible() const override { return false; }
  void ShowEdit(const TRect&, const std::string&, bool) override {}
  void HideEdit() override {}
  void SelectAllInEdit() override {}
  void Invalidate(const TRect&) override {}
  TCanvas& MeasureCanvas() override { return canvas; }
  TInputEditState& EditState() override { return editing; }
  TRect ToolBarRect() const override { return toolBar; }
  void PopupMenu(TEditMenu menu, bool enabled, int32_t, int32_t) override { menus.push_back({menu, enabled}); }
  bool RichTextFocused() const override { return richFocused; }
  TPoint CursorPoint() const override { return cursor; }
  void RepaintAll() override { ++repaints; }
  void HotAreaAdded(int32_t n) override { added.push_back(n); }
  void FitToScreen() override { ++fits; }
  void ToolPoppedUp(TDrawTool tool) override { popped.push_back(tool); }
  void ShowHint(int32_t x, int32_t y, const std::string& text) override { hint = {x, y}, hintText = text; }
  void SetEditCursor(TEditCursor c) override { cursorShape = c; }

  int32_t number = 0;
  bool run = false;
  bool richFocused = false;
  TRect toolBar{400, 0, 600, 30};
  TPoint cursor;
  TInputEditState editing;
  testing::RecordingCanvas canvas;
  std::vector<std::pair<TEditMenu, bool>> menus;
  std::vector<int32_t> added;
  std::vector<TDrawTool> popped;
  int repaints = 0, fits = 0;
  TPoint hint;
  std::string hintText;
  TEditCursor cursorShape = TEditCursor::Arrow;
};

TDiagramObject Object(uint8_t kind, int16_t l, int16_t t, int16_t r, int16_t b, int16_t window = 0) {
  TDiagramObject o;
  o.Rec.Kind = kind;
  o.Rec.Bounds = {l, t, r, b};
  o.Rec.OwnerWindow = window;
  return o;
}

// Runs a TDiagramEditor against an EditWindow with number 0. The first-selected record, the undo
// copy, the links and the queued input answers live outside the editor and would carry over from
// one test to the next, so they are reset before it is built.
class DiagramEditTest : public testing::DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    ClearFirstSelected();
    DiscardBackup();
    DiagramEditLinks = {};
    DiagramEditorLinks = {};
    HeadlessInputBoxes().answers.clear();
    HeadlessInputBoxes().prompts.clear();
    editor = std::make_unique<TDiagramEditor>(window);
  }
  void TearDown() override {
    // The links may hold lambdas that refer to locals of the test that has just ended, so they are
    // emptied here and not left for the next SetUp.
    DiagramEditLinks = {};
    DiagramEditorLinks = {};
    DiscardBackup();
    ClearFirstSelected();
    DiagramTest::TearDown();
  }
  TDrawObjectRec& Obj(size_t i) { return Diagram.DrawObjects[i].Rec; }
  // The reference is good until the next object is added; Obj(i) looks the element up afresh.
  TDiagramObject& AddObject(uint8_t kind, int16_t l, int16_t t, int16_t r, int16_t b) {
    Diagram.DrawObjects.push_back(Object(kind, l, t, r, b));
    return Diagram.DrawObjects.back();
  }
  TDiagramTextRec& Text(int16_t l, int16_t t, int16_t r, int16_t b, uint8_t kind = dkText) {
    TDiagramTextRec& item = AddItem(kind, 0, "t", l, t);
    item.Bounds = {l, t, r, b};
    return item;
  }
  // A press at (x, y) and a release there, `hold` ms later, after moving to (mx, my).
  void Click(int32_t x, int32_t y, TEditShift s = {}) {
    // The clock stands still between press and release, so this counts as a click and not a drag.
    editor->MouseDown(TEditButton::Left, s, x, y);
    editor->MouseUp(TEditButton::Left, s, x, y);
  }
  // Time passes before the move, since the editor takes 250 ms or less as a click and moves
  // nothing; the default of 300 makes a real drag.
  void Drag(int32_t x, int32_t y, int32_t tx, int32_t ty, TEditShift s = {}, uint32_t hold = 300) {
    editor->MouseDown(TEditButton::Left, s, x, y);
    now += hold;
    editor->MouseMove(s, tx, ty);
    editor->MouseUp(TEditButton::Left, s, tx, ty);
  }

  EditWindow window;
  std::unique_ptr<TDiagramEditor> editor;
};

// ---- Hit tests ----

TEST_F(DiagramEditTest, VerticalLinesAreHitWithinTwoPixelsAndBeepAtMostOncePerSecond) {
  AddObject(okLine, 100, 50, 100, 150);  // exactly vertical
  AddObject(okLine, 300, 50, 302, 150);  // less than 3 pixels wide: vertical too
  EXPECT_EQ(editor->OnObject({98, 100}, {}), 0);
  EXPECT_EQ(editor->OnObject({102, 100}, {}), 0);
  EXPECT_EQ(platform().beeps, 0);

  // 3 pixels beside x1, inside the widened rectangle: a beep and no hit.
  EXPECT_EQ(editor->OnObject({303, 100}, {}), -1);
  EXPECT_EQ(platform().beeps, 1);
  // At 500 ms after the beep a second near miss is silent; 600 ms later, 1100 in all, the next may
  // sound again.
  now += 500;
  EXPECT_EQ(editor->OnObject({303, 100}, {}), -1);
  EXPECT_EQ(platform().beeps, 1);
  now += 600;
  Click(303, 100);
  EXPECT_EQ(platform().beeps, 2);
  EXPECT_FALSE(Obj(1).Selected);
  Click(301, 100);
  EXPECT_TRUE(Obj(1).Selected);
}

// At x = 100 the line passes y = 50: 54 and 46 are 4 pixels off and count, 55 and 45 are 5 off and
// do not.
TEST_F(DiagramEditTest, SlopingLinesAreHitWithinFourPixels) {
  AddObject(okLine, 0, 0, 200, 100);  // y = x / 2
  EXPECT_EQ(editor->OnObject({100, 54}, {}), 0);
  EXPECT_EQ(editor->OnObject({100, 46}, {}), 0);
  EXPECT_EQ(editor->OnObject({100, 55}, {}), -1);
  EXPECT_EQ(editor->OnObject({100, 45}, {}), -1);
  EXPECT_EQ(editor->GrabKind, gkLineBody);
}

TEST_F(DiagramEditTest, EndPointsGrabAlonePressesOnBodiesWithShiftKeepTheOthers) {
  AddObject(okBox, 10, 10, 60, 60);
  AddObject(okLine, 100, 100, 200, 150);
  Click(30, 30);
  Click(150, 125, {.Shift = true});
  EXPECT_TRUE(Obj(0).Selected);
  EXPECT_TRUE(Obj(1).Selected);
  // The end point: everything else unselected, the end grabbed.
  editor->MouseDown(TEditButton::Left, {}, 201, 149);
  EXPECT_EQ(editor->GrabKind, gkLineEnd);
  EXPECT_FALSE(Obj(0).Selected);
  EXPECT_TRUE(Obj(1).Selected);
  now += 300;
  // The press was one pixel off the end (200, 150), yet the end lands exactly on the pointer at
  // (220, 170). Moving it by the pointer's travel would give (219, 171).
  editor->MouseMove({}, 220, 170);
  editor->MouseUp(TEditButton::Left, {}, 220, 170);
  EXPECT_EQ(Obj(1).Bounds, (TShortRect{100, 100, 220, 170}));
}

TEST_F(DiagramEditTest, LaterObjectsAreOnTopAndCutCornersMiss) {
  AddObject(okBox, 0, 0, 100, 100);
  AddObject(okEllipse, 50, 50, 150, 150);
  // (75, 75) lies in both shapes and the later one wins. The ellipse has its centre at (100, 100)
  // and radius 50, so (60, 60) and (140, 140), some 57 away, miss it though they are inside its
  // bounds.
  EXPECT_EQ(editor->OnObject({75, 75}, {}), 1);
  EXPECT_EQ(editor->OnObject({25, 25}, {}), 0);
  // The corner of the ellipse's box lies on the rectangle below it.
  EXPECT_EQ(editor->OnObject({60, 60}, {}), 0);
  EXPECT_EQ(editor->OnObject({140, 140}, {}), -1);
  EXPECT_EQ(editor->OnObject({100, 146}, {}), 1);

  Diagram.DrawObjects.clear();
  TDiagramObject& round = AddObject(okBox, 0, 0, 100, 100);
  round.Rec.ArrowSize = 40;  // corner ellipses 40 wide
  // The corner arc has its centre at (20, 20) and radius 20. (5, 5) is 21.2 away and misses; (7,
  // 7) is 18.4 away and hits.
  EXPECT_EQ(editor->OnObject({5, 5}, {}), -1);
  EXPECT_EQ(editor->OnObject({7, 7}, {}), 0);
  EXPECT_EQ(editor->OnObject({50, 5}, {}), 0);
  EXPECT_EQ(editor->GrabKind, gkBoxBody);
  // Objects of other windows are never hit.
  Obj(0).OwnerWindow = 2;
  EXPECT_EQ(editor->OnObject({50, 50}, {}), -1);
}

// Each point but the last is on a handle or within 2 pixels of one. (60, 12) is also inside the
// box, so testing the body first would give gkBoxBody and the box could not be resized from there.
TEST_F(DiagramEditTest, HandlesAreTriedBeforeTheBody) {
  AddObject(okBox, 10, 10, 110, 60);
  struct Case {
    TPoint p;
    uint8_t grab;
  };
  for (const Case& c : {Case{{10, 10}, gkTopLeft}, Case{{60, 12}, gkTopMiddle}, Case{{112, 8}, gkTopRight},
                        Case{{110, 35}, gkRightMiddle}, Case{{110, 60}, gkBottomRight}, Case{{60, 60}, gkBottomMiddle},
                        Case{{10, 60}, gkBottomLeft}, Case{{10, 35}, gkLeftMiddle}, Case{{40, 30}, gkBoxBody}}) {
    EXPECT_EQ(editor->OnObject(c.p, {}), 0);
    EXPECT_EQ(editor->GrabKind, c.grab) << c.p.X << "," << c.p.Y;
  }
}

// InHotArea gives the area's number counted from 1, or -1 for none. Shift alone is not enough to
// reach the disabled area.
TEST_F(DiagramEditTest, DisabledHotAreasCountOnlyWithCtrlAndShift) {
  THotAreaRec area;
  area.Name = "Pump";
  area.Area = {10, 10, 50, 50};
  area.Enabled = 0;
  Diagram.HotAreas.push_back(area);
  area.Area = {100, 10, 150, 50};
  area.Enabled = 1;
  Diagram.HotAreas.push_back(area);
  EXPECT_EQ(editor->InHotArea({20, 20}, {}), -1);
  EXPECT_EQ(editor->InHotArea({20, 20}, {.Shift = true}), -1);
  EXPECT_EQ(editor->InHotArea({20, 20}, {.Shift = true, .Ctrl = true}), 1);
  EXPECT_EQ(editor->InHotArea({120, 20}, {}), 2);
}

// ---- Selection and text items ----

TEST_F(DiagramEditTest, TextItemsSelectWithShiftToggleWithCtrlAndKeepTheFirstSelected) {
  Text(10, 10, 50, 25);
  Text(10, 40, 50, 55);
  Text(10, 70, 50, 85);
  Click(20, 15);
  Click(20, 45, {.Shift = true});
  EXPECT_EQ(CountSelectedTexts(0), 2);
  // The second item joins the selection without replacing the first as the one selected first;
  // kind 1 stands for a text item.
  EXPECT_EQ(FirstSelectedOf(0).Index, 0);
  EXPECT_EQ(FirstSelectedOf(0).Kind, 1);
  Click(20, 45, {.Ctrl = true});
  EXPECT_FALSE(Diagram.TextItems[1].Selected);
  Click(20, 75);  // without Shift: only this one
  EXPECT_EQ(CountSelectedTexts(0), 1);
  EXPECT_TRUE(Diagram.TextItems[2].Selected);
  EXPECT_EQ(editor->FirstSelectedText, 2);
  // Select All takes every element of the window and nothing of another.
  Text(10, 10, 50, 25).Window = 3;
  AddObject(okBox, 100, 100, 150, 150);
  editor->DoSelectAll();
  EXPECT_EQ(CountSelectedTexts(0), 3);
  EXPECT_EQ(CountSelectedObjects(0), 1);
  EXPECT_FALSE(Diagram.TextItems[3].Selected);
}

// The band takes what lies inside its rectangle. The line runs from (80, 90) to (30, 40), so its
// corners must be put in order before they are compared with (10, 10, 100, 100).
TEST_F(DiagramEditTest, RubberBandSelectsWhatLiesInsideAndEscSelectsNothing) {
  Text(20, 20, 60, 35);
  Text(200, 20, 260, 35);
  AddObject(okLine, 80, 90, 30, 40);  // drawn right to left, inside once ordered
  editor->MouseDown(TEditButton::Left, {}, 10, 10);
  EXPECT_EQ(editor->Overlay().Kind, TEditOverlay::SelectionBand);
  editor->MouseMove({}, 100, 100);
  EXPECT_EQ(editor->Overlay().Rect, (TRect{10, 10, 100, 100}));
  editor->MouseUp(TEditButton::Left, {}, 100, 100);
  EXPECT_EQ(editor->Overlay().Kind, TEditOverlay::None);
  EXPECT_TRUE(Diagram.TextItems[0].Selected);
  EXPECT_FALSE(Diagram.TextItems[1].Selected);
  EXPECT_TRUE(Obj(0).Selected);
  EXPECT_EQ(FirstSelectedOf(0).Kind, 1);

  // A press in empty space unselects; Esc during the band ends it empty.
  editor->MouseDown(TEditButton::Left, {}, 5, 5);
  EXPECT_EQ(CountSelectedTexts(0) + CountSelectedObjects(0), 0);
  // The band now encloses both texts and the line, so only Esc can explain the empty selection
  // after the later move and release.
  editor->MouseMove({}, 300, 300);
  editor->KeyDown(TEditKey::Escape, {});
  editor->MouseMove({}, 310, 310);
  editor->MouseUp(TEditButton::Left, {}, 310, 310);
  EXPECT_EQ(CountSelectedTexts(0) + CountSelectedObjects(0), 0);
}

TEST_F(DiagramEditTest, UnselectAllUpdatesTheToolbarAndForgetsTheFirstSelected) {
  int updates = 0;
  DiagramEditLinks.updateToolbarButtons = [&](int32_t w) { updates += w == 0; };
  Text(10, 10, 50, 25);
  Click(20, 15);
  EXPECT_GT(updates, 0);
  updates = 0;
  editor->UnselectAll();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(FirstSelectedOf(0).Index, -1);
  EXPECT_EQ(editor->FirstSelectedText, -1);
}

// ---- Keys and order ----

TEST_F(DiagramEditTest, ArrowKeysMoveEverySelectedElementByOnePixel) {
  // Right and left cancel out, and two steps down with one up leave one pixel down for each
  // selected element, whatever its kind. The fourth element is not selected and stays.
  Text(10, 10, 50, 25).Selected = 1;
  AddObject(okBox, 100, 100, 150, 150).Rec.Selected = 1;
  AddObject(okLine, 200, 200, 250, 260).Rec.Selected = 1;
  AddObject(okBox, 300, 300, 350, 350);
  ModelSaved = true;
  editor->KeyDown(TEditKey::Right, {});
  editor->KeyDown(TEditKey::Down, {});
  editor->KeyDown(TEditKey::Down, {});
  editor->KeyDown(TEditKey::Left, {});
  editor->KeyDown(TEditKey::Up, {});
  EXPECT_EQ(Diagram.TextItems[0].Bounds, (TShortRect{10, 11, 50, 26}));
  EXPECT_EQ(Obj(0).Bounds, (TShortRect{100, 101, 150, 151}));
  EXPECT_EQ(Obj(1).Bounds, (TShortRect{200, 201, 250, 261}));
  EXPECT_EQ(Obj(2).Bounds, (TShortRect{300, 300, 350, 350}));
  EXPECT_FALSE(ModelSaved);
}

// While the box's own text editor has the focus, arrows and Delete belong to its text: the box
// must neither move nor vanish. Once the focus is gone, the same arrow key moves it.
TEST_F(DiagramEditTest, ASingleFormattedTextBoxWithItsEditorFocusedKeepsItsKeys) {
  AddObject(okTextBox, 100, 100, 200, 150).Rec.Selected = 1;
  window.richFocused = true;
  editor->KeyDown(TEditKey::Right, {});
  editor->KeyDown(TEditKey::Delete, {});
  EXPECT_EQ(Obj(0).Bounds.Left, 100);
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  window.richFocused = false;
  editor->KeyDown(TEditKey::Right, {});
  EXPECT_EQ(Obj(0).Bounds.Left, 101);
}

// The first key finds the area under the cursor and keeps it. At 50 ms the cursor is elsewhere but
// the first area still moves; at 150 ms the look-up is done afresh and finds the second.
TEST_F(DiagramEditTest, CtrlShiftArrowsMoveTheHotAreaUnderTheCursorLookedUpAtMostEvery100ms) {
  THotAreaRec area;
  area.Name = "A";
  area.Area = {10, 10, 50, 50};
  Diagram.HotAreas.push_back(area);
  area.Area = {100, 10, 150, 50};
  Diagram.HotAreas.push_back(area);
  const TEditShift both{.Shift = true, .Ctrl = true};
  window.cursor = {20, 20};
  editor->KeyDown(TEditKey::Right, both);
  EXPECT_TRUE(editor->HotAreaHighlight);
  EXPECT_EQ(Diagram.HotAreas[0].Area.Left, 11);
  // The cursor moved over the other area, but the cached look-up is fresh.
  window.cursor = {120, 20};
  now += 50;
  editor->KeyDown(TEditKey::Right, both);
  EXPECT_EQ(Diagram.HotAreas[0].Area.Left, 12);
  now += 100;
  editor->KeyDown(TEditKey::Down, both);
  EXPECT_EQ(Diagram.HotAreas[1].Area.Top, 11);
  EXPECT_EQ(Diagram.HotAreas[0].Area.Top, 10);
  // A key release forgets the look-up; releasing Ctrl ends the highlight.
  editor->KeyUp(TEditKey::Control, {.Shift = true});
  EXPECT_FALSE(editor->HotAreaHighlight);
  EXPECT_EQ(editor->HotCacheIndex, -1);
}

TEST_F(DiagramEditTest, DrawingOrderMovesTheSingleSelectedElementWithinTheList) {
  // PlacedMark serves as a name tag here: it travels with the object, so marks() shows which
  // object stands at which place.
  for (int16_t k = 0; k < 3; ++k) AddObject(okBox, k * 10, 0, k * 10 + 5, 5).Rec.PlacedMark = k;
  auto marks = [&] { return std::vector<int>{Obj(0).PlacedMark, Obj(1).PlacedMark, Obj(2).PlacedMark}; };
  Obj(2).Selected = 1;
  // The last in the list is in front, so the selected object has nowhere to go yet. At the back,
  // index 0, the step backward is likewise without effect. Each real move carries the selection
  // along.
  editor->MoveForward();
  EXPECT_EQ(marks(), (std::vector<int>{0, 1, 2}));
  editor->MovetoBack();
  EXPECT_EQ(marks(), (std::vector<int>{2, 0, 1}));
  EXPECT_TRUE(Obj(0).Selected);
  editor->MoveBackward();
  EXPECT_EQ(marks(), (std::vector<int>{2, 0, 1}));
  editor->MoveForward();
  EXPECT_EQ(marks(), (std::vector<int>{0, 2, 1}));
  editor->MovetoFront();
  EXPECT_EQ(marks(), (std::vector<int>{0, 1, 2}));
  // With no single object, a single text item moves; the typing state follows it.
  Obj(2).Selected = 0;
  Text(0, 0, 5, 5).Text = "a";
  Text(10, 0, 15, 5).Text = "b";
  Diagram.TextItems[0].Selected = 1;
  // Typing was last in "b", index 1. Moving "a" to the end puts "b" at 0, and LastEdited must
  // follow or it would point at "a".
  window.editing.LastEdited = 1;
  editor->MovetoFront();
  EXPECT_EQ(Diagram.TextItems[1].Text, "a");
  EXPECT_EQ(window.editing.LastEdited, 0);
}

TEST_F(DiagramEditTest, DeleteRemovesTheSelectionWithoutTouchingTheClipboard) {
  platform().clipboard = "kept";
  Text(10, 10, 50, 25).Selected = 1;
  Text(10, 40, 50, 55).Text = "stays";
  AddObject(okBox, 100, 100, 150, 150).Rec.Selected = 1;
  AddObject(okLine, 0, 0, 10, 10);
  window.editing.LastEdited = 1;
  editor->KeyDown(TEditKey::Delete, {});
  ASSERT_EQ(Diagram.TextItems.size(), 1u);
  EXPECT_EQ(Diagram.TextItems[0].Text, "stays");
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  EXPECT_EQ(Obj(0).Kind, okLine);
  EXPECT_EQ(platform().clipboard, "kept");
  EXPECT_TRUE(platform().clipboardBytes.empty());
  EXPECT_EQ(window.editing.LastEdited, 0);
}

// ---- Mouse ----

TEST_F(DiagramEditTest, AClickWithin250msMovesNothingEvenWhenTheMouseMoved) {
  AddObject(okBox, 100, 100, 150, 150);
  Text(10, 10, 50, 25);
  // 250 ms is still a click: the press selects the box, and the 20 by 40 pixels of travel are
  // ignored. One millisecond more, in the third drag, moves the box from (100, 100) to (120, 140).
  Drag(120, 120, 140, 160, {}, 250);
  EXPECT_TRUE(Obj(0).Selected);
  EXPECT_EQ(Obj(0).Bounds, (TShortRect{100, 100, 150, 150}));
  Drag(20, 15, 40, 30, {}, 100);
  EXPECT_EQ(Diagram.TextItems[0].Bounds, (TShortRect{10, 10, 50, 25}));
  Drag(120, 120, 140, 160, {}, 251);
  EXPECT_EQ(Obj(0).Bounds, (TShortRect{120, 140, 170, 190}));
  // A text item may not go left of 0; it keeps its size.
  Drag(20, 15, 0, 20, {}, 400);
  // The travel of -20 would put the left edge at -10, so it stops at 0; the right edge stops at 40
  // and the width of 40 is kept.
  EXPECT_EQ(Diagram.TextItems[0].Bounds, (TShortRect{0, 15, 40, 30}));
}

TEST_F(DiagramEditTest, ShiftDragsOfCornerHandlesKeepTheRatioUnlessTheWidthIsZero) {
  AddObject(okBox, 100, 100, 200, 150);  // height / width = 0.5
  // The corner's x gives the width, 160, and the ratio gives the height, 160 x 0.5 = 80; the
  // pointer's y of 300 is not used.
  Drag(200, 150, 260, 300, {.Shift = true});
  EXPECT_EQ(Obj(0).Bounds, (TShortRect{100, 100, 260, 180}));
  EXPECT_EQ(Obj(0).SavedBounds, (TShortRect{100, 100, 200, 150}));
  Drag(260, 180, 300, 200);  // without Shift: freely
  EXPECT_EQ(Obj(0).Bounds, (TShortRect{100, 100, 300, 200}));

  Diagram.DrawObjects.clear();
  AddObject(okBox, 300, 100, 300, 150);  // no finite ratio
  editor->UnselectAll();
  // At zero width the three bottom handles share the point (300, 150), and the result shows that
  // the right one is taken. Height over width has no value here, so Shift has no effect and the
  // corner follows the pointer.
  Drag(300, 150, 340, 210, {.Shift = true});
  EXPECT_EQ(Obj(0).Bounds, (TShortRect{300, 100, 340, 210}));
}

// Shift snaps a line about its fixed end. For (200, 140) dx = 100 and dy = 40, under half, so y
// goes back to 100. For (20, 170) dx = -80 and dy = 70: x is kept and y becomes 100 + 80 = 180.
TEST_F(DiagramEditTest, ShiftDragsOfLineEndsSnap) {
  struct Case {
    TPoint to;
    TShortRect want;
  };
  // From the start (100, 100): under half the horizontal distance vertical; the
  // opposite; else 45 degrees with the sign of dx * dy.
  for (const Case& c : {Case{{200, 140}, {100, 100, 200, 100}}, Case{{140, 300}, {100, 100, 100, 300}},
                        Case{{200, 170}, {100, 100, 200, 200}}, Case{{200, 30}, {100, 100, 200, 0}},
                        Case{{20, 170}, {100, 100, 20, 180}}}) {
    Diagram.DrawObjects.clear();
    ClearFirstSelected();
    AddObject(okLine, 100, 100, 150, 130);
    Drag(150, 130, c.to.X, c.to.Y, {.Shift = true});
    EXPECT_EQ(Obj(0).Bounds, c.want) << c.to.X << "," << c.to.Y;
  }
  // The start point snaps about the end point.
  Diagram.DrawObjects.clear();
  ClearFirstSelected();
  AddObject(okLine, 100, 100, 200, 200);
  Drag(100, 100, 20, 190, {.Shift = true});
  EXPECT_EQ(Obj(0).Bounds, (TShortRect{20, 200, 200, 200}));
}

// A locked object can be selected but does not move with the others. A group's members hold bounds
// of their own in window coordinates, so each must be shifted by the same 10 and 5 pixels or it
// would be left behind.
TEST_F(DiagramEditTest, LockedObjectsStayInAMultipleDragAndGroupsCarryTheirMembers) {
  AddObject(okBox, 10, 10, 50, 50);
  AddObject(okBox, 100, 10, 150, 50).Rec.Locked = 1;
  TDiagramObject& group = AddObject(okPicture, 200, 10, 260, 60);
  group.Members = std::make_shared<TDiagramGroup>();
  group.Members->Objects.push_back(Object(okEllipse, 200, 10, 230, 40));
  group.Members->Objects.push_back(Object(okGroup, 200, 10, 260, 60));
  TDiagramTextRec member;
  member.Bounds = {210, 45, 250, 60};
  group.Members->Texts.push_back(member);
  Click(30, 30);
  Click(120, 30, {.Shift = true});
  Click(230, 50, {.Shift = true});
  EXPECT_EQ(CountSelectedObjects(0), 3);
  // The press is on a box already selected, so the other two stay selected although Shift is not
  // held.
  Drag(30, 30, 40, 35);
  EXPECT_EQ(Obj(0).Bounds, (TShortRect{20, 15, 60, 55}));
  EXPECT_EQ(Obj(1).Bounds, (TShortRect{100, 10, 150, 50}));
  EXPECT_EQ(Obj(2).Bounds, (TShortRect{210, 15, 270, 65}));
  EXPECT_EQ(Diagram.DrawObjects[2].Members->Objects[0].Rec.Bounds, (TShortRect{210, 15, 240, 45}));
  EXPECT_EQ(Diagram.DrawObjects[2].Members->Texts[0].Bounds, (TShortRect{220, 50, 260, 65}));
}

// A double click reaches the editor as DoubleClick and then a press and release of its own.
// DoubleClickMarker makes the editor ignore that one press, which would otherwise select the
// element again.
TEST_F(DiagramEditTest, DoubleClicksOpenTheDialogOfWhatIsUnderThePoint) {
  std::vector<std::pair<char, int32_t>> opened;
  DiagramEditLinks.editTextItem = [&](int32_t, int32_t i) { opened.push_back({'t', i}); };
  DiagramEditLinks.editObject = [&](int32_t, int32_t i) { opened.push_back({'o', i}); };
  Text(10, 10, 50, 25);
  AddObject(okBox, 100, 100, 150, 150);
  AddObject(okLine, 200, 200, 300, 200);
  Click(20, 15);
  editor->DoubleClick({});
  // The double click's own press does nothing.
  editor->MouseDown(TEditButton::Left, {}, 20, 15);
  editor->MouseUp(TEditButton::Left, {}, 20, 15);
  EXPECT_FALSE(editor->DoubleClickMarker);
  Click(250, 200);
  editor->DoubleClick({});
  Click(250, 200);
  EXPECT_EQ(CountSelectedObjects(0), 0);
  Click(120, 120);
  Click(250, 200, {.Shift = true});
  // Properties with nothing under the point while objects are selected: the
  // dialog of the object selected first; the selection stays.
  editor->MouseDown(TEditButton::Right, {}, 400, 400);
  EXPECT_EQ(window.menus.back().first, TEditMenu::Multiple);
  // The box was pressed first and the line added, so it is object 0 that opens. No question about
  // resizing appears, although the point is empty.
  editor->Properties();
  EXPECT_EQ(opened, (std::vector<std::pair<char, int32_t>>{{'t', 0}, {'o', 1}, {'o', 0}}));
  EXPECT_EQ(CountSelectedObjects(0), 2);
  EXPECT_TRUE(shown().empty());
}

TEST_F(DiagramEditTest, ADoubleClickOnEmptySpaceAsksToResizeAndCancelChangesNothing) {
  AddObject(okBox, 100, 100, 150, 150);
  platform().answers = {mrCancel, mrOK};
  Click(400, 400);
  editor->DoubleClick({});
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "Resize diagram to fit screen?");
  EXPECT_EQ(window.fits, 0);
  EXPECT_EQ(Obj(0).Bounds, (TShortRect{100, 100, 150, 150}));
  Click(400, 400);
  editor->DoubleClick({});
  EXPECT_EQ(window.fits, 1);
}

// The flag sent with the menu is for Ungroup with one element and for Group with several. A right
// press on something already selected keeps the whole selection, which is why the second menu is
// for several.
TEST_F(DiagramEditTest, RightPressesOpenTheMenuForOneElementOrForSeveral) {
  Text(10, 10, 50, 25, dkInput);
  TDiagramObject& group = AddObject(okPicture, 100, 100, 150, 150);
  group.Members = std::make_shared<TDiagramGroup>();
  editor->MouseDown(TEditButton::Right, {}, 120, 120);
  EXPECT_TRUE(Obj(0).Selected);
  editor->MouseDown(TEditButton::Left, {.Shift = true}, 20, 15);
  editor->MouseUp(TEditButton::Left, {.Shift = true}, 20, 15);
  editor->MouseDown(TEditButton::Right, {}, 120, 120);
  ASSERT_EQ(window.menus.size(), 2u);
  EXPECT_EQ(window.menus[0], std::make_pair(TEditMenu::Single, true));    // Ungroup offered
  EXPECT_EQ(window.menus[1], std::make_pair(TEditMenu::Multiple, false));  // an input: no Group
  window.run = true;
  editor->MouseDown(TEditButton::Right, {}, 120, 120);
  EXPECT_EQ(window.menus.size(), 2u);
}

TEST_F(DiagramEditTest, MovesOverInputsAndHotAreasShowTheirNames) {
  const int16_t v = static_cast<int16_t>(AddVar("T_in", 300));
  Text(10, 10, 50, 25, dkInput).Variable = v;
  Text(10, 40, 50, 55, dkOutput).Variable = 99;
  Text(10, 70, 50, 85);
  THotAreaRec area;
  area.Name = "Boiler";
  area.Area = {200, 200, 260, 260};
  Diagram.HotAreas.push_back(area);
  editor->MouseMove({}, 20, 15);
  EXPECT_EQ(window.hintText, "T_in");
  EXPECT_EQ(window.hint, (TPoint{10, 5}));
  editor->MouseMove({}, 20, 45);
  EXPECT_EQ(window.hintText, "????");
  editor->MouseMove({}, 20, 75);
  EXPECT_EQ(window.hintText, "");
  editor->MouseMove({}, 220, 230);
  EXPECT_EQ(window.hintText, "Boiler");
  EXPECT_EQ(window.cursorShape, TEditCursor::HandPoint);
  // Ctrl and Shift over it: a double click opens its own dialog.
  int modified = 0;
  DiagramEditorLinks.modifyHotArea = [&](int32_t, int32_t n) { modified = n; };
  const TEditShift both{.Shift = true, .Ctrl = true};
  editor->MouseDown(TEditButton::Left, both, 220, 230);
  editor->MouseUp(TEditButton::Left, both, 220, 230);
  editor->DoubleClick(both);
  EXPECT_EQ(modified, 1);
  EXPECT_TRUE(editor->DoubleClickMarker);
  EXPECT_TRUE(shown().empty());
}

// ---- Hot areas ----

TEST_F(DiagramEditTest, CtrlShiftDragsMakeHotAreasNamedByTheAnswer) {
  const TEditShift both{.Shift = true, .Ctrl = true};
  HeadlessInputBoxes().answers = {std::string("  Pump")};
  // 10 x 10 pixels is large enough to ask for a name. Leading blanks of the answer are dropped,
  // the area becomes number 1, and its child window takes that number and the name as caption.
  Drag(20, 20, 30, 30, both);
  ASSERT_EQ(Diagram.HotAreas.size(), 1u);
  EXPECT_EQ(HeadlessInputBoxes().prompts, (std::vector<std::string>{"Enter a name for this hot area|Name: "}));
  const THotAreaRec& a = Diagram.HotAreas[0];
  EXPECT_EQ(a.Name, "Pump");
  EXPECT_EQ(a.Area.Left, 20);
  EXPECT_EQ(a.Area.Bottom, 30);
  EXPECT_EQ(a.Enabled, 1);
  EXPECT_EQ(a.Child.Number, 1);
  EXPECT_EQ(a.Child.Caption, "Pump");
  EXPECT_EQ(window.added, (std::vector<int32_t>{1}));

  // 5 x 5 is too small to ask; an empty name makes none.
  Drag(100, 100, 105, 105, both);
  // An answer of blanks alone counts as no name. Only this drag adds a prompt, making two; the
  // small one did not ask.
  HeadlessInputBoxes().answers = {std::string("   ")};
  Drag(100, 100, 120, 120, both);
  EXPECT_EQ(Diagram.HotAreas.size(), 1u);
  EXPECT_EQ(HeadlessInputBoxes().prompts.size(), 2u);
}

TEST_F(DiagramEditTest, OverlapsAskAtMostOncePerAreaAndNoMakesNone) {
  const TEditShift both{.Shift = true, .Ctrl = true};
  for (const char* name : {"A", "B"}) {
    THotAreaRec area;
    area.Name = name;
    // A spans x from 10 to 50 and B from 60 to 100, so the drag from (40, 40) to (70, 70) touches
    // both.
    area.Area = {name[0] == 'A' ? 10 : 60, 10, name[0] == 'A' ? 50 : 100, 50};
    Diagram.HotAreas.push_back(area);
  }
  // One No settles it: no question about B, no name asked, no area added. With Yes twice the count
  // of questions goes from 1 to 3.
  platform().answers = {mrNo};
  Drag(40, 40, 70, 70, both);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "The area you have defined overlaps the area created for A.  Continue?");
  EXPECT_EQ(Diagram.HotAreas.size(), 2u);
  EXPECT_TRUE(HeadlessInputBoxes().prompts.empty());

  platform().answers = {mrYes, mrYes};
  HeadlessInputBoxes().answers = {std::string("C")};
  Drag(40, 40, 70, 70, both);
  EXPECT_EQ(shown().size(), 3u);
  EXPECT_EQ(shown()[2].text, "The area you have defined overlaps the area created for B.  Continue?");
  EXPECT_EQ(Diagram.HotAreas.size(), 3u);
}

TEST_F(DiagramEditTest, RunModePressesOnHotAreasOpenTheirChildWindows) {
  THotAreaRec area;
  area.Name = "A";
  area.Area = {10, 10, 50, 50};
  area.OwnerWindow = 0;
  Diagram.HotAreas.push_back(area);
  int shownChild = 0;
  // A host of its own that records the child window asked for. The fixture's editor stays tied to
  // window, so a second editor is built on this one.
  struct Shower : EditWindow {
    int* n;
    void ShowChildWindow(int32_t number) override { *n = number; }
  } shower;
  shower.n = &shownChild;
  shower.run = true;
  TDiagramEditor run(shower);
  run.MouseDown(TEditButton::Left, {}, 20, 20);
  EXPECT_EQ(shownChild, 1);
  EXPECT_EQ(Diagram.HotAreas[0].Child.ParentNumber, 0);
}

// ---- The background picture ----

TEST_F(DiagramEditTest, DraggingTheBackgroundPictureMovesTheWindowWithItUnlessCtrlIsHeld) {
  // A 200 x 100 picture at the origin, with the elements outside it. Dragging it must shift the
  // text, the box, the hot area and the button of window 0 by the same amount and leave the button
  // of window 1 alone.
  TDiagramPicture picture;
  picture.MapMode = 1;
  picture.XExtent = 200;
  picture.YExtent = 100;
  Diagram.Main.Picture = picture;
  Text(300, 10, 340, 25);
  AddObject(okBox, 250, 150, 280, 180);
  THotAreaRec area;
  area.Name = "A";
  area.Area = {300, 100, 340, 140};
  Diagram.HotAreas.push_back(area);
  TPlotButtonRec own, other;
  own.Bounds = {400, 10, 460, 35};
  other = own;
  other.Window = 1;
  Diagram.Buttons = {own, other};

  editor->MouseDown(TEditButton::Left, {}, 50, 50);
  EXPECT_TRUE(editor->PictureDrag);
  editor->MouseMove({}, 60, 55);
  editor->MouseMove({}, 70, 60);
  EXPECT_EQ(editor->Overlay().Kind, TEditOverlay::PictureFrame);
  // The travel is counted from the press: (70, 60) minus (50, 50) is 20 right and 10 down. No time
  // passes in this test, so the 250 ms limit for elements does not hold for the picture.
  EXPECT_EQ(editor->Overlay().Rect, (TRect{20, 10, 220, 110}));
  editor->MouseUp(TEditButton::Left, {}, 70, 60);
  EXPECT_EQ(Diagram.Main.PictureLeft, 20);
  EXPECT_EQ(Diagram.Main.PictureTop, 10);
  EXPECT_EQ(Diagram.TextItems[0].Bounds, (TShortRect{320, 20, 360, 35}));
  EXPECT_EQ(Obj(0).Bounds, (TShortRect{270, 160, 300, 190}));
  EXPECT_EQ(Diagram.HotAreas[0].Area.Left, 320);
  EXPECT_EQ(Diagram.Buttons[0].Bounds, (TShortRect{420, 20, 480, 45}));
  EXPECT_EQ(Diagram.Buttons[1].Bounds, (TShortRect{400, 10, 460, 35}));

  // With Ctrl only the picture moves; a release where it was pressed moves nothing.
  editor->MouseDown(TEditButton::Left, {.Ctrl = true}, 50, 50);
  editor->MouseUp(TEditButton::Left, {.Ctrl = true}, 50, 50);
  EXPECT_EQ(Diagram.Main.PictureLeft, 20);
  editor->MouseDown(TEditButton::Left, {.Ctrl = true}, 50, 50);
  editor->MouseUp(TEditButton::Left, {.Ctrl = true}, 40, 45);
  EXPECT_EQ(Diagram.Main.PictureLeft, 10);
  EXPECT_EQ(Diagram.Main.PictureTop, 5);
  EXPECT_EQ(Diagram.TextItems[0].Bounds.Left, 320);
  // Shift held: no picture drag, a band instead.
  editor->MouseDown(TEditButton::Left, {.Shift = true}, 50, 50);
  EXPECT_FALSE(editor->PictureDrag);
  EXPECT_TRUE(editor->SelectionBand);
}

// ---- New objects ----

TEST_F(DiagramEditTest, NewLinesCopyTheLastLineAndTheFirstHasTheDefaults) {
  // The button only arms the tool. The press sets the start, moves show a preview, and by the
  // release the line is in the list and the button is popped up.
  editor->LineButtonClick(false);
  EXPECT_TRUE(Diagram.DrawObjects.empty());  // nothing until it is drawn
  editor->MouseDown(TEditButton::Left, {}, 10, 10);
  editor->MouseMove({}, 60, 30);
  EXPECT_EQ(editor->Overlay().Kind, TEditOverlay::NewLine);
  editor->MouseUp(TEditButton::Left, {}, 60, 30);
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  const TDrawObjectRec first = Obj(0);
  EXPECT_EQ(first.Bounds, (TShortRect{10, 10, 60, 30}));
  EXPECT_EQ(first.LineColor, 0u);
  EXPECT_EQ(first.LineStyle, 1);
  EXPECT_EQ(first.ArrowSize, 3);
  EXPECT_EQ(first.SingleArrow, 1);
  EXPECT_EQ(window.popped, (std::vector<TDrawTool>{TDrawTool::Line}));

  // Values that differ from the defaults, so the copy can be recognised. The box added after the
  // line shows that the last line is sought, not the last object.
  Obj(0).LineColor = MakeColor(200, 0, 0);
  Obj(0).LineStyle = 3;
  Obj(0).ArrowHead = 2;
  Obj(0).ArrowSize = 7;
  AddObject(okBox, 0, 0, 5, 5);
  editor->LineButtonClick(false);
  editor->MouseDown(TEditButton::Left, {}, 100, 100);
  editor->MouseMove({.Shift = true}, 200, 130);  // snaps horizontal
  editor->MouseUp(TEditButton::Left, {.Shift = true}, 200, 130);
  ASSERT_EQ(Diagram.DrawObjects.size(), 3u);
  EXPECT_EQ(Obj(2).Bounds, (TShortRect{100, 100, 200, 100}));
  EXPECT_EQ(Obj(2).LineColor, MakeColor(200, 0, 0));
  EXPECT_EQ(Obj(2).LineStyle, 3);
  EXPECT_EQ(Obj(2).ArrowHead, 2);
  EXPECT_EQ(Obj(2).ArrowSize, 7);
}

// An armed tool ends here in five ways: Esc, a right press, a press on the tool bar, the choice of
// another tool and DropPendingObject. Each pops its button up once, hence the five entries, and
// leaves no object.
TEST_F(DiagramEditTest, EscTheRightButtonOrLeavingBeforeTheFirstPressLeavesNoLine) {
  editor->LineButtonClick(false);
  editor->KeyDown(TEditKey::Escape, {});
  EXPECT_FALSE(editor->DrawingNewObject());
  editor->LineButtonClick(false);
  editor->MouseDown(TEditButton::Right, {}, 10, 10);
  EXPECT_FALSE(editor->DrawingNewObject());
  editor->LineButtonClick(false);
  editor->MouseDown(TEditButton::Left, {}, 450, 10);  // on the tool bar
  EXPECT_FALSE(editor->DrawingNewObject());
  editor->BoxButtonClick();
  editor->LineButtonClick(false);  // another tool: the waiting box goes
  EXPECT_EQ(window.popped.back(), TDrawTool::Box);
  editor->DropPendingObject();
  EXPECT_FALSE(editor->DrawingNewObject());
  EXPECT_TRUE(Diagram.DrawObjects.empty());
  EXPECT_EQ(window.popped.size(), 5u);
  // Once drawing, leaving does not drop it.
  editor->CircleButtonClick();
  editor->MouseDown(TEditButton::Left, {}, 10, 10);
  editor->DropPendingObject();
  // The sides would be 40 and 20; Shift takes the shorter for both, giving (10, 10, 30, 30).
  editor->MouseMove({.Shift = true}, 50, 30);
  editor->MouseUp(TEditButton::Left, {.Shift = true}, 50, 30);
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  EXPECT_EQ(Obj(0).Kind, okEllipse);
  EXPECT_EQ(Obj(0).Bounds, (TShortRect{10, 10, 30, 30}));  // square with Shift
}

// With true the tool stays armed after each release, so three presses give three lines and the
// button does not pop up by itself. EndLineRepeat takes the tool away and leaves the lines drawn.
TEST_F(DiagramEditTest, RepeatedLinesFollowOneAnotherUntilTheToolIsClickedUp) {
  editor->LineButtonClick(true);
  for (int k = 0; k < 3; ++k) {
    editor->MouseDown(TEditButton::Left, {}, 10, 10 + 20 * k);
    editor->MouseUp(TEditButton::Left, {}, 90, 10 + 20 * k);
  }
  EXPECT_TRUE(editor->DrawingNewObject());
  EXPECT_TRUE(window.popped.empty());
  editor->EndLineRepeat();
  EXPECT_FALSE(editor->DrawingNewObject());
  EXPECT_EQ(Diagram.DrawObjects.size(), 3u);
}

// The first box is the pattern; the one in window 2 comes later in the list but must not be taken.
// No ellipse exists yet, so the new one starts from defaults and borrows nothing from the boxes.
TEST_F(DiagramEditTest, NewBoxesCopyTheLastOfTheirKindInThisWindow) {
  TDiagramObject& old = AddObject(okBox, 0, 0, 5, 5);
  old.Rec.FillStyle = 4;
  old.Rec.ArrowSize = 12;
  AddObject(okBox, 0, 0, 5, 5).Rec.OwnerWindow = 2;
  editor->BoxButtonClick();
  editor->MouseDown(TEditButton::Left, {}, 100, 100);
  editor->MouseUp(TEditButton::Left, {}, 140, 120);
  ASSERT_EQ(Diagram.DrawObjects.size(), 3u);
  EXPECT_EQ(Obj(2).FillStyle, 4);
  EXPECT_EQ(Obj(2).CornerRadius(), 12);
  EXPECT_EQ(Obj(2).OwnerWindow, 0);
  editor->CircleButtonClick();
  editor->MouseDown(TEditButton::Left, {}, 100, 100);
  editor->MouseUp(TEditButton::Left, {}, 140, 120);
  EXPECT_EQ(Obj(3).FillStyle, 0);
  EXPECT_EQ(Obj(3).CornerRadius(), 0);
  EXPECT_EQ(Obj(3).FillColor, 0xFFFFFFu);
}

// ---- Deleting ----

TEST_F(DiagramEditTest, DeletingFreesEveryDropDownPictureAndMemberExactlyOnce) {
  // Static so that the deleter can count without a capture; set to 0 again because a static
  // outlives one run of the test.
  static int freed = 0;
  freed = 0;
  // Each control adds one to freed when its last owner goes. Two are made, so 2 at the end means
  // that both were freed, each once.
  auto control = [] { return std::shared_ptr<void>(new int(0), [](void* p) { ++freed, delete static_cast<int*>(p); }); };
  TDiagramTextRec& input = Text(10, 10, 50, 25, dkInput);
  input.DropDown.emplace();
  input.DropDown->Items = {"a", "b"};
  input.DropDown->Control = control();
  input.Selected = 1;
  TDiagramObject& group = AddObject(okPicture, 100, 100, 150, 150);
  group.Rec.Picture = TSharedPicture(std::vector<uint8_t>(64, 1));
  group.Members = std::make_shared<TDiagramGroup>();
  TDiagramObject member = Object(okPicture, 100, 100, 120, 120);
  member.Rec.Picture = TSharedPicture(std::vector<uint8_t>(32, 2));
  group.Members->Objects.push_back(member);
  group.Members->Objects.push_back(Object(okGroup, 100, 100, 150, 150));
  group.Members->Texts.push_back(TDiagramTextRec{});
  group.Rec.Selected = 1;
  TDiagramObject& box = AddObject(okTextBox, 200, 200, 300, 250);
  box.RichText.assign(100, 'x');
  box.Control = control();
  box.Rec.Selected = 1;
  // Reached through the list, because adding the box may have moved the element that group refers
  // to.
  const std::weak_ptr<TDiagramGroup> members = Diagram.DrawObjects[0].Members;
  // An undo copy taken before shares nothing that the delete frees twice.
  MakeBackup();
  editor->DeletefromMenu();
  EXPECT_TRUE(Diagram.TextItems.empty());
  EXPECT_TRUE(Diagram.DrawObjects.empty());
  // The undo copy brings the elements back, and they are selected and deleted a second time: what
  // the copy and the diagram shared must still be freed just once.
  RestoreBackup();
  EXPECT_EQ(Diagram.TextItems.size(), 1u);
  editor->UnselectAll();
  for (TDiagramTextRec& t : Diagram.TextItems) t.Selected = 1;
  for (TDiagramObject& o : Diagram.DrawObjects) o.Rec.Selected = 1;
  editor->DeletefromMenu();
  // The undo copy may hold the last reference, so it goes before freed and members are checked.
  DiscardBackup();
  EXPECT_EQ(freed, 2);
  EXPECT_TRUE(members.expired());
}

}  // namespace
}  // namespace ombrel
