/*
 * Collects the variables that one routine equation uses, lets their units be edited, and writes
 * the units back. ShowRoutineEquationUnits walks the equation's code and adds an entry for each
 * variable, FormActivate copies the current units into the Units column, and the edits stay there
 * until OKBtnClick stores them in the records. Entries hold plain pointers to the routine's
 * locals, so those must outlive the dialog.
 */
#include "units/RoutineUnitsDialog.h"

#include <algorithm>

#include "core/FuncProcs.h"
#include "core/ModelRecords.h"
#include "core/PostfixCode.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"

namespace ombrel {

TFuncProcUnitsLinks FuncProcUnitsLinks;

namespace {

constexpr size_t kUnitsCapacity = 30;
constexpr int32_t kFullRows = 5;
constexpr int32_t kScrollBarWidth = 18;

TProgramUnitRec* MainUnit() { return ProgramUnits.empty() ? nullptr : ProgramUnits[0].get(); }

}  // namespace

// The binary search keeps the entries sorted and finds duplicates in one step. The first entry of
// a name wins: when X[1] and X[2] both arrive as "X[]", the row stays tied to X[1].
void TFuncProcUnits::Add(TEntry entry) {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), entry.DisplayName,
                             [](const TEntry& e, const std::string& name) { return e.DisplayName < name; });
  if (at != entries_.end() && at->DisplayName == entry.DisplayName) return;
  entries_.insert(at, std::move(entry));
}

void TFuncProcUnits::AddMainVariable(const std::string& displayName, int32_t index) {
  Add({displayName, index, nullptr});
}

void TFuncProcUnits::AddLocal(const std::string& displayName, TLocalVariableRec* local) {
  Add({displayName, 0, local});
}

bool TFuncProcUnits::FormActivate() {
  if (entries_.empty()) return false;
  RowCount = static_cast<int32_t>(entries_.size()) + 1;
  Units.clear();
  // CellText prefers the Units column, but that has no element for row r yet, so the call falls
  // through to the units in the record. The clear above is what makes this hold on a second
  // activation.
  for (int32_t r = 1; r < RowCount; ++r) Units.push_back(CellText(r, 1));
  if (RowCount < kFullRows) {
    // With two entries RowCount is 3, so the grid shrinks by (5 - 3) * 18 + 1 = 37 pixels and
    // loses the width of the scroll bar.
    GridHeightChange = -((kFullRows - RowCount) * kRowHeight + 1);
    GridWidthChange = -kScrollBarWidth;
    ScrollBar = false;
  }
  return true;
}

std::string TFuncProcUnits::CellText(int32_t row, int32_t col) const {
  if (row == 0) return col == 0 ? "VARIABLE" : "UNITS";
  if (row < 1 || static_cast<size_t>(row) > entries_.size()) return {};
  if (col == 1 && static_cast<size_t>(row) <= Units.size()) return Units[static_cast<size_t>(row - 1)];
  const TEntry& e = entries_[static_cast<size_t>(row - 1)];
  if (e.Local) {
    if (col == 1) return e.Local->Units;
    return e.Local->Name.find('[') != std::string::npos ? e.DisplayName : e.Local->Name;
  }
  TProgramUnitRec* main = MainUnit();
  // A main variable that no longer exists still shows its display name, with empty units.
  if (!main || !main->HasVariable(e.MainVariable)) return col == 0 ? e.DisplayName : std::string();
  const TVariableRec& v = main->Var(e.MainVariable);
  return col == 0 ? v.Name : v.Units;
}

void TFuncProcUnits::SetUnitsText(int32_t row, const std::string& text) {
  if (row >= 1 && static_cast<size_t>(row) <= Units.size()) Units[static_cast<size_t>(row - 1)] = text;
}

TModalResult TFuncProcUnits::OKBtnClick() {
  TFuncProcRec* routine = RoutineIndex >= 1 && RoutineIndex <= kMaxFuncProcs
                              ? FuncProcs[static_cast<size_t>(RoutineIndex)].get()
                              : nullptr;
  for (size_t k = 0; k < entries_.size() && k < Units.size(); ++k) {
    const TEntry& e = entries_[k];
    const std::string text = Units[k].substr(0, kUnitsCapacity);
    if (!e.Local) {
      TProgramUnitRec* main = MainUnit();
      if (main && main->HasVariable(e.MainVariable)) main->Var(e.MainVariable).Units = text;
      continue;
    }
    TLocalVariableRec& l = *e.Local;
    // Unchanged text is skipped so that FormatSet and ModelSaved are touched only by a real
    // change.
    if (text == l.Units) continue;
    l.Units = text;
    l.FormatSet = 1;
    ModelSaved = false;
    // New units for one array element spread to the others. The stem keeps the bracket, so "X[1]"
    // gives "X[", which matches X[2] but not XY[1].
    const size_t bracket = l.UpperName.find('[');
    if (bracket == std::string::npos || !routine) continue;
    const std::string stem = l.UpperName.substr(0, bracket + 1);
    // The routine's own result, first in its list, keeps its units.
    for (size_t i = 1; i < routine->Locals.size(); ++i) {
      TLocalVariableRec* other = routine->Locals[i].get();
      if (!other || other == &l || other->UpperName.compare(0, stem.size(), stem) != 0) continue;
      other->Units = text;
      other->FormatSet = 1;
    }
  }
  return mrOK;
}

void ShowRoutineEquationUnits(int32_t routine, const TEquationRec& equation) {
  if (routine < 1 || routine > kMaxFuncProcs || !FuncProcs[static_cast<size_t>(routine)]) return;
  TFuncProcRec& r = *FuncProcs[static_cast<size_t>(routine)];
  TFuncProcUnits dlg;
  dlg.Caption = equation.Text;
  dlg.RoutineIndex = routine;
  TProgramUnitRec* main = MainUnit();
  // The bound leaves room for an operand after each word. The operand is consumed even when the
  // word is not tgLocal, or it would be read as a code word on the next round.
  for (size_t k = 0; k + 1 < equation.Code.size(); ++k) {
    const int32_t word = equation.Code[k];
    if (!TakesOperandWord(word)) continue;
    const int32_t n = equation.Code[++k];
    if (word != tgLocal) continue;
    // The sign tells where the variable lives: -7 is variable 7 of the main program, while zero
    // and above index the routine's Locals.
    if (n < 0) {
      if (main && main->HasVariable(-n)) dlg.AddMainVariable(main->Var(-n).Name, -n);
    } else if (static_cast<size_t>(n) < r.Locals.size() && r.Locals[static_cast<size_t>(n)]) {
      TLocalVariableRec* l = r.Locals[static_cast<size_t>(n)].get();
      const size_t bracket = l->Name.find('[');
      // The elements of an array share one row, under the array's name.
      dlg.AddLocal(bracket == std::string::npos ? l->Name : l->Name.substr(0, bracket) + "[]", l);
    }
  }
  if (!dlg.FormActivate() || !FuncProcUnitsLinks.run) return;
  FuncProcUnitsLinks.run(dlg);
}

}  // namespace ombrel
