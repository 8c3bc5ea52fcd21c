/*
 * Backs the dialog that edits the curves, frame, colours and ticks of the current plot.
 * FormActivate takes undo copies and loads the plot records into plain control fields,
 * SetPlotLineInfo reloads those fields for the curve clicked, and ApplyToCurve writes them back.
 * Edits go straight into the live plot, so Cancel works by moving the undo copies back, while OK
 * drops the deleted items and leaves the undo flags set. Curves are addressed by 1-based numbers
 * that must match the list rows, which is why deleting renumbers the texts that refer to them.
 * ShowModifyPlot runs the calls in the required order: create, activate, show, destroy.
 */
#include "plotsetup/ModifyPlotDialog.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/DisplayFonts.h"
#include "core/EditValueChecks.h"
#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/UnitSettings.h"
#include "core/WindowLinks.h"
#include "plotsetup/CurveDescription.h"
#include "plotsetup/DeletePlotDialog.h"
#include "plotsetup/ErrorBarDialog.h"
#include "plots/HotWireDialog.h"
#include "plots/PlotRemap.h"
#include "plots/PlotWindow.h"
#include "tables/TableStore.h"

namespace ombrel {

std::function<TModalResult(TModPlot&)> ShowModPlotDlg;

namespace {

// Ratio of the real frame size to the size shown. FrameText divides by it and ReadFrameSize
// multiplies by it, so both must use the same value: 420 pixels at 96 per inch are 4.375 in and
// are shown as 5.00 in.
constexpr Extended kFrameScale = 0.875L;
constexpr Extended kCmPerInch = 2.54L;

std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// Saturates instead of wrapping when a control value goes into a 16-bit record field: 40000
// becomes 32767, not a negative number.
int16_t Short(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

}  // namespace

TModPlot::TModPlot(TPlotWindow& window) : window_(window) {}

void TModPlot::FormCreate() {
  DialogShowing = true;
  ExchangeCount = 0;
}

void TModPlot::FormDestroy() {
  removedTexts_.clear();
  DataChanges.Release();
  DialogShowing = false;
}

// The range test comes first, so TableWindow is asked only for sources 1 to 4.
bool TModPlot::HasTableWindow(const TCurveRec& c) const {
  return c.Source >= 1 && c.Source <= 4 && TableWindow(c.Source) != nullptr;
}

// Fills slot 0 from the first curve and slot 1 from curves on side 2, the last such curve winning.
// Slot 0 is taken without looking at the first curve's side, so it relies on that curve being on
// side 1, which CheckX2Y2Scales restores. The result tells whether side 2 is in use; if not, slot
// 1 keeps its old content.
bool TModPlot::ScanX2Scales() {
  bool any = false;
  if (const TCurveRec* first = Plot ? Plot->FirstCurve() : nullptr)
    Scales[0] = {first->XMin, first->XMax, first->XInterval, first->XDigits, first->XFormat};
  if (Plot) {
    for (const auto& c : Plot->Curves) {
      if (c->XSide != 2) continue;
      Scales[1] = {c->XMin, c->XMax, c->XInterval, c->XDigits, c->XFormat};
      any = true;
    }
  }
  return any;
}

// Does for Y what ScanX2Scales does for X, with slots 2 and 3.
bool TModPlot::ScanY2Scales() {
  bool any = false;
  if (const TCurveRec* first = Plot ? Plot->FirstCurve() : nullptr)
    Scales[2] = {first->YMin, first->YMax, first->YInterval, first->YDigits, first->YFormat};
  if (Plot) {
    for (const auto& c : Plot->Curves) {
      if (c->YSide != 2) continue;
      Scales[3] = {c->YMin, c->YMax, c->YInterval, c->YDigits, c->YFormat};
      any = true;
    }
  }
  return any;
}

// Returns early, leaving the controls as they were, when CurrentPlotNo is out of range or the
// window has no current plot. The scans and AnimationVisible must be set before FillCurveList,
// because that ends in SetPlotLineInfo, which reads them.
void TModPlot::FormActivate() {
  if (CurrentPlotNo < 1 || CurrentPlotNo > static_cast<int32_t>(PlotList.size())) return;
  const bool english = EnglishUnits(UnitSettings);
  WidthLabel = HeightLabel = english ? "in" : "cm";
  window_.MPRFreshen(CurrentPlotNo);
  Plot = window_.Current();
  if (!Plot) return;
  HelpContext = 66;
  TPlotSettingsRec& s = window_.Settings;
  window_.DragStartRight = s.PlotRect.Right;
  window_.DragStartBottom = s.PlotRect.Bottom;
  window_.ClearUndo();
  MajorTickSpin = s.MajorTickSize;
  MinorTickSpin = s.MinorTickSize;
  AnimationVisible = s.AnimationMode != 0;
  UpperXInUse = ScanX2Scales();
  RightYInUse = ScanY2Scales();
  // ExchangeXY does not swap the side fields, so the exchange is offered only while no curve uses
  // a second X or Y axis.
  xChangeAllowed_ = !(UpperXInUse || RightYInUse);
  XChangeEnabled = xChangeAllowed_;
  if (!xChangeAllowed_) XChange = false;
  X1Enabled = X2Enabled = UpperXInUse;
  Y1Enabled = Y2Enabled = RightYInUse;
  FillCurveList();
  MakeBackup();
  DeletedCurves.clear();
  TitleEdit = Plot->Title;
  SetMessageParam(1, std::to_string(window_.PlotNumber));
  Caption = GetMessageText(448) + ": " + Plot->Title;
  SelectedCount = 1;
  DataChanges.SelectedCount = 1;
}

// Takes the copies that CancelBtnClick moves back, so it must run before the first edit. The white
// background flag is also kept separately, and Cancel writes it after restoring the settings.
void TModPlot::MakeBackup() {
  window_.ClearUndo();
  window_.MakeUndo(TPlotWindow::kUndoTexts | TPlotWindow::kUndoObjects | TPlotWindow::kUndoSettingsAndCurves);
  WhiteBackgroundAtActivation = window_.Settings.WhiteBackground;
}

// Renumbers the curves from 1 in list order, so that row ItemIndex is the curve
// CurveNumbered(ItemIndex + 1) finds, then selects the last curve alone. An empty plot gives
// ItemIndex -1 and no current curve.
void TModPlot::FillCurveList() {
  PlotListBox.clear();
  if (!Plot) return;
  int16_t number = 1;
  bool sameY = true;
  const TCurveRec* first = Plot->FirstCurve();
  for (auto& c : Plot->Curves) {
    c->CurveNumber = number++;
    PlotListBox.push_back(CurveDescription(c.get()));
    if (c->YMin != first->YMin || c->YMax != first->YMax) sameY = false;
  }
  // The exchange is shown only when the curves share one Y range and the last is not of type 5.
  // Testing first keeps back() from being called on an empty list.
  XChangeVisible = xChangeShown_ = sameY && !(first && Plot->Curves.back()->PlotType == 5);
  XChange = false;
  ErrorBarsXCB = ErrorBarsYCB = false;
  ErrorBarsEnabled = false;
  Selected.assign(PlotListBox.size(), false);
  CurrentCurve = Plot->Curves.empty() ? nullptr : Plot->Curves.back().get();
  ItemIndex = static_cast<int32_t>(PlotListBox.size()) - 1;
  if (ItemIndex >= 0) Selected[static_cast<size_t>(ItemIndex)] = true;
  SelectedCount = ItemIndex >= 0 ? 1 : 0;
  DataChanges.SelectedCount = std::max(1, SelectedCount);
  GroupsEnabled = true;
  SetPlotLineInfo();
}

// Gives inches with two decimals or centimetres with one. ApplyToCurve compares the edit boxes
// with this text to see whether the user changed a size, so the rounding here is part of that
// test.
std::string TModPlot::FrameText(int32_t pixels) const {
  const bool english = EnglishUnits(UnitSettings);
  Extended v = static_cast<Extended>(pixels) / ScreenPixelsPerInch() / kFrameScale;
  if (!english) v *= kCmPerInch;
  return NumberToText(TNumberFormat{fkFixed, static_cast<int16_t>(english ? 2 : 1)}, v);
}

// Loads the curve controls from CurrentCurve and the plot-wide ones from the window settings;
// without a curve only the latter are refreshed. The exchange state is reset too, so an exchange
// already applied is not taken for a pending one.
void TModPlot::SetPlotLineInfo() {
  ExchangeCount = 0;
  XChange = false;
  XChangeState = false;
  TCurveRec* c = CurrentCurve;
  const TPlotSettingsRec& s = window_.Settings;
  if (c) {
    // The sign of AnimationFrame carries the EqualGreater choice: 5 shows as 5 with the box off,
    // -5 as 5 with it on. Zero counts as on.
    if (AnimationVisible) {
      EqualGreater = true;
      SpinFrame = std::abs(c->AnimationFrame);
      if (c->AnimationFrame > 0) EqualGreater = false;
    }
    if (c->PlotType == 5) {
      PlotLineVisible = false;
      XChangeVisible = false;
      BandedLegendVisible = true;
      BandedLegendBox = s.IncludeLegend != 0;
    } else {
      PlotLineVisible = true;
      XChangeVisible = xChangeShown_;
      BandedLegendVisible = false;
    }
    if (c->PlotType == 5) {
      AutoUpdate = false;
      AutoUpdateEnabled = HotWirePropsBEnabled = false;
    } else if (c->Source < 1 || c->Source > 4 || !HasTableWindow(*c)) {
      AutoUpdate = false;
      AutoUpdateEnabled = HotWirePropsBEnabled = false;
      const bool table = c->Source >= 1 && c->Source <= 4;
      XSideButton = !table && c->XSide == 2 ? 2 : 1;
      YSideButton = !table && c->YSide == 2 ? 2 : 1;
      X1Enabled = X2Enabled = Y1Enabled = Y2Enabled = false;
    } else {
      AutoUpdateEnabled = true;
      AutoUpdate = c->AutoUpdate != 0;
      HotWirePropsBEnabled = AutoUpdate;
      X1Enabled = true;
      X2Enabled = UpperXInUse;
      XSideButton = c->XSide == 1 ? 1 : 2;
      Y1Enabled = true;
      Y2Enabled = RightYInUse;
      YSideButton = c->YSide == 1 ? 1 : 2;
    }
    LineBox = c->LineStyle;
    ColorBox = c->Color;
    SizeTrack = std::clamp<int32_t>(c->SymbolSize, 4, 18);
    SpinShow = c->SymbolEvery;
    ShowSymbolEdit = std::to_string(SpinShow);
    SmoothingBox = c->Spline != 0;
    SymbolBox = c->Symbol;
    SymbolDropDownCount = c->Symbol > 15 ? 6 : 8;
    SymbolControlsEnabled = c->Symbol != 0;
    ErrorBarsXCB = ErrorBarsYCB = false;
    ErrorBarsEnabled = false;
    // A positive plus kind means the bars are on even before an array exists. A negative kind is
    // one that ErrorBarsXCBClick switched off but kept, so it must not check the box.
    if (c->Source >= 1 && c->Source <= 4) {
      ErrorBarsXCB = c->XErrorBars != 0 || c->XPlusKind > 0;
      ErrorBarsYCB = c->YErrorBars != 0 || c->YPlusKind > 0;
      ErrorBarsEnabled = true;
    }
    SmoothingEnabled = CanSmoothIt(*c);
    if (!SmoothingEnabled) SmoothingBox = false;
  }
  Width.Value = FrameText(s.PlotRect.Right - s.PlotRect.Left);
  Height.Value = FrameText(s.PlotRect.Bottom - s.PlotRect.Top);
  BorderColorBox = s.BorderColor;
  WhiteBG = s.WhiteBackground == 1;
  GridColorBox = s.GridColor;
  GridLineBox = s.GridLines == 1 ? 1 : 0;
  BorderLineBox = s.ThickBorder ? 1 : 0;
}

// Needs at least three points, and from the third on each x must go strictly further in the
// direction set by the first two: 1, 2, 3 passes, while 1, 3, 2 and 1, 2, 2 fail. The count is
// limited to the array's size, so a larger NPoints cannot index past the end.
bool TModPlot::CanSmoothIt(const TCurveRec& c) {
  const int32_t n = std::min<int32_t>(c.NPoints, static_cast<int32_t>(c.XValues.size()));
  if (n < 3) return false;
  const bool decreasing = c.XValues[0] > c.XValues[1];
  for (int32_t k = 3; k <= n; ++k) {
    const Extended a = c.XValues[static_cast<size_t>(k - 2)], b = c.XValues[static_cast<size_t>(k - 1)];
    // The comparisons are negated so that a NaN on either side fails the test instead of passing
    // it.
    if (decreasing ? !(b < a) : !(b > a)) return false;
  }
  return true;
}

// Pending table changes are dropped before the current curve switches. SetPlotLineInfo then
// overwrites the controls, so edits not yet applied to the previous curve are lost. OK needs at
// least one selected row, and the groups are enabled only for fewer than two.
void TModPlot::PlotListBoxClick() {
  DataChanges.DropPendingDataChanges();
  LastClicked = ItemIndex + 1;
  CurrentCurve = Plot ? Plot->CurveNumbered(ItemIndex + 1) : nullptr;
  if (CurrentCurve) {
    AutoUpdateEnabled = HotWirePropsBEnabled = HasTableWindow(*CurrentCurve);
  }
  SetPlotLineInfo();
  SelectedCount = static_cast<int32_t>(std::count(Selected.begin(), Selected.end(), true));
  DataChanges.SelectedCount = SelectedCount;
  OKEnabled = SelectedCount >= 1;
  GroupsEnabled = SelectedCount < 2;
}

// Turns the shown size back into real inches: 5.00 in gives 5 x 0.875 = 4.375, and 12.7 cm gives
// 11.1125 / 2.54 = 4.375. The minimum of 0.5 applies to the result, so a typed 0.55 in (0.481) is
// refused. On failure the error is shown and inches is left untouched.
bool TModPlot::ReadFrameSize(TDialogEdit& box, Extended& inches) {
  Extended v = 0;
  int32_t errorPos = 0;
  TextToExtended(box.Value, v, errorPos);
  v *= kFrameScale;
  if (!EnglishUnits(UnitSettings)) v /= kCmPerInch;
  if (errorPos != 0 || !std::isfinite(v) || v < 0.5L) {
    bool ok = true;
    ShowEditRangeError(box, ok);
    return false;
  }
  inches = v;
  return true;
}

// Writes the controls into the current curve and the window settings, then passes changes on to
// the other selected curves. It returns false only when a frame size is refused; by then the curve
// fields are already written. Without a current curve it succeeds and writes nothing, which lets
// OK go on to remove a plot whose curves were all deleted.
bool TModPlot::ApplyToCurve(bool fromOK) {
  TCurveRec* c = CurrentCurve;
  if (!c) return true;
  // Kept so that CopyToSelectedCurves can tell which fields this call changed.
  const TCurveRec before = *c;
  if (UpperXInUse) {
    // Moving a curve to the other side also gives it that side's whole scale, so it is drawn with
    // the same limits, interval and number format as recorded for that axis.
    const TScaleSet& set = Scales[XSideButton == 1 ? 0 : 1];
    c->XSide = Short(XSideButton == 1 ? 1 : 2);
    c->XMin = set.Min, c->XMax = set.Max, c->XInterval = set.Interval;
    c->XDigits = set.Digits, c->XFormat = set.Format;
  }
  if (RightYInUse) {
    const TScaleSet& set = Scales[YSideButton == 1 ? 2 : 3];
    c->YSide = Short(YSideButton == 1 ? 1 : 2);
    c->YMin = set.Min, c->YMax = set.Max, c->YInterval = set.Interval;
    c->YDigits = set.Digits, c->YFormat = set.Format;
  }
  c->LineStyle = Short(LineBox);
  c->Symbol = Short(SymbolBox);
  c->Color = Short(ColorBox);
  c->SymbolSize = Short(SizeTrack);
  c->SymbolEvery = Short(SpinShow);
  c->Spline = SmoothingBox ? 1 : 0;
  c->AutoUpdate = AutoUpdate ? 1 : 0;
  // A failure here does not stop the apply; it only sets keepOpen_, which makes OKBtnClick leave
  // the dialog open.
  if (!DataChanges.FixHotWireUpdate(*c, *c)) keepOpen_ = true;
  c->AnimationFrame = Short(EqualGreater ? -std::abs(SpinFrame) : SpinFrame);
  // Unchecking turns the bars off but keeps the arrays. Checking turns them on only when the plus
  // array has data.
  if (!ErrorBarsXCB) c->XErrorBars = 0;
  else if (!c->XErrorPlus.empty()) c->XErrorBars = 1;
  if (!ErrorBarsYCB) c->YErrorBars = 0;
  else if (!c->YErrorPlus.empty()) c->YErrorBars = 1;
  TPlotSettingsRec& s = window_.Settings;
  s.WhiteBackground = WhiteBG ? 1 : 0;
  s.BorderColor = Short(BorderColorBox);
  s.GridColor = Short(GridColorBox);
  s.GridLines = Short(GridLineBox);
  s.ThickBorder = BorderLineBox == 1 ? 1 : 0;
  s.MajorTickSize = Short(MajorTickSpin);
  s.MinorTickSize = Short(MinorTickSpin);
  Extended w = 0, h = 0;
  // Both sizes are read before either edge moves, so a refused height cannot leave the width half
  // applied.
  if (!ReadFrameSize(Width, w) || !ReadFrameSize(Height, h)) return false;
  const TShortRect oldFrame = s.PlotRect;
  const int32_t ppi = ScreenPixelsPerInch();
  // A size left as shown keeps its pixels: the shown text is rounded (0.1 cm is over 3 pixels).
  if (Width.Value != FrameText(s.PlotRect.Right - s.PlotRect.Left))
    s.PlotRect.Right = Short(s.PlotRect.Left + static_cast<int32_t>(std::lround(static_cast<double>(ppi * w))));
  if (Height.Value != FrameText(s.PlotRect.Bottom - s.PlotRect.Top))
    s.PlotRect.Bottom = Short(s.PlotRect.Top + static_cast<int32_t>(std::lround(static_cast<double>(ppi * h))));
  // The old rectangle is passed along because Settings already holds the new one, and moving texts
  // and objects with the frame needs both.
  if (oldFrame.Right != s.PlotRect.Right || oldFrame.Bottom != s.PlotRect.Bottom) {
    MapPlotText(window_, oldFrame, false);
    MapObjects(window_, oldFrame);
  }
  // XChangeState holds the box as last applied, so a second Apply with the box still checked does
  // not swap the axes back.
  if (XChangeEnabled && XChangeVisible && XChange != XChangeState) {
    if (!fromOK || ExchangeCount == 0) ExchangeXY();
    ++ExchangeCount;
    XChangeState = XChange;
  }
  CopyToSelectedCurves(before);
  window_.MPRFreshen(window_.PlotNumber);
  return true;
}

// Copies only the fields that differ from the state before, so recolouring three curves leaves
// their different symbols and line styles alone. The animation frame is the exception: while its
// control is visible it is copied without a comparison.
void TModPlot::CopyToSelectedCurves(const TCurveRec& before) {
  if (SelectedCount < 2 || !CurrentCurve || !Plot) return;
  const TCurveRec& c = *CurrentCurve;
  for (size_t k = 0; k < Selected.size(); ++k) {
    if (!Selected[k]) continue;
    TCurveRec* other = Plot->CurveNumbered(static_cast<int32_t>(k + 1));
    if (!other || other == CurrentCurve) continue;
    if (c.SymbolSize != before.SymbolSize) other->SymbolSize = c.SymbolSize;
    if (c.SymbolEvery != before.SymbolEvery) other->SymbolEvery = c.SymbolEvery;
    if (c.Color != before.Color) other->Color = c.Color;
    if (c.Symbol != before.Symbol) other->Symbol = c.Symbol;
    if (c.LineStyle != before.LineStyle) other->LineStyle = c.LineStyle;
    // Spline and AutoUpdate are tested again for each receiving curve, since its x values or its
    // table window may not allow what the current curve allows; in that case it gets 0.
    if (c.Spline != before.Spline) other->Spline = CanSmoothIt(*other) ? c.Spline : 0;
    if (c.AutoUpdate != before.AutoUpdate) other->AutoUpdate = HasTableWindow(*other) ? c.AutoUpdate : 0;
    if (AnimationVisible) other->AnimationFrame = c.AnimationFrame;
  }
}

// Swaps the records themselves, so a field that exists for both X and Y has to be listed here or
// it stays with the wrong axis.
void TModPlot::ExchangeXY() {
  if (!Plot) return;
  for (auto& p : Plot->Curves) {
    TCurveRec& c = *p;
    std::swap(c.XValues, c.YValues);
    std::swap(c.XErrorPlus, c.YErrorPlus);
    // The lower uncertainties and the recipes of both sides go with their values.
    std::swap(c.XErrorMinus, c.YErrorMinus);
    std::swap(c.XPlusKind, c.YPlusKind), std::swap(c.XMinusKind, c.YMinusKind);
    std::swap(c.XPlusValue, c.YPlusValue), std::swap(c.XMinusValue, c.YMinusValue);
    std::swap(c.XPlusTableKind, c.YPlusTableKind), std::swap(c.XMinusTableKind, c.YMinusTableKind);
    std::swap(c.XPlusColumn, c.YPlusColumn), std::swap(c.XMinusColumn, c.YMinusColumn);
    std::swap(c.XPlusTableNumber, c.YPlusTableNumber), std::swap(c.XMinusTableNumber, c.YMinusTableNumber);
    std::swap(c.XErrorBars, c.YErrorBars);
    std::swap(c.XLog, c.YLog);
    std::swap(c.XGrid, c.YGrid);
    std::swap(c.XMin, c.YMin);
    std::swap(c.XMax, c.YMax);
    std::swap(c.XInterval, c.YInterval);
    std::swap(c.XColumn, c.YColumn);
    std::swap(c.XDivisions, c.YDivisions);
    std::swap(c.XName, c.YName);
    std::swap(c.XDigits, c.YDigits);
    // A Y format of 2 is copied to X and also stays on Y: X 0 and Y 2 become 2 and 2, and a second
    // exchange does not bring the 0 back.
    if (c.YFormat == 2) c.XFormat = 2;
    else std::swap(c.XFormat, c.YFormat);
    std::swap(c.XTicksPerDivision, c.YTicksPerDivision);
    std::swap(c.XZeroLine, c.YZeroLine);
  }
  auto& texts = Plot->TextItems;
  // The first two texts trade strings but keep their places, so their order in the list matters.
  // The loop below starts at the third text for that reason.
  if (texts.size() >= 2) std::swap(texts[0]->TextString, texts[1]->TextString);
  const TShortRect& f = window_.Settings.PlotRect;
  const int32_t width = f.Right - f.Left, height = f.Bottom - f.Top;
  // The fractions below divide by these sizes.
  if (width == 0 || height == 0) return;
  for (size_t i = 2; i < texts.size(); ++i) {
    TPlotTextRec& t = *texts[i];
    // Swapping the axes mirrors a point about the rising diagonal, and pixel y grows downward,
    // hence the two 1 minus terms: a text at 0.25 across and 0.10 down moves to 0.90 across and
    // 0.75 down. Texts on or outside the frame's edge stay put.
    const double fx = static_cast<double>(t.TextLeft - f.Left) / width;
    const double fy = static_cast<double>(t.TextTop - f.Top) / height;
    if (!(fx > 0 && fx < 1 && fy > 0 && fy < 1)) continue;
    int32_t x = f.Left + static_cast<int32_t>(std::lround((1 - fy) * width));
    int32_t y = f.Top + static_cast<int32_t>(std::lround((1 - fx) * height));
    // Estimated text length and height in pixels, scaled from font size 16, so size 32 doubles
    // them. The division comes last to keep integer rounding small.
    const int32_t along = DisplayCharWidth * static_cast<int32_t>(t.TextString.size()) * t.FontSize / 16;
    const int32_t across = DisplayLineHeight * t.FontSize / 16;
    // The text turns with the axes, and the shift by its length and height moves the top left
    // corner to suit the new direction.
    if (t.Orientation == 0) {
      t.Orientation = 1;
      y -= along;
      x -= across;
    } else {
      t.Orientation = 0;
      x -= along;
      y -= across;
    }
    const int32_t dx = x - t.TextLeft, dy = y - t.TextTop;
    t.TextLeft = Short(x);
    t.TextTop = Short(y);
    // Right and bottom move by the same offset as the corner, except that a value of 999 is left
    // as it is.
    if (t.TextRight != 999) t.TextRight = Short(t.TextRight + dx);
    if (t.TextBottom != 999) t.TextBottom = Short(t.TextBottom + dy);
  }
}

// Moves the text out of the plot but keeps it alive in removedTexts_ until OK, Cancel or
// FormDestroy clears that list. The selection pointer is reset first so that it does not go on
// naming an item the plot no longer holds. The index must be valid.
void TModPlot::RemoveText(size_t index) {
  auto& texts = Plot->TextItems;
  if (Plot->FirstSelectedText == texts[index].get()) Plot->FirstSelectedText = nullptr;
  removedTexts_.push_back(std::move(texts[index]));
  texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(index));
}

void TModPlot::RemoveAxisLabelTexts(int16_t key) {
  if (!Plot) return;
  // Runs backward because RemoveText erases at i, which shifts only the items already visited.
  for (size_t i = Plot->TextItems.size(); i-- > 0;)
    if (Plot->TextItems[i]->AxisLabelKey == key) RemoveText(i);
}

void TModPlot::DeleteClick() {
  if (!Plot || PlotListBox.empty()) return;
  // Goes from the highest number down, so deleting a curve does not change the numbers of selected
  // curves still to come.
  for (int32_t k = static_cast<int32_t>(PlotListBox.size()); k >= 1; --k) {
    if (static_cast<size_t>(k) > Selected.size() || !Selected[static_cast<size_t>(k - 1)]) continue;
    auto& texts = Plot->TextItems;
    for (size_t i = texts.size(); i-- > 0;) {
      TPlotTextRec& t = *texts[i];
      bool drop = false;
      // Texts tied to curve k go with it and references to later curves move down by one, keeping
      // their sign. Deleting curve 2 drops a VariableRef of -2, turns -3 into -2, and turns a
      // LegendCurve of 4 into 3 or -4 into -3. A LegendCurve of 0 matches no curve.
      if (t.VariableRef < 0) {
        const int32_t r = -t.VariableRef;
        if (r == k) drop = true;
        else if (r > k) t.VariableRef = Short(-(r - 1));
      } else if (std::abs(t.LegendCurve) == k) {
        drop = true;
      } else if (std::abs(t.LegendCurve) > k) {
        t.LegendCurve = Short(t.LegendCurve > 0 ? t.LegendCurve - 1 : t.LegendCurve + 1);
      }
      if (drop) RemoveText(i);
    }
    auto& curves = Plot->Curves;
    const size_t index = static_cast<size_t>(k - 1);
    if (index < curves.size()) {
      // The curve passes to DeletedCurves rather than being destroyed, but it is no longer in the
      // plot, so CurrentCurve must let go of it; FillCurveList picks a new one.
      if (CurrentCurve == curves[index].get()) CurrentCurve = nullptr;
      DeletedCurves.push_back(std::move(curves[index]));
      curves.erase(curves.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  // The sides are settled before the list is refilled, because FillCurveList loads the side
  // buttons from the curves.
  CheckX2Y2Scales();
  FillCurveList();
  window_.MPRFreshen(window_.PlotNumber);
  if (window_.changed) window_.changed();
}

// Removes the label texts of second axes no curve uses, then makes sure that the first curve is on
// side 1 for both X and Y, which the scale scans depend on.
void TModPlot::CheckX2Y2Scales() {
  if (!Plot) return;
  auto& curves = Plot->Curves;
  auto any = [&](auto test) { return std::any_of(curves.begin(), curves.end(), [&](auto& c) { return test(*c); }); };
  if (!any([](const TCurveRec& c) { return c.XSide == 2; })) RemoveAxisLabelTexts(4);
  if (!any([](const TCurveRec& c) { return c.YSide == 2; })) RemoveAxisLabelTexts(3);
  TPlotSettingsRec& s = window_.Settings;
  if (!any([](const TCurveRec& c) { return c.XSide == 1; })) {
    s.UpperAxisOffset = 0;
    for (auto& c : curves) c->XSide = 1;
  }
  if (!any([](const TCurveRec& c) { return c.YSide == 1; })) {
    s.RightAxisOffset = 0;
    for (auto& c : curves) c->YSide = 1;
  }
  if (curves.empty()) return;
  // The first curve decides which side is 1, so if it is on side 2 the sides of the whole plot are
  // flipped: 2, 1, 2 becomes 1, 2, 1.
  if (curves.front()->XSide != 1) {
    s.UpperAxisOffset = 0;
    for (auto& c : curves) c->XSide = Short(c->XSide == 1 ? 2 : 1);
  }
  if (curves.front()->YSide != 1) {
    s.RightAxisOffset = 0;
    for (auto& c : curves) c->YSide = Short(c->YSide == 1 ? 2 : 1);
  }
}

void TModPlot::ApplyClick() {
  keepOpen_ = false;
  ApplyToCurve(false);
  if (window_.changed) window_.changed();
}

// Returns mrNone, which keeps the dialog open, when a size is refused or a table update could not
// be settled; edits already written stay and are repainted.
TModalResult TModPlot::OKBtnClick() {
  ModalResult = mrNone;
  keepOpen_ = false;
  if (!Plot) return ModalResult = mrCancel;
  if (!ApplyToCurve(true) || keepOpen_) {
    if (window_.changed) window_.changed();
    return ModalResult;
  }
  removedTexts_.clear();
  DeletedCurves.clear();
  window_.UndoFlags = TPlotWindow::kUndoTexts | TPlotWindow::kUndoObjects | TPlotWindow::kUndoSettingsAndCurves;
  Plot->UndoFlags = window_.UndoFlags;
  // A plot left without curves is removed. Its number is saved first because it is still needed
  // after the plot is gone. With no tabs left the dialog closes here, before any title or macro
  // line is written.
  if (Plot->Curves.empty()) {
    const int32_t n = window_.PlotNumber;
    window_.MPRFreshen(n);
    Plot = nullptr;
    CurrentCurve = nullptr;
    window_.DisposePlot(n);
    // The Diagram window's buttons must not go on naming the removed plot.
    DeletePlotButtons(n);
    if (window_.TabCaptions.empty()) {
      ModelSaved = false;
      return ModalResult = mrOK;
    }
    window_.TabIndex = 0;
    window_.PlotTabControlChange();
    Plot = window_.Current();
    // The remaining plot's own title replaces the edit text; otherwise the code below would give
    // it the title of the plot just removed.
    TitleEdit = window_.TabCaptions[0];
  }
  ModelSaved = false;
  const std::string title = Cut(TitleEdit, 80);
  Plot->Title = title;
  window_.Title = title;
  window_.SetCaption(title);
  if (window_.PlotNumber >= 1 && window_.PlotNumber <= static_cast<int32_t>(window_.TabCaptions.size()))
    window_.TabCaptions[static_cast<size_t>(window_.PlotNumber - 1)] = title;
  // Needed again after DeleteClick's call because the side buttons may have moved curves since.
  CheckX2Y2Scales();
  window_.MPRFreshen(window_.PlotNumber);
  // Gives a line such as: ModifyPlot 2 Width=5.00 in Height=4.00 in. The sizes are the shown ones,
  // with their unit.
  if (MacroRecording)
    AppendMacroLine("ModifyPlot " + std::to_string(window_.PlotNumber) + " Width=" + Width.Value + " " + WidthLabel +
                    " Height=" + Height.Value + " " + HeightLabel);
  if (window_.changed) window_.changed();
  return ModalResult = mrOK;
}

// UndoAll runs first, while the curves given to RecordDataChange are still held by the plot or
// DeletedCurves. The undo copies are then moved back, not copied, so they serve once and the undo
// flags are cleared. Pointers into the replaced lists are set to null.
void TModPlot::CancelBtnClick() {
  ModalResult = mrCancel;
  DataChanges.UndoAll();
  if (!Plot) return;
  removedTexts_.clear();
  Plot->TextItems = std::move(Plot->UndoTextItems);
  Plot->UndoTextItems.clear();
  Plot->FirstSelectedText = nullptr;
  window_.Settings = window_.UndoSettings;
  Plot->Curves = std::move(Plot->UndoCurves);
  Plot->UndoCurves.clear();
  window_.Settings.WhiteBackground = WhiteBackgroundAtActivation;
  Plot->DrawObjects = std::move(Plot->UndoDrawObjects);
  Plot->UndoDrawObjects.clear();
  DeletedCurves.clear();
  CurrentCurve = nullptr;
  window_.UndoFlags = 0;
  Plot->UndoFlags = 0;
  window_.MPRFreshen(window_.PlotNumber);
  if (window_.changed) window_.changed();
}

void TModPlot::AutoUpdateClick() { HotWirePropsBEnabled = AutoUpdate; }

void TModPlot::HotWirePropsBClick() {
  TCurveRec* c = CurrentCurve;
  if (!c || !ShowHotWirePropDlg) return;
  THotWirePropDlg d;
  const int32_t kind = c->Source;
  d.HWTableKind = kind;
  d.HWFirstRow = c->FirstRow;
  d.HWLastRow = c->LastRow;
  // Rows of an Arrays curve are converted with ArraysFirstIndex for the dialog; other kinds pass
  // their rows as stored.
  if (kind == tkArrays) {
    d.HWFirstRow = ArraysRowToIndex(c->FirstRow, ArraysFirstIndex);
    d.HWLastRow = ArraysRowToIndex(c->LastRow, ArraysFirstIndex);
  }
  d.HWAllRows = c->AllRows != 0;
  d.HWCurveCount = SelectedCount;
  int32_t tables = 0;
  if (TTableWindow* window = TableWindow(kind))
    tables = kind == tkIntegral ? static_cast<int32_t>(window->RunTabs.size()) : window->TableCount();
  // A table number beyond the tables now present becomes 0. Integral tables are counted by run
  // tabs, the others by TableCount.
  d.HWTableNo = c->TableNumber >= 1 && c->TableNumber <= tables ? c->TableNumber : 0;
  d.HWTableRec = kind == tkParametric || kind == tkLookup ? c->TableRef : nullptr;
  d.HWXColumn = c->XColumn;
  d.HWYColumn = c->YColumn;
  d.HWXName = c->XName;
  d.HWYName = c->YName;
  if (!ShowHotWirePropDlg(d)) return;
  DataChanges.RecordDataChange(*c, *c, d);
  if (SelectedCount < 2 || !Plot) return;
  for (size_t k = 0; k < Selected.size(); ++k) {
    if (!Selected[k]) continue;
    TCurveRec* other = Plot->CurveNumbered(static_cast<int32_t>(k + 1));
    if (!other || other == c) continue;
    // The change is passed on only to selected curves that read the same table, since the chosen
    // columns and rows refer to that one.
    if (other->Source != c->Source || other->TableRef != c->TableRef) continue;
    DataChanges.RecordDataChange(*other, *c, d);
    if (!DataChanges.FixHotWireUpdate(*other, *c)) keepOpen_ = true;
  }
}

// Tag 1 is X, any other value Y. The sign of the kind works as the on/off switch, so a kind of 3
// becomes -3 when unchecked and 3 again when checked, without losing the choice. The error bar
// dialog opens on checking if there is no array yet or a kind is set.
void TModPlot::ErrorBarsXCBClick(int32_t tag) {
  TCurveRec* c = CurrentCurve;
  if (!c) return;
  const bool checked = tag == 1 ? ErrorBarsXCB : ErrorBarsYCB;
  int16_t& kind = tag == 1 ? c->XPlusKind : c->YPlusKind;
  kind = static_cast<int16_t>(checked ? std::abs(kind) : -std::abs(kind));
  const bool noArray = (tag == 1 ? c->XErrorPlus : c->YErrorPlus).empty();
  if (!(ErrorBarsEnabled && checked && (noArray || kind > 0))) return;
  TErrorBarDlg d;
  d.NPoints = c->NPoints;
  d.Axis = tag;
  d.Curve = c;
  if (ShowErrorBarDlg) {
    ShowErrorBarDlg(d);
  } else {
    // With no form installed, the dialog's own activation and OK are run directly, so the bars are
    // still set up from its defaults.
    d.FormActivate();
    d.OKBtnClick();
  }
  if (window_.changed) window_.changed();
}

void TModPlot::SymbolBoxChange() {
  SymbolControlsEnabled = SymbolBox != 0;
  if (SymbolBox > 15) LineBox = lsNone;
}

void TModPlot::SymbolBoxDropDown() { SymbolBox = CurrentCurve && CurrentCurve->Symbol > 15 ? 16 : 0; }

void TModPlot::SpinShowDownClick() {
  SpinShow = std::max(1, SpinShow - 1);
  ShowSymbolEdit = std::to_string(SpinShow);
}

void TModPlot::SpinShowUpClick() {
  const int32_t top = CurrentCurve ? CurrentCurve->NPoints - 1 : 1;
  if (SpinShow + 1 <= top) ++SpinShow;
  ShowSymbolEdit = std::to_string(SpinShow);
}

// Limits the typed number to 1 up to NPoints - 1: for 100 points, 250 becomes 99 and 0 becomes 1.
// Empty or unreadable text changes nothing.
void TModPlot::ShowSymbolEditExit() {
  if (ShowSymbolEdit.empty()) return;
  bool ok = true;
  const Extended v = TextToNumber(ShowSymbolEdit, ok);
  if (!ok || !std::isfinite(v)) return;
  const int32_t top = CurrentCurve ? CurrentCurve->NPoints - 1 : 1;
  SpinShow = std::min<int32_t>(top, std::max<int32_t>(1, TruncateToInt32(v)));
  ShowSymbolEdit = std::to_string(SpinShow);
}

// Takes effect in the live settings at once, without Apply; Cancel reverts it along with the rest
// of the settings.
void TModPlot::BandedLegendBoxClick() { window_.Settings.IncludeLegend = BandedLegendBox ? 1 : 0; }

// Returns true only when the dialog closed with OK. If ShowModPlotDlg is unset nothing is shown
// and the result is false, but FormDestroy still runs to release what FormCreate and FormActivate
// set up.
bool ShowModifyPlot() {
  TPlotWindow& window = PlotWindow();
  // The plot shown is the one changed, whichever way the dialog is opened.
  if (window.PlotNumber >= 1) CurrentPlotNo = window.PlotNumber;
  if (window.TabCaptions.empty() || CurrentPlotNo < 1) return false;
  TModPlot dialog(window);
  dialog.FormCreate();
  dialog.FormActivate();
  const bool ok = ShowModPlotDlg && ShowModPlotDlg(dialog) == mrOK;
  dialog.FormDestroy();
  return ok;
}

}  // namespace ombrel
