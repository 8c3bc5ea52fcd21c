// The grid's mouse, menu and keyboard commands.
// Members of TVarInfoModel (varinfo/VarInfoWindow.h).
#include <algorithm>
#include <cstdlib>

#include "core/ErrorState.h"
#include "core/ShortString.h"
#include "platform/PlatformServices.h"
#include "results/ResultState.h"
#include "varinfo/VarInfoWindow.h"

namespace ombrel {

namespace {

// Mouse, menu and key events of the grid become changes to the variable or local records of the
// rows, and the return values tell the form what to show next. A press selects the row and loads
// MenuFormat and MenuDisplayCode, from which the menus take their check marks; the menu commands
// then act on CurrentRow. A drag runs from DragBegin through DragMove to DragRelease, which fills
// the rows passed by way of CopyCellToRows. Rows resolve through RowVar or RowLocal, depending on
// whether a unit or a routine is shown.
constexpr uint32_t kScrollPause = 200;

// Replaces the last decimal digit and keeps the sign and the higher digits: -23 with highlight 1
// gives 23 - 3 + 1 = 21, so -21.
int16_t WithHighlight(int16_t code, int32_t highlight) {
  const int32_t a = std::abs(code);
  const int32_t changed = a - a % 10 + highlight;
  return static_cast<int16_t>(code < 0 ? -changed : changed);
}

}  // namespace

// A pending bad cell comes first: the cursor goes back to it and the press does nothing else. Rows
// past the end and rows without a record are ignored.
TVarInfoModel::TPressAction TVarInfoModel::GridMouseDown(bool right, int32_t c, int32_t r, bool onHandle) {
  if (BadCellPending()) {
    CurrentRow = BadCellRow;
    CurrentCol = BadCellCol;
    return paRedraw;
  }
  if (r < 0) return paBeep;
  TProgramUnitRec* u = ShownUnit();
  if (r >= RowCountShown) return paNone;
  TVariableRec* v = RowVar(r);
  TLocalVariableRec* l = RowLocal(r);
  if (!v && !l) return paNone;
  // ShowingValues is on only while a right press on this column is held. A left press during that
  // time takes the displayed value over as the new guess.
  if (!right && ShowingValues && c == vcGuess && v) v->Guess = v->Value;
  if (right && c == vcGuess) {
    ShowingValues = true;
    GuessLabel = "Value";
    return paRedraw;
  }
  if (right && c == vcUnits) return paUnitList;
  // A drag starts only from the handle of the cell that is already current.
  if (!right && onHandle && r == CurrentRow && c == CurrentCol) return paDrag;
  if (c != vcFormat && c != vcDigits && c != vcHighlight && c != vcKey) return paNone;
  if (CurrentCol == vcVariable) CurrentCol = vcGuess;
  // The row must be set before a menu opens, because F1Click, N01Click and Normal1Click read
  // CurrentRow.
  CurrentRow = r;
  MenuFormat = v ? v->DisplayFormat : l->DisplayFormat;
  MenuDisplayCode = v ? v->DisplayCode : l->DisplayCode;
  const uint8_t kind = MenuFormat.kind;
  switch (c) {
    case vcFormat: return kind == fkString ? paRedraw : paStyleMenu;
    // Neither an automatic nor a string format offers a choice of digits.
    case vcDigits: return kind == fkAutomatic || kind == fkString ? paRedraw : paDigitMenu;
    case vcHighlight: return paShowMenu;
    default: break;
  }
  // Key marks apply to variables of the main program, and not to the single row that stands for a
  // collapsed array.
  if (!v || u != MainProgramUnit()) return paRedraw;
  if (!ShowArrays && !v->Name.empty() && v->Name.back() == ']') return paRedraw;
  if (v->KeyOrder != 0) {
    // Flipping the sign keeps the place in the key list: 2 becomes -2, and another press brings 2
    // back.
    v->KeyOrder = static_cast<int16_t>(-v->KeyOrder);
  } else if (KeyVariableCount >= kMaxKeyVariables) {
    // The key list is full: nothing changes.
    ThrottledBeep();
  } else {
    // KeyVariableOrder is filled from element 1, so the new mark and its slot have the same
    // number.
    v->KeyOrder = static_cast<int16_t>(KeyVariableCount + 1);
    KeyVariableOrder[static_cast<size_t>(++KeyVariableCount)] = static_cast<int16_t>(RowVariable(r));
  }
  return paRedraw;
}

// True when the heading had changed to "Value" and has to be redrawn as "Guess".
bool TVarInfoModel::GridMouseUp() {
  ShowingValues = false;
  if (GuessLabel == "Guess") return false;
  GuessLabel = "Guess";
  return true;
}

// The reverse of the tag mapping in F1Click; 0 means that no style entry is checked.
int32_t TVarInfoModel::CheckedStyleTag() const {
  switch (MenuFormat.kind) {
    case 0: return 3;
    case 1: return 2;
    case 3: return 1;
    default: return 0;
  }
}

int32_t TVarInfoModel::CheckedHighlight() const { return std::abs(MenuDisplayCode) % 10; }

void TVarInfoModel::F1Click(int32_t tag) {
  const uint8_t kind = tag == 1 ? 3 : tag == 2 ? 1 : 0;
  const auto setKind = [&](TNumberFormat& f, int16_t& code) {
    f.kind = kind;
    // Choosing a style also gives an unhighlighted row highlight 1, so a code of 20 becomes 21.
    if (std::abs(code) % 10 == 0) code = WithHighlight(code, 1);
  };
  if (TVariableRec* v = RowVar(CurrentRow)) {
    setKind(v->DisplayFormat, v->DisplayCode);
  } else if (TLocalVariableRec* l = RowLocal(CurrentRow)) {
    setKind(l->DisplayFormat, l->DisplayCode);
    l->FormatSet = 1;
  }
}

void TVarInfoModel::N01Click(int32_t tag) {
  if (TVariableRec* v = RowVar(CurrentRow)) v->DisplayFormat.digits = static_cast<int16_t>(tag);
  else if (TLocalVariableRec* l = RowLocal(CurrentRow)) l->DisplayFormat.digits = static_cast<int16_t>(tag);
}

void TVarInfoModel::Normal1Click(int32_t tag) {
  if (TVariableRec* v = RowVar(CurrentRow)) v->DisplayCode = WithHighlight(v->DisplayCode, tag);
  else if (TLocalVariableRec* l = RowLocal(CurrentRow)) l->DisplayCode = WithHighlight(l->DisplayCode, tag);
}

// Applies the given copy step from `row` to the last row shown. The source row is included, which
// changes nothing because it receives its own values. Rows without a matching record are passed
// over.
void TVarInfoModel::CopyDownFrom(int32_t row,
                                 const std::function<void(TVariableRec&, const TVariableRec&)>& copyVar,
                                 const std::function<void(TLocalVariableRec&, const TLocalVariableRec&)>& copyLocal) {
  if (row < 0 || row >= RowCountShown) return;
  if (RoutineNumber > 0) {
    const TLocalVariableRec* from = RowLocal(row);
    for (int32_t k = row; from && k < RowCountShown; ++k)
      if (TLocalVariableRec* to = RowLocal(k)) copyLocal(*to, *from);
    return;
  }
  TVariableRec* from = RowVar(row);
  if (!from) return;
  const TVariableRec source = *from;
  for (int32_t k = row; k < RowCountShown; ++k)
    if (TVariableRec* to = RowVar(k)) copyVar(*to, source);
}

void TVarInfoModel::Copytorowsbelow1Click() {
  CopyDownFrom(
      CurrentRow, [](TVariableRec& to, const TVariableRec& from) { to.DisplayFormat.kind = from.DisplayFormat.kind; },
      [](TLocalVariableRec& to, const TLocalVariableRec& from) { to.DisplayFormat.kind = from.DisplayFormat.kind; });
}

void TVarInfoModel::Copytorowsbelow2Click() {
  CopyDownFrom(
      CurrentRow,
      [](TVariableRec& to, const TVariableRec& from) { to.DisplayFormat.digits = from.DisplayFormat.digits; },
      [](TLocalVariableRec& to, const TLocalVariableRec& from) { to.DisplayFormat.digits = from.DisplayFormat.digits; });
}

void TVarInfoModel::Copytorowsbelow3Click() {
  CopyDownFrom(
      CurrentRow, [](TVariableRec& to, const TVariableRec& from) { to.DisplayCode = from.DisplayCode; },
      [](TLocalVariableRec& to, const TLocalVariableRec& from) { to.DisplayCode = from.DisplayCode; });
}

// Fills the rows between the source and `target`, in either direction and without the source
// itself: from row 3 to 6 the range is 4 to 6, from row 3 to 1 it is 1 to 2. Routine locals take
// part only for units.
void TVarInfoModel::CopyCellToRows(int32_t c, int32_t r, int32_t target) {
  if (c != vcGuess && c != vcLower && c != vcUpper && c != vcUnits) return;
  // A release that never reached another row fills nothing.
  if (target < 0 || target == r || r < 0 || r >= RowCountShown) return;
  const int32_t first = target > r ? r + 1 : target;
  const int32_t last = target > r ? std::min(target, RowCountShown - 1) : r - 1;
  if (RoutineNumber > 0) {
    const TLocalVariableRec* from = RowLocal(r);
    if (c != vcUnits || !from) return;
    const std::string units = from->Units;
    for (int32_t k = first; k <= last; ++k)
      if (TLocalVariableRec* to = RowLocal(k)) to->Units = units;
    return;
  }
  const TVariableRec* from = RowVar(r);
  if (!from) return;
  const TVariableRec source = *from;
  for (int32_t k = first; k <= last; ++k) {
    TVariableRec* to = RowVar(k);
    if (!to) continue;
    switch (c) {
      case vcGuess:
        to->Guess = source.Guess;
        // The companion field GuessVar travels with the number, as LowerVar and UpperVar do for
        // the limits.
        to->GuessVar = source.GuessVar;
        break;
      case vcLower:
        to->Lower = source.Lower;
        to->LowerVar = source.LowerVar;
        break;
      case vcUpper:
        to->Upper = source.Upper;
        to->UpperVar = source.UpperVar;
        break;
      default: to->Units = source.Units; break;
    }
  }
}

void TVarInfoModel::SetRowUnits(int32_t row, const std::string& units) {
  if (TVariableRec* v = RowVar(row)) v->Units = CutTo(units, kNameCapacity);
  else if (TLocalVariableRec* l = RowLocal(row)) l->Units = CutTo(units, kNameCapacity);
}

void TVarInfoModel::DragBegin(int32_t column, int32_t row) {
  Dragging = true;
  DragColumn = column;
  DragStart = row;
  // -1 means that no other row has been reached yet; CopyCellToRows then fills nothing.
  DragTarget = -1;
}

// True when the grid has scrolled and needs redrawing. The unsigned tick difference stays right
// when the counter wraps past zero.
bool TVarInfoModel::DragMove(int32_t rowUnder, bool above, bool below, uint32_t tick) {
  if (!Dragging || RowCountShown == 0) return false;
  const int32_t last = RowCountShown - 1;
  if (below) {
    if (TopRow + VisibleRows < RowCountShown && tick - LastScrollTick > kScrollPause) {
      ++TopRow;
      LastScrollTick = tick;
      // The target becomes the last visible row. With 20 rows, 10 visible and TopRow going from 5
      // to 6, that is 6 + 10 - 1 = 15.
      DragTarget = std::min(TopRow + VisibleRows - 1, last);
      return true;
    }
    return false;
  }
  if (above) {
    if (TopRow > 0 && tick - LastScrollTick > kScrollPause) {
      --TopRow;
      LastScrollTick = tick;
      DragTarget = std::max(TopRow, 0);
      return true;
    }
    return false;
  }
  // A negative row under the pointer stands for the space past the rows and selects the last one.
  const int32_t target = rowUnder < 0 ? last : std::min(rowUnder, last);
  if (target != DragTarget && target != DragStart && target >= 0) DragTarget = target;
  return false;
}

void TVarInfoModel::DragRelease(bool pastRows) {
  if (!Dragging) return;
  // A quick release below the rows may come before any move has set a target, so the last row is
  // taken.
  if (DragTarget < 0 && pastRows) DragTarget = RowCountShown - 1;
  CopyCellToRows(DragColumn, DragStart, DragTarget);
  Dragging = false;
  DragTarget = -1;
}

// Moves between the limit, units and comment columns and handles editing and clipboard keys. While
// a cell is being edited, Left and Right are not taken, so they remain usable within the text.
// Handled stays false for a key that is left to the caller.
TVarInfoModel::TKeyResult TVarInfoModel::GridKeyDown(TGridKey key, bool editing) {
  TKeyResult result;
  const bool main = MainShown();
  const auto move = [&](int32_t column) {
    CurrentCol = column;
    result.Handled = true;
  };
  if ((key == gkTab || (key == gkRight && !editing)) && CurrentCol == vcUpper) {
    move(vcUnits);
  } else if ((key == gkTab || (key == gkRight && !editing)) && CurrentCol == vcUnits && main && KeyColumnsShown()) {
    move(vcComment);
  } else if (key == gkLeft && !editing && CurrentCol == vcUnits && RoutineNumber == 0) {
    move(vcUpper);
  } else if (key == gkLeft && !editing && CurrentCol == vcComment) {
    move(vcUnits);
  } else if (key == gkF2 || key == gkEscape) {
    result.Handled = result.ToggleEditing = true;
  } else if (key == gkCopy) {
    Platform().SetClipboardText(GridGetEditText(CurrentCol, CurrentRow));
    result.Handled = true;
  } else if (key == gkPaste) {
    // Pasted text goes through the cell's normal text setter rather than straight into the record.
    GridSetEditText(CurrentCol, CurrentRow, Platform().ClipboardText());
    result.Handled = result.Pasted = true;
  }
  return result;
}

}  // namespace ombrel
