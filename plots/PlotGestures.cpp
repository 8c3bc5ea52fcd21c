/*
 * Turns mouse and key input on the plot into selecting, moving, resizing, axis changes and
 * dialogs. MouseDown finds what lies under the pointer and sets the state of one gesture,
 * MouseMove carries it on, and MouseUp finishes and clears it. Texts and objects change while they
 * are dragged, but the frame and the axis edges are only drawn as guides by Overlay until the
 * button is released. LastPoint links one move to the next, and PressPoint is what the
 * double-click tests use. While Readout is active it takes the pointer moves, and the other
 * gestures wait until a key is released.
 */
#include "plots/PlotGestures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "plots/PlotPainter.h"
#include "plots/PlotRemap.h"
#include "plots/PlotWindow.h"

namespace ombrel {

namespace {

constexpr TColorValue kRed = 0x000000FF;
// The frame is never moved nearer the window's left than this, nor nearer the tab strip.
constexpr int32_t kFrameMinLeft = 50;
constexpr int32_t kFrameMinTop = kPlotTabHeight + 15;
// The smallest frame a resize leaves (a frame turned inside out would mirror the plot).
constexpr int32_t kFrameMinSize = 20;

// All four edges count as inside, unlike InRoundRect, which leaves out the right and bottom edges.
bool In(const TRect& r, TPoint p) { return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom; }

TRect Normalised(const TShortRect& s) {
  return TRect{std::min<int32_t>(s.Left, s.Right), std::min<int32_t>(s.Top, s.Bottom),
               std::max<int32_t>(s.Left, s.Right), std::max<int32_t>(s.Top, s.Bottom)};
}

TRect Around(int32_t x, int32_t y, int32_t d) { return TRect{x - d, y - d, x + d, y + d}; }

// Limits the value instead of letting it wrap: 40000 becomes 32767, not a negative coordinate.
int16_t Short(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// The limit comes before the cast because converting a floating value outside the int32 range is
// undefined.
int32_t RoundedInt(Extended x) { return static_cast<int32_t>(RoundHalfEven(std::clamp<Extended>(x, -1e9L, 1e9L))); }

// Inside a rounded rectangle with corners of ellipse size w x h.
bool InRoundRect(const TRect& r, int32_t w, int32_t h, TPoint p) {
  if (p.X < r.Left || p.X >= r.Right || p.Y < r.Top || p.Y >= r.Bottom) return false;
  const Extended rx = std::min<Extended>(w / 2.0L, (r.Right - r.Left) / 2.0L);
  const Extended ry = std::min<Extended>(h / 2.0L, (r.Bottom - r.Top) / 2.0L);
  if (rx <= 0 || ry <= 0) return true;
  // (cx, cy) is the nearest corner centre, or the point's own coordinate between the corners,
  // where the term becomes 0. In a 100 x 60 box at the origin with w = h = 20, the point (2, 2)
  // has its centre at (10, 10) and gives 0.64 + 0.64 = 1.28, outside; (4, 4) gives 0.72, inside.
  const Extended cx = p.X < r.Left + rx ? r.Left + rx : p.X > r.Right - rx ? r.Right - rx : p.X;
  const Extended cy = p.Y < r.Top + ry ? r.Top + ry : p.Y > r.Bottom - ry ? r.Bottom - ry : p.Y;
  const Extended ux = (p.X - cx) / rx, uy = (p.Y - cy) / ry;
  return ux * ux + uy * uy <= 1;
}

bool InEllipse(const TRect& r, TPoint p) {
  const Extended rx = (r.Right - r.Left) / 2.0L, ry = (r.Bottom - r.Top) / 2.0L;
  // A flat box has no inside, and leaving here also avoids a division by zero.
  if (rx <= 0 || ry <= 0) return false;
  const Extended ux = (p.X - (r.Left + rx)) / rx, uy = (p.Y - (r.Top + ry)) / ry;
  return ux * ux + uy * uy <= 1;
}

// The handle points of a box in the order of drag modes 4 to 11.
std::array<TPoint, 8> HandlePoints(const TShortRect& b) {
  const int32_t mx = (b.Left + b.Right) / 2, my = (b.Top + b.Bottom) / 2;
  // Clockwise from the top left. OnObject adds the array index to dmTopLeft, so another order
  // would tie a handle to the wrong drag.
  return {TPoint{b.Left, b.Top},     TPoint{mx, b.Top},     TPoint{b.Right, b.Top}, TPoint{b.Right, my},
          TPoint{b.Right, b.Bottom}, TPoint{mx, b.Bottom}, TPoint{b.Left, b.Bottom}, TPoint{b.Left, my}};
}

// Moves a rectangle by (dx, dy), stopped at a left or top of 0 with its size kept.
void ShiftStopped(TShortRect& b, int32_t dx, int32_t dy) {
  // The smaller edge is the one to stop, since a line may run from right to left. With the left
  // edge at 5 and dx = -8, dx becomes -5 and the edge ends at 0.
  const int32_t left = std::min<int32_t>(b.Left, b.Right), top = std::min<int32_t>(b.Top, b.Bottom);
  if (left + dx < 0) dx = -left;
  if (top + dy < 0) dy = -top;
  OffsetShortRect(b, dx, dy);
}

TPlotCursor CursorOfDragMode(int32_t mode) {
  switch (mode) {
    case 1: case 2: return TPlotCursor::SizeAll;
    case 4: case 8: return TPlotCursor::SizeNWSE;
    case 5: case 9: return TPlotCursor::SizeNS;
    case 6: case 10: return TPlotCursor::SizeNESW;
    case 7: case 11: return TPlotCursor::SizeWE;
    default: return TPlotCursor::Drag;
  }
}

}  // namespace

// Gives the text's rectangle with its edges in order. When the bottom lies above the top, the
// result is also moved down by the font size: top 100, bottom 40 and size 10 give 50 to 110.
TRect TextHitRect(const TPlotTextRec& t) {
  TRect r{t.TextLeft, t.TextTop, t.TextRight, t.TextBottom};
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Bottom < r.Top) {
    std::swap(r.Top, r.Bottom);
    r.Top += t.FontSize;
    r.Bottom += t.FontSize;
  }
  return r;
}

// Tests the pointer against the line's box first and then against the line itself. The box is
// widened when it is under 6 pixels in a direction, or a level or upright line would leave almost
// nothing to hit.
bool OnLine(const TDrawObjectRec& o, TPoint p, bool& beep) {
  beep = false;
  const TShortRect& b = o.Bounds;
  TRect box = Normalised(b);
  if (box.Right - box.Left < 6) box.Left -= 3, box.Right += 3;
  if (box.Bottom - box.Top < 6) box.Top -= 3, box.Bottom += 3;
  if (!In(box, p)) return false;
  const int32_t spanX = b.Right - b.Left;
  if (std::abs(spanX) > 3) {
    // The height of the line at the pointer's X, with 6 pixels allowed either way. From (0, 0) to
    // (100, 50), X = 40 gives 20, so Y from 14 to 26 hits. The span is over 3 here, so the
    // division cannot be by zero.
    const Extended yAt = b.Top + static_cast<Extended>(p.X - b.Left) * (b.Bottom - b.Top) / spanX;
    return std::fabs(p.Y - yAt) <= 6;
  }
  // Too steep to work out a height from X, so the distance from the start's X decides. The beep is
  // asked for only when the point is in the widened box but misses this test.
  if (std::abs(p.X - b.Left) <= 3) return true;
  beep = true;
  return false;
}

void PaintOverlay(TCanvas& canvas, const std::vector<TOverlayShape>& shapes) {
  canvas.SetPenMode(TPenMode::Copy);
  // With a clear brush the rounded rectangles and ellipses are outlines, and the plot inside them
  // stays visible.
  canvas.SetBrush(0, TBrushStyle::Clear);
  for (const TOverlayShape& s : shapes) {
    canvas.SetPen(s.Color, 1);
    canvas.SetPenStyle(s.Dotted ? TPenStyle::Dot : TPenStyle::Solid);
    const TRect& r = s.Bounds;
    switch (s.Kind) {
      case TOverlayShape::Line:
        canvas.MoveTo(r.Left, r.Top);
        canvas.LineTo(r.Right, r.Bottom);
        break;
      case TOverlayShape::Rectangle:
        canvas.Polyline({{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}, {r.Left, r.Top}});
        break;
      case TOverlayShape::RoundRectangle: canvas.RoundRect(r, s.Corner, s.Corner); break;
      case TOverlayShape::Ellipse: canvas.Ellipse(r); break;
    }
  }
  // Keeps a dotted last shape from leaving its pen style to whatever is drawn next.
  canvas.SetPenStyle(TPenStyle::Solid);
}

TPlotGestures::TPlotGestures(TPlotWindow& window) : w_(window) {}

void TPlotGestures::SetCursor(TPlotCursor c) {
  Cursor = c;
  if (Links.setCursor) Links.setCursor(c);
}
void TPlotGestures::Repaint() {
  if (Links.repaint) Links.repaint();
}
void TPlotGestures::Invalidate(const TRect& r) {
  // Grown by 4 pixels so that frames and handles go with it.
  const TRect n{std::min(r.Left, r.Right) - 4, std::min(r.Top, r.Bottom) - 4, std::max(r.Left, r.Right) + 4,
                std::max(r.Top, r.Bottom) + 4};
  if (Links.invalidate) Links.invalidate(n);
  else Repaint();
}
void TPlotGestures::OverlayChanged() {
  if (Links.overlayChanged) Links.overlayChanged();
}
void TPlotGestures::ClearAnimation() { PlotOutput.AnimationRunning = false; }

// Derives the hit areas from the present frame; the mouse handlers call it before testing, because
// the frame may have changed since. For a frame of 100, 80, 500, 380 the handle covers 495 to 505
// by 375 to 385, and the lower strip runs from 380 to 405.
void TPlotGestures::MakeResizeRect() {
  const TShortRect& f = w_.Settings.PlotRect;
  ResizeHandle = TRect{f.Right - 5, f.Bottom - 5, f.Right + 5, f.Bottom + 5};
  LowerXStrip = TRect{f.Left, f.Bottom, f.Right, f.Bottom + 25};
  UpperXStrip = TRect{f.Left, f.Top - 25, f.Right, f.Top};
  LeftYStrip = TRect{f.Left - 40, f.Top, f.Left, f.Bottom};
  RightYStrip = TRect{f.Right, f.Top, f.Right + 40, f.Bottom};
}

// Changes the selection as well as finding the text. The loop does not stop at a hit, so among
// overlapping texts the last one is returned, and with Shift each text under the pointer is
// toggled.
int32_t TPlotGestures::InTextRect(TPoint p, bool shift) {
  TPlotRec* plot = w_.Current();
  if (!plot) return -1;
  int32_t hit = -1;
  for (size_t i = 0; i < plot->TextItems.size(); ++i) {
    TPlotTextRec& t = *plot->TextItems[i];
    if (!In(TextHitRect(t), p)) continue;
    if (shift) {
      t.Selected = t.Selected ? 0 : 1;
    } else {
      // A text that is already selected keeps the others selected, so that a group can be dragged
      // by any of its members.
      if (!t.Selected) w_.UnselectAll();
      t.Selected = 1;
    }
    hit = static_cast<int32_t>(i);
  }
  return hit;
}

// Finds the object under the pointer, updates the selection and leaves the kind of drag in
// DragMode and the index in HitObjectIndex for MouseMove. The list is searched from its end, so
// the later of two overlapping objects wins.
int32_t TPlotGestures::OnObject(TPoint p, bool shift) {
  TPlotRec* plot = w_.Current();
  HitObjectIndex = -1;
  if (!plot) return -1;
  for (int32_t i = static_cast<int32_t>(plot->DrawObjects.size()) - 1; i >= 0; --i) {
    TDrawObjectRec& o = *plot->DrawObjects[static_cast<size_t>(i)];
    bool hit = false;
    if (o.Kind >= okBox && o.Kind <= okPicture) {
      const TRect n = Normalised(o.Bounds);
      // The ordered bounds are stored back so that dmTopLeft really means the top left corner,
      // even for a box that was drawn or dragged the other way round.
      SetShortRect(o.Bounds, n.Left, n.Top, n.Right, n.Bottom);
      const auto handles = HandlePoints(o.Bounds);
      for (size_t h = 0; h < handles.size() && !hit; ++h) {
        // Handles are tried before the body, since they overlap it. A handle drag concerns one
        // object, so any other selection is dropped first.
        if (In(Around(handles[h].X, handles[h].Y, 3), p)) {
          w_.UnselectAll();
          DragMode = dmTopLeft + static_cast<int32_t>(h);
          hit = true;
        }
      }
      if (!hit) {
        if (o.Kind == okBox && InRoundRect(n, o.ArrowSize, o.ArrowSize, p)) DragMode = dmRectangleBody, hit = true;
        else if (o.Kind == okEllipse && InEllipse(n, p)) DragMode = dmEllipseBody, hit = true;
        else if (o.Kind == okPicture && p.X >= n.Left && p.X < n.Right && p.Y >= n.Top && p.Y < n.Bottom)
          DragMode = dmPictureBody, hit = true;
        // Pressing an unselected body without Shift starts a new selection; pressing a selected
        // one keeps the group together.
        if (hit && !o.Selected && !shift) w_.UnselectAll();
      }
    } else if (o.Kind == okLine) {
      if (In(Around(o.Bounds.Left, o.Bounds.Top, 3), p)) {
        w_.UnselectAll();
        DragMode = dmLineStart, hit = true;
      } else if (In(Around(o.Bounds.Right, o.Bounds.Bottom, 3), p)) {
        w_.UnselectAll();
        DragMode = dmLineEnd, hit = true;
      } else {
        bool beep = false;
        if (OnLine(o, p, beep)) {
          DragMode = dmLineBody, hit = true;
          if (!o.Selected && !shift) w_.UnselectAll();
        } else if (beep) {
          // A near miss counts as no hit, and the search goes on with the objects below.
          ThrottledBeep();
        }
      }
    }
    if (hit) {
      HitObjectIndex = i;
      o.Selected = shift ? (o.Selected ? 0 : 1) : 1;
      return i;
    }
  }
  return -1;
}

// Starts a gesture from what lies under the pointer. The first match wins: resize handle, text,
// object, side edge, top or bottom edge, inside of the frame, then empty space. Each branch sets
// only its own state, which MouseMove and MouseUp then follow.
void TPlotGestures::MouseDown(TPoint p, TMouseButton button, TKeyState keys) {
  if (PlotOutput.DrawingToDevice || Readout.Active) return;
  TPlotRec* plot = w_.Current();
  if (!plot) return;
  MakeResizeRect();
  if (button == TMouseButton::Right) {
    PressPoint = p;
    // A right press stops a running animation and does nothing else; otherwise it acts as a double
    // click at the same point.
    if (PlotOutput.AnimationRunning) {
      PlotOutput.AnimationRunning = false;
    } else {
      RightClick = true;
      DispatchDoubleClick(p, keys);
    }
    return;
  }
  const TShortRect& f = w_.Settings.PlotRect;
  // DispatchDoubleClick sets this flag. The one left press it covers starts no gesture and changes
  // no selection; it only renews OutlineRect, the flag and the align button.
  if (!IgnoreNextPress) {
    PressPoint = p;
    // The right and bottom edges at the press are the old size that EndResize needs for mapping
    // texts and objects.
    w_.DragStartRight = f.Right;
    w_.DragStartBottom = f.Bottom;
    LastPoint = p;
    w_.SelectedTextIndex = InTextRect(p, keys.Shift);
    int32_t objectHit = -1;
    if (In(ResizeHandle, p)) {
      w_.UnselectAll();
      ClearAnimation();
      OutlineRect = f;
      ResizingFrame = true;
      w_.ClearUndo();
      w_.MakeUndo(TPlotWindow::kUndoTexts | TPlotWindow::kUndoObjects | TPlotWindow::kUndoSettingsAndCurves);
      SetCursor(TPlotCursor::SizeNWSE);
      OverlayChanged();
    } else if (w_.SelectedTextIndex >= 0) {
      ClearAnimation();
      // Only the press that sets the anchor makes an undo copy; adding more items while it is set
      // changes neither the anchor nor the copy.
      if (w_.AlignAnchorIndex < 0) {
        w_.AlignAnchorIndex = w_.SelectedTextIndex;
        w_.AlignAnchorKind = 1;
        w_.ClearUndo();
        w_.MakeUndo(TPlotWindow::kUndoTexts | TPlotWindow::kUndoObjects);
      }
      // A Shift press may have just unselected the only text, and then there is nothing to drag.
      if (w_.NTextItemsSelected() == 0) {
        Repaint();
      } else {
        w_.SelectionKind = 1;
        w_.SetFirstSelectedText();
        MovingTexts = true;
        SetCursor(TPlotCursor::Drag);
        Repaint();
      }
    } else if ((objectHit = OnObject(p, keys.Shift)) >= 0) {
      ClearAnimation();
      if (w_.AlignAnchorIndex < 0) {
        w_.AlignAnchorIndex = objectHit;
        w_.AlignAnchorKind = 2;
        w_.ClearUndo();
        w_.MakeUndo(TPlotWindow::kUndoTexts | TPlotWindow::kUndoObjects);
      }
      const TDrawObjectRec& o = *plot->DrawObjects[static_cast<size_t>(objectHit)];
      static constexpr int32_t kKindOf[] = {2, 3, 4, 5};
      // These numbers must agree with the candidates in DispatchDoubleClick, which uses 2 for a
      // line, 3 for a box, 4 for an ellipse and 5 for a picture. Texts have 1.
      w_.SelectionKind = static_cast<uint8_t>(o.Kind <= okPicture ? kKindOf[o.Kind] : 3);
      MovingObjects = true;
      SetCursor(CursorOfDragMode(DragMode));
      // A locked object on its own can be selected but not dragged.
      if (o.Locked && o.Selected && w_.NObjectItemsSelected() == 1) MovingObjects = false;
      Repaint();
    } else if (p.Y >= f.Top && p.Y <= f.Bottom && (std::abs(p.X - f.Left) < 2 || std::abs(p.X - f.Right) < 2)) {
      // Modes 1 and 2 are the left and right edges, 3 and 4 the bottom and top. EndAxisEdge reads
      // 1 and 3 as the minimum of the axis.
      AxisEdgeMode = std::abs(p.X - f.Left) < 2 ? 1 : 2;
      SetCursor(TPlotCursor::SizeWE);
      // Start and line begin equal, so Overlay shows no guide until the pointer has moved it.
      AxisEdgeStart = AxisEdgeLine = p.X;
    } else if (p.X >= f.Left && p.X <= f.Right && (std::abs(p.Y - f.Bottom) < 2 || std::abs(p.Y - f.Top) < 2)) {
      AxisEdgeMode = std::abs(p.Y - f.Bottom) < 2 ? 3 : 4;
      SetCursor(TPlotCursor::SizeNS);
      AxisEdgeStart = AxisEdgeLine = p.Y;
    } else if (p.X > f.Left && p.X < f.Right && p.Y > f.Top && p.Y < f.Bottom) {
      ClearAnimation();
      w_.UnselectAll();
      w_.ClearUndo();
      w_.MakeUndo(TPlotWindow::kUndoTexts | TPlotWindow::kUndoObjects | TPlotWindow::kUndoSettingsAndCurves);
      MovingFrame = true;
      SetCursor(TPlotCursor::SizeAll);
      Repaint();
    } else {
      // Counted before the selection is dropped, so that a click on empty space repaints only if
      // something was selected.
      const bool hadSelection = w_.NTextItemsSelected() + w_.NObjectItemsSelected() > 0;
      w_.UnselectAll();
      SetCursor(TPlotCursor::Arrow);
      if (hadSelection) Repaint();
    }
  }
  OutlineRect = w_.Settings.PlotRect;
  IgnoreNextPress = false;
  if (Links.alignButtonEnabled) Links.alignButtonEnabled(w_.NTextItemsSelected() + w_.NObjectItemsSelected() > 1);
}

// Moves or reshapes one object by DragMode. Bodies move by the step (dx, dy), while line ends and
// handles go straight to the pointer. Shift holds a line to a level, upright or diagonal
// direction, and a box to its proportions.
void TPlotGestures::MoveSingleObject(TDrawObjectRec& o, TPoint p, int32_t dx, int32_t dy, bool shift) {
  TShortRect& b = o.Bounds;
  switch (DragMode) {
    case dmLineBody: case dmRectangleBody: case dmEllipseBody: case dmPictureBody:
      ShiftStopped(b, dx, dy);
      return;
    case dmLineStart: case dmLineEnd: {
      // ex and ey refer to the dragged end inside Bounds; ox and oy are the end that stays.
      int16_t& ex = DragMode == dmLineStart ? b.Left : b.Right;
      int16_t& ey = DragMode == dmLineStart ? b.Top : b.Bottom;
      const int32_t ox = DragMode == dmLineStart ? b.Right : b.Left;
      const int32_t oy = DragMode == dmLineStart ? b.Bottom : b.Top;
      if (!shift) {
        ex = Short(p.X), ey = Short(p.Y);
        return;
      }
      const int32_t ddx = p.X - ox, ddy = p.Y - oy;
      // With the fixed end at (0, 0), the pointer at (50, 20) gives a level line because 50 > 40,
      // and (20, 50) an upright one. At (30, 20) neither holds, and the end goes to (30, 30).
      if (std::abs(ddx) > 2 * std::abs(ddy)) {
        ex = Short(p.X), ey = Short(oy);
      } else if (std::abs(ddy) > 2 * std::abs(ddx)) {
        ex = Short(ox), ey = Short(p.Y);
      } else {
        // A 45-degree diagonal towards the pointer's side.
        const int32_t sign = (ddx >= 0) == (ddy >= 0) ? 1 : -1;
        ex = Short(p.X), ey = Short(oy + sign * (p.X - ox));
      }
      return;
    }
    default: break;
  }
  // Handles: the dragged corner or edge goes to the pointer.
  const int32_t oldW = b.Right - b.Left, oldH = b.Bottom - b.Top;
  switch (DragMode) {
    case dmTopLeft: b.Left = Short(p.X), b.Top = Short(p.Y); break;
    case dmTopMiddle: b.Top = Short(p.Y); break;
    case dmTopRight: b.Right = Short(p.X), b.Top = Short(p.Y); break;
    case dmRightMiddle: b.Right = Short(p.X); break;
    case dmBottomRight: b.Right = Short(p.X), b.Bottom = Short(p.Y); break;
    case dmBottomMiddle: b.Bottom = Short(p.Y); break;
    case dmBottomLeft: b.Left = Short(p.X), b.Bottom = Short(p.Y); break;
    case dmLeftMiddle: b.Left = Short(p.X); break;
    default: return;
  }
  if (!shift) return;
  const int32_t newW = b.Right - b.Left, newH = b.Bottom - b.Top;
  switch (DragMode) {
    case dmTopLeft: case dmTopRight:
      // The width leads and the bottom edge stays. A 100 x 50 box widened to 160 gets a height of
      // 80, so Top becomes Bottom - 80. A width of 0 has no proportion to keep and is passed over.
      if (oldW != 0) b.Top = Short(b.Bottom - RoundedInt(static_cast<Extended>(newW) * oldH / oldW));
      break;
    case dmBottomRight: case dmBottomLeft: case dmRightMiddle: case dmLeftMiddle:
      if (oldW != 0) b.Bottom = Short(b.Top + RoundedInt(static_cast<Extended>(newW) * oldH / oldW));
      break;
    case dmTopMiddle: case dmBottomMiddle:
      // Only the height was dragged, so here the width follows it and the left edge stays.
      if (oldH != 0) b.Right = Short(b.Left + RoundedInt(static_cast<Extended>(newH) * oldW / oldH));
      break;
    default: break;
  }
}

// Carries on the gesture that MouseDown began, or picks the cursor when there is none. Texts and
// objects are moved at once, while the frame and axis edges change only OutlineRect and
// AxisEdgeLine.
void TPlotGestures::MouseMove(TPoint p, TKeyState keys) {
  if (Readout.Active) {
    if (Readout.Track(w_, p)) {
      if (Links.captionChanged) Links.captionChanged(Readout.Caption);
      OverlayChanged();
    }
    return;
  }
  TPlotRec* plot = w_.Current();
  if (!plot) return;
  MakeResizeRect();
  const TShortRect& f = w_.Settings.PlotRect;
  const int32_t dx = p.X - LastPoint.X, dy = p.Y - LastPoint.Y;
  if (!MovingObjects && !MovingTexts && AxisEdgeMode == 0) {
    if (MovingFrame) {
      int32_t ox = dx, oy = dy;
      // The step is cut so that the outline stops at the limit: with Left at 60 and a step of -20
      // the result would be 40, so the step becomes -10 and Left ends at 50.
      if (OutlineRect.Left + ox < kFrameMinLeft) ox = kFrameMinLeft - OutlineRect.Left;
      if (OutlineRect.Top + oy < kFrameMinTop) oy = kFrameMinTop - OutlineRect.Top;
      OffsetShortRect(OutlineRect, ox, oy);
      ModelSaved = false;
      OverlayChanged();
    } else if (ResizingFrame) {
      int32_t x = std::max<int32_t>(p.X, OutlineRect.Left + kFrameMinSize);
      int32_t y = p.Y;
      const int32_t width = OutlineRect.Right - OutlineRect.Left, height = OutlineRect.Bottom - OutlineRect.Top;
      // Shift keeps the outline's shape, led by the width: an outline of 400 x 300 pulled to a
      // width of 500 gets a height of 375.
      if (keys.Shift && width != 0) y = OutlineRect.Top + RoundedInt(static_cast<Extended>(x - OutlineRect.Left) * height / width);
      // Applied after the Shift rule, whose height could otherwise fall below the minimum.
      y = std::max<int32_t>(y, OutlineRect.Top + kFrameMinSize);
      OutlineRect.Right = Short(x);
      OutlineRect.Bottom = Short(y);
      ModelSaved = false;
      OverlayChanged();
    } else {
      TPlotCursor c = TPlotCursor::Arrow;
      // The areas match those MouseDown tests, so the cursor promises the drag that a press would
      // start.
      if (In(ResizeHandle, p)) c = TPlotCursor::SizeNWSE;
      else if (p.Y >= f.Top && p.Y <= f.Bottom && (std::abs(p.X - f.Left) < 2 || std::abs(p.X - f.Right) < 2))
        c = TPlotCursor::SizeWE;
      else if (p.X >= f.Left && p.X <= f.Right && (std::abs(p.Y - f.Top) < 2 || std::abs(p.Y - f.Bottom) < 2))
        c = TPlotCursor::SizeNS;
      if (c != Cursor) SetCursor(c);
      return;
    }
  } else if (AxisEdgeMode != 0) {
    // The guide line stays short of the opposite edge, so the new range keeps its order.
    if (AxisEdgeMode == 1) AxisEdgeLine = std::min<int32_t>(p.X, f.Right - 1);
    else if (AxisEdgeMode == 2) AxisEdgeLine = std::max<int32_t>(p.X, f.Left + 1);
    else if (AxisEdgeMode == 3) AxisEdgeLine = std::max<int32_t>(p.Y, f.Top + 1);
    else AxisEdgeLine = std::min<int32_t>(p.Y, f.Bottom - 1);
    OverlayChanged();
    return;
  } else {
    ModelSaved = false;
    if (MovingObjects) {
      const int32_t selected = w_.NObjectItemsSelected();
      // With several objects selected, or a text as the anchor, objects are only shifted whole. A
      // single object may also be reshaped by its handle or line end.
      if (selected > 1 || w_.AlignAnchorKind == 1) {
        for (auto& o : plot->DrawObjects)
          if (o->Selected) ShiftStopped(o->Bounds, dx, dy);
      } else if (HitObjectIndex >= 0 && HitObjectIndex < static_cast<int32_t>(plot->DrawObjects.size())) {
        MoveSingleObject(*plot->DrawObjects[static_cast<size_t>(HitObjectIndex)], p, dx, dy, keys.Shift);
      }
    }
    if (MovingTexts) {
      for (auto& t : plot->TextItems) {
        if (!t->Selected) continue;
        int32_t tx = dx, ty = dy;
        if (t->TextLeft + tx < 0) tx = -t->TextLeft;
        if (t->TextTop + ty < 0) ty = -t->TextTop;
        t->TextLeft = Short(t->TextLeft + tx);
        t->TextTop = Short(t->TextTop + ty);
        // A right or bottom of 999 is kept as it is and not moved with the text; NudgeSelection
        // does the same, and Overlay draws no frame for such a text.
        if (t->TextRight != 999) t->TextRight = Short(t->TextRight + tx);
        if (t->TextBottom != 999) t->TextBottom = Short(t->TextBottom + ty);
      }
    }
    OverlayChanged();
  }
  // The next step is measured from here. The hover and axis edge branches return earlier because
  // they do not use steps.
  LastPoint = p;
}

// Turns the guide line's pixel into an axis value and makes it the new limit in all curves of the
// plot.
void TPlotGestures::EndAxisEdge() {
  TPlotRec* plot = w_.Current();
  const TCurveRec* first = plot ? plot->FirstCurve() : nullptr;
  const int32_t mode = AxisEdgeMode;
  // Cleared before the checks, so that an early return cannot leave the edge drag running.
  AxisEdgeMode = 0;
  if (!first) return;
  const int32_t axis = mode <= 2 ? 1 : 2;
  const TShortRect& f = w_.Settings.PlotRect;
  // Read before the curves change; the mapping below needs both the old and the new scale.
  const TAxisScale oldScale = AxisScaleOf(*first, axis);
  const Extended v = AxisPixelToValue(f, axis, oldScale, AxisEdgeLine);
  // A value that is not finite would spoil the range, so the axis then stays as it was.
  if (!std::isfinite(static_cast<double>(v))) return;
  for (auto& c : plot->Curves) {
    // Modes 1 and 3 change the minimum, 2 and 4 the maximum. If the left edge was dragged to where
    // the axis reads 2, XMin becomes 2 and XMax stays.
    if (axis == 1) (mode == 1 ? c->XMin : c->XMax) = v;
    else (mode == 3 ? c->YMin : c->YMax) = v;
  }
  const TAxisScale newScale = AxisScaleOf(*first, axis);
  // Texts and objects were placed for the old scale, so both are mapped to the new one.
  MapPlotTextToScale(w_, axis, oldScale, newScale);
  MapPlotObjectsToScale(w_, axis, oldScale, newScale);
  ModelSaved = false;
  Repaint();
}

// Gives the frame its new size and fits the texts, objects and symbols to it. MouseUp must first
// set LastPoint to the outline's corner, since the new right and bottom are taken from there.
void TPlotGestures::EndResize(bool ctrl) {
  TPlotRec* plot = w_.Current();
  ResizingFrame = false;
  if (!plot) return;
  TShortRect& f = w_.Settings.PlotRect;
  // A resize leaves the left and top alone, so these with the edges saved at the press make up the
  // old frame.
  const TShortRect old{f.Left, f.Top, Short(w_.DragStartRight), Short(w_.DragStartBottom)};
  f.Right = Short(std::max<int32_t>(LastPoint.X, f.Left + kFrameMinSize));
  f.Bottom = Short(std::max<int32_t>(LastPoint.Y, f.Top + kFrameMinSize));
  MapPlotText(w_, old, ctrl);
  MapObjects(w_, old);
  const Extended oldW = old.Right - old.Left, oldH = old.Bottom - old.Top;
  if (oldW > 0 && oldH > 0) {
    // The square root balances the two directions: doubling only the width gives about 1.41, so a
    // symbol of 8 becomes 11. The result is held between 4 and 18.
    const Extended factor = std::sqrt(((f.Right - f.Left) / oldW) * ((f.Bottom - f.Top) / oldH));
    for (auto& c : plot->Curves) c->SymbolSize = Short(std::clamp(RoundedInt(c->SymbolSize * factor), 4, 18));
  }
  int32_t extentLeft = f.Left;
  for (const auto& t : plot->TextItems) extentLeft = std::min<int32_t>(extentLeft, t->TextLeft);
  // A text may have ended up left of the window. With the leftmost at -12 the whole plot is moved
  // 12 to the right.
  if (extentLeft < 0) w_.MovePlot(*plot, -extentLeft, 0);
  Repaint();
}

// Ends the gesture in progress, in the same order of precedence as MouseMove uses for the axis
// edge and the frame.
void TPlotGestures::MouseUp(TPoint p, TMouseButton button, TKeyState keys) {
  (void)button;
  if (Readout.Active) return;
  TPlotRec* plot = w_.Current();
  RightClick = false;
  if (!plot) return;
  if (AxisEdgeMode != 0) {
    EndAxisEdge();
  } else if (MovingFrame) {
    MovingFrame = false;
    const int32_t dx = OutlineRect.Left - w_.Settings.PlotRect.Left, dy = OutlineRect.Top - w_.Settings.PlotRect.Top;
    // Set here because the return below skips the cursor reset at the end.
    SetCursor(TPlotCursor::Arrow);
    if (std::abs(dx) < 1 && std::abs(dy) <= 1) {
      OverlayChanged();
      return;
    }
    w_.MovePlot(*plot, dx, dy);
    Repaint();
  } else if (ResizingFrame) {
    // The outline shows where the corner goes (Shift may have kept its shape).
    (void)p;
    // The corner comes from the outline and not from the pointer, so the size limits and the Shift
    // shape from MouseMove hold.
    LastPoint = TPoint{OutlineRect.Right, OutlineRect.Bottom};
    EndResize(keys.Ctrl);
  } else if (MovingObjects || MovingTexts) {
    // MouseMove has already stored the new positions, so only the state is cleared and the plot
    // repainted.
    MovingObjects = MovingTexts = false;
    Repaint();
  }
  if (Cursor != TPlotCursor::Arrow) SetCursor(TPlotCursor::Arrow);
  OverlayChanged();
  w_.MPRFreshen(w_.PlotNumber);
}

void TPlotGestures::DoubleClick(TPoint p, TKeyState keys) {
  if (PlotOutput.DrawingToDevice || Readout.Active) return;
  PressPoint = p;
  DispatchDoubleClick(p, keys);
}

// Opens the dialog for what lies at PressPoint, which both callers set first. Texts come before
// objects, then the axis strips, the inside of the frame and, outside all of these, the tool bar
// switch.
void TPlotGestures::DispatchDoubleClick(TPoint p, TKeyState keys) {
  (void)keys;
  TPlotRec* plot = w_.Current();
  if (!plot) return;
  MakeResizeRect();
  IgnoreNextPress = true;
  auto finish = [&] {
    // After a right click no left press is due to be ignored, so the flag must not stay set for
    // the next real one.
    if (RightClick) IgnoreNextPress = false;
    RightClick = false;
  };
  // With texts and objects selected together, it is not settled which dialog to open, so none is.
  if (w_.NTextItemsSelected() > 0 && w_.NObjectItemsSelected() > 0) return finish();
  for (size_t i = 0; i < plot->TextItems.size(); ++i) {
    TPlotTextRec& t = *plot->TextItems[i];
    const TRect r = TextHitRect(t);
    if (!In(r, PressPoint)) continue;
    if (w_.SelectionKind != 1) w_.UnselectAll();
    t.Selected = 1;
    Invalidate(r);
    w_.SelectedTextIndex = static_cast<int32_t>(i);
    break;
  }
  w_.ClearUndo();
  // May still be the text from an earlier press, so a selected text opens even when PressPoint hit
  // none; the index is checked against the list because of that.
  const int32_t textIndex = w_.SelectedTextIndex;
  if (w_.NTextItemsSelected() > 0 && textIndex >= 0 && textIndex < static_cast<int32_t>(plot->TextItems.size())) {
    w_.MakeUndo(TPlotWindow::kUndoTexts);
    // Without a dialog link this counts as cancelled, and the undo copy just made is dropped
    // again.
    const bool ok = Links.openTextDialog && Links.openTextDialog(*plot->TextItems[static_cast<size_t>(textIndex)]);
    if (ok) {
      w_.UndoFlags = TPlotWindow::kUndoTexts;
      plot->UndoFlags = w_.UndoFlags;
    } else {
      w_.ClearUndo();
    }
    w_.UnselectAll();
    Repaint();
    return finish();
  }
  w_.MakeUndo(TPlotWindow::kUndoObjects);
  int32_t hitIndex = -1;
  for (size_t i = 0; i < plot->DrawObjects.size(); ++i) {
    TDrawObjectRec& o = *plot->DrawObjects[i];
    TRect n = Normalised(o.Bounds);
    // A level or upright line has flat bounds; they are widened by a pixel each way to give
    // Invalidate an area.
    if (n.Bottom == n.Top) n.Top -= 1, n.Bottom += 1;
    if (n.Right == n.Left) n.Left -= 1, n.Right += 1;
    int32_t candidate = 0;
    bool beep = false;
    if (o.Kind == okLine) candidate = OnLine(o, PressPoint, beep) ? 2 : 0;
    else if (o.Kind >= okBox && o.Kind <= okPicture && In(n, PressPoint)) candidate = o.Kind == okBox ? 3 : o.Kind == okEllipse ? 4 : 5;
    if (candidate == 0) continue;
    // Selections of another kind are dropped, so the dialog opens on a selection of one kind.
    if (candidate != w_.SelectionKind) w_.UnselectAll();
    w_.SelectionKind = static_cast<uint8_t>(candidate);
    const bool othersSelected = w_.NObjectItemsSelected() > 0;
    o.Selected = 1;
    // With other objects already selected, the index set by the earlier press is kept.
    if (!othersSelected || HitObjectIndex < 0) HitObjectIndex = static_cast<int32_t>(i);
    hitIndex = static_cast<int32_t>(i);
    Invalidate(n);
    break;
  }
  // No object was hit, but one from an earlier press is still selected, so its dialog opens
  // instead.
  if (hitIndex < 0 && w_.NObjectItemsSelected() > 0 && HitObjectIndex >= 0 &&
      HitObjectIndex < static_cast<int32_t>(plot->DrawObjects.size()) &&
      plot->DrawObjects[static_cast<size_t>(HitObjectIndex)]->Selected)
    hitIndex = HitObjectIndex;
  if (hitIndex >= 0) {
    TDrawObjectRec& o = *plot->DrawObjects[static_cast<size_t>(hitIndex)];
    if (o.Kind == okLine) {
      if (Links.openLineDialog) Links.openLineDialog(o);
    } else if (Links.openBoxDialog) {
      Links.openBoxDialog(o);
    }
    w_.UnselectAll();
    Repaint();
    return finish();
  }
  const TCurveRec* first = plot->FirstCurve();
  const bool threeD = first && first->PlotType == 6;
  int32_t axis = -1;
  // The numbers are 1 for the lower X axis, 2 for the left Y, 0 for the upper X and 3 for the
  // right Y. The strips share their border with the frame, so they are tested before its inside.
  if (!threeD && In(LowerXStrip, PressPoint)) axis = 1;
  else if (In(LeftYStrip, PressPoint)) axis = 2;
  else if (w_.X2ScaleExists() && In(UpperXStrip, PressPoint)) axis = 0;
  else if (w_.Y2ScaleExists() && In(RightYStrip, PressPoint)) axis = 3;
  const TShortRect& f = w_.Settings.PlotRect;
  if (axis >= 0) {
    if (Links.openModifyAxis && Links.openModifyAxis(axis)) w_.CheckHotWire();
  } else if (!threeD && PressPoint.X >= f.Left && PressPoint.X <= f.Right && PressPoint.Y >= f.Top &&
             PressPoint.Y <= f.Bottom) {
    if (Links.openModifyPlot) Links.openModifyPlot();
    // When no tabs remain after the dialog, the steps that work on the current plot are left out.
    if (w_.TabCaptions.empty()) return finish();
    w_.CheckHotWire();
    w_.UnselectAll();
  } else {
    w_.ToolBarShown = !w_.ToolBarShown;
    w_.Settings.ToolBarVisible = w_.ToolBarShown ? 1 : 0;
  }
  w_.UnselectAll();
  Repaint();
  finish();
}

// Moves the selected texts, or the selected objects when no text is selected, and returns false
// when there was nothing to move, so that KeyDown can use the arrow otherwise.
bool TPlotGestures::NudgeSelection(int32_t dx, int32_t dy) {
  TPlotRec* plot = w_.Current();
  if (w_.NTextItemsSelected() > 0) {
    // No new copy is made while the present one is already for texts alone, so a run of arrow
    // presses is undone together.
    if (w_.UndoFlags != TPlotWindow::kUndoTexts) {
      w_.ClearUndo();
      w_.MakeUndo(TPlotWindow::kUndoTexts);
    }
    for (auto& t : plot->TextItems) {
      if (!t->Selected) continue;
      const TRect before = TextHitRect(*t);
      t->TextLeft = Short(t->TextLeft + dx), t->TextTop = Short(t->TextTop + dy);
      if (t->TextRight != 999) t->TextRight = Short(t->TextRight + dx);
      if (t->TextBottom != 999) t->TextBottom = Short(t->TextBottom + dy);
      const TRect after = TextHitRect(*t);
      // Covers the old and the new place, so that the text's former image is cleared too.
      Invalidate(TRect{std::min(before.Left, after.Left), std::min(before.Top, after.Top),
                       std::max(before.Right, after.Right), std::max(before.Bottom, after.Bottom)});
    }
    ModelSaved = false;
    return true;
  }
  if (w_.NObjectItemsSelected() > 0) {
    for (auto& o : plot->DrawObjects) {
      if (!o->Selected) continue;
      const TRect before = Normalised(o->Bounds);
      OffsetShortRect(o->Bounds, dx, dy);
      const TRect after = Normalised(o->Bounds);
      Invalidate(TRect{std::min(before.Left, after.Left), std::min(before.Top, after.Top),
                       std::max(before.Right, after.Right), std::max(before.Bottom, after.Bottom)});
    }
    ModelSaved = false;
    return true;
  }
  return false;
}

// An arrow key goes to the first use that applies: zooming a 3-D view, moving the selection,
// shifting a second axis with Ctrl, or changing the tab.
void TPlotGestures::KeyDown(TPlotKey key, TKeyState keys, TPoint pointer) {
  if (PlotOutput.DrawingToDevice) return;
  TPlotRec* plot = w_.Current();
  if (Readout.Active) return;
  if (key == TPlotKey::Escape) {
    if (Links.stopAnimation) Links.stopAnimation();
    ErrorNumber = 0;
    AbortRequested = false;
  }
  const bool arrow = key == TPlotKey::Left || key == TPlotKey::Up || key == TPlotKey::Right || key == TPlotKey::Down;
  if (arrow && plot && plot->FirstCurve() && plot->FirstCurve()->PlotType == 6) {
    // The 3-D view zooms; nothing on it moves by the keys.
    if ((key == TPlotKey::Up || key == TPlotKey::Down) && Links.focalLength && Links.setFocalLength) {
      const int32_t f = Links.focalLength();
      // The two factors are inverse: Up takes 1000 to 1050, and Down takes 1050 back to 1000.
      Links.setFocalLength(static_cast<int32_t>(std::lround(key == TPlotKey::Up ? f * 105.0 / 100 : f * 100.0 / 105)));
    }
    return;
  }
  if (arrow && plot) {
    const int32_t dx = key == TPlotKey::Left ? -1 : key == TPlotKey::Right ? 1 : 0;
    const int32_t dy = key == TPlotKey::Up ? -1 : key == TPlotKey::Down ? 1 : 0;
    // Window Y grows downwards, so Up is -1. A selection uses up the arrow, and tabs change only
    // when nothing is selected.
    if (NudgeSelection(dx, dy)) return;
    const TShortRect& f = w_.Settings.PlotRect;
    if (keys.Ctrl && dy != 0 && w_.X2ScaleExists()) {
      w_.Settings.UpperAxisOffset = Short(w_.Settings.UpperAxisOffset + dy);
      w_.MPRFreshen(w_.PlotNumber);
      Invalidate(TRect{f.Left, f.Top - 50, f.Right, f.Top});
      return;
    }
    if (keys.Ctrl && dx != 0 && w_.Y2ScaleExists()) {
      w_.Settings.RightAxisOffset = Short(w_.Settings.RightAxisOffset + dx);
      w_.MPRFreshen(w_.PlotNumber);
      Invalidate(TRect{f.Right, f.Top, f.Right + 100, f.Bottom});
      return;
    }
    if (dx < 0 && w_.TabIndex > 0) w_.SelectTab(w_.TabIndex - 1);
    else if (dx > 0 && w_.TabIndex + 1 < static_cast<int32_t>(w_.TabCaptions.size())) w_.SelectTab(w_.TabIndex + 1);
    return;
  }
  if (key == TPlotKey::Delete && plot) {
    // Texts come first: with both kinds selected, one press deals with the texts alone.
    if (w_.NTextItemsSelected() > 0) {
      w_.ClearUndo();
      w_.MakeUndo(TPlotWindow::kUndoTexts);
      w_.CutText();
    } else if (w_.NObjectItemsSelected() > 0) {
      w_.ClearUndo();
      w_.MakeUndo(TPlotWindow::kUndoObjects);
      w_.CutObject();
    }
    Repaint();
    return;
  }
  if (keys.Shift && keys.Ctrl && !keys.Alt && plot) {
    // The cursor is hidden only if the read-out really starts, since KeyUp shows it again only for
    // an active one.
    if (Readout.Start(w_, pointer)) {
      SetCursor(TPlotCursor::Hidden);
      if (Links.captionChanged) Links.captionChanged(Readout.Caption);
      OverlayChanged();
    }
  }
}

void TPlotGestures::KeyUp(TPlotKey key, TKeyState keys) {
  (void)keys;
  // Any key's release ends the read-out; the window's own caption comes back.
  if (!Readout.Active) return;
  (void)key;
  Readout.End();
  SetCursor(TPlotCursor::Arrow);
  if (Links.captionChanged) Links.captionChanged(w_.Caption);
  OverlayChanged();
}

// Builds the list of guide shapes from the present state without changing anything, so it can be
// called for each redraw.
std::vector<TOverlayShape> TPlotGestures::Overlay() const {
  std::vector<TOverlayShape> shapes;
  const TPlotRec* plot = w_.Current();
  if (!plot) return shapes;
  const TShortRect& f = w_.Settings.PlotRect;
  if (MovingFrame || ResizingFrame)
    shapes.push_back({TOverlayShape::Rectangle, Normalised(OutlineRect), 0, false, 0});
  // No line is shown until the edge has really moved.
  if (AxisEdgeMode != 0 && AxisEdgeLine != AxisEdgeStart) {
    const TRect line = AxisEdgeMode <= 2 ? TRect{AxisEdgeLine, f.Top, AxisEdgeLine, f.Bottom}
                                         : TRect{f.Left, AxisEdgeLine, f.Right, AxisEdgeLine};
    shapes.push_back({TOverlayShape::Line, line, kRed, false, 0});
  }
  if (MovingTexts) {
    for (const auto& t : plot->TextItems) {
      if (!t->Selected || t->TextRight == 999 || t->TextBottom == 999) continue;
      TRect r = TextHitRect(*t);
      // TextHitRect has already added the font size; this leaves 6 in its place. For a size of 10
      // the frame moves by 10 - 4 = 6.
      if (t->TextBottom < t->TextTop) r.Top += 6 - t->FontSize, r.Bottom += 6 - t->FontSize;
      if (r.Right - r.Left < 4) r.Left -= 3, r.Right += 3;
      if (r.Bottom - r.Top < 5) r.Top -= 3, r.Bottom += 3;
      shapes.push_back({TOverlayShape::Rectangle, r, kRed, true, 0});
    }
  }
  if (MovingObjects) {
    int32_t selected = 0;
    for (const auto& o : plot->DrawObjects) selected += o->Selected ? 1 : 0;
    int32_t texts = 0;
    for (const auto& t : plot->TextItems) texts += t->Selected ? 1 : 0;
    const bool byKind = selected > 1 || texts > 0;
    for (size_t i = 0; i < plot->DrawObjects.size(); ++i) {
      const TDrawObjectRec& o = *plot->DrawObjects[i];
      if (!o.Selected || o.Locked) continue;
      // The mask keeps the three colour bytes and drops the top one.
      TOverlayShape s{TOverlayShape::Rectangle, Normalised(o.Bounds), o.LineColor & 0x00FFFFFFu, false, o.ArrowSize};
      int32_t mode = byKind || static_cast<int32_t>(i) != HitObjectIndex ? -1 : DragMode;
      // The handle numbers are shared by boxes, ellipses and pictures and do not tell the shape,
      // so -1 sends them to the choice by Kind.
      if (mode >= dmTopLeft && mode <= dmLeftMiddle) mode = -1;
      if (mode == -1) {
        s.Kind = o.Kind == okLine ? TOverlayShape::Line
                 : o.Kind == okBox ? TOverlayShape::RoundRectangle
                 : o.Kind == okEllipse ? TOverlayShape::Ellipse
                                       : TOverlayShape::Rectangle;
      } else {
        s.Kind = mode <= dmLineEnd ? TOverlayShape::Line
                 : mode == dmRectangleBody ? TOverlayShape::RoundRectangle
                 : mode == dmEllipseBody ? TOverlayShape::Ellipse
                                         : TOverlayShape::Rectangle;
      }
      // Ordered bounds would turn a rising line into a falling one, so a line keeps its own start
      // and end.
      if (s.Kind == TOverlayShape::Line) s.Bounds = TRect{o.Bounds.Left, o.Bounds.Top, o.Bounds.Right, o.Bounds.Bottom};
      shapes.push_back(s);
    }
  }
  if (Readout.Active) {
    shapes.push_back({TOverlayShape::Line, Readout.HorizontalLine(w_), kRed, false, 0});
    shapes.push_back({TOverlayShape::Line, Readout.VerticalLine(w_), kRed, false, 0});
  }
  return shapes;
}

}  // namespace ombrel
