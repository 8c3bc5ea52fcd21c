#include "solver/GuessBounds.h"

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"

namespace ombrel {

namespace {

constexpr Extended kInsideMargin = 1e-100L;
constexpr size_t kDisplayNameCapacity = 71;

TVariableRec* VariableAt(int32_t index) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  return unit && unit->HasVariable(index) ? &unit->Var(index) : nullptr;
}

// The value of the variable that gives a limit or the guess, moved into its
// own limits first.
bool TakeFrom(int16_t source, Extended& target) {
  if (source == 0) return false;
  TVariableRec* from = VariableAt(source);
  if (!from) return false;
  ClampToBounds(source);
  target = from->Value;
  return true;
}

}  // namespace

void ClampToBounds(int32_t variable) {
  TVariableRec* v = VariableAt(variable);
  if (!v) return;
  if (v->Value < v->Lower) v->Value = v->Lower;
  if (v->Value > v->Upper) v->Value = v->Upper;
}

void CheckGuessBounds(int32_t variable) {
  TVariableRec* v = VariableAt(variable);
  if (!v || v->IsString) return;
  TakeFrom(v->LowerVar, v->Lower);
  TakeFrom(v->UpperVar, v->Upper);
  TakeFrom(v->GuessVar, v->Guess);
  v->Value = v->Guess;
  if (v->Guess < v->Lower || v->Guess > v->Upper) {
    SetMessageParam(1, VariableDisplayName(*v));
    SetMessageParam(2, FormatValue(v->DisplayFormat, v->Guess));
    SetMessageParam(3, FormatValue(v->DisplayFormat, v->Lower));
    SetMessageParam(4, FormatValue(v->DisplayFormat, v->Upper));
    ErrorHelpContext = kHelpGuessValues;
    ErrorNumber = kErrGuessOutsideLimits;
    CurrentProgramUnit->LastEquation = nullptr;
  }
}

void CheckAllGuessBounds() {
  TProgramUnitRec* saved = CurrentProgramUnit;
  for (auto& unit : ProgramUnits) {
    // A unit without row lists is solved as part of its caller, if at all.
    if (!unit || !unit->Structure) continue;
    CurrentProgramUnit = unit.get();
    for (int32_t p = 1; p <= unit->UnknownCount && ErrorNumber <= 0; ++p)
      CheckGuessBounds(unit->UnknownList[static_cast<size_t>(p)]);
    if (ErrorNumber > 0) break;
  }
  CurrentProgramUnit = saved;
}

void KeepInsideBounds(int32_t variable, Extended& value, bool& moved) {
  moved = false;
  TVariableRec* v = VariableAt(variable);
  if (!v || v->IsString) return;
  Extended lower = v->Lower, upper = v->Upper;
  if (const TVariableRec* from = v->LowerVar ? VariableAt(v->LowerVar) : nullptr) lower = from->Value;
  if (const TVariableRec* from = v->UpperVar ? VariableAt(v->UpperVar) : nullptr) upper = from->Value;
  if (value < lower) {
    value = lower + kInsideMargin;
    moved = true;
  } else if (value > upper) {
    value = upper - kInsideMargin;
    moved = true;
  } else if (lower == upper) {
    RaiseError(kErrEqualLimits, v->Name);
  }
}

std::string VariableDisplayName(const TVariableRec& variable) {
  const std::string& name = variable.Name;
  if (name.size() < 3 || name[0] != '@') return name;
  size_t slash = name.find('\\');
  if (slash == std::string::npos || slash == 1) return name;
  int32_t unitNumber = 0;
  for (size_t i = 1; i < slash; ++i) {
    if (name[i] < '0' || name[i] > '9') return name;
    unitNumber = unitNumber * 10 + (name[i] - '0');
    if (unitNumber > 32767) return name;
  }
  const TProgramUnitRec* unit = ProgramUnitAt(unitNumber);
  if (!unit) return name;
  std::string qualified = name.substr(slash + 1);
  if (size_t dot = qualified.find('.'); dot != std::string::npos) qualified.erase(0, dot + 1);
  return CutTo(qualified + " in module " + unit->Name, kDisplayNameCapacity);
}

}  // namespace ombrel
