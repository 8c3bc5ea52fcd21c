#include "compiler/IntegralForm.h"

#include <cmath>
#include <memory>
#include <string>

#include "compiler/BuiltinCalls.h"
#include "compiler/TextMatching.h"
#include "compiler/NameResolver.h"
#include "compiler/Names.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Guesses.h"
#include "core/ModelRecords.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "evaluator/IntegralTerms.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

// The status of a variable stepped by an integration.
constexpr int16_t kIntegrationVariableStatus = -3;
// The step of a slot whose term gives its own step: the term's evaluation sets it.
constexpr Extended kWrittenStepMark = -999;

void IntegralError(int32_t number) {
  ErrorHelpContext = kHelpIntegral;
  RaiseError(number);
}

// A new term at the end of the statement's chain, numbered after the last one.
TIntegralTerm* AppendIntegralTerm(TEquationRec& eq) {
  int32_t number = kFirstIntegralTerm;
  std::unique_ptr<TIntegralTerm>* tail = &eq.OwnSide().IntegralTerms;
  while (*tail) {
    number = (*tail)->TermNumber + 1;
    tail = &(*tail)->Next;
  }
  *tail = std::make_unique<TIntegralTerm>();
  (*tail)->TermNumber = number;
  return tail->get();
}

// The form over the runs of the Parametric table: the term reads the column
// that the table keeps for the variable.
void LinkTableColumn(TIntegralTerm& term, int32_t variable, const std::string& name) {
  MarkStatementForRecompile();
  term.TableForm = 1;
  term.ControlledWithoutExtrapolation = 0;
  if (CurrentModule != 0) {
    IntegralError(kErrTableIntegralInModule);
    return;
  }
  TTableWindow* window = TableWindow(tkParametric);
  if (!window) {
    if (!CompileOnlyMode) {
      ErrorHelpContext = kHelpIntegral;
      RaiseError(kErrTableIntegralVariable, name);
    }
    return;
  }
  for (const auto& column : window->Columns()) {
    if (column->Variable != variable) continue;
    term.TableColumn = column->Number;
    term.TableColumnRec = column.get();
    return;
  }
}

// The integration over limits: the variable gets a slot and leaves the unknowns.
void TakeSlot(TIntegralTerm& term, int32_t variable, bool stepWritten) {
  TProgramUnitRec& unit = *CurrentProgramUnit;
  const int32_t slotNumber = TakeIntegrationSlot(unit, variable);
  if (slotNumber == 0) {
    ErrorHelpContext = kHelpIntegral;
    return;
  }
  term.Slot = slotNumber;
  TIntegrationVarRec& slot = unit.IntegrationVars[static_cast<size_t>(slotNumber)];
  const TIntegrationSettingsRec& settings = IntegrationSettings;
  if (stepWritten) {
    slot.Step = kWrittenStepMark;
    term.ControlledWithoutExtrapolation = 0;
  } else {
    // The step follows the step fraction: the fixed one when a fixed number of
    // steps is set, else the dialog's number of steps, which the step check varies.
    slot.AutomaticStep = 1;
    const Extended fraction = std::fabs(settings.StepFraction);
    slot.StepFraction = fraction > 0 ? fraction : settings.MaxStepFraction;
    slot.Step = slot.StepFraction;
    term.ControlledWithoutExtrapolation = settings.StepFraction > 0 ? 0 : 1;
  }
  RemoveFromVarOrder(variable);
  unit.Var(variable).Status = kIntegrationVariableStatus;
}

}  // namespace

void CompileIntegralForm(TBuiltinCall& call) {
  std::string& text = call.Frame.Text;
  const TArgumentScan& scan = call.Scan;
  TEquationRec* eq = CurrentEquation;
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!eq || !unit) {
    RaiseError(kErrStackError);
    return;
  }
  // A routine's statements run once per call, with no integration variable stepped.
  if (CurrentFuncProc != 0) {
    IntegralError(kErrIntegralInRoutine);
    return;
  }
  TIntegralTerm& term = *AppendIntegralTerm(*eq);
  if (scan.FirstSeparator == 0) {
    ErrorHelpContext = kHelpIntegral;
    RaiseError(kErrFunctionSyntax, "integral");
    return;
  }
  const bool tableForm = scan.Count == 2;
  int32_t nameEnd = scan.Close;
  if (!tableForm) {
    const size_t next = text.find(ArgumentSeparator, static_cast<size_t>(scan.FirstSeparator));
    nameEnd = next == std::string::npos ? scan.Close : static_cast<int32_t>(next + 1);
  }
  const int32_t nameStart = scan.FirstSeparator + 1;
  const std::string name = CutTo(text.substr(static_cast<size_t>(nameStart - 1),
                                             static_cast<size_t>(std::max(nameEnd - nameStart, 0))),
                                 kNameCapacity);
  if (!name.empty()) CheckVariableName(name);
  if (name.empty() || ErrorNumber != 0) {
    ClearError();
    IntegralError(kErrIntegralVariableName);
    return;
  }
  const int32_t position = EquationTextPosition(nameStart);
  const int32_t v = FindOrAddVariable(name, position, position + static_cast<int32_t>(name.size()) - 1);
  if (v == 0 || ErrorNumber != 0) return;
  term.IntegrationVariable = v;
  if (unit->Var(v).Status == -1) {
    RaiseError(kErrIntegrationVariableSet, unit->Var(v).Name);
    return;
  }
  if (tableForm) {
    LinkTableColumn(term, v, unit->Var(v).Name);
  } else {
    TakeSlot(term, v, scan.Count == 5);
  }
  if (ErrorNumber != 0) return;
  MarkVariableUsed(v, name);
  // The step argument of a call without one goes first, as it lies after the name.
  if (scan.Count == 4) ReplaceStatementText(text, scan.Close, 0, ArgumentSeparatorText() + std::to_string(kUnwrittenIntegralStep));
  ReplaceStatementText(text, nameStart, nameEnd - nameStart,
                       std::to_string(v) + ArgumentSeparatorText() + std::to_string(term.TermNumber));
  if (TableCurrentRun <= 0) MarkStatementForRecompile();
}

}  // namespace ombrel
