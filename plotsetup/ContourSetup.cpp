/*
 * Runs the contour plot dialog, from choosing a table and its columns to building the finished
 * plot. Table changes refill the column lists, and MinMax proposes limits from the cells. OK adds
 * the plot first, checks the boxes into Work, copies Work into the plot's first curve, reads the
 * points, fits a grid and turns it into curves; the checks that fail on the way take the new plot
 * out again. While a 3-D colour variable is being chosen, ZIndex and the z boxes belong to it and
 * the z choice waits in the Saved fields.
 */
#include "plotsetup/ContourSetup.h"

#include <algorithm>
#include <cmath>

#include "core/DisplayFonts.h"
#include "core/DisplayNames.h"
#include "core/EditValueChecks.h"
#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"
#include "plots/HotWire.h"
#include "plots/Plot3DView.h"
#include "plots/PlotPainter.h"
#include "plots/PlotScaling.h"
#include "plots/PlotWindow.h"
#include "plotsetup/AxisNumberFormat.h"
#include "tables/TableStore.h"

namespace ombrel {

// Outlives the dialog object, so the next opening starts from the last choices.
TContourMemory ContourMemory;
bool ContourDialogOpen = false;
std::function<TModalResult(TContourSetup&)> ShowContourSetup;

namespace {

// The margin also catches an unset marker that lost a little precision, and the negated comparison
// makes a NaN count as unset.
bool Unset(Extended v) { return !(v < UnsetValue * 0.99999L); }
std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }
std::string Number(int64_t n) { return std::to_string(n); }

// The pointer leads into the main program unit itself, not to a copy. It is null when there is no
// main unit or it lacks the number, so callers test it.
const TVariableRec* MainVariable(int32_t number) {
  const TProgramUnitRec* main = MainProgramUnit();
  return main && main->HasVariable(number) ? &main->Var(number) : nullptr;
}

// Leaves value alone on failure, so callers can tell a bad entry only by the result. Numbers
// outside 32 bits fail instead of wrapping.
bool ReadInteger(const std::string& text, int32_t& value) {
  int64_t n = 0;
  bool ok = false;
  TextToInteger(text, n, ok);
  if (!ok || n < INT32_MIN || n > INT32_MAX) return false;
  value = static_cast<int32_t>(n);
  return true;
}

}  // namespace

TContourSetup::TContourSetup() {
  MinXV.Value = MinYV.Value = MinZV.Value = "0";
  MaxXV.Value = MaxYV.Value = MaxZV.Value = "1";
  IntervalVX.Value = IntervalVY.Value = IntervalVZ.Value = ".1";
  FirstCol2D.Value = FirstRow2D.Value = "1";
  LastCol2D.Value = LastRow2D.Value = "20";
  SpinFirst.Value = SpinLast.Value = "1";
  Boxes2DVisible = false;
}

// The qualifier picks the free function; without it the method would call itself.
bool TContourSetup::CtrlKeyDown() { return ombrel::CtrlKeyDown(); }

void TContourSetup::FormCreate() {
  ContourDialogOpen = true;
  ProgressPanelVisible = false;
  ResolutionMax = 41;
  Plot3DEnabled = true;
  // The 3-D state needs more set-up than the flag alone, so it is entered again through
  // Plot3DRBClick on activation.
  if (Presentation == pr3D) Presentation = prLines;
}

void TContourSetup::FormDestroy() { ContourDialogOpen = false; }

// ----- tables and columns

int32_t TContourSetup::Rows() const {
  // The kind test guards the index into TableRows, and a negative count is read as no rows.
  return TableKind >= 1 && TableKind <= 4 ? std::max(0, TableRows[static_cast<size_t>(TableKind)]) : 0;
}

int32_t TContourSetup::Columns() const {
  TTableWindow* window = TableWindow(TableKind);
  return window ? static_cast<int32_t>(window->Columns().size()) : 0;
}

// listIndex counts from 0 and fits the three list boxes as well as the window, because FillList
// adds one entry for every column and skips none.
TColumnRec* TContourSetup::ColumnAt(int32_t listIndex) const {
  TTableWindow* window = TableWindow(TableKind);
  if (!window || listIndex < 0) return nullptr;
  TColumnList& columns = window->Columns();
  return listIndex < static_cast<int32_t>(columns.size()) ? columns[static_cast<size_t>(listIndex)].get() : nullptr;
}

// A parametric column is identified by its variable number, a column of another table by its
// position from 1. ColumnById is the way back; 0 stands for no column.
int32_t TContourSetup::ColumnIdAt(int32_t listIndex) const {
  if (TableKind != tkParametric) return listIndex + 1;
  const TColumnRec* column = ColumnAt(listIndex);
  return column ? column->Variable : 0;
}

TColumnRec* TContourSetup::ColumnById(int32_t id) const {
  TTableWindow* window = TableWindow(TableKind);
  if (!window) return nullptr;
  if (TableKind != tkParametric) return ColumnAt(id - 1);
  for (const auto& column : window->Columns())
    if (column->Variable == id) return column.get();
  return nullptr;
}

// Outside the parametric table the name comes from the z list. That also serves a colour index,
// since the colour variable is picked from the same list.
std::string TContourSetup::VariableName(int32_t listIndex) const {
  if (TableKind == tkParametric) {
    const TColumnRec* column = ColumnAt(listIndex);
    const TVariableRec* v = column ? MainVariable(column->Variable) : nullptr;
    if (v) return v->Name;
  }
  return listIndex >= 0 && listIndex < static_cast<int32_t>(ListBoxZ.size()) ? ListBoxZ[static_cast<size_t>(listIndex)].Name
                                                                              : std::string();
}

// Units are known only through a variable of the main unit, so columns of other tables give an
// empty text.
std::string TContourSetup::ColumnUnits(int32_t listIndex) const {
  if (TableKind != tkParametric) return "";
  const TColumnRec* column = ColumnAt(listIndex);
  const TVariableRec* v = column ? MainVariable(column->Variable) : nullptr;
  return v ? v->Units : "";
}

void TContourSetup::FillList(std::vector<TListEntry>& list) const {
  list.clear();
  TTableWindow* window = TableWindow(TableKind);
  if (!window) return;
  for (const auto& column : window->Columns()) {
    TListEntry e;
    if (TableKind == tkParametric || TableKind == tkIntegral) {
      // A column whose variable is not found still gets an entry with an empty name; leaving it
      // out would shift the later list indexes away from their columns.
      const TVariableRec* v = MainVariable(column->Variable);
      e.Name = v ? v->Name : "";
      e.IsString = TableKind == tkParametric && ((v && v->IsString) || column->IsString);
    } else {
      // Only the first line of a header serves as the name: "Temp", a carriage return and "C" give
      // "Temp".
      const size_t cr = column->Header.find('\r');
      e.Name = cr == std::string::npos ? column->Header : column->Header.substr(0, cr);
      e.IsString = column->IsString != 0;
    }
    list.push_back(e);
  }
}

void TContourSetup::SetXList() {
  FillList(ListBoxX);
  // No selection or the first: item 1, then item 0 selected.
  if (XIndex <= 0 || XIndex >= static_cast<int32_t>(ListBoxX.size())) XIndex = ListBoxX.empty() ? -1 : 0;
}

// Keeps a valid choice. Otherwise it proposes the second column, or the first if there is only
// one, so that x and y start out different.
void TContourSetup::SetYList() {
  FillList(ListBoxY);
  if (YIndex < 0 || YIndex >= static_cast<int32_t>(ListBoxY.size()))
    YIndex = ListBoxY.size() > 1 ? 1 : ListBoxY.empty() ? -1 : 0;
}

void TContourSetup::SetZList() {
  FillList(ListBoxZ);
  // An index of 0 counts as no choice here and moves to the third column. With two columns the
  // size minus 1 gives the second, and an empty list gives -1.
  if (ZIndex <= 0 || ZIndex >= static_cast<int32_t>(ListBoxZ.size()))
    ZIndex = ListBoxZ.size() > 2 ? 2 : static_cast<int32_t>(ListBoxZ.size()) - 1;
}

void TContourSetup::SetRows() {
  if (TableKind == 0) {
    RowGroupVisible = TypeGroupVisible = TableIDVisible = false;
    return;
  }
  RowGroupVisible = TypeGroupVisible = true;
  const int32_t runs = Rows();
  int32_t first = 1, last = runs;
  // RowOffset turns a row number as shown to the user into a table row counted from 1. Only the
  // Arrays table can need a shift.
  RowOffset = 0;
  if (TableKind == tkParametric) {
    first = TableFirstRun, last = TableLastRun;
  } else if (TableKind == tkArrays) {
    // With a first index of 0 and 10 rows the boxes show 0 to 9, and the offset of 1 maps them to
    // rows 1 to 10.
    first = ArraysFirstIndex, last = ArraysFirstIndex + runs - 1;
    RowOffset = 1 - ArraysFirstIndex;
  }
  if (TwoD) {
    FirstRow2D.Value = Number(first), LastRow2D.Value = Number(last);
    FirstCol2D.Value = "1", LastCol2D.Value = Number(Columns());
  } else {
    SpinFirst.Value = Number(first), SpinLast.Value = Number(last);
  }
  FirstColumn = 1;
  LastColumn = Columns();
}

// Offers the tabs of the chosen table kind and selects the one last used there. The final call to
// TableIDBoxChange brings the window, lists and limits in line with that tab.
void TContourSetup::TableIDFill() {
  TTableWindow* window = TableWindow(TableKind);
  TableIDBox.clear();
  if (TableKind == 0) {
    TableRB = false;
    ColumnsRBClick();
    TableIDVisible = false;
    return;
  }
  // Integral tables get a choice only from two run tabs up; a single run leaves nothing to choose.
  const bool tabs = window && (TableKind == tkParametric || TableKind == tkLookup ||
                               (TableKind == tkIntegral && window->RunTabs.size() >= 2));
  if (!tabs) {
    TableIDVisible = false;
    return;
  }
  if (TableKind == tkIntegral) TableIDBox = window->RunTabs;
  else
    for (int32_t i = 1; i <= window->TableCount(); ++i) TableIDBox.push_back(window->TableCaption(i));
  TableIDVisible = true;
  // Tables may have gone since the index was stored: a remembered 3 with two tables left becomes
  // 1. The inner max keeps the upper bound from falling below 0 when the box is empty.
  TableIDIndex = std::clamp(RememberedTable[static_cast<size_t>(TableKind)], 0,
                            std::max(0, static_cast<int32_t>(TableIDBox.size()) - 1));
  TableIDBoxChange();
}

void TContourSetup::WhichTableBoxChange() {
  // Must run before TableKind changes, or the index would be stored under the new kind.
  if (TableIDVisible) RememberedTable[static_cast<size_t>(TableKind)] = TableIDIndex;
  if (WhichTableIndex >= 0 && WhichTableIndex < static_cast<int32_t>(WhichTableBox.size()))
    TableKind = WhichTableBox[static_cast<size_t>(WhichTableIndex)].Kind;
  TableIDFill();
  SetRows();
  SetXList();
  SetYList();
  SetZList();
  // In 2-D mode z covers the whole table, so a new table needs a new z range whatever columns are
  // selected.
  if (TwoD) MinMax(3);
}

void TContourSetup::TableIDBoxChange() {
  TTableWindow* window = TableWindow(TableKind);
  // A tab is selected only if it differs from the current one, which spares the window a needless
  // switch.
  if (window && (TableKind == tkParametric || TableKind == tkLookup) && TableIDIndex != window->TabIndex)
    window->SelectTab(TableIDIndex);
  SetRows();
  const int32_t keptX = XIndex;
  SetXList();
  if (keptX >= 0 && keptX < static_cast<int32_t>(ListBoxX.size())) XIndex = keptX;
  // Holding Ctrl keeps the typed limits while tables or columns change.
  if (!CtrlHeld()) MinMax(1);
  SetYList();
  SetZList();
  if (!CtrlHeld()) MinMax(2);
}

// ----- lists

void TContourSetup::ListClick(int32_t axis) {
  std::vector<TListEntry>& list = axis == 1 ? ListBoxX : axis == 2 ? ListBoxY : ListBoxZ;
  int32_t& index = axis == 1 ? XIndex : axis == 2 ? YIndex : ZIndex;
  // Text columns cannot be plotted. The choice is cleared and OK goes off until valid columns are
  // chosen for x, y and z.
  if (index >= 0 && index < static_cast<int32_t>(list.size()) && list[static_cast<size_t>(index)].IsString) {
    Platform().Beep();
    index = -1;
    OKEnabled = false;
    return;
  }
  OKEnabled = XIndex >= 0 && YIndex >= 0 && ZIndex >= 0;
  // While the colour variable is being chosen the z list shows it, so the click is kept as the
  // colour choice too.
  if (axis == 3 && ColourChoice) ColourIndex = ZIndex;
  if (!CtrlHeld()) {
    MinMax(1);
    MinMax(2);
    // Axis 4 also reads the column at ZIndex but files its range in slot 4, so the z range in slot
    // 3 survives for the fit.
    MinMax(ColourChoice && Presentation == pr3D ? 4 : 3);
  }
}

void TContourSetup::LogClick(int32_t axis, bool log) {
  (axis == 1 ? LogX : LogY) = log;
  (axis == 1 ? IntervalVX : IntervalVY).Visible = !log;
  // The log flag has to be set before this call, because ScaleMinMax reads it when it proposes the
  // limits.
  MinMax(axis);
  if (log) StyleClick(axis, 'A');
}

void TContourSetup::StyleClick(int32_t axis, char letter) {
  (axis == 1 ? XStyle : YStyle) = letter;
  (axis == 1 ? XDigitEnabled : YDigitEnabled) = letter != 'A';
}

void TContourSetup::DigitClick(int32_t axis, int32_t digit) {
  if (digit >= 0 && digit <= 9) (axis == 1 ? XDigit : YDigit) = Number(digit);
}

// ----- presentation and data kind

void TContourSetup::PresentationCommon(bool threeD) {
  LegendCaption = GetMessageText(434);
  if (!threeD) {
    FormatVisible = true;
    GridXVisible = GridYVisible = Presentation == prLines;
    GroupCaption = "Contour Variable";
    ZListYellow = false;
    ColourChoice = false;
    MinZV.Enabled = MaxZV.Enabled = true;
    SmoothingVisible = LegendVisible = true;
    IntervalVX.Visible = !LogX;
    IntervalVY.Visible = !LogY;
    IntervalVZ.Visible = true;
    return;
  }
  // The 3-D path. Presentation must already be pr3D, or GroupBox3Click returns at once and the
  // group stays on the colour variable.
  FormatVisible = false;
  GridXVisible = GridYVisible = false;
  // GroupBox3Click toggles, so the flag is set first to make it end on the z variable. The limits
  // are saved just before, since the toggle writes the saved texts back into the z boxes.
  ColourChoice = true;
  SavedMinZ = Cut(MinZV.Value, 30), SavedMaxZ = Cut(MaxZV.Value, 30);
  // The z variable stays chosen when the group returns to it.
  if (ZIndex >= 0) SavedZIndex = ZIndex;
  GroupBox3Click(false);
  ColourColumn = -1;
  SavedZIndex = ZIndex;
  SmoothingVisible = true;
  LegendVisible = !TwoD;
  IntervalVX.Visible = IntervalVY.Visible = IntervalVZ.Visible = false;
}

void TContourSetup::LinesBClick() {
  Presentation = prLines;
  // The kind is remembered at the click, not at OK, so it lasts even when the dialog is left
  // without making a plot.
  ContourMemory.ThreeD = false, ContourMemory.ColourBands = false;
  PresentationCommon(false);
}

void TContourSetup::BandsBClick() {
  Presentation = prBands;
  ContourMemory.ThreeD = false, ContourMemory.ColourBands = true;
  PresentationCommon(false);
}

void TContourSetup::Plot3DRBClick() {
  Presentation = pr3D;
  ContourMemory.ColourBands = false, ContourMemory.ThreeD = true;
  PresentationCommon(true);
}

void TContourSetup::ColumnsRBClick() {
  ListsVisible = true;
  SpinGroupVisible = true;
  Boxes2DVisible = false;
  // TableRBClick filled the x and y boxes with column and row numbers, so on leaving 2-D mode they
  // are worked out again from the columns.
  const bool leaving = TwoD;
  TableRB = false;
  if (leaving) {
    MinMax(1);
    MinMax(2);
  }
  // Cleared before MinMax(3), which would otherwise range over the whole table instead of the z
  // column.
  TwoD = false;
  if (!CtrlHeld()) MinMax(3);
  // In 3-D the preset flag makes the toggle end on the z variable, with its saved index and limits
  // put back.
  ColourChoice = true;
  GroupBox3Click(false);
}

// In 2-D mode x is the column number, y the row number and z the cell value, so the axis limits
// follow from the size of the table.
void TContourSetup::TableRBClick() {
  TableRB = true;
  ListsVisible = false;
  const int32_t runs = Rows(), columns = Columns();
  // The interval is a tenth of the count in whole numbers and at least 1: 45 rows give 4, and 7
  // rows give 1.
  MinYV.Value = "1", MaxYV.Value = Number(runs), IntervalVY.Value = Number(std::max(1, runs / 10));
  MinXV.Value = "1", MaxXV.Value = Number(columns), IntervalVX.Value = Number(std::max(1, columns / 10));
  TwoD = true;
  SpinGroupVisible = false;
  Boxes2DVisible = true;
  FirstRow2D.Value = SpinFirst.Value, LastRow2D.Value = SpinLast.Value;
  FirstCol2D.Value = Number(FirstColumn), LastCol2D.Value = Number(LastColumn);
  if (!CtrlHeld()) MinMax(3);
  GroupCaption = "Z-Axis";
  LegendVisible = !ContourMemory.ThreeD;
}

// Switches the z list and z boxes between the z variable and the colour variable. Both share
// ZIndex and the boxes, so each change saves or restores the z side. groupClicked is false when
// code, not the user, asks for the switch.
void TContourSetup::GroupBox3Click(bool groupClicked) {
  if (Presentation != pr3D) return;
  // A 2-D table has no separate colour variable, so here the group can go back to z but not on to
  // colour.
  if (TwoD && !ColourChoice) return;
  ColourChoice = !ColourChoice;
  if (!ColourChoice) {
    GroupCaption = "[ Z-Axis Variable ]";
    ZListYellow = false;
    // Only a click by the user stores the colour choice; calls from code may come while ZIndex
    // does not hold a colour choice.
    if (groupClicked) ColourIndex = ZIndex;
    ZIndex = SavedZIndex;
    MinZV.Value = SavedMinZ, MaxZV.Value = SavedMaxZ;
    MinZV.Enabled = MaxZV.Enabled = true;
  } else {
    GroupCaption = "[ Color Variable ]";
    ZListYellow = true;
    // The z index and limits must be saved before the next lines put the colour variable in their
    // place.
    SavedZIndex = ZIndex;
    SavedMinZ = Cut(MinZV.Value, 30), SavedMaxZ = Cut(MaxZV.Value, 30);
    ZIndex = ColourIndex;
    MinMax(4);
    // The boxes now only show the range of the colour variable; the z limits are edited after
    // switching back.
    MinZV.Enabled = MaxZV.Enabled = false;
  }
}

void TContourSetup::AbortBtnClick() {
  ModalResult = mrNone;
  Platform().Beep();
  // The running fit watches this flag through Fit.Abort. OKBtnClick then removes the unfinished
  // plot, and mrNone keeps the dialog open.
  AbortFlag = true;
  ProgressPanelVisible = false;
  if (progressChanged) progressChanged();
}

// ----- activation

void TContourSetup::FormActivate() {
  PlotOutput.ExportScale = 1;
  // The bounds must be set by now; FormCreate supplies the upper one, 41.
  ResolutionInd = std::clamp(ContourMemory.Resolution, ResolutionMin, ResolutionMax);
  if (ContourMemory.TwoD) {
    TableRB = true;
    TableRBClick();
  }
  LegendBox = ContourMemory.LabelContours;
  TableKind = 1;
  WhichTableBox.clear();
  WhichTableIndex = -1;
  for (int32_t kind = tkParametric; kind <= tkIntegral; ++kind) {
    // Kinds without a window are left out, so a position in the box is not the kind. That is why
    // each entry carries its own Kind.
    if (!TableWindow(kind)) continue;
    if (kind == 1) WhichTableIndex = static_cast<int32_t>(WhichTableBox.size());
    WhichTableBox.push_back({GetTableKindName(kind), kind});
  }
  // Without a parametric table the first one found is used; with no table at all the kind is 0,
  // which leaves the lists empty and OK off.
  if (WhichTableIndex < 0) {
    if (WhichTableBox.empty()) {
      TableKind = 0;
    } else {
      WhichTableIndex = 0;
      TableKind = WhichTableBox[0].Kind;
    }
  }
  TTableWindow* window = TableWindow(TableKind);
  TableIDBox.clear();
  TableIDVisible = false;
  if (window && (TableKind == tkParametric || TableKind == tkLookup)) {
    for (int32_t i = 1; i <= window->TableCount(); ++i) TableIDBox.push_back(window->TableCaption(i));
    TableIDVisible = true;
    TableIDIndex = 0;
    RememberedTable[static_cast<size_t>(TableKind)] = 0;
    TableIDBoxChange();
  } else if (window && TableKind == tkIntegral && window->RunTabs.size() >= 2) {
    TableIDBox = window->RunTabs;
    TableIDVisible = true;
    TableIDIndex = 0;
  }
  SetXList();
  SetYList();
  SetZList();
  XIndex = ListBoxX.empty() ? -1 : 0;
  // Unlike SetYList this does not fall back to the first column, so a table with a single column
  // starts with OK disabled.
  YIndex = ListBoxY.size() > 1 ? 1 : -1;
  SetRows();
  if (ContourMemory.ThreeD) Plot3DRBClick();
  else if (ContourMemory.ColourBands) BandsBClick();
  else Presentation = prLines;
  // With no colour chosen, OKBtnClick takes the z variable for the colour.
  ColourIndex = -1;
  YAxisVisible = true;
  for (TDialogEdit* box : {&MinXV, &MaxXV, &MinYV, &MaxYV, &MinZV, &MaxZV}) box->Enabled = true;
  LogXEnabled = LogYEnabled = true;
  IntervalVX.Value.clear(), IntervalVY.Value.clear();
  MinMax(1);
  MinMax(2);
  MinMax(3);
  LogX = LogY = false;
  XStyle = YStyle = 'A';
  XDigit = YDigit = "3";
  XDigitEnabled = YDigitEnabled = false;
  if (!ContourMemory.ColourBands && !ContourMemory.ThreeD) {
    GridXVisible = GridYVisible = true;
    GridX = GridY = Preferences.PlotGrid >= 0;
  }
  // The new plot will be the last in the list, so three existing plots propose "Plot 4".
  TitleEdit = "Plot " + Number(static_cast<int64_t>(PlotList.size()) + 1);
  DescriptionEdit.clear();
  doPrintCB = false;
  OKEnabled = XIndex >= 0 && YIndex >= 0 && ZIndex >= 0;
}

// ----- limits

bool TContourSetup::GatherColumnRange(int32_t axis, Extended& min, Extended& max, TNumberFormat& format) {
  // The limits start crossed, so the first real value replaces both. If they are still crossed at
  // the end there was no value, and the result is false.
  min = UnsetValue;
  max = -UnsetValue;
  format = {fkAutomatic, 4};
  TTableWindow* window = TableWindow(TableKind);
  if (!window) return false;
  const int32_t rows = Rows();
  auto take = [&](const TColumnRec& column) {
    for (int32_t r = 1; r <= rows; ++r) {
      // Rows count from 1. Cells of 3, unset and 7 give the range 3 to 7.
      const Extended v = column.Cell(r);
      if (Unset(v)) continue;
      min = std::min(min, v);
      max = std::max(max, v);
    }
  };
  // A 2-D table pools the cells of its numeric columns into one z range and ignores the z
  // selection.
  if (axis == 3 && TwoD) {
    for (const auto& column : window->Columns())
      if (!column->IsString) take(*column);
  } else {
    // Axis 4, the colour, comes here with its column in ZIndex, so it needs no case of its own.
    const int32_t index = axis == 1 ? XIndex : axis == 2 ? YIndex : ZIndex;
    const TColumnRec* column = ColumnAt(index);
    if (!column) return false;
    take(*column);
    const TVariableRec* v = TableKind == tkParametric ? MainVariable(column->Variable) : nullptr;
    format = v ? v->DisplayFormat : column->Format;
  }
  // The format is chosen from the largest value, and only if there was one.
  if (format.kind == fkAutomatic && max > -UnsetValue) ChooseAutoFormat(format, 4, max);
  return min < UnsetValue;
}

void TContourSetup::ScaleMinMax(int32_t axis, TNumberFormat& format, int32_t& digits, int32_t& divisions,
                                Extended& min, Extended& max) {
  digits = 4;
  divisions = 5;
  GatherColumnRange(axis, min, max, format);
  const size_t a = static_cast<size_t>(axis);
  // The raw range is kept before ProposeAxisScale works on min and max in place. The proposed
  // range goes to AutoMin and AutoMax, where OKBtnClick finds the colour limits in slots 3 and 4.
  DataMin[a] = min, DataMax[a] = max;
  const bool log = axis == 1 ? LogX : axis == 2 ? LogY : false;
  ProposeAxisScale(log, min, max, format, digits, divisions, true);
  AutoMin[a] = min, AutoMax[a] = max;
}

void TContourSetup::MinMax(int32_t axis) {
  TNumberFormat format{fkAutomatic, 3};
  int32_t digits = 4, divisions = 5;
  Extended min = 0, max = 0;
  ScaleMinMax(axis, format, digits, divisions, min, max);
  TDialogEdit& minBox = axis == 1 ? MinXV : axis == 2 ? MinYV : MinZV;
  TDialogEdit& maxBox = axis == 1 ? MaxXV : axis == 2 ? MaxYV : MaxZV;
  TDialogEdit& intervalBox = axis == 1 ? IntervalVX : axis == 2 ? IntervalVY : IntervalVZ;
  // No usable cell, or a NaN, puts a message where the minimum would be; the other two boxes are
  // emptied so that no old limits remain.
  if (!(std::fabs(min) < UnsetValue)) {
    minBox.Value = GetMessageText(425);
    maxBox.Value.clear();
    intervalBox.Value.clear();
    return;
  }
  if (axis <= 2) (axis == 1 ? XDigit : YDigit) = Number(digits);
  minBox.Value = FormatValue(format, min);
  maxBox.Value = FormatValue(format, max);
  // Limits of 0 and 10 with 5 divisions propose an interval of 2.
  intervalBox.Value = FormatValue(format, (max - min) / divisions);
}

// ----- OK

void TContourSetup::RejectEdit(TDialogEdit& edit) {
  // Focus and selection let the user type over the bad entry, and mrNone keeps the dialog open.
  // The new plot is not touched here, so OKBtnClick calls Refuse as well.
  edit.SetFocus();
  edit.SelectAll();
  ModalResult = mrNone;
  Platform().Beep();
}

// Estimates the pixels a y-axis number takes, so that the axis title can stand clear of it. Five
// characters at a width of 8 give 60.
int32_t TContourSetup::AxisLabelWidth(Extended value) const {
  const uint8_t kind = Work.YFormat == fkFixed ? fkFixed : Work.YFormat == fkAutomatic ? fkAutomatic : fkExponential;
  return static_cast<int32_t>(FormatValue({kind, Work.YDigits}, value).size()) * DisplayCharWidth + 20;
}

std::string TContourSetup::MacroLine() const {
  TTableWindow* window = TableWindow(TableKind);
  // Tabs count from 0 in the window but from 1 in the macro text, so the first parametric table is
  // written PAR1.
  const int32_t tab = window ? std::max(window->TabIndex, 0) + 1 : 1;
  const std::string table = TableKind == tkParametric ? "PAR" + Number(tab)
                            : TableKind == tkLookup   ? "LOOK" + Number(tab)
                            : TableKind == tkIntegral ? "INT" + Number(std::max(TableIDIndex, 0) + 1)
                                                      : "ARR";
  auto name = [&](const std::vector<TListEntry>& list, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(index)].Name : std::string();
  };
  return "NEWCONTOURPLOT  TABLE=" + table + "  X=" + name(ListBoxX, XIndex) + "  Y=" + name(ListBoxY, YIndex) +
         "  Z=" + (TwoD ? std::string() : name(ListBoxZ, ZIndex));
}

// Takes out the plot that OKBtnClick added and shows the earlier one again. Plot is cleared, so a
// second call deletes nothing more.
void TContourSetup::DisposeNewPlot() {
  TPlotWindow& window = PlotWindow();
  if (Plot) {
    // Plot numbers count from 1 and list positions from 0. The search goes by address, so it does
    // not rely on the plot still being last.
    for (size_t i = 0; i < PlotList.size(); ++i)
      if (PlotList[i].get() == Plot) {
        window.DisposePlot(static_cast<int32_t>(i) + 1);
        break;
      }
    Plot = nullptr;
  }
  // PreviousPlotNo is 0 when no plot was current, and then none is selected.
  if (PreviousPlotNo >= 1 && PreviousPlotNo <= static_cast<int32_t>(PlotList.size())) {
    window.TabIndex = PreviousPlotNo - 1;
    window.PlotTabControlChange();
  }
}

void TContourSetup::Refuse() { DisposeNewPlot(); }

void TContourSetup::DisposeNewCurve(const std::string& text) {
  ShowAlert(text, akErrorOK, true);
  Points = {};
  if (!Plot || Plot->Curves.empty()) return;
  // The curve is not alone once contour levels were added. Then only the last one goes and the
  // plot remains; otherwise the whole plot is removed and Plot becomes null.
  if (Plot->Curves.size() == 1) DisposeNewPlot();
  else Plot->Curves.pop_back();
}

// Moves the limits, format, log and grid choices of one axis into Work. The minimum is read first
// because the maximum is checked against it.
bool TContourSetup::ReadLimits(int32_t axis) {
  const bool x = axis == 1;
  TDialogEdit& minBox = x ? MinXV : MinYV;
  TDialogEdit& maxBox = x ? MaxXV : MaxYV;
  const bool log = x ? LogX : LogY;
  Extended& min = x ? Work.XMin : Work.YMin;
  Extended& max = x ? Work.XMax : Work.YMax;
  (x ? Work.XFormat : Work.YFormat) = FormatOfLetter(x ? XStyle : YStyle);
  (x ? Work.XDigits : Work.YDigits) = static_cast<int16_t>(DigitOf(x ? XDigit : YDigit));
  (x ? Work.XLog : Work.YLog) = log ? 1 : 0;
  (x ? Work.XGrid : Work.YGrid) = (x ? GridX : GridY) ? 1 : 0;
  bool ok = true;
  CheckEditValue(minBox, min, ok, ecNumber, 0, 0);
  // The comma expression first sets ModalResult, then returns false; the same form is used for the
  // refusals below.
  if (!ok) return ModalResult = mrNone, false;
  // A logarithm exists only above zero, so a limit of zero or less is rejected on a log axis.
  if (log && min <= 0) return RejectEdit(minBox), false;
  CheckEditValue(maxBox, max, ok, ecAbove, min, 0);
  if (!ok) return ModalResult = mrNone, false;
  if (log && max <= 0) return RejectEdit(maxBox), false;
  return true;
}

// Turns the typed interval into a number of divisions. ReadLimits must have filled the limits in
// Work, since the range is taken from there.
void TContourSetup::Intervals(int32_t axis) {
  const bool x = axis == 1;
  const TDialogEdit& box = x ? IntervalVX : IntervalVY;
  const Extended range = x ? Work.XMax - Work.XMin : Work.YMax - Work.YMin;
  Extended v = 0;
  bool ok = false;
  v = TextToNumber(box.Value, ok);
  int16_t& divisions = x ? Work.XDivisions : Work.YDivisions;
  Extended& interval = x ? Work.XInterval : Work.YInterval;
  // An empty, unreadable, non-positive or too large interval is no error: the axis gets 5
  // divisions and Interval keeps its earlier value.
  if (!ok || !(v > 0) || v > range) {
    divisions = 5;
    return;
  }
  // A range of 10 with interval 3 gives 3.33, so 3 divisions, while the interval stays 3. The
  // clamp keeps the count positive and within 16 bits.
  divisions = static_cast<int16_t>(std::clamp<int64_t>(RoundHalfEven(range / v), 1, 32767));
  interval = v;
}

void TContourSetup::OKBtnClick() {
  TPlotWindow& window = PlotWindow();
  // 1. A new plot, current.
  if (window.Current()) window.MPRFreshen(window.PlotNumber);
  // Noted before the new plot becomes current, so that DisposeNewPlot can return to the old one.
  PreviousPlotNo = window.Current() ? CurrentPlotNo : 0;
  Plot = window.CreateMPRPtr();
  // The new plot is taken to be the last in the list, so its number, counted from 1, is the size
  // of the list.
  PlotNo = static_cast<int32_t>(PlotList.size());
  window.TabIndex = PlotNo - 1;
  window.PlotTabControlChange();
  ModalResult = mrOK;
  // 2.
  if (Presentation == pr3D && ColourChoice) GroupBox3Click(false);
  // The later steps test ErrorNumber, so a value left by earlier work would make a good fit look
  // failed.
  ClearError();
  Work = TCurveRec{};
  Work.Source = static_cast<int16_t>(TableKind);
  Work.TableNumber = 0;
  Work.TableRef = nullptr;
  RowOffset = TableKind == tkArrays ? 1 - ArraysFirstIndex : 0;
  const int32_t runs = Rows();
  // 3. The columns of a 2-D table.
  if (TwoD) {
    int32_t first = 1, last = 0;
    // Unreadable or out-of-range column numbers are replaced by the table's bounds without a
    // message. Only a range of fewer than two columns is refused.
    if (!ReadInteger(FirstCol2D.Value, first) || first < 1) first = 1;
    const int32_t columns = Columns();
    if (!ReadInteger(LastCol2D.Value, last) || last < first || last > columns) last = columns;
    if (last <= first) return RejectEdit(LastCol2D), Refuse();
    FirstColumn = first, LastColumn = last;
  }
  // 4 and 5. The rows.
  TDialogEdit& firstBox = TwoD ? FirstRow2D : SpinFirst;
  TDialogEdit& lastBox = TwoD ? LastRow2D : SpinLast;
  int32_t first = 0, last = 0;
  // The boxes hold row numbers as shown. For arrays starting at index 0 with 20 rows, 0 to 19 is
  // accepted and the offset of 1 makes it 1 to 20.
  if (!ReadInteger(firstBox.Value, first) || first + RowOffset < 1 || first + RowOffset > runs)
    return RejectEdit(firstBox), Refuse();
  if (!ReadInteger(lastBox.Value, last) || last < first) return RejectEdit(lastBox), Refuse();
  if (last > runs - RowOffset) last = runs - RowOffset;
  FirstRow = first + RowOffset, LastRow = last + RowOffset;
  // The row numbers go into 16-bit fields below, so they are capped before the casts.
  if (LastRow > kMaxCurveRow) LastRow = kMaxCurveRow;
  Work.FirstRow = static_cast<int16_t>(FirstRow);
  Work.LastRow = static_cast<int16_t>(LastRow);
  // Written back so that SetRows proposes the same rows for the parametric table next time.
  TableFirstRun = FirstRow, TableLastRun = LastRow;
  // Tested after the caps, which may have shortened the range; at least two rows are needed.
  if (TableLastRun <= TableFirstRun) return RejectEdit(lastBox), Refuse();
  // 6. Fixed fields, columns and names.
  ContourMemory.LabelContours = LegendBox;
  Work.PlotType = static_cast<uint8_t>(Presentation == prLines ? 4 : Presentation == prBands ? 5 : 6);
  Work.Spline = Work.SplineAllowed = Work.XLogTicks = Work.YLogTicks = Work.AutoUpdate = Work.AllRows = 0;
  Work.XTicksPerDivision = Work.YTicksPerDivision = Work.LineStyle = Work.YSide = Work.XSide = 1;
  Work.ErrorIdentical = 1;
  Work.Symbol = Work.Color = 0;
  Work.XZeroLine = Work.YZeroLine = Work.AnimationFrame = 0;
  XColumn = ColumnIdAt(XIndex), YColumn = ColumnIdAt(YIndex);
  Work.XColumn = static_cast<int16_t>(XColumn), Work.YColumn = static_cast<int16_t>(YColumn);
  auto listName = [](const std::vector<TListEntry>& list, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(index)].Name : std::string();
  };
  Work.XName = Cut(listName(ListBoxX, XIndex), 30);
  Work.YName = Cut(listName(ListBoxY, YIndex), 30);
  if (TwoD) {
    // -99 marks a 2-D table. NewPlotLine goes by this value when it decides whether to read the
    // grid of cells or single columns.
    ZColumn = ColourColumn = -99;
    Work.ZName.clear();
  } else {
    ZColumn = ColumnIdAt(ZIndex);
    Work.ZName = Cut(VariableName(ZIndex), 30);
    if (Presentation == pr3D) {
      if (ColourIndex < 0) ColourIndex = ZIndex;
      ColourColumn = ColumnIdAt(ColourIndex);
      Work.ExtraName = Cut(VariableName(ColourIndex), 30);
    }
  }
  Work.ZColumn = static_cast<int16_t>(ZColumn);
  Work.ExtraColumn = -1;
  // 7. The axes.
  if (!ReadLimits(1) || !ReadLimits(2)) return Refuse();
  // 8. The contour variable.
  bool ok = true;
  CheckEditValue(MinZV, ContourMin, ok, ecNumber, 0, 0);
  if (!ok) return ModalResult = mrNone, Refuse();
  CheckEditValue(MaxZV, ContourMax, ok, ecAbove, ContourMin, 0);
  if (!ok) return ModalResult = mrNone, Refuse();
  Extended interval = 0;
  CheckEditValue(IntervalVZ, interval, ok, ecNumber, 0, 0);
  if (!ok) return ModalResult = mrNone, Refuse();
  // A step of zero or less would never reach the maximum. The test holds for 3-D too, although the
  // box is hidden there.
  if (!(interval > 0)) return RejectEdit(IntervalVZ), Refuse();
  ContourInterval = interval;
  // Counts both ends: 0 to 10 by 0.5 gives 21 levels, which passes the limit of 25 for lines,
  // while 0.25 gives 41 and is refused.
  const Extended levels = std::fabs(std::round((ContourMax - ContourMin) / interval + 1));
  if (Presentation != pr3D) {
    const int32_t limit = Presentation == prBands ? 250 : 25;
    if (levels > limit) {
      // The message offers the interval that would just reach the limit: for 0 to 10 and 25
      // levels, 10 / 24, about 0.417.
      SetMessageParam(1, FormatValue({fkAutomatic, 4}, (ContourMax - ContourMin) / (limit - 1)));
      ShowAlert(GetMessageText(436), akWarningOK, true);
      ModalResult = mrNone;
      return Refuse();
    }
  }
  // 9. Divisions.
  Intervals(1);
  Intervals(2);
  // 10, 11.
  ModelSaved = false;
  window.MPRFreshen(PlotNo);
  if (MacroRecording) AppendMacroLine(MacroLine());
  // 12.
  Work.CurveNumber = 1;
  Platform().SetCursor(TCursorKind::Hourglass);
  // Finer resolution means more grid cells per side. In whole numbers, setting 20 of 41 gives 39
  // for bands and 74 for lines; the top setting gives 50 and 100.
  if (Presentation == pr3D) GridSize = 100;
  else if (Presentation == prBands) GridSize = ResolutionInd * 20 / ResolutionMax + 30;
  else GridSize = ResolutionInd * 50 / ResolutionMax + 50;
  // 13.
  if (!NewPlotLine()) {
    // NewPlotLine may already have removed the plot through DisposeNewCurve, which leaves Plot
    // null.
    if (Plot) DisposeNewPlot();
    Platform().SetCursor(TCursorKind::Normal);
    return;
  }
  // 14.
  ContourMemory.Smoothing = SmoothIndic;
  ContourMemory.Resolution = ResolutionInd;
  ContourMemory.TwoD = TwoD;
  // The long double divisor avoids whole-number division: an indicator of 25 gives 0.5, not 0.
  Shape = SmoothIndic / 50.0L;
  // Cleared before the fit gets its address, or an earlier Abort would still be standing.
  AbortFlag = false;
  ProgressPanelVisible = true;
  ShowProgress(0);
  // 15. The fit, the plot's first curve not painted meanwhile.
  TCurveRec& curve = *Plot->Curves.front();
  Fit = TSurfaceFit{};
  Fit.XMin = curve.XMin, Fit.XMax = curve.XMax, Fit.YMin = curve.YMin, Fit.YMax = curve.YMax;
  Fit.N = GridSize;
  Fit.Shape = static_cast<double>(Shape);
  Fit.ThreeD = Presentation == pr3D;
  const bool colour = Presentation == pr3D && Points.HasColour();
  // Slot 4 is filled only when a colour variable was chosen; otherwise the colours follow the
  // range proposed for z.
  Fit.ColourMin = colour ? AutoMin[4] : AutoMin[3];
  Fit.ColourMax = colour ? AutoMax[4] : AutoMax[3];
  Fit.Abort = &AbortFlag;
  Fit.Progress = [this](int32_t percent) { ShowProgress(percent); };
  const uint8_t type = curve.PlotType;
  curve.PlotType = 7;
  const bool fitted = FitGrid(Points, Fit);
  // The true type goes back before the result is looked at, because the code below and the
  // finished plot depend on it.
  curve.PlotType = type;
  ProgressPanelVisible = false;
  if (progressChanged) progressChanged();
  if (!fitted || ErrorNumber > 0 || AbortFlag) {
    // curve refers to a record inside the plot, so it must not be used after this call.
    DisposeNewPlot();
    ModalResult = mrNone;
    Platform().SetCursor(TCursorKind::Normal);
    return;
  }
  // 16. The presentation.
  int32_t made = 0;
  if (Presentation == prLines) {
    // The first curve serves as the template, so its limits and names must be complete by now.
    // Each kept level is copied from it.
    made = MakeContourCurves(*Plot, Fit.Grid, GridSize, ContourMin, ContourMax, ContourInterval,
                             [&](TCurveRec& c, int32_t points, Extended level) {
                               if (LegendBox) AddContourLabel(*Plot, PlotNo, c, points, level);
                             });
    // Running out of memory is handled apart from having no levels, because it has a text of its
    // own in ErrorText.
    if (ErrorNumber == 100) {
      DisposeNewCurve(ErrorText);
      ModalResult = mrNone;
      Platform().SetCursor(TCursorKind::Normal);
      return;
    }
  } else if (Presentation == prBands) {
    PackBandGrid(curve, Fit.Grid, GridSize, ContourMin, ContourMax, ContourInterval);
    // The setting goes to the plot and to the window, which holds its own copy of the settings.
    Plot->Settings.IncludeLegend = window.Settings.IncludeLegend = LegendBox ? 1 : 0;
    made = 1;
  } else {
    // The colour grid is passed only if a second variable was really chosen and fitted. Otherwise
    // the null pointer makes the heights serve as colours.
    const bool second = ColourColumn != ZColumn && !Fit.ColourGrid.empty() && Points.HasColour();
    Pack3DSurface(curve, Fit.Grid, second ? &Fit.ColourGrid : nullptr, GridSize, ContourMin, ContourMax,
                  ContourInterval, Fit.ColourMin, Fit.ColourMax);
    Plot->Settings.IncludeLegend = window.Settings.IncludeLegend = 0;
    SetNew3DView(Plot->Settings);
    SetNew3DView(window.Settings);
    made = 1;
  }
  Fit.Grid.clear(), Fit.ColourGrid.clear();
  Points = {};
  Platform().SetCursor(TCursorKind::Normal);
  // Only contour lines can get here, since bands and 3-D set made to 1.
  if (made == 0) {
    // No level gave a curve: the plot goes and the dialog stays open.
    DisposeNewPlot();
    ShowAlert(GetMessageText(425), akErrorOK, true);
    ModalResult = mrNone;
    return;
  }
  // 17, 18.
  ModelSaved = false;
  Plot->Title = Cut(TitleEdit, 80);
  // PlotNo counts from 1 and the captions from 0; the test keeps the index inside the list.
  if (PlotNo >= 1 && PlotNo <= static_cast<int32_t>(window.TabCaptions.size()))
    window.TabCaptions[static_cast<size_t>(PlotNo - 1)] = Plot->Title;
  window.Title = Plot->Title;
  window.Settings.Description = Plot->Settings.Description = Cut(DescriptionEdit, 255);
  window.Settings.PrintDescription = Plot->Settings.PrintDescription = doPrintCB ? 1 : 0;
  window.SetCaption(Plot->Title);
  window.Show();
  window.MPRFreshen(PlotNo);
  if (window.changed) window.changed();
}

void TContourSetup::ShowProgress(int32_t percent) {
  ProgressBar1 = std::clamp(percent, 0, 100);
  if (progressChanged) progressChanged();
}

std::string TContourSetup::AxisTitle(int32_t listIndex, const std::string& name) const {
  const std::string units = ColumnUnits(listIndex);
  return TPlotSetup::LabelText(name, units.empty() ? "" : "[" + units + "]");
}

// Adds the titles to the new plot. Called last by NewPlotLine, because it places them by the plot
// frame and by the final y limits in c.
void TContourSetup::MakeTitles(TCurveRec& c) {
  TPlotWindow& window = PlotWindow();
  const TPreferencesRec& p = Preferences;
  const TShortRect& r = window.Settings.PlotRect;
  // Titles are a quarter larger than the preference size, in whole points: 12 becomes 15.
  const int16_t xSize = static_cast<int16_t>(p.PlotFontSize[1] * 5 / 4);
  const int16_t ySize = static_cast<int16_t>(p.PlotFontSize[2] * 5 / 4);
  auto place = [&](const std::string& xText, const std::string& yText) {
    if (TPlotTextRec* t = window.NewText(PlotNo, xText, 0, 0, p.PlotFontFace[1], xSize, 1, 0, 0)) {
      // Half the text width is taken off the middle of the frame, which centres the title under
      // the axis.
      t->TextLeft = static_cast<int16_t>((r.Left + r.Right + 1) / 2 - NameDisplayWidth(xText) / 2);
      t->TextTop = static_cast<int16_t>(r.Bottom + DisplayLineHeight * 6 / 5);
      t->TextRight = t->TextBottom = 999;
      t->AxisLabelKey = 1;
    }
    if (TPlotTextRec* t = window.NewText(PlotNo, yText, 1, 0, p.PlotFontFace[2], ySize, 1, 0, 0)) {
      // The title must clear the wider of the two end labels, so both limits are measured and the
      // larger width counts.
      const int32_t w = std::max({AxisLabelWidth(c.YMax), AxisLabelWidth(c.YMin), 5});
      t->TextLeft = static_cast<int16_t>(r.Left - w - 5);
      // The text width is used as a height here because the y title runs vertically.
      t->TextTop = static_cast<int16_t>((r.Top + r.Bottom) / 2 - NameDisplayWidth(yText) / 2);
      t->TextRight = t->TextBottom = 999;
      t->AxisLabelKey = 2;
    }
  };
  if (!TwoD) {
    if (Presentation != pr3D) return place(AxisTitle(XIndex, c.XName), AxisTitle(YIndex, c.YName));
    // A 3-D view has no plain axis titles. The variables and their limits are listed as lines of
    // text at the left instead, if the legend is wanted.
    if (!LegendBox) return;
    auto line = [&](int32_t top, const std::string& text, int32_t face, int16_t size) {
      if (TPlotTextRec* t = window.NewText(PlotNo, text, 0, 0, static_cast<int16_t>(face), size, 1, 0, 0)) {
        t->TextLeft = 10, t->TextTop = static_cast<int16_t>(top);
        t->TextRight = t->TextBottom = 999;
      }
    };
    line(25, "x-axis: " + MinXV.Value + " < " + AxisTitle(XIndex, c.XName) + " < " + MaxXV.Value, p.PlotFontFace[1], xSize);
    line(40, "y-axis: " + MinYV.Value + " < " + AxisTitle(YIndex, c.YName) + " < " + MaxYV.Value, p.PlotFontFace[2], ySize);
    line(55, "z-axis: " + MinZV.Value + " < " + AxisTitle(ZIndex, c.ZName) + " < " + MaxZV.Value, p.PlotFontFace[2], ySize);
    // The colour line is added only for a second variable; without one it would repeat the z line.
    if (ColourColumn != ZColumn) {
      const TNumberFormat a{fkAutomatic, 4};
      line(70, "color: " + FormatValue(a, AutoMin[4]) + " < " + AxisTitle(ColourIndex, c.ExtraName) + " < " +
                   FormatValue(a, AutoMax[4]),
           p.PlotFontFace[2], ySize);
    }
    return;
  }
  if (Presentation != pr3D) return place("Column", "Row");
  // A 2-D table shown in 3-D has no column names to use. Equal z and colour columns replace the
  // -99 and make OKBtnClick colour the surface by height.
  c.XName = "X", c.YName = "Y", c.ZName = "Z";
  ZColumn = ColourColumn = 1;
  c.ExtraName = "Z";
}

// Builds the first curve from Work and fills Points for the fit. A false result may leave the plot
// in place, so OKBtnClick still has to remove it.
bool TContourSetup::NewPlotLine() {
  TTableWindow* window = TableWindow(TableKind);
  if (window && (TableKind == tkParametric || TableKind == tkLookup)) {
    Work.TableNumber = std::max(window->TabIndex, 0) + 1;
    Work.TableRef = window->TableNumber(Work.TableNumber);
  } else if (window && TableKind == tkIntegral) {
    // With several run tabs the number is that of the run: tab index 2 with tabs starting at run 5
    // gives 7.
    Work.TableNumber = window->RunTabs.size() >= 2 ? std::max(TableIDIndex, 0) + window->FirstRunOfTabs : 1;
  } else {
    Work.TableNumber = 0;
    Work.TableRef = nullptr;
  }
  auto made = std::make_unique<TCurveRec>(Work);
  made->XValues.clear(), made->YValues.clear();
  made->XErrorPlus.clear(), made->YErrorPlus.clear(), made->XErrorMinus.clear(), made->YErrorMinus.clear();
  made->CurveNumber = 1;
  // Later steps take the new curve from the front, so nothing may stand before it.
  Plot->Curves.clear();
  Plot->Curves.push_back(std::move(made));
  TCurveRec& c = *Plot->Curves.front();
  Points = {};
  TSurfaceReadResult read;
  if (ZColumn == -99) {
    std::vector<const TColumnRec*> columns;
    if (window)
      for (const auto& column : window->Columns()) columns.push_back(column.get());
    read = ReadTableGrid(columns, FirstColumn, LastColumn, FirstRow, LastRow, RowOffset, c, Points);
  } else {
    read = ReadColumnPoints(ColumnById(XColumn), ColumnById(YColumn), ColumnById(ZColumn),
                            Presentation == pr3D ? ColumnById(ColourColumn) : nullptr, Presentation == pr3D, FirstRow,
                            LastRow, RowOffset, Points);
    // A colour column equal to z brings no second variable, so its values are dropped and the
    // height gives the colour.
    if (Presentation == pr3D && ColourColumn == ZColumn) Points.C.clear();
  }
  // DisposeNewCurve shows the reason and, as this is the only curve, removes the whole plot. With
  // too few points the plot is left for the caller to remove.
  if (read == srMissing) {
    DisposeNewCurve(ErrorText);
    ModalResult = mrNone;
    return false;
  }
  if (read == srTooFew) ModalResult = mrNone;
  if (read != srOK) return false;
  TPlotWindow& plots = PlotWindow();
  // Column data starts from the frame in the preferences. Both copies are set because MakeTitles
  // reads the one in the window.
  if (ZColumn != -99) {
    const TPreferencesRec& p = Preferences;
    TShortRect frame;
    SetShortRect(frame, p.PlotLeft, p.PlotTop, p.PlotLeft + p.PlotWidth, p.PlotTop + p.PlotHeight);
    Plot->Settings.PlotRect = frame;
    plots.Settings.PlotRect = frame;
  }
  // Comes before the thinning, which has to work on the points and limits as this step leaves
  // them.
  TakeLogAxesOf3D(c, Points);
  // The resolution setting steers the thinning as well as the grid size, so it affects which
  // points reach the fit.
  if (!ThinPoints(Points, ResolutionInd, c.XMin, c.XMax, c.YMin, c.YMax)) {
    ModalResult = mrNone;
    return false;
  }
  c.CurveNumber = 1;
  c.YSide = 1;
  c.PlotType = Work.PlotType;
  MakeTitles(c);
  return true;
}

}  // namespace ombrel
