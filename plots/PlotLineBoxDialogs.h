// The "Plot Line Characteristics" (TPlotLineDlg) and "Plot Object
// Characteristics" (TPlotBoxDlg) dialogs, engine side: the drawn object
// edited, its line, arrow head, fill, position, lock and animation frame, the
// samples they show, and the common attributes they give every other selected
// object. Both work on a TDrawObjectHost, the list of drawn objects of one
// window: a plot's (TPlotObjectHost) or, with DiagramMode, a diagram's.
//
// Entry points for the Plot window (the forms install ShowPlotLineDlg and
// ShowPlotBoxDlg; unset, nothing is shown):
//   EditPlotLine(window, index)  the line at `index` of the current plot's
//   EditPlotBox(window, index)   drawn objects (a rectangle or an ellipse);
// an unselected object is made the only selected one first. Both take the undo
// copy of the objects, drop it again when nothing was confirmed, and return
// true after OK or Delete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/DrawObjects.h"
#include "platform/DrawingCanvas.h"
#include "platform/PlatformServices.h"
#include "plots/DialogEdit.h"

namespace ombrel {

class TPlotWindow;

// The drawn objects of one window as the dialogs see them.
class TDrawObjectHost {
 public:
  virtual ~TDrawObjectHost() = default;
  // The window's objects in list order.
  virtual std::vector<TDrawObjectRec*> Objects() = 0;
  // Frees the objects `remove` picks and packs the list.
  virtual void RemoveObjects(const std::function<bool(const TDrawObjectRec&)>& remove) = 0;
  virtual void UnselectAll() = 0;
  // The window repaints (after a change).
  virtual void Invalidate() = 0;
  // The animation frame group is offered.
  virtual bool Animated() const { return false; }
  // Position edits may name variables of the main program: the number of
  // `name`, added with `value` when it is absent; 0 when none can be had.
  virtual int16_t PositionVariable(const std::string& name, int32_t value) { return 0; }
  virtual std::string VariableName(int16_t variable) const { return {}; }
  virtual int32_t VariableCount() const { return 0; }
  // The client width of the window (a text box's "Set width to fill window").
  virtual int32_t ClientWidth() const { return 0; }

  int32_t NumSelected();
};

// The current plot's objects in the Plot window.
class TPlotObjectHost : public TDrawObjectHost {
 public:
  explicit TPlotObjectHost(TPlotWindow& window) : window_(window) {}
  std::vector<TDrawObjectRec*> Objects() override;
  void RemoveObjects(const std::function<bool(const TDrawObjectRec&)>& remove) override;
  void UnselectAll() override;
  void Invalidate() override;
  bool Animated() const override;

 private:
  TPlotWindow& window_;
};

// What both dialogs share: the host, the object, the line colour and type,
// the position edits and the animation frame.
class TObjectDlgBase {
 public:
  // A dialog is showing from creation to destruction.
  explicit TObjectDlgBase(TDrawObjectHost& host);
  virtual ~TObjectDlgBase();
  TDrawObjectHost& Host;

  bool DiagramMode = false;
  TDrawObjectRec* EditObject = nullptr;
  int32_t NumSelected = 0;
  std::string Caption;
  int32_t HelpContext = 0;
  TColorValue LineColorBox = kBlack;
  int32_t LineBox = 0;  // "Normal", "Thick", "Dotted"
  bool AnimationGroupVisible = false;
  int32_t SpinFrame = 0;
  bool EqualGreater = true;  // ">=" chosen, else " ="
  bool DeleteVisible = true;
  bool PositionMasks = true;  // the edits take four digits only
  std::string Focus;
  TModalResult ModalResult = mrNone;
  // The screen, for the bounds of the positions.
  int32_t ScreenWidth = 1920, ScreenHeight = 1080;

  // The colour chosen in the colour dialog for the line.
  virtual void LineColorChosen(TColorValue color) { LineColorBox = color; }
  // One entry of the line type list (0..2).
  static void LineBoxDrawItem(TCanvas& canvas, int32_t index, const TRect& rect, bool selectedFocused);

  // Reads a position or size edit into coordinate `c` and variable `v`; false
  // (the dialog stays open, the focus in the edit, a beep) for a refused text.
  bool ReadPositionEdit(TDialogEdit& edit, int32_t upperBound, int16_t& v, int16_t& c);

 protected:
  void ActivateAnimation();
  int16_t FrameOfGroup() const { return static_cast<int16_t>(EqualGreater ? -SpinFrame : SpinFrame); }
  void ShowPosition(TDialogEdit& edit, int16_t variable, int32_t value, bool named);
  void Finish();
  std::string focusStore_;
};

class TPlotLineDlg : public TObjectDlgBase {
 public:
  explicit TPlotLineDlg(TDrawObjectHost& host);

  int32_t ArrowHeadIndex = 0;  // PlainB, FilledB, OpenB, SimpleB, StickB
  int32_t SizeBar = 3;         // 1..10
  bool MoveableB = true, MoveableVisible = true;
  bool DoubleArrowB = false;
  TDialogEdit StartXE{"StartXE", &focusStore_}, StartYE{"StartYE", &focusStore_};
  TDialogEdit EndXE{"EndXE", &focusStore_}, EndYE{"EndYE", &focusStore_};
  bool PositionsEnabled = true;
  bool AllignBtnVisible = false;

  static constexpr int32_t kArrowImageWidth = 80, kArrowImageHeight = 110;

  void FormActivate();
  // The five rows of arrow heads in the track bar's size.
  void DrawArrowHeads(TCanvas& canvas) const;
  // A press on the sample picture picks the row's arrow head.
  void ImageMouseDown(int32_t y);
  TModalResult OKBtnClick();
  void DeleteClick();
};

class TPlotBoxDlg : public TObjectDlgBase {
 public:
  explicit TPlotBoxDlg(TDrawObjectHost& host);

  int32_t CurveBar = 2;  // 0..100, the corner radius
  bool CurveBarVisible = true;
  TColorValue FillColorBox = kWhite;
  int32_t FillStyleBox = 0;  // "None" .. "Horizontal"
  bool TransparentCB = false;
  bool LockedB = false, LockedVisible = true;
  bool TypeGroupsVisible = true;  // "Type", "Line", "Fill": hidden for pictures and text boxes
  TDialogEdit LeftE{"LeftE", &focusStore_}, TopE{"TopE", &focusStore_};
  TDialogEdit WidthE{"WidthE", &focusStore_}, HeightE{"HeightE", &focusStore_};
  bool BoundsEnabled = true;
  bool FillWindowCB = false, FillWindowVisible = false;
  bool AlignBtnVisible = false;
  int32_t ImageHeight = 45;  // the facsimile: 45 for a rectangle, 80 for an ellipse

  static const char* const kFillStyles[8];

  void FormActivate();
  void DrawFacsimile(TCanvas& canvas, TColorValue background) const;
  // One entry of the fill list.
  void FillStyleBoxDrawItem(TCanvas& canvas, int32_t index, const TRect& rect, bool selectedFocused) const;
  void FillColorChosen(TColorValue color);
  void FillStyleBoxChange(int32_t index);
  void FillWindowCBClick(bool checked);
  TModalResult OKBtnClick();
  void DeleteClick();
};

// Shows a dialog modally (the forms install them) and returns its modal result.
extern std::function<TModalResult(TPlotLineDlg&)> ShowPlotLineDlg;
extern std::function<TModalResult(TPlotBoxDlg&)> ShowPlotBoxDlg;

bool EditPlotLine(TPlotWindow& window, int32_t objectIndex);
bool EditPlotBox(TPlotWindow& window, int32_t objectIndex);

}  // namespace ombrel
