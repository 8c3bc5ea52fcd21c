// OK of the Variable Information window: key marks, renames in the variable
// index, the Equations text and the Diagram lists, the edits of a collapsed
// array row carried to its elements, and the VARINFO macro lines.
// Declared in varinfo/VarInfoWindow.h.
#include <algorithm>
#include <unordered_set>

#include "compiler/SourceReader.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "tables/ArraysTable.h"
#include "tables/TableStore.h"
#include "varinfo/VarInfoWindow.h"

namespace ombrel {

namespace {

// Pressing OK turns the edits held in the unit records into program-wide changes. OKBtnClick walks
// the unit entries, compares the live variable records with the copies in SavedVariables, and
// hands a changed name to RenameVariable, which checks it and asks before the hash index, the
// Equations text and the Diagram lists are touched. FixAllArrayElmts then carries a collapsed
// array row to its elements. Live and saved records are matched by position, so OrderedVariables
// must keep the order the copies were made in. The table refresh and the macro lines come last
// because they read the final names.
constexpr int32_t kMsgIllegalName = 472;
constexpr int32_t kMsgNameInUse = 473;

bool EndsWithBracket(const std::string& name) { return !name.empty() && name.back() == ']'; }

// The text up to and including the first "[" (all of it when there is none).
std::string UpToBracket(const std::string& name) {
  const size_t p = name.find('[');
  return p == std::string::npos ? name : name.substr(0, p + 1);
}

// Raises the error only to build its message text, shows it, and clears it again, so the error
// state does not outlive the alert.
void ShowError(int32_t number, const std::string& p1, const std::string& p2 = std::string()) {
  RaiseError(number, p1, p2);
  ShowAlert(GetMessageText(number), akErrorOK, true);
  ClearError();
}

// Matches by the address of the unit, skipping entries with a negative UnitIndex. The pointer
// returned goes into `entries` and holds only while that vector is unchanged; null means the unit
// has no entry.
const TVarInfoModel::TEntry* EntryOfUnit(const std::vector<TVarInfoModel::TEntry>& entries, const TProgramUnitRec& unit) {
  for (const TVarInfoModel::TEntry& e : entries)
    if (e.UnitIndex >= 0 && ProgramUnitAt(e.UnitIndex) == &unit) return &e;
  return nullptr;
}

// Per variable of the unit: the 1-based array number when it is the first
// element of its array in the ordered list (the row of a collapsed array).
std::vector<int32_t> ArrayGroupsOf(const TProgramUnitRec& unit) {
  // One slot more than the variables, because variable indexes start at 1.
  std::vector<int32_t> groups(static_cast<size_t>(unit.VariableCount()) + 1, 0);
  std::unordered_set<std::string> seen;
  for (int32_t i = 1; i <= unit.OrderedCount; ++i) {
    const int32_t index = unit.OrderedVariables[static_cast<size_t>(i)];
    if (!unit.HasVariable(index)) continue;
    const TVariableRec& v = unit.Var(index);
    if (!v.Name.empty() && v.Name[0] == '@') continue;
    const std::string upper = CutTo(v.UpperName, kNameCapacity);
    if (!EndsWithBracket(upper)) continue;
    // Only the first insert of a base name succeeds, so later elements keep 0. With the order A,
    // X[1], X[2], Y[1], the element X[1] gets 1, Y[1] gets 2, and A and X[2] stay 0.
    if (seen.insert(upper.substr(0, upper.find('['))).second)
      groups[static_cast<size_t>(index)] = static_cast<int32_t>(seen.size());
  }
  return groups;
}

// Changes a name together with its hash entry. The old slot has to be released first, while
// UpperName still holds the old key, since the slot is found through that name; the variable keeps
// its index, so lists that store indexes stay valid.
void RenameSlot(TProgramUnitRec& unit, int32_t index, const std::string& newName) {
  TVariableRec& v = unit.Var(index);
  SetVarHashEntry(unit, FindVarHashSlot(unit, v.UpperName), -1);
  v.Name = CutTo(newName, kNameCapacity);
  v.UpperName = UpperCase(v.Name);
  SetVarHashEntry(unit, FindVarHashSlot(unit, v.UpperName), static_cast<int16_t>(index));
}

}  // namespace

// Accepts a leading letter followed by characters that are not operators, braces or quotes. After
// a "[" only digits, the argument separator and "]" may follow, and the text must end in "]":
// "X[12]" and the collapsed form "X[]" pass, while "X[12" and "X[a]" fail.
bool IsLegalVariableName(const std::string& text) {
  if (text.empty() || !IsLetter(text[0])) return false;
  bool inBrackets = false;
  for (const char c : text) {
    if (c == '[') {
      inBrackets = true;
      continue;
    }
    if (inBrackets && !IsDigit(c) && c != ']' && c != ArgumentSeparator) return false;
    if (c != ArgumentSeparator && (PrecedenceString.find(c) != std::string::npos || c == '{' || c == '}' || c == '"'))
      return false;
  }
  return !inBrackets || text.back() == ']';
}

void RenameInDiagramLists(const std::string& a, const std::string& b) {
  if (!VarInfoLinks.diagramDropDowns) return;
  for (TDiagramDropDown& item : VarInfoLinks.diagramDropDowns()) {
    if (!item.Entries || !item.ItemIndex) continue;
    // The selection is noted before the entries are rewritten and put back afterwards.
    const int32_t selected = *item.ItemIndex;
    for (std::string& entry : *item.Entries) {
      const size_t mark = entry.find("//");
      // Only the part after "//" is searched, so an entry without that mark is left as it is.
      if (mark == std::string::npos) continue;
      std::string tail = entry.substr(mark + 2);
      const size_t at = tail.find(a);
      if (at != std::string::npos) tail.replace(at, a.size(), b);
      entry = entry.substr(0, mark + 2) + tail;
    }
    *item.ItemIndex = selected;
    // The item shows its selected entry, not the last one walked.
    if (selected >= 0 && selected < static_cast<int32_t>(item.Entries->size())) {
      // The item keeps its own copy of the selected text and a stored string value, and both have
      // to follow the renamed entry.
      const std::string& text = (*item.Entries)[static_cast<size_t>(selected)];
      if (item.Text) *item.Text = text;
      if (item.Value) *item.Value = StoreStringValue(text);
    }
  }
}

// Replaces `a` by `b` within the unit's part of the Equations text, ignoring case. The editor and
// the local copies `text` and `upper` are changed in step, so an offset found in `upper` is also
// right in the editor.
void TVarInfoModel::RenameInEquations(TProgramUnitRec& unit, const std::string& a, const std::string& b,
                                      bool arrayRename) {
  TEquationsEditor& editor = EquationsEditor();
  std::string text = editor.Text();
  std::string upper = UpperCase(text);
  const std::string key = UpperCase(a);
  // Length added so far by the replacements. TextTo and the comment records hold positions from
  // before them, so both are shifted by `d` when compared: renaming T1 to Temp1 twice makes it 6.
  int32_t d = 0;
  size_t from = static_cast<size_t>(std::max(0, unit.TextFrom));
  while (from < text.size()) {
    const size_t f = upper.find(key, from);
    if (f == std::string::npos) break;
    if (static_cast<int64_t>(f) > static_cast<int64_t>(unit.TextTo) + d + 1) break;
    const size_t end = f + a.size();
    bool inComment = false;
    for (const TCommentRec& c : CommentRecords) {
      // A match counts as commented only when it lies wholly inside one comment record; such text
      // keeps the old name.
      if (c.First + d <= static_cast<int32_t>(f) && static_cast<int32_t>(end) - 1 <= c.Last + d) {
        inComment = true;
        break;
      }
    }
    const auto nameChar = [](char c) { return c == '_' || c == '\\' || IsLetter(c); };
    bool whole = !(f > 0 && (nameChar(text[f - 1]) || IsDigit(text[f - 1])));
    // For a plain variable a following digit means a longer name, so renaming T leaves T1 alone.
    // For an array `a` ends in "[", as in "X[", and the digit after it is the index of an element.
    if (whole && end < text.size()) whole = !nameChar(text[end]) && (arrayRename || !IsDigit(text[end]));
    if (!inComment && whole) {
      editor.SetSelection(static_cast<int32_t>(f), static_cast<int32_t>(a.size()));
      editor.SetSelText(b);
      text.replace(f, a.size(), b);
      upper.replace(f, a.size(), UpperCase(b));
      d += static_cast<int32_t>(b.size()) - static_cast<int32_t>(a.size());
      // The search goes on behind the inserted text. Renaming X to X_X would otherwise find the
      // new name again and never finish.
      from = f + b.size();
    } else {
      from = f + 1;
    }
  }
}

// On entry v.Name holds the typed name while v.UpperName still holds the former one, which
// RenameSlot needs to find the old hash entry. False stops OK with the typed name left in the row;
// true means the row is settled, also when the user declined and the old name came back. For an
// array, `arrayRename` comes back true and the elements are still to be renamed by
// FixAllArrayElmts.
bool TVarInfoModel::RenameVariable(TProgramUnitRec& unit, int32_t index, const TVariableRec& saved, bool& allFlag,
                                   bool& arrayRename, std::string& oldCollapsed,
                                   std::string& newCollapsed) {
  TVariableRec& v = unit.Var(index);
  const std::string o = saved.Name;
  const std::string n = v.Name;
  const std::vector<int32_t> groups = ArrayGroupsOf(unit);
  // An array rename needs the collapsed view and the row that stands for the array, its first
  // element in the ordered list. With arrays shown in full, X[1] is renamed like a plain variable.
  arrayRename = !ShowArrays && EndsWithBracket(o) && groups[static_cast<size_t>(index)] > 0;
  std::vector<std::pair<int32_t, std::string>> elements;
  if (arrayRename) {
    oldCollapsed = UpToBracket(o) + "]";
    // The brackets may be left out when typing: for X[1] the old form is "X[]", and a typed "Y"
    // becomes "Y[]". A typed "X" therefore gives "X[]" again and counts as no change.
    newCollapsed = n.find('[') == std::string::npos ? n + "[]" : n;
    if (oldCollapsed == newCollapsed) {
      v.Name = o;
      arrayRename = false;
      return true;
    }
  }
  // Names stay unique in a unit: the former name counts, and so do the
  // names the elements of a renamed array would take.
  std::unordered_set<std::string> used;
  used.reserve(static_cast<size_t>(unit.VariableCount()));
  for (const TVariableRec& w : unit.Variables) used.insert(w.UpperName);
  bool clash = false;
  if (arrayRename) {
    const std::string prefix = UpToBracket(UpperCase(o));
    const std::string q = UpToBracket(newCollapsed);
    for (int32_t i = 1; i <= unit.OrderedCount && !clash; ++i) {
      const int32_t w = unit.OrderedVariables[static_cast<size_t>(i)];
      if (!unit.HasVariable(w)) continue;
      const std::string& up = unit.Var(w).UpperName;
      if (!EndsWithBracket(up) || up.compare(0, prefix.size(), prefix) != 0) continue;
      // Tests the name each element would take. With X[] becoming Y[], the element X[2] gives
      // "Y[2]", and a single existing Y[2] is enough to refuse the whole rename.
      clash = used.count(UpperCase(q + up.substr(up.find('[') + 1))) > 0;
    }
  } else {
    clash = used.count(UpperCase(CutTo(n, kNameCapacity))) > 0;
  }
  if (clash) {
    ShowError(kMsgNameInUse, arrayRename ? oldCollapsed : o, arrayRename ? newCollapsed : n);
    return false;
  }
  if (!IsLegalVariableName(n)) {
    ShowError(kMsgIllegalName, n);
    return false;
  }
  int32_t unitsShown = 0;
  // The question names the main program or the module only when more than one unit is listed,
  // where the same name could occur twice.
  for (const TEntry& e : Entries) unitsShown += e.UnitIndex >= 0 ? 1 : 0;
  std::string w;
  if (unitsShown > 1) w = &unit == MainProgramUnit() ? " in the main program" : " in Module " + unit.Name;
  const std::string question = arrayRename
                                   ? "Change every occurrence of array " + oldCollapsed + w + " to " + newCollapsed + "?"
                                   : "Change every occurrence of variable " + o + w + " to " + n + "?";
  TModalResult answer = mrYes;
  if (!allFlag) {
    answer = ShowAlert(question, akInfoYesNoAll, false);
    if (answer == mrAll) allFlag = true;
  }
  if (answer != mrYes && answer != mrAll) {
    // Declining restores the name alone; other edits in the row stay and are still applied.
    v.Name = o;
    arrayRename = false;
    return true;
  }
  std::string a, b;
  if (arrayRename) {
    // The closing bracket is dropped so that the text search finds the start of an element: "X[]"
    // and "Y[]" become "X[" and "Y[", which turns X[3] into Y[3].
    a = oldCollapsed.substr(0, oldCollapsed.size() - 1);
    b = newCollapsed.substr(0, newCollapsed.size() - 1);
    // An array rename also silences the question for the later renames of the same unit.
    allFlag = true;
    // The elements, this row's among them, take their new names from FixAllArrayElmts.
    v.Name = o;
  } else {
    RenameSlot(unit, index, n);
    a = o;
    b = n;
  }
  // Read by RefreshParametricTable, which rewrites column headers only after a rename.
  Renamed = true;
  RenameInDiagramLists(a, b);
  RenameInEquations(unit, a, b, arrayRename);
  return true;
}

// `position` counts from 1 in the ordered list. Unless that row is the first element of an array,
// nothing happens. Otherwise the fields that differ from the saved copy are written to each listed
// element of the array, and with `rename` the elements also take the new base name. Fields left
// unedited are not copied, so elements keep their own values there.
void TVarInfoModel::FixAllArrayElmts(TProgramUnitRec& unit, int32_t position, const std::string& oldName,
                                     const std::string& newName, bool rename, bool force) {
  if (position < 1 || position > unit.OrderedCount) return;
  const int32_t index = unit.OrderedVariables[static_cast<size_t>(position)];
  if (!unit.HasVariable(index)) return;
  const TEntry* entry = EntryOfUnit(Entries, unit);
  if (!entry || position > static_cast<int32_t>(entry->SavedVariables.size())) return;
  // A copy, because the loop below also visits this row and may rename it.
  const TVariableRec v = unit.Var(index);
  const TVariableRec& s = entry->SavedVariables[static_cast<size_t>(position - 1)];
  if (!EndsWithBracket(v.Name)) return;
  const bool shown = ShownUnit() == &unit && RoutineNumber == 0;
  // ArrayGroup belongs to the unit on show, so for another unit or a routine view the groups are
  // worked out afresh.
  const int32_t group = shown && static_cast<size_t>(index) < ArrayGroup.size() ? ArrayGroup[static_cast<size_t>(index)]
                                                                                 : ArrayGroupsOf(unit)[static_cast<size_t>(index)];
  if (group <= 0) return;
  const std::string p = rename ? UpToBracket(UpperCase(oldName)) : UpToBracket(v.UpperName);
  const std::string q = UpToBracket(newName);
  // With arrays shown in full each element has its own row, so edits spread only when the view is
  // collapsed or `force` is set.
  const bool c = force || !ShowArrays;
  const bool guess = v.Guess != s.Guess && c && !GuessesUpdated;
  const bool lower = v.Lower != s.Lower && c;
  const bool upper = v.Upper != s.Upper && c;
  const bool format = (v.DisplayFormat.kind != s.DisplayFormat.kind || v.DisplayFormat.digits != s.DisplayFormat.digits) && c;
  const bool units = v.Units != s.Units && c;
  const bool code = v.DisplayCode != s.DisplayCode && c;
  for (int32_t i = 1; i <= unit.OrderedCount; ++i) {
    const int32_t wi = unit.OrderedVariables[static_cast<size_t>(i)];
    if (!unit.HasVariable(wi)) continue;
    TVariableRec& w = unit.Var(wi);
    // The prefix includes the bracket, so "X[" matches X[1] but not XY[1].
    if (!EndsWithBracket(w.Name) || w.UpperName.compare(0, p.size(), p) != 0) continue;
    if (rename) {
      const std::string upperName = w.UpperName;
      // Only the part before the bracket changes: "Y[" plus "1,2]" from X[1,2] gives Y[1,2].
      RenameSlot(unit, wi, q + upperName.substr(upperName.find('[') + 1));
    }
    TVariableRec& target = unit.Var(wi);
    if (guess) target.Guess = v.Guess;
    if (lower) target.Lower = v.Lower;
    if (upper) target.Upper = v.Upper;
    if (format) target.DisplayFormat = v.DisplayFormat;
    if (units) {
      target.Units = v.Units;
      target.AutoUnits = 0;
    }
    if (code) target.DisplayCode = v.DisplayCode;
  }
}

// Returns false to keep the window open, either for a cell with bad input, to which the cursor is
// moved back, or for a refused name. In the second case renames already made for earlier rows
// remain in force.
bool TVarInfoModel::OKBtnClick() {
  if (BadCellPending()) {
    ThrottledBeep();
    CurrentRow = BadCellRow;
    CurrentCol = BadCellCol;
    return false;
  }
  for (const TEntry& e : Entries) {
    if (e.UnitIndex < 0) continue;
    TProgramUnitRec* u = ProgramUnitAt(e.UnitIndex);
    if (!u) continue;
    CurrentProgramUnit = u;
    // An "All" answer lasts for one unit; the next unit asks again.
    bool allFlag = false;
    std::vector<char> renamedByArray(static_cast<size_t>(u->VariableCount()) + 1, 0);
    for (int32_t i = 1; i <= u->OrderedCount && i <= static_cast<int32_t>(e.SavedVariables.size()); ++i) {
      const int32_t index = u->OrderedVariables[static_cast<size_t>(i)];
      if (!u->HasVariable(index) || renamedByArray[static_cast<size_t>(index)]) continue;
      const TVariableRec& s = e.SavedVariables[static_cast<size_t>(i - 1)];
      TVariableRec& v = u->Var(index);
      // GridMouseDown takes a key mark off by turning KeyOrder negative, so it can be put back; OK
      // makes the removal final.
      if (v.KeyOrder < 0) v.KeyOrder = 0;
      if (v.Units != s.Units) v.AutoUnits = 0;
      bool arrayRename = false;
      std::string oldCollapsed = s.Name, newCollapsed = v.Name;
      if (v.Name != s.Name &&
          !RenameVariable(*u, index, s, allFlag, arrayRename, oldCollapsed, newCollapsed)) {
        // The unit that was current on entry is put back on this path as well as after the loop.
        CurrentProgramUnit = EntryUnit;
        return false;
      }
      if (arrayRename) {
        // FixAllArrayElmts is about to rename the other elements, so their names will differ from
        // the saved ones. Without these marks each would be taken for a new rename and asked about
        // again.
        const std::string prefix = UpToBracket(UpperCase(s.Name));
        for (int32_t k = 1; k <= u->OrderedCount; ++k) {
          const int32_t w = u->OrderedVariables[static_cast<size_t>(k)];
          if (w != index && u->HasVariable(w) && EndsWithBracket(u->Var(w).UpperName) &&
              u->Var(w).UpperName.compare(0, prefix.size(), prefix) == 0)
            renamedByArray[static_cast<size_t>(w)] = 1;
        }
      }
      // The name is read anew from the record, since RenameVariable may have cut it or restored
      // the old one. Without an array rename both names are the same and only the edited fields
      // spread.
      FixAllArrayElmts(*u, i, arrayRename ? s.Name : u->Var(index).Name, arrayRename ? newCollapsed : u->Var(index).Name,
                       arrayRename, false);
    }
  }
  CurrentProgramUnit = EntryUnit;
  EquationsEditor().Repaint();
  if (VarInfoLinks.repaintWindow && ChildWindows() && ChildWindows()->Shown(cwPlot)) VarInfoLinks.repaintWindow(cwPlot);
  // A narrowed list leaves the solution and residual windows open.
  if (!NarrowedVariableList && ChildWindows()) {
    ChildWindows()->Close(cwSolution);
    ChildWindows()->Close(cwResiduals);
  }
  RefreshParametricTable();
  AppendVarInfoMacroLines();
  if (!BoundsOnly) {
    if (const TTableWindow* arrays = TableWindow(tkArrays)) FillArraysTable(arrays->Shown);
    TChildWindowLink* frame = ChildWindows();
    if (EntryChildWindow != 0 && EntryChildWindow != cwArrays && frame && frame->Exists(EntryChildWindow)) {
      ActiveChildWindow = EntryChildWindow;
      frame->ShowAndFocus(EntryChildWindow);
    }
  }
  // The view choices are kept only here, so a stopped OK does not store them.
  VarInfoShowArrays = ShowArrays;
  VarInfoShowStrings = ShowStrings;
  ModelSaved = false;
  return true;
}

// Columns refer to variables by index, which a rename does not change, so each header can be
// rebuilt from the record. The repaint is asked for without a rename too.
void TVarInfoModel::RefreshParametricTable() const {
  TTableWindow* table = TableWindow(tkParametric);
  if (!table) return;
  const TProgramUnitRec* main = MainProgramUnit();
  if (Renamed && main) {
    for (const auto& c : table->Columns()) {
      if (!c || !main->HasVariable(c->Variable)) continue;
      // A units line under the name stays.
      const size_t cr = c->Header.find('\r');
      c->Header = CutTo(main->Var(c->Variable).Name, kNameCapacity) +
                  (cr == std::string::npos ? std::string() : c->Header.substr(cr));
    }
  }
  if (TableStoreLinks.repaint) TableStoreLinks.repaint(tkParametric);
}

// Writes one line for each variable whose guess, limits, display format or units differ from the
// saved copy; a rename alone writes none. The error number is restored at the end, so building the
// lines leaves it unchanged.
void TVarInfoModel::AppendVarInfoMacroLines() {
  if (!MacroRecording) return;
  const int32_t error = ErrorNumber;
  for (const TEntry& e : Entries) {
    if (e.UnitIndex < 0) continue;
    TProgramUnitRec* u = ProgramUnitAt(e.UnitIndex);
    if (!u) continue;
    for (int32_t i = 1; i <= u->OrderedCount && i <= static_cast<int32_t>(e.SavedVariables.size()); ++i) {
      const int32_t index = u->OrderedVariables[static_cast<size_t>(i)];
      if (!u->HasVariable(index)) continue;
      const TVariableRec& v = u->Var(index);
      const TVariableRec& s = e.SavedVariables[static_cast<size_t>(i - 1)];
      std::string t;
      if (v.Guess != s.Guess) t += " GUESS=" + NumberToText(v.DisplayFormat, v.Guess);
      // Limits use LimitFormat, while the guess follows the variable's own display format.
      if (v.Lower != s.Lower) t += " LOWER=" + NumberToText(LimitFormat, v.Lower);
      if (v.Upper != s.Upper) t += " UPPER=" + NumberToText(LimitFormat, v.Upper);
      if (v.DisplayFormat.kind != s.DisplayFormat.kind || v.DisplayFormat.digits != s.DisplayFormat.digits) {
        // Kind 1 with 3 digits gives "DISPLAY=F3"; a kind without a letter here gives the digits
        // alone, "DISPLAY=3".
        t += " DISPLAY=";
        if (v.DisplayFormat.kind == 0) t += "E";
        else if (v.DisplayFormat.kind == 1) t += "F";
        else if (v.DisplayFormat.kind == 3) t += "A";
        t += std::to_string(v.DisplayFormat.digits);
      }
      if (v.Units != s.Units) t += " UNITS='" + v.Units + "'";
      if (t.empty()) continue;
      // A variable outside the main program is written with its unit in front, as in "Unit/T1".
      const std::string name = u == MainProgramUnit() ? v.Name : u->Name + "/" + v.Name;
      AppendMacroLine("VARINFO  " + name + "  " + t);
    }
  }
  ErrorNumber = error;
}

}  // namespace ombrel
