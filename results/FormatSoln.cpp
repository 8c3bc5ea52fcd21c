/*
 * Moves display settings from a variable record into a set of edit fields and back. FormActivate
 * loads the fields from one variable or one routine local and, for a variable, keeps a copy of the
 * record. Apply first records the old values for undo, then writes the fields and compares the
 * result with that copy to decide what the other selected variables receive, so FormActivate has
 * to run before it. A negative DisplayCode marks a variable as selected; locals use
 * DisplayFlags[0] instead.
 */
#include "results/FormatSoln.h"

#include <cstdlib>

#include "core/FuncProcs.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "results/DisplayFormats.h"
#include "results/ResultState.h"
#include "results/SolutionWindow.h"

namespace ombrel {

namespace {

std::string NoteFromStored(const std::string& stored) {
  std::string text;
  for (char c : stored) text += c == '|' ? std::string("\r\n") : std::string(1, c);
  return text;
}

std::string NoteToStored(const std::string& memo) {
  std::string text;
  for (size_t i = 0; i < memo.size(); ++i) {
    // The CR of a CR LF pair is dropped and its LF becomes the bar, so a line break in the memo
    // gives one bar, not two. A lone CR or LF gives a bar as well.
    if (memo[i] == '\r' && i + 1 < memo.size() && memo[i + 1] == '\n') continue;
    text += memo[i] == '\n' || memo[i] == '\r' ? '|' : memo[i];
  }
  return text;
}

void MarkUnitsUnchecked(TEquationRec* first) {
  for (TEquationRec* e = first; e; e = e->Next) e->UnitCheckStatus = -9;
}

}  // namespace

std::string TFormatSolnState::FormatKindName(int32_t kind) {
  switch (kind) {
    case fkExponential: return "Exponential";
    case fkFixed: return "Fixed decimal";
    case fkAutomatic: return "Auto format";
    case fkString: return "String Var";
    default: return "Exponential";
  }
}

std::string TFormatSolnState::HighlightName(int32_t highlight) {
  static constexpr const char* kNames[] = {"Hidden", "Normal", "Underline", "Bold", "Box"};
  return highlight >= 0 && highlight <= 4 ? kNames[highlight] : "Normal";
}

std::string TFormatSolnState::ComplexStyleName(int32_t style) {
  static constexpr const char* kNames[] = {"Rectangular", "Polar (deg)", "Polar (rad)"};
  return style >= 0 && style <= 2 ? kNames[style] : "Rectangular";
}

void TFormatSolnState::FormActivate(const TSolutionWindow* solution) {
  if (!FormatDlgCaption.empty()) Caption = FormatDlgCaption;
  const std::string tab = solution ? solution->SelectedCaption() : "Main";
  const bool mainOrKeyTab = tab == "Main" || tab == "Key Variables";
  auto foldKeyPart = [this] {
    KeyPartShown = false;
    KeyVariableChecked = false;
  };
  if (RoutineNo != 0) {
    if (!LocalVariable) return;
    foldKeyPart();
    EditFormat = LocalVariable->DisplayFormat;
    Units = LocalVariable->Units;
    UnpackDisplayCode(std::abs(static_cast<int32_t>(LocalVariable->DisplayCode)), EditForeColor, EditBackColor,
                      EditHighlight, EditComplexStyle);
    ComplexStyleVisible = false;
    EditComplexStyle = 0;
  } else {
    TProgramUnitRec* unit = CurrentProgramUnit;
    if (!unit || !unit->HasVariable(VariableNo)) return;
    TVariableRec& v = unit->Var(VariableNo);
    EditFormat = v.DisplayFormat;
    // This clears the selection sign in the record itself. The variable the dialog opened on then
    // no longer looks selected, which is why RecordFormatUndo and Apply pick it out by unit and
    // number.
    v.DisplayCode = static_cast<int16_t>(std::abs(v.DisplayCode));
    UnpackDisplayCode(v.DisplayCode, EditForeColor, EditBackColor, EditHighlight, EditComplexStyle);
    // Taken after the sign is cleared and before any edit; Apply measures the user's changes
    // against it.
    ActivationCopy = v;
    Units = v.Units;
    if (unit == MainProgramUnit() && v.KeyOrder >= 1 && mainOrKeyTab) {
      KeyPartShown = true;
      KeyVariableChecked = true;
      Note = NoteFromStored(KeyVariableNote(VariableNo));
    } else {
      foldKeyPart();
    }
    // With complex mode off the style is forced to 0, so Apply packs a code without a thousands
    // digit.
    if (!ComplexModeOn()) {
      ComplexStyleVisible = false;
      EditComplexStyle = 0;
    }
  }
  if (RoutineNo != 0 || !mainOrKeyTab) {
    KeyVariableChecked = false;
    KeyVariableVisible = false;
  }
  ShowExample();
}

// A hidden variable has nothing to format, so all three groups are disabled. Otherwise the digits
// count only for the exponential and fixed kinds, and a string variable keeps its format kind.
void TFormatSolnState::ShowExample() {
  if (EditHighlight != hsHidden) {
    FormatEnabled = EditFormat.kind != fkString;
    ComplexEnabled = ComplexModeOn();
    DigitsEnabled = EditFormat.kind == fkExponential || EditFormat.kind == fkFixed;
  } else {
    FormatEnabled = ComplexEnabled = DigitsEnabled = false;
  }
}

// Has to run before Apply writes anything, since it reads the values about to be replaced. The
// list is emptied first, so it holds the values of the latest Apply only.
void TFormatSolnState::RecordFormatUndo(TSolutionWindow* solution) {
  if (!solution) return;
  solution->FormatUndoList.clear();
  if (RoutineNo != 0) {
    TFuncProcRec* r = FuncProcAt(RoutineNo);
    if (!r) return;
    for (size_t i = 0; i < r->Locals.size(); ++i) {
      const TLocalVariableRec& l = *r->Locals[i];
      if (!l.DisplayFlags[0]) continue;
      // Locals are numbered from 1 in the undo entry: the one at index 0 is recorded as 1.
      solution->FormatUndoList.push_back(
          {nullptr, static_cast<int32_t>(i + 1), RoutineNo, l.DisplayCode, l.DisplayFormat, l.Units, 0});
    }
    return;
  }
  for (auto& u : ProgramUnits) {
    if (!u) continue;
    for (int32_t i = 1; i <= u->OrderedCount; ++i) {
      const int32_t w = u->OrderedVariables[static_cast<size_t>(i)];
      if (!u->HasVariable(w)) continue;
      const TVariableRec& var = u->Var(w);
      // Selected variables have a negative code; the variable being edited lost its sign in
      // FormActivate and is let through by number.
      if (var.DisplayCode >= 0 && !(u.get() == CurrentProgramUnit && w == VariableNo)) continue;
      solution->FormatUndoList.push_back({u.get(), w, 0, std::abs(static_cast<int32_t>(var.DisplayCode)),
                                          var.DisplayFormat, var.Units, var.KeyOrder});
    }
  }
}

void TFormatSolnState::Apply(TSolutionWindow* solution) {
  const int32_t code = PackDisplayCode(EditForeColor, EditBackColor, EditHighlight, EditComplexStyle);
  const std::string units = Units.substr(0, 30);
  if (RoutineNo != 0) {
    RecordFormatUndo(solution);
    TFuncProcRec* r = FuncProcAt(RoutineNo);
    if (!r) return;
    // Flagged locals take all the edited values, with no comparison against an earlier copy as
    // there is for variables below.
    for (auto& l : r->Locals) {
      if (!l->DisplayFlags[0]) continue;
      l->Units = units;
      l->DisplayFormat = EditFormat;
      l->FormatSet = 1;
      l->DisplayCode = static_cast<int16_t>(code);
    }
    MarkUnitsUnchecked(r->FirstStatement);
    return;
  }
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit || !unit->HasVariable(VariableNo)) return;
  RecordFormatUndo(solution);
  TVariableRec& v = unit->Var(VariableNo);
  v.DisplayFormat = EditFormat;
  v.DisplayCode = static_cast<int16_t>(code);
  v.Units = units;
  v.AutoUnits = 0;
  const bool inMain = unit == MainProgramUnit();
  if (KeyVariableChecked) {
    // A variable that already has a place among the key variables keeps it; a new one goes to the
    // end, so with a count of 3 it gets 4.
    if (v.KeyOrder <= 0) v.KeyOrder = static_cast<int16_t>(++KeyVariableCount);
  } else {
    v.KeyOrder = 0;
  }
  if (inMain && v.KeyOrder > 0) SetKeyVariableNote(VariableNo, NoteToStored(Note));
  // Copied only after the key order is settled, because the loop below compares that too.
  const TVariableRec applied = v;
  for (auto& u : ProgramUnits) {
    if (!u) continue;
    for (int32_t i = 1; i <= u->OrderedCount; ++i) {
      const int32_t n = u->OrderedVariables[static_cast<size_t>(i)];
      if (!u->HasVariable(n)) continue;
      TVariableRec& w = u->Var(n);
      if (u.get() == unit && n == VariableNo) {
        // The other half of a complex variable follows in format and display code, but not in
        // units or key order.
        if (ComplexModeOn() && u->HasVariable(w.ComplexPartner)) {
          u->Var(w.ComplexPartner).DisplayFormat = applied.DisplayFormat;
          u->Var(w.ComplexPartner).DisplayCode = applied.DisplayCode;
        }
        continue;
      }
      if (w.DisplayCode >= 0) continue;
      // Only what differs from the activation copy is passed on: if just the units were edited,
      // the other selected variables keep their own formats and colours.
      if (ActivationCopy.Units != applied.Units) {
        w.Units = applied.Units;
        w.AutoUnits = 0;
      }
      if (ActivationCopy.DisplayFormat.kind != applied.DisplayFormat.kind ||
          ActivationCopy.DisplayFormat.digits != applied.DisplayFormat.digits)
        w.DisplayFormat = applied.DisplayFormat;
      // The code is compared and copied as a whole, so changing one colour also passes on the
      // other colour, the highlight and the complex style. The copied code is not negative, which
      // ends that variable's selection.
      if (std::abs(ActivationCopy.DisplayCode) != std::abs(applied.DisplayCode)) w.DisplayCode = applied.DisplayCode;
      // Key order is passed on within the main program only. Variables already in the key list
      // keep their places, the others get the next numbers.
      if (u.get() == MainProgramUnit() && ActivationCopy.KeyOrder != applied.KeyOrder) {
        if (applied.KeyOrder == 0) {
          w.KeyOrder = 0;
        } else if (w.KeyOrder <= 0) {
          w.KeyOrder = static_cast<int16_t>(++KeyVariableCount);
        }
      }
    }
    MarkUnitsUnchecked(u->FirstEquation);
  }
}

}  // namespace ombrel
