// One evaluation's machine state, shared by the loop and the function opcodes.
// Internal to the evaluator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ErrorState.h"
#include "core/Extended.h"
#include "core/FuncProcs.h"
#include "core/ModelRecords.h"
#include "core/ProgramUnits.h"

namespace ombrel {

// Slots of the value stack, used from slot 1; the messages and the compiler assume it.
constexpr int32_t kValueStackSlots = 2010;
// The value a failing step leaves, or returns with at once.
constexpr Extended kFailValue = -999;

struct TEvalFrame {
  // Slot 0 and the one below it hold 0, so that reading under slot 1 gives 0.
  Extended* s = nullptr;
  int32_t sp = 0;
  TEquationRec* eq = nullptr;
  int32_t routine = 0;
  TFuncProcRec* owner = nullptr;  // the routine whose statement runs
  TProgramUnitRec* unit = nullptr;
  size_t pc = 0;                  // index of the word being executed
  size_t constantCursor = 0;
  size_t stringCursor = 0;
  TArgListRec* callSite = nullptr;
  TArgListRec* listCall = nullptr;
  // The property object the next property opcode takes, in code order.
  TPropertyObject* propertyCursor = nullptr;
  bool equalSignSeen = false;
  bool divisorSaved = false;
  Extended divisor = 0;
  // Complex mode: the imaginary stack beside the value stack (slot 0 holds 0).
  Extended* im = nullptr;
  int32_t ip = 0;
  // The right side of the equation, once its "=" has run.
  Extended rightSide = 0;
  // Set by a word that ends the evaluation at once with returnValue.
  bool returnNow = false;
  Extended returnValue = 0;
};

// The operands a function needs are on the stack; otherwise error 9 and false.
inline bool HasSlots(TEvalFrame& f, int32_t slots) {
  if (f.sp >= slots) return true;
  RaiseError(kErrMissingOperator);
  return false;
}

// Ends the evaluation at once with `value`.
inline void ReturnAtOnce(TEvalFrame& f, Extended value) {
  f.returnNow = true;
  f.returnValue = value;
}

// A stack value used as an integer code or index: rounded, and 0 when it is no
// number or too large for one.
int32_t IntegerOf(Extended x);
// The text of a StringValues index on the stack; "??" outside the list.
std::string TextOfIndex(Extended x);

// Error 37: a routine's statement read `name` before any statement gave it a
// value. The routine is compiled again next time.
void ReportUndefinedLocal(const TEvalFrame& f, const std::string& name);

// EvaluateCode for a statement of routine `routine` that assigns: also gives
// the value of its right side, which the assignment stores (the residual
// "old - new" would lose the new value beside a much larger old one).
Extended EvaluateAssignment(TEquationRec* statement, int32_t routine, Extended& rightSide);

// The function opcodes 198 to 255 that the loop does not run itself.
void RunFunctionOpcode(TEvalFrame& f, int32_t opcode);
// A property function (opcodes 209 to 223): the call's substance object answers.
void RunPropertyOpcode(TEvalFrame& f, int32_t opcode);
// The word at f.pc run in real arithmetic on the value stack, as the real loop runs it.
void RunRealWord(TEvalFrame& f);

// Slots of the imaginary stack, used from slot 1.
constexpr int32_t kImaginaryStackSlots = 120;
// The words of the frame's equation in complex arithmetic (f.im set).
void RunComplexWords(TEvalFrame& f);

}  // namespace ombrel
