#include "solver/SolverLinks.h"

#include "evaluator/Evaluator.h"

namespace ombrel {

TSolverLinks SolverLinks;

int32_t WarningLineCount() {
  return EvaluatorLinks.warningLineCount ? EvaluatorLinks.warningLineCount() : 0;
}

void ClearWarningsAfter(int32_t lines) {
  if (EvaluatorLinks.clearWarningsAfter) EvaluatorLinks.clearWarningsAfter(lines);
}

void AddWarning(const std::string& text, bool force) {
  if (EvaluatorLinks.addWarning) EvaluatorLinks.addWarning(text, force);
}

}  // namespace ombrel
