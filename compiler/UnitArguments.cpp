/*
 * Rewrites the arguments of certain built-in calls inside the statement text, so that later stages
 * meet numbers and codes in place of unit words and variable names. Each compile routine takes
 * 1-based positions from the call's scan, resolves what stands between them through the string
 * list or the variable table, and splices the result in with one replacement. Those positions
 * describe the text before the splice, so they must be read first. ErrorNumber links the steps:
 * once it is set, the routines leave the argument text as written.
 */
#include "compiler/UnitArguments.h"

#include <cstdlib>
#include <string_view>

#include "compiler/BuiltinCalls.h"
#include "compiler/TextMatching.h"
#include "compiler/DuplicateLoops.h"
#include "compiler/IntegralTableSetup.h"
#include "compiler/NameResolver.h"
#include "compiler/Names.h"
#include "compiler/StatementText.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/FunctionCatalog.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/TextServices.h"
#include "core/UnitConversion.h"
#include "core/VariableIndex.h"

namespace ombrel {

bool ConversionWarningShown = false;

void ResetCompilerFlags() {
  ConversionWarningShown = false;
  DuplicateWarningShown = false;
  IntegralTableLastWritten.clear();
}

namespace {

// Lies below kUnitTextOffset, which is how UnitArgument and CompileConvert tell an unresolved text
// from a real code.
constexpr int32_t kUnknownText = 1;
// Stands for the factor when a unit is known only at run time.
constexpr const char* kFactorAtRunTime = "9999";
constexpr const char* kOmittedSeed = "99999";


// Characters `from` to `to` (1-based, inclusive) of the statement.
std::string TextBetween(const std::string& text, int32_t from, int32_t to) {
  // A reversed range would turn into a huge unsigned length and copy the rest of the statement.
  if (to < from) return std::string();
  return text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

// The unit argument as the call will hold it: its code when the text is known,
// else the argument as written.
std::string UnitArgument(int32_t code, const std::string& written) {
  // With the offset of 20000, code 20012 is written as "20012", while code 1 keeps the argument's
  // own text, such as a string variable's name.
  return code >= kUnitTextOffset ? std::to_string(code) : written;
}

// The name must be one a variable may have: no operator may slip into the
// variable table through these arguments.
int32_t FindOrAddNamedVariable(const std::string& name, int32_t at) {
  CheckVariableName(name);
  if (ErrorNumber != 0) return 0;
  // The table receives the first and last character of the name within the equation: a four-letter
  // name at 12 spans 12 to 15.
  const int32_t position = EquationTextPosition(at);
  return FindOrAddVariable(CutTo(name, kNameCapacity), position, position + static_cast<int32_t>(name.size()) - 1);
}

// CONVERT converts differences: between two temperature scales it is seldom
// what was meant, which a note says once per model.
void NoteTemperatureDifference(const std::string& from, const std::string& to) {
  auto isScale = [](const std::string& unit) {
    return unit.size() == 1 && std::string_view("FCRK").find(UpCaseChar(unit[0])) != std::string_view::npos;
  };
  // The flag is set only once the note is really shown, so a call suppressed by the preference or
  // the mode does not use it up.
  if (ConversionWarningShown || !isScale(from) || !isScale(to) || DistributableMode || !Preferences.DisplayWarnings)
    return;
  // The note is no error: the help topic of a failure already set stays.
  const int32_t help = ErrorHelpContext;
  ErrorHelpContext = kHelpConvertTemp;
  ShowAlert(GetMessageText(kMsgTemperatureDifference), akWarningOK, false);
  ErrorHelpContext = help;
  ConversionWarningShown = true;
}

}  // namespace

void ResolveUnitText(std::string& text, int32_t at, bool upperCaseLiteral, int32_t& code) {
  code = kUnknownText;
  // The trailing "$" alone marks a string variable; a quoted literal ends in its quote and takes
  // the path below.
  if (!text.empty() && text.back() == '$') {
    Extended value = 0;
    bool known = false;
    if (CurrentFuncProc != 0) {
      const TLocalVariableRec* local = LocalVariableNamed(text);
      // A local is judged by its value alone, without a Status test: 1 counts as not known, 2 as
      // an index into the string list.
      known = local && local->Value > 1.1L;
      if (local) value = local->Value;
    } else {
      const int32_t v = FindOrAddNamedVariable(text, at);
      if (ErrorNumber != 0 || v == 0) return;
      const TVariableRec& var = CurrentProgramUnit->Var(v);
      known = var.Status == -1;
      value = var.Value;
    }
    const int32_t index = RoundToInt32(value);
    // An index outside the list is no text known now: the evaluator reads it.
    if (!known || index < 1 || index > StringValueCount()) return;
    text = GetStringValue(index);
    // Index 12 gives code 20012. The variable's text is taken as stored, since upperCaseLiteral
    // applies to literals only.
    code = index + kUnitTextOffset;
    // The code now holds the variable's text of this compile.
    MarkStatementForRecompile();
    return;
  }
  StripQuotes(text);
  if (ErrorNumber != 0) return;
  if (upperCaseLiteral) text = AnsiUpperCase(text);
  // The sign of the stored index is dropped, so 7 and -7 both give 20007 and the code cannot fall
  // below the offset.
  code = std::abs(StoreStringValue(text)) + kUnitTextOffset;
}

// Turns two arguments into three: factor, source unit, target unit. Feet to metres, for instance,
// puts 0.3048 in front of the two unit codes. If either unit is a variable not yet known, the
// placeholder factor goes in and that variable's name stays for the evaluator.
void CompileConvert(TBuiltinCall& call) {
  std::string& text = call.Frame.Text;
  const TArgumentScan& scan = call.Scan;
  std::string from, to;
  if (scan.LastSeparator > 0) {
    from = TextBetween(text, scan.Open + 1, scan.LastSeparator - 1);
    to = TextBetween(text, scan.LastSeparator + 1, scan.Close - 1);
  }
  if (scan.Count != 2) {
    ErrorHelpContext = kHelpConvert;
    RaiseError(kErrConvertArguments);
  } else {
    // ResolveUnitText overwrites its argument, so the original spelling is kept for a unit that
    // stays unresolved.
    const std::string writtenFrom = from, writtenTo = to;
    // A bare "$" is a unit here; without the quotes its last character would make it pass for a
    // string variable.
    if (from == "$") from = "'$'";
    if (to == "$") to = "'$'";
    int32_t fromCode = kUnknownText, toCode = kUnknownText;
    ResolveUnitText(from, scan.Open + 1, false, fromCode);
    if (ErrorNumber == 0) ResolveUnitText(to, scan.LastSeparator + 1, false, toCode);
    std::string factorText = kFactorAtRunTime;
    if (ErrorNumber == 0 && fromCode >= kUnitTextOffset && toCode >= kUnitTextOffset) {
      // The whole factor, not its six-digit text: the compile, the run and
      // the units check must use one value.
      Extended factor = 1;
      ConvertUnits(from, to, factor, factorText);
      if (ErrorNumber == 0) factorText = ExactNumberText(factor);
    }
    if (ErrorNumber == 0) {
      ReplaceStatementText(text, scan.Open + 1, scan.Close - scan.Open - 1,
                           factorText + ArgumentSeparatorText() + UnitArgument(fromCode, writtenFrom) + ArgumentSeparatorText() +
                               UnitArgument(toCode, writtenTo));
    }
  }
  // Compares the resolved texts, so a variable known to hold "C" counts as a scale too. It is also
  // reached after an error.
  NoteTemperatureDifference(from, to);
}

// Only the two scales are replaced; the temperature after the last separator stays untouched. In
// CONVERTTEMP(C,F,100) the separators are at 14 and 16, so three characters from 13 on are
// exchanged.
void CompileConvertTemp(TBuiltinCall& call) {
  std::string& text = call.Frame.Text;
  const TArgumentScan& scan = call.Scan;
  if (scan.Count != 3) {
    ErrorHelpContext = kHelpConvertTemp;
    RaiseError(kErrConvertTempArguments);
    return;
  }
  if (scan.FirstSeparator == 0 || scan.LastSeparator == scan.FirstSeparator) {
    ErrorHelpContext = kHelpConvertTemp;
    RaiseError(kErrSyntax);
    return;
  }
  const std::string writtenFrom = Trim(TextBetween(text, scan.Open + 1, scan.FirstSeparator - 1));
  const std::string writtenTo = Trim(TextBetween(text, scan.FirstSeparator + 1, scan.LastSeparator - 1));
  std::string from = writtenFrom, to = writtenTo;
  int32_t fromCode = kUnknownText, toCode = kUnknownText;
  // Literals are upper-cased so that "c" and "C" store the same text and get the same code.
  ResolveUnitText(from, scan.Open + 1, true, fromCode);
  if (ErrorNumber == 0) ResolveUnitText(to, scan.FirstSeparator + 1, true, toCode);
  if (ErrorNumber != 0) return;
  ReplaceStatementText(text, scan.Open + 1, scan.LastSeparator - scan.Open - 1,
                       UnitArgument(fromCode, writtenFrom) + ArgumentSeparatorText() + UnitArgument(toCode, writtenTo));
}

void CompileUnitSystem(TBuiltinCall& call) {
  std::string& text = call.Frame.Text;
  const size_t open = static_cast<size_t>(call.Scan.Open - 1);
  auto wrongWord = [] {
    ErrorHelpContext = kHelpUnitSystem;
    RaiseError(kErrUnitSystemWord);
  };
  if (open + 1 >= text.size() || text[open + 1] != '\'') {
    wrongWord();
    return;
  }
  const size_t closing = text.find('\'', open + 2);
  if (closing == std::string::npos) {
    RaiseError(kErrMissingQuote);
    return;
  }
  // Only the first two letters count, in either case; the matching entry's index, from 1 up,
  // becomes the argument.
  const std::string word = CutTo(AnsiUpperCase(std::string_view(text).substr(open + 2, closing - open - 2)), 2);
  for (size_t k = 1; k < UnitSystemWords.size(); ++k) {
    if (word != UnitSystemWords[k]) continue;
    // The replaced span includes both quotes: open + 2 is the 1-based place of the opening one.
    ReplaceStatementText(text, static_cast<int32_t>(open + 2), static_cast<int32_t>(closing - open), std::to_string(k));
    return;
  }
  wrongWord();
}

// Inserts the seed just before the closing parenthesis, so RANDOM(0,1) becomes RANDOM(0,1,99999).
// With any other argument count the text and any error already set are left alone.
void CompileRandomSeed(TBuiltinCall& call) {
  if (call.Scan.Count != 2) return;
  ReplaceStatementText(call.Frame.Text, call.Scan.Close, 0, ArgumentSeparatorText() + kOmittedSeed);
  // The seed is optional: the count check's error does not hold.
  ClearError();
  ErrorHelpContext = 0;
}

void CompileIntegralValue(TBuiltinCall& call) {
  std::string& text = call.Frame.Text;
  const TArgumentScan& scan = call.Scan;
  // The second condition catches an empty name, where the parenthesis directly follows the
  // separator.
  if (scan.FirstSeparator == 0 || scan.Close <= scan.FirstSeparator + 1) {
    RaiseError(kErrFunctionFormat, "IntegralValue");
    return;
  }
  std::string name = TextBetween(text, scan.FirstSeparator + 1, scan.Close - 1);
  // Quotes around the name are optional; the length test keeps a single quote character from being
  // taken as a pair.
  if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') name = name.substr(1, name.size() - 2);
  const int32_t v = FindOrAddNamedVariable(name, scan.FirstSeparator + 1);
  if (ErrorNumber != 0) return;
  ReplaceStatementText(text, scan.FirstSeparator + 1, scan.Close - scan.FirstSeparator - 1, std::to_string(v));
}

void CompileUncertaintyOf(TBuiltinCall& call) {
  std::string& text = call.Frame.Text;
  // The 1-based position of the parenthesis is also the 0-based index of the character after it.
  const size_t start = static_cast<size_t>(call.Scan.Open);
  size_t end = start;
  while (end < text.size() && OperatorWord(text[end]) == 0) ++end;
  // The name must run right up to the closing parenthesis; any other operator character before it
  // is a syntax error.
  if (end >= text.size() || text[end] != ')') {
    RaiseError(kErrSyntax);
    return;
  }
  std::string name = text.substr(start, end - start);
  StripQuotes(name);
  if (ErrorNumber != 0) return;
  const int32_t v = FindOrAddNamedVariable(name, static_cast<int32_t>(start + 1));
  if (ErrorNumber != 0) return;
  // The name stays, without its quotes, and the number is added after it: X stored as variable 37
  // becomes X,37.
  ReplaceStatementText(text, static_cast<int32_t>(start + 1), static_cast<int32_t>(end - start),
                       name + ArgumentSeparatorText() + std::to_string(v));
}

}  // namespace ombrel
