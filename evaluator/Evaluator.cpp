#include "evaluator/Evaluator.h"

#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "core/BuiltInConstants.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/LevelPool.h"
#include "core/FuncProcs.h"
#include "core/Handles.h"
#include "core/ModelReset.h"
#include "core/NumericUtils.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/ProgramInit.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/StringValues.h"
#include "core/UnitSettings.h"
#include "evaluator/EvaluatorFrame.h"
#include "evaluator/MathLibrary.h"
#include "evaluator/RandomGenerator.h"
#include "evaluator/externals/JanafProcedure.h"

namespace ombrel {

TEquationRec* FailedEquation = nullptr;
int32_t CurrentBlock = kNoBlock;
TEvaluatorLinks EvaluatorLinks;

namespace {

// Reference and limit of the relative comparison of "=" and "<>".
constexpr Extended kEqualityTolerance = 1e-10L;
// Beyond this many steps a negative base's integer power is taken in one call:
// stepping through billions of products would stall the solver.
constexpr int64_t kSteppedPowerLimit = 4096;

// The value stacks of the evaluations in progress, one per nesting level. They
// are made once per level and kept, so an evaluation allocates nothing, and
// deep recursion of user routines does not exhaust the thread's stack.
// The imaginary stack of complex mode follows the value stack in the same block.
constexpr size_t kValueStackBlock = kValueStackSlots + 2;
using TValueStack = std::array<Extended, kValueStackBlock + kImaginaryStackSlots + 2>;
TLevelPool<TValueStack> stackPool;

class TStackLease {
 public:
  Extended* slots() const { return lease_.get() ? lease_.get()->data() + 1 : nullptr; }

 private:
  TLevelLease<TValueStack> lease_{stackPool, [] {
    return std::unique_ptr<TValueStack>(TakeSimulatedAllocationFailure() ? nullptr : new (std::nothrow) TValueStack);
  }};
};

bool FailedEquationPosition(int32_t& fromChar, int32_t& toChar, int32_t& line) {
  if (!FailedEquation) return false;
  fromChar = FailedEquation->FromChar;
  toChar = FailedEquation->ToChar;
  line = FailedEquation->Line;
  return true;
}

void ForgetFreedEquation(const TEquationRec* eq) {
  if (FailedEquation == eq) FailedEquation = nullptr;
}

void ResetEvaluatorState() {
  FailedEquation = nullptr;
  CurrentBlock = kNoBlock;
  ForgetJanafFile();
}

// "Pop" of a two-operand operator: false (error 9, nothing written) when the
// stack holds fewer than two values.
inline bool PopPair(TEvalFrame& f) {
  if (f.sp >= 2) {
    --f.sp;
    return true;
  }
  f.sp = 0;
  RaiseError(kErrMissingOperator);
  return false;
}

// Room for one more value; otherwise error 267.
inline bool HasRoom(const TEvalFrame& f) {
  if (f.sp < kValueStackSlots) return true;
  RaiseError(kErrStackOverflow);
  return false;
}

// A negative base to an integral power, multiplied or divided one step at a time.
Extended NegativeBasePower(Extended base, int64_t n) {
  const int64_t steps = n < 0 ? -n : n;
  if (steps <= kSteppedPowerLimit) return IntPower(static_cast<int32_t>(n), base);
  const Extended magnitude = std::pow(-base, static_cast<Extended>(n));
  return (steps % 2 == 1) ? -magnitude : magnitude;
}

void Power(TEvalFrame& f) {
  const Extended exponent = f.s[f.sp + 1];
  const Extended base = f.s[f.sp];
  Extended& slot = f.s[f.sp];
  if (base > 0) {
    slot = ExpOf(exponent * std::log(base));
  } else if (base == 0) {
    if (exponent == 0) {
      slot = 1;
    } else {
      slot = 0;
      if (exponent < 0) RaiseError(kErrDivisionByZero);
    }
  } else {
    // Exponents beyond the 32-bit range cannot equal their truncation.
    const bool integral = std::fabs(exponent) < 2147483648.0L && exponent == std::trunc(exponent);
    if (integral) {
      slot = NegativeBasePower(base, static_cast<int64_t>(exponent));
    } else {
      RaiseError(kErrNegativePower);
      ErrorHelpContext = kHelpMathError;
      ReturnAtOnce(f, kFailValue);
    }
  }
}

// The unequal test of "=" and "<>": |b - a| relative to a + b, or to 1 near zero.
inline Extended RelativeDifference(Extended a, Extended b) {
  const Extended sum = a + b;
  const Extended reference = std::fabs(sum) > kEqualityTolerance ? sum : 1;
  return std::fabs((b - a) / reference);
}

void Relational(TEvalFrame& f) {
  if (f.sp < 3) {
    RaiseError(kErrBooleanOperator);
    ErrorHelpContext = kHelpIfThenElse;
    ReturnAtOnce(f, kFailValue);
    return;
  }
  const Extended b = f.s[f.sp];
  const Extended a = f.s[f.sp - 1];
  f.sp -= 2;
  Extended& slot = f.s[f.sp];
  switch (IntegerOf(slot)) {
    case rcLess: slot = a < b; break;
    case rcGreater: slot = a > b; break;
    case rcLessEqual: slot = a <= b; break;
    case rcGreaterEqual: slot = a >= b; break;
    case rcEqual: slot = RelativeDifference(a, b) < kEqualityTolerance; break;
    case rcNotEqual: slot = RelativeDifference(a, b) > kEqualityTolerance; break;
    case rcAnd:
    case rcOr: {
      if (!CheckLogicalOperands(a, b)) {
        ReturnAtOnce(f, kFailValue);
        return;
      }
      const bool x = std::nearbyint(a) > 0, y = std::nearbyint(b) > 0;
      slot = IntegerOf(slot) == rcAnd ? (x && y) : (x || y);
      break;
    }
    default: break;  // an unknown operator leaves its code
  }
}

// MIN, MAX, AVERAGE and the list forms of SUM and PRODUCT: (s, values..., n).
void ListFunction(TEvalFrame& f) {
  if (f.listCall) f.listCall = f.listCall->Next.get();
  if (!HasSlots(f, 1)) return;
  const int32_t n = IntegerOf(f.s[f.sp]);
  if (n < 1 || n > f.sp - 2) {
    RaiseError(kErrMissingOperator);
    return;
  }
  const int32_t subSlot = f.sp - n - 1;
  const int32_t code = IntegerOf(f.s[subSlot]);
  Extended minimum = 9.99E3998L, maximum = -9.99E3998L;
  const bool product = code == lcProduct;
  Extended accumulator = product ? 1 : 0;
  // Last value first, as the values come off the stack.
  for (int32_t i = f.sp - 1; i > subSlot; --i) {
    const Extended v = f.s[i];
    if (v < minimum) minimum = v;
    if (v > maximum) maximum = v;
    accumulator = product ? accumulator * v : accumulator + v;
  }
  f.sp = subSlot;
  Extended& slot = f.s[subSlot];
  switch (code) {
    case lcMin: slot = minimum; break;
    case lcMax: slot = maximum; break;
    case lcAverage: slot = accumulator / n; break;
    case lcSum:
    case lcProduct: slot = accumulator; break;
    default: break;
  }
}

// IF(a, b, x, y, z): x when a < b, y when a = b, z when a > b.
void IfFunction(TEvalFrame& f) {
  if (!HasSlots(f, 5)) return;
  f.sp -= 4;
  const Extended* v = f.s + f.sp;
  const Extended a = v[0], b = v[1];
  f.s[f.sp] = a < b ? v[2] : (a == b ? v[3] : v[4]);
}

void LogarithmError(TEvalFrame& f) {
  RaiseError(kErrLogarithm);
  ErrorHelpContext = kHelpMathError;
  f.s[f.sp] = -100;
  ReturnAtOnce(f, kFailValue);
}

// The elementary functions of one argument, in place on the top slot.
void Elementary(TEvalFrame& f, int32_t opcode) {
  if (!HasSlots(f, 1)) return;
  Extended& x = f.s[f.sp];
  const Extended angle = UnitSettings.AngleFactor;
  switch (opcode) {
    case opExp: x = GuardedExp(x); break;
    case opLog10:
      // The exact common logarithm: the eight-digit divisor of Log10Ext put
      // LOG10(100) 3e-9 off 2, above the solver's own tolerance.
      if (x > 0) {
        x = std::log10(x);
      } else {
        LogarithmError(f);
      }
      break;
    case opLn:
      if (x > 0) {
        x = std::log(x);
      } else {
        LogarithmError(f);
      }
      break;
    case opSin: x = std::sin(x * angle); break;
    case opCos: x = std::cos(x * angle); break;
    case opTan: x = GuardedTan(x * angle); break;
    case opSqrt:
      if (x >= 0) {
        x = std::sqrt(x);
      } else {
        RaiseError(kErrSquareRoot);
        ErrorHelpContext = kHelpMathError;
        ReturnAtOnce(f, kFailValue);
      }
      break;
    case opAbs: x = std::fabs(x); break;
    case opArcSin:
    case opArcCos:
      if (std::fabs(x) > 1) {
        RaiseError(kErrArcRange);
      } else {
        x = (opcode == opArcSin ? GuardedArcSin(x) : GuardedArcCos(x)) / angle;
      }
      break;
    case opArcTan: x = std::atan(x) / angle; break;
    case opSinh: x = (GuardedExp(x) - GuardedExp(-x)) / 2; break;
    case opCosh: x = (GuardedExp(x) + GuardedExp(-x)) / 2; break;
    case opTanh: {
      const Extended ep = GuardedExp(x), em = GuardedExp(-x);
      x = (ep - em) / (ep + em);
      break;
    }
    default: break;
  }
}

// Pushes local `k` of the running routine (k < 0: variable -k of Main through $COMMON).
void PushLocal(TEvalFrame& f, int32_t k) {
  Extended value;
  const std::string* name = nullptr;
  if (k >= 0) {
    if (!f.owner || static_cast<size_t>(k) >= f.owner->Locals.size()) {
      RaiseError(kErrMissingOperator);
      return;
    }
    const TLocalVariableRec& local = *f.owner->Locals[static_cast<size_t>(k)];
    value = local.IsString ? std::nearbyint(local.Value) : local.Value;
    name = &local.Name;
  } else {
    TProgramUnitRec* main = MainProgramUnit();
    const int32_t v = -static_cast<int64_t>(k) <= INT32_MAX ? -k : 0;
    if (!main || !main->HasVariable(v)) {
      RaiseError(kErrMissingOperator);
      return;
    }
    const TVariableRec& var = main->Var(v);
    name = &var.Name;
    const bool setByTable = EvaluatorLinks.isSetInTableRun && EvaluatorLinks.isSetInTableRun(v);
    if (var.Status == 0 && !setByTable) {
      f.s[++f.sp] = kFailValue;
      RaiseError(kErrCommonUndefined, var.Name);
      FreeEquationTexts(f.routine);
      return;
    }
    value = var.Value;
  }
  f.s[++f.sp] = value;
  // Only the statement's target may be read before it is given a value.
  if (f.pc > 1 && value == NotDefinedValue && ErrorNumber <= 0) ReportUndefinedLocal(f, *name);
}

// The operand word that follows a tag; false (error 9) when the code ends first.
inline bool TakeOperandWord(TEvalFrame& f, const int32_t* code, size_t count, int32_t& word) {
  if (f.pc + 1 >= count) {
    RaiseError(kErrMissingOperator);
    return false;
  }
  word = code[++f.pc];
  return true;
}

// The plain words from f.pc on (constants, variables, the arithmetic
// operators), run as RunWords runs them but with the word index, the stack
// pointer and the constants in hand: most code is made of nothing else. Stops
// at the first word of another kind or one that would fail, and leaves it to
// RunWords; none of these words sets an error or calls out.
void RunPlainWords(TEvalFrame& f, const int32_t* code, size_t count) {
  size_t pc = f.pc;
  int32_t sp = f.sp;
  size_t constant = f.constantCursor;
  Extended* const s = f.s;
  const Extended* const constants = f.eq->Constants.data();
  const size_t constantCount = f.eq->Constants.size();
  TVariableRec* const variables = f.unit ? f.unit->Variables.data() : nullptr;
  const int32_t variableCount = f.unit ? f.unit->VariableCount() : 0;
  for (; pc < count; ++pc) {
    switch (code[pc]) {
      case tgConstant:
        if (constant >= constantCount || sp >= kValueStackSlots) goto left;
        s[++sp] = constants[constant++];
        continue;
      case tgVariable: {
        if (pc + 1 >= count || sp >= kValueStackSlots) goto left;
        const int32_t v = code[pc + 1];
        if (v < 1 || v > variableCount) goto left;
        s[++sp] = variables[v - 1].Value;
        ++pc;
        continue;
      }
      case owAdd:
        if (sp < 2) goto left;
        --sp;
        s[sp] += s[sp + 1];
        continue;
      case owSubtract:
        if (sp < 2) goto left;
        --sp;
        s[sp] -= s[sp + 1];
        continue;
      case owMultiply:
        if (sp < 2) goto left;
        --sp;
        s[sp] *= s[sp + 1];
        continue;
      case owDivide: {
        if (sp < 2 || s[sp] == 0) goto left;
        --sp;
        const Extended divisor = s[sp + 1];
        if (CurrentFuncProc == 0 && !Preferences.NoEnhancedConvergence && pc + 2 == count) {
          f.divisorSaved = true;
          f.divisor = divisor;
        }
        s[sp] /= divisor;
        continue;
      }
      case owNegate:
        if (sp >= 1) s[sp] = -s[sp];
        continue;
      default: goto left;
    }
  }
left:
  f.pc = pc;
  f.sp = sp;
  f.constantCursor = constant;
}

// The words of the code, one by one, until the end, an error or a return;
// with `oneWord` only the word at f.pc.
void RunWords(TEvalFrame& f, bool oneWord = false) {
  TEquationRec& eq = *f.eq;
  const int32_t* const code = eq.Code.data();
  const size_t count = eq.Code.size();
  Extended* const s = f.s;
  for (f.pc = oneWord ? f.pc : 0; f.pc < count && ErrorNumber <= 0; ++f.pc) {
    if (!oneWord) {
      RunPlainWords(f, code, count);
      if (f.pc >= count) break;
    }
    const int32_t word = code[f.pc];
    int32_t operand = 0;
    switch (word) {
      case tgConstant:
        if (f.constantCursor >= eq.Constants.size()) {
          RaiseError(kErrMissingOperator);
        } else if (!HasRoom(f)) {
          ReturnAtOnce(f, kFailValue);
        } else {
          s[++f.sp] = eq.Constants[f.constantCursor++];
        }
        break;
      case tgVariable:
        if (!TakeOperandWord(f, code, count, operand)) break;
        if (!f.unit || !f.unit->HasVariable(operand)) {
          RaiseError(kErrMissingOperator);
        } else if (!HasRoom(f)) {
          ErrorHelpContext = kHelpStackLimit;
        } else {
          s[++f.sp] = f.unit->Var(operand).Value;
        }
        break;
      case tgLocal:
        if (!TakeOperandWord(f, code, count, operand)) break;
        if (!HasRoom(f)) {
          ErrorHelpContext = kHelpStackLimit;
          ReturnAtOnce(f, kFailValue);
        } else {
          PushLocal(f, operand);
        }
        break;
      case tgLabel:
      case tgImaginaryPart:  // the imaginary stack takes no part in real arithmetic
        TakeOperandWord(f, code, count, operand);
        break;
      case tgStringConstant:
        if (f.stringCursor >= eq.Side().StringConstants.size()) {
          RaiseError(kErrMissingOperator);
        } else if (!HasRoom(f)) {
          ErrorHelpContext = kHelpStackLimit;
          ReturnAtOnce(f, kFailValue);
        } else {
          s[++f.sp] = eq.Side().StringConstants[f.stringCursor++];
        }
        break;
      case tgRunNumber:
        if (!HasRoom(f)) {
          ReturnAtOnce(f, kFailValue);
        } else {
          s[++f.sp] = TableCurrentRun;
        }
        break;
      case tgBuiltinConstant: {
        if (!TakeOperandWord(f, code, count, operand)) break;
        Extended value = 0;
        const int32_t system = EnglishUnits(UnitSettings) ? 1 : 0;
        if (!EvaluatorLinks.builtinConstant || !EvaluatorLinks.builtinConstant(operand, system, value)) {
          RaiseError(kErrMissingOperator);
        } else if (HasRoom(f)) {
          s[++f.sp] = value;
        }
        break;
      }
      case tgTableName: {
        if (!HasRoom(f)) {
          ReturnAtOnce(f, kFailValue);
          break;
        }
        std::string name;
        const bool shown = EvaluatorLinks.parametricTableName && EvaluatorLinks.parametricTableName(name);
        s[++f.sp] = shown ? StoreStringValue(name) : 0;
        break;
      }
      case tgImaginaryUnit:
        if (!HasRoom(f)) {
          ReturnAtOnce(f, kFailValue);
        } else {
          s[++f.sp] = 0;
        }
        break;
      case tgDegrees:
        if (f.sp >= 1 && UnitSettings.AngleFactor > 0.9L) s[f.sp] *= kDegreesAngleFactor;
        break;
      case tgRadians:
        if (f.sp >= 1 && UnitSettings.AngleFactor < 0.2L) s[f.sp] /= kDegreesAngleFactor;
        break;
      case tgModuleArgsStart:
        f.pc = count;
        return;
      case owAdd:
        if (PopPair(f)) s[f.sp] += s[f.sp + 1];
        break;
      case owSubtract:
        if (PopPair(f)) s[f.sp] -= s[f.sp + 1];
        break;
      case owMultiply:
        if (PopPair(f)) s[f.sp] *= s[f.sp + 1];
        break;
      case owDivide: {
        if (!PopPair(f)) break;
        const Extended divisor = s[f.sp + 1];
        if (divisor == 0) {
          RaiseError(kErrDivisionByZero);
          ErrorHelpContext = kHelpMathError;
          ReturnAtOnce(f, kFailValue);
          break;
        }
        // A right-hand side that ends in a division: the residual is taken
        // times the divisor, which keeps it finite as the divisor goes to 0.
        if (CurrentFuncProc == 0 && !Preferences.NoEnhancedConvergence && f.pc + 2 == count) {
          f.divisorSaved = true;
          f.divisor = divisor;
        }
        s[f.sp] /= divisor;
        break;
      }
      case owNegate:
        if (f.sp >= 1) s[f.sp] = -s[f.sp];
        break;
      case owPower:
        if (PopPair(f)) Power(f);
        break;
      case owEquals: {
        if (f.equalSignSeen) {
          RaiseError(kErrTwoEqualSigns);
          return;
        }
        const Extended right = s[f.sp], left = s[f.sp - 1];
        f.rightSide = right;
        eq.LeftSide = left;
        eq.RightSide = right;
        eq.Scale = (right != 0 && left != 0) ? right : 1;
        if (!PopPair(f)) break;
        s[f.sp] = left - right;
        if (f.divisorSaved) {
          s[f.sp] *= f.divisor;
          eq.Scale *= f.divisor;
        }
        f.equalSignSeen = true;
        break;
      }
      case opRelational: Relational(f); break;
      case opIf: IfFunction(f); break;
      case opListFunction: ListFunction(f); break;
      case opExp:
      case opLog10:
      case opLn:
      case opSin:
      case opCos:
      case opTan:
      case opSqrt:
      case opAbs:
      case opArcSin:
      case opArcCos:
      case opArcTan:
      case opSinh:
      case opCosh:
      case opTanh:
        Elementary(f, word);
        break;
      default:
        if (word >= opErrorWarning && word <= opExternalFunction) RunFunctionOpcode(f, word);
        // Every other word (separators, the index-form marks, unused codes) does nothing.
        break;
    }
    // A word that returns at once has also set an error, which ends the loop.
    if (oneWord) return;
  }
}

// The unit's last-evaluated equation after an error, which the error display shows.
void LeaveFailingEquation(const TEvalFrame& f) {
  if (!f.unit) return;
  if (f.routine == 0) {
    const bool ownSubprogram = f.unit->IsSubprogram && !f.unit->IsLibrary && f.unit != MainProgramUnit();
    if (!ownSubprogram) f.unit->LastEquation = f.eq;
  } else if (!f.owner || !f.owner->IsLibrary) {
    f.unit->LastEquation = f.eq;
  }
}

Extended Evaluate(TEquationRec* equation, int32_t routine, Extended* rightSide) {
  CurrentFuncProc = routine;
  if (!equation) {
    RaiseError(kErrStackError);
    return 1.0L;
  }
  if (FailedEquation == equation) {
    ErrorNumber = 0;
    ErrorHelpContext = 0;
  }
  if (ErrorNumber == 0) FailedEquation = nullptr;

  TEvalFrame f;
  f.eq = equation;
  f.routine = routine;
  f.unit = CurrentProgramUnit;
  f.callSite = equation->Side().CallList.get();
  f.listCall = equation->Side().ListCalls.get();
  f.propertyCursor = equation->Side().PropertyObjects.get();
  equation->FirstLocal = nullptr;
  CurrentBlock = kNoBlock;
  bool complexMode = false;
  if (routine == 0) {
    if (!f.unit) {
      RaiseError(kErrStackError);
      return 1.0L;
    }
    complexMode = f.unit->ComplexMode != 0;
    f.unit->LastEquation = equation;
    CurrentBlock = equation->BlockNumber;
  } else {
    f.owner = FuncProcAt(routine);
    if (!f.owner) {
      RaiseError(kErrStackError);
      return 1.0L;
    }
    if (!f.owner->IsLibrary && f.unit) {
      f.unit->LastEquation = equation;
      CurrentBlock = equation->BlockNumber;
    }
  }

  TStackLease lease;
  if (!lease.slots()) {
    ReportOutOfMemory();
    return 1.0L;
  }
  f.s = lease.slots();
  f.s[-1] = 0;
  f.s[0] = 0;
  PollUserBreak();

  const bool imaginaryHalf = complexMode && equation->ComplexHalf == 1;
  if (complexMode) {
    f.im = f.s + kValueStackBlock;
    f.im[-1] = f.im[0] = 0;
    RunComplexWords(f);
    if (f.returnNow) return f.returnValue;
    if (imaginaryHalf) {
      f.sp = f.ip;
    } else {
      f.ip = f.sp;
    }
  } else {
    RunWords(f);
    if (f.returnNow) return f.returnValue;
  }

  if (f.sp != 1 && ErrorNumber <= 0) RaiseError(kErrMissingOperator);
  if (ErrorNumber > 0) {
    LeaveFailingEquation(f);
    return 1.0L;
  }
  CurrentBlock = kNoBlock;
  if (ErrorNumber < 0 && !FailedEquation) {
    InstallEvaluatorLinks();
    FailedEquation = equation;
  }
  const Extended result = f.s[1];
  if (rightSide) *rightSide = f.rightSide;
  equation->RelativeResidual = std::fabs(equation->Scale) > 1e-20L ? result / equation->Scale : result;
  if (!imaginaryHalf || equation->SingleOperand) return result;
  // The equation of imaginary parts: the imaginary stack holds its residual.
  if (f.ip != 1) {
    if (ErrorNumber <= 0) RaiseError(kErrMissingOperator);
    f.im[1] = kFailValue;
    return result;
  }
  const Extended part = f.im[1];
  equation->RelativeResidual = std::fabs(equation->Scale) > 1e-30L ? part / equation->Scale : part;
  return part;
}

}  // namespace

void RunRealWord(TEvalFrame& f) { RunWords(f, true); }

void ReportUndefinedLocal(const TEvalFrame& f, const std::string& name) {
  RaiseError(kErrNotDefinedLocal, name);
  ErrorHelpContext = f.owner && f.owner->IsProcedure() ? kHelpProcedures : kHelpFunctionLocal;
  FreeEquationTexts(f.routine);
}

int32_t IntegerOf(Extended x) {
  // lrint rounds as nearbyint does (halves to even) without saving the
  // floating-point environment, which made nearbyint the cost of a table call.
  return std::fabs(x) < 2147483647.0L ? static_cast<int32_t>(std::lrint(x)) : 0;
}

std::string TextOfIndex(Extended x) {
  const int32_t index = IntegerOf(x);
  return index >= 1 && index <= StringValueCount() ? GetStringValue(index) : std::string("??");
}

Extended EvaluateCode(TEquationRec* equation, int32_t routine) {
  try {
    return Evaluate(equation, routine, nullptr);
  } catch (const std::bad_alloc&) {
    // Only the string functions allocate.
    ReportOutOfMemory();
    return 1.0L;
  }
}

Extended EvaluateAssignment(TEquationRec* statement, int32_t routine, Extended& rightSide) {
  rightSide = 0;
  try {
    return Evaluate(statement, routine, &rightSide);
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    return 1.0L;
  }
}

bool BuiltinConstantValue(int32_t index, int32_t system, Extended& value) {
  if (index < 0 || static_cast<size_t>(index) >= ConstantsList.size() || system < 0 || system > 1) return false;
  value = ConstantsList[static_cast<size_t>(index)].Value[static_cast<size_t>(system)];
  return true;
}

void InstallEvaluatorLinks() {
  ErrorStateLinks.failedEquationPosition = FailedEquationPosition;
  EquationRecordLinks.equationFreed = ForgetFreedEquation;
  SetResetHook(TResetHook::EvaluatorState, ResetEvaluatorState);
}

void InstallEvaluatorStartup() {
  EvaluatorLinks.builtinConstant = BuiltinConstantValue;
  SetStartupHook(TStartupHook::RandomSeed, SeedRandomFromClock);
  SetStartupHook(TStartupHook::FailedEquationMark, [] { FailedEquation = nullptr; });
}

}  // namespace ombrel
