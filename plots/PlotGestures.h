// Editing a 2-D plot with the mouse and the keys: hit tests of text items and
// drawn objects, dragging them, their handles, the frame and an axis edge,
// resizing the frame, nudging with the arrow keys, Delete and the double-click
// dispatch to the dialogs. Every event is a function of a point, a button and
// the key state, so whole gestures run without a window; the window only
// translates its events and paints the overlay (outlines, guide lines, rubber
// bands, the read-out's cross-hair) over its kept image of the plot.
//
// Points are plot coordinates: the window's client point with the scroll
// positions added, the tab strip included (the plot frame's own coordinates).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/ColorTable.h"
#include "core/DrawingPrimitives.h"
#include "platform/DrawingCanvas.h"
#include "plots/PlotReadout.h"

namespace ombrel {

class TPlotWindow;
struct TPlotTextRec;
struct TDrawObjectRec;

enum class TMouseButton : uint8_t { Left, Right, Middle };
struct TKeyState {
  bool Shift = false, Ctrl = false, Alt = false;
};
enum class TPlotKey : uint8_t { Left, Up, Right, Down, Delete, Escape, Ctrl, Shift, Other };
enum class TPlotCursor : uint8_t { Arrow, Drag, SizeAll, SizeNWSE, SizeNS, SizeNESW, SizeWE, Hidden };

// What the editing needs from the dialogs and the selection operations built
// elsewhere; each is optional (empty: the step is skipped).
struct TPlotEditLinks {
  // The text dialog for an item; true when it closed with OK.
  std::function<bool(TPlotTextRec&)> openTextDialog;
  std::function<void(TDrawObjectRec&)> openLineDialog;
  // Rectangles, ellipses and pictures.
  std::function<void(TDrawObjectRec&)> openBoxDialog;
  // Axis 0 upper X, 1 lower X, 2 left Y, 3 right Y; true when it closed with OK.
  std::function<bool(int32_t axis)> openModifyAxis;
  std::function<void()> openModifyPlot;
  // Escape asks a running animation to stop.
  std::function<void()> stopAnimation;
  // The 3-D view's focal length, which Up and Down change on a 3-D plot.
  std::function<int32_t()> focalLength;
  std::function<void(int32_t)> setFocalLength;
  // Window feedback: the plot changed (repaint from the records), a part of it
  // changed, only the overlay changed, the cursor and the caption.
  std::function<void()> repaint;
  std::function<void(const TRect&)> invalidate;
  std::function<void()> overlayChanged;
  std::function<void(TPlotCursor)> setCursor;
  std::function<void(const std::string&)> captionChanged;
  std::function<void(bool enabled)> alignButtonEnabled;
};

// What the overlay draws over the plot image.
struct TOverlayShape {
  enum TKind : uint8_t { Line, Rectangle, RoundRectangle, Ellipse } Kind = Rectangle;
  TRect Bounds;  // a line from (Left, Top) to (Right, Bottom)
  TColorValue Color = 0;
  bool Dotted = false;
  int32_t Corner = 0;  // a round rectangle's corner size
};
// Paints the shapes in their colours, one pixel wide, unfilled.
void PaintOverlay(TCanvas& canvas, const std::vector<TOverlayShape>& shapes);

class TPlotGestures {
 public:
  explicit TPlotGestures(TPlotWindow& window);

  TPlotEditLinks Links;

  // Events.
  void MouseDown(TPoint p, TMouseButton button, TKeyState keys);
  void MouseMove(TPoint p, TKeyState keys);
  void MouseUp(TPoint p, TMouseButton button, TKeyState keys);
  void DoubleClick(TPoint p, TKeyState keys);
  // `pointer` is where the mouse is (the read-out starts there).
  void KeyDown(TPlotKey key, TKeyState keys, TPoint pointer);
  void KeyUp(TPlotKey key, TKeyState keys);

  // Hit tests (with their effect on the selection marks, as a press has).
  int32_t InTextRect(TPoint p, bool shift);
  int32_t OnObject(TPoint p, bool shift);
  // The hit rectangles from the working frame.
  void MakeResizeRect();
  // The shapes of the feedback of the operation under way.
  std::vector<TOverlayShape> Overlay() const;

  // Interaction state (cleared when an operation ends).
  enum : int32_t {
    dmLineBody = 0, dmLineStart = 1, dmLineEnd = 2, dmRectangleBody = 3,
    dmTopLeft = 4, dmTopMiddle = 5, dmTopRight = 6, dmRightMiddle = 7,
    dmBottomRight = 8, dmBottomMiddle = 9, dmBottomLeft = 10, dmLeftMiddle = 11,
    dmEllipseBody = 12, dmPictureBody = 13
  };
  TPoint PressPoint, LastPoint;
  int32_t DragMode = 0;
  int32_t AxisEdgeMode = 0;  // 1 left, 2 right, 3 bottom, 4 top edge
  int32_t AxisEdgeStart = 0, AxisEdgeLine = 0;
  bool MovingObjects = false, MovingTexts = false, MovingFrame = false, ResizingFrame = false;
  int32_t HitObjectIndex = -1;
  TShortRect OutlineRect;
  bool IgnoreNextPress = false, RightClick = false;
  TPlotCursor Cursor = TPlotCursor::Arrow;

  // Hit rectangles.
  TRect ResizeHandle, LowerXStrip, UpperXStrip, LeftYStrip, RightYStrip;

  TPlotReadout Readout;

 private:
  TPlotWindow& w_;
  void SetCursor(TPlotCursor c);
  void Repaint();
  void Invalidate(const TRect& r);
  void OverlayChanged();
  void ClearAnimation();
  void MoveSingleObject(TDrawObjectRec& o, TPoint p, int32_t dx, int32_t dy, bool shift);
  void EndAxisEdge();
  void EndResize(bool ctrl);
  void DispatchDoubleClick(TPoint p, TKeyState keys);
  bool NudgeSelection(int32_t dx, int32_t dy);
};

// The rectangle a text item covers: normalised; a vertical text (bottom above
// top) moved down by its font size.
TRect TextHitRect(const TPlotTextRec& t);
// Whether p lies on a line object (the line test of the hit test); `beep`
// tells that p lay in its box but too far beside a nearly vertical line.
bool OnLine(const TDrawObjectRec& line, TPoint p, bool& beep);

}  // namespace ombrel
