/*
 * Edits the appearance, position, lock and animation frame of drawn lines, boxes, ellipses and
 * pictures through two dialogs. EditPlotLine and EditPlotBox make sure the object is selected,
 * make an undo entry and pass a dialog to the installed show function. The dialog reaches its
 * objects through a TDrawObjectHost, which lets the same classes serve plots and, with DiagramMode
 * set, diagrams. FormActivate has to run before the other handlers, because it picks EditObject
 * from the selection marks and fills the controls. OKBtnClick reads the position edits first, then
 * writes the object and passes its style on to the other selected ones.
 */
#include "plots/PlotLineBoxDialogs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/CharTables.h"
#include "core/DrawingPrimitives.h"
#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "plots/PlotWindow.h"

namespace ombrel {

// Run the dialogs and return their modal result. While one is empty, the matching Edit function
// returns false and changes nothing.
std::function<TModalResult(TPlotLineDlg&)> ShowPlotLineDlg;
std::function<TModalResult(TPlotBoxDlg&)> ShowPlotBoxDlg;

// The index is the stored FillStyle value, so the order has to match kFillBrushes below: entry 3
// is "FDiagonal" in both.
const char* const TPlotBoxDlg::kFillStyles[8] = {"None",  "Solid",     "BDiagonal", "FDiagonal",
                                                 "Cross", "DiagCross", "Vertical",  "Horizontal"};

namespace {

constexpr TColorValue kSilver = MakeColor(192, 192, 192);

// Strips spaces and tabs from both ends; a text of nothing else becomes empty, which
// ReadPositionEdit refuses.
std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// The pen of a line type entry (0 "Normal", 1 "Thick", 2 "Dotted").
void SetLinePen(TCanvas& canvas, TColorValue color, int32_t type) {
  canvas.SetPen(color, type == 1 ? 2 : 1);
  // The style is set on each call, so that a dotted pen does not carry over into the next line
  // type.
  canvas.SetPenStyle(type == 2 ? TPenStyle::Dot : TPenStyle::Solid);
}

constexpr TBrushStyle kFillBrushes[8] = {TBrushStyle::Clear,     TBrushStyle::Solid, TBrushStyle::BDiagonal,
                                         TBrushStyle::FDiagonal, TBrushStyle::Cross, TBrushStyle::DiagCross,
                                         TBrushStyle::Vertical,  TBrushStyle::Horizontal};

// Draws one arrow head at `to`, pointing away from `from`. ArrowHeadShape decides whether there is
// anything to draw and whether it is a circle or a polygon. The pen and brush stay changed
// afterwards, so callers set their own again.
void DrawHead(TCanvas& canvas, TPoint from, TPoint to, int32_t size, int32_t kind) {
  const TArrowHeadShape head = ArrowHeadShape(from, to, size, kBlack, kind, 1.0L);
  if (!head.Drawn) return;
  if (head.Circle) {
    canvas.SetPen(head.Fill, 1);
    canvas.SetBrush(head.Fill, TBrushStyle::Solid);
    canvas.Ellipse(head.CircleBounds);
  } else {
    canvas.SetPen(kBlack, 1);
    canvas.SetBrush(head.Fill, TBrushStyle::Solid);
    canvas.Polygon(head.Polygon);
  }
}

}  // namespace

// Counts the selected objects of every kind. A line and a box selected together give 2, which
// disables the position edits in either dialog.
int32_t TDrawObjectHost::NumSelected() {
  int32_t n = 0;
  for (TDrawObjectRec* o : Objects())
    if (o->Selected) ++n;
  return n;
}

// Builds a new list of plain pointers on each call; the plot keeps ownership. Without a current
// plot the list is empty. Pointers taken before RemoveObjects must not be used after it.
std::vector<TDrawObjectRec*> TPlotObjectHost::Objects() {
  std::vector<TDrawObjectRec*> out;
  if (TPlotRec* plot = window_.Current())
    for (auto& o : plot->DrawObjects) out.push_back(o.get());
  return out;
}

void TPlotObjectHost::RemoveObjects(const std::function<bool(const TDrawObjectRec&)>& remove) {
  if (TPlotRec* plot = window_.Current())
    std::erase_if(plot->DrawObjects, [&](const auto& o) { return remove(*o); });
}

void TPlotObjectHost::UnselectAll() { window_.UnselectAll(); }

// Refreshes the plot first and then tells the listener, if one is set.
void TPlotObjectHost::Invalidate() {
  window_.MPRFreshen(window_.PlotNumber);
  if (window_.changed) window_.changed();
}

bool TPlotObjectHost::Animated() const { return window_.Settings.AnimationMode != 0; }

// DialogShowing is tied to the dialog's lifetime, so it is reset however the dialog is left.
TObjectDlgBase::TObjectDlgBase(TDrawObjectHost& host) : Host(host) { DialogShowing = true; }

TObjectDlgBase::~TObjectDlgBase() { DialogShowing = false; }

// Paints one entry of the line type list: a sample line across the middle, 5 pixels in from each
// side. The index is the line type itself, 0 to 2.
void TObjectDlgBase::LineBoxDrawItem(TCanvas& canvas, int32_t index, const TRect& rect, bool selectedFocused) {
  canvas.SetSolidBrush(kWhite);
  canvas.FillRect(rect);
  if (selectedFocused) {
    canvas.SetSolidBrush(kBlack);
    canvas.FrameRect(rect);
  }
  SetLinePen(canvas, kBlack, index);
  const int32_t y = (rect.Top + rect.Bottom) / 2;
  canvas.MoveTo(rect.Left + 5, y);
  canvas.LineTo(rect.Right - 5, y);
  // Entry 2 leaves a dotted pen, which would otherwise show in whatever is drawn next on this
  // canvas.
  canvas.SetPenStyle(TPenStyle::Solid);
}

// Reads a position as a number or, for a single selected diagram object, as a variable name. A
// number goes to c and sets v to 0; a name goes to v and leaves c as it was. A refusal changes
// neither, beeps, puts the focus on the edit and sets ModalResult to mrNone. upperBound limits
// just the current value handed to PositionVariable, not a typed number.
bool TObjectDlgBase::ReadPositionEdit(TDialogEdit& edit, int32_t upperBound, int16_t& v, int16_t& c) {
  const std::string text = Trimmed(edit.Value);
  auto reject = [&] {
    ModalResult = mrNone;
    edit.SetFocus();
    Focus = edit.Name;
    Platform().Beep();
    return false;
  };
  if (text.empty()) return reject();
  if (DiagramMode && NumSelected == 1) {
    // None of these characters may occur in a name. The minus sign is among them, so "-5" is
    // refused here although it is accepted when names are not in use.
    static const std::string kForbidden = " =+-*/^(){},:;\"\r~";
    if (text.find_first_of(kForbidden) != std::string::npos) return reject();
    // A text that starts with a digit or a point is taken as a number and falls through to the
    // parsing below; "x1" is looked up as a variable.
    if (!IsDigit(text[0]) && text[0] != '.') {
      const int16_t found = Host.PositionVariable(text, std::clamp<int32_t>(c, 0, upperBound));
      if (found <= 0) return reject();
      v = found;
      return true;
    }
  }
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be used up and fit 16 bits: "12a" stops early and 70000 is out of range,
  // so both are refused.
  if (ec != std::errc() || end != text.data() + text.size() || value < -32768 || value > 32767) return reject();
  v = 0;
  c = static_cast<int16_t>(value);
  return true;
}

// The sign of AnimationFrame carries the comparison and its size the frame: -12 gives SpinFrame 12
// with EqualGreater set, 12 gives the same frame with it cleared. Zero counts as EqualGreater.
void TObjectDlgBase::ActivateAnimation() {
  AnimationGroupVisible = !DiagramMode && Host.Animated();
  EqualGreater = true;
  if (AnimationGroupVisible && EditObject) {
    SpinFrame = std::abs(EditObject->AnimationFrame);
    EqualGreater = EditObject->AnimationFrame <= 0;
  }
}

// Variable numbers start at 1; 0 means that the position is a plain number.
void TObjectDlgBase::ShowPosition(TDialogEdit& edit, int16_t variable, int32_t value, bool named) {
  edit.Value = named && variable >= 1 ? Host.VariableName(variable) : std::to_string(value);
}

// Deleting ends here as well as OK, so both return mrOK and RunObjectDialog keeps the undo entry.
void TObjectDlgBase::Finish() {
  ModelSaved = false;
  ModalResult = mrOK;
}

TPlotLineDlg::TPlotLineDlg(TDrawObjectHost& host) : TObjectDlgBase(host) {
  Caption = "Plot Line Characteristics";
  HelpContext = 69;
}

// Takes the first selected line as the object to edit. A diagram without one falls back to the
// last object in the list; a plot cancels the dialog before any control is filled.
void TPlotLineDlg::FormActivate() {
  EditObject = nullptr;
  TDrawObjectRec* last = nullptr;
  for (TDrawObjectRec* o : Host.Objects()) {
    last = o;
    if (o->Selected && o->Kind == okLine) {
      EditObject = o;
      break;
    }
  }
  if (DiagramMode) {
    if (!EditObject) EditObject = last;
    MoveableB = true;
    MoveableVisible = false;
    Caption = "Diagram Line Characteristics";
    PositionMasks = false;
  }
  NumSelected = Host.NumSelected();
  if (!EditObject) {
    ModalResult = mrCancel;
    return;
  }
  DeleteVisible = true;
  AllignBtnVisible = false;
  ActivateAnimation();
  TDrawObjectRec& o = *EditObject;
  SizeBar = std::clamp<int32_t>(o.ArrowSize, 1, 10);
  // The record stores the opposite of the check box: SingleArrow 0 means a head at both ends.
  DoubleArrowB = o.SingleArrow == 0;
  ArrowHeadIndex = std::clamp<int32_t>(o.ArrowHead, 0, 4);
  if (!DiagramMode) MoveableB = o.Locked == 0;
  LineColorBox = o.LineColor;
  // Stored styles run from 1 to 3, list entries from 0 to 2: style 3 shows as entry 2, "Dotted",
  // and OK adds the 1 again. A stored 0 is shown as entry 0.
  LineBox = std::clamp<int32_t>(o.LineStyle, 1, 3) - 1;
  // Names are offered for a single selected object, the same condition under which
  // ReadPositionEdit accepts them.
  const bool named = DiagramMode && NumSelected == 1;
  if (named)
    for (int16_t& v : o.CoordinateVariables)
      if (v > Host.VariableCount()) v = 0;
  // For a line, variables 2 and 3 belong to the end point; the box dialog uses the same two slots
  // for width and height.
  ShowPosition(StartXE, o.CoordinateVariables[0], o.Bounds.Left, named);
  ShowPosition(StartYE, o.CoordinateVariables[1], o.Bounds.Top, named);
  ShowPosition(EndXE, o.CoordinateVariables[2], o.Bounds.Right, named);
  ShowPosition(EndYE, o.CoordinateVariables[3], o.Bounds.Bottom, named);
  PositionsEnabled = NumSelected <= 1;
}

// Shows the five head kinds in rows 22 pixels apart, with their lines at y = 10, 32, 54, 76 and
// 98. ImageMouseDown relies on this spacing.
void TPlotLineDlg::DrawArrowHeads(TCanvas& canvas) const {
  canvas.SetSolidBrush(kSilver);
  canvas.FillRect({0, 0, kArrowImageWidth, kArrowImageHeight});
  const int32_t a = SizeBar;
  for (int32_t row = 0; row < 5; ++row) {
    const int32_t y = 10 + 22 * row;
    const TPoint start{2, y}, end{kArrowImageWidth - 4, y};
    // Set again in each row, because DrawHead leaves its own pen behind.
    canvas.SetPen(kBlack, 1);
    canvas.SetPenStyle(TPenStyle::Solid);
    canvas.MoveTo(start.X, y);
    canvas.LineTo(end.X, y);
    if (row == 0) continue;
    // The dot sits inside the line's end rather than over it.
    const int32_t pull = row == ahFilledCircle ? a : 0;
    DrawHead(canvas, start, {end.X - pull, y}, a, row);
    if (DoubleArrowB) DrawHead(canvas, end, {start.X + pull, y}, a, row);
  }
  canvas.SetBrush(kWhite, TBrushStyle::Solid);
}

// Maps a click to its row: y = 50 gives 50 / 22 = 2, and anything below the last row counts as row
// 4.
void TPlotLineDlg::ImageMouseDown(int32_t y) { ArrowHeadIndex = std::clamp(y / 22, 0, 4); }

TModalResult TPlotLineDlg::OKBtnClick() {
  if (!EditObject) return ModalResult = mrCancel;
  TDrawObjectRec& o = *EditObject;
  // The positions are read first, so that a refused one leaves the object as it was.
  std::array<int16_t, 4> vars = o.CoordinateVariables;
  int16_t left = o.Bounds.Left, top = o.Bounds.Top, right = o.Bounds.Right, bottom = o.Bounds.Bottom;
  // Reading stops at the first refused edit, so that one keeps the focus. ModalResult is then
  // mrNone and nothing has been written.
  if (!ReadPositionEdit(StartXE, ScreenWidth - 10, vars[0], left) ||
      !ReadPositionEdit(StartYE, ScreenHeight - 10, vars[1], top) ||
      !ReadPositionEdit(EndXE, ScreenWidth, vars[2], right) ||
      !ReadPositionEdit(EndYE, ScreenHeight, vars[3], bottom))
    return ModalResult;
  o.ArrowHead = static_cast<uint8_t>(ArrowHeadIndex);
  o.LineColor = LineColorBox;
  o.ArrowSize = static_cast<int16_t>(SizeBar);
  o.SingleArrow = DoubleArrowB ? 0 : 1;
  o.LineStyle = static_cast<int16_t>(LineBox + 1);
  o.Locked = MoveableB ? 0 : 1;
  o.CoordinateVariables = vars;
  o.Bounds = {left, top, right, bottom};
  if (!DiagramMode && AnimationGroupVisible) o.AnimationFrame = FrameOfGroup();
  const std::vector<TDrawObjectRec*> objects = Host.Objects();
  // In a diagram the lock applies to all objects together, selected or not.
  if (DiagramMode)
    for (TDrawObjectRec* other : objects) other->Locked = o.Locked;
  // Style, lock and frame go to the other selected objects. Their bounds are left out, so a group
  // keeps its layout.
  for (TDrawObjectRec* other : objects) {
    if (other == &o || !other->Selected) continue;
    other->LineStyle = o.LineStyle;
    other->LegacyLineColor = o.LegacyLineColor;
    other->LineColor = o.LineColor;
    other->ArrowHead = o.ArrowHead;
    other->Locked = o.Locked;
    other->ArrowSize = o.ArrowSize;
    if (!DiagramMode) other->AnimationFrame = o.AnimationFrame;
  }
  // The marks are cleared before the refresh, so that the redraw finds nothing selected.
  Host.UnselectAll();
  Host.Invalidate();
  Finish();
  return ModalResult;
}

void TPlotLineDlg::DeleteClick() {
  Host.RemoveObjects([](const TDrawObjectRec& o) { return o.Selected && o.Kind == okLine; });
  // The edited line may be among those just removed, so the pointer must not be kept. A later
  // OKBtnClick would then cancel.
  EditObject = nullptr;
  Host.Invalidate();
  Finish();
}

TPlotBoxDlg::TPlotBoxDlg(TDrawObjectHost& host) : TObjectDlgBase(host) {
  Caption = "Plot Object Characteristics";
  HelpContext = 238;
}

// Takes the first selected object of a fitting kind; text boxes count in a diagram only. Without
// one the dialog is cancelled.
void TPlotBoxDlg::FormActivate() {
  EditObject = nullptr;
  for (TDrawObjectRec* o : Host.Objects()) {
    const bool kind = o->Kind == okBox || o->Kind == okEllipse || o->Kind == okPicture ||
                      (DiagramMode && o->Kind == okTextBox);
    if (o->Selected && kind) {
      EditObject = o;
      break;
    }
  }
  NumSelected = Host.NumSelected();
  if (!EditObject) {
    ModalResult = mrCancel;
    return;
  }
  TDrawObjectRec& o = *EditObject;
  HelpContext = o.Kind == okEllipse ? 239 : 238;
  if (DiagramMode) {
    PositionMasks = false;
    Caption = "Diagram Object Characteristics";
    LockedVisible = false;
  } else {
    LockedVisible = true;
  }
  DeleteVisible = true;
  AlignBtnVisible = false;
  BoundsEnabled = NumSelected < 2;
  ActivateAnimation();
  TypeGroupsVisible = o.Kind != okPicture && o.Kind != okTextBox;
  FillWindowVisible = o.Kind == okTextBox;
  if (FillWindowVisible) FillWindowCB = o.FillWindow != 0;
  // A reference, so the swaps below put the record's own edges in order: Left 90 and Right 30
  // become 30 and 90, which shows as width 60 rather than -60.
  TShortRect& b = o.Bounds;
  if (b.Right < b.Left) std::swap(b.Left, b.Right);
  if (b.Bottom < b.Top) std::swap(b.Top, b.Bottom);
  const bool named = DiagramMode && NumSelected == 1;
  if (named)
    for (int16_t& v : o.CoordinateVariables)
      if (v < 0 || v > Host.VariableCount()) v = 0;
  ShowPosition(LeftE, o.CoordinateVariables[0], b.Left, named);
  ShowPosition(TopE, o.CoordinateVariables[1], b.Top, named);
  ShowPosition(WidthE, o.CoordinateVariables[2], b.Right - b.Left, named);
  ShowPosition(HeightE, o.CoordinateVariables[3], b.Bottom - b.Top, named);
  LockedB = o.Locked != 0;
  LineColorBox = o.LineColor;
  LineBox = std::clamp<int32_t>(o.LineStyle, 1, 3) - 1;
  FillColorBox = o.FillColor;
  FillStyleBox = std::clamp<int32_t>(o.FillStyle, 0, 7);
  TransparentCB = o.Transparent != 0;
  if (o.Kind == okEllipse) {
    CurveBarVisible = false;
    ImageHeight = 80;
  } else {
    CurveBar = std::clamp<int32_t>(o.CornerRadius(), 0, 100);
    CurveBarVisible = true;
    ImageHeight = 45;
  }
}

// Draws a sample of the current settings. An ellipse keeps the object's proportions within a 60
// pixel square; the other kinds share a fixed rectangle with the chosen corner size.
void TPlotBoxDlg::DrawFacsimile(TCanvas& canvas, TColorValue background) const {
  if (!EditObject) return;
  canvas.SetSolidBrush(background);
  canvas.FillRect({0, 0, 80, ImageHeight});
  SetLinePen(canvas, LineColorBox, LineBox);
  canvas.SetBrush(FillColorBox, kFillBrushes[std::clamp(FillStyleBox, 0, 7)]);
  if (EditObject->Kind == okEllipse) {
    const int32_t w = std::abs(EditObject->Bounds.Right - EditObject->Bounds.Left);
    const int32_t h = std::abs(EditObject->Bounds.Bottom - EditObject->Bounds.Top);
    int32_t width = 60, height = 60;
    // A flat or empty ellipse shows as a circle rather than dividing by zero.
    if (w > h && w > 0) height = static_cast<int32_t>(std::lround(60.0 * h / w));
    else if (h > w) width = static_cast<int32_t>(std::lround(60.0 * w / h));
    // Centres the ellipse in the square, which has a 10 pixel margin. For bounds of 200 by 100 the
    // height becomes 30 and the top (60 - 30) / 2 + 10 = 25. Equal sides keep the full 60 by 60.
    const int32_t left = (60 - width) / 2 + 10, top = (60 - height) / 2 + 10;
    canvas.Ellipse({left, top, left + width, top + height});
  } else {
    canvas.RoundRect({10, 10, 70, 40}, CurveBar, CurveBar);
  }
  canvas.SetPenStyle(TPenStyle::Solid);
  canvas.SetBrush(kWhite, TBrushStyle::Solid);
}

void TPlotBoxDlg::FillStyleBoxDrawItem(TCanvas& canvas, int32_t index, const TRect& rect, bool selectedFocused) const {
  canvas.SetSolidBrush(kWhite);
  canvas.FillRect(rect);
  // A solid white fill could not be told from the white background, so that entry is written out
  // as "Opaque". Like "None", it gets no focus frame.
  const bool white = FillColorBox == kWhite;
  if ((index >= 2 || (index == 1 && !white)) && selectedFocused) {
    canvas.SetSolidBrush(kBlack);
    canvas.FrameRect(rect);
  }
  canvas.SetTextBackground(false, kWhite);
  if (index == 0) {
    canvas.TextOut(rect.Left + 5, rect.Top + 2, "None");
  } else if (index == 1 && white) {
    canvas.TextOut(rect.Left + 5, rect.Top + 2, "Opaque");
  } else {
    const TRect inner{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    canvas.SetPen(kWhite, 1);
    canvas.SetPenStyle(TPenStyle::Solid);
    canvas.SetBrush(FillColorBox, kFillBrushes[std::clamp(index, 1, 7)]);
    canvas.RoundRect(inner, 0, 0);
    canvas.SetSolidBrush(kWhite);
    canvas.FrameRect(inner);
  }
}

// Keeps colour and style consistent together with FillStyleBoxChange: a colour other than white
// turns "None" into "Solid", and choosing "None" sets the colour back to white.
void TPlotBoxDlg::FillColorChosen(TColorValue color) {
  FillColorBox = color;
  if (color != kWhite && FillStyleBox == 0) FillStyleBox = 1;
}

void TPlotBoxDlg::FillStyleBoxChange(int32_t index) {
  FillStyleBox = std::clamp(index, 0, 7);
  if (FillStyleBox == 0) FillColorBox = kWhite;
}

// While checked, the width follows the client width and cannot be typed. Unchecking frees the edit
// but leaves that number in it.
void TPlotBoxDlg::FillWindowCBClick(bool checked) {
  FillWindowCB = checked;
  if (checked) WidthE.Value = std::to_string(Host.ClientWidth());
  WidthE.Enabled = !checked;
}

TModalResult TPlotBoxDlg::OKBtnClick() {
  if (!EditObject) return ModalResult = mrCancel;
  TDrawObjectRec& o = *EditObject;
  std::array<int16_t, 4> vars = o.CoordinateVariables;
  TShortRect b = o.Bounds;
  // With several objects selected the edits are not read, and each object keeps its own position
  // and size.
  if (BoundsEnabled) {
    int16_t width = static_cast<int16_t>(b.Right - b.Left), height = static_cast<int16_t>(b.Bottom - b.Top);
    if (!ReadPositionEdit(LeftE, ScreenWidth - 10, vars[0], b.Left) ||
        !ReadPositionEdit(TopE, ScreenHeight - 10, vars[1], b.Top) ||
        !ReadPositionEdit(WidthE, ScreenWidth, vars[2], width) ||
        !ReadPositionEdit(HeightE, ScreenHeight, vars[3], height))
      return ModalResult;
    // The right and bottom edges are rebuilt from the size, so changing Left moves the box: edges
    // 10 and 110 with Left set to 40 give 40 and 140.
    b.Right = static_cast<int16_t>(b.Left + width);
    b.Bottom = static_cast<int16_t>(b.Top + height);
  }
  o.ArrowHead = 0;
  o.LegacyLineColor = 0;
  o.LineColor = LineColorBox;
  o.LineStyle = static_cast<int16_t>(LineBox + 1);
  o.Locked = LockedB ? 1 : 0;
  o.FillColor = FillColorBox;
  o.FillStyle = static_cast<int16_t>(FillStyleBox);
  o.Transparent = TransparentCB ? 1 : 0;
  // A box keeps its corner radius in ArrowSize, the field that holds the head size of a line.
  if (o.Kind == okBox) o.ArrowSize = static_cast<int16_t>(CurveBar);
  else if (o.Kind == okEllipse) o.ArrowSize = 0;
  if (BoundsEnabled) {
    o.Bounds = b;
    o.CoordinateVariables = vars;
    if (o.Kind == okTextBox) o.FillWindow = FillWindowCB ? 1 : 0;
  }
  if (!DiagramMode && AnimationGroupVisible) o.AnimationFrame = FrameOfGroup();
  if (NumSelected > 1) {
    for (TDrawObjectRec* other : Host.Objects()) {
      if (other == &o || !other->Selected) continue;
      other->LineStyle = o.LineStyle;
      other->LineColor = o.LineColor;
      other->LegacyLineColor = o.LegacyLineColor;
      other->FillColor = o.FillColor;
      other->FillStyle = o.FillStyle;
      other->ArrowSize = o.Kind == okEllipse ? 0 : o.ArrowSize;
      other->ArrowHead = 0;
      other->Locked = o.Locked;
      if (!DiagramMode) other->AnimationFrame = o.AnimationFrame;
    }
  }
  Host.UnselectAll();
  Host.Invalidate();
  Finish();
  return ModalResult;
}

void TPlotBoxDlg::DeleteClick() {
  const bool diagram = DiagramMode;
  Host.RemoveObjects([diagram](const TDrawObjectRec& o) {
    return o.Selected && (o.Kind == okBox || o.Kind == okEllipse || o.Kind == okPicture ||
                          (diagram && o.Kind == okTextBox));
  });
  // The edited object may just have been removed.
  EditObject = nullptr;
  Host.Invalidate();
  Finish();
}

namespace {

// Checks that a dialog, a plot and an object of the right kind exist, then runs the dialog.
// Returns true when it closed with mrOK, which includes a deletion.
template <class Dialog>
bool RunObjectDialog(TPlotWindow& window, int32_t index, bool (*fits)(uint8_t),
                     const std::function<TModalResult(Dialog&)>& show) {
  TPlotRec* plot = window.Current();
  if (!plot || !show || index < 0 || index >= static_cast<int32_t>(plot->DrawObjects.size())) return false;
  TDrawObjectRec& object = *plot->DrawObjects[static_cast<size_t>(index)];
  if (!fits(object.Kind)) return false;
  // An object that is already selected leaves the selection alone, so a group can be edited
  // together. Otherwise it becomes the sole selection, since FormActivate finds its object by the
  // marks and not by this index.
  if (!object.Selected) {
    window.UnselectAll();
    object.Selected = 1;
  }
  window.ClearUndo();
  // Made before the dialog opens, because the dialog writes straight into the plot's records. Any
  // result other than mrOK drops the entry again.
  window.MakeUndo(TPlotWindow::kUndoObjects);
  TPlotObjectHost host(window);
  Dialog dialog(host);
  const TModalResult result = show(dialog);
  if (result != mrOK) window.ClearUndo();
  return result == mrOK;
}

}  // namespace

bool EditPlotLine(TPlotWindow& window, int32_t objectIndex) {
  return RunObjectDialog<TPlotLineDlg>(window, objectIndex, [](uint8_t k) { return k == okLine; }, ShowPlotLineDlg);
}

// Text boxes are not accepted here, although the dialog handles them in a diagram.
bool EditPlotBox(TPlotWindow& window, int32_t objectIndex) {
  return RunObjectDialog<TPlotBoxDlg>(
      window, objectIndex, [](uint8_t k) { return k == okBox || k == okEllipse || k == okPicture; }, ShowPlotBoxDlg);
}

}  // namespace ombrel
