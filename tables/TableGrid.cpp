#include "tables/TableGrid.h"

#include <algorithm>

#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "platform/PlatformServices.h"
#include "tables/ArraysTable.h"
#include "tables/TableClipboard.h"
#include "tables/TableEditing.h"
#include "tables/TableHeaders.h"
#include "tables/TableUndo.h"

namespace ombrel {

const std::array<TColorValue, 8> TableBackgroundColors = {
    MakeColor(255, 255, 255), MakeColor(0, 255, 255), MakeColor(192, 192, 192), MakeColor(255, 255, 0),
    MakeColor(0, 128, 128),   MakeColor(255, 0, 255), MakeColor(0, 255, 0),     MakeColor(255, 255, 206)};

TTableGridDialogs TableGridDialogs;

namespace {
std::array<TTableGrid*, 5> registeredGrids{};
}  // namespace

TTableGrid* TableGridOf(int32_t kind) {
  return kind >= tkParametric && kind <= tkIntegral ? registeredGrids[static_cast<size_t>(kind)] : nullptr;
}

void RegisterTableGrid(int32_t kind, TTableGrid* grid) {
  if (kind >= tkParametric && kind <= tkIntegral) registeredGrids[static_cast<size_t>(kind)] = grid;
}

namespace {

constexpr TColorValue kGreen = MakeColor(0, 128, 0);
constexpr TColorValue kLime = MakeColor(0, 255, 0);
constexpr uint32_t kActivationGuardTicks = 100;
constexpr int32_t kIconWidth = 15;
constexpr int32_t kIconHeight = 12;

bool Editable(int32_t kind) { return kind == tkParametric || kind == tkLookup; }

TGridRect FromLong(const TLongRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }
TLongRect ToLong(const TGridRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

bool Inside(const TRect& r, int32_t x, int32_t y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

const TVariableRec* MainVariable(int32_t v) {
  const TProgramUnitRec* main = MainProgramUnit();
  return main && main->HasVariable(v) ? &main->Var(v) : nullptr;
}

// The units text of a Parametric or Integral column's variable, a units text
// naming a string variable showing its string.
std::string VariableUnits(const TVariableRec* var) {
  if (!var || var->Units.empty()) return std::string();
  std::string text = var->Units;
  if (text.back() == '$') StringVarText(var->Units, 0, text);
  return text;
}

// The 12 x 12 Alter Values mark: a small column of cells with an arrow.
void DrawAlterIcon(TCanvas& canvas, int32_t x, int32_t y) {
  canvas.SetPen(kBlack, 1);
  canvas.SetSolidBrush(kWhite);
  canvas.FillRect({x, y, x + 12, y + 12});
  canvas.FrameRect({x, y, x + 12, y + 12});
  canvas.MoveTo(x + 1, y + 4);
  canvas.LineTo(x + 11, y + 4);
  canvas.MoveTo(x + 1, y + 8);
  canvas.LineTo(x + 11, y + 8);
  canvas.SetSolidBrush(MakeColor(0, 0, 255));
  canvas.Polygon({{x + 6, y + 2}, {x + 9, y + 6}, {x + 3, y + 6}});
}

}  // namespace

TTableGrid::TTableGrid(int32_t kind) : Kind(kind) {}

void TTableGrid::Sync() {
  TTableWindow* w = Window();
  if (!w) return;
  Grid.SetColumnCount(std::max(w->GridColumns, 1));
  Grid.SetRowCount(std::max(w->GridRows, 1));
  for (const auto& c : w->Columns()) Grid.SetColumnWidth(c->Number, c->Width);
  Grid.SetLeftCol(w->LeftColumn);
  Grid.SetTopRow(w->TopRow);
  Grid.Selection = FromLong(w->Selection);
  if (Grid.Selection.Left >= 1 && Grid.Selection.Top >= 1) Grid.Current = {Grid.Selection.Left, Grid.Selection.Top};
  FollowSelection();
}

void TTableGrid::StoreSelection() {
  TTableWindow* w = Window();
  if (!w) return;
  w->Selection = ToLong(Grid.Selection);
  w->LeftColumn = Grid.LeftCol();
  w->TopRow = Grid.TopRow();
}

void TTableGrid::SetSelection(const TGridRect& r) {
  Grid.SetSelection(r);
  StoreSelection();
  FollowSelection();
}

void TTableGrid::FollowSelection() {
  if (!Editable(Kind)) {
    Grid.Editing = false;
    return;
  }
  Grid.Editing = Grid.Selection.Top == Grid.Selection.Bottom && !ShiftHeld && !Navigating;
}

void TTableGrid::Repaint() {
  if (TableStoreLinks.repaint) TableStoreLinks.repaint(Kind);
}

// ---- drawing ---------------------------------------------------------------

void TTableGrid::DrawCell(TCanvas& canvas, int32_t column, int32_t row, const TRect& rect, bool selected) {
  TTableWindow* w = Window();
  if (!w) return;
  if (column >= 1 && row >= 1) {
    DrawDataCell(canvas, *w, column, row, rect, selected);
  } else if (row == 0 && column >= 1) {
    DrawHeaderCell(canvas, *w, column, rect);
  } else if (column == 0 && row >= 1) {
    canvas.SetFont(TableFont(FontName, FontSize), kBlack);
    std::string label;
    switch (Kind) {
      case tkParametric: label = w->SumRows != 0 && row == w->GridRows - 1 ? "Sum" : "Run " + std::to_string(row); break;
      case tkArrays: label = "[" + std::to_string(row + ArraysFirstIndex - 1) + "]"; break;
      default: label = "Row " + std::to_string(row); break;
    }
    canvas.TextOut(rect.Left + 10, rect.Top + 2, label);
  } else if (column == 0 && row == 0) {
    DrawCornerCell(canvas, *w, rect);
  }
}

void TTableGrid::DrawDataCell(TCanvas& canvas, TTableWindow& w, int32_t column, int32_t row, const TRect& rect,
                              bool selected) {
  TColumnRec* c = FindColumn(w.Columns(), column);
  if (!c) return;
  std::string text;
  uint8_t flag = 0;
  const int32_t savedError = ErrorNumber;
  w.GetMyCell(kShownTable, row, column, text, flag, w.StrVarType(column) ? wcString : wcNumber);
  ErrorNumber = savedError;
  const bool entered = flag == 1;
  const int32_t style = entered ? Preferences.EnteredTableStyle : Preferences.CalculatedTableStyle;
  TColorValue color = PlotColor(entered ? Preferences.EnteredTableColor : Preferences.CalculatedTableColor);
  const bool sumRow = Kind == tkParametric && w.SumRows != 0 && row == w.GridRows - 1;
  if (sumRow) color = kBlack;
  // A block selection keeps the grid's own selection colours.
  const bool keepSelection = selected && !Grid.SingleCell();
  canvas.SetFont(TableFont(FontName, FontSize, style == 2, style == 1), keepSelection ? kWhite : color);
  const int32_t width = canvas.TextWidth(text);
  if (width > c->WidestText) c->WidestText = width;
  if (!keepSelection) {
    std::vector<TRowInfoRec>& info = w.RowInfo();
    const int16_t rowColour = static_cast<size_t>(row) < info.size() ? info[static_cast<size_t>(row)].Colour : -1;
    int32_t index = rowColour;
    if (index < 0 || index > 7) {
      if (c->Colour < 0 || c->Colour > 7) c->Colour = 0;
      index = c->Colour;
    }
    canvas.SetSolidBrush(TableBackgroundColors[static_cast<size_t>(index)]);
    canvas.FillRect(rect);
  }
  const std::vector<TRowInfoRec>& info = w.RowInfo();
  if (static_cast<size_t>(row) < info.size() && info[static_cast<size_t>(row)].Border != 0) {
    canvas.SetPen(kBlack, 2);
    canvas.MoveTo(rect.Left, rect.Bottom - 1);
    canvas.LineTo(rect.Right, rect.Bottom - 1);
    canvas.SetPen(kBlack, 1);
  }
  canvas.TextOut(std::max(rect.Right - width - 8, rect.Left), rect.Top + 2, text);
  canvas.SetFont(TableFont(FontName, FontSize), kBlack);
}

void TTableGrid::HeaderInfo(int32_t column, std::string& name, std::string& units) {
  name.clear();
  units.clear();
  TTableWindow* w = Window();
  const TColumnRec* c = w ? FindColumn(w->Columns(), column) : nullptr;
  if (!c) return;
  if (Kind == tkParametric || Kind == tkIntegral) {
    name = c->Header;
    const TVariableRec* var = MainVariable(c->Variable);
    units = var ? var->Units : std::string();
    return;
  }
  const size_t cr = c->Header.find('\r');
  if (cr == std::string::npos) {
    name = c->Header;
  } else {
    name = c->Header.substr(0, cr);
    units = StripUnitBrackets(c->Header.substr(cr + 1));
  }
}

void TTableGrid::DrawHeaderCell(TCanvas& canvas, TTableWindow& w, int32_t column, const TRect& rect) {
  TColumnRec* c = FindColumn(w.Columns(), column);
  if (!c) return;
  std::string name;
  std::string units;
  if (Kind == tkParametric || Kind == tkIntegral) {
    const TVariableRec* var = MainVariable(c->Variable);
    name = var ? var->Name : c->Header;
    if (Kind == tkParametric && static_cast<size_t>(column) < ParametricColumnVars.size())
      ParametricColumnVars[static_cast<size_t>(column)] = static_cast<int16_t>(c->Variable);
    units = VariableUnits(var);
    if (!units.empty()) units = "[" + units + "]";
  } else {
    const size_t cr = c->Header.find('\r');
    name = c->Header.substr(0, cr);
    if (cr != std::string::npos) {
      units = c->Header.substr(cr + 1);
      if (!units.empty() && units[0] == '[') {
        std::string inner = StripUnitBrackets(units);
        std::string resolved = inner;
        if (!inner.empty() && inner.back() == '$') StringVarText(inner, 0, resolved);
        units = "[" + resolved + "]";
      }
    }
  }
  if (Editable(Kind) && !w.StrVarType(column)) DrawAlterIcon(canvas, rect.Right - 14, rect.Top - 1);
  canvas.SetFont(TableFont(FontName, 7), kGreen);
  canvas.TextOut(rect.Left + 2, rect.Top + 2, std::to_string(column));
  THeaderTypesetter type(canvas, FontName, FontSize);
  type.Formatted = Preferences.DisplaySubscripts != 0;
  type.CharHeight = DisplayLineHeight;
  canvas.SetFont(TableFont(FontName, FontSize), kBlack);
  if (type.Formatted) {
    type.DrawCenteredName(rect, name);
  } else {
    const int32_t width = canvas.TextWidth(name);
    canvas.TextOut(rect.Left + std::max((rect.Right - rect.Left - width) / 2, 1),
                   rect.Top + (rect.Bottom - rect.Top) / 4, name);
  }
  type.DrawCenteredUnits(rect, units, false, 0);
}

void TTableGrid::DrawCornerCell(TCanvas& canvas, TTableWindow& w, const TRect& rect) {
  const int32_t width = rect.Right - rect.Left;
  if (Kind == tkParametric) {
    const int32_t x = rect.Left + (width - 8) / 2;
    const int32_t y = rect.Top + 10;
    canvas.SetPen(kBlack, 1);
    canvas.SetSolidBrush(kLime);
    canvas.Polygon({{x, y}, {x, y + 14}, {x + 7, y + 7}});
    RunMarkArea = {x, rect.Top + 10, x + 8, rect.Top + 25};
    if (!ShiftHeld) {
      ShownFirstRun = RunRangeFirst;
      ShownLastRun = RunRangeLast;
    }
    const std::string range = std::to_string(ShownFirstRun) + ".." + std::to_string(ShownLastRun);
    canvas.SetFont(TableFont(FontName, 8), kGreen);
    canvas.TextOut(rect.Left + (width - canvas.TextWidth(range)) / 2, rect.Top + 25, range);
  } else if (Kind == tkLookup && !Platform().ClipboardText().empty()) {
    PasteArea = {rect.Left + 10, rect.Top + 9, rect.Right - 10, rect.Bottom - 9};
    canvas.SetPen(kGreen, 1);
    canvas.FrameRect(PasteArea);
    canvas.SetFont(TableFont(FontName, 8), kGreen);
    canvas.TextOut(rect.Left + (width - canvas.TextWidth("Paste")) / 2, rect.Top + 12, "Paste");
    canvas.TextOut(rect.Left + (width - canvas.TextWidth("Special")) / 2, rect.Top + 25, "Special");
  } else {
    PasteArea = {};
  }
  canvas.SetFont(TableFont(FontName, FontSize), kBlack);
  (void)w;
}

// ---- typing and selecting ----------------------------------------------------

std::string TTableGrid::GridGetEditText(int32_t column, int32_t row) {
  TTableWindow* w = Window();
  if (!w || column < 1 || row < 1) return std::string();
  if (w->EditError && w->EditColumn == column && w->EditRow == row) return w->EditText;
  std::string text;
  uint8_t flag = 0;
  const int32_t savedError = ErrorNumber;
  w->GetMyCell(kShownTable, row, column, text, flag, wcEither);
  ErrorNumber = savedError;
  return text;
}

void TTableGrid::GridSetEditText(int32_t column, int32_t row, const std::string& text) {
  TTableWindow* w = Window();
  if (!w || row > TableRows[static_cast<size_t>(Kind)] || row < 1 || column < 1) return;
  w->SetPendingEdit(column, row, text);
}

bool TTableGrid::Commit() {
  TTableWindow* w = Window();
  if (!w || Pasting || !Editable(Kind)) return true;
  if (w->RegisterEdit()) return true;
  // The rejected cell is selected again.
  Grid.SetSelection(FromLong(w->Selection));
  Grid.ShowCell(w->EditColumn, w->EditRow);
  StoreSelection();
  FollowSelection();
  return false;
}

bool TTableGrid::SelectCell(int32_t column, int32_t row, bool extend, bool ctrl) {
  if (ctrl && !Navigating) return false;
  if (column < 1 || row < 1) return false;
  if (!Commit()) return false;
  Grid.SelectCell(column, row, extend);
  Grid.ShowCell(column, row);
  StoreSelection();
  FollowSelection();
  return true;
}

void TTableGrid::SelectAll() {
  SetSelection({1, 1, Grid.ColumnCount() - 1, Grid.RowCount() - 1});
  Repaint();
}

void TTableGrid::ClearSelection() { SetSelection({1, -1, 1, -1}); }

bool TTableGrid::WholeRowsSelected() const {
  return Grid.Selection.Left <= 1 && Grid.Selection.Right >= Grid.ColumnCount() - 1 && Grid.Selection.Top >= 1;
}

bool TTableGrid::WholeColumnsSelected() const {
  return Grid.Selection.Top <= 1 && Grid.Selection.Bottom >= Grid.RowCount() - 1 && Grid.Selection.Left >= 1;
}

// ---- keys ------------------------------------------------------------------

void TTableGrid::ShowRunRange(int32_t first, int32_t last) {
  if (Kind != tkParametric) return;
  const bool changed = first != ShownFirstRun || last != ShownLastRun;
  ShownFirstRun = first;
  ShownLastRun = last;
  if (changed) Repaint();
}

void TTableGrid::NavigateHome(bool ctrl) {
  Navigating = true;
  const int32_t row = ctrl ? 1 : std::max(Grid.Current.Row, 1);
  Grid.SetLeftCol(1);
  SelectCell(1, row, false, false);
  Navigating = false;
  FollowSelection();
}

void TTableGrid::NavigateEnd(bool ctrl) {
  Navigating = true;
  const int32_t lastColumn = Grid.ColumnCount() - 1;
  int32_t row = std::max(Grid.Current.Row, 1);
  if (ctrl) {
    row = Grid.RowCount() - 1;
    Grid.SetTopRow(Grid.MaxTopRow());
  }
  Grid.SetLeftCol(Grid.MaxLeftCol());
  SelectCell(lastColumn, row, false, false);
  Navigating = false;
  FollowSelection();
}

void TTableGrid::KeyDown(TGridKey key, bool ctrl, bool shift) {
  TTableWindow* w = Window();
  if (!w) return;
  const int32_t lastRow = Grid.RowCount() - 1;
  const int32_t lastColumn = Grid.ColumnCount() - 1;
  const TGridCell at = Grid.Current;
  switch (key) {
    case TGridKey::Enter:
      if (at.Row < lastRow) {
        SelectCell(at.Column, at.Row + 1, false);
      } else {
        Commit();
      }
      break;
    case TGridKey::Delete:
      if (!Grid.SingleCell() && Editable(Kind)) {
        MakeUndo(*w);
        const TGridRect s = Grid.Selection;
        for (int32_t c = std::max(s.Left, 1); c <= s.Right; ++c)
          for (int32_t r = std::max(s.Top, 1); r <= s.Bottom; ++r) w->SetmyCell(kShownTable, Kind, UnsetValue, r, c, 1);
        Repaint();
      }
      break;
    case TGridKey::Shift:
      ShiftHeld = true;
      ShowRunRange(Grid.Selection.Top, Grid.Selection.Bottom);
      FollowSelection();
      break;
    case TGridKey::Home: NavigateHome(ctrl); break;
    case TGridKey::End: NavigateEnd(ctrl); break;
    case TGridKey::Up: SelectCell(at.Column, at.Row - 1, shift, ctrl); break;
    case TGridKey::Down: SelectCell(at.Column, std::min(at.Row + 1, lastRow), shift, ctrl); break;
    case TGridKey::Left: SelectCell(at.Column - 1, at.Row, shift, ctrl); break;
    case TGridKey::Tab:
    case TGridKey::Right: SelectCell(std::min(at.Column + 1, lastColumn), at.Row, shift, ctrl); break;
    case TGridKey::PageUp:
      Grid.SetTopRow(Grid.TopRow() - Grid.FullyVisibleRows());
      SelectCell(at.Column, std::max(1, at.Row - Grid.FullyVisibleRows()), shift, ctrl);
      break;
    case TGridKey::PageDown:
      Grid.SetTopRow(Grid.TopRow() + Grid.FullyVisibleRows());
      SelectCell(at.Column, std::min(lastRow, at.Row + Grid.FullyVisibleRows()), shift, ctrl);
      break;
    case TGridKey::Other: break;
  }
  if (key != TGridKey::Shift && Kind == tkParametric && ShiftHeld) ShowRunRange(Grid.Selection.Top, Grid.Selection.Bottom);
}

void TTableGrid::KeyUp(TGridKey key) {
  if (key != TGridKey::Shift || Navigating) return;
  ShiftHeld = false;
  FollowSelection();
  ShowRunRange(RunRangeFirst, RunRangeLast);
}

// ---- mouse -----------------------------------------------------------------

void TTableGrid::MouseDown(TGridButton button, bool shift, int32_t x, int32_t y, uint32_t tick) {
  TTableWindow* w = Window();
  if (!w) return;
  if (ActivatedTick != 0 && ElapsedTicks(ActivatedTick, tick) < kActivationGuardTicks) return;
  const int32_t previousColumn = Grid.Current.Column;
  const TGridCell cell = Grid.MouseCell(x, y);
  ClickedColumn = cell.Column;
  ClickedRow = cell.Row;
  if (button == TGridButton::Left) MouseHeld = true;
  if (cell.Column < 0) return;
  const int32_t lastColumn = Grid.ColumnCount() - 1;
  const int32_t lastRow = Grid.RowCount() - 1;

  if (button == TGridButton::Right && cell.Column == 0 && cell.Row >= 1) {
    const bool wholeRows = Grid.Selection.Left == 1 && Grid.Selection.Right >= lastColumn;
    if (!wholeRows || cell.Row < Grid.Selection.Top || cell.Row > Grid.Selection.Bottom)
      SetSelection({1, cell.Row, lastColumn, cell.Row});
    return;
  }
  if (cell.Column == 0 && cell.Row == 0) {
    if (Kind == tkParametric && Inside(RunMarkArea, x, y)) {
      SolveRunRange(ShownFirstRun, ShownLastRun);
    } else if (Kind == tkLookup && !Platform().ClipboardText().empty() && Inside(PasteArea, x, y) &&
               TableGridDialogs.lookupPaste) {
      int32_t option = 0;
      int32_t startColumn = 1;
      if (TableGridDialogs.lookupPaste(option, startColumn)) {
        PasteOption = option;
        Grid.Current.Column = std::clamp(startColumn, 1, std::max(1, lastColumn));
        PasteTable(*this);
        PasteOption = 0;
      }
    }
    return;
  }
  if (button == TGridButton::Right && cell.Row == 0 && (Kind == tkArrays || Kind == tkIntegral)) {
    FormatColumn = cell.Column;
    if (cell.Column < Grid.Selection.Left || cell.Column > Grid.Selection.Right)
      Grid.SetSelection({cell.Column, 1, cell.Column, lastRow});
    Grid.Selection.Top = 1;
    Grid.Selection.Bottom = lastRow;
    StoreSelection();
    doFormat();
    return;
  }
  if (button != TGridButton::Left) return;
  if (cell.Row == 0) {
    if (AlterValuesIconClick(cell.Column, x, y)) return;
    if (!Commit()) return;
    const bool wholeColumns = Grid.Selection.Top <= 1 && Grid.Selection.Bottom >= lastRow;
    if (shift && wholeColumns && (cell.Column == Grid.Selection.Left - 1 || cell.Column == Grid.Selection.Right + 1)) {
      TGridRect s = Grid.Selection;
      s.Left = std::min(s.Left, cell.Column);
      s.Right = std::max(s.Right, cell.Column);
      Grid.Selection = s;
    } else {
      const int32_t from = shift ? std::clamp(previousColumn, 1, lastColumn) : cell.Column;
      Grid.SetSelection({std::min(from, cell.Column), 1, std::max(from, cell.Column), lastRow});
    }
    StoreSelection();
    FollowSelection();
    Repaint();
    return;
  }
  if (cell.Column == 0) {
    RowLabelClick(shift, cell.Row);
    return;
  }
  SelectCell(cell.Column, cell.Row, shift);
}

void TTableGrid::RowLabelClick(bool shift, int32_t row) {
  const int32_t lastColumn = Grid.ColumnCount() - 1;
  if (!Commit()) return;
  if (shift && WholeRowsSelected() && (row == Grid.Selection.Top - 1 || row == Grid.Selection.Bottom + 1)) {
    Grid.Selection.Top = std::min(Grid.Selection.Top, row);
    Grid.Selection.Bottom = std::max(Grid.Selection.Bottom, row);
  } else {
    Grid.SetSelection({1, row, lastColumn, row});
  }
  StoreSelection();
  FollowSelection();
  Repaint();
}

void TTableGrid::MouseMove(int32_t x, int32_t y) {
  const TGridCell cell = Grid.MouseCell(x, y);
  Hint.clear();
  if (cell.Column == 0 && cell.Row == 0 && Kind == tkParametric && Inside(RunMarkArea, x, y)) {
    Hint = "Solve Table";
  } else if (cell.Row == 0 && cell.Column >= 1) {
    const TDrawGrid::TCellRect r = Grid.CellRect(cell.Column, 0);
    if (x >= r.Right - kIconWidth && y < r.Top + kIconHeight) Hint = "Alter Values";
  }
  if (!MouseHeld || cell.Column < 0) return;
  if (cell.Column == 0 && cell.Row >= 1 && WholeRowsSelected()) {
    if (cell.Row == Grid.Selection.Top - 1) Grid.Selection.Top = cell.Row;
    if (cell.Row == Grid.Selection.Bottom + 1) Grid.Selection.Bottom = cell.Row;
    StoreSelection();
    FollowSelection();
  } else if (cell.Row == 0 && cell.Column >= 1 && WholeColumnsSelected()) {
    if (cell.Column == Grid.Selection.Left - 1) Grid.Selection.Left = cell.Column;
    if (cell.Column == Grid.Selection.Right + 1) Grid.Selection.Right = cell.Column;
    StoreSelection();
  } else if (cell.Column >= 1 && cell.Row >= 1) {
    SelectCell(cell.Column, cell.Row, true);
  }
}

void TTableGrid::MouseUp(TGridButton button, int32_t x, int32_t y) {
  if (button == TGridButton::Left) MouseHeld = false;
  TTableWindow* w = Window();
  if (!w || Grid.MouseCell(x, y).Row != 0) return;
  bool changed = false;
  for (const auto& c : w->Columns()) {
    const int32_t width = Grid.ColumnWidth(c->Number);
    if (width != c->Width) changed = true;
    c->Width = width;
  }
  if (changed) w->Height += 1;
}

// ---- commands --------------------------------------------------------------

void TTableGrid::SolveRunRange(int32_t first, int32_t last) {
  ErrorNumber = 0;
  if (!Commit()) return;
  const int32_t oldFirst = RunRangeFirst;
  const int32_t oldLast = RunRangeLast;
  const int32_t runs = TableRows[tkParametric];
  RunRangeFirst = first;
  RunRangeLast = last;
  TableFirstRun = std::clamp(first, 1, std::max(runs, 1));
  TableLastRun = std::clamp(last, TableFirstRun, std::max(runs, TableFirstRun));
  if (TableStoreLinks.solveTable) TableStoreLinks.solveTable();
  Repaint();
  RunRangeFirst = oldFirst;
  RunRangeLast = oldLast;
}

bool TTableGrid::AlterValuesIconClick(int32_t column, int32_t x, int32_t y) {
  TTableWindow* w = Window();
  if (!w) return false;
  const TDrawGrid::TCellRect r = Grid.CellRect(column, 0);
  if (x < r.Right - kIconWidth || y >= r.Top + kIconHeight) return false;
  if (!Editable(Kind) || w->StrVarType(column) || !TableGridDialogs.alterValues) return false;
  MakeUndo(*w);
  Commit();
  Grid.Editing = false;
  TableGridDialogs.alterValues(*this, column);
  ClearSelection();
  MouseHeld = false;
  FollowSelection();
  return true;
}

TFormatTableFields TTableGrid::FormatFields() {
  TFormatTableFields f;
  TTableWindow* w = Window();
  const TColumnRec* c = w ? FindColumn(w->Columns(), FormatColumn) : nullptr;
  if (!c) return f;
  f.ColumnFormat = c->Format;
  f.ColumnWidth = Grid.ColumnWidth(FormatColumn);
  f.ColumnNo = FormatColumn;
  f.SelRect = Grid.Selection;
  f.TableKind = Kind;
  std::string text;
  uint8_t flag = 0;
  const int32_t savedError = ErrorNumber;
  f.ExampleValue = w->GetMyCell(kShownTable, 1, FormatColumn, text, flag, wcEither);
  ErrorNumber = savedError;
  f.ColorIndex = c->Colour;
  HeaderInfo(FormatColumn, f.TitleText, f.UnitsText);
  return f;
}

void TTableGrid::doFormat() {
  TTableWindow* w = Window();
  if (!w || !FindColumn(w->Columns(), FormatColumn) || !Commit()) return;
  if (!TableGridDialogs.formatColumn) return;
  MakeUndo(*w);
  TFormatTableFields fields = FormatFields();
  const int32_t result = TableGridDialogs.formatColumn(fields);
  ApplyFormat(fields, result);
}

void TTableGrid::ApplyFormat(const TFormatTableFields& fields, int32_t modalResult) {
  TTableWindow* w = Window();
  TColumnRec* c = w ? FindColumn(w->Columns(), FormatColumn) : nullptr;
  if (!c) return;
  TProgramUnitRec* main = MainProgramUnit();
  auto arrayElements = [&](int32_t column, auto&& apply) {
    if (!main) return;
    for (int32_t v = 1; v <= static_cast<int32_t>(main->Variables.size()); ++v)
      if (main->Var(v).ArraysColumn == column && main->Var(v).ArraysRow != kNotInArraysTable) apply(main->Var(v));
  };
  bool rebuildArrays = false;
  if (modalResult == mrOK) {
    c->Format = fields.ColumnFormat;
    c->IsString = fields.ColumnFormat.kind == fkString ? 1 : 0;
    c->Colour = fields.ColorIndex;
    if (fields.SelRect.Left < fields.SelRect.Right) {
      const bool widths = fields.ColumnWidth != Grid.ColumnWidth(FormatColumn);
      for (int32_t n = fields.SelRect.Left; n <= fields.SelRect.Right; ++n) {
        TColumnRec* other = FindColumn(w->Columns(), n);
        if (!other) continue;
        other->Colour = fields.ColorIndex;
        other->Format = fields.ColumnFormat;
        other->IsString = c->IsString;
        if (widths) {
          other->Width = fields.ColumnWidth;
          Grid.SetColumnWidth(n, fields.ColumnWidth);
        }
        if ((Kind == tkParametric || Kind == tkIntegral) && main && main->HasVariable(other->Variable))
          main->Var(other->Variable).DisplayFormat = fields.ColumnFormat;
        if (Kind == tkArrays) arrayElements(n, [&](TVariableRec& v) { v.DisplayFormat = fields.ColumnFormat; });
      }
      if (widths) w->Width += 1;
    } else {
      if (fields.ColumnWidth != Grid.ColumnWidth(FormatColumn)) {
        w->Width += fields.ColumnWidth - Grid.ColumnWidth(FormatColumn);
        Grid.SetColumnWidth(FormatColumn, fields.ColumnWidth);
        c->Width = fields.ColumnWidth;
      }
      const std::string units = CutTo(fields.UnitsText, kNameCapacity);
      switch (Kind) {
        case tkParametric:
        case tkIntegral:
          if (main && main->HasVariable(c->Variable)) {
            TVariableRec& v = main->Var(c->Variable);
            v.DisplayFormat = fields.ColumnFormat;
            v.Units = units;
            v.AutoUnits = 0;
          }
          break;
        case tkLookup:
          ForgetLookupEquationTexts();
          c->Header = CutTo(units.empty() ? fields.TitleText : fields.TitleText + "\r[" + units + "]", kNameCapacity);
          break;
        case tkArrays: {
          const std::string bracketed = units.empty() ? std::string() : "[" + units + "]";
          c->Header = CutTo(fields.TitleText + "\r" + bracketed, kNameCapacity);
          const bool hidden = fields.ColumnFormat.kind == kHiddenStyle;
          arrayElements(FormatColumn, [&](TVariableRec& v) {
            const uint8_t oldKind = v.DisplayFormat.kind;
            v.Units = units;
            v.DisplayFormat = fields.ColumnFormat;
            v.AutoUnits = 0;
            if (hidden) {
              v.DisplayFormat.kind = oldKind;
              v.DisplayCode = 0;
            }
          });
          rebuildArrays = hidden;
          break;
        }
        default: break;
      }
    }
    if (fields.ColumnNo != c->Number) MoveColumn(c->Number, fields.ColumnNo);
  } else if (modalResult == mrYes) {
    DeleteColumn(*this, FormatColumn);
  }
  ModelSaved = false;
  if (TTableWindow* still = Window()) still->MultipleTableRefresh();
  if (rebuildArrays) FillArraysTable(true);
  Sync();
  Repaint();
}

void TTableGrid::RenumberColumns() {
  TTableWindow* w = Window();
  if (!w) return;
  TColumnList& columns = w->Columns();
  if (Kind == tkParametric) ParametricColumnVars.assign(columns.size() + 1, 0);
  for (size_t i = 0; i < columns.size(); ++i) {
    TColumnRec& c = *columns[i];
    c.Number = static_cast<int32_t>(i + 1);
    if (Kind == tkParametric) {
      ParametricColumnVars[i + 1] = static_cast<int16_t>(c.Variable);
    } else if (Kind == tkLookup || Kind == tkArrays) {
      c.OldNumber = c.Variable;
      c.Variable = c.Number;
    }
  }
}

void TTableGrid::MoveColumn(int32_t from, int32_t to) {
  TTableWindow* w = Window();
  if (!w) return;
  TColumnList& columns = w->Columns();
  auto it = std::find_if(columns.begin(), columns.end(), [&](const auto& c) { return c->Number == from; });
  if (it == columns.end()) return;
  std::unique_ptr<TColumnRec> moved = std::move(*it);
  columns.erase(it);
  RenumberColumns();
  auto at = std::find_if(columns.begin(), columns.end(), [&](const auto& c) { return c->Number >= to; });
  columns.insert(at, std::move(moved));
  RenumberColumns();
  if (Kind == tkArrays) {
    if (TProgramUnitRec* main = MainProgramUnit()) {
      for (TVariableRec& v : main->Variables) {
        if (v.ArraysColumn <= 0) continue;
        for (const auto& c : columns)
          if (c->OldNumber == v.ArraysColumn && c->OldNumber != c->Number) {
            v.ArraysColumn = static_cast<int16_t>(-c->Number);
            break;
          }
      }
      for (TVariableRec& v : main->Variables)
        if (v.ArraysColumn < 0 && -v.ArraysColumn <= TableCols[tkArrays]) v.ArraysColumn = static_cast<int16_t>(-v.ArraysColumn);
    }
  }
  if ((Kind == tkLookup || Kind == tkArrays) && TableStoreLinks.remapPlotColumns) {
    std::vector<std::pair<int32_t, int32_t>> moves;
    for (const auto& c : columns)
      if (c->OldNumber != c->Number) moves.emplace_back(c->OldNumber, c->Number);
    TableStoreLinks.remapPlotColumns(Kind, moves);
  }
  ModelSaved = false;
  // Equations that name a moved column by its number compile again.
  if (Kind == tkLookup) ForgetLookupEquationTexts();
  if (Kind == tkParametric) ForgetTableValueEquationTexts();
  for (const auto& c : columns) Grid.SetColumnWidth(c->Number, c->Width);
}

}  // namespace ombrel
