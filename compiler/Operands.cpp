/*
 * Turns names into operand words of the current code and, once a statement is complete, recognises
 * plain assignments such as x = 5 and settles them. The emitting functions add a variable or local
 * if needed, then append its tag and number with EmitCode. SettleConstantEquation relies on the
 * finished code of CurrentEquation: it compares the sequence of words, gives units first and a
 * value second. In a program unit the value goes to SetKnownVariable, which takes variable and
 * equation out of what is to be solved; in a routine it is just stored in the local.
 */
#include "compiler/Operands.h"

#include <ctime>
#include <string_view>

#include "compiler/ArgumentRanges.h"
#include "compiler/TextMatching.h"
#include "compiler/NameResolver.h"
#include "compiler/Names.h"
#include "compiler/Subscripts.h"
#include "compiler/SyntaxCheck.h"
#include "compiler/Translator.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/BuiltInConstants.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Guesses.h"
#include "core/PostfixCode.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/UnitSettings.h"
#include "core/VariableIndex.h"

namespace ombrel {

// Units waiting for the statement on Line; SettleUnits gives them to a routine's local and then
// sets Line to 0.
TCommentUnitsRec CommentUnits;

namespace {

// BlockNumber of an equation that SetKnownVariable has settled.
constexpr int16_t kNoBlock = -32766;

bool HasRange(const std::string& name) {
  return (CallRangesAllowed || FunctionRangesAllowed) && name.find("..") != std::string::npos;
}

// The partner of a complex part: X_R and X_I hold each other's number.
void LinkComplexPartner(int32_t v, const std::string& upper, const char* otherSuffix) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  // The part compiled second makes the link. X_R alone finds no X_I and stays at 0; when X_I
  // follows, its call writes both numbers. An existing link is never changed here.
  if (unit->Var(v).ComplexPartner != 0) return;
  const int32_t other = FindVariable(upper.substr(0, upper.size() - 2) + otherSuffix);
  if (other <= 0) return;
  unit->Var(v).ComplexPartner = static_cast<int16_t>(other);
  unit->Var(other).ComplexPartner = static_cast<int16_t>(v);
}

int32_t EmitVariableAt(const std::string& name, int32_t fromChar, int32_t toChar) {
  const std::string cut = CutTo(name, kNameCapacity);
  const int32_t v = FindOrAddVariable(cut, fromChar, toChar);
  // Returns 0 with no code emitted, so callers must test the result before using it as a variable
  // number.
  if (v == 0 || ErrorNumber != 0) return 0;
  TProgramUnitRec* unit = CurrentProgramUnit;
  int32_t tag = tgVariable;
  if (unit->ComplexMode) {
    const std::string upper = UpperCase(cut);
    if (upper.size() >= 2 && upper.find("_R") == upper.size() - 2) {
      unit->Var(v).IsImaginary = 0;
      LinkComplexPartner(v, upper, "_I");
    } else if (EndsWithNoCase(upper, "_I")) {
      unit->Var(v).IsImaginary = 1;
      LinkComplexPartner(v, upper, "_R");
      // The imaginary part differs from the real one by its tag alone; the number after it is
      // again an ordinary variable number.
      tag = tgImaginaryPart;
    }
  }
  EmitCode(tag);
  EmitCode(v);
  return v;
}

std::string LocalTime(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  // strftime returns 0 when the text does not fit, which gives an empty string and not a cut one.
  const size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

TLocalVariableRec* LocalNumbered(int32_t number) {
  TFuncProcRec* routine = FuncProcAt(CurrentFuncProc);
  if (!routine) return nullptr;
  for (const auto& local : routine->Locals) {
    // Compares LocalNumber, so the order in which the locals are stored does not matter.
    if (local->LocalNumber == number) return local.get();
  }
  return nullptr;
}

const std::string* ConstantUnits(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(ConstantsList.size())) return nullptr;
  // Each constant has two unit texts: entry 1 for English units, entry 0 otherwise. The index is
  // the zero-based one that CompileBuiltinConstant puts into the code.
  return &ConstantsList[static_cast<size_t>(index)].Units[EnglishUnits(UnitSettings) ? 1 : 0];
}

// Compares the whole code, so a longer expression never passes. For x = 5 the words are
// tgVariable, the number, tgConstant, owEquals; for x = -5 owNegate stands before owEquals.
// tgConstant has no operand word in these shapes, its value being in Constants, while
// tgBuiltinConstant is followed by an index.
bool CodeIs(const std::vector<int32_t>& code, std::initializer_list<int32_t> shape) {
  if (code.size() != shape.size()) return false;
  size_t i = 0;
  for (int32_t w : shape) {
    // 0 in a shape stands for the operand word, which may be anything.
    if (w != 0 && code[i] != w) return false;
    ++i;
  }
  return true;
}

// The stored text before its first "=" (less a ":" at its end) is a name alone.
bool LeftSideIsName(const std::string& text) {
  // "x:=5" leaves "x:" and then "x". A text without "=" is tested whole.
  std::string left = text.substr(0, text.find('='));
  if (!left.empty() && left.back() == ':') left.pop_back();
  return left.find_first_of(TokenDelimiters) == std::string::npos;
}

void SettleUnits(TEquationRec& eq) {
  const std::vector<int32_t>& code = eq.Code;
  if (CurrentFuncProc == 0) {
    TProgramUnitRec* unit = CurrentProgramUnit;
    // The code may start with something other than a variable, so this test only keeps unit->Var
    // in range; the shapes below check the tag.
    if (!unit || code.size() < 2 || !unit->HasVariable(code[1])) return;
    TVariableRec& v = unit->Var(code[1]);
    if (CodeIs(code, {tgVariable, 0, tgBuiltinConstant, 0, owEquals})) {
      if (const std::string* units = ConstantUnits(code[3])) {
        v.Units = *units;
        v.AutoUnits = 0;
      }
    } else if (CodeIs(code, {tgVariable, 0, tgConstant, owEquals}) ||
               CodeIs(code, {tgVariable, 0, tgConstant, owNegate, owEquals})) {
      // ConstantUnits holds an index into the stored strings, and 0 means that the number came
      // without units; the variable then keeps those it has.
      if (!eq.ConstantUnits.empty() && eq.ConstantUnits[0] != 0) {
        v.Units = GetStringValue(eq.ConstantUnits[0]);
        v.AutoUnits = 0;
      }
    }
    return;
  }
  if (code.size() < 2 || code[0] != tgLocal) return;
  TLocalVariableRec* local = LocalNumbered(code[1]);
  if (!local) return;
  // Units from a comment on the same line go before those of a built-in constant.
  if (eq.Line == CommentUnits.Line && LeftSideIsName(eq.Text)) {
    local->Units = CommentUnits.Units;
    local->UnitsMark = 0;
    // Used up, so that a second statement on this line does not receive them too.
    CommentUnits.Line = 0;
  } else if (CodeIs(code, {tgLocal, 0, tgBuiltinConstant, 0, owEquals})) {
    if (const std::string* units = ConstantUnits(code[3])) {
      local->Units = *units;
      local->UnitsMark = 0;
    }
  }
}

}  // namespace

// Gives the statement's bounds as the variable's place, where CompileVariable works out those of
// the name itself.
int32_t EmitVariable(const std::string& name) { return EmitVariableAt(name, CurrentFromChar, CurrentToChar); }

void CompileVariable(TNameFrame& frame) {
  const std::string& name = frame.Name;
  const int32_t from = EquationTextPosition(frame.Start);
  const int32_t to = EquationTextPosition(frame.End);
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit) {
    RaiseError(kErrStackError);
    return;
  }
  if (!unit->ComplexMode) {
    if (name.size() > kNameCapacity) {
      RaiseError(kErrNameTooLong, CutTo(name, kNameCapacity));
    } else if (HasRange(name)) {
      // Each element of the range becomes an operand of its own, and all are reported at the place
      // of the written range.
      ListRangeElements(name, [&](const std::string& element) { EmitVariableAt(element, from, to); });
    } else {
      EmitVariableAt(name, from, to);
    }
    return;
  }
  const std::string upper = UpperCase(name);
  if (upper.size() == 1 && upper[0] == UpCaseChar(ImaginaryUnitLetter)) {
    EmitCode(tgImaginaryUnit);
    return;
  }
  // Three characters are needed so that something stands before the suffix: "X_R" is a part name,
  // "_R" is not. Part names and strings stay one variable, while other names are split in two
  // below.
  const bool partName = upper.size() >= 3 && (EndsWithNoCase(upper, "_R") || EndsWithNoCase(upper, "_I"));
  if (partName || upper.back() == '$') {
    const int32_t v = EmitVariableAt(name, from, to);
    if (v == 0) return;
    TVariableRec& var = unit->Var(v);
    var.IsString = upper.back() == '$' ? 1 : 0;
    // Two words of code mean that this variable is the statement's first operand, its tag and
    // number being all there is so far.
    if (CurrentEquation && CurrentEquation->Code.size() == 2) {
      if (var.IsImaginary) {
        CurrentEquation->SingleOperand = 1;
      } else {
        CurrentEquation->RealPartMark = 1;
      }
    }
    return;
  }
  // In complex mode a plain X stands for two variables, X_r and X_i, emitted in that order. While
  // CallRangesAllowed is set only X_r is emitted here, and an error on the first part stops the
  // second.
  EmitVariableAt(name + "_r", from, to);
  if (ErrorNumber == 0 && !CallRangesAllowed) EmitVariableAt(name + "_i", from, to);
}

void CompileLocal(TNameFrame& frame) {
  if (frame.ArrayElementForm) {
    RewriteAsArrayElement(frame);
    return;
  }
  // The same reckoning as EquationTextPosition without the statement's start, so the offset counts
  // from the statement: a name at Start 2 has offset 0 when RewriteOffset is 0.
  const int32_t offset = frame.Start - 2 + RewriteOffset;
  auto emitLocal = [offset](const std::string& element) {
    const int32_t k = FindOrAddLocalVariable(element, offset);
    // A local that could not be added must leave no tag in the code.
    if (ErrorNumber != 0) return;
    EmitCode(tgLocal);
    EmitCode(k);
  };
  if (HasRange(frame.Name)) {
    ListRangeElements(frame.Name, emitLocal);
  } else {
    emitLocal(frame.Name);
  }
}

bool CompileBuiltinConstant(const std::string& name) {
  if (name.empty() || name.back() != '#') return false;
  const std::string upper = UpperCase(name);
  for (size_t k = 0; k < ConstantsList.size(); ++k) {
    if (UpperCase(ConstantsList[k].Name) != upper) continue;
    EmitCode(tgBuiltinConstant);
    EmitCode(static_cast<int32_t>(k));
    return true;
  }
  return false;
}

bool CompileSpecialName(const std::string& name) {
  // Every special name ends in "#" or "$": other names need no upper-case copy.
  if (name.empty() || (name.back() != '#' && name.back() != '$')) return false;
  const std::string upper = UpperCase(name);
  if (upper == "TABLERUN#") {
    EmitCode(tgRunNumber);
    // Outside a routine there is nothing to mark; the operand alone is emitted.
    if (TFuncProcRec* routine = FuncProcAt(CurrentFuncProc)) routine->UsesRunNumber = 1;
    return true;
  }
  if (upper == "TABLENAME$") {
    EmitCode(tgTableName);
    return true;
  }
  if (upper == "DATE$" || upper == "TIME$") {
    // The system's short date and long time formats.
    AddStringConstant(StoreStringValue(LocalTime(upper == "DATE$" ? "%x" : "%X")));
    // The date or time goes into the code as a fixed string. Without the mark the next reading
    // would reuse the old one.
    MarkStatementForRecompile();
    return true;
  }
  return false;
}

void SettleConstantEquation() {
  TEquationRec* eq = CurrentEquation;
  // A calculator line changes nothing of the model's variables.
  if (!eq || SingleStatementMode) return;
  SettleUnits(*eq);
  // A statement that failed keeps its first error; it sets nothing.
  if (DetachedCompile || ErrorNumber != 0) return;
  const std::vector<int32_t>& code = eq->Code;
  if (CurrentFuncProc != 0) {
    // A single constant is required because only Constants[0] is read below; the statement itself
    // stays part of the routine.
    if (eq->Constants.size() != 1) return;
    TLocalVariableRec* local = code.size() >= 2 ? LocalNumbered(code[1]) : nullptr;
    if (!local) return;
    if (CodeIs(code, {tgLocal, 0, tgConstant, owEquals})) local->Value = eq->Constants[0];
    if (CodeIs(code, {tgLocal, 0, tgConstant, owNegate, owEquals})) local->Value = -eq->Constants[0];
    return;
  }
  Extended value = 0;
  if (eq->Constants.size() == 1 && CodeIs(code, {tgVariable, 0, tgConstant, owEquals})) {
    value = eq->Constants[0];
  } else if (eq->Constants.size() == 1 && CodeIs(code, {tgVariable, 0, tgConstant, owNegate, owEquals})) {
    value = -eq->Constants[0];
  } else if (!eq->Side().StringConstants.empty() && CodeIs(code, {tgVariable, 0, tgStringConstant, owEquals})) {
    // The value of a string variable is the index of its text among the stored strings.
    value = eq->Side().StringConstants[0];
  } else {
    return;
  }
  SetKnownVariable(value);
}

void SetKnownVariable(Extended value) {
  TEquationRec* eq = CurrentEquation;
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!eq || !unit || eq->Code.size() < 2) return;
  const int32_t v = eq->Code[1];
  if (!unit->HasVariable(v)) return;
  // Slots count from 1. A variable in one of them belongs to an integration and cannot also be
  // fixed by an equation.
  for (int32_t slot = 1; slot <= unit->IntegrationVarCount && slot <= kMaxIntegrationVars; ++slot) {
    if (unit->IntegrationVars[static_cast<size_t>(slot)].VariableNumber == v) {
      RaiseError(kErrIntegrationVariable, unit->Var(v).Name);
      return;
    }
  }
  TVariableRec& var = unit->Var(v);
  // A negative status means known. After x = 5 a second x = 6 raises the error and the value stays
  // 5.
  if (var.Status < 0) {
    RaiseError(kErrAlreadySet, var.Name);
    return;
  }
  var.Value = value;
  if (!CheckOnlyCompile) {
    // A bound may be given by another variable, whose present value is copied; without one the
    // stored bound stays.
    if (unit->HasVariable(var.LowerVar)) var.Lower = unit->Var(var.LowerVar).Value;
    if (unit->HasVariable(var.UpperVar)) var.Upper = unit->Var(var.UpperVar).Value;
  }
  var.Value = value;
  var.Status = -1;
  eq->LeftOutFlag = 1;
  eq->Residual = 0;
  eq->RelativeResidual = 0;
  eq->BlockNumber = kNoBlock;
  // Variable and equation have to go together to keep the unit square: 3 equations in 3 active
  // variables become 2 in 2. Doing only one of the two would upset the count.
  RemoveFromVarOrder(v);
  --unit->EquationCount;
}

}  // namespace ombrel
