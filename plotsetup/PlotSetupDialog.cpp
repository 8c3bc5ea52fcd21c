/*
 * Runs the dialog that makes a new plot from table columns or adds curves to an existing one.
 * FormActivate picks the plot and the table and fills the lists and scale fields; the list, table
 * and axis handlers refresh those fields through MinMax, which shows either a stored axis scale or
 * a proposed one. OKBtnClick reads the fields into Work and calls NewPlotLine for each chosen Y
 * column, which copies Work into a curve, reads the points and adds axis titles. UpperXExists and
 * RightYExists decide whether a second axis is shared or new. FormActivate has to come first,
 * since it sets Plot; a refused entry sets ModalResult to mrNone.
 */
#include "plotsetup/PlotSetupDialog.h"

#include <algorithm>
#include <cmath>

#include "core/ColorTable.h"
#include "core/DisplayFonts.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumericUtils.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/StringValues.h"
#include "core/WindowLinks.h"
#include "plots/HotWire.h"
#include "plots/PlotPainter.h"
#include "plots/PlotScaling.h"
#include "plots/PlotWindow.h"
#include "plots/StringLabelDialog.h"
#include "plotsetup/AxisNumberFormat.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

bool Unset(Extended v) { return v >= UnsetValue * 0.99999L; }
std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// Null when there is no main program unit or it has no variable of that number, so callers test
// the result before using it.
const TVariableRec* MainVariable(int32_t number) {
  const TProgramUnitRec* main = MainProgramUnit();
  return main && main->HasVariable(number) ? &main->Var(number) : nullptr;
}

std::string Number(int64_t n) { return std::to_string(n); }

// The label-text rules of the units part: "_" and "^" become subscript and
// superscript codes, each closed before the first character that ends it.
std::string UnitsMarkup(const std::string& units) {
  static const std::string kEnders = " */^-[]";
  std::string out;
  bool open = false;
  for (char ch : units) {
    if (ch == '_' || ch == '^') {
      if (open && ch == '^') out += '\\';
      out += ch == '_' ? "\\d" : "\\u";
      open = true;
      continue;
    }
    if (open && kEnders.find(ch) != std::string::npos) {
      out += '\\';
      open = false;
    }
    out += ch;
  }
  return out;
}

// Puts "\s" between an underscore and the character 0xA5 after it. The search goes on 4 places
// further, past the underscore, the two inserted characters and the 0xA5 itself.
std::string NameMarkupRule(std::string name) {
  for (size_t at = name.find(std::string("_") + '\xA5'); at != std::string::npos;
       at = name.find(std::string("_") + '\xA5', at + 4))
    name.insert(at + 1, "\\s");
  return name;
}

}  // namespace

std::function<TModalResult(TPlotSetup&)> ShowPlotSetup;

TPlotSetup::TPlotSetup() {
  IntervalVX.Value = IntervalVY.Value = "5";
  SpinFirst.Value = SpinLast.Value = "1";
}

// The handlers ask this before they call MinMax: with Ctrl held the scale fields keep what they
// show when another column or table is chosen.
bool TPlotSetup::CtrlHeld() const { return CtrlKeyDown(); }

void TPlotSetup::FormCreate() { DialogShowing = true; }
void TPlotSetup::FormDestroy() { DialogShowing = false; }

// The kind is checked before it is used as an index; a kind outside 1 to 4 counts as a table
// without rows.
int32_t TPlotSetup::Rows() const {
  return TableKind >= 1 && TableKind <= 4 ? std::max(0, TableRows[static_cast<size_t>(TableKind)]) : 0;
}

// Turns a list position, from 0, into the column of the current table. A position of -1 (nothing
// chosen) or one past the end gives null.
TColumnRec* TPlotSetup::ColumnAt(int32_t listIndex) const {
  TTableWindow* window = TableWindow(TableKind);
  if (!window || listIndex < 0) return nullptr;
  TColumnList& columns = window->Columns();
  return listIndex < static_cast<int32_t>(columns.size()) ? columns[static_cast<size_t>(listIndex)].get() : nullptr;
}

// The number stored in a curve's XColumn or YColumn. For Lookup and Arrays tables it is the list
// position plus 1, for the others the column's variable number, with 0 for no column. ColumnById
// is the way back, and for Lookup and Arrays tables the two agree as long as the columns' Number
// follows the list order.
int32_t TPlotSetup::ColumnIdAt(int32_t listIndex) const {
  if (TableKind == tkLookup || TableKind == tkArrays) return listIndex + 1;
  const TColumnRec* column = ColumnAt(listIndex);
  return column ? column->Variable : 0;
}

TColumnRec* TPlotSetup::ColumnById(int32_t id) const {
  TTableWindow* window = TableWindow(TableKind);
  if (!window) return nullptr;
  for (const auto& column : window->Columns()) {
    if (TableKind == tkLookup || TableKind == tkArrays ? column->Number == id : column->Variable == id)
      return column.get();
  }
  return nullptr;
}

// Lookup and Arrays columns keep their units in the heading after the carriage return; for the
// other tables they come from the main program's variable. No carriage return, no column or no
// variable gives an empty text.
std::string TPlotSetup::ColumnUnits(int32_t, int32_t listIndex) const {
  const TColumnRec* column = ColumnAt(listIndex);
  if (!column) return "";
  if (TableKind == tkLookup || TableKind == tkArrays) {
    const size_t cr = column->Header.find('\r');
    return cr == std::string::npos ? "" : column->Header.substr(cr + 1);
  }
  const TVariableRec* v = MainVariable(column->Variable);
  return v ? v->Units : "";
}

int32_t TPlotSetup::CurveCount() const { return Plot ? static_cast<int32_t>(Plot->Curves.size()) : 0; }

// For a limit the dialog checks itself: the range error is shown at the box, and mrNone keeps the
// dialog open. Callers have to return afterwards, as this does not stop them.
void TPlotSetup::Refuse(TDialogEdit& box) {
  bool ok = true;
  ShowEditRangeError(box, ok);
  ModalResult = mrNone;
}

// When FormatVarName changes the name, the result is wrapped in "\s" and a closing backslash; an
// unchanged name stays plain. The replacement of "_@" comes last, so it works on the wrapped text
// too.
std::string TPlotSetup::FixedVarName(const std::string& name) {
  std::string text = name;
  bool greek = false;
  FormatVarName(text, 255, greek);
  if (text != name) text = "\\s" + text + "\\";
  const size_t at = text.find("_@");
  if (at != std::string::npos) text.replace(at, 2, "\\n");
  return text;
}

std::string TPlotSetup::LabelText(const std::string& name, const std::string& units) {
  // Without units the title is the name alone, not a dangling code.
  if (units.empty()) return NameMarkupRule(FixedVarName(name));
  // The blanks end the name's subscript; a code there would be drawn as a
  // backslash wherever the text is shown without its codes.
  return NameMarkupRule(FixedVarName(name)) + "  " + UnitsMarkup(units);
}

// ----- lists and rows

void TPlotSetup::SetXList() {
  // Rebuilds the X list from the current table and keeps XIndex if it still fits. Otherwise it
  // goes to the first column, or to -1 when the list is empty, and users of XIndex must allow for
  // that. Integral columns are not marked as strings, whatever the column says.
  ListBoxX.clear();
  TTableWindow* window = TableWindow(TableKind);
  if (window) {
    for (const auto& column : window->Columns()) {
      TListEntry e;
      if (TableKind == tkParametric || TableKind == tkIntegral) {
        const TVariableRec* v = MainVariable(column->Variable);
        e.Name = v ? v->Name : "";
        e.IsString = TableKind == tkParametric && ((v && v->IsString) || column->IsString);
      } else {
        e.Name = GetColumnName(column.get());
        e.IsString = column->IsString != 0;
      }
      ListBoxX.push_back(e);
    }
  }
  if (XIndex < 0 || XIndex >= static_cast<int32_t>(ListBoxX.size())) XIndex = ListBoxX.empty() ? -1 : 0;
}

// Clears the Y choice along with the list. A caller that wants to keep the choice has to copy
// YSelected before the call, as TableIDBoxChange does.
void TPlotSetup::SetYList() {
  SetXList();
  ListBoxY = ListBoxX;
  YSelected.assign(ListBoxY.size(), false);
  YCount = 0;
}

// Sets the proposed row range and the limits of the spin buttons. For an Arrays table both are
// shown as indices: 10 rows with a first index of 0 give 0 to 9. OKBtnClick turns them back into
// rows with RowOffset.
void TPlotSetup::SetRows() {
  const int32_t rows = Rows();
  int32_t first = 1, last = rows;
  SpinMin = 1;
  SpinMax = std::max(rows, 1);
  if (TableKind == tkParametric) {
    first = std::clamp(TableFirstRun, 1, std::max(rows, 1));
    last = std::clamp(TableLastRun, first, std::max(rows, 1));
  } else if (TableKind == tkArrays) {
    first = ArraysFirstIndex;
    last = rows + ArraysFirstIndex - 1;
    SpinMin = ArraysFirstIndex;
    SpinMax = last;
  }
  if (TableKind != tkArrays) {
    // The proposed last run is the last one holding a value.
    TTableWindow* window = TableWindow(TableKind);
    // A row counts as filled when at least one column has a value in it. The search for the last
    // such row goes upwards and stops at 2, so a table with trailing empty rows does not propose
    // them.
    auto holds = [&](int32_t row) {
      if (!window) return false;
      for (const auto& column : window->Columns())
        if (!Unset(column->Cell(row))) return true;
      return false;
    };
    while (last > 2 && !holds(last)) --last;
  }
  SpinFirst.Value = Number(first);
  SpinLast.Value = Number(last);
}

// Smoothing needs X values that strictly rise or strictly fall. The first two rows set the
// direction and each later row must go on in it: 5, 3, 1 passes, while 1, 2, 2 and 1, 3, 2 fail.
// The whole column is tested, not just the chosen rows. A failure also clears the check box; a
// pass only enables it, leaving the tick to the user.
bool TPlotSetup::OktoSmooth(int32_t column) {
  bool ok = !BarPlot;
  const TColumnRec* c = ok ? ColumnById(column) : nullptr;
  if (ok && c) {
    const int32_t rows = Rows();
    if (rows >= 2) {
      const bool descending = c->Cell(1) > c->Cell(2);
      for (int32_t r = 3; r <= rows && ok; ++r) {
        const Extended previous = c->Cell(r - 1), v = c->Cell(r);
        if (v == previous || (descending ? v > previous : v < previous)) ok = false;
      }
      if (c->Cell(1) == c->Cell(2)) ok = false;
    }
  }
  if (!ok) SmoothingBox = false;
  SmoothingEnabled = ok;
  return ok;
}

// Offers error bars when the X column or the first chosen Y column has uncertainties, and then
// ticks the box at once. It starts from off, so a change of column does not leave an old tick
// behind. Bar plots and tables other than Parametric end at the first test.
void TPlotSetup::SetErrorBarCB() {
  ErrorBarsCB = false;
  ErrorBarsEnabled = false;
  TTableWindow* window = TableWindow(TableKind);
  if (TableKind != tkParametric || !window || !window->ShowUncert || BarPlot) return;
  auto uncertain = [&](int32_t listIndex) {
    const TColumnRec* c = ColumnAt(listIndex);
    return c && c->UncertaintyIndex >= 0;
  };
  int32_t firstY = -1;
  for (size_t i = 0; i < YSelected.size(); ++i)
    if (YSelected[i]) {
      firstY = static_cast<int32_t>(i);
      break;
    }
  if (uncertain(XIndex) || (firstY >= 0 && uncertain(firstY))) ErrorBarsCB = ErrorBarsEnabled = true;
}

// ----- scales

void TPlotSetup::ScaleMinMax(int32_t axis, int32_t columnIndex, TNumberFormat& format, int32_t& digits,
                             int32_t& divisions, Extended& min, Extended& max) {
  // The limits start reversed so that the first value replaces both. If no value is found they
  // keep this size unless the proposal changes them, and MinMax uses the size of the lower limit
  // to tell that there is nothing to plot.
  min = UnsetValue;
  max = -UnsetValue;
  digits = 4;
  divisions = 5;
  if (TableKind < 0) return;
  std::vector<const TColumnRec*> chosen;
  // In batch mode or from a macro there is no list choice, so the column comes in as a parameter.
  // In the dialog the X scale follows one column, while the Y scale spans all the chosen ones,
  // because the curves will share the axis.
  if (BatchMode || MacroWindowRunning) {
    if (const TColumnRec* c = ColumnAt(columnIndex)) chosen.push_back(c);
  } else if (axis == 1) {
    if (const TColumnRec* c = ColumnAt(XIndex)) chosen.push_back(c);
  } else {
    for (size_t i = 0; i < YSelected.size(); ++i)
      if (YSelected[i])
        if (const TColumnRec* c = ColumnAt(static_cast<int32_t>(i))) chosen.push_back(c);
  }
  const int32_t rows = Rows();
  int32_t points = 0;
  for (const TColumnRec* c : chosen) {
    for (int32_t r = 1; r <= rows; ++r) {
      const Extended v = c->Cell(r);
      if (Unset(v)) continue;
      min = std::min(min, v);
      max = std::max(max, v);
      ++points;
    }
  }
  if (!chosen.empty()) {
    const TVariableRec* v = TableKind == tkParametric ? MainVariable(chosen[0]->Variable) : nullptr;
    format = v ? v->DisplayFormat : chosen[0]->Format;
    // An automatic format is settled here from the largest value, before the limits are proposed,
    // since ProposeAxisScale is given the format as well.
    if (format.kind == fkAutomatic) ChooseAutoFormat(format, 4, max);
  }
  // The true ends of the data are kept because ProposeAxisScale changes min and max, and the bar
  // rule below needs the gap between the two.
  const Extended lowest = min, highest = max;
  ProposeAxisScale(axis == 1 ? LogX : LogY, min, max, format, digits, divisions);
  // A bar reaches a third of the frame's width over the point count either
  // side of its point (at the bar plots' size 12): an end of the X axis that
  // would cut the outer bar moves out one step.
  if (BarPlot && axis == 1 && !LogX && points > 0 && divisions > 0 && max > min) {
    // The two extra steps allow for both ends moving out. Data from 0 to 10 on a scale of 0 to 10
    // with 5 divisions and 6 points: the step is 2 and half a bar is 14 / 18, about 0.78. Both
    // gaps are 0, so the scale becomes -2 to 12 with 7 divisions, and the step stays 2.
    const Extended step = (max - min) / divisions, half = (max - min + 2 * step) / (3 * points);
    if (lowest - min < half) min -= step, ++divisions;
    if (max - highest < half) max += step, ++divisions;
  }
}

// Shows the scale of an axis that already exists and locks its fields, as a curve added to that
// axis has to use the same scale. Besides the boxes it also sets LogX or LogY, which OKBtnClick
// reads later.
void TPlotSetup::ShowStoredScale(int32_t axis, const TScaleStore& s) {
  const TNumberFormat format{s.Format, static_cast<int16_t>(std::clamp<int16_t>(s.Digits, 0, 9))};
  TDialogEdit& minBox = axis == 1 ? MinXV : MinYV;
  TDialogEdit& maxBox = axis == 1 ? MaxXV : MaxYV;
  TDialogEdit& intervalBox = axis == 1 ? IntervalVX : IntervalVY;
  minBox.Value = FormatValue(format, s.Min);
  maxBox.Value = FormatValue(format, s.Max);
  intervalBox.Value = FormatValue(format, s.Interval);
  // A log axis has no fixed interval, so the box is hidden, and OKBtnClick then works out the
  // interval from the range.
  intervalBox.Visible = !s.Log;
  (axis == 1 ? LogX : LogY) = s.Log != 0;
  minBox.Enabled = maxBox.Enabled = intervalBox.Enabled = false;
  (axis == 1 ? LogXEnabled : LogYEnabled) = false;
  (axis == 1 ? XStyle : YStyle) = LetterOfFormat(s.Format);
  (axis == 1 ? XDigit : YDigit) = Number(format.digits);
  if (axis == 1) FixXFormatFields(false);
  else FixYFormatFields(false);
}

void TPlotSetup::ApplyAutomaticFormat(int32_t axis) { StyleClick(axis, 'A'); }

void TPlotSetup::MinMax(int32_t axis) {
  int32_t columnIndex = -1;
  // Without lists the column is found from the number in Work, the reverse of ColumnIdAt: for
  // Lookup and Arrays tables the position is that number less 1.
  if (BatchMode || MacroWindowRunning) {
    const int32_t id = axis == 1 ? Work.XColumn : Work.YColumn;
    TTableWindow* window = TableWindow(TableKind);
    if (TableKind == tkLookup || TableKind == tkArrays) {
      columnIndex = id - 1;
    } else if (window) {
      // If no column belongs to the variable, X falls back on the first column and Y on the
      // second.
      columnIndex = axis - 1;
      const TColumnList& columns = window->Columns();
      for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i]->Variable == id) columnIndex = static_cast<int32_t>(i);
    }
  }
  // When curves are added, the lower X axis counts as existing, and the upper one does once a
  // curve uses it. Such an axis shows its stored scale, and no new one is proposed. The Y axis
  // below follows the same rule with left and right.
  if (axis == 1 && Overlay && (XScaleIndex == 0 || UpperXExists)) {
    ShowStoredScale(1, Scale[XScaleIndex == 0 ? ssLowerX : ssUpperX]);
    return;
  }
  if (axis == 2 && Overlay && (YScaleIndex == 0 || RightYExists)) {
    ShowStoredScale(2, Scale[YScaleIndex == 0 ? ssLeftY : ssRightY]);
    return;
  }
  TNumberFormat format{fkAutomatic, 3};
  int32_t digits = 4, divisions = 5;
  Extended min, max;
  ScaleMinMax(axis, columnIndex, format, digits, divisions, min, max);
  TDialogEdit& minBox = axis == 1 ? MinXV : MinYV;
  TDialogEdit& maxBox = axis == 1 ? MaxXV : MaxYV;
  TDialogEdit& intervalBox = axis == 1 ? IntervalVX : IntervalVY;
  // The lower limit still has the size of the empty mark when no value was found. Then the first
  // box shows message 425 and the other two are cleared.
  if (std::fabs(min) < UnsetValue) {
    if ((axis == 1 ? XStyle : YStyle) != 'A') {
      (axis == 1 ? XDigitEnabled : YDigitEnabled) = true;
      (axis == 1 ? XDigit : YDigit) = Number(digits);
    } else {
      ApplyAutomaticFormat(axis);
    }
    minBox.Value = FormatValue(format, min);
    maxBox.Value = FormatValue(format, max);
    intervalBox.Value = FormatValue(format, (max - min) / divisions);
    // The unrounded proposal is kept beside the box texts. OKBtnClick falls back on ScaleDivisions
    // when the interval box is hidden or disabled.
    ScaleMinV[static_cast<size_t>(axis)] = min;
    ScaleMaxV[static_cast<size_t>(axis)] = max;
    ScaleIntervalV[static_cast<size_t>(axis)] = (max - min) / divisions;
    ScaleDivisions[static_cast<size_t>(axis)] = divisions;
  } else {
    minBox.Value = GetMessageText(425);
    maxBox.Value.clear();
    intervalBox.Value.clear();
  }
}

// The digit box depends on two things, the fields being free and the style not being 'A', so
// enabling the format does not by itself free the digits.
void TPlotSetup::FixXFormatFields(bool enabled) {
  XFormatEnabled = enabled;
  XDigitEnabled = enabled && XStyle != 'A';
}
void TPlotSetup::FixYFormatFields(bool enabled) {
  YFormatEnabled = enabled;
  YDigitEnabled = enabled && YStyle != 'A';
}

void TPlotSetup::StyleClick(int32_t axis, char letter) {
  (axis == 1 ? XStyle : YStyle) = letter;
  (axis == 1 ? XDigitEnabled : YDigitEnabled) = letter != 'A';
}

void TPlotSetup::DigitClick(int32_t axis, int32_t tag) {
  if (tag < 0 || tag > 9) return;
  (axis == 1 ? XDigit : YDigit) = Number(tag);
}

void TPlotSetup::LogClick(int32_t axis, bool log) {
  (axis == 1 ? LogX : LogY) = log;
  // The log flag has to be set before MinMax runs, because the proposal depends on it. The style
  // and digits are reset after MinMax, which may have written its own digits.
  TDialogEdit& interval = axis == 1 ? IntervalVX : IntervalVY;
  interval.Visible = !log;
  MinMax(axis);
  if (log) {
    (axis == 1 ? XStyle : YStyle) = 'A';
    (axis == 1 ? XDigit : YDigit) = "3";
  }
}

void TPlotSetup::SymbolBoxChange() {
  // Symbols above 15 are drawn without a line. 22 is left out of this rule, as it is the automatic
  // choice that OKBtnClick turns into an ordinary symbol per curve.
  if (SymbolBox > 15 && SymbolBox != 22) LineBox = lsNone;
}

// ----- list and table handlers

void TPlotSetup::ListBoxXClick() {
  // A string column has no numeric range, so no scale is proposed; NewPlotLine later uses the row
  // numbers as X values. Labels can be placed only on an axis that this OK creates: the lower one
  // of a new plot, or a first upper one.
  const bool text = XIndex >= 0 && XIndex < static_cast<int32_t>(ListBoxX.size()) &&
                    ListBoxX[static_cast<size_t>(XIndex)].IsString;
  if (text) {
    AxisLabelsBoxXVisible = true;
    AxisLabelsBoxXEnabled = !Overlay || (XScaleIndex == 1 && !UpperXExists);
  } else {
    AxisLabelsBoxXVisible = AxisLabelsBoxXEnabled = false;
    if (!CtrlHeld()) MinMax(1);
  }
  OktoSmooth(ColumnIdAt(XIndex));
  SetErrorBarCB();
}

void TPlotSetup::ListBoxYClick() {
  YCount = 0;
  for (size_t i = 0; i < YSelected.size(); ++i) {
    // Strings cannot serve as Y values, so such a choice is taken back with a beep and not
    // counted.
    if (YSelected[i] && ListBoxY[i].IsString) {
      YSelected[i] = false;
      ThrottledBeep();
    }
    if (YSelected[i]) ++YCount;
  }
  OKEnabled = YCount > 0;
  // From the second Y column on, symbol and colour switch to automatic (22 and 16), so that the
  // curves can be told apart. AutoOffered makes this happen once, which keeps the saved values
  // from being overwritten by the automatic ones, and they come back when fewer than two columns
  // are left.
  if (!BarPlot && YCount >= 2 && !AutoOffered) {
    SavedSymbol = SymbolBox;
    SavedColor = ColorBox;
    SymbolBox = 22;
    ColorBox = 16;
    AutoOffered = true;
  } else if (YCount < 2 && AutoOffered) {
    SymbolBox = SavedSymbol;
    ColorBox = SavedColor;
    AutoOffered = false;
  }
  if (!CtrlHeld()) MinMax(2);
  SetErrorBarCB();
}

void TPlotSetup::WhichTableBoxChange() {
  // The tab has to be noted under the old table kind, so this comes before TableKind changes. On a
  // return to that kind the same tab is chosen again, limited to the tabs that still exist.
  RememberedTable[static_cast<size_t>(TableKind)] = TableIDIndex;
  if (WhichTableIndex < 0 || WhichTableIndex >= static_cast<int32_t>(WhichTableBox.size())) return;
  TableKind = WhichTableBox[static_cast<size_t>(WhichTableIndex)].Kind;
  LabelPointEnabled = TableKind == tkArrays;
  if (!LabelPointEnabled) LabelPointCB = false;
  TTableWindow* window = TableWindow(TableKind);
  TableIDBox.clear();
  TableIDVisible = false;
  if (window && (TableKind == tkParametric || TableKind == tkLookup)) {
    for (int32_t i = 1; i <= window->TableCount(); ++i) TableIDBox.push_back(window->TableCaption(i));
    TableIDVisible = true;
    TableIDIndex = std::clamp(RememberedTable[static_cast<size_t>(TableKind)], 0,
                              std::max(0, static_cast<int32_t>(TableIDBox.size()) - 1));
    if (TableIDIndex != window->TabIndex) window->SelectTab(TableIDIndex);
  }
  // The rows come first and the lists next, since MinMax reads the chosen columns. SetYList clears
  // the choice, so OK stays disabled until a Y column is chosen in the new table.
  SetRows();
  XIndex = 0;
  SetXList();
  SetYList();
  if (!CtrlHeld()) {
    MinMax(1);
    MinMax(2);
  }
  OKEnabled = YCount > 0;
}

void TPlotSetup::TableIDBoxChange() {
  TTableWindow* window = TableWindow(TableKind);
  if (window && (TableKind == tkParametric || TableKind == tkLookup) && TableIDIndex != window->TabIndex)
    window->SelectTab(TableIDIndex);
  SetRows();
  SetXList();
  // SetYList clears the choice, so it is copied first and put back by position for the first 100
  // columns. YCount then has to be counted again, because OK depends on it.
  std::vector<bool> kept = YSelected;
  SetYList();
  for (size_t i = 0; i < YSelected.size() && i < kept.size() && i < 100; ++i) YSelected[i] = kept[i];
  YCount = static_cast<int32_t>(std::count(YSelected.begin(), YSelected.end(), true));
  if (!CtrlHeld()) MinMax(1);
  OKEnabled = YCount > 0;
  if (!CtrlHeld()) MinMax(2);
}

void TPlotSetup::XScaleBoxChange() {
  // A string column has no scale fields to free or fill, so the choice of axis matters only for
  // whether labels can be placed.
  if (XIndex >= 0 && XIndex < static_cast<int32_t>(ListBoxX.size()) && ListBoxX[static_cast<size_t>(XIndex)].IsString) {
    ListBoxXClick();
    return;
  }
  if (UpperXExists || XScaleIndex == 0) {
    ShowStoredScale(1, Scale[XScaleIndex == 0 ? ssLowerX : ssUpperX]);
    return;
  }
  OpenScaleFields(1);
}

void TPlotSetup::YScaleBoxChange() {
  if (RightYExists || YScaleIndex == 0) {
    ShowStoredScale(2, Scale[YScaleIndex == 0 ? ssLeftY : ssRightY]);
    return;
  }
  OpenScaleFields(2);
}

// A new second axis: its fields become free and its scale is proposed again.
void TPlotSetup::OpenScaleFields(int32_t axis) {
  const bool x = axis == 1;
  TDialogEdit& interval = x ? IntervalVX : IntervalVY;
  (x ? MinXV : MinYV).Enabled = (x ? MaxXV : MaxYV).Enabled = interval.Enabled = true;
  (x ? LogXEnabled : LogYEnabled) = true;
  if (x) FixXFormatFields(true); else FixYFormatFields(true);
  (x ? LogX : LogY) = false;
  // The log flag above is cleared before MinMax is called, so the new axis starts with a linear
  // proposal and a usable interval box.
  interval.Visible = true;
  if (!CtrlHeld()) MinMax(axis);
}

// ----- activation

void TPlotSetup::FormActivate() {
  TPlotWindow& window = PlotWindow();
  // CancelBtnClick goes back to this plot when it throws away the new one; 0 means that no plot
  // was shown.
  PreviousPlotNo = window.Current() ? CurrentPlotNo : 0;
  // The working copy of the plot shown goes back into its record first.
  if (window.Current()) window.MPRFreshen(window.PlotNumber);
  RememberedTable = {};
  if (BarPlot) {
    SymbolLabel = "Bar type";
    LineBoxVisible = SymbolBoxVisible = false;
    BarBoxVisible = true;
    SmoothingVisible = false;
    SmoothingBox = false;
    ErrorBarsEnabled = ErrorBarsCB = false;
  }
  PlotOutput.ExportScale = 1;
  SFontBoxX = 0;
  SizeVX = Preferences.PlotFontSize[1];
  OrientationBoxX = 0;
  StyleBoxX = 0;
  if (Overlay) {
    PlotNo = std::clamp(window.TabIndex + 1, 1, std::max(1, static_cast<int32_t>(PlotList.size())));
    // If the list has no plot at that place, Overlay is switched off and the branch below makes a
    // new plot instead.
    Plot = PlotNo <= static_cast<int32_t>(PlotList.size()) ? PlotList[static_cast<size_t>(PlotNo - 1)].get() : nullptr;
    if (!Plot) {
      Overlay = false;
    } else {
      TitleEdit = Plot->Title;
      XScaleBoxVisible = true;
      XScaleIndex = 0;
    }
  }
  // The new plot is created now, not at OK, so that the handlers have a Plot to work on. This is
  // why CancelBtnClick has to dispose of it. PlotNo is then set from the length of the list, as
  // the new record is the last one.
  if (!Overlay) {
    PlotNo = static_cast<int32_t>(window.TabCaptions.size()) + 1;
    Plot = window.CreateMPRPtr();
    PlotNo = static_cast<int32_t>(PlotList.size());
    TitleEdit = "Plot " + Number(PlotNo);
    XScaleBoxVisible = false;
    if (!BarPlot) SymbolCount = 16;
    NewPlotFlag = true;
  }
  Focus = "TitleEdit";
  // The plot's axes: the first curve on the upper X (right Y) axis owns it.
  int32_t count = 0;
  for (auto& c : Plot->Curves) {
    ++count;
    auto store = [](TScaleStore& s, const TCurveRec& c, bool x) {
      s.Min = x ? c.XMin : c.YMin;
      s.Max = x ? c.XMax : c.YMax;
      s.Interval = x ? c.XInterval : c.YInterval;
      s.Divisions = x ? c.XDivisions : c.YDivisions;
      s.Log = x ? c.XLog : c.YLog;
      s.Format = x ? c.XFormat : c.YFormat;
      s.Digits = x ? c.XDigits : c.YDigits;
    };
    // Gives the owner's range, interval and log flag to a later curve on the same second axis, so
    // that they share one scale. The number format is not copied.
    auto give = [](const TScaleStore& s, TCurveRec& c, bool x) {
      (x ? c.XMin : c.YMin) = s.Min;
      (x ? c.XMax : c.YMax) = s.Max;
      (x ? c.XInterval : c.YInterval) = s.Interval;
      (x ? c.XDivisions : c.YDivisions) = s.Divisions;
      (x ? c.XLog : c.YLog) = s.Log;
      (x ? c.XDigits : c.YDigits) = s.Digits;
    };
    if (c->XSide == 2) {
      if (!UpperXExists) store(Scale[ssUpperX], *c, true), UpperXExists = true;
      else give(Scale[ssUpperX], *c, true);
    } else {
      // On the lower X axis each curve overwrites the store, so the last one in the list decides
      // what is shown. The left Y axis works the same way.
      store(Scale[ssLowerX], *c, true);
    }
    if (c->YSide == 2) {
      if (!RightYExists) store(Scale[ssRightY], *c, false), RightYExists = true;
      else give(Scale[ssRightY], *c, false);
    } else {
      store(Scale[ssLeftY], *c, false);
    }
  }
  CurvesPlusOne = count + 1;
  YScaleIndex = 0;
  const TCurveRec* last = Plot->Curves.empty() ? nullptr : Plot->Curves.back().get();
  // An added curve is proposed from the table of the last curve; without a curve, or with a source
  // outside 1 to 4, kind 1 is taken. If that table has no window, the first one in the box
  // replaces it below.
  TableKind = last && last->Source >= 1 && last->Source <= 4 ? last->Source : 1;
  WhichTableBox.clear();
  WhichTableIndex = -1;
  for (int32_t kind = tkParametric; kind <= tkIntegral; ++kind) {
    if (!TableWindow(kind)) continue;
    if (kind == TableKind) WhichTableIndex = static_cast<int32_t>(WhichTableBox.size());
    WhichTableBox.push_back({GetTableKindName(kind), kind});
  }
  if (WhichTableIndex < 0 && !WhichTableBox.empty()) {
    WhichTableIndex = 0;
    TableKind = WhichTableBox[0].Kind;
  }
  LabelPointEnabled = LabelPointCB = false;
  TTableWindow* table = TableWindow(TableKind);
  TableIDBox.clear();
  TableIDVisible = false;
  if (table && (TableKind == tkParametric || TableKind == tkLookup)) {
    for (int32_t i = 1; i <= table->TableCount(); ++i) TableIDBox.push_back(table->TableCaption(i));
    TableIDVisible = true;
    TableIDIndex = std::max(table->TabIndex, 0);
    RememberedTable[static_cast<size_t>(TableKind)] = TableIDIndex;
  } else if (TableKind == tkArrays) {
    LabelPointEnabled = true;
  } else if (table && table->RunTabs.size() >= 2) {
    TableIDBox = table->RunTabs;
    TableIDVisible = true;
    // The tabs of an Integral table begin at FirstRunOfTabs: run 5 with a first run of 3 is tab 2.
    // NewPlotLine adds the same number back when it stores the run in the curve.
    const int32_t tab = last ? last->TableNumber - table->FirstRunOfTabs : 0;
    TableIDIndex = tab >= 0 && tab < static_cast<int32_t>(TableIDBox.size()) ? tab : 0;
  }
  XIndex = 0;
  SetRows();
  SetXList();
  SetYList();
  if (Overlay) {
    HelpContext = 65;
    Caption = GetMessageText(427);
    const size_t at = Caption.find("%%1");
    if (at != std::string::npos) Caption.replace(at, 3, Plot->Title);
    DescriptionEdit = Plot->Settings.Description;
    doPrintCB = Plot->Settings.PrintDescription != 0;
    if (last) {
      XIndex = 0;
      // Looks up the X column of the last curve, so that another curve over the same X needs only
      // a Y choice. If it is no longer in the table, the first column stays chosen.
      if (TableKind == tkLookup || TableKind == tkArrays) {
        if (last->XColumn - 1 >= 0 && last->XColumn - 1 < static_cast<int32_t>(ListBoxX.size())) XIndex = last->XColumn - 1;
      } else {
        for (int32_t i = 0; i < static_cast<int32_t>(ListBoxX.size()); ++i)
          if (ColumnIdAt(i) == last->XColumn) XIndex = i;
      }
      OktoSmooth(ColumnIdAt(XIndex));
      TScaleStore x;
      x.Min = last->XMin, x.Max = last->XMax, x.Interval = last->XInterval, x.Log = last->XLog;
      x.Format = last->XFormat, x.Digits = last->XDigits;
      ShowStoredScale(1, x);
      XScaleIndex = last->XSide == 2 ? 1 : 0;
      GridXVisible = false;
      LineBox = last->LineStyle;
      // Proposes the symbol after the last curve's: 3 becomes 4, 14 goes back to 0, and higher
      // ones stay as they are. The colour below moves on in the same way and starts again at 0
      // after 15.
      SymbolBox = last->Symbol <= 13 ? last->Symbol + 1 : last->Symbol == 14 ? 0 : last->Symbol;
      ColorBox = last->Color <= 14 ? last->Color + 1 : 0;
      YScaleBoxVisible = true;
      if (RightYExists) {
        YScaleIndex = 1;
        ShowStoredScale(2, Scale[ssRightY]);
        GridYVisible = false;
      } else {
        TScaleStore y;
        y.Min = last->YMin, y.Max = last->YMax, y.Log = last->YLog;
        // The interval is worked out from the range and the divisions, with 5 in place of a count
        // below 1: a range of 0 to 10 with 4 divisions gives 2.5.
        y.Interval = (last->YMax - last->YMin) / (last->YDivisions < 1 ? 5 : last->YDivisions);
        y.Format = last->YFormat, y.Digits = last->YDigits;
        ShowStoredScale(2, y);
        YScaleIndex = 0;
        GridYVisible = true;
      }
    }
    ListBoxXClick();
  } else {
    HelpContext = BarPlot ? 226 : 225;
    Caption = GetMessageText(426);
    YScaleBoxVisible = false;
    YScaleIndex = 0;
    for (TDialogEdit* box : {&MinXV, &MaxXV, &IntervalVX, &MinYV, &MaxYV, &IntervalVY}) box->Enabled = box->Visible = true;
    LogXEnabled = LogYEnabled = true;
    FixXFormatFields(true);
    FixYFormatFields(true);
    LineBox = BarPlot ? lsNone : lsSolid;
    BarBox = 0;
    SymbolBox = 0;
    ColorBox = 0;
    SmoothingBox = false;
    IntervalVX.Value.clear();
    IntervalVY.Value.clear();
    XIndex = ListBoxX.empty() ? -1 : 0;
    SetErrorBarCB();
    OktoSmooth(ColumnIdAt(XIndex));
    LogX = LogY = false;
    XStyle = YStyle = 'A';
    XDigitEnabled = YDigitEnabled = false;
    GridX = GridY = Preferences.PlotGrid >= 0;
    // Runs the handler as if the first column had been clicked, which proposes the X scale. It
    // comes after the log and style fields are reset, since MinMax reads them.
    ListBoxXClick();
    DescriptionEdit.clear();
    doPrintCB = false;
  }
  OKEnabled = YCount > 0;
}

void TPlotSetup::CancelBtnClick() {
  ModalResult = mrCancel;
  TPlotWindow& window = PlotWindow();
  // A plot that FormActivate created is removed as the last in the list. The window then goes back
  // to the plot shown before, or closes when no plot is left.
  if (!Overlay && Plot) {
    window.DisposePlot(static_cast<int32_t>(PlotList.size()));
    Plot = nullptr;
    if (PreviousPlotNo >= 1 && PreviousPlotNo <= static_cast<int32_t>(PlotList.size())) {
      window.TabIndex = PreviousPlotNo - 1;
      window.PlotTabControlChange();
    } else if (PlotList.empty()) {
      window.Close();
    }
  }
}

// ----- OK

bool TPlotSetup::ReadScale(int32_t axis, bool fromBoxes, bool maxFromBoxes, int32_t slot) {
  // Sets one axis's limits in Work and in its Scale slot. From the boxes they are checked and
  // stored; otherwise the stored ones are taken over unchecked. On false the caller has to return,
  // and ModalResult is already mrNone.
  TScaleStore& store = Scale[static_cast<size_t>(slot)];
  const bool log = axis == 1 ? LogX : LogY;
  TDialogEdit& minBox = axis == 1 ? MinXV : MinYV;
  TDialogEdit& maxBox = axis == 1 ? MaxXV : MaxYV;
  Extended& min = axis == 1 ? Work.XMin : Work.YMin;
  Extended& max = axis == 1 ? Work.XMax : Work.YMax;
  bool ok = true;
  if (fromBoxes) {
    CheckEditValue(minBox, min, ok, ecNumber, 0, 0);
    if (!ok) return ModalResult = mrNone, false;
    // The logarithm exists only above 0, so a limit of 0 or less is refused here, which the plain
    // number test does not do.
    if (log && min <= 0) return Refuse(minBox), false;
    store.Min = min;
  } else {
    min = store.Min;
  }
  if (maxFromBoxes) {
    // The upper limit is tested against the lower one just read, so the order of the two blocks
    // matters.
    CheckEditValue(maxBox, max, ok, ecAbove, min, 0);
    if (!ok) return ModalResult = mrNone, false;
    if (log && max <= 0) return Refuse(maxBox), false;
    store.Max = max;
  } else {
    max = store.Max;
  }
  store.Log = log ? 1 : 0;
  return true;
}

void TPlotSetup::RecordMacroLine(const TCurveRec& c) const {
  if (!MacroRecording) return;
  TTableWindow* window = TableWindow(TableKind);
  // TabIndex counts from 0 and the macro's tables from 1, so the first tab gives PAR1. A missing
  // window, or an index of -1, also gives 1.
  const int32_t tab = window ? std::max(window->TabIndex, 0) + 1 : 1;
  std::string table = TableKind == tkParametric ? "PAR" + Number(tab)
                      : TableKind == tkLookup   ? "LOOK" + Number(tab)
                      : TableKind == tkIntegral ? "INT" + Number(TableIDIndex + 1)
                                                : "ARR";
  const std::string common = "Table=" + table + "  X=" + c.XName + "  Y=" + c.YName + "  Rows=" + Number(c.FirstRow) +
                             ".." + Number(c.LastRow) + "  Line=" + Number(c.LineStyle) + "  Symbol=" + Number(c.Symbol) +
                             "  Color=";
  if (Overlay) {
    AppendMacroLine("OverlayPlot " + Number(PlotNo) + " " + common + ColorName(c.Color) + (c.YSide == 2 ? "  RIGHT" : ""));
  } else {
    AppendMacroLine("NewPlot  " + common + Number(c.Color));
  }
}

std::string TPlotSetup::YNamesJoined() const {
  std::string names;
  for (size_t i = 0; i < YSelected.size(); ++i) {
    if (!YSelected[i]) continue;
    if (!names.empty()) names += ",  ";
    names += ListBoxY[i].Name;
  }
  return names;
}

void TPlotSetup::OKBtnClick() {
  ModalResult = mrOK;
  ClearError();
  Work.Source = static_cast<int16_t>(TableKind);
  // Turns the indices typed for an Arrays table into rows: with a first index of 0 the offset is
  // 1, so index 0 is row 1. Messages subtract it again to show the user's own numbering. For the
  // other tables it is 0.
  RowOffset = TableKind == tkArrays ? 1 - ArraysFirstIndex : 0;
  const int32_t rows = Rows();
  Extended first = 0, last = 0;
  bool ok = true;
  CheckEditValue(SpinFirst, first, ok, ecNumber, 0, 0);
  // Rows and counts are 16-bit in the curve and the file.
  if (!ok || first + RowOffset < 1 || first + RowOffset > rows || first + RowOffset > kMaxCurveRow)
    return Refuse(SpinFirst);
  CheckEditValue(SpinLast, last, ok, ecNumber, 0, 0);
  if (!ok || last < first) return Refuse(SpinLast);
  const int32_t firstRow = static_cast<int32_t>(first) + RowOffset;
  // A last row past the end is cut to the table and not refused. With 10 rows and an offset of 1,
  // an entry of 50 becomes index 9, which is row 10.
  const int32_t lastRow = std::min(static_cast<int32_t>(last), rows - RowOffset) + RowOffset;
  if (lastRow > kMaxCurveRow) return Refuse(SpinLast);
  Work.FirstRow = static_cast<int16_t>(firstRow);
  Work.LastRow = static_cast<int16_t>(lastRow);
  Work.Spline = SmoothingBox ? 1 : 0;
  Work.SplineAllowed = SmoothingEnabled ? 1 : 0;
  Work.AutoUpdate = AutoUpdate ? 1 : 0;
  Work.LineStyle = static_cast<int16_t>(LineBox);
  // The bar types start at symbol 16. An automatic symbol or colour follows from the curves
  // already there: with two of them, the new one gets symbol 3 and colour 2.
  Work.Symbol = static_cast<int16_t>(BarPlot ? BarBox + 16 : SymbolBox == 22 ? CurveCount() + 1 : SymbolBox);
  Work.Color = static_cast<int16_t>(ColorBox == 16 ? CurveCount() : ColorBox);
  Work.SymbolSize = BarPlot ? 12 : 6;
  Work.SymbolEvery = 1;
  // Overlay becomes true after the first curve, so that the next ones join the same plot. This
  // copy keeps how the dialog was opened, which decides whether the scale fields may be read.
  const bool openedAsOverlay = Overlay;
  openedOverlay_ = Overlay;
  FirstCurveOfOK = true;
  const bool stringX = XIndex >= 0 && XIndex < static_cast<int32_t>(ListBoxX.size()) &&
                       ListBoxX[static_cast<size_t>(XIndex)].IsString;
  for (size_t i = 0; i < YSelected.size(); ++i) {
    if (!YSelected[i]) continue;
    const int32_t yIndex = static_cast<int32_t>(i);
    Work.XColumn = static_cast<int16_t>(ColumnIdAt(XIndex));
    Work.YColumn = static_cast<int16_t>(ColumnIdAt(yIndex));
    XUnits = ColumnUnits(1, XIndex);
    YUnits = ColumnUnits(2, yIndex);
    Work.XName = Cut(ListBoxX[static_cast<size_t>(XIndex)].Name, 30);
    Work.YName = Cut(ListBoxY[i].Name, 30);
    Work.XFormat = FormatOfLetter(XStyle);
    Work.XDigits = static_cast<int16_t>(DigitOf(XDigit));
    if (!stringX) {
      Work.XLog = LogX ? 1 : 0;
      if (!openedAsOverlay) Work.XGrid = GridX ? 1 : 0;
    }
    if (!RightYExists) Work.YGrid = GridY ? 1 : 0;
    const bool onX2 = XScaleBoxVisible && XScaleIndex == 1;
    const bool onY2 = YScaleBoxVisible && YScaleIndex == 1;
    if (!stringX) {
      const int32_t slot = onX2 ? ssUpperX : ssLowerX;
      // The boxes count only where the user could edit them: for a new plot, or for an upper axis
      // that this curve creates. Otherwise they show a locked scale, and the stored values are
      // used.
      const bool boxes = !openedAsOverlay || (onX2 && !UpperXExists);
      if (!ReadScale(1, boxes, boxes, slot)) return;
    }
    if (!RightYExists || !onY2) {
      Work.YFormat = FormatOfLetter(YStyle);
      Work.YDigits = static_cast<int16_t>(DigitOf(YDigit));
      Work.YLog = LogY ? 1 : 0;
      const bool boxes = !openedAsOverlay || (onY2 && !RightYExists);
      if (boxes && !ReadScale(2, true, true, onY2 ? ssRightY : ssLeftY)) return;
    }
    auto interval = [&](int32_t axis) {
      TDialogEdit& box = axis == 1 ? IntervalVX : IntervalVY;
      Extended& value = axis == 1 ? Work.XInterval : Work.YInterval;
      int16_t& divisions = axis == 1 ? Work.XDivisions : Work.YDivisions;
      const Extended range = axis == 1 ? Work.XMax - Work.XMin : Work.YMax - Work.YMin;
      // With no usable box the divisions come from the last proposal, or are 5, and the interval
      // is the range divided by them. For a log axis this is the usual way, as its box is hidden.
      if (!box.Enabled || !box.Visible) {
        divisions = static_cast<int16_t>(ScaleDivisions[static_cast<size_t>(axis)] > 0 ? ScaleDivisions[static_cast<size_t>(axis)] : 5);
        value = range / divisions;
        return true;
      }
      bool good = true;
      Extended v = 0;
      CheckEditValue(box, v, good, ecAbove, 0, 0);
      // An interval wider than the axis would leave no division, so it is refused like a bad
      // entry. CheckEditValue has dealt with its own failures, so Refuse is called just for this
      // case.
      if (!good || v > range) {
        value = 0;
        divisions = 5;
        if (good) Refuse(box);
        ModalResult = mrNone;
        return false;
      }
      value = v;
      // The count is rounded, so the divisions need not fill the axis exactly: a range of 10 with
      // an interval of 3 gives 3.
      divisions = static_cast<int16_t>(RoundHalfEven(range / v));
      return true;
    };
    if (!stringX && !interval(1)) return;
    if ((!RightYExists || !onY2) && (!openedAsOverlay || onY2) && !interval(2)) return;
    Work.XTicksPerDivision = Work.YTicksPerDivision = 1;
    Work.XLogTicks = Work.YLogTicks = 0;
    Work.XZeroLine = Work.YZeroLine = 0;
    ModelSaved = false;
    Work.YSide = 1;
    Work.XSide = 1;
    Work.ZColumn = 0;
    if (Overlay) {
      Work.YSide = static_cast<int16_t>(YScaleBoxVisible ? YScaleIndex + 1 : 1);
      Work.CurveNumber = static_cast<int16_t>(CurveCount() + 1);
      Work.XSide = static_cast<int16_t>(XScaleBoxVisible ? XScaleIndex + 1 : 1);
      // A curve on an existing axis takes over that axis's scale whole, whatever the fields gave
      // before. Curves with different limits on one axis would not be drawn to the same scale.
      if (Work.XSide == 1 && openedAsOverlay) {
        const TScaleStore& s = Scale[ssLowerX];
        Work.XMin = s.Min, Work.XMax = s.Max, Work.XInterval = s.Interval, Work.XDivisions = s.Divisions, Work.XLog = s.Log;
      } else if (Work.XSide == 2 && UpperXExists) {
        const TScaleStore& s = Scale[ssUpperX];
        Work.XMin = s.Min, Work.XMax = s.Max, Work.XInterval = s.Interval, Work.XDivisions = s.Divisions, Work.XLog = s.Log;
      }
      const TCurveRec* master = Plot->FirstCurve();
      if (RightYExists && Work.YSide == 2) {
        for (const auto& c : Plot->Curves) {
          if (c->YSide != 2) continue;
          Work.YMin = c->YMin, Work.YMax = c->YMax, Work.YInterval = c->YInterval;
          Work.YDivisions = c->YDivisions, Work.YLog = c->YLog;
          break;
        }
      } else if (Work.YSide == 1 && master) {
        const TScaleStore& s = Scale[ssLeftY];
        Work.YMin = master->YMin, Work.YMax = master->YMax, Work.YInterval = master->YInterval;
        Work.YDivisions = s.Divisions, Work.YLog = s.Log;
      }
    } else {
      Work.CurveNumber = 1;
    }
    Work.XErrorBars = Work.YErrorBars = ErrorBarsCB ? 1 : 0;
    RecordMacroLine(Work);
    // On failure NewPlotLine has removed or emptied the curve and set mrNone, so a plain return
    // keeps the dialog open. Curves made earlier in this loop stay in the plot.
    if (!NewPlotLine(*Plot)) return;
    FirstCurveOfOK = false;
    Overlay = true;
    Work.CurveNumber = static_cast<int16_t>(Work.CurveNumber + 1);
    // These flags may change only after NewPlotLine: its MakeAxisLabels takes a false flag as the
    // sign of a new axis. Set earlier, the second axis would get no title.
    if (NewCurve->XSide == 2) UpperXExists = true;
    if (NewCurve->YSide == 2) RightYExists = true;
    // The scale of later curves of this OK is the one just read.
    if (!openedAsOverlay) {
      Scale[ssLowerX] = {Work.XMin, Work.XMax, Work.XInterval, Work.XDivisions, Work.XLog, Work.XFormat, Work.XDigits};
      Scale[ssLeftY] = {Work.YMin, Work.YMax, Work.YInterval, Work.YDivisions, Work.YLog, Work.YFormat, Work.YDigits};
    }
    // Automatic colours go round from 15 to 0, automatic symbols from 15 to 1.
    if (ColorBox == 16) Work.Color = static_cast<int16_t>(Work.Color >= 15 ? 0 : Work.Color + 1);
    if (SymbolBox == 22) Work.Symbol = static_cast<int16_t>(Work.Symbol >= 15 ? 1 : Work.Symbol + 1);
    Work.SymbolSize = 6;
    Work.SymbolEvery = 1;
    if (LegendBox) MakeLegend(*Plot, *NewCurve);
  }
  // In a new plot with several curves the Y title names all of them, not just the first. The text
  // can be edited first if askYLabel is installed.
  if (YCount > 1 && NewPlotFlag) {
    std::string label = YNamesJoined();
    if (askYLabel && !askYLabel(label)) {
      ModalResult = mrNone;
      return;
    }
    // Item 1 is the Y title, because MakeAxisLabels adds the X title and then the Y title for the
    // first curve, before any legend. The new text has another length and so has to be centred
    // again.
    if (Plot->TextItems.size() >= 2) {
      TPlotTextRec& t = *Plot->TextItems[1];
      t.TextString = Cut(label, 255);
      const TShortRect& r = Plot->Settings.PlotRect;
      t.TextTop = static_cast<int16_t>((r.Top + r.Bottom) / 2 - NameDisplayWidth(t.TextString) / 2);
      t.TextRight = t.TextBottom = 999;
    }
  }
  // Labels need the finished curve and its axis title, so they are placed after the loop. A
  // refusal of the label dialog ends the OK here.
  if (stringX && AxisLabelsBoxXEnabled && NewCurve) {
    NewCurve->XSide = NewCurve->YSide = 1;
    if (!PlaceStringLabels(*Plot, *NewCurve)) return;
  }
  if (ModalResult != mrOK) return;
  TPlotWindow& window = PlotWindow();
  Plot->Title = Cut(TitleEdit, 80);
  Plot->Settings.Description = Cut(DescriptionEdit, 255);
  Plot->Settings.PrintDescription = doPrintCB ? 1 : 0;
  if (PlotNo >= 1 && PlotNo <= static_cast<int32_t>(window.TabCaptions.size()))
    window.TabCaptions[static_cast<size_t>(PlotNo - 1)] = Plot->Title;
  window.TabIndex = PlotNo - 1;
  window.PlotTabControlChange();
  if (LabelPointCB && TableKind == tkArrays && NewCurve) MakeIndexLabels(*Plot, *NewCurve);
  window.Show();
  window.MPRFreshen(CurrentPlotNo);
  if (openedAsOverlay) window.CheckHotWire();
  if (window.changed) window.changed();
}

// ----- the curve

void TPlotSetup::RemoveHalfMadeCurve(TPlotRec& plot) {
  // Takes back a curve that could not be filled. An added curve is removed from the plot; the
  // first curve of a new plot is only emptied, and the next try replaces it, since NewPlotLine
  // clears the list when Overlay is off. NewCurve is reset because it may point at a destroyed
  // curve.
  ModalResult = mrNone;
  if (plot.Curves.empty()) return;
  if (Overlay) {
    plot.Curves.pop_back();
  } else {
    TCurveRec& c = *plot.Curves.front();
    c.XValues.clear(), c.YValues.clear();
    c.XErrorPlus.clear(), c.YErrorPlus.clear(), c.XErrorMinus.clear(), c.YErrorMinus.clear();
    c.NPoints = 0;
  }
  NewCurve = nullptr;
}

bool TPlotSetup::NewPlotLine(TPlotRec& plot) {
  // The curve starts as a copy of Work with empty value lists, so nothing left over from Work
  // reaches the new points.
  auto made = std::make_unique<TCurveRec>(Work);
  made->XValues.clear(), made->YValues.clear();
  made->XErrorPlus.clear(), made->YErrorPlus.clear(), made->XErrorMinus.clear(), made->YErrorMinus.clear();
  made->TableRef = nullptr;
  int32_t frame = 0;
  if (Overlay && !plot.Curves.empty()) {
    frame = plot.Curves.back()->AnimationFrame;
    plot.Curves.push_back(std::move(made));
  } else {
    plot.Curves.clear();
    made->CurveNumber = 1;
    plot.Curves.push_back(std::move(made));
  }
  TCurveRec& c = *plot.Curves.back();
  NewCurve = &c;
  c.TableNumber = 0;
  c.ZName.clear(), c.ExtraName.clear();
  c.Reserved378[0] = 0;
  c.ExtraColumn = -1;
  c.AnimationFrame = static_cast<int16_t>(frame + 1);
  c.AllRows = 0;
  c.ErrorIdentical = 1;
  c.Reserved190 = {};
  c.LineValue = kReal48Minus999;
  // This is the number of rows at first. The X pass lowers it to the values it stored and the Y
  // pass to the complete pairs, so X has to be read first.
  c.NPoints = static_cast<int16_t>(c.LastRow - c.FirstRow + 1);
  TTableWindow* window = TableWindow(TableKind);
  bool answered = false;
  for (int axis = 1; axis <= 2; ++axis) {
    const bool x = axis == 1;
    (x ? c.XPlusKind : c.YPlusKind) = (x ? c.XMinusKind : c.YMinusKind) = 0;
    (x ? c.XPlusTableKind : c.YPlusTableKind) = (x ? c.XMinusTableKind : c.YMinusTableKind) = 0;
    (x ? c.XPlusTableNumber : c.YPlusTableNumber) = (x ? c.XMinusTableNumber : c.YMinusTableNumber) = 0;
    (x ? c.XPlusColumn : c.YPlusColumn) = (x ? c.XMinusColumn : c.YMinusColumn) = 0;
    std::vector<Extended>& values = x ? c.XValues : c.YValues;
    std::vector<Extended>& errors = x ? c.XErrorPlus : c.YErrorPlus;
    values.assign(static_cast<size_t>(std::max<int16_t>(c.NPoints, 0)), 0);
    (x ? c.XErrorMinus : c.YErrorMinus).clear();
    if (x ? c.XErrorBars : c.YErrorBars) errors.assign(values.size(), 0);
    const int32_t id = x ? c.XColumn : c.YColumn;
    const TColumnRec* column = ColumnById(id);
    c.TableRef = nullptr;
    if (window && (TableKind == tkParametric || TableKind == tkLookup)) {
      c.TableNumber = std::max(window->TabIndex, 0) + 1;
      c.TableRef = window->TableNumber(c.TableNumber);
    } else if (window && TableKind == tkIntegral) {
      c.TableNumber = window->RunTabs.size() >= 2 ? TableIDIndex + window->FirstRunOfTabs : 1;
    }
    if (!column) {
      ErrorText = Cut(GetMessageText(414) + ":  TN=" + Number(TableKind) + "  AxisVar=" + Number(id), 255);
      ShowAlert(ErrorText, akWarningOKCancel, true);
      RemoveHalfMadeCurve(plot);
      return false;
    }
    // Only X can be text: for Y the position -1 gives a null column, which cannot equal the one
    // found. PlaceStringLabels later reads the column from StringColumn.
    const bool text = ColumnAt(x ? XIndex : -1) == column && ListBoxX[static_cast<size_t>(XIndex)].IsString;
    StringColumn[static_cast<size_t>(axis)] = text ? column : nullptr;
    // Strings are spaced evenly by row number, with half a row free at both ends: rows 1 to 5 give
    // a scale from 0.5 to 5.5 with 5 divisions of 1.
    if (text) {
      c.XLog = 0;
      c.XFormat = 4;
      c.XMin = c.FirstRow - 0.5L;
      c.XMax = c.LastRow + 0.5L;
      c.XTicksPerDivision = 0;
      c.XInterval = 1;
      c.XDivisions = static_cast<int16_t>(c.LastRow - c.FirstRow + 1);
    }
    const bool log = (x ? c.XLog : c.YLog) != 0;
    int32_t k = 0;
    const int32_t n = c.NPoints;
    for (int32_t r = c.FirstRow; r <= c.LastRow; ++r) {
      const Extended v = text ? static_cast<Extended>(r) : column->Cell(r);
      // The question about empty cells is asked once per curve, as `answered` lives outside the
      // loop over the axes. Yes leaves such points out; No gives up the whole curve.
      if (Unset(v) && !answered) {
        std::string name;
        if (TableKind == tkParametric) {
          if (const TVariableRec* var = MainVariable(c.YColumn)) name = var->Name;
        } else if (TableKind != tkIntegral) {
          name = GetColumnName(column);
        }
        SetMessageParam(1, Number(r - RowOffset) + " for " + name + GetMessageText(478));
        if (ShowAlert(GetMessageText(429), akWarningYesNo, true) != mrYes) {
          RemoveHalfMadeCurve(plot);
          return false;
        }
        answered = true;
      }
      if (log && v <= 0) {
        SetMessageParam(1, Number(r - RowOffset));
        ShowAlert(GetMessageText(430), akErrorOK, true);
        RemoveHalfMadeCurve(plot);
        return false;
      }
      // An empty X is stored in the first pass and dropped here, where both values are known. With
      // X 1, 2, 3, 4 and the second Y empty, the 2 is erased and a 0 added at the end; k stays at
      // 1, so the third Y meets X 3. The added 0 keeps the length until the lists are cut to 3.
      if (!x && (Unset(v) || (k < n && Unset(c.XValues[static_cast<size_t>(k)])))) {
        // The point goes; its X value with it.
        if (k < n) {
          c.XValues.erase(c.XValues.begin() + k);
          c.XValues.push_back(0);
          if (!c.XErrorPlus.empty()) c.XErrorPlus.erase(c.XErrorPlus.begin() + k), c.XErrorPlus.push_back(0);
        }
        continue;
      }
      if (k >= n) break;
      values[static_cast<size_t>(k)] = v;
      if (!errors.empty() && TableKind == tkParametric && !Unset(v)) {
        // Uncertainties are stored from 0 and rows count from 1. A row past the end of that list
        // gets an error of 0.
        const bool has = column->UncertaintyIndex >= 0 && r >= 1 &&
                         r <= static_cast<int32_t>(column->UncertaintyValues.size());
        errors[static_cast<size_t>(k)] = has ? column->UncertaintyValues[static_cast<size_t>(r - 1)] : 0;
      }
      ++k;
    }
    c.NPoints = static_cast<int16_t>(k);
    if (k < 1) {
      ShowAlert(GetMessageText(425), akErrorOK, true);
      RemoveHalfMadeCurve(plot);
      return false;
    }
  }
  // Cuts off the places left over from dropped points, so that the lists have exactly NPoints
  // values.
  for (auto* v : {&c.XValues, &c.YValues}) v->resize(static_cast<size_t>(c.NPoints));
  for (auto* e : {&c.XErrorPlus, &c.YErrorPlus})
    if (!e->empty()) e->resize(static_cast<size_t>(c.NPoints));
  // The titles come last, because a curve that failed above must not leave texts behind in the
  // plot.
  MakeAxisLabels(plot, c);
  return true;
}

void TPlotSetup::MakeAxisLabels(TPlotRec& plot, TCurveRec& c) {
  TPlotWindow& window = PlotWindow();
  const TPreferencesRec& p = Preferences;
  // Titles are a quarter larger than the preferred size: 12 gives 15.
  const int16_t size = static_cast<int16_t>(p.PlotFontSize[1] * 5 / 4);
  auto units = [&](const std::string& raw) {
    // Units from a heading are used as they are, while those of a variable are put in square
    // brackets. An empty text stays empty, so no pair of empty brackets appears.
    if (TableKind == tkLookup || TableKind == tkArrays) return raw;
    std::string u = raw;
    if (TableKind == tkParametric && !u.empty()) {
      // A units text naming a string variable shows the variable's value.
      std::string shown;
      StringVarText(u, 0, shown);
      if (!shown.empty()) u = shown;
    }
    return u.empty() ? std::string() : "[" + u + "]";
  };
  TShortRect& r = plot.Settings.PlotRect;
  // A title is made only with a new axis: for the first curve, or for the first one on the upper
  // side. Later curves on the same axis keep the title that is there.
  if (c.CurveNumber == 1 || (c.XSide == 2 && !UpperXExists)) {
    const std::string text = LabelText(c.XName, units(XUnits));
    TPlotTextRec* t = window.NewText(PlotNo, text, 0, 0, p.PlotFontFace[1], size, 1, 0, 0);
    if (t) {
      if (c.XSide == 1) {
        t->TextTop = static_cast<int16_t>(r.Bottom + 6 * DisplayLineHeight / 5);
        t->AxisLabelKey = 1;
        // PlaceStringLabels uses this position to move the title down when string labels take its
        // place.
        xAxisTitle_ = static_cast<int32_t>(plot.TextItems.size()) - 1;
      } else {
        t->TextTop = static_cast<int16_t>(r.Top - 9 * DisplayLineHeight / 5);
        t->AxisLabelKey = 4;
        TPlotSettingsRec& s = plot.Settings;
        s.AxisColor[0] = s.AxisColor[1], s.AxisFontStyle[0] = s.AxisFontStyle[1];
        s.AxisFontFace[0] = s.AxisFontFace[1], s.AxisFontSize[0] = s.AxisFontSize[1];
      }
      t->TextLeft = static_cast<int16_t>((r.Left + r.Right + 1) / 2 - NameDisplayWidth(text) / 2);
      t->TextRight = t->TextBottom = 999;
      LastText = t;
      // A title that would lie above 30 pushes the whole plot down by the difference: a top of 12
      // moves it by 18.
      if (c.XSide == 2 && t->TextTop < 30) {
        window.MovePlot(plot, 0, 30 - t->TextTop);
        window.MPRFreshen(CurrentPlotNo);
      }
    }
  }
  if (c.CurveNumber == 1 || (c.YSide == 2 && !RightYExists)) {
    const std::string yUnits = units(YUnits);
    std::string text = NameMarkupRule(FixedVarName(c.YName));
    if (!yUnits.empty()) text += "  " + UnitsMarkup(yUnits);
    if (c.YSide == 2) {
      TPlotSettingsRec& s = plot.Settings;
      s.AxisColor[3] = s.AxisColor[2], s.AxisFontStyle[3] = s.AxisFontStyle[2];
      s.AxisFontFace[3] = s.AxisFontFace[2], s.AxisFontSize[3] = s.AxisFontSize[2];
    }
    TPlotTextRec* t = window.NewText(PlotNo, text, 1, 0, p.PlotFontFace[1], size, 1, 0, 0);
    if (t) {
      const uint8_t kind = c.YFormat == fkFixed ? fkFixed : c.YFormat == fkAutomatic ? fkAutomatic : fkExponential;
      const TNumberFormat f{kind, c.YDigits};
      auto width = [&](Extended v) { return static_cast<int32_t>(FormatValue(f, v).size()) * DisplayCharWidth + 20; };
      // The title has to clear the axis numbers, so the wider of the two end values sets the
      // distance: 0 to 10000 is measured by the 10000. On the left the title is kept at least 5
      // from the edge.
      const int32_t w = std::max(width(c.YMax), width(c.YMin));
      int32_t left = c.YSide == 2 ? r.Right + w - 5 : r.Left - w - DisplayLineHeight;
      if (left < 5) left = 5;
      t->TextLeft = static_cast<int16_t>(left);
      t->AxisLabelKey = static_cast<int16_t>(c.YSide == 2 ? 3 : 2);
      t->TextTop = static_cast<int16_t>((r.Top + r.Bottom) / 2 - NameDisplayWidth(text) / 2);
      t->TextRight = t->TextBottom = 999;
      LastText = t;
    }
  }
}

void TPlotSetup::MakeLegend(TPlotRec& plot, const TCurveRec& c) {
  const TShortRect& r = plot.Settings.PlotRect;
  TPlotTextRec* t = PlotWindow().NewText(PlotNo, FixedVarName(c.YName), 0, c.CurveNumber, Preferences.PlotFontFace[1],
                                         static_cast<int16_t>(Preferences.PlotFontSize[1] - 1), 0, 0, 1);
  if (!t) return;
  t->TextLeft = static_cast<int16_t>(r.Left + 30);
  // The curve number spaces the legends, so they do not cover each other: curve 1 starts 12 below
  // the frame's top, curve 2 starts 24 below.
  t->TextTop = static_cast<int16_t>(r.Top + 12 * c.CurveNumber);
  t->TextRight = t->TextBottom = 999;
  LastText = t;
}

void TPlotSetup::MakeIndexLabels(TPlotRec& plot, const TCurveRec& c) {
  const TShortRect& r = plot.Settings.PlotRect;
  const int32_t s = PlotWindow().Current() ? 3 * plot.Settings.AxisFontSize[1] / 4 : Preferences.PlotFontSize[1] - 1;
  // Turns a value into a place along the axis, by logarithms on a log axis: 10 between 1 and 100
  // lies at 0.5, so at 200 of a length of 400. Points far outside are clamped, so that the result
  // fits the 16-bit text fields.
  auto pixel = [](Extended v, Extended min, Extended max, bool log, int32_t start, int32_t length) {
    Extended f = 0;
    if (log && v > 0 && min > 0 && max > 0) f = (std::log(v) - std::log(min)) / (std::log(max) - std::log(min));
    else if (max != min) f = (v - min) / (max - min);
    const Extended p = start + static_cast<Extended>(RoundHalfEven(f * length));
    return static_cast<int32_t>(std::clamp<Extended>(p, -32600, 32600));
  };
  for (int32_t p = 1; p <= c.NPoints; ++p) {
    const int32_t row = c.FirstRow + p - 1;
    const int32_t x = pixel(c.XValues[static_cast<size_t>(p - 1)], c.XMin, c.XMax, c.XLog, r.Left, r.Right - r.Left);
    // Screen rows grow downwards, so the height is measured from 0 and taken from the frame's
    // bottom.
    const int32_t y = r.Bottom - (pixel(c.YValues[static_cast<size_t>(p - 1)], c.YMin, c.YMax, c.YLog, 0, r.Bottom - r.Top));
    // Points further outside the frame than the size of the text get no label; those just beyond
    // the edge still do.
    if (x < r.Left - s || x > r.Right + s || y < r.Top - s || y > r.Bottom + s) continue;
    TPlotTextRec* t = PlotWindow().NewText(PlotNo, Number(ArraysFirstIndex + row - 1), 0,
                                           static_cast<int16_t>(-c.CurveNumber), Preferences.PlotFontFace[1],
                                           static_cast<int16_t>(s), 0, 0, 1);
    if (!t) continue;
    t->TextLeft = static_cast<int16_t>(x + 6);
    t->TextTop = static_cast<int16_t>(y - 10);
    t->TextRight = t->TextBottom = 999;
  }
}

bool TPlotSetup::PlaceStringLabels(TPlotRec& plot, TCurveRec& c) {
  TTableWindow* window = TableWindow(TableKind);
  // NewPlotLine sets this for a string X column. Without it there is nothing to place, which
  // counts as success.
  const TColumnRec* column = StringColumn[1];
  if (!window || !column) return true;
  const TShortRect& r = plot.Settings.PlotRect;
  auto label = [&](int32_t row) {
    // A string cell holds the number of its string, so it is rounded to a whole number before the
    // lookup. Empty cells give an empty text.
    const Extended v = column->Cell(row);
    return Unset(v) ? std::string() : GetStringValue(static_cast<int32_t>(RoundHalfEven(v)));
  };
  const int32_t rows = c.LastRow - c.FirstRow + 1;
  int32_t each = 0;
  if (OrientationBoxX == 0) {
    // Horizontal labels need the width of the widest text, measured at nine tenths, plus one
    // character. Turned or slanted ones need only about one and a half characters each.
    int32_t widest = 0;
    for (int32_t row = c.FirstRow; row <= c.LastRow; ++row) widest = std::max(widest, NameDisplayWidth(label(row)) * 9 / 10);
    each = widest + DisplayCharWidth;
  } else {
    each = 3 * DisplayCharWidth / 2;
  }
  const int32_t width = std::max(1, r.Right - r.Left);
  // Tells how many labels to leave out between two shown ones: 60 wide with 20 rows on a width of
  // 400 gives 3, so every fourth row is labelled. With 6 rows it gives 0, so each row has room and
  // no question is asked.
  int32_t skip = each * rows / width;
  if (skip >= 1) {
    TSkipStrLabelDlg dialog;
    dialog.SkipCount = skip;
    dialog.FormActivate();
    if (askSkip) {
      if (!askSkip(dialog)) {
        ModalResult = mrNone;
        return false;
      }
      skip = dialog.SkipCount;
    }
  }
  // The asked count may be anything, and a value below 0 could make the divisor skip + 1 in the
  // loop zero.
  skip = std::max(skip, 0);
  c.XDivisions = static_cast<int16_t>(skip + 1);
  // Replaces the interval of 1 from NewPlotLine by the distance between two labelled rows.
  c.XInterval = skip + 1;
  c.XTicksPerDivision = static_cast<int16_t>(skip);
  const bool above = openedOverlay_;
  int32_t lowest = -1;
  const int32_t line = DisplayLineHeight;
  for (int32_t row = c.FirstRow; row <= c.LastRow; ++row) {
    if ((row - c.FirstRow) % (skip + 1) != 0) continue;
    if (Unset(column->Cell(row))) continue;
    const std::string text = label(row);
    TPlotTextRec* t = PlotWindow().NewText(PlotNo, text, static_cast<uint8_t>(OrientationBoxX), 0,
                                           static_cast<int16_t>(SFontBoxX), static_cast<int16_t>(SizeVX),
                                           static_cast<int16_t>(StyleBoxX), 0, 0);
    if (!t) continue;
    if (OrientationBoxX == 2) t->Angle = 45;
    const int32_t k = row - c.FirstRow + 1;
    // Each row's label sits in the middle of its share of the frame, matching the half row left
    // free by the scale: with a frame from 100 to 500 and 5 points, the first centre is 140.
    const Extended xCentre = r.Left + (r.Right - r.Left) * (k - 0.5L) / std::max<int32_t>(c.NPoints, 1);
    const int32_t w = NameDisplayWidth(text);
    Extended left = xCentre, top = 0;
    if (above) {
      top = r.Top - 3 * line / 4;
      if (OrientationBoxX == 0) left = xCentre - w / 2.0L;
      else if (OrientationBoxX == 1) left = xCentre - line / 2.0L, top -= line / 2.0L;
      else left = xCentre - line / 2.0L;
    } else {
      top = r.Bottom + line / 5.0L;
      if (OrientationBoxX == 0) left = xCentre - w / 2.0L;
      else if (OrientationBoxX == 1) left = xCentre - line / 2.0L, top += line / 4.0L;
      else left = xCentre - 0.7071L * w, top += 0.7071L * w;
      // The extent below the start depends on the direction: the line height for horizontal text,
      // the full width for turned text, and for slanted text 0.7071 of the width (the sine of 45
      // degrees) plus a line.
      const Extended extent = OrientationBoxX == 0 ? line : OrientationBoxX == 1 ? w : 0.7071L * w + line;
      lowest = std::max<int32_t>(lowest, static_cast<int32_t>(top + extent) + std::max(6, DisplayCharWidth + 4));
    }
    t->TextLeft = static_cast<int16_t>(std::lround(static_cast<double>(left)));
    t->TextTop = static_cast<int16_t>(std::lround(static_cast<double>(top)));
    t->TextRight = t->TextBottom = 999;
  }
  // The axis title moves below the lowest label but is never pulled up. With labels above the
  // frame, `lowest` stays at -1 and the title is left alone.
  if (lowest >= 0 && xAxisTitle_ >= 0 && xAxisTitle_ < static_cast<int32_t>(plot.TextItems.size())) {
    TPlotTextRec& title = *plot.TextItems[static_cast<size_t>(xAxisTitle_)];
    if (title.TextTop < lowest) title.TextTop = static_cast<int16_t>(lowest);
  }
  return true;
}

}  // namespace ombrel
