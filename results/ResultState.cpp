#include "results/ResultState.h"

#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "evaluator/Evaluator.h"

namespace ombrel {

int32_t ResultLineHeight = 15;
std::array<int16_t, kMaxKeyVariables + 1> KeyVariableOrder{};
int32_t KeyVariableCount = 0;
std::vector<std::string> KeyVariableNotes;
bool UncertaintyDone = false;
bool MinMaxDone = false;
int32_t MinMaxIterations = 0;

std::string KeyVariableNote(int32_t variable) {
  if (variable < 1 || variable >= static_cast<int32_t>(KeyVariableNotes.size())) return {};
  return KeyVariableNotes[static_cast<size_t>(variable)];
}

void SetKeyVariableNote(int32_t variable, const std::string& note) {
  if (variable < 1) return;
  if (variable >= static_cast<int32_t>(KeyVariableNotes.size()))
    KeyVariableNotes.resize(static_cast<size_t>(variable) + 1);
  KeyVariableNotes[static_cast<size_t>(variable)] = note;
}

// The evaluator leaves CurrentBlock at the last block it evaluated, failed or
// not; only a solve that ended without a valid solution makes it a warning.
int32_t EvaluatedBlock() { return SolutionValid ? 0 : CurrentBlock; }

bool AutoCheckUnits() { return false; }

bool ComplexModeOn() {
  const TProgramUnitRec* main = MainProgramUnit();
  return main && main->ComplexMode != 0;
}

void ResetResultState() {
  KeyVariableOrder.fill(0);
  KeyVariableCount = 0;
  KeyVariableNotes.clear();
  UncertaintyDone = MinMaxDone = false;
  MinMaxIterations = 0;
}

}  // namespace ombrel
