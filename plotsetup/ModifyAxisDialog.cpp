/*
 * Runs the axis dialog of a plot window: it loads one axis's scale and lettering into plain
 * control fields, checks the edits and writes them back to the curves and the window settings.
 * Axis numbers are 0 for the upper X, 1 for X, 2 for Y and 3 for the right Y, and each scale is
 * read from one curve that carries it. FormActivate has to run first, since it picks the plot,
 * takes the backup and notes the old ranges that the other steps rely on. SetDefaults then fills
 * the controls, and Apply stores them and spreads the scale to the curves sharing it. OK and a
 * switch of axis both go through Apply, while Cancel copies the backup over whatever was applied.
 */
#include "plotsetup/ModifyAxisDialog.h"

#include <algorithm>
#include <cmath>

#include "core/ColorTable.h"
#include "core/EditValueChecks.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "platform/PlatformServices.h"
#include "plots/PlotRemap.h"
#include "plots/PlotWindow.h"

namespace ombrel {

// While this is empty, ShowModifyAxis still prepares the dialog but returns false.
std::function<TModalResult(TModAxisDlg&)> ShowModAxisDlg;

namespace {

std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// Saturates instead of wrapping, so a typed 40000 is stored as 32767.
int16_t Short(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// The scale fields of one axis (1 X, 2 Y) of a curve.
struct TScaleFields {
  Extended &Min, &Max, &Interval;
  int16_t& Divisions;
  uint8_t &Log, &Grid, &LogTicks;
  int16_t &TicksPerDivision, &ZeroLine, &Digits;
  uint8_t& Format;
};

// The result holds references into the curve, so assigning to a member changes the curve itself,
// and it must not outlive that curve. Any set other than 1 gives the Y fields.
TScaleFields Fields(TCurveRec& c, int32_t set) {
  if (set == 1)
    return {c.XMin, c.XMax, c.XInterval, c.XDivisions, c.XLog, c.XGrid, c.XLogTicks, c.XTicksPerDivision,
            c.XZeroLine, c.XDigits, c.XFormat};
  return {c.YMin, c.YMax, c.YInterval, c.YDivisions, c.YLog, c.YGrid, c.YLogTicks, c.YTicksPerDivision,
          c.YZeroLine, c.YDigits, c.YFormat};
}

// Both sides are bound by reference, so the assignments through t land in the target curve. Only
// scale fields are copied; data points and the axis side stay as they are.
void CopyFields(TCurveRec& to, TCurveRec& from, int32_t set) {
  TScaleFields t = Fields(to, set), f = Fields(from, set);
  t.Log = f.Log, t.Grid = f.Grid, t.Min = f.Min, t.Max = f.Max, t.Interval = f.Interval;
  t.TicksPerDivision = f.TicksPerDivision, t.Divisions = f.Divisions, t.LogTicks = f.LogTicks;
  t.ZeroLine = f.ZeroLine, t.Digits = f.Digits, t.Format = f.Format;
}

// Any value other than 0 and 1 gives A, including the hidden-scale value 2, which SetDefaults
// replaces before calling this.
char FormatLetter(uint8_t format) { return format == 0 ? 'E' : format == 1 ? 'F' : 'A'; }

}  // namespace

TModAxisDlg::TModAxisDlg(TPlotWindow& window) : window_(window) {}

const std::vector<std::string>& TModAxisDlg::FontNames() {
  static const std::vector<std::string> names = {"Default",         "Arial",           "Times New Roman",
                                                 "Courier New",     "Symbol",          "Century SchoolBk",
                                                 "Bookman Old Style", "MS Sans Serif"};
  return names;
}

void TModAxisDlg::FormCreate() { DialogShowing = true; }
void TModAxisDlg::FormDestroy() { DialogShowing = false; }

// The main axes take their scale from the first curve. The upper X and right Y take it from the
// first later curve placed on side 2, so the search starts at index 1. Null means that no curve
// carries the axis, and callers have to test for it.
TCurveRec* TModAxisDlg::ScaleCurveOf(int32_t axis) const {
  if (!plot_ || plot_->Curves.empty()) return nullptr;
  if (axis == 1 || axis == 2) return plot_->FirstCurve();
  for (size_t i = 1; i < plot_->Curves.size(); ++i) {
    TCurveRec& c = *plot_->Curves[i];
    if (axis == 0 ? c.XSide == 2 : c.YSide == 2) return &c;
  }
  return nullptr;
}

void TModAxisDlg::FormActivate() {
  if (CurrentPlotNo < 1 || CurrentPlotNo > static_cast<int32_t>(PlotList.size())) return;
  window_.MPRFreshen(CurrentPlotNo);
  plot_ = window_.Current();
  if (!plot_ || plot_->Curves.empty()) return;
  window_.ClearUndo();
  // Taken before SetDefaults or Apply can touch a curve, so the undo state holds the plot as it
  // was when the dialog opened.
  window_.MakeUndo(TPlotWindow::kUndoTexts | TPlotWindow::kUndoObjects | TPlotWindow::kUndoSettingsAndCurves);
  HelpContext = 67;
  Caption = Cut("Modify Axis for " + plot_->Title, 96);
  // Has to come before SetDefaults, which may flip the sign of a stored tick count.
  MakeBackup();
  const TCurveRec& first = *plot_->FirstCurve();
  RightYInUse = HiddenScale = false;
  for (size_t i = 1; i < plot_->Curves.size(); ++i) {
    const TCurveRec& c = *plot_->Curves[i];
    // A curve whose own Y scale is hidden but spans exactly the first curve's range is taken as
    // sharing that scale. CopyScale then carries a Y change to the other curves whatever their
    // side.
    if (c.YFormat == 2 && c.YMin == first.YMin && c.YMax == first.YMax) HiddenScale = true;
    if (c.YSide == 2) {
      RightYInUse = true;
      break;
    }
  }
  YAxis2Enabled = RightYInUse;
  XAxis2Enabled = window_.X2ScaleExists();
  SetDefaults();
  // OKBtnClick needs these starting ranges to move texts and objects from the old scale to the new
  // one, after Apply has overwritten the curve.
  OldXMin = first.XMin, OldXMax = first.XMax, OldYMin = first.YMin, OldYMax = first.YMax;
  OldXLog = first.XLog != 0, OldYLog = first.YLog != 0;
}

// Loads the controls from the curve carrying the current axis. Without such a curve it clears
// ScaleCurve, which makes Apply do nothing and OKBtnClick end as a cancel.
bool TModAxisDlg::SetDefaults() {
  if (!plot_ || Axis < 0 || Axis > 3) return false;
  TCurveRec* c = ScaleCurveOf(Axis);
  if (!c) {
    ScaleCurve = nullptr;
    ThrottledBeep();
    return false;
  }
  const TPlotSettingsRec& s = window_.Settings;
  AutoRescaleCB = s.AxisAutoScale[static_cast<size_t>(Axis)] != 0;
  ScaleCurve = c;
  FieldSet = Axis <= 1 ? 1 : 2;
  TScaleFields f = Fields(*c, FieldSet);
  LogTicks = Axis == 1 || Axis == 2 ? f.LogTicks != 0 : false;
  const TCurveRec& first = *plot_->FirstCurve();
  const uint8_t firstFormat = FieldSet == 1 ? first.XFormat : first.YFormat;
  uint8_t format = f.Format;
  int16_t digits = f.Digits;
  // Format 2 means the scale is hidden, which is no number style, so the first curve's style and
  // digits are used to show the values. If that curve is hidden too, the style falls back to
  // automatic.
  if (format == 2) {
    format = firstFormat == 0 || firstFormat == 1 ? firstFormat : static_cast<uint8_t>(fkAutomatic);
    digits = FieldSet == 1 ? first.XDigits : first.YDigits;
  } else if (format != 0 && format != 1) {
    format = fkAutomatic;
  }
  const TNumberFormat shown{format, digits};
  MinVE.Value = FormatValue(shown, f.Min);
  MaxVE.Value = FormatValue(shown, f.Max);
  // Apply reads Min and Max only when they were modified, so the rounded text shown here does not
  // replace the exact stored limits.
  MinVE.Modified = MaxVE.Modified = false;
  Extended interval = f.Interval;
  // A zero interval is derived from the range: 0 to 10 with 4 divisions shows 2.5, and with no
  // valid division count the range is split into 5, showing 2.
  if (interval == 0) interval = (f.Max - f.Min) / (f.Divisions >= 1 ? f.Divisions : 5);
  IntervalV.Value = FormatValue(shown, interval);
  const bool linear = f.Log == 0;
  LinearBox = linear;
  ZeroBoxVisible = IntervalV.Visible = IntervalLabelVisible = GridsorTicksVisible = MinorTicksV.Visible = linear;
  LogTicksVisible = !linear;
  ScaleTypeVisible = GridBoxVisible = true;
  GridsorTicksC = "# Ticks/Division";
  TicksMode = true;
  if (f.Grid) {
    GridsorTicksEnabled = GridsorTicksBevel = true;
    GridBox = true;
    // The sign of the count tells the modes apart: negative means grid lines, positive means
    // ticks. A stored -4 is shown as 4 in grids mode, and Apply negates it again when it writes
    // the count back.
    if (f.TicksPerDivision < 0) {
      TicksMode = false;
      GridsorTicksC = "# Grids/Division";
      f.TicksPerDivision = Short(-f.TicksPerDivision);
    }
  } else {
    GridsorTicksEnabled = GridsorTicksBevel = false;
    GridBox = false;
  }
  ZeroBox = f.ZeroLine != 0;
  MinorTicksV.Value = f.TicksPerDivision > 0 ? std::to_string(f.TicksPerDivision) : "0";
  if (f.Format == 2) {
    ShowScaleBox = false;
    DisplayVisible = false;
  } else {
    ShowScaleBox = true;
    DisplayVisible = true;
  }
  Stylebox = FormatLetter(format);
  DigitEnabled = Stylebox != 'A';
  DigitBox = static_cast<char>('0' + std::clamp<int16_t>(digits, 0, 9));
  const size_t a = static_cast<size_t>(Axis);
  SFontBox = s.AxisFontFace[a];
  SizeV.Value = std::to_string(s.AxisFontSize[a]);
  BoldBox = (s.AxisFontStyle[a] & 1) != 0;
  ItalicBox = (s.AxisFontStyle[a] & 2) != 0;
  ColorBox = s.AxisColor[a];
  // For plot type 5 these controls are hidden whatever the scale type, so this has to follow the
  // linear and log choice above.
  if (first.PlotType == 5) {
    ScaleTypeVisible = GridBoxVisible = ZeroBoxVisible = GridsorTicksVisible = MinorTicksV.Visible = false;
  }
  MinVE.Enabled = MaxVE.Enabled = IntervalV.Enabled = StyleEnabled = !AutoRescaleCB;
  if (AutoRescaleCB) DigitEnabled = false;
  return true;
}

// Copies each curve without its data and error arrays, because CancelBtnClick puts back only scale
// fields. The order matches the plot's curves, which are later paired by index.
void TModAxisDlg::MakeBackup() {
  const TPlotSettingsRec& s = window_.Settings;
  backup_.Color = s.AxisColor;
  backup_.Style = s.AxisFontStyle;
  backup_.Face = s.AxisFontFace;
  backup_.Size = s.AxisFontSize;
  backup_.AutoScale = s.AxisAutoScale;
  backup_.Curves.clear();
  if (plot_) {
    for (const auto& c : plot_->Curves) {
      TCurveRec copy;
      copy = *c;
      copy.XValues.clear(), copy.YValues.clear();
      copy.XErrorPlus.clear(), copy.YErrorPlus.clear(), copy.XErrorMinus.clear(), copy.YErrorMinus.clear();
      backup_.Curves.push_back(std::move(copy));
    }
  }
  backedUp_ = true;
}

void TModAxisDlg::DeleteBackup() {
  backup_.Curves.clear();
  backedUp_ = false;
}

// Keeps the dialog open and puts the user in the offending box. A hidden box gets no focus, only
// the beep.
void TModAxisDlg::Refuse(TDialogEdit& box, bool& error) {
  error = true;
  ModalResult = mrNone;
  if (box.Visible) {
    box.SetFocus();
    box.SelectAll();
  }
  ThrottledBeep();
}

// Checks and stores the controls one after another, so a refusal leaves the fields before it
// already changed in the curve. The backup is kept until OK succeeds or Cancel restores it.
void TModAxisDlg::Apply(bool& error) {
  error = false;
  TCurveRec* c = ScaleCurve;
  if (!c || !plot_) return;
  TScaleFields f = Fields(*c, FieldSet);
  bool ok = true;
  if (MinVE.Modified) {
    const Extended v = TextToNumber(MinVE.Value, ok);
    if (!ok) return Refuse(MinVE, error);
    f.Min = v;
  }
  if (MaxVE.Modified) {
    const Extended v = TextToNumber(MaxVE.Value, ok);
    if (!ok) return Refuse(MaxVE, error);
    f.Max = v;
    // Written as a negated comparison so that equal limits are refused, as is a NaN.
    if (!(f.Max > f.Min)) return Refuse(MaxVE, error);
  }
  if (IntervalV.Visible) {
    const Extended v = TextToNumber(IntervalV.Value, ok);
    const Extended range = f.Max - f.Min;
    // The interval must be positive and smaller than the range. The division count is rounded: a
    // range of 10 with interval 3 gives 3.33, stored as 3. An unusable interval is refused only
    // while the box is enabled; under automatic scaling it is skipped and the stored one stays.
    if (ok && v > 0 && v < range) {
      f.Interval = v;
      f.Divisions = Short(std::llround(static_cast<double>(range / v)));
    } else if (IntervalV.Enabled) {
      return Refuse(IntervalV, error);
    }
  }
  if (LinearBox) {
    f.Log = 0;
  } else {
    // A logarithmic axis cannot reach zero or below, so the minimum box is refused even if the
    // user did not edit it.
    if (!(f.Min > 0)) return Refuse(MinVE, error);
    f.Log = 1;
    f.LogTicks = LogTicks ? 1 : 0;
  }
  f.Grid = GridBox ? 1 : 0;
  f.ZeroLine = static_cast<int16_t>(ZeroBox && LinearBox ? 1 : 0);
  // An empty box counts as zero ticks; other text that is not a whole number, or a negative count,
  // is refused. The sign is added from TicksMode, not typed.
  const std::string ticks = MinorTicksV.Value.empty() ? "0" : MinorTicksV.Value;
  int64_t n = 0;
  TextToInteger(ticks, n, ok);
  if (!ok || n < 0) return Refuse(MinorTicksV, error);
  f.TicksPerDivision = Short(TicksMode ? n : -n);
  // Hiding the scale overwrites the format but leaves Digits alone.
  if (!ShowScaleBox) {
    f.Format = 2;
  } else {
    f.Format = Stylebox == 'E' ? fkExponential : Stylebox == 'F' ? fkFixed : fkAutomatic;
    f.Digits = static_cast<int16_t>(DigitBox >= '0' && DigitBox <= '9' ? DigitBox - '0' : 3);
  }
  TPlotSettingsRec& s = window_.Settings;
  const size_t a = static_cast<size_t>(Axis);
  s.AxisFontFace[a] = Short(SFontBox);
  int64_t size = 0;
  TextToInteger(SizeV.Value, size, ok);
  if (!ok || size <= 0) return Refuse(SizeV, error);
  s.AxisFontSize[a] = Short(size);
  s.AxisFontStyle[a] = static_cast<int16_t>((BoldBox ? 1 : 0) + (ItalicBox ? 2 : 0));
  s.AxisColor[a] = Short(ColorBox);
  // Drops the font held for this axis, as its face, size and style settings have just been
  // rewritten.
  window_.AxisFonts[a].reset();
  CopyScale();
  ModelSaved = false;
  // Must be set before RecordMacroLine, which reads it to choose between AutoScale and the
  // explicit limits.
  s.AxisAutoScale[a] = AutoRescaleCB ? 1 : 0;
  RecordMacroLine();
  window_.MPRFreshen(window_.PlotNumber);
}

// Passes on limits, log state and zero line to curves on the same side, so that they stay drawn
// against one scale. Interval, grid, ticks and number format are not passed on.
void TModAxisDlg::CopyScale() {
  auto& curves = plot_->Curves;
  TCurveRec& first = *curves.front();
  if (Axis <= 1) {
    TCurveRec* reference = nullptr;
    for (size_t i = 1; i < curves.size(); ++i) {
      TCurveRec& c = *curves[i];
      if (c.XSide == 1) {
        c.XMin = first.XMin, c.XMax = first.XMax, c.XLog = first.XLog, c.XZeroLine = first.XZeroLine;
      } else if (c.XSide == 2) {
        // The first curve on the upper side is the one ScaleCurveOf returns for axis 0, so it
        // already holds the edited values and serves as the source for the rest.
        if (!reference) {
          reference = &c;
          continue;
        }
        c.XMin = reference->XMin, c.XMax = reference->XMax, c.XLog = reference->XLog;
        c.XZeroLine = reference->XZeroLine, c.XDivisions = reference->XDivisions;
      }
    }
    return;
  }
  TCurveRec* reference = ScaleCurve;
  for (auto& p : curves) {
    TCurveRec& c = *p;
    // The source curve is skipped. With HiddenScale set, side no longer matters and every other
    // curve takes the Y scale.
    if (&c == reference || !(HiddenScale || c.YSide == reference->YSide)) continue;
    c.YMin = reference->YMin, c.YMax = reference->YMax, c.YLog = reference->YLog;
    c.YZeroLine = reference->YZeroLine, c.YDivisions = reference->YDivisions;
  }
}

// Builds one command from the applied settings and the box texts, for example "ModifyAxis Y Plot=1
// Min=0 Max=10 Int=2", followed by size, style, color, scale type and format. The text is cut to
// 255 characters.
void TModAxisDlg::RecordMacroLine() const {
  // The macro language has no word for the upper X axis.
  if (!MacroRecording || Axis == 0) return;
  const TPlotSettingsRec& s = window_.Settings;
  const size_t a = static_cast<size_t>(Axis);
  static const char* const words[] = {"", "X", "Y", "Y2"};
  std::string line = std::string("ModifyAxis ") + words[Axis] + " Plot=" + std::to_string(window_.PlotNumber);
  if (s.AxisAutoScale[a]) line += " AutoScale";
  else line += " Min=" + MinVE.Value + " Max=" + MaxVE.Value + " Int=" + IntervalV.Value;
  line += " Size=" + std::to_string(s.AxisFontSize[a]);
  line += std::string(" Style=") + (BoldBox && ItalicBox ? "BoldItalic" : BoldBox ? "Bold" : ItalicBox ? "Italic" : "None");
  line += " Color=" + ColorName(s.AxisColor[a]);
  line += LinearBox ? " Linear" : (LogTicks ? " Log Ticks239" : " Log");
  if (GridBox) line += " Grids=ON";
  if (!ShowScaleBox) line += " ShowScale=OFF";
  else line += std::string(" Format=") + Stylebox + DigitBox;
  AppendMacroLine(Cut(line, 255));
}

TModalResult TModAxisDlg::OKBtnClick() {
  // A request for an axis without a curve to carry its scale changes nothing.
  if (!ScaleCurve || !plot_) return ModalResult = mrCancel;
  bool error = false;
  Apply(error);
  if (error) return ModalResult = mrNone;
  DeleteBackup();
  // Only the two main axes remap texts and objects. This follows Apply because the new scale is
  // read back from the first curve.
  if (Axis == 1 || Axis == 2) {
    const TCurveRec& first = *plot_->FirstCurve();
    const TAxisScale oldScale = Axis == 1 ? TAxisScale{OldXMin, OldXMax, OldXLog} : TAxisScale{OldYMin, OldYMax, OldYLog};
    const TAxisScale newScale = AxisScaleOf(first, Axis);
    MapPlotTextToScale(window_, Axis, oldScale, newScale);
    MapPlotObjectsToScale(window_, Axis, oldScale, newScale);
  }
  window_.MPRFreshen(window_.PlotNumber);
  window_.Show();
  return ModalResult = mrOK;
}

// Restores both axis sets of every backed-up curve, not just the current axis, since AxisClick may
// have applied changes to several. The held fonts are emptied along with the restored settings,
// and the undo state made on opening is dropped.
void TModAxisDlg::CancelBtnClick() {
  ModalResult = mrCancel;
  if (!plot_) return;
  if (backedUp_) {
    for (size_t i = 0; i < plot_->Curves.size() && i < backup_.Curves.size(); ++i) {
      CopyFields(*plot_->Curves[i], backup_.Curves[i], 1);
      CopyFields(*plot_->Curves[i], backup_.Curves[i], 2);
    }
    TPlotSettingsRec& s = window_.Settings;
    s.AxisColor = backup_.Color;
    s.AxisFontStyle = backup_.Style;
    s.AxisFontFace = backup_.Face;
    s.AxisFontSize = backup_.Size;
    s.AxisAutoScale = backup_.AutoScale;
    window_.AxisFonts = {};
  }
  DeleteBackup();
  window_.ClearUndo();
  if (window_.changed) window_.changed();
}

// Applies the axis being left before loading the next; if a box is refused, the dialog stays on
// the current axis. Macro recording is off meanwhile and put back at the end, so a switch writes
// no macro line.
void TModAxisDlg::AxisClick(int32_t axis) {
  if (axis == Axis || !plot_) return;
  const bool recording = MacroRecording;
  MacroRecording = false;
  bool error = false;
  Apply(error);
  if (!error) {
    if (ScaleCurveOf(axis)) {
      Axis = axis;
      SetDefaults();
    } else {
      // No curve carries that axis: the request is ignored after the beep.
      ThrottledBeep();
    }
  }
  MacroRecording = recording;
}

void TModAxisDlg::ShowScaleBoxClick() {
  DisplayVisible = ShowScaleBox;
  if (ShowScaleBox) StyleClick('F');
}

// Interval, zero line and tick count belong to linear scales, so their controls are hidden. Hiding
// IntervalV also makes Apply skip the interval check and keep the stored one.
void TModAxisDlg::LogBoxClick() {
  LinearBox = false;
  ZeroBoxVisible = IntervalLabelVisible = IntervalV.Visible = GridsorTicksVisible = MinorTicksV.Visible = false;
  LogTicksVisible = true;
  StyleClick('A');
}

void TModAxisDlg::LinearBoxClick() {
  LinearBox = true;
  ZeroBoxVisible = IntervalLabelVisible = IntervalV.Visible = GridsorTicksVisible = MinorTicksV.Visible = true;
  LogTicksVisible = false;
}

// Grid mode makes sense only with a grid, so switching it off returns to ticks and Apply then
// stores a positive count.
void TModAxisDlg::GridBoxClick() {
  GridsorTicksEnabled = GridBox;
  GridsorTicksBevel = GridBox;
  if (!GridBox) {
    GridsorTicksC = "# Ticks/Division";
    TicksMode = true;
  }
}

void TModAxisDlg::GridsorTicksCClick() {
  TicksMode = !TicksMode;
  GridsorTicksC = TicksMode ? "# Ticks/Division" : "# Grids/Division";
}

void TModAxisDlg::AutoRescaleCBClick() {
  MinVE.Enabled = MaxVE.Enabled = IntervalV.Enabled = !AutoRescaleCB;
  if (AutoRescaleCB) {
    Stylebox = 'A';
    StyleEnabled = DigitEnabled = false;
  } else {
    StyleEnabled = DigitEnabled = true;
  }
}

// The automatic style takes no digit count, so its digit choice is disabled.
void TModAxisDlg::StyleClick(char letter) {
  Stylebox = letter;
  DigitEnabled = letter != 'A';
}

void TModAxisDlg::DigitClick(int32_t digit) { DigitBox = static_cast<char>('0' + std::clamp(digit, 0, 9)); }

// Opens the dialog for one axis of the shown plot and returns true only when it ended with OK.
// FormActivate runs before the form is shown, so the controls are already filled, and the dialog
// object lives only for this call.
bool ShowModifyAxis(int32_t axis) {
  TPlotWindow& window = PlotWindow();
  // The plot shown is the one changed, whichever way the dialog is opened.
  if (window.PlotNumber >= 1) CurrentPlotNo = window.PlotNumber;
  if (window.TabCaptions.empty() || CurrentPlotNo < 1) return false;
  TModAxisDlg dialog(window);
  dialog.Axis = axis;
  dialog.FormCreate();
  dialog.FormActivate();
  const bool ok = ShowModAxisDlg && ShowModAxisDlg(dialog) == mrOK;
  dialog.FormDestroy();
  return ok;
}

}  // namespace ombrel
