#include "compiler/PropertyCalls.h"

#include <cstring>
#include <memory>
#include <string>

#include "compiler/BuiltinCalls.h"
#include "compiler/TextMatching.h"
#include "compiler/NameResolver.h"
#include "compiler/Names.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/ModelRecords.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/PropertyCatalog.h"
#include "core/StringValues.h"
#include "core/Substance.h"
#include "properties/SubstanceFactory.h"

namespace ombrel {

namespace {

constexpr int32_t kMoistAirIndex = 2;
constexpr int32_t kMaxGivenProperties = 3;

// The substance argument of a call as the translator will read it: a quoted
// name, a string variable, or 0 for the placeholder written as a name.
struct TSubstanceArgument {
  std::string text;
  int32_t nameIndex = 0;
};

void SyntaxError() {
  RaiseError(kErrPropertySyntax);
  ErrorHelpContext = kHelpPropertyFunction;
}

// The substance written from `start` (1-based, after the "("): looked up in
// FluidTable, taken out of the statement with the character after it, and
// returned as its index; -1 after an error.
int32_t CompileSubstanceArgument(std::string& text, int32_t start, bool substanceOnly, TSubstanceArgument& arg) {
  // A call of the state functions whose list closes before any separator has
  // no given property: its substance ends at the ")" too.
  const size_t from = static_cast<size_t>(start - 1);
  const size_t end = substanceOnly ? text.find(')', from) : text.find_first_of(ArgumentSeparatorText() + ")", from);
  if (end == std::string::npos || (!substanceOnly && text[end] == ')')) {
    SyntaxError();
    return -1;
  }
  const std::string written = text.substr(from, end - from);
  std::string name = written;
  if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') name = name.substr(1, name.size() - 2);
  CutInPlace(name, kFluidNameCapacity);

  const bool stringVariable =
      (!name.empty() && name.back() == '$') ||
      (!name.empty() && name.back() == ']' && name.find("$[") != std::string::npos);
  arg.text = stringVariable ? name : std::string("0");
  arg.nameIndex = 0;
  const int32_t index = FindFluid(stringVariable ? std::string("DEFER") : name, 0);
  if (index < 0) {
    RaiseError(kErrUnknownSubstance, name);
    ErrorHelpContext = kHelpUnknownSubstance;
    return -1;
  }
  if (index > 0) {
    const std::string& spelling = FluidTable[static_cast<size_t>(index)].Name;
    RecaseName(name, spelling, EquationTextPosition(start), rkKeyword);
    arg.text = "'" + spelling + "'";
    arg.nameIndex = StoreStringValue(spelling);
  }
  ReplaceStatementText(text, start, static_cast<int32_t>(written.size()) + 1, "");
  if (substanceOnly) ReplaceStatementText(text, start - 1, 1, "");
  return index;
}

// The given properties from `start` to the call's ")": each "letter=" leaves
// its value as an argument and its kind in the object; the substance argument
// goes last. Errors 27 and 28.
void CompilePropertyIndicators(std::string& text, int32_t start, TSubstance& object, const TSubstanceArgument& arg) {
  int32_t depth = 1, count = 0;
  size_t i = static_cast<size_t>(start - 1);
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') {
      const size_t closing = text.find('\'', i + 1);
      if (closing == std::string::npos) break;
      i = closing;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) break;
    } else if (c == '=' && depth == 1) {
      const char letter = i >= 1 ? UpCaseChar(text[i - 1]) : '\0';
      const char before = i >= 2 ? text[i - 2] : '\0';
      const char* found = letter != '\0' ? std::strchr(kPropertyIndicators, letter) : nullptr;
      const int32_t kind = found ? static_cast<int32_t>(found - kPropertyIndicators) + 1 : 0;
      const bool moistAirKind = kind >= pkWetBulb;
      if (kind == 0) ErrorHelpContext = kHelpPropertyFunction;
      if (before != (count == 0 ? '(' : ArgumentSeparator) || kind == 0 || letter == 'C' || letter == 'K' ||
          (moistAirKind && object.SubstanceIndex != 0 && object.SubstanceIndex != kMoistAirIndex) ||
          count == kMaxGivenProperties) {
        RaiseError(kErrPropertyIndicator);
        return;
      }
      object.InputKinds[static_cast<size_t>(count++)] = kind;
      object.InputCount = count;
      ReplaceStatementText(text, static_cast<int32_t>(i), 2, "");
      i -= 2;
    }
  }
  if (i >= text.size() || count == 0) {
    SyntaxError();
    return;
  }
  ReplaceStatementText(text, static_cast<int32_t>(i + 1), 0, ArgumentSeparatorText() + arg.text);
}

// The calls whose slot the compiler tries once with dummy inputs.
bool IsTestCalled(int32_t opcode, int32_t subCode) {
  switch (opcode) {
    case opTransportFamily: return subCode >= tcSpecHeat && subCode <= tcPrandtl;
    case opConstantFamily: return subCode >= kcMolarMass && subCode <= kcDipole;
    case opSaturationFamily: return subCode == satTSat;
    default: return (opcode >= opTemperature && opcode <= opQuality) || opcode == opDensity;
  }
}

// Appends the object to the statement's chain, in the order of the calls.
TSubstance* LinkObject(std::unique_ptr<TSubstance> object) {
  TEquationRec* eq = CurrentEquation;
  if (!eq) {
    RaiseError(kErrStackError);
    return nullptr;
  }
  std::unique_ptr<TPropertyObject>* link = &eq->OwnSide().PropertyObjects;
  while (*link) link = &(*link)->NextObject;
  TSubstance* linked = object.get();
  *link = std::move(object);
  return linked;
}

}  // namespace

bool CompilePropertyCall(TNameFrame& frame) {
  if (!frame.IsCall) return false;
  const int32_t function = FindPropertyFunction(frame.UpperName);
  if (function == 0) return false;
  const TFunctionCatalogRec& record = *PropertyFunctionCatalog[static_cast<size_t>(function)];
  const int32_t opcode = record.Opcode, subCode = record.SubCode;
  const bool substanceOnly = PropertyArgumentTemplate(function) == -1;
  RecaseName(frame.Name, PropertyFunctionSpelling(function), EquationTextPosition(frame.Start), rkFunction);

  std::string& text = frame.Text;
  ReplaceStatementText(text, frame.Start, frame.End - frame.Start + 1, std::string(1, static_cast<char>(opcode)));
  const int32_t open = frame.Start + 1;
  TSubstanceArgument arg;
  const int32_t index = CompileSubstanceArgument(text, open + 1, substanceOnly, arg);
  if (ErrorNumber != 0 || index < 0) return true;

  std::unique_ptr<TSubstance> made;
  NewSubstance(index, made);
  if (ErrorNumber < 0) {
    // A warning of the constructor: shown, and the compile goes on.
    if (Preferences.DisplayWarnings) ShowAlert(ErrorText, 4, false);
    ClearError();
    ErrorHelpContext = 0;
  }
  if (ErrorNumber > 0 || !made) return true;
  made->NameIndex = arg.nameIndex;
  made->PropertyCode = opcode;
  TSubstance* object = LinkObject(std::move(made));
  if (!object) return true;

  if (substanceOnly) {
    ReplaceStatementText(text, open, 0, "(" + arg.text + ")");
  } else {
    CompilePropertyIndicators(text, open + 1, *object, arg);
    if (ErrorNumber != 0) return true;
  }
  // A property the substance does not offer, or given properties that do not
  // fix its state, fail the equation now rather than at every solve. The flag
  // is cleared for every call: the ideal gases are made with it set. A
  // substance named by a string variable is not known yet: its placeholder,
  // the base object, would refuse the saturation functions of every fluid.
  object->Quiet = 1;
  if (IsTestCalled(opcode, subCode) && index > 0)
    CallSubstanceSlot(*object, PropertySlotOf(opcode, subCode), {1, 1, 1});
  object->Quiet = 0;
  if (ErrorNumber > 0) return true;
  if (subCode > 0) ReplaceStatementText(text, open + 1, 0, std::to_string(subCode) + ArgumentSeparatorText());
  frame.Position = frame.Start - 1;
  return true;
}

}  // namespace ombrel
