#include "solver/SolverLinks.h"

namespace ombrel {

TSolverLinks SolverLinks;

int32_t WarningLineCount() {
  return SolverLinks.warnings.lineCount ? SolverLinks.warnings.lineCount() : 0;
}

void ClearWarningsAfter(int32_t lines) {
  if (SolverLinks.warnings.clearAfter) SolverLinks.warnings.clearAfter(lines);
}

void AddWarning(const std::string& text, bool force) {
  if (SolverLinks.warnings.addWarning) SolverLinks.warnings.addWarning(text, force);
}

}  // namespace ombrel
