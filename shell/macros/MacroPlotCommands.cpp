// The macro commands for plots. Each drives its plot dialog hidden, through
// the handlers the dialog's form calls, so a macro builds exactly the plot
// the dialog would; a command that meets an error frees the dialog unapplied.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/CharTables.h"
#include "core/ColorTable.h"
#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/PropertyCatalog.h"
#include "core/TextServices.h"
#include "core/VariableIndex.h"
#include "platform/PlatformServices.h"
#include "plots/HotWire.h"
#include "plotsetup/ModifyAxisDialog.h"
#include "plots/PlotRemap.h"
#include "plotsetup/PlotSetupDialog.h"
#include "plots/PlotWindow.h"
#include "plotsetup/PropertyPlot.h"
#include "shell/macros/MacroCommands.h"
#include "shell/macros/MacroInterpreter.h"
#include "shell/macros/MacroPlotCommands.h"
#include "shell/macros/MacroWords.h"
#include "tables/TableRecords.h"
#include "tables/TableStore.h"

namespace ombrel {

// Rebuilds plots and their axes from macro lines. A command splits its line with Word, puts the
// options into a curve record, a hidden dialog or the plot window's settings, and lets the plot
// code apply them. Plots are numbered from 1 in PlotList, and CurrentPlotNo is the one used when a
// line names none; ShowPlot keeps it in step with the window's tab. A created dialog has to be
// released with FormDestroy on each way out. The value below, when above 0, replaces the screen's
// pixels per inch in MacroModifyPlot.
int32_t MacroScreenPixelsPerInch = 0;

namespace {

constexpr int32_t kMsgNotInParametric = 369;
constexpr int32_t kMsgPlotOption = 371;
constexpr int32_t kMsgNotInTable = 372;
constexpr int32_t kMsgNoTableToPlot = 373;
constexpr int32_t kMsgNoPlotWindow = 628;
// This one is stored in ErrorNumber beside a ready ErrorText; it is not looked up as a message.
constexpr int32_t kErrStopsMacro = 100;
// The Property Plot dialog holds six lines in each family.
constexpr int32_t kPropPlotLinesPerFamily = 6;

// The result goes into messages as a parameter; a kind without its own case reads as "Integral".
const char* KindName(int32_t kind) {
  switch (kind) {
    case tkParametric: return "Parametric";
    case tkLookup: return "Lookup";
    case tkArrays: return "Arrays";
    default: return "Integral";
  }
}

// Words separated by blanks or tabs: "X=T" stays one option.
std::string Word(std::string& rest) {
  // From "  X=T Y=P" this gives i = 2 and j = 5, returns "X=T" and leaves " Y=P". At the end of
  // the line the word is empty, which is what ends the callers' loops.
  size_t i = 0;
  while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
  size_t j = i;
  while (j < rest.size() && rest[j] != ' ' && rest[j] != '\t') ++j;
  std::string word = rest.substr(i, j - i);
  rest.erase(0, j);
  return word;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Both parameters are set on each call, so a second one left from an earlier message cannot show
// up in this text.
std::string Message(int32_t number, const std::string& p1, const std::string& p2 = "") {
  SetMessageParam(1, p1);
  SetMessageParam(2, p2);
  return GetMessageText(number);
}

int32_t PlotCount() { return static_cast<int32_t>(PlotList.size()); }

// Tabs count from 0 and plot numbers from 1. The caller checks the range first.
void ShowPlot(int32_t number) {
  TPlotWindow& window = PlotWindow();
  window.SelectTab(number - 1);
  CurrentPlotNo = number;
}

void Repaint() {
  TPlotWindow& window = PlotWindow();
  if (window.changed) window.changed();
}

// The table a curve is read from, as TABLE= and the defaults choose it.
struct TPlotSource {
  int32_t kind = tkParametric;
  int32_t table = 0;  // 0: the window's current one
  // Set by TABLE= or by a row range; while it is false the curve takes all rows of its table.
  bool rangeGiven = false;
  int32_t first = 1, last = 0;
};

// The column of `name` in the chosen table: its id for the curve (a variable
// number or a column number) and its place in the dialog's list; false with
// the command's error reported.
bool FindPlotColumn(TPlotSetup& d, const std::string& name, int16_t& id, std::string& title, int32_t& listIndex) {
  TTableWindow* window = TableWindow(d.TableKind);
  listIndex = -1;
  // Curves from these two kinds refer to a variable number, so the name is looked up in the
  // program unit. The columns are searched only for the list position, which stays -1 when the
  // table does not show the variable.
  if (d.TableKind == tkParametric || d.TableKind == tkIntegral) {
    const int32_t v = CurrentProgramUnit ? FindVariable(name) : 0;
    // Drops any error standing after the lookup, so that an unknown name is told by the report
    // below alone.
    ClearError();
    if (v <= 0) {
      ReportMacroError(Message(kMsgNotInParametric, name));
      return false;
    }
    id = static_cast<int16_t>(v);
    title = CurrentProgramUnit->Var(v).Name;
    if (window) {
      const TColumnList& columns = window->Columns();
      for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i]->Variable == v) listIndex = static_cast<int32_t>(i);
    }
    return true;
  }
  if (window) {
    const TColumnList& columns = window->Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
      std::string header = columns[i]->Header;
      // Only the first line of a header is the name: "T1\r\n[C]" is compared as "T1".
      const size_t cr = header.find_first_of("\r\n");
      if (cr != std::string::npos) header.erase(cr);
      // Just the header is turned to upper case; the name must arrive that way.
      if (UpperCase(header) == name) {
        // The curve counts columns from 1 and the dialog's list from 0: the third column has id 3
        // and list index 2.
        id = static_cast<int16_t>(i + 1);
        title = header;
        listIndex = static_cast<int32_t>(i);
        return true;
      }
    }
  }
  ReportMacroError(Message(kMsgNotInTable, name, KindName(d.TableKind)));
  return false;
}

// The dialog's automatic scale of one axis from its column's values.
void AutomaticScale(TPlotSetup& d, int32_t axis, int32_t listIndex, TCurveRec& c) {
  // Works by selecting the column in the dialog and letting ScaleMinMax fill the limits, digits
  // and divisions. For axis 1 the X fields of `c` are set, otherwise the Y fields.
  TNumberFormat format{fkAutomatic, 3};
  int32_t digits = 4, divisions = 5;
  Extended min = 0, max = 0;
  if (axis == 1) {
    d.XIndex = listIndex;
  } else {
    // The Y list can hold several selected columns; clearing it first makes the scale depend on
    // this one alone.
    d.YSelected.assign(d.ListBoxY.size(), false);
    if (listIndex >= 0 && listIndex < static_cast<int32_t>(d.YSelected.size()))
      d.YSelected[static_cast<size_t>(listIndex)] = true;
  }
  d.ScaleMinMax(axis, listIndex, format, digits, divisions, min, max);
  // On this way out `c` keeps the scale it came with.
  if (std::fabs(min) >= UnsetValue) return;  // no values: the curve will say so
  Extended& lo = axis == 1 ? c.XMin : c.YMin;
  Extended& hi = axis == 1 ? c.XMax : c.YMax;
  // The interval follows from the limits: 0 to 10 in 5 divisions gives 2.
  lo = min, hi = max;
  (axis == 1 ? c.XDivisions : c.YDivisions) = static_cast<int16_t>(divisions);
  (axis == 1 ? c.XInterval : c.YInterval) = (max - min) / divisions;
  (axis == 1 ? c.XFormat : c.YFormat) = fkAutomatic;
  (axis == 1 ? c.XDigits : c.YDigits) = static_cast<int16_t>(digits);
}

// Limits, interval, divisions, log setting and number format travel together, because an interval
// from one scale would not fit the limits of another.
void TakeScale(TCurveRec& to, const TCurveRec& from, int32_t axis) {
  if (axis == 1) {
    to.XMin = from.XMin, to.XMax = from.XMax, to.XInterval = from.XInterval, to.XDivisions = from.XDivisions;
    to.XLog = from.XLog, to.XFormat = from.XFormat, to.XDigits = from.XDigits;
  } else {
    to.YMin = from.YMin, to.YMax = from.YMax, to.YInterval = from.YInterval, to.YDivisions = from.YDivisions;
    to.YLog = from.YLog, to.YFormat = from.YFormat, to.YDigits = from.YDigits;
  }
}

}  // namespace

// NEWPLOT, NEWXYPLOT and OVERLAYPLOT.
void MacroNewPlot(const TMacroLine& line) {
  // Works in stages: find or create the plot, gather the options, choose the table and its
  // columns, settle the scales, then hand the curve to NewPlotLine. Table and columns wait until
  // all options are read, so X= may stand before TABLE=.
  std::string rest = line.text;
  const bool overlay = Word(rest) == "OVERLAYPLOT";
  TPlotWindow& window = PlotWindow();
  std::string log = overlay ? "OVERLAYXYPlot " : "NEWXYPlot ";
  TPlotRec* plot = nullptr;
  int32_t plotNo = 0;
  if (overlay) {
    const std::string word = Word(rest);
    // Plot 0 means the current one. A word that is not a number becomes -1 and fails the range
    // check.
    int32_t n = ReadWhole(word).value_or(-1);
    if (n == 0) n = CurrentPlotNo;
    if (n < 1 || n > PlotCount()) {
      ErrorText = CutTo(Message(kMsgNoPlotWindow, word), 255);
      // Outside the Macro window ReportMacroError only writes to the log, so the number is set
      // here to stop the macro in that case too.
      ErrorNumber = kErrStopsMacro;
      ReportMacroError(ErrorText);
      return;
    }
    ShowPlot(n);
    plotNo = n;
    log += word + " ";
  } else {
    // The plot exists from here on, so an option that fails later leaves an empty plot behind.
    window.CreateMPRPtr();
    plotNo = PlotCount();
    ShowPlot(plotNo);
  }
  plot = PlotList[static_cast<size_t>(plotNo - 1)].get();

  TPlotSetup d;
  d.FormCreate();
  d.Overlay = overlay;
  d.Plot = plot;
  d.PlotNo = plotNo;
  TCurveRec& c = d.Work;
  c = TCurveRec{};
  c.LineStyle = 1, c.Symbol = 1, c.Color = 1, c.SymbolSize = 6, c.SymbolEvery = 1, c.YSide = 1, c.XSide = 1;
  c.XFormat = c.YFormat = fkAutomatic;
  c.XDigits = c.YDigits = 4;
  // An overlay starts from the log and number formats of the plot's first curve. If that plot has
  // no curve yet, `master` is null and the curve is set up as in a new plot.
  const TCurveRec* master = overlay ? plot->FirstCurve() : nullptr;
  if (master) {
    c.XLog = master->XLog, c.XFormat = master->XFormat, c.XDigits = master->XDigits;
    c.YLog = master->YLog, c.YFormat = master->YFormat, c.YDigits = master->YDigits;
  } else {
    c.XGrid = c.YGrid = Preferences.PlotGrid >= 0 ? 1 : 0;
  }
  TPlotSource source;
  bool right = false;
  std::string xName, yName;
  // Once FormCreate has run, each return has to pass through this.
  auto done = [&] { d.FormDestroy(); };

  for (std::string word = Word(rest); !word.empty() && ErrorNumber == 0; word = Word(rest)) {
    if (StartsWith(word, "TABLE=")) {
      const std::string table = word.substr(6);
      // Reads the digits after the kind: "PAR2" gives table 2, and a bare "PAR" gives 1. Numbers
      // below 1 are raised to 1.
      auto number = [&](size_t at) { return std::max(1, ReadWhole(table.substr(at)).value_or(1)); };
      if (StartsWith(table, "PAR")) source.kind = tkParametric, source.table = number(3);
      else if (StartsWith(table, "LOOK")) source.kind = tkLookup, source.table = number(4);
      else if (StartsWith(table, "ARR")) source.kind = tkArrays, source.table = 0;
      else if (StartsWith(table, "INT")) source.kind = tkIntegral, source.table = number(3);
      else {
        ReportMacroError(Message(kMsgPlotOption, CutTo(Trim(line.typed), kMessageParamCapacity)));
        return done();
      }
      // TABLE= resets the range to all rows, so a row range only counts when it comes after it.
      source.rangeGiven = true;
      source.first = 1;
      source.last = TableRows[static_cast<size_t>(source.kind)];
      log += "  TABLE=" + table;
    } else if (StartsWith(word, "X=")) {
      xName = word.substr(2);
      log += "  X=" + xName;
    } else if (StartsWith(word, "Y=")) {
      yName = word.substr(2);
      log += "  Y=" + yName;
    } else if (word.find("..") != std::string::npos) {
      // A recorded line writes "ROWS=1..5": the bounds are the numbers either side.
      const size_t dots = word.find("..");
      std::string before = word.substr(0, dots);
      const size_t eq = before.find('=');
      if (eq != std::string::npos) before.erase(0, eq + 1);
      const std::optional<int32_t> a = ReadWhole(before), b = ReadWhole(word.substr(dots + 2));
      if (!a || !b) {
        ReportMacroError(Message(kMsgPlotOption, ""));
        // Leaves the loop, not the command: an error number set by the report ends it just below,
        // otherwise the plot is built from the options read so far.
        break;
      }
      const int32_t rows = TableRows[static_cast<size_t>(source.kind)];
      if (!source.rangeGiven) source.first = 1, source.last = rows;
      source.rangeGiven = true;
      // Each bound is checked by itself, and one outside the table keeps its former value: with 20
      // rows, "5..40" gives 5..20.
      if (*a >= 1 && *a <= rows) source.first = *a;
      if (*b >= 1 && *b <= rows) source.last = *b;
      log += " " + word + "  " + std::to_string(source.first) + ".." + std::to_string(source.last);
    } else if (StartsWith(word, "LINE=")) {
      // A style that is not a number leaves the default of 1; the same holds for SYMBOL= further
      // down.
      if (auto n = ReadWhole(word.substr(5))) c.LineStyle = static_cast<int16_t>(*n);
      log += "  LINE=" + word.substr(5);
    } else if (StartsWith(word, "SYMBOLSIZE=")) {
      // Sizes outside 4 to 18 are ignored and the default of 6 stays.
      if (auto n = ReadWhole(word.substr(11)); n && *n >= 4 && *n <= 18) c.SymbolSize = static_cast<int16_t>(*n);
    } else if (StartsWith(word, "SYMBOL=")) {
      if (auto n = ReadWhole(word.substr(7))) c.Symbol = static_cast<int16_t>(*n);
      log += "  SYMBOL=" + word.substr(7);
    } else if (StartsWith(word, "COLOR=")) {
      c.Color = static_cast<int16_t>(ParseColorWord(word.substr(6)));
      log += "  COLOR=" + word.substr(6);
    } else if (word == "RIGHT") {
      // The right axis is open to overlays only; on a new plot the word has no effect.
      right = overlay;
    }
  }
  if (ErrorNumber != 0) return done();

  d.TableKind = source.kind;
  TTableWindow* table = TableWindow(source.kind);
  if (!table) {
    ReportMacroError(Message(kMsgNoTableToPlot, KindName(source.kind)));
    return done();
  }
  // A table number beyond the window's count leaves the current table in use, as does 0.
  if (source.table > 0 && (source.kind == tkParametric || source.kind == tkLookup) &&
      source.table <= table->TableCount() && source.table - 1 != table->TabIndex)
    table->SelectTab(source.table - 1);
  // The tabs may start at a later run, so the number is turned into an offset and held within
  // them: with first run 1 and three tabs, "INT5" gives 4, limited to index 2.
  if (source.kind == tkIntegral && table->RunTabs.size() >= 2)
    d.TableIDIndex = std::clamp(source.table - table->FirstRunOfTabs, 0, static_cast<int32_t>(table->RunTabs.size()) - 1);
  // The lists are filled from the chosen table, so this has to follow the selection above and
  // precede the search for columns.
  d.SetXList();
  d.SetYList();
  if (xName.empty() || yName.empty()) {
    // Nothing to draw: a new plot keeps its empty first curve, as a failed setup leaves it.
    ReportMacroError(Message(kMsgPlotOption, CutTo(Trim(line.typed), kMessageParamCapacity)));
    done();
    MacroLog(line, log);
    return;
  }
  int32_t xIndex = -1, yIndex = -1;
  if (!FindPlotColumn(d, xName, c.XColumn, c.XName, xIndex) || !FindPlotColumn(d, yName, c.YColumn, c.YName, yIndex))
    return done();
  c.XName = CutTo(c.XName, 30), c.YName = CutTo(c.YName, 30);
  if (!source.rangeGiven) source.first = 1, source.last = TableRows[static_cast<size_t>(source.kind)];
  // Limited before the cast, because the curve stores its rows in 16 bits.
  c.FirstRow = static_cast<int16_t>(std::min(source.first, kMaxCurveRow));
  c.LastRow = static_cast<int16_t>(std::min(source.last, kMaxCurveRow));
  c.Source = static_cast<int16_t>(source.kind);

  // The automatic scales go into a copy, so `c` takes over only the ones it needs.
  TCurveRec computed = c;
  AutomaticScale(d, 1, xIndex, computed);
  AutomaticScale(d, 2, yIndex, computed);
  d.XIndex = xIndex;
  if (!master) {
    TakeScale(c, computed, 1);
    TakeScale(c, computed, 2);
    c.CurveNumber = 1;
  } else {
    // Overlaid curves share the X axis, so the first curve's scale holds whatever the new data
    // span.
    TakeScale(c, *master, 1);
    // A curve for the right axis adopts the scale of the first curve already there; when it is the
    // first one itself, it uses the automatic scale of its own column.
    const TCurveRec* rightCurve = nullptr;
    for (const auto& k : plot->Curves)
      if (k->YSide == 2) {
        rightCurve = k.get();
        break;
      }
    if (right) {
      c.YSide = 2;
      TakeScale(c, rightCurve ? *rightCurve : computed, 2);
    } else {
      TakeScale(c, *master, 2);
    }
    // Numbers follow on from the curves present: with two in the plot the new one is number 3.
    c.CurveNumber = static_cast<int16_t>(plot->Curves.size() + 1);
  }
  ModelSaved = false;
  if (d.NewPlotLine(*plot)) {
    // The plot window is brought up only when the macro plays from the Macro window; other callers
    // just get the plot refreshed.
    if (MacroWindowRunning) {
      ShowPlot(plotNo);
      window.Show();
    }
    window.MPRFreshen(plotNo);
  }
  Repaint();
  done();
  MacroLog(line, log);
}

// MODIFYAXIS X|Y|Y2 and its items.
void MacroModifyAxis(const TMacroLine& line) {
  std::string rest = line.text;
  Word(rest);
  const std::string axisWord = Word(rest);
  // The dialog's axis codes: 1 for X, 2 for Y, 3 for the right-hand Y2; 0 marks an unknown word.
  const int32_t axis = axisWord == "X" ? 1 : axisWord == "Y" ? 2 : axisWord == "Y2" ? 3 : 0;
  if (axis == 0) {
    ReportMacroError("Unrecognized AXIS=" + axisWord);
    return;
  }
  TPlotWindow& window = PlotWindow();
  TModAxisDlg d(window);
  d.Axis = axis;
  d.FormCreate();
  d.FormActivate();
  int32_t plotNo = CurrentPlotNo;
  auto freed = [&] { d.FormDestroy(); };
  for (std::string word = Word(rest); !word.empty(); word = Word(rest)) {
    auto value = [&](size_t at) { return word.substr(at); };
    if (StartsWith(word, "PLOT=")) {
      const std::optional<int32_t> n = ReadWhole(value(5));
      if (!n || *n < 1 || *n > PlotCount()) {
        ReportMacroError("PLOT " + value(5) + " is not defined.");
        return freed();
      }
      // The dialog was opened on the former plot, so it is closed and opened again on the new one.
      // PLOT= therefore belongs before the items meant for that plot.
      if (*n != CurrentPlotNo) {
        ShowPlot(*n);
        d.FormDestroy();
        d.FormCreate();
        d.FormActivate();
      }
      plotNo = *n;
    } else if (word == "AUTOSCALE") {
      d.AutoRescaleCB = true;
    } else if (StartsWith(word, "MIN=") || StartsWith(word, "MAX=") || StartsWith(word, "INT=")) {
      // The number serves only as a check; the box itself receives the text.
      Extended x = 0;
      if (!ReadPointNumber(value(4), x)) {
        ReportMacroError("Illegal " + word.substr(0, 4) + value(4));
        return freed();
      }
      // The box takes the text in the user's decimal form, as typed.
      std::string text = value(4);
      std::replace(text.begin(), text.end(), '.', DecimalSeparator);
      if (word[1] == 'I') d.MinVE.Type(text);
      else if (word[1] == 'A') d.MaxVE.Type(text);
      else d.IntervalV.Value = text;
    } else if (StartsWith(word, "GRIDS=")) {
      // Any value other than ON switches the grid off; SHOWSCALE= works the same way.
      d.GridBox = value(6) == "ON";
    } else if (StartsWith(word, "SHOWSCALE=")) {
      d.ShowScaleBox = value(10) == "ON";
    } else if (word == "LINEAR") {
      d.LinearBox = true;
    } else if (word == "LOG") {
      d.LinearBox = false;
    } else if (word == "TICKS239") {
      d.LogTicks = true;
    } else if (StartsWith(word, "SIZE=")) {
      if (ReadWhole(value(5))) d.SizeV.Value = value(5);
    } else if (StartsWith(word, "COLOR=")) {
      d.ColorBox = ParseColorWord(value(6));
    } else if (StartsWith(word, "FORMAT=")) {
      const std::string f = value(7);
      // "F2" gives letter F and digit 2. A letter other than A, E or F becomes A, missing digits
      // become 3, and "E12" is held at 9 because the box takes a single character.
      const char letter = f.empty() ? 'A' : f[0];
      d.Stylebox = letter == 'A' || letter == 'E' || letter == 'F' ? letter : 'A';
      const int32_t digits = f.size() > 1 ? ReadWhole(f.substr(1)).value_or(3) : 3;
      d.DigitBox = static_cast<char>('0' + std::clamp(digits, 0, 9));
    } else if (StartsWith(word, "STYLE=")) {
      // A style outside these four leaves both boxes as the dialog loaded them.
      const std::string s = value(6);
      if (s == "NONE") d.BoldBox = d.ItalicBox = false;
      else if (s == "BOLD") d.BoldBox = true, d.ItalicBox = false;
      else if (s == "ITALIC") d.BoldBox = false, d.ItalicBox = true;
      else if (s == "BOLDITALIC") d.BoldBox = d.ItalicBox = true;
    }
  }
  Repaint();
  // mrNone means that the dialog did not accept its values, so it is cancelled before it is
  // released.
  const TModalResult result = d.OKBtnClick();
  if (result == mrNone) d.CancelBtnClick();
  Repaint();
  d.FormDestroy();
  MacroLog(line, Trim(line.typed));
  if (plotNo >= 1 && plotNo <= PlotCount()) window.MPRFreshen(plotNo);
  Repaint();
}

// MODIFYPLOT [n] WIDTH=x unit HEIGHT=x unit [GRIDCOLOR=c].
void MacroModifyPlot(const TMacroLine& line) {
  std::string rest = line.text;
  Word(rest);
  const std::string trimmed = TrimLeft(rest);
  // The plot number is optional; only a leading digit is taken as one, so "WIDTH=" directly after
  // the keyword is not mistaken for it.
  if (!trimmed.empty() && trimmed[0] >= '0' && trimmed[0] <= '9') {
    const std::string word = Word(rest);
    const int32_t n = ReadWhole(word).value_or(0);
    if (n < 1 || n > PlotCount()) {
      ReportMacroError("PLOT " + word + " is not defined");
      return;
    }
    ShowPlot(n);
  }
  TPlotWindow& window = PlotWindow();
  if (!window.Current()) return;
  const int32_t ppi = MacroScreenPixelsPerInch > 0 ? MacroScreenPixelsPerInch : ScreenPixelsPerInch();
  TShortRect& frame = window.Settings.PlotRect;
  // Sizes are held here until the whole line has been read, so a bad number returns before the
  // frame has changed.
  std::optional<int32_t> width, height;
  int16_t gridColor = window.Settings.GridColor;
  // At 96 pixels per inch, "WIDTH=10.16 CM" is 4 inches and gives 4 x 0.875 x 96 = 336 pixels. The
  // word after a size is always consumed as its unit, and anything but CM counts as inches, so the
  // unit cannot be left out before another option.
  auto pixels = [&](Extended x, const std::string& unit) {
    const Extended inches = unit == "CM" ? x / 2.54L : x;
    return static_cast<int32_t>(std::lround(static_cast<double>(inches * 0.875L * ppi)));
  };
  for (std::string word = Word(rest); !word.empty(); word = Word(rest)) {
    const bool w = StartsWith(word, "WIDTH="), h = StartsWith(word, "HEIGHT=");
    if (w || h) {
      const std::string text = word.substr(w ? 6 : 7);
      Extended x = 0;
      if (!ReadPointNumber(text, x)) {
        ReportMacroError(std::string(w ? "Unrecognized Width " : "Unrecognized Height ") + text);
        return;
      }
      (w ? width : height) = pixels(x, Word(rest));
    } else if (StartsWith(word, "GRIDCOLOR=")) {
      // Compared with the names of colours 1 to 14; without a match the present grid colour stays.
      const std::string colour = word.substr(10);
      for (int32_t k = 1; k <= 14; ++k)
        if (colour == UpperCase(ColorName(k))) gridColor = static_cast<int16_t>(k);
    }
  }
  // Texts and objects are moved from the old frame to the new one, so the old one is copied before
  // the frame changes and both Map calls come after.
  const TShortRect old = frame;
  // A dimension not given keeps its size rather than collapse the frame.
  if (width) frame.Right = static_cast<int16_t>(std::clamp<int32_t>(frame.Left + *width, INT16_MIN, INT16_MAX));
  // Edges are 16-bit numbers; a huge size stops at their limit and does not wrap round.
  if (height) frame.Bottom = static_cast<int16_t>(std::clamp<int32_t>(frame.Top + *height, INT16_MIN, INT16_MAX));
  window.Settings.GridColor = gridColor;
  MapPlotText(window, old, false);
  MapObjects(window, old);
  MacroLog(line, Trim(line.typed));
  window.MPRFreshen(CurrentPlotNo);
  ModelSaved = false;
  Repaint();
}

// PROPPLOT substance type n values... n values... [options].
void MacroPropPlot(const TMacroLine& line) {
  // For "PROPPLOT WATER TS 2 100 200 1 0.5 DOQLINES" the substance is WATER, the type TS, the
  // first family 100 and 200 and the second 0.5; DOQLINES is left in `rest` for the options loop.
  std::string rest = TrimLeft(line.text.substr(std::min<size_t>(8, line.text.size())));
  // Needs a blank after the piece; the last word of the line gives false and stays in `rest`,
  // where the callers below pick it up if it may end the line.
  auto piece = [&](std::string& out) {
    const size_t blank = rest.find(' ');
    if (blank == std::string::npos) return false;
    out = rest.substr(0, blank);
    rest.erase(0, blank + 1);
    return true;
  };
  std::string substance, type, count;
  if (!piece(substance) || !piece(type)) return;
  std::array<std::vector<std::string>, 2> groups;
  for (int g = 0; g < 2; ++g) {
    rest = TrimLeft(rest);
    if (!piece(count)) {
      // The second count may end the line.
      if (g == 1 && !rest.empty()) count = rest, rest.clear();
      else if (g == 1) count = "0";
      else return;
    }
    const std::optional<int32_t> n = ReadWhole(count);
    // Checked before any value is stored, so a family never outgrows the dialog's lines.
    if (!n || *n > kPropPlotLinesPerFamily) {
      ReportMacroError(Message(kMsgPlotOption, CutTo(Trim(line.typed), kMessageParamCapacity)));
      return;
    }
    for (int32_t i = 0; i < *n; ++i) {
      std::string v;
      if (!piece(v)) {
        // Only the last value expected may end the line; a line that runs out earlier is dropped
        // without drawing.
        if (i + 1 != *n || TrimLeft(rest).empty()) return;
        v = Trim(rest), rest.clear();
      }
      groups[static_cast<size_t>(g)].push_back(CutTo(v, 30));
    }
  }
  // The position in this list is the value stored as the plot type, so its order has to match the
  // pt constants up to ptTH.
  static const char* const kTypes[] = {"TS", "TV", "PV", "PH", "PSY", "HS", "TH"};
  for (int32_t t = 0; t <= ptTH; ++t)
    if (type == kTypes[t]) LastPropPlotType = static_cast<uint8_t>(t);
  const bool psychrometric = type == "PSY";
  // Emptied first, so that lines ticked for an earlier plot do not appear in this one.
  PropPlotFirstChecks = {}, PropPlotSecondChecks = {};
  PropPlotFirstTexts = {}, PropPlotSecondTexts = {};
  for (size_t i = 0; i < groups[0].size(); ++i) PropPlotFirstChecks[i] = true, PropPlotFirstTexts[i] = groups[0][i];
  for (size_t i = 0; i < groups[1].size(); ++i) PropPlotSecondChecks[i] = true, PropPlotSecondTexts[i] = groups[1][i];

  std::string log = "PROPPLOT " + type + " " + std::to_string(groups[0].size()) + " ";
  for (const auto& v : groups[0]) log += v + " ";
  log += std::to_string(groups[1].size()) + " ";
  for (const auto& v : groups[1]) log += v + " ";
  std::string pressure;
  bool mollier = false;
  // A recorded line ends without DoQLines when the lines were off.
  ShowQualityLines = false;
  for (std::string word = Word(rest); !word.empty(); word = Word(rest)) {
    // A psychrometric chart takes a pressure, as "P 101.3" or "P=101.3", and MOLLIER; the other
    // types look only for DOQLINES.
    if (psychrometric) {
      if (word == "P") pressure = Word(rest);
      else if (StartsWith(word, "P=")) pressure = word.substr(2);
      else if (word.find("MOLLIER") != std::string::npos) mollier = true;
    } else if (word == "DOQLINES") {
      ShowQualityLines = true;
      log += "DOQLines";
    }
  }

  // The substance: the dialog's list entry of that upper-case fluid name.
  int32_t position = -1;
  // SubAlpha turns a place in the dialog's list into an index of FluidTable. Places count from 1
  // and the stored position from 0, so the first entry gives 0.
  for (int32_t n = 1; n <= FluidCount && position < 0; ++n) {
    const int32_t index = TPropPlotDlg::SubAlpha(n);
    if (index > 0 && AnsiUpperCase(FluidTable[static_cast<size_t>(index)].Name) == substance) position = n - 1;
  }
  if (position >= 0) LastPropPlotSubstance = position;
  // Substance, type and line values reach the dialog through the shared variables set above, so
  // they must be complete before it is created.
  TPropPlotDlg d;
  d.FormCreate();
  d.MollierCB = mollier;
  d.FormActivate();
  if (position < 0) {
    // An unknown substance draws nothing rather than some other fluid's chart.
    ReportMacroError(Message(kMsgPlotOption, CutTo(Trim(line.typed), kMessageParamCapacity)));
    d.FormDestroy();
    return;
  }
  d.MollierCB = mollier;
  // Without a pressure on the line the dialog's own value stands.
  if (!pressure.empty()) d.PressureV.Value = pressure;
  d.OKBtnClick();
  d.FormDestroy();
  MacroLog(line, log);
  Repaint();
}

// DELETEPLOT [n].
void MacroDeletePlot(const TMacroLine& line) {
  const size_t at = line.text.find("DELETEPLOT");
  // The 10 is the length of the keyword; what follows it is the optional plot number.
  std::string rest = at == std::string::npos ? std::string() : line.text.substr(at + 10);
  const std::string word = Word(rest);
  std::optional<int32_t> n = word.empty() ? std::optional<int32_t>(0) : ReadWhole(word);
  if (!n) {
    ThrottledBeep();
    n = 0;
  }
  // No number, or 0, stands for the current plot.
  const int32_t number = *n == 0 ? CurrentPlotNo : *n;
  // A number outside the list deletes nothing and leaves ModelSaved as it was.
  if (number >= 1 && number <= PlotCount()) {
    PlotWindow().DisposePlot(number);
    ModelSaved = false;
    Repaint();
  }
}

}  // namespace ombrel
