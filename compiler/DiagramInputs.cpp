#include "compiler/DiagramInputs.h"

#include <algorithm>

#include "compiler/SourceReader.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/Guesses.h"
#include "core/NumericUtils.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/VariableIndex.h"

namespace ombrel {

std::vector<std::string> DiagramInputQueue;

namespace {

TDiagramInputSource* registeredSource = nullptr;

constexpr size_t kControlNameCapacity = 29;

// The equations after "//" of a chosen entry; a piece that still asks for a
// value ("=?") is left for the user.
void QueueEntryEquations(std::string text) {
  ReplaceAllLong(" =?", "=?", text);
  ReplaceAllLong(" ?", "?", text);
  while (!text.empty()) {
    const int32_t sep = FindStatementSeparator(text);
    std::string piece = sep > 0 ? text.substr(0, static_cast<size_t>(sep - 1)) : text;
    text = sep > 0 ? text.substr(static_cast<size_t>(sep)) : std::string();
    piece = Trim(piece);
    if (!piece.empty() && piece.find("=?") == std::string::npos) DiagramInputQueue.push_back(piece);
  }
}

}  // namespace

void RegisterDiagramInputSource(TDiagramInputSource* source) { registeredSource = source; }

TDiagramInputSource* DiagramInputSource() { return registeredSource; }

void QueueDiagramInputs() {
  DiagramInputQueue.clear();
  DiagramInputsInModel = false;
  TDiagramInputSource* diagram = registeredSource;
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!diagram || !unit || !diagram->InputsEnabled()) return;
  // The compile summary counts the values set in the Diagram from here on.
  DiagramInputsInModel = true;
  if (!CompileOnlyMode) {
    for (const TDiagramStringControl& control : diagram->StringControls()) {
      std::string name = Trim(control.Name);
      std::replace(name.begin(), name.end(), ' ', '_');
      CutInPlace(name, kControlNameCapacity);
      DiagramInputQueue.push_back(name + "$='" + control.CurrentText + "'");
    }
  }
  for (int32_t i = 0; i < diagram->InputCount(); ++i) {
    TDiagramInputItem& item = diagram->Input(i);
    const int32_t v = item.Variable;
    if (!unit->HasVariable(v)) continue;
    if (unit->Var(v).Status < 0) {
      unit->LastEquation = nullptr;
      RaiseError(kErrDiagramInputFixed, unit->Var(v).Name);
      ErrorText = GetMessageText(kErrDiagramInputFixed);
      return;
    }
    if (item.Selected >= 0 && item.Selected < static_cast<int32_t>(item.Entries.size())) {
      const std::string& entry = item.Entries[static_cast<size_t>(item.Selected)];
      const size_t marker = entry.find("//");
      // The entry shows its value before "//"; what follows are equations.
      item.Text = entry.substr(0, marker);
      item.Value = StoreStringValue(item.Text);
      if (marker != std::string::npos) QueueEntryEquations(entry.substr(marker + 2));
    }
    TVariableRec& var = unit->Var(v);
    var.Value = item.Value;
    var.DiagramInput = 1;
    MarkVariableUsed(v, {});
    RemoveFromVarOrder(v);
    unit->Var(v).Status = -1;
  }
}

}  // namespace ombrel
