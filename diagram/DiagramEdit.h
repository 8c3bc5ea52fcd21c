// The edit-mode mouse and keys of a diagram window: what lies under a point,
// the selection and its counts, drags of items and objects, resizing by the
// handles, the rubber band, hot-area drawing, double clicks, drawing order and
// the drawing of new lines, rectangles and ellipses. Each operation is a state
// that the press, the moves and the release carry on, so nothing waits in a
// loop of its own; the window feeds its events in and paints the overlay.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/DrawObjects.h"
#include "diagram/DiagramInputs.h"
#include "diagram/DiagramRecords.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

enum class TEditButton : uint8_t { Left, Right, Middle };

struct TEditShift {
  bool Shift = false, Ctrl = false, Alt = false;
};

enum class TEditKey : uint8_t { Other, Left, Up, Right, Down, Delete, Escape, Control, Shift };

enum class TEditCursor : uint8_t {
  Arrow, Drag, MultiDrag, SizeAll, SizeNWSE, SizeNS, SizeNESW, SizeWE, HandPoint, Cross,
};

// The tools that stay pressed while a new object is drawn.
enum class TDrawTool : uint8_t { None, Line, Box, Ellipse };

// The two pop-up menus of a right press: one element, or several.
enum class TEditMenu : uint8_t { Single, Multiple };

// What the window paints over the diagram while an operation runs (diagram
// coordinates; a line's rectangle holds its start and end).
struct TEditOverlay {
  enum TKind : uint8_t { None, SelectionBand, HotAreaFrame, PictureFrame, NewLine, NewBox, NewEllipse };
  TKind Kind = None;
  TRect Rect;
  TDrawObjectRec Style;  // a new object's look
};

// Grab kinds of a hit drawn object.
enum TGrabKind : uint8_t {
  gkLineBody = 0, gkLineStart = 1, gkLineEnd = 2, gkBoxBody = 3,
  gkTopLeft = 4, gkTopMiddle = 5, gkTopRight = 6, gkRightMiddle = 7,
  gkBottomRight = 8, gkBottomMiddle = 9, gkBottomLeft = 10, gkLeftMiddle = 11,
  gkEllipseBody = 12, gkPictureBody = 13, gkTextBoxBody = 14,
};

// What the editor needs of its window beyond the input controls. Defaults do
// nothing, so a window without a given control simply lacks its effect.
class TDiagramEditHost : public TDiagramWindowControls {
 public:
  virtual TInputEditState& EditState() = 0;
  virtual bool Printing() const { return false; }
  virtual int32_t ClientWidth() const { return 500; }
  virtual int32_t ClientHeight() const { return 250; }
  // The tool bar's rectangle in diagram coordinates; empty while hidden.
  virtual TRect ToolBarRect() const { return {}; }
  virtual void MoveToolBarTo(int32_t left, int32_t top) {}
  virtual void SetEditCursor(TEditCursor cursor) {}
  // The hint label at (x, y) in diagram coordinates; an empty hint hides it.
  virtual void ShowHint(int32_t x, int32_t y, const std::string& hint) {}
  virtual void PopupMenu(TEditMenu menu, bool groupOrUngroup, int32_t x, int32_t y) {}
  // The focused control is a formatted-text box's editor (it takes arrows and Delete).
  virtual bool RichTextFocused() const { return false; }
  virtual void ClearActiveControl() {}
  // The mouse cursor in diagram coordinates.
  virtual TPoint CursorPoint() const { return {}; }
  virtual void RepaintAll() {}
  virtual void OverlayChanged() {}
  virtual void ScrollVertically(int32_t by) {}
  // Hot area `number` (1-based) was made: its child window.
  virtual void HotAreaAdded(int32_t number) {}
  virtual void ShowChildWindow(int32_t number) {}
  virtual void FitToScreen() {}
  // A formatted-text box's or picture's control follows its object's rectangle.
  virtual void FitObjectControl(TDiagramObject& object) {}
  virtual void MoveEdit(int32_t dx, int32_t dy) {}
  // The item's drop-down goes with it.
  virtual void DropDownGone(TDiagramTextRec& item) {}
  // A drawing tool pops up.
  virtual void ToolPoppedUp(TDrawTool tool) {}
  // Buttons of this window that are controls (left to the window).
  virtual void MoveButtonsBy(int32_t dx, int32_t dy) {}
};

// Work of other parts that the editor starts; empty links do nothing.
struct TDiagramEditorLinks {
  // The Modify Hot Area Information dialog for hot area `number` (1-based).
  std::function<void(int32_t window, int32_t number)> modifyHotArea;
  // Select All with a selected formatted-text box: all of its text.
  std::function<void(int32_t window, int32_t object)> selectAllRichText;
  // The pop-up menus' Cut, Copy, Group and Ungroup.
  std::function<void(int32_t window)> cut, copy, group, ungroup;
};
extern TDiagramEditorLinks DiagramEditorLinks;

class TDiagramEditor {
 public:
  explicit TDiagramEditor(TDiagramEditHost& host);

  // Hit tests (diagram coordinates).
  int32_t OnObject(TPoint p, TEditShift shift);
  int32_t InHotArea(TPoint p, TEditShift shift) const;
  bool HitTextItem(TPoint p, TEditShift shift);

  // Selection.
  int32_t NTextSelected();
  int32_t NObjectItemsSelected();
  void SetFirstSelectedText();
  void UnselectAll();
  void DoSelectAll();
  void DeletefromMenu();

  // Drawing order of the single selected object (or item).
  void MoveForward();
  void MovetoFront();
  void MoveBackward();
  void MovetoBack();

  // Events (window coordinates, as the window's events give them).
  void KeyDown(TEditKey key, TEditShift shift);
  void KeyUp(TEditKey key, TEditShift shift);
  void MouseWheel(int32_t delta);
  void MouseDown(TEditButton button, TEditShift shift, int32_t x, int32_t y);
  void MouseMove(TEditShift shift, int32_t x, int32_t y);
  void MouseUp(TEditButton button, TEditShift shift, int32_t x, int32_t y);
  void DoubleClick(TEditShift shift);
  // The press that a tool-bar press forwards (the tool bar is then dragged).
  void ToolBarMouseDown(TEditButton button, TEditShift shift, int32_t x, int32_t y);
  // The input edit was pressed.
  void EditMouseDown();
  // Properties of the pop-up menus: the double click at the last press.
  void Properties();

  // New objects: the tools and what ends them early.
  void LineButtonClick(bool repeat);
  void BoxButtonClick();
  void CircleButtonClick();
  void AddLine();
  void AddBox(uint8_t kind);
  // The window lost the mouse or changed mode: a new object still waiting for
  // its first press is dropped.
  void DropPendingObject();
  // The line tool was clicked up while it repeats.
  void EndLineRepeat();
  TDrawTool PressedTool() const { return tool_; }
  bool DrawingNewObject() const { return newObject_ != NewNone; }

  const TEditOverlay& Overlay() const { return overlay_; }

  // The selection state.
  int32_t HitObjectIndex = -1;
  uint8_t GrabKind = 0;
  int32_t HitObject = -1;
  int32_t HitText = -1;
  int32_t FirstSelectedText = -1;
  int32_t HotCacheIndex = -1;
  uint32_t HotCacheTick = 0;
  bool HotAreaHighlight = false;

  // The mouse state.
  TPoint PressPoint;
  TPoint LastPoint;
  uint32_t PressTick = 0;
  TRect StartRect;
  bool ToolBarDrag = false, ObjectDrag = false, TextDrag = false, PictureDrag = false;
  bool HotAreaDrawing = false;
  TRect HotAreaRect;
  TRect PictureFrame;
  bool DoubleClickMarker = false;
  bool RightPress = false;
  bool SelectionBand = false;

 private:
  int32_t Window() const { return host_.Number(); }
  bool EditMode() const { return !host_.RunMode(); }
  TPoint ToDiagram(int32_t x, int32_t y) const { return {x + host_.ScrollX(), y + host_.ScrollY()}; }
  bool OnToolBar(TPoint p) const;
  void SelectObjectBody(int32_t index, uint8_t grab, TEditShift shift);
  void DragSelectedObjects(TPoint p, TEditShift shift);
  void DragSelectedTextItems(TPoint p);
  void MoveSelectionBy(int32_t dx, int32_t dy);
  void MoveHotAreaBy(int32_t dx, int32_t dy);
  void ReleaseHotArea();
  void ReleasePicture(TPoint p, TEditShift shift);
  void EndSelectionBand(bool cancelled);
  void MoveElement(bool objects, int32_t from, int32_t to);
  void BeginNewObject(uint8_t kind);
  void FinishNewObject();
  void CancelNewObject();
  void SetOverlay(TEditOverlay::TKind kind, const TRect& r);
  void EditTextDialog(int32_t item);
  void EditObjectDialog(int32_t object);

  TDiagramEditHost& host_;
  TEditOverlay overlay_;
  enum TNewObject : uint8_t { NewNone, NewWaiting, NewDrawing };
  TNewObject newObject_ = NewNone;
  TDrawTool tool_ = TDrawTool::None;
  int32_t newIndex_ = -1;
  bool repeatLines_ = false;
  TPoint newStart_;
  long double aspect_ = 0;
  bool aspectFinite_ = false;
};

}  // namespace ombrel
