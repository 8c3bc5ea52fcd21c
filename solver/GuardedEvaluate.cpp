#include "solver/GuardedEvaluate.h"

#include <cfenv>
#include <cstdint>

#include "core/ErrorState.h"
#include "evaluator/Evaluator.h"

namespace ombrel {

TEquationEvaluator EquationEvaluator = &EvaluateCode;

namespace {

constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
// Evaluations in progress: a Module solved inside an evaluation evaluates too.
int nesting = 0;

// The faults marked in the x87 status word and in the SSE control and status
// register, which hold them in the same bits: what fetestexcept(kFaults)
// answers, read in place rather than through a library call twice an
// evaluation.
inline int RaisedFaults() {
#if defined(__x86_64__) || defined(__i386__)
  static_assert(FE_INVALID == 0x01 && FE_DIVBYZERO == 0x04 && FE_OVERFLOW == 0x08);
  uint16_t status;
  __asm__ volatile("fnstsw %0" : "=am"(status));
  return (static_cast<int>(status) | static_cast<int>(__builtin_ia32_stmxcsr())) & kFaults;
#else
  return std::fetestexcept(kFaults);
#endif
}

}  // namespace

Extended GuardedEvaluate(TEquationRec* equation, int32_t mode) {
  // The faults are read from the floating-point status flags (x87 and SSE
  // alike): the arithmetic runs with every exception masked and only marks
  // them. Clearing the x87 flags costs a reload of its environment, so it is
  // done only when one of them is set. A nested evaluation hands back the
  // flags its caller had raised so far.
  const int before = RaisedFaults();
  const int outer = nesting > 0 ? before : 0;
  if (before) std::feclearexcept(kFaults);
  ++nesting;
  const Extended result = EquationEvaluator(equation, mode);
  --nesting;
  const int raised = RaisedFaults();
  if (raised) std::feclearexcept(kFaults);
  if (outer) std::feraiseexcept(outer);
  // An error of the evaluation's own (such as 317 from its guarded exp) ends it
  // first; the flags it left behind do not replace that error.
  if (raised == 0 || ErrorNumber > 0) return result;
  if (raised & FE_INVALID) {
    ErrorNumber = kErrInvalidOperation;
  } else if (raised & FE_DIVBYZERO) {
    ErrorNumber = kErrZeroDivide;
  } else {
    ErrorNumber = kErrOverflow;
  }
  return 1.0L;
}

}  // namespace ombrel
