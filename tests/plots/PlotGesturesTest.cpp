// Whole mouse and key gestures on a plot: press, moves and release (or keys),
// then the records compared with the places worked out by hand.
#include <gtest/gtest.h>

#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "plots/PlotGestures.h"
#include "plots/PlotPainter.h"
#include "plots/PlotWindow.h"
#include "support/EngineTest.h"

namespace ombrel::testing {
namespace {

// Frame 100..500 across, 50..350 down; X 0..10, Y 0..100.
const TShortRect kFrame{100, 50, 500, 350};
const TKeyState kNone{}, kShift{true, false, false}, kCtrl{false, true, false};

class PlotGesturesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Preferences = DefaultPreferences;
    PlotOutput = TPlotOutputState{};
    TPlotWindow& w = PlotWindow();
    w.DisposeAll();
    w.CreateMPRPtr();
    w.SelectTab(0);
    w.Settings.PlotRect = kFrame;
    w.Settings.AxisFontSize = {10, 10, 10, 10};
    auto c = std::make_unique<TCurveRec>();
    c->XMin = 0, c->XMax = 10, c->YMin = 0, c->YMax = 100;
    w.Current()->Curves.push_back(std::move(c));
    w.MPRFreshen(1);
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    PlotOutput = TPlotOutputState{};
    EngineTest::TearDown();
  }
  TPlotWindow& W() { return PlotWindow(); }
  TPlotRec& Plot() { return *W().Current(); }
  TPlotTextRec& AddText(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t size = 10) {
    auto t = std::make_unique<TPlotTextRec>();
    t->TextLeft = left, t->TextTop = top, t->TextRight = right, t->TextBottom = bottom, t->FontSize = size;
    Plot().TextItems.push_back(std::move(t));
    return *Plot().TextItems.back();
  }
  TDrawObjectRec& AddObject(uint8_t kind, TShortRect bounds) {
    auto o = std::make_unique<TDrawObjectRec>();
    o->Kind = kind, o->Bounds = bounds;
    Plot().DrawObjects.push_back(std::move(o));
    return *Plot().DrawObjects.back();
  }
  TCurveRec& AddCurve(int16_t xSide, int16_t ySide) {
    auto c = std::make_unique<TCurveRec>(*Plot().FirstCurve());
    c->XSide = xSide, c->YSide = ySide;
    Plot().Curves.push_back(std::move(c));
    return *Plot().Curves.back();
  }
  // Press at `from`, move through `path`, release at the last point.
  void Drag(TPoint from, std::initializer_list<TPoint> path, TKeyState keys = {}) {
    g.MouseDown(from, TMouseButton::Left, keys);
    TPoint at = from;
    for (TPoint p : path) g.MouseMove(at = p, keys);
    g.MouseUp(at, TMouseButton::Left, keys);
  }
  TPlotGestures g{PlotWindow()};
};

TEST_F(PlotGesturesTest, MovingTheFrame) {
  TPlotTextRec& t = AddText(200, 100, 260, 112);
  TDrawObjectRec& box = AddObject(okBox, TShortRect{300, 200, 350, 240});
  // One pixel down and none across is taken for a shaky click.
  Drag({250, 250}, {{250, 251}});
  EXPECT_EQ(W().Settings.PlotRect, kFrame);
  EXPECT_EQ(t.TextTop, 100);
  EXPECT_EQ(box.Bounds.Top, 200);
  EXPECT_FALSE(g.MovingFrame);

  // A real move carries the texts and objects and is stored in the plot's record.
  Drag({250, 250}, {{260, 255}, {280, 270}});
  EXPECT_EQ(W().Settings.PlotRect, (TShortRect{130, 70, 530, 370}));
  EXPECT_EQ(Plot().Settings.PlotRect, W().Settings.PlotRect);
  EXPECT_EQ(t.TextLeft, 230);
  EXPECT_EQ(t.TextTop, 120);
  EXPECT_EQ(box.Bounds, (TShortRect{330, 220, 380, 260}));
  EXPECT_FALSE(ModelSaved);

  // Never left of 50 nor above the tab strip + 15 (37): the outline stops there.
  Drag({250, 250}, {{0, 0}});
  EXPECT_EQ(W().Settings.PlotRect.Left, 50);
  EXPECT_EQ(W().Settings.PlotRect.Top, kPlotTabHeight + 15);
  // Undo takes the last move back.
  W().doUndo();
  EXPECT_EQ(W().Settings.PlotRect, (TShortRect{130, 70, 530, 370}));
}

TEST_F(PlotGesturesTest, ResizingTheFrameScalesFontsAndSymbols) {
  for (bool ctrl : {false, true}) {
    SetUp();
    TPlotTextRec& t = AddText(300, 200, 360, 212, 10);
    Plot().FirstCurve()->SymbolSize = 6;
    AddCurve(1, 1).SymbolSize = 10;
    // From the lower right corner (500, 350) to twice the width and height.
    Drag({500, 350}, {{700, 500}, {900, 650}}, ctrl ? kCtrl : kNone);
    EXPECT_EQ(W().Settings.PlotRect, (TShortRect{100, 50, 900, 650})) << ctrl;
    EXPECT_EQ(t.TextLeft, 500) << ctrl;  // half way across stays half way
    EXPECT_EQ(t.TextTop, 350) << ctrl;
    EXPECT_EQ(t.FontSize, ctrl ? 10 : 20);
    EXPECT_EQ(W().Settings.AxisFontSize[1], ctrl ? 10 : 20);
    // Symbols follow sqrt(2 x 2) whatever Ctrl says, but not beyond 18.
    EXPECT_EQ(Plot().Curves[0]->SymbolSize, 12) << ctrl;
    EXPECT_EQ(Plot().Curves[1]->SymbolSize, 18) << ctrl;
    TearDown();
  }
  SetUp();
  // With Shift the outline keeps the frame's 4:3 shape; dragged past the
  // left edge the frame keeps a width of 20.
  g.MouseDown({500, 350}, TMouseButton::Left, kNone);
  g.MouseMove({900, 400}, kShift);
  EXPECT_EQ(g.OutlineRect, (TShortRect{100, 50, 900, 650}));
  g.MouseMove({20, 400}, kNone);
  g.MouseUp({20, 400}, TMouseButton::Left, kNone);
  EXPECT_EQ(W().Settings.PlotRect, (TShortRect{100, 50, 120, 400}));
}

TEST_F(PlotGesturesTest, DraggingTextsStopsAtTheWindowEdge) {
  TPlotTextRec& a = AddText(200, 100, 260, 112);
  TPlotTextRec& b = AddText(220, 300, 280, 312);
  // Shift-click adds the second text to the selection; dragging moves both.
  g.MouseDown({230, 305}, TMouseButton::Left, kNone);
  g.MouseUp({230, 305}, TMouseButton::Left, kNone);
  Drag({210, 105}, {{150, 85}, {100, 65}}, kShift);
  EXPECT_EQ(a.TextLeft, 90);
  EXPECT_EQ(a.TextTop, 60);
  EXPECT_EQ(b.TextLeft, 110);
  EXPECT_EQ(b.TextRight, 170);
  EXPECT_EQ(PlotWindow().SelectionKind, 1);
  // A press on a selected text keeps the others selected; dragged past the
  // top-left corner, each text stops at 0 on its own with its size.
  g.MouseDown({110, 65}, TMouseButton::Left, kNone);
  g.MouseMove({-500, -500}, kNone);
  std::vector<TOverlayShape> outline = g.Overlay();
  g.MouseUp({-500, -500}, TMouseButton::Left, kNone);
  EXPECT_EQ(a.TextLeft, 0);
  EXPECT_EQ(a.TextTop, 0);
  EXPECT_EQ(a.TextRight, 60);
  EXPECT_EQ(b.TextLeft, 0);
  EXPECT_EQ(b.TextTop, 0);
  EXPECT_EQ(b.TextRight, 60);
  // While dragging, the red dotted outlines of the texts are what shows.
  ASSERT_EQ(outline.size(), 2u);
  EXPECT_TRUE(outline[0].Dotted);
  EXPECT_EQ(outline[0].Bounds, (TRect{0, 0, 60, 12}));
  EXPECT_EQ(outline[0].Color, 0x0000FFu);
}

TEST_F(PlotGesturesTest, LineEndsAndTheLineTest) {
  // Shift snaps the dragged end: horizontal, vertical or 45 degrees from the other end (100, 100).
  struct TCase {
    TPoint to;
    TShortRect want;
  } cases[] = {
      {{300, 140}, {100, 100, 300, 100}},  // 200 across, 40 down: horizontal
      {{130, 300}, {100, 100, 100, 300}},  // vertical
      {{200, 160}, {100, 100, 200, 200}},  // down and right: (100, 100) beyond
      {{200, 40}, {100, 100, 200, 0}},     // up and right
  };
  for (const TCase& k : cases) {
    TDrawObjectRec& line = AddObject(okLine, TShortRect{100, 100, 180, 140});
    Drag({180, 140}, {k.to}, kShift);
    EXPECT_EQ(line.Bounds, k.want) << k.to.X << "," << k.to.Y;
    Plot().DrawObjects.clear();
  }
  // Without Shift the end follows the pointer.
  TDrawObjectRec& line = AddObject(okLine, TShortRect{100, 100, 180, 140});
  Drag({101, 99}, {{150, 170}});
  EXPECT_EQ(line.Bounds, (TShortRect{150, 170, 180, 140}));

  // Beside a nearly vertical line (3 pixels of slant): 4 pixels from its first end beeps, nothing selected.
  Plot().DrawObjects.clear();
  TDrawObjectRec& upright = AddObject(okLine, TShortRect{200, 100, 203, 300});
  EXPECT_EQ(g.OnObject({204, 200}, false), -1);
  EXPECT_EQ(platform().beeps, 1);
  EXPECT_EQ(upright.Selected, 0);
  EXPECT_EQ(g.OnObject({202, 200}, false), 0);
  EXPECT_EQ(g.DragMode, TPlotGestures::dmLineBody);
  // A slanted line is hit within 6 pixels above or below it.
  TDrawObjectRec& slant = AddObject(okLine, TShortRect{300, 100, 400, 200});
  EXPECT_EQ(g.OnObject({350, 156}, false), 1);
  EXPECT_EQ(slant.Selected, 1);
  EXPECT_EQ(g.OnObject({350, 157}, false), -1);
}

TEST_F(PlotGesturesTest, BoxHandlesAndLockedObjects) {
  TDrawObjectRec& box = AddObject(okBox, TShortRect{200, 100, 300, 150});
  // The bottom-right handle with Shift keeps the 2:1 shape: width 200 gives height 100.
  Drag({300, 150}, {{400, 180}}, kShift);
  EXPECT_EQ(box.Bounds, (TShortRect{200, 100, 400, 200}));
  // The top-middle handle moves only the top.
  Drag({300, 100}, {{300, 80}});
  EXPECT_EQ(box.Bounds, (TShortRect{200, 80, 400, 200}));
  // Body drag moves it whole.
  Drag({250, 150}, {{260, 170}});
  EXPECT_EQ(box.Bounds, (TShortRect{210, 100, 410, 220}));
  EXPECT_EQ(PlotWindow().SelectionKind, 3);
  // A locked object alone does not move.
  box.Locked = 1;
  Drag({250, 150}, {{300, 200}});
  EXPECT_EQ(box.Bounds, (TShortRect{210, 100, 410, 220}));
  // The bounds of a box drawn right to left are put in order by the hit test.
  TDrawObjectRec& back = AddObject(okEllipse, TShortRect{480, 300, 430, 260});
  EXPECT_EQ(g.OnObject({455, 280}, false), 1);
  EXPECT_EQ(back.Bounds, (TShortRect{430, 260, 480, 300}));
  EXPECT_EQ(g.DragMode, TPlotGestures::dmEllipseBody);
  // Inside an ellipse's box but outside its curve (and its handles): no hit.
  EXPECT_EQ(g.OnObject({436, 265}, false), -1);
}

TEST_F(PlotGesturesTest, OutlinesOfDraggedObjects) {
  TDrawObjectRec& box = AddObject(okBox, TShortRect{200, 100, 300, 150});
  box.LineColor = 0x00FF00, box.ArrowSize = 8;
  TDrawObjectRec& ring = AddObject(okEllipse, TShortRect{350, 100, 450, 200});
  // One object by its body: its own shape in its line colour, corners of its arrow size.
  g.MouseDown({250, 125}, TMouseButton::Left, kNone);
  g.MouseMove({255, 125}, kNone);
  std::vector<TOverlayShape> shapes = g.Overlay();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].Kind, TOverlayShape::RoundRectangle);
  EXPECT_EQ(shapes[0].Corner, 8);
  EXPECT_EQ(shapes[0].Color, 0x00FF00u);
  EXPECT_EQ(shapes[0].Bounds, (TRect{205, 100, 305, 150}));
  g.MouseUp({255, 125}, TMouseButton::Left, kNone);
  // Two selected (Shift adds the ellipse): each by its kind, both moved; a locked one shows none.
  g.MouseDown({400, 150}, TMouseButton::Left, kShift);
  g.MouseMove({400, 160}, kShift);
  shapes = g.Overlay();
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].Kind, TOverlayShape::RoundRectangle);
  EXPECT_EQ(shapes[1].Kind, TOverlayShape::Ellipse);
  EXPECT_EQ(box.Bounds.Top, 110);
  EXPECT_EQ(ring.Bounds.Top, 110);
  box.Locked = 1;
  EXPECT_EQ(g.Overlay().size(), 1u);
  g.MouseUp({400, 160}, TMouseButton::Left, kShift);
  EXPECT_TRUE(g.Overlay().empty());
}

TEST_F(PlotGesturesTest, DraggingAnAxisEdgeSetsTheRange) {
  // X 0..10 over 100..500: a text at x 400 reads 7.5.
  TPlotTextRec& t = AddText(400, 200, 440, 212);
  AddCurve(1, 1);
  g.MouseDown({100, 200}, TMouseButton::Left, kNone);
  EXPECT_EQ(g.AxisEdgeMode, 1);
  g.MouseMove({300, 210}, kNone);
  ASSERT_EQ(g.Overlay().size(), 1u);
  EXPECT_EQ(g.Overlay()[0].Bounds, (TRect{300, 50, 300, 350}));
  g.MouseUp({300, 210}, TMouseButton::Left, kNone);
  for (const auto& c : Plot().Curves) EXPECT_NEAR(static_cast<double>(c->XMin), 5, 1e-12);
  // 7.5 on 5..10 lies half way.
  EXPECT_EQ(t.TextLeft, 300);
  EXPECT_EQ(W().Settings.PlotRect, kFrame);

  // The top edge (Y max 100) pulled down a quarter of the height: 75.
  Drag({300, 51}, {{300, 125}});
  EXPECT_NEAR(static_cast<double>(Plot().FirstCurve()->YMax), 75, 1e-12);
  // The right edge dragged past the left one stops a pixel short: the range keeps its order.
  Drag({499, 200}, {{20, 200}});
  EXPECT_GT(Plot().FirstCurve()->XMax, Plot().FirstCurve()->XMin);
}

TEST_F(PlotGesturesTest, DoubleClickDispatch) {
  std::vector<int32_t> axes;
  int plots = 0, lines = 0, boxes = 0;
  std::vector<std::string> texts;
  bool textOK = true;
  g.Links.openModifyAxis = [&](int32_t a) { return axes.push_back(a), false; };
  g.Links.openModifyPlot = [&] { ++plots; };
  g.Links.openLineDialog = [&](TDrawObjectRec&) { ++lines; };
  g.Links.openBoxDialog = [&](TDrawObjectRec&) { ++boxes; };
  g.Links.openTextDialog = [&](TPlotTextRec& t) { return texts.push_back(t.TextString), textOK; };
  auto doubleClick = [&](TPoint p) {
    g.MouseDown(p, TMouseButton::Left, kNone);
    g.MouseUp(p, TMouseButton::Left, kNone);
    g.DoubleClick(p, kNone);
    g.MouseDown(p, TMouseButton::Left, kNone);  // the press of the second click
    g.MouseUp(p, TMouseButton::Left, kNone);
  };
  // Above the frame without an upper X axis: nothing there, the tool bar flips.
  const bool toolBar = W().ToolBarShown;
  doubleClick({300, 40});
  EXPECT_TRUE(axes.empty());
  EXPECT_EQ(W().ToolBarShown, !toolBar);
  AddCurve(2, 1);
  doubleClick({300, 40});
  EXPECT_EQ(axes, (std::vector<int32_t>{0}));
  doubleClick({300, 360});  // the lower strip
  doubleClick({80, 200});   // the left strip
  doubleClick({520, 200});  // right of the frame: no right Y axis
  EXPECT_EQ(axes, (std::vector<int32_t>{0, 1, 2}));
  doubleClick({300, 200});
  EXPECT_EQ(plots, 1);

  TPlotTextRec& t = AddText(150, 80, 210, 92);
  t.TextString = "Title";
  doubleClick({160, 85});
  EXPECT_EQ(texts, (std::vector<std::string>{"Title"}));
  EXPECT_EQ(W().UndoFlags, TPlotWindow::kUndoTexts);  // OK: the copy taken before stays for Undo
  EXPECT_EQ(t.Selected, 0);
  textOK = false;
  doubleClick({160, 85});
  EXPECT_EQ(W().UndoFlags, 0);  // Cancel: nothing to undo

  AddObject(okLine, TShortRect{300, 250, 400, 300});
  AddObject(okEllipse, TShortRect{150, 250, 200, 300});
  doubleClick({350, 275});
  doubleClick({175, 275});
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(boxes, 1);
  // A right click is a double click that leaves the next press alone.
  g.MouseDown({300, 360}, TMouseButton::Right, kNone);
  EXPECT_EQ(axes.size(), 4u);
  EXPECT_FALSE(g.IgnoreNextPress);
}

TEST_F(PlotGesturesTest, UpAndDownZoomTheThreeDView) {
  W().CreateMPRPtr();
  Plot().Curves.front()->PlotType = 6;
  int32_t focal = 100;
  g.Links.focalLength = [&] { return focal; };
  g.Links.setFocalLength = [&](int32_t f) { focal = f; };
  g.KeyDown(TPlotKey::Up, kNone, {});
  EXPECT_EQ(focal, 105);
  g.KeyDown(TPlotKey::Down, kNone, {});
  EXPECT_EQ(focal, 100);  // 105 x 100 / 105
  g.KeyDown(TPlotKey::Down, kNone, {});
  EXPECT_EQ(focal, 95);  // 95.24
  g.KeyDown(TPlotKey::Right, kNone, {});
  EXPECT_EQ(W().TabIndex, 0) << "a 3-D plot keeps its tab";
}

TEST_F(PlotGesturesTest, ArrowKeysAndDelete) {
  // Nothing selected: Left on the first tab stays; Right shows the next.
  W().CreateMPRPtr();
  g.KeyDown(TPlotKey::Left, kNone, {});
  EXPECT_EQ(W().TabIndex, 0);
  g.KeyDown(TPlotKey::Right, kNone, {});
  EXPECT_EQ(W().TabIndex, 1);
  g.KeyDown(TPlotKey::Right, kNone, {});
  EXPECT_EQ(W().TabIndex, 1);  // no wrap
  g.KeyDown(TPlotKey::Left, kNone, {});
  ASSERT_EQ(W().TabIndex, 0);
  // Ctrl+Right with a right Y axis moves that axis, not the tab.
  AddCurve(1, 2);
  g.KeyDown(TPlotKey::Right, kCtrl, {});
  EXPECT_EQ(W().TabIndex, 0);
  EXPECT_EQ(W().Settings.RightAxisOffset, 1);
  EXPECT_EQ(Plot().Settings.RightAxisOffset, 1);
  // Ctrl+Up without an upper X axis does nothing.
  g.KeyDown(TPlotKey::Up, kCtrl, {});
  EXPECT_EQ(W().Settings.UpperAxisOffset, 0);

  // Selected texts move a pixel at a time; one undo copy serves the run of presses.
  TPlotTextRec& t = AddText(200, 100, 260, 112);
  t.Selected = 1;
  g.KeyDown(TPlotKey::Right, kNone, {});
  g.KeyDown(TPlotKey::Down, kNone, {});
  g.KeyDown(TPlotKey::Down, kNone, {});
  EXPECT_EQ(t.TextLeft, 201);
  EXPECT_EQ(t.TextTop, 102);
  EXPECT_EQ(Plot().UndoTextItems.size(), 1u);
  EXPECT_EQ(Plot().UndoTextItems[0]->TextLeft, 200);

  // Delete takes an undo copy of the texts and cuts them.
  W().SelectionKind = 1;
  const size_t texts = Plot().TextItems.size();
  g.KeyDown(TPlotKey::Delete, kNone, {});
  EXPECT_EQ(Plot().TextItems.size(), texts - 1) << "the selected text is cut";
  EXPECT_EQ(W().UndoFlags, TPlotWindow::kUndoTexts);
  AddObject(okBox, TShortRect{10, 10, 20, 20}).Selected = 1;
  g.KeyDown(TPlotKey::Left, kNone, {});
  EXPECT_EQ(Plot().DrawObjects[0]->Bounds.Left, 9);
  g.KeyDown(TPlotKey::Delete, kNone, {});
  EXPECT_TRUE(Plot().DrawObjects.empty()) << "the selected object is cut";
  EXPECT_EQ(W().UndoFlags, TPlotWindow::kUndoObjects);
  EXPECT_EQ(Plot().UndoDrawObjects.size(), 1u);
}

TEST_F(PlotGesturesTest, ReadoutRunsWhileShiftAndCtrlAreHeld) {
  std::string caption;
  g.Links.captionChanged = [&](const std::string& c) { caption = c; };
  W().Caption = "Plot Window";
  const TKeyState both{true, true, false};
  // Escape clears an error and the break request, then reads like any key.
  ErrorNumber = 12;
  AbortRequested = true;
  g.KeyDown(TPlotKey::Escape, kNone, {});
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_FALSE(AbortRequested);
  EXPECT_FALSE(g.Readout.Active);
  // Pressing Ctrl while Shift is held starts it at the pointer, clamped to the frame.
  g.KeyDown(TPlotKey::Ctrl, both, {300, 500});
  ASSERT_TRUE(g.Readout.Active);
  // A maximum of 10 gives 3 decimals, of 100 two.
  EXPECT_EQ(caption, "X=5.000   Y=0.00");
  g.MouseMove({200, 200}, both);
  // x 200 is 2.5; y 200 is half way up: 50.
  EXPECT_EQ(caption, "X=2.500   Y=50.00");
  EXPECT_EQ(g.Overlay().size(), 2u);  // the cross-hair
  g.MouseDown({200, 200}, TMouseButton::Left, both);
  EXPECT_FALSE(g.MovingFrame);  // the read-out takes the window's events
  g.KeyUp(TPlotKey::Ctrl, kShift);
  EXPECT_FALSE(g.Readout.Active);
  EXPECT_EQ(caption, "Plot Window");
  EXPECT_TRUE(g.Overlay().empty());
}

}  // namespace
}  // namespace ombrel::testing
