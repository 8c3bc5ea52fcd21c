#include "core/WarningsList.h"
#include "solver/SolverLinks.h"

#include "evaluator/Evaluator.h"

namespace ombrel {

TSolverLinks SolverLinks;

int32_t WarningLineCount() {
  return WarningsLinks.lineCount ? WarningsLinks.lineCount() : 0;
}

void ClearWarningsAfter(int32_t lines) {
  if (WarningsLinks.clearAfter) WarningsLinks.clearAfter(lines);
}

void AddWarning(const std::string& text, bool force) {
  if (WarningsLinks.add) WarningsLinks.add(text, force);
}

}  // namespace ombrel
