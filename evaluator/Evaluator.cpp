#include "evaluator/Evaluator.h"

#include "core/ErrorState.h"

namespace ombrel {

TEquationRec* FailedEquation = nullptr;
int32_t CurrentBlock = -32766;

// Placeholder until the stack machine lands: every evaluation fails.
Extended EvaluateCode(TEquationRec*, int32_t) {
  RaiseFreeTextError(kErrFreeText, "The evaluator is not built yet.");
  return 1.0L;
}

}  // namespace ombrel
