/*
 * Keeps the state behind the variable grid and edits the live unit and routine records directly.
 * FormCreate copies those records into one entry per unit or routine, BlocksBoxChange selects an
 * entry, and SetSize turns it into the row lists through which the cell methods find their record.
 * Since edits take effect at once, CancelBtnClick undoes them by writing the copies back by
 * position, which relies on the ordered lists keeping their order meanwhile. RoutineNumber splits
 * nearly every method in two: 0 means a program unit, a positive number a routine. ShownUnit also
 * sets CurrentProgramUnit, so even drawing a cell can change it.
 */
#include "varinfo/VarInfoWindow.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/Guesses.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/SortComparisons.h"
#include "core/TextServices.h"
#include "core/VariableIndex.h"
#include "results/ResultState.h"
#include "results/SolutionText.h"

namespace ombrel {

int32_t VarInfoHeight = 0;
int32_t VarInfoWidth = 0;
bool VarInfoShowArrays = false;
bool VarInfoShowStrings = false;
bool NarrowedVariableList = false;
bool OpenedFromEquations = false;
TVarInfoLinks VarInfoLinks;

namespace {

// Limits a unit's caption with its prefix included. Routine captions cut the name alone, to
// kNameCapacity.
constexpr size_t kEntryCaptionCapacity = 41;

bool EndsWithBracket(const std::string& name) { return !name.empty() && name.back() == ']'; }

// "X[1,2]" gives "X"; a name without a bracket comes back whole, because find then returns npos.
std::string BaseName(const std::string& name) { return name.substr(0, name.find('[')); }

// The last decimal digit of the display code, sign dropped: -13 gives 3, which HighlightLetter
// shows as "B". Codes ending in 0 mean no highlight.
int32_t Highlight(int16_t code) { return std::abs(code) % 10; }

std::string HighlightLetter(int16_t code) {
  static const char* const kLetters[] = {"", "N", "U", "B", "X"};
  const int32_t h = Highlight(code);
  return h <= 4 ? kLetters[h] : "";
}

// Strips spaces only, not tabs. Text of nothing but spaces becomes empty, which has to be caught
// before the substr arithmetic.
std::string Trimmed(const std::string& text) {
  const size_t a = text.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  return text.substr(a, text.find_last_not_of(' ') - a + 1);
}

// A variable's value text that leaves the error state as it was (a string
// index out of range would set one).
std::string QuietFormat(TNumberFormat format, Extended x) {
  const int32_t error = ErrorNumber;
  std::string text = FormatValue(format, x);
  ErrorNumber = error;
  return text;
}
std::string QuietNumber(TNumberFormat format, Extended x) {
  const int32_t error = ErrorNumber;
  std::string text = NumberToText(format, x);
  ErrorNumber = error;
  return text;
}

}  // namespace

// The clamp keeps an out-of-range Selected from reaching past the list; the result is null only
// when there are no entries.
TVarInfoModel::TEntry* TVarInfoModel::ShownEntry() {
  if (Entries.empty()) return nullptr;
  return &Entries[static_cast<size_t>(std::clamp<int32_t>(Selected, 0, static_cast<int32_t>(Entries.size()) - 1))];
}

// With the block box hidden the main program is made current, whatever the entry says. Otherwise a
// unit entry makes its own unit current, while a routine entry returns null and leaves
// CurrentProgramUnit alone.
TProgramUnitRec* TVarInfoModel::ShownUnit() {
  const TEntry* e = ShownEntry();
  if (!e || !BlocksBoxVisible) {
    CurrentProgramUnit = MainProgramUnit();
    return RoutineNumber > 0 ? nullptr : CurrentProgramUnit;
  }
  if (e->UnitIndex < 0) return nullptr;
  if (TProgramUnitRec* u = ProgramUnitAt(e->UnitIndex)) CurrentProgramUnit = u;
  return ProgramUnitAt(e->UnitIndex);
}

bool TVarInfoModel::MainShown() {
  TProgramUnitRec* u = ShownUnit();
  return u && u == MainProgramUnit();
}

// Gives 0 for a row outside the list; RowVar and Print put the number through HasVariable before
// they read a record.
int32_t TVarInfoModel::RowVariable(int32_t row) const {
  if (row < 0 || row >= RowCountShown) return 0;
  return RowVariables[static_cast<size_t>(row)];
}

// The pointer belongs to the routine's Locals, so it is good only while that list keeps its
// records.
TLocalVariableRec* TVarInfoModel::RowLocal(int32_t row) const {
  if (RoutineNumber == 0 || row < 0 || row >= static_cast<int32_t>(RoutineLocals.size())) return nullptr;
  return RoutineLocals[static_cast<size_t>(row)].Local;
}

// Null for a routine, a row outside the list or a variable the unit lacks, so callers need this
// one test before touching the record.
TVariableRec* TVarInfoModel::RowVar(int32_t row) {
  if (RoutineNumber != 0) return nullptr;
  TProgramUnitRec* u = ShownUnit();
  const int32_t v = RowVariable(row);
  return u && u->HasVariable(v) ? &u->Var(v) : nullptr;
}

// Key order and entries come first, then the choice of entry, then the rows. The start row can be
// looked for only at the end, since BlocksBoxChange builds the rows and resets the column.
void TVarInfoModel::FormCreate(int32_t caret, const std::string& selection) {
  RebuildKeyVariableOrder();
  RoutineNumber = 0;
  GuessesUpdated = ShowingValues = false;
  EntryChildWindow = ActiveChildWindow;
  EntryUnit = CurrentProgramUnit ? CurrentProgramUnit : MainProgramUnit();

  Entries.clear();
  for (size_t k = 0; k < ProgramUnits.size(); ++k) {
    TProgramUnitRec* u = ProgramUnits[k].get();
    // The main program at index 0 is listed even if not marked as called; other units need
    // WasCalled.
    if (!u || (k > 0 && !u->WasCalled)) continue;
    TEntry e;
    e.UnitIndex = static_cast<int32_t>(k);
    e.Caption = k == 0 ? "MAIN program"
                       : CutTo((u->IsSubprogram ? "Subprogram " : "Module ") + UpperCase(u->Name), kEntryCaptionCapacity);
    e.SavedVariables.reserve(static_cast<size_t>(u->OrderedCount));
    // One copy is stored for each ordered position, a blank one where the variable is missing, so
    // that copy i - 1 still matches position i when Cancel reads them back.
    for (int32_t i = 1; i <= u->OrderedCount; ++i) {
      const int32_t v = u->OrderedVariables[static_cast<size_t>(i)];
      e.SavedVariables.push_back(u->HasVariable(v) ? u->Var(v) : TVariableRec());
    }
    Entries.push_back(std::move(e));
  }
  for (int32_t r = 1; r <= FuncProcCount; ++r) {
    TFuncProcRec* routine = FuncProcAt(r);
    if (!routine || routine->IsLibrary) continue;
    TEntry e;
    e.Routine = r;
    e.Caption = (routine->OutputCount > 0 ? "Procedure " : "Function ") + CutTo(UpperCase(routine->Name), kNameCapacity);
    int32_t count = 0;
    // Every local is copied, also those not counted, because Cancel pairs copies and locals by
    // index. LocalCount takes only the positive numbers.
    for (const auto& local : routine->Locals) {
      if (local->LocalNumber > 0) ++count;
      e.SavedLocals.push_back({local->Name, local->Units, local->DisplayFormat, local->FormatSet});
    }
    routine->LocalCount = count;
    Entries.push_back(std::move(e));
  }
  BlocksBoxVisible = Entries.size() > 1;
  BadCellRow = BadCellCol = -1;
  Selected = 0;

  const auto entryOfUnit = [&](const TProgramUnitRec* unit) {
    for (size_t i = 0; i < Entries.size(); ++i)
      if (Entries[i].UnitIndex >= 0 && ProgramUnitAt(Entries[i].UnitIndex) == unit) return static_cast<int32_t>(i);
    return -1;
  };
  int32_t startVariable = 0;
  if (!NarrowedVariableList) {
    TProgramUnitRec* found = nullptr;
    // The loop runs on after a match, so the last unit containing the caret wins. If the main
    // program spans 0 to 500 and a later entry 100 to 200, caret 150 selects the later one.
    for (size_t i = 0; i < Entries.size(); ++i) {
      TProgramUnitRec* u = Entries[i].UnitIndex >= 0 ? ProgramUnitAt(Entries[i].UnitIndex) : nullptr;
      if (u && caret >= u->TextFrom && caret <= u->TextTo) {
        Selected = static_cast<int32_t>(i);
        found = u;
      }
    }
    // The cursor goes to the selected name only for units of more than 12 variables. The found
    // unit is made current just for the lookup, and an error from a selection that names no
    // variable is dropped.
    if (found && OpenedFromEquations && found->VariableCount() > 12) {
      TProgramUnitRec* saved = CurrentProgramUnit;
      CurrentProgramUnit = found;
      const int32_t error = ErrorNumber;
      startVariable = FindVariable(Trimmed(selection));
      ErrorNumber = error;
      CurrentProgramUnit = saved;
    }
  } else {
    // entryOfUnit gives -1 when the unit has no entry; the first entry is taken then.
    Selected = std::max(0, entryOfUnit(EntryUnit));
  }
  // Both flags must be in place before BlocksBoxChange, because SetSize filters the rows by them.
  ShowArrays = VarInfoShowArrays;
  ShowStrings = VarInfoShowStrings;
  BlocksBoxChange(Selected);
  if (startVariable > 0) {
    // A start variable hidden by the array or string filter has no row, and the cursor then stays
    // where SetSize left it.
    for (int32_t r = 0; r < RowCountShown; ++r) {
      if (RowVariables[static_cast<size_t>(r)] != startVariable) continue;
      CurrentRow = TopRow = r;
      CurrentCol = vcGuess;
      break;
    }
  }
}

// An empty caption keeps the present one. The fields are set before FormCreate runs, so they
// already hold when the rows are built.
void TVarInfoModel::Open(const TVarInfoOpening& opening, int32_t caret, const std::string& selection) {
  BoundsOnly = opening.BoundsOnly;
  if (!opening.Caption.empty()) Caption = opening.Caption;
  CheckBoxesShown = FileButtonsShown = !opening.FailedBlock;
  FormCreate(caret, selection);
}

// Sets RoutineNumber and the width before SetSize, which builds rows for a unit or a routine
// according to RoutineNumber.
void TVarInfoModel::BlocksBoxChange(int32_t entry) {
  if (Entries.empty()) return;
  Selected = std::clamp<int32_t>(entry, 0, static_cast<int32_t>(Entries.size()) - 1);
  // Remembers a wide window before a switch narrows it: from the main program at 900 to a function
  // at 640 and back gives 900 again.
  if (Width > NarrowWidth) WideWidth = Width;
  RoutineNumber = 0;
  const TEntry& e = Entries[static_cast<size_t>(Selected)];
  if (e.UnitIndex >= 0) {
    TProgramUnitRec* u = ProgramUnitAt(e.UnitIndex);
    CurrentProgramUnit = u;
    Width = u == MainProgramUnit() ? WideWidth : NarrowWidth;
    FileButtonsEnabled = true;
  } else {
    RoutineNumber = e.Routine;
    UpdateEnabled = FileButtonsEnabled = false;
    Width = NarrowWidth;
  }
  SetSize();
  // SetSize has put the cursor on the guess column, which a routine does not let the user select,
  // so it moves to the names.
  if (RoutineNumber > 0) {
    CurrentCol = vcVariable;
    return;
  }
  TProgramUnitRec* u = ProgramUnitAt(e.UnitIndex);
  // A unit that is neither the main program nor a subprogram must be expanded exactly once for
  // Update to be offered. A valid solution and at least one variable are needed as well.
  const bool callable = u == MainProgramUnit() || u->IsSubprogram || u->ExpansionCount == 1;
  UpdateEnabled = callable && SolutionValid && u->VariableCount() > 0;
}

// Rebuilds the rows from nothing and clears the bad-cell mark, whose row number would no longer
// fit. It must run after any change of entry or check box.
void TVarInfoModel::SetSize() {
  ArrayNames.clear();
  LimitFormat = {0, 4};
  CurrentCol = vcGuess;
  BadCellRow = BadCellCol = -1;
  RowVariables.clear();
  RoutineLocals.clear();
  if (RoutineNumber == 0) {
    TProgramUnitRec* u = ShownUnit();
    if (!u) {
      RowCountShown = 0;
      return;
    }
    // Indexed by variable number, which starts at 1, hence the extra element. Only the first
    // element met of each array gets a nonzero group, its 1-based place in ArrayNames.
    ArrayGroup.assign(static_cast<size_t>(u->VariableCount()) + 1, 0);
    RowVariables.reserve(static_cast<size_t>(u->OrderedCount));
    std::unordered_map<std::string, int32_t> known;
    bool hasString = false;
    for (int32_t i = 1; i <= u->OrderedCount; ++i) {
      const int32_t index = u->OrderedVariables[static_cast<size_t>(i)];
      if (!u->HasVariable(index)) continue;
      const TVariableRec& v = u->Var(index);
      // Names starting with "@" get no row and do not count for the check boxes either.
      if (!v.Name.empty() && v.Name[0] == '@') continue;
      bool listed = true;
      const std::string upper = CutTo(v.UpperName, kNameCapacity);
      if (EndsWithBracket(upper)) {
        const std::string base = BaseName(upper);
        // emplace succeeds for the first element of an array only. With X[1], X[2] and X[3] and
        // arrays collapsed, X[1] supplies the single row and the other two are left out; with
        // ShowArrays all three are listed.
        if (known.emplace(base, static_cast<int32_t>(ArrayNames.size()) + 1).second) {
          ArrayNames.push_back(base);
          ArrayGroup[static_cast<size_t>(index)] = static_cast<int32_t>(ArrayNames.size());
        } else {
          listed = ShowArrays;
        }
      }
      if (v.IsString) {
        hasString = true;
        listed = listed && ShowStrings;
      }
      if (listed) RowVariables.push_back(index);
    }
    // hasString is noted before the filter, so the check box stays usable while the strings are
    // hidden.
    ShowStringsEnabled = hasString;
    ShowArraysEnabled = !ArrayNames.empty() && !ShowArraysLocked;
  } else {
    TFuncProcRec* routine = FuncProcAt(RoutineNumber);
    if (!routine) {
      RowCountShown = 0;
      return;
    }
    const bool function = routine->OutputCount == 0;
    std::unordered_map<std::string, bool> arrays;
    bool hasString = false;
    for (const auto& local : routine->Locals) {
      // A function also lists local number 0, a procedure only positive numbers; negative ones
      // appear for neither.
      if (!(local->LocalNumber > 0 || (function && local->LocalNumber >= 0))) continue;
      if (local->IsString) {
        hasString = true;
        if (!ShowStrings) continue;
      }
      // When collapsed, the first element met stands for its array under a name such as "X[]", and
      // edits of that row go to that element's record.
      if (ShowArrays || local->Name.find('[') == std::string::npos) {
        RoutineLocals.push_back({local->Name, local.get()});
      } else {
        const std::string base = BaseName(local->Name);
        if (arrays.emplace(UpperCase(base), true).second) {
          ArrayNames.push_back(base);
          RoutineLocals.push_back({base + "[]", local.get()});
        }
      }
    }
    std::stable_sort(RoutineLocals.begin(), RoutineLocals.end(),
                     [](const TRoutineRow& a, const TRoutineRow& b) { return ArrayNameLess(a.Name, b.Name); });
    // Filled after the sort, so that row r means the same local in RowVariables and RoutineLocals.
    for (const TRoutineRow& row : RoutineLocals) RowVariables.push_back(row.Local->LocalNumber);
    ShowStringsEnabled = hasString;
    ShowArraysEnabled = !ArrayNames.empty();
  }
  RowCountShown = static_cast<int32_t>(RowVariables.size());
  // The inner max keeps the upper bound at 0 for an empty list; clamp needs a bound that is not
  // below the lower one.
  CurrentRow = std::clamp(CurrentRow, 0, std::max(0, RowCountShown - 1));
  TopRow = std::clamp(TopRow, 0, std::max(0, RowCountShown - 1));
}

// Gives empty text for a row or record that does not exist. Numbers go through the Quiet helpers,
// so that drawing leaves ErrorNumber unchanged.
std::string TVarInfoModel::CellText(int32_t c, int32_t r) {
  if (r < 0 || r >= RowCountShown) return std::string();
  if (RoutineNumber > 0) {
    const TLocalVariableRec* l = RowLocal(r);
    if (!l) return std::string();
    switch (c) {
      case vcVariable: return RoutineLocals[static_cast<size_t>(r)].Name;
      case vcGuess:
      case vcLower:
      case vcUpper: return "not appl.";
      case vcFormat:
        if (l->IsString || l->DisplayFormat.kind == fkString) return "S";
        // The kind picks a character: 1 gives "F", 3 gives "A". The min keeps larger kinds on the
        // last letter, inside the string.
        return std::string(1, "EF?AS"[std::min<int32_t>(l->DisplayFormat.kind, 4)]);
      case vcDigits: return l->IsString ? std::string() : std::to_string(l->DisplayFormat.digits);
      case vcHighlight: return HighlightLetter(l->DisplayCode);
      case vcUnits: return l->Units;
      default: return std::string();
    }
  }
  TProgramUnitRec* u = ShownUnit();
  const TVariableRec* v = RowVar(r);
  if (!u || !v) return std::string();
  const bool main = u == MainProgramUnit();
  const auto nameOf = [&](int32_t index) { return u->HasVariable(index) ? u->Var(index).Name : std::string(); };
  switch (c) {
    case vcVariable:
      if (!ShowArrays && EndsWithBracket(v->Name)) return v->Name.substr(0, v->Name.find('[')) + "[]";
      return v->Name;
    case vcGuess:
      // The value view comes before the string and reference cases, so it also replaces a guess
      // that names another variable.
      if (ShowingValues) return QuietFormat(v->DisplayFormat, v->Value);
      if (v->IsString) return QuietFormat({fkString, 0}, v->Value);
      if (v->GuessVar > 0) return nameOf(v->GuessVar);
      return QuietFormat(v->DisplayFormat, v->Guess);
    case vcLower:
    case vcUpper: {
      if (v->IsString) return std::string();
      const int16_t ref = c == vcLower ? v->LowerVar : v->UpperVar;
      // A positive reference shows the other variable's name, although the number taken from it is
      // stored beside it.
      if (ref > 0) return nameOf(ref);
      return QuietNumber(LimitFormat, c == vcLower ? v->Lower : v->Upper);
    }
    case vcFormat:
      switch (v->DisplayFormat.kind) {
        case 0: return "E";
        case 1: return "F";
        case 3: return "A";
        case 4: return "S";
        default: return std::string();
      }
    case vcDigits: return v->IsString ? std::string() : std::to_string(v->DisplayFormat.digits);
    case vcHighlight: return HighlightLetter(v->DisplayCode);
    case vcUnits: return v->Units;
    case vcKey: return main && v->KeyOrder > 0 ? "X" : "";
    case vcComment: return main ? KeyVariableNote(RowVariable(r)) : std::string();
    default: return std::string();
  }
}

// The centring of the name column is set before the row test and so holds outside the rows too.
TVarInfoCellStyle TVarInfoModel::CellStyle(int32_t c, int32_t r) {
  TVarInfoCellStyle s;
  if (c == vcVariable) s.Align = TVarInfoCellStyle::Center;
  if (r < 0 || r >= RowCountShown) return s;
  if (RoutineNumber > 0) {
    const TLocalVariableRec* l = RowLocal(r);
    if (c >= vcGuess && c <= vcUpper) s.Grey = true;
    if (l && (l->IsString || l->DisplayFormat.kind == fkString) && (c == vcFormat || c == vcDigits)) s.Grey = true;
    return s;
  }
  TProgramUnitRec* u = ShownUnit();
  const TVariableRec* v = RowVar(r);
  if (!u || !v) return s;
  if (c >= vcGuess && c <= vcUpper) s.Align = TVarInfoCellStyle::Right;
  if (c == vcGuess && v->IsString) s.Silver = true;
  if ((c == vcLower || c == vcUpper) && v->Status < 0 && u == MainProgramUnit()) s.Italic = true;
  if (c == vcFormat && v->DisplayFormat.kind == fkString) s.Grey = true;
  // Digits are greyed where they have no say: automatic and string formats, and display codes
  // whose last digit is 0.
  if (c == vcDigits)
    s.Grey = v->DisplayFormat.kind == fkAutomatic || v->DisplayFormat.kind == fkString || Highlight(v->DisplayCode) == 0;
  if (c == vcHighlight) {
    s.Underline = Highlight(v->DisplayCode) == 2;
    s.Bold = Highlight(v->DisplayCode) == 3;
  }
  return s;
}

bool TVarInfoModel::GridSelectCell(int32_t c, int32_t r) {
  if (r < 0 || r >= RowCountShown) return false;
  if (RoutineNumber > 0) return c == vcVariable || c == vcUnits;
  TProgramUnitRec* u = ShownUnit();
  const TVariableRec* v = RowVar(r);
  if (!u || !v) return false;
  switch (c) {
    // With arrays expanded a single element cannot be renamed; the name is edited on the collapsed
    // row instead.
    case vcVariable: return !(ShowArrays && EndsWithBracket(v->Name));
    case vcGuess:
    case vcLower:
    case vcUpper: return !v->IsString;
    case vcUnits: return true;
    case vcComment:
      // A collapsed array row stands for many variables while a note belongs to one, so the
      // comment cell is closed there.
      return u == MainProgramUnit() && !(!ShowArrays && ArrayGroup[static_cast<size_t>(RowVariable(r))] > 0);
    default: return false;
  }
}

// Differs from CellText in the guess cell: a numeric guess is offered for editing even while the
// grid shows values.
std::string TVarInfoModel::GridGetEditText(int32_t c, int32_t r) {
  if (RoutineNumber > 0) return c == vcVariable || c == vcUnits ? CellText(c, r) : std::string();
  const TVariableRec* v = RowVar(r);
  if (!v) return std::string();
  switch (c) {
    case vcVariable: return CellText(c, r);
    case vcGuess:
      if (v->IsString) return std::string();
      if (v->GuessVar > 0) return CellText(c, r);
      return QuietFormat(v->DisplayFormat, v->Guess);
    case vcLower:
    case vcUpper: return v->IsString ? std::string() : CellText(c, r);
    case vcUnits: return v->Units;
    case vcKey: return v->KeyOrder > 0 ? "X" : "";
    case vcComment: return KeyVariableNote(RowVariable(r));
    default: return std::string();
  }
}

// Writes straight into the live record, without waiting for OK. A new name changes Name but not
// UpperName, so lookups still go by the old name and the two can be compared later.
void TVarInfoModel::GridSetEditText(int32_t c, int32_t r, const std::string& text) {
  if (RoutineNumber > 0) {
    TLocalVariableRec* l = RowLocal(r);
    if (l && c == vcUnits) {
      l->Units = CutTo(text, kNameCapacity);
      l->FormatSet = 1;
    }
    return;
  }
  TProgramUnitRec* u = ShownUnit();
  TVariableRec* v = RowVar(r);
  if (!u || !v) return;
  switch (c) {
    case vcVariable:
      v->Name = CutTo(text, kNameCapacity);
      // Expanding the array now would list elements that still carry the old name beside the
      // renamed one, so the check box is locked.
      if (!ShowArrays && ArrayGroup[static_cast<size_t>(RowVariable(r))] > 0) {
        ShowArraysLocked = true;
        ShowArraysEnabled = false;
      }
      break;
    case vcGuess:
    case vcLower:
    case vcUpper: InterpretLimitEntry(text, r, c); break;
    case vcUnits: v->Units = CutTo(text, kNameCapacity); break;
    case vcComment:
      if (u == MainProgramUnit()) SetKeyVariableNote(RowVariable(r), text);
      break;
    default: break;
  }
}

// Takes a number, or the name of a variable as a reference. Text that is neither leaves value and
// reference as they were and marks the cell, which GridClick then returns to.
void TVarInfoModel::InterpretLimitEntry(const std::string& given, int32_t r, int32_t c) {
  TProgramUnitRec* u = ShownUnit();
  TVariableRec* v = RowVar(r);
  if (!u || !v) return;
  BadCellRow = BadCellCol = -1;
  // A negative Status ends with the edit, and with it the italic limits that CellStyle gives in
  // the main program.
  if (v->Status < 0) v->Status = 1;
  std::string text = given;
  RemoveBlanks(text);
  Extended* target = c == vcGuess ? &v->Guess : c == vcLower ? &v->Lower : &v->Upper;
  int16_t* reference = c == vcGuess ? &v->GuessVar : c == vcLower ? &v->LowerVar : &v->UpperVar;
  const bool numeric = !text.empty() && (text[0] == '-' || IsDigit(text[0]) || text[0] == DecimalSeparator ||
                                         UpperCase(text.substr(0, 3)) == "INF");
  if (numeric) {
    bool ok = false;
    // A number clears the reference, since a positive reference would be shown in its place. If
    // the conversion fails, the old number and reference stay.
    const Extended x = TextToNumber(text, ok);
    if (ok) {
      *target = x;
      *reference = 0;
    }
    return;
  }
  const std::string upper = UpperCase(text);
  // Stores both the variable number and its present value; the cell shows the name from then on.
  const auto take = [&](int32_t index) {
    *reference = static_cast<int16_t>(index);
    *target = u->Var(index).Value;
  };
  // Shown rows are searched before the unit's common variables, so a listed variable wins over a
  // common one of the same name. Empty text skips both searches and is marked as bad.
  if (!upper.empty()) {
    for (int32_t row = 0; row < RowCountShown; ++row) {
      const int32_t index = RowVariables[static_cast<size_t>(row)];
      if (u->HasVariable(index) && u->Var(index).UpperName == upper) {
        take(index);
        return;
      }
    }
    for (const int16_t index : u->CommonVariables) {
      if (u->HasVariable(index) && u->Var(index).UpperName == upper) {
        take(index);
        return;
      }
    }
  }
  BadCellRow = r;
  BadCellCol = c;
}

void TVarInfoModel::GridClick(int32_t c, int32_t r) {
  if (!BadCellPending() || (c == BadCellCol && r == BadCellRow)) return;
  ThrottledBeep();
  CurrentRow = BadCellRow;
  CurrentCol = BadCellCol;
  // Clearing the column is enough, because BadCellPending tests nothing else. The beep and the
  // return thus happen once per bad entry.
  BadCellCol = -1;
}

void TVarInfoModel::UpdateBtnClick() {
  TProgramUnitRec* u = ShownUnit();
  if (!u) return;
  UpdateGuesses(u->UnitIndex + 1);
  GuessesUpdated = true;
}

// Puts back all entries, not just the one shown, because the user may have edited several before
// cancelling.
void TVarInfoModel::CancelBtnClick() {
  for (TEntry& e : Entries) {
    if (e.UnitIndex >= 0) {
      TProgramUnitRec* u = ProgramUnitAt(e.UnitIndex);
      if (!u) continue;
      // Both counts limit the loop: position 1 takes copy 0, and a list that has grown since the
      // opening leaves its extra positions untouched.
      for (int32_t i = 1; i <= u->OrderedCount && i <= static_cast<int32_t>(e.SavedVariables.size()); ++i) {
        const int32_t index = u->OrderedVariables[static_cast<size_t>(i)];
        if (!u->HasVariable(index)) continue;
        TVariableRec& v = u->Var(index);
        const TVariableRec& s = e.SavedVariables[static_cast<size_t>(i - 1)];
        // A rename that OK confirmed before it refused a later one moved the
        // name's hash slot: it goes back with the name.
        if (v.UpperName != s.UpperName) {
          // The old name's slot is emptied and the saved name's slot filled before the record is
          // overwritten, as v.UpperName is needed to find the first.
          SetVarHashEntry(*u, FindVarHashSlot(*u, v.UpperName), -1);
          SetVarHashEntry(*u, FindVarHashSlot(*u, s.UpperName), static_cast<int16_t>(index));
        }
        v = s;
      }
    } else if (TFuncProcRec* routine = FuncProcAt(e.Routine)) {
      // Only format, format mark and units are restored. The saved name is not needed, since
      // editing a routine row changes no names.
      for (size_t k = 0; k < routine->Locals.size() && k < e.SavedLocals.size(); ++k) {
        TLocalVariableRec& l = *routine->Locals[k];
        l.FormatSet = e.SavedLocals[k].FormatSet;
        l.DisplayFormat = e.SavedLocals[k].DisplayFormat;
        l.Units = e.SavedLocals[k].Units;
      }
    }
  }
  CurrentProgramUnit = EntryUnit;
}

// Unchecking just collapses the rows. Checking also evens out the arrays, because settings made on
// a collapsed row have reached one element only.
void TVarInfoModel::ShowArrayElmtsCBClick(bool checked) {
  ShowArrays = checked;
  SetSize();
  if (!checked) return;
  if (RoutineNumber == 0) {
    TProgramUnitRec* u = ShownUnit();
    if (!u) return;
    for (int32_t i = 1; i <= u->OrderedCount; ++i) {
      const int32_t index = u->OrderedVariables[static_cast<size_t>(i)];
      if (!u->HasVariable(index)) continue;
      const std::string name = u->Var(index).Name;
      // Takes the position in the ordered list, not the variable number. The same name serves as
      // old and new because nothing is renamed here.
      FixAllArrayElmts(*u, i, name, name, false, true);
    }
    return;
  }
  TFuncProcRec* routine = FuncProcAt(RoutineNumber);
  if (!routine) return;
  // Each element hands its units and format to those after it in Locals. With X[1], X[2] and X[3]
  // stored and listed in that order, X[1] sets the other two, and X[2] then passes on the same
  // settings.
  for (const TRoutineRow& row : RoutineLocals) {
    const std::string prefix = UpperCase(BaseName(row.Local->Name));
    if (row.Local->Name.find('[') == std::string::npos) continue;
    bool after = false;
    for (const auto& local : routine->Locals) {
      if (local.get() == row.Local) {
        after = true;
        continue;
      }
      if (!after || local->UpperName.find('[') == std::string::npos || UpperCase(BaseName(local->UpperName)) != prefix)
        continue;
      local->Units = row.Local->Units;
      local->DisplayFormat = row.Local->DisplayFormat;
    }
  }
}

void TVarInfoModel::ShowStringVarsCBClick(bool checked) {
  ShowStrings = checked;
  SetSize();
}

}  // namespace ombrel
