// The function opcodes that the evaluator's loop hands over: the families with a
// sub-code, the string functions, ERROR and WARNING, CONVERT, UNITSYSTEM,
// ARRAYELMT, the table functions (evaluator/LookupFunctions.h), and the calls
// whose run-time side is not built yet, which refuse with their own message
// instead of computing anything.
// Declared in evaluator/EvaluatorFrame.h and evaluator/Evaluator.h.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Handles.h"
#include "core/NumberText.h"
#include "core/PostfixCode.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/UnitConversion.h"
#include "core/UnitSettings.h"
#include "core/VariableIndex.h"
#include "core/WarningsList.h"
#include "evaluator/BesselFunctions.h"
#include "evaluator/Evaluator.h"
#include "evaluator/EvaluatorFrame.h"
#include "evaluator/IntegralTerms.h"
#include "evaluator/LookupFunctions.h"
#include "evaluator/MathLibrary.h"
#include "evaluator/ModuleSolves.h"
#include "evaluator/RandomGenerator.h"
#include "evaluator/TemperatureConversion.h"
#include "evaluator/UserRoutines.h"
#include "evaluator/externals/ExternalCalls.h"

namespace ombrel {

namespace {

// STRINGVAL takes a string variable's index offset by this.
constexpr int32_t kStringValOffset = 10000;

void Refuse(TEvalFrame& f, int32_t number, Extended value) {
  RaiseError(number);
  ReturnAtOnce(f, value);
}

void RefuseWithHelp(TEvalFrame& f, int32_t number, int32_t help, Extended value) {
  RaiseError(number);
  ErrorHelpContext = help;
  ReturnAtOnce(f, value);
}

void Store(Extended& slot, const std::string& text) { slot = StoreStringValue(text); }

// The name of the running routine as messages show it: "FUNCTION " or
// "PROCEDURE " and its name; outside routines, the program unit's name.
std::string RunningRoutineTitle(const TEvalFrame& f) {
  if (const TFuncProcRec* r = FuncProcAt(CurrentFuncProc))
    return (r->IsProcedure() ? "PROCEDURE " : "FUNCTION ") + r->Name;
  return f.unit ? f.unit->Name : std::string();
}

// The first "XXX" (any case) of an ERROR or WARNING text replaced by `value`.
std::string FillValueIntoText(const std::string& text, Extended value) {
  size_t at = std::string::npos;
  for (size_t i = 0; i + 3 <= text.size(); ++i) {
    if (UpCaseChar(text[i]) == 'X' && UpCaseChar(text[i + 1]) == 'X' && UpCaseChar(text[i + 2]) == 'X') {
      at = i;
      break;
    }
  }
  if (at == std::string::npos) return text;
  const size_t letterAt = at + 3, digitAt = at + 4;
  const char letter = letterAt < text.size() ? UpCaseChar(text[letterAt]) : '\0';
  const bool blankAfterLetter = digitAt < text.size() && text[digitAt] == ' ';
  size_t piece = 3;
  std::string inserted;
  if (letter == 'F' || letter == 'E' || letter == 'A') {
    TNumberFormat format{letter == 'F' ? fkFixed : (letter == 'E' ? fkExponential : fkAutomatic), 3};
    if (digitAt >= text.size() || blankAfterLetter) {
      piece = 4;
    } else {
      piece = 5;
      if (text[digitAt] >= '0' && text[digitAt] <= '9') format.digits = static_cast<int16_t>(text[digitAt] - '0');
    }
    inserted = FormatValue(format, value);
  } else if (letter == 'S' || letter == '$') {
    int32_t index = IntegerOf(value);
    if (index > kUnitTextOffset) index -= kUnitTextOffset;
    inserted = TextOfIndex(index);
    piece = blankAfterLetter ? 4 : 5;
  } else {
    inserted = FormatValue({fkAutomatic, 3}, value);
  }
  return text.substr(0, at) + inserted + (at + piece < text.size() ? text.substr(at + piece) : std::string());
}

// A call given a text and no value ends in an empty argument: its last two
// words are separators. Read forward, as operand words could pass for them.
bool EndsInEmptyArgument(const TEvalFrame& f) {
  const std::vector<int32_t>& code = f.eq->Code;
  int32_t last = 0, beforeLast = 0;
  for (size_t i = 0; i < f.pc && i < code.size(); ++i) {
    beforeLast = last;
    last = code[i];
    if (TakesOperandWord(code[i])) ++i;
  }
  return last == owArgSeparator && beforeLast == owArgSeparator;
}

// ERROR (sub-code 1) and WARNING (20): (s, text index[, value]). The form is
// told by the code, not by the depth of the stack, so that a call inside an
// expression finds its own sub-code.
void ErrorOrWarning(TEvalFrame& f) {
  const bool withValue = !EndsInEmptyArgument(f);
  if (!HasSlots(f, withValue ? 3 : 2)) return;
  Extended value = 0, textIndex;
  if (withValue) {
    value = f.s[f.sp];
    textIndex = f.s[f.sp - 1];
    f.sp -= 2;
  } else {
    textIndex = f.s[f.sp];
    f.sp -= 1;
  }
  const bool warning = f.s[f.sp] > 1;
  ErrorNumber = kErrFreeText;
  ModelErrorRaised = true;
  ErrorText.clear();
  const int32_t k = IntegerOf(textIndex);
  if (k == 0) {
    SetMessageParam(1, FormatValue({fkExponential, 4}, value));
    SetMessageParam(2, RunningRoutineTitle(f));
    ErrorNumber = kErrParameterOutOfRange;
    ErrorText = CutTo(GetMessageText(kErrParameterOutOfRange) + " ", kShortStringCapacity);
  } else {
    // -1: the only argument is a string variable, whose index is the value.
    const std::string text = TextOfIndex(k == -1 ? value : textIndex);
    ErrorText = CutTo(FillValueIntoText(text, value), kShortStringCapacity);
  }
  if (!warning) return;
  if (WarningsLinks.add) WarningsLinks.add(ErrorText, true);
  ErrorText.clear();
  ErrorNumber = 0;
  ErrorHelpContext = 0;
}

void Bessel(TEvalFrame& f) {
  if (!HasSlots(f, 2)) return;
  const Extended x = f.s[f.sp--];
  const TBesselFunction fn = BesselFunctionOfSubCode(IntegerOf(f.s[f.sp]));
  if (!fn) {
    RaiseError(kErrMissingOperator);
    return;
  }
  f.s[f.sp] = fn(x);
}

// The text of a unit operand of CONVERT: a compiled text index (marked by the
// offset) or a string variable's index.
std::string UnitOperandText(Extended operand) {
  int32_t index = IntegerOf(operand);
  if (index > kUnitTextOffset) index -= kUnitTextOffset;
  return TextOfIndex(index);
}

// CONVERT(factor, unit 1, unit 2): the factor again when a unit is known only now.
void Convert(TEvalFrame& f) {
  if (!HasSlots(f, 3)) return;
  const Extended to = f.s[f.sp], from = f.s[f.sp - 1];
  f.sp -= 2;
  if (from > kUnitTextOffset && to > kUnitTextOffset) return;
  // A pending status would make the conversion do nothing; it is kept aside.
  const int32_t status = ErrorNumber;
  ErrorNumber = 0;
  Extended factor = 1;
  std::string factorText;
  ConvertUnits(UnitOperandText(from), UnitOperandText(to), factor, factorText);
  if (ErrorNumber != 0) {
    RaiseError(kErrEvaluating, GetMessageText(ErrorNumber));
    f.s[f.sp] = kFailValue;
    return;
  }
  ErrorNumber = status;
  f.s[f.sp] = factor;
}


// The local of a run-time array element of the running routine, made when absent.
TLocalVariableRec* ArrayElementLocal(TFuncProcRec& r, int32_t routine, const std::string& name) {
  const int32_t slot = FindLocalVarHashSlot(name, routine);
  if (slot > 0 && r.LocalHash[static_cast<size_t>(slot)]) return r.LocalHash[static_cast<size_t>(slot)];
  for (const auto& local : r.Locals) {
    if (local->UpperName == name) return local.get();
  }
  TLocalVariableRec* rec = NewRecord<TLocalVariableRec>();
  if (!rec) return nullptr;
  std::unique_ptr<TLocalVariableRec> owned(rec);
  const int32_t number = static_cast<int32_t>(r.Locals.size());
  if (CompilerLinks.initVariableInfo) {
    CompilerLinks.initVariableInfo(*rec, routine, number, name);
  } else {
    InitLocalVariableFields(*rec, routine, number, name);
  }
  rec->IsString = 0;
  if (r.LocalArray.size() == r.Locals.size()) r.LocalArray.push_back(rec);
  r.Locals.push_back(std::move(owned));
  if (slot > 0) r.LocalHash[static_cast<size_t>(slot)] = rec;
  return rec;
}

// ARRAYELMT(s, base name, indices..., count): the element named at run time.
void ArrayElement(TEvalFrame& f) {
  if (!HasSlots(f, 1)) return;
  const int32_t count = IntegerOf(f.s[f.sp]);
  if (count - 1 < 1) {
    Refuse(f, kErrSyntax, kFailValue);
    return;
  }
  if (count > f.sp - 2) {
    RaiseError(kErrMissingOperator);
    return;
  }
  const int32_t baseSlot = f.sp - count;
  std::string name = TextOfIndex(f.s[baseSlot]) + "[";
  for (int32_t i = baseSlot + 1; i < f.sp; ++i) {
    if (i > baseSlot + 1) name += ArgumentSeparator;
    name += std::to_string(IntegerOf(f.s[i]));
  }
  name = UpperCase(name + "]");
  f.sp = baseSlot - 1;
  Extended& slot = f.s[f.sp];
  if (f.routine == 0 || !f.owner) {
    const int32_t v = FindVariable(name);
    if (v == 0 || !CurrentProgramUnit) {
      RaiseError(kErrUndefinedElement, name);
      return;
    }
    slot = CurrentProgramUnit->Var(v).Value;
    return;
  }
  TLocalVariableRec* local = ArrayElementLocal(*f.owner, f.routine, name);
  if (!local) return;
  // The statement's target is the element its code begins with, met first.
  const std::vector<int32_t>& code = f.eq->Code;
  const bool target = !f.eq->FirstLocal && code.size() > 1 && code[0] == tgConstant && code[1] == tgStringConstant;
  if (!f.eq->FirstLocal) f.eq->FirstLocal = local;
  Extended value = local->Value;
  if (local->LocalNumber < 0) {
    const TProgramUnitRec* main = MainProgramUnit();
    const int32_t v = -local->LocalNumber;
    value = main && main->HasVariable(v) ? main->Var(v).Value : UnsetValue;
  }
  slot = value;
  if (!target && value == NotDefinedValue && ErrorNumber <= 0) ReportUndefinedLocal(f, local->Name);
}

// Beyond the range of a 64-bit integer an extended value has no fraction left.
Extended TruncateExtended(Extended x) {
  return std::fabs(x) < 9.2e18L ? static_cast<Extended>(TruncateValue(x)) : x;
}

Extended RoundExtended(Extended x) { return std::fabs(x) < 9.2e18L ? RoundToInteger(x) : x; }

void StringVal(TEvalFrame& f, Extended x) {
  int32_t index = IntegerOf(x);
  if (index > kStringValOffset) index -= kStringValOffset;
  if (index < 1 || index > StringValueCount()) {
    Refuse(f, kErrStringValSyntax, kFailValue);
    return;
  }
  const std::string text = TrimLeft(TrimRight(GetStringValue(index)));
  Extended value = 0;
  int32_t errorPos = 0;
  TextToExtended(text, value, errorPos);
  if (errorPos != 0) {
    RaiseError(kErrStringVal, text);
    ReturnAtOnce(f, kFailValue);
    return;
  }
  f.s[f.sp] = value;
}

// The family of one argument: (s, x).
void OneArgument(TEvalFrame& f) {
  if (!HasSlots(f, 2)) return;
  const Extended x = f.s[f.sp--];
  Extended& slot = f.s[f.sp];
  switch (IntegerOf(slot)) {
    case oaRound: slot = RoundExtended(x); break;
    case oaTrunc: slot = TruncateExtended(x); break;
    case oaArcCosh:
      if (x >= 1) {
        slot = std::log(x + std::sqrt(x * x - 1));
      } else {
        slot = 1;
        Refuse(f, kErrArccosh, kFailValue);
      }
      break;
    case oaArcSinh: slot = std::log(x + std::sqrt(x * x + 1)); break;
    case oaArcTanh:
      if (std::fabs(x) < 1) {
        slot = (std::log(1 + x) - std::log(1 - x)) / 2;
      } else {
        slot = 1;
        Refuse(f, kErrArccosh, kFailValue);
      }
      break;
    case oaStringVal: StringVal(f, x); break;
    case oaStringText: Store(slot, FormatValue({fkAutomatic, 3}, x)); break;
    case oaErf: slot = Erf(x); break;
    case oaErfc: slot = Erfc(x); break;
    case oaStep: slot = x >= 0 ? 1 : 0; break;
    case oaLowerCase: Store(slot, AnsiLowerCase(TextOfIndex(x))); break;
    case oaUpperCase: Store(slot, AnsiUpperCase(TextOfIndex(x))); break;
    case oaStringLen: {
      const int32_t index = IntegerOf(x);
      slot = index >= 1 && index <= StringValueCount() ? GetStringValue(index).size() : 0;
      break;
    }
    case oaNLookupRows: slot = NLookupRows(x); break;
    case oaGamma: slot = Gamma(x); break;
    case oaFloor: slot = std::floor(x); break;
    case oaSign: slot = SignValue(x); break;
    default: RaiseError(kErrMissingOperator); break;
  }
}

// UNCERTAINTYOF: the uncertainty of Main's variable `number` while a propagation runs.
Extended UncertaintyOf(Extended number) {
  if (!UncertaintyMode) return 0;
  ResolveAfterUncertainty = true;
  const TProgramUnitRec* main = MainProgramUnit();
  const int32_t v = IntegerOf(number);
  if (!main || !main->HasVariable(v)) return 0;
  const TVariableRec& var = main->Var(v);
  if (var.Uncertainty == UnsetValue) return 0;
  return var.RelativeUncertaintyFlag ? var.Uncertainty * var.Value : var.Uncertainty;
}

// The family of two arguments: (s, a, b).
void TwoArguments(TEvalFrame& f) {
  if (!HasSlots(f, 3)) return;
  const Extended b = f.s[f.sp], a = f.s[f.sp - 1];
  f.sp -= 2;
  Extended& slot = f.s[f.sp];
  switch (IntegerOf(slot)) {
    case taConcat: Store(slot, TextOfIndex(a) + TextOfIndex(b)); break;
    case taStringPos: {
      const std::string part = TextOfIndex(a), whole = TextOfIndex(b);
      const size_t at = part.empty() ? std::string::npos : whole.find(part);
      slot = at == std::string::npos ? 0 : static_cast<Extended>(at + 1);
      break;
    }
    case taMod:
      if (b == 0) {
        RaiseError(kErrDivisionByZero);
      } else {
        slot = a - std::trunc(a / b) * b;
      }
      break;
    case taUncertaintyOf: slot = UncertaintyOf(b); break;
    default: RaiseError(kErrMissingOperator); break;
  }
}

// COPY$: `count` characters from character `from` (1-based); none beyond the end.
std::string CopyText(const std::string& text, int32_t from, int32_t count) {
  if (from < 1) from = 1;
  if (count <= 0 || static_cast<size_t>(from) > text.size()) return std::string();
  return text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
}

// The family of three arguments: (s, a, b, c).
void ThreeArguments(TEvalFrame& f) {
  if (!HasSlots(f, 4)) return;
  const Extended c = f.s[f.sp], b = f.s[f.sp - 1], a = f.s[f.sp - 2];
  f.sp -= 3;
  Extended& slot = f.s[f.sp];
  switch (IntegerOf(slot)) {
    case thCopy: Store(slot, CopyText(TextOfIndex(a), IntegerOf(b), IntegerOf(c))); break;
    case thConvertTemp: slot = ConvertTemp(a, b, c); break;
    case thRandom:
      if (f.routine == 0) {
        RaiseError(kErrRandomOutsideRoutine);
        slot = kFailValue;
      } else {
        slot = RandomValue(a, b, c);
      }
      break;
    default: RaiseError(kErrMissingOperator); break;
  }
}

}  // namespace

bool UnitSystemMatches(int32_t code) {
  const TUnitSettingsRec& u = UnitSettings;
  const bool english = EnglishUnits(u), si = !english;
  switch (code) {
    case 1: return si;
    case 2: return english;
    case 3: return !MolarUnits(u);
    case 4: return MolarUnits(u);
    case 5: return !RadianAngles(u);
    case 6: return RadianAngles(u);
    case 7: return si && PressureChoice(u) == 0;
    case 8: return si && PressureChoice(u) == 1;
    case 9: return english && PressureChoice(u) == 0;
    case 10: return english && PressureChoice(u) == 1;
    case 11: return si && !AbsoluteTemperatures(u);
    case 12: return si && AbsoluteTemperatures(u);
    case 13: return english && !AbsoluteTemperatures(u);
    case 14: return english && AbsoluteTemperatures(u);
    case 15: return PressureChoice(u) == 2;
    case 16: return PressureChoice(u) == 3;
    case 17: return KilojouleUnits(u);
    default: return false;
  }
}

void RunFunctionOpcode(TEvalFrame& f, int32_t opcode) {
  switch (opcode) {
    case opErrorWarning: ErrorOrWarning(f); break;
    case opBessel: Bessel(f); break;
    case opConvert: Convert(f); break;
    case opComplexPart: RefuseWithHelp(f, kErrComplexOnly, kHelpComplexPart, kFailValue); break;
    case opPolarToRect: RefuseWithHelp(f, kErrComplexOnly, 0, kFailValue); break;
    case opArrayElement: ArrayElement(f); break;
    case opOneArgFamily: OneArgument(f); break;
    case opUnitSystem:
      if (HasSlots(f, 1)) f.s[f.sp] = UnitSystemMatches(IntegerOf(f.s[f.sp])) ? 1 : 0;
      break;
    case opTwoArgFamily:
      if (f.sp >= 3 && IntegerOf(f.s[f.sp - 2]) == taIntegralValue) {
        IntegralValueFunction(f);
      } else {
        TwoArguments(f);
      }
      break;
    case opThreeArgFamily: ThreeArguments(f); break;
    case opUserFunction: CallUserRoutine(f); break;
    case opModuleName: CallModule(f); break;
    case opExternalProcedure: ExternalProcedureOpcode(f); break;
    case opExternalFunction: ExternalFunctionOpcode(f); break;
    case opIntegral: IntegralFunction(f); break;
    case opInterpolate: InterpolateFunction(f); break;
    case opInterpolate2D: Interpolate2DFunction(f); break;
    case opLookup: LookupFunction(f); break;
    case opLookupCol: LookupColFunction(f); break;
    case opLookupRow: LookupRowFunction(f); break;
    case opTableSum: TableSumFunction(f); break;
    case opTableValue: TableValueFunction(f); break;
    default:
      if (opcode >= opTemperature && opcode <= opDensity) RunPropertyOpcode(f, opcode);
      break;
  }
}

}  // namespace ombrel
