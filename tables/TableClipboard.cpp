/*
 * Moves table cells between a table window and the clipboard as tab-separated text. Copying walks
 * the grid's selection and reads each cell through the window; cutting copies first and then
 * empties the same cells in the column records. Pasting splits the text into entries and writes
 * them from the current cell on, inside the runs and columns the table already has, and fills the
 * headers first when the grid's PasteOption is positive. Cutting and pasting both call MakeUndo
 * before they touch a value, and recalculate the sums of the columns they changed.
 */
#include "tables/TableClipboard.h"

#include <algorithm>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/WindowLinks.h"
#include "platform/PlatformServices.h"
#include "tables/TableGrid.h"
#include "tables/TableUndo.h"

namespace ombrel {

namespace {

constexpr int32_t kMsgPasteNotNumber = 248;
constexpr size_t kEntryCapacity = 255;

std::string TablePart(const TTableWindow& w) {
  switch (w.Kind) {
    case tkParametric: return "ParametricTable '" + w.Name + "'";
    case tkLookup: return "LookupTable '" + w.Name + "'";
    case tkArrays: return "ArraysTable";
    default: return "IntegralTable '" + w.Name + "'";
  }
}

// Parametric and Integral columns take their units from the main program's variable, the other
// kinds from the part of the header after the CR. Without units the result is empty, not "[]".
std::string ColumnUnits(const TTableWindow& w, const TColumnRec& c) {
  if (w.Kind == tkParametric || w.Kind == tkIntegral) {
    const TProgramUnitRec* main = MainProgramUnit();
    const std::string units = main && main->HasVariable(c.Variable) ? main->Var(c.Variable).Units : std::string();
    return units.empty() ? std::string() : "[" + units + "]";
  }
  const size_t cr = c.Header.find('\r');
  return cr == std::string::npos ? std::string() : c.Header.substr(cr + 1);
}

std::string ColumnTitle(const TTableWindow& w, const TColumnRec& c) {
  if (w.Kind == tkParametric || w.Kind == tkIntegral) return c.Header;
  return c.Header.substr(0, c.Header.find('\r'));
}

// A pasted number: leading blanks, a sign, digits with "." and an exponent, nothing after.
bool PastedNumber(const std::string& entry, Extended& value) {
  const size_t start = entry.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  const std::string s = entry.substr(start);
  for (char ch : s)
    if (!(std::isdigit(static_cast<unsigned char>(ch)) || ch == '.' || ch == '+' || ch == '-' || ch == 'e' || ch == 'E'))
      return false;
  // The text is read with "." whatever the user's separator is. The global separator must come
  // back on success and failure alike, so nothing may return between these lines.
  const char saved = DecimalSeparator;
  DecimalSeparator = '.';
  const bool ok = TryTextToExtended(s, value);
  DecimalSeparator = saved;
  return ok;
}

}  // namespace

std::string SelectionText(TTableGrid& grid, bool withHeaders) {
  TTableWindow* w = grid.Window();
  if (!w) return std::string();
  TGridRect s = grid.Grid.Selection;
  s.Right = std::min(s.Right, grid.Grid.ColumnCount() - 1);
  std::string text;
  auto line = [&](auto&& entry) {
    for (int32_t c = s.Left; c <= s.Right; ++c) {
      if (c > s.Left) text += '\t';
      // A number without a column record still gets its tab, so later entries keep their place.
      if (const TColumnRec* col = FindColumn(w->Columns(), c)) text += entry(*col);
    }
    text += "\r\n";
  };
  if (withHeaders) {
    line([&](const TColumnRec& c) { return ColumnTitle(*w, c); });
    line([&](const TColumnRec& c) { return ColumnUnits(*w, c); });
  }
  // Reading cells may set the error number; the copy must leave the error state as it was.
  const int32_t savedError = ErrorNumber;
  // Row 0 holds the headers, so data starts at row 1 even when the selection reaches higher. CR LF
  // goes between rows only: a 2 by 2 block gives "a TAB b CR LF c TAB d" with no final line end.
  for (int32_t r = std::max(s.Top, 1); r <= s.Bottom; ++r) {
    if (r > std::max(s.Top, 1)) text += "\r\n";
    for (int32_t c = s.Left; c <= s.Right; ++c) {
      if (c > s.Left) text += '\t';
      std::string cell;
      uint8_t flag = 0;
      w->GetMyCell(kShownTable, r, c, cell, flag, wcEither);
      text += cell;
    }
  }
  ErrorNumber = savedError;
  return text;
}

void CopytoClip(TTableGrid& grid, bool withHeaders) {
  TTableWindow* w = grid.Window();
  if (!w) return;
  const TGridRect s = grid.Grid.Selection;
  if (MacroRecording)
    AppendMacroLine("Copy " + TablePart(*w) + " R" + std::to_string(s.Top) + " C" + std::to_string(s.Left) + ":R" +
                    std::to_string(s.Bottom) + " C" + std::to_string(s.Right));
  const TCursorKind cursor = Platform().Cursor();
  Platform().SetCursor(TCursorKind::Hourglass);
  Platform().SetClipboardText(SelectionText(grid, withHeaders));
  Platform().SetCursor(cursor);
  grid.SetSelection({s.Left, s.Top, s.Left, s.Top});
  grid.Repaint();
}

void CutToClip(TTableGrid& grid, bool withHeaders) {
  TTableWindow* w = grid.Window();
  if (!w || (w->Kind != tkParametric && w->Kind != tkLookup)) return;
  MakeUndo(*w);
  // Taken before the copy, because CopytoClip collapses the selection to one cell.
  const TGridRect s = grid.Grid.Selection;
  CopytoClip(grid, withHeaders);
  for (int32_t c = s.Left; c <= s.Right; ++c) {
    TColumnRec* col = FindColumn(w->Columns(), c);
    if (!col) break;
    for (int32_t r = std::max(s.Top, 1); r <= s.Bottom && r <= col->Cells(); ++r) {
      col->Values[static_cast<size_t>(r - 1)] = UnsetValue;
      col->InputFlags[static_cast<size_t>(r - 1)] = 0;
    }
    // The sums follow the emptied cells.
    w->FillSumAvg(c);
  }
  ModelSaved = false;
  grid.ClearSelection();
  grid.Repaint();
}

bool PasteTable(TTableGrid& grid) { return PasteText(grid, Platform().ClipboardText()); }

bool PasteText(TTableGrid& grid, const std::string& text) {
  TTableWindow* w = grid.Window();
  if (!w) return false;
  MakeUndo(*w);
  grid.Pasting = true;
  int32_t startRow = std::max(grid.Grid.Current.Row, 1);
  const int32_t startColumn = std::max(grid.Grid.Current.Column, 1);
  // Row 0 stands for the headers: a paste option starts there instead of at the current row.
  if (grid.PasteOption > 0) startRow = 0;
  const int32_t runs = TableRows[static_cast<size_t>(w->Kind)];
  const int32_t lastColumn = grid.Grid.ColumnCount() - 1;
  std::vector<bool> touched(static_cast<size_t>(std::max(lastColumn, 0) + 1), false);
  // Must run on each way out once Pasting is set: it refreshes the sums of the written columns and
  // drops the flag.
  auto finish = [&]() {
    for (int32_t c = 1; c <= lastColumn; ++c)
      if (touched[static_cast<size_t>(c)]) w->FillSumAvg(c);
    grid.Pasting = false;
  };
  if (!text.empty() && FindColumn(w->Columns(), startColumn)) {
    grid.Grid.Editing = false;
    const TCursorKind cursor = Platform().Cursor();
    Platform().SetCursor(TCursorKind::Hourglass);
    int32_t r = startRow;
    int32_t c = startColumn;
    bool firstEntry = true;
    bool unitsLine = false;  // option 2: the line after the names
    bool skipLine = false;
    size_t at = 0;
    while (at <= text.size()) {
      size_t end = text.find_first_of("\t\n", at);
      const bool last = end == std::string::npos;
      if (last) end = text.size();
      const bool tab = !last && text[end] == '\t';
      std::string entry = text.substr(at, end - at);
      if (!tab && !entry.empty() && entry.back() == '\r') entry.pop_back();
      // After the last entry this is one past the text's size, so at - 2 below is the final
      // character. For "1 TAB 2 CR LF" the third entry is empty and follows LF; stored, it would
      // unset a cell in the next row.
      at = end + 1;
      // A final line end closes the last line; it starts no empty one.
      if (last && entry.empty() && at > 1 && text[at - 2] == '\n') break;
      if (entry.size() > kEntryCapacity) entry.resize(kEntryCapacity);
      if (firstEntry) entry = Trim(entry);
      firstEntry = false;
      TColumnRec* col = skipLine ? nullptr : FindColumn(w->Columns(), c);
      if (col && r >= 1 && r <= runs) {
        const size_t cell = static_cast<size_t>(r - 1);
        if (w->StrVarType(c)) {
          col->Values[cell] = StoreStringValue(entry);
          col->InputFlags[cell] = 1;
        } else if (entry.empty()) {
          col->Values[cell] = UnsetValue;
          col->InputFlags[cell] = 0;
        } else {
          // Only numbers take the decimal comma; a string keeps its commas.
          if (DecimalSeparator != '.') {
            if (size_t comma = entry.find(','); comma != std::string::npos) entry[comma] = '.';
          }
          Extended value = 0;
          // The first bad entry ends the paste. Its cell becomes unset, while the cells written
          // before it keep their new values and still get their sums through finish.
          if (!PastedNumber(entry, value)) {
            col->Values[cell] = UnsetValue;
            touched[static_cast<size_t>(c)] = true;
            grid.GridFocused = false;
            grid.Repaint();
            SetMessageParam(1, "'" + entry + "'");
            SetMessageParam(2, "row " + std::to_string(r) + " column " + std::to_string(c));
            ShowAlert(GetMessageText(kMsgPasteNotNumber), akErrorOK, true);
            Platform().SetCursor(cursor);
            finish();
            return false;
          }
          col->Values[cell] = value;
          col->InputFlags[cell] = 1;
        }
        touched[static_cast<size_t>(c)] = true;
        if (r == startRow && c == startColumn) w->EditText = entry;
      } else if (col && r == 0) {
        // The names line replaces the whole header, old units included; the units line then adds
        // to it. "Area" followed by "m^2" gives "Area", CR, "[m^2]", cut to kNameCapacity.
        if (!unitsLine) {
          col->Header = CutTo(entry, kNameCapacity);
        } else if (!entry.empty()) {
          col->Header = CutTo(col->Header + "\r[" + entry + "]", kNameCapacity);
        }
      }
      if (last) break;
      if (tab) {
        ++c;
        // Entries beyond the last column are dropped until the line ends.
        if (c > lastColumn) skipLine = true;
        continue;
      }
      c = startColumn;
      skipLine = false;
      // Option 2 stays on row 0 for a second line, the units, and only then goes on to run 1.
      if (r == 0 && grid.PasteOption == 2 && !unitsLine) {
        unitsLine = true;
      } else {
        unitsLine = false;
        ++r;
      }
      // Pasting adds no runs; lines that do not fit are left out.
      if (r > runs || r > grid.Grid.RowCount() - 1) break;
    }
    w->RegisterEdit();
    ModelSaved = false;
    grid.Grid.Current.Row = std::max(startRow, 1);
    Platform().SetCursor(cursor);
  }
  finish();
  w->EditRow = -1;
  grid.GridFocused = true;
  grid.Repaint();
  // With a paste option the line records R0, since startRow is the header row then.
  if (MacroRecording && (w->Kind == tkParametric || w->Kind == tkLookup))
    AppendMacroLine(std::string("Paste ") + (w->Kind == tkParametric ? "Parametric '" : "Lookup '") + w->Name + "' R" +
                    std::to_string(startRow) + " C" + std::to_string(startColumn));
  return true;
}

}  // namespace ombrel
