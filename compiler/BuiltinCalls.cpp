#include "compiler/BuiltinCalls.h"

#include <memory>
#include <vector>

#include "compiler/ArgumentRanges.h"
#include "compiler/TextMatching.h"
#include "compiler/DuplicateLoops.h"
#include "compiler/IntegralForm.h"
#include "compiler/NameResolver.h"
#include "compiler/Names.h"
#include "compiler/RoutineCalls.h"
#include "compiler/StatementText.h"
#include "compiler/SyntaxCheck.h"
#include "compiler/TableForms.h"
#include "compiler/Translator.h"
#include "compiler/UnitArguments.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FunctionCatalog.h"
#include "core/ModelRecords.h"
#include "core/PostfixCode.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "evaluator/externals/ExternalRoutines.h"

namespace ombrel {

namespace {

constexpr int32_t kListCallKind = -3;
constexpr size_t kIndexExpressionCapacity = 255;
// Far more terms than a model writes out, and few enough that a mistyped limit
// cannot make the compiler build millions of them.
constexpr int64_t kMaxIndexFormTerms = 100000;

// A list-function call's argument list, linked into the statement's call list 2.
TArgListRec* NewListCall(const std::string& name) {
  std::unique_ptr<TArgListRec> head;
  TArgListRec* list = NewArgList(kListCallKind, name, head);
  if (!list) return nullptr;
  AppendBuiltinCall(head);
  return ErrorNumber == 0 ? list : nullptr;
}

// Scans the list into a new list call and writes the count of its values as
// the last argument: MIN, MAX, AVERAGE and the list forms of SUM and PRODUCT.
void CompileListArguments(TBuiltinCall& call) {
  TArgListRec* list = NewListCall(call.Record.Name);
  if (!list) return;
  FunctionRangesAllowed = true;
  ScanArgumentList(call.Frame.Text, call.Scan.Open, false, list, call.Scan);
  if (ErrorNumber != 0) return;
  ReplaceStatementText(call.Frame.Text, call.Scan.Close, 0, ArgumentSeparatorText() + std::to_string(call.Scan.Count));
}

void CompileArguments(TBuiltinCall& call) {
  std::string& text = call.Frame.Text;
  const TFunctionCatalogRec& record = call.Record;
  const int32_t open = call.Frame.End + 1;
  switch (record.Opcode) {
    case opListFunction:
      call.Scan.Open = open;
      CompileListArguments(call);
      return;
    case opErrorWarning: {
      // The message text leaves the list and comes back as its StringValues
      // index in front: ERROR('Too hot', T) becomes ERROR(k, T).
      ScanArgumentList(text, open, true, nullptr, call.Scan);
      if (ErrorNumber != 0) return;
      // A text written after the value leaves the value's separator behind;
      // the list may end in an empty argument only when it has no value.
      const int32_t close = call.Scan.Close;
      if (close - 1 > open && text[static_cast<size_t>(close - 2)] == ArgumentSeparator) {
        ReplaceStatementText(text, close - 1, 1, "");
      }
      int32_t k = call.Scan.StringResult;
      if (call.Scan.Count == 1 && k == 0 && text.find('$') != std::string::npos) k = -1;
      ReplaceStatementText(text, open + 1, 0, IntegerText(k) + ArgumentSeparatorText());
      return;
    }
    case opArrayElement:
      ScanArgumentList(text, open, false, nullptr, call.Scan);
      if (ErrorNumber != 0) return;
      ReplaceStatementText(text, call.Scan.Close, 0, ArgumentSeparatorText() + std::to_string(call.Scan.Count));
      return;
    default:
      ScanArgumentList(text, open, false, nullptr, call.Scan);
      // The table forms check their own argument counts.
      if (ErrorNumber != 0 || record.ArgumentCount == kIndexFormArguments ||
          (IsTableForm(record.Opcode) && record.Opcode != opTableValue))
        return;
      if (record.Opcode == opIntegral) {
        const int32_t n = call.Scan.Count;
        if (n != 2 && n != 4 && n != 5) RaiseError(kErrIntegralArguments);
        return;
      }
      if (call.Scan.Count != record.ArgumentCount) {
        ErrorHelpContext = record.HelpContext;
        RaiseError(kErrArgumentCount, AnsiLowerCase(record.Name), std::to_string(record.ArgumentCount));
      }
      return;
  }
}

// Every whole-word occurrence of `word` in `text` replaced by `by`.
void ReplaceWholeWords(std::string& text, const std::string& word, const std::string& by) {
  if (word.empty()) return;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) {
    if (IsWholeWordAt(word, text, static_cast<int32_t>(at + 1), DelimiterSet)) {
      text.replace(at, word.size(), by);
      at += by.size();
    } else {
      ++at;
    }
  }
}

// A limit as written, for the integer evaluation, which knows the minus sign only.
std::string LimitText(std::string text) {
  for (char& c : text) {
    if (c == kUnaryMinus) c = '-';
  }
  return text;
}

// The expression of an index form with the index taken out: the pieces of text
// between its occurrences, and whether each occurrence stands in a subscript.
struct TIndexTemplate {
  std::vector<std::string> pieces;  // one more than the occurrences
  std::vector<bool> inSubscript;
};

TIndexTemplate MakeIndexTemplate(const std::string& expression, const std::string& upperIndex) {
  TIndexTemplate t;
  const std::string upper = UpperCase(expression);
  size_t done = 0;
  int32_t brackets = 0;
  for (size_t i = 0; i < upper.size(); ++i) {
    if (upper[i] == '[') ++brackets;
    if (upper[i] == ']') --brackets;
    if (upper.compare(i, upperIndex.size(), upperIndex) != 0 ||
        !IsWholeWordAt(upperIndex, upper, static_cast<int32_t>(i + 1), DelimiterSet))
      continue;
    t.pieces.push_back(expression.substr(done, i - done));
    t.inSubscript.push_back(brackets > 0);
    done = i + upperIndex.size();
    i = done - 1;
  }
  t.pieces.push_back(expression.substr(done));
  return t;
}

// One term: the expression with the index's value in place of the index, in
// parentheses so that the operator joining the terms applies to each whole.
// A negative value is written with the unary minus, and outside a subscript in
// parentheses of its own, so that no operator stands right before it.
void AppendTerm(std::string& out, const TIndexTemplate& t, int64_t k) {
  const std::string digits = std::to_string(k < 0 ? -k : k);
  out += '(';
  for (size_t i = 0; i < t.pieces.size(); ++i) {
    out += t.pieces[i];
    if (i + 1 == t.pieces.size()) break;
    if (k >= 0) {
      out += digits;
    } else if (t.inSubscript[i]) {
      out += kUnaryMinus;
      out += digits;
    } else {
      out += '(';
      out += kUnaryMinus;
      out += digits;
      out += ')';
    }
  }
  out += ')';
}

void IndexFormError(const TBuiltinCall& call, int32_t number, const std::string& name, int32_t help) {
  ErrorHelpContext = help;
  RaiseError(number, name);
}

// NAME(expression, index=lower, upper): the terms for each index value become
// pieces that the translator reads in turn; the call's text ends at its "(".
// Error 233 when the arguments are not of that form.
void ExpandIndexForm(TBuiltinCall& call, char joiner) {
  std::string& text = call.Frame.Text;
  const TArgumentScan& scan = call.Scan;
  const int32_t help = joiner == '+' ? kHelpSum : kHelpProduct;
  const size_t open = static_cast<size_t>(scan.Open - 1);
  const size_t close = static_cast<size_t>(scan.Close - 1);
  const size_t split = static_cast<size_t>(scan.FirstSeparator - 1);
  size_t equals = std::string::npos, limitSplit = std::string::npos;
  if (scan.FirstSeparator > 0) {
    int32_t depth = 0, brackets = 0;
    for (size_t i = split + 1; i < close && limitSplit == std::string::npos; ++i) {
      const char c = text[i];
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (c == '[') ++brackets;
      if (c == ']') --brackets;
      // Both marks of the form stand outside nested calls: an "=" inside one
      // (SUM(a, SUM(i, i=1,3), b)) belongs to that call.
      const bool outside = depth == 0 && brackets == 0;
      if (c == '=' && outside && equals == std::string::npos) equals = i;
      if (c == ArgumentSeparator && outside && equals != std::string::npos) limitSplit = i;
    }
  }
  const bool partMissing = limitSplit == std::string::npos || split == open + 1 || equals == split + 1 ||
                           limitSplit == equals + 1 || limitSplit + 1 == close;
  if (partMissing) {
    IndexFormError(call, kErrIndexFormSyntax, call.Frame.Name, help);
    return;
  }
  const std::string expression = text.substr(open + 1, split - open - 1);
  const std::string index = text.substr(split + 1, equals - split - 1);
  const std::string lowerText = text.substr(equals + 1, limitSplit - equals - 1);
  const std::string upperText = text.substr(limitSplit + 1, close - limitSplit - 1);
  const std::string upperIndex = CutTo(UpperCase(index), kNameCapacity);
  if (IsDuplicateIndex(upperIndex)) {
    ErrorHelpContext = kHelpLimitCommand;
    RaiseError(kErrDuplicateIndexInUse, upperIndex, upperIndex, call.Record.Name + " function");
    return;
  }

  TEquationRec* eq = CurrentEquation;
  if (!eq) {
    RaiseError(kErrStackError);
    return;
  }
  auto record = std::make_unique<TIndexFormRec>();
  record->Expression = CutTo(expression, kIndexExpressionCapacity);
  record->LowerText = CutTo(lowerText, kNameCapacity);
  record->UpperText = CutTo(upperText, kNameCapacity);
  record->IndexName = CutTo(AnsiLowerCase(index), kNameCapacity);
  std::unique_ptr<TIndexFormRec>* tail = &eq->OwnSide().RangeRecords;
  while (*tail) tail = &(*tail)->Next;
  *tail = std::move(record);

  int32_t lower = 1, upper = 2;
  if (!DetachedCompile) {
    const std::string command = call.Record.Name;
    const std::string lowerLimit = LimitText(lowerText), upperLimit = LimitText(upperText);
    lower = EvaluateLimitText(lowerLimit, command);
    if (ErrorNumber != 0) return;
    upper = EvaluateLimitText(upperLimit, command);
    if (ErrorNumber != 0) return;
    // The stored text shows the limits' values, which hold only for this compile.
    for (const auto& [limit, value] : {std::pair{lowerLimit, lower}, std::pair{upperLimit, upper}}) {
      const std::string digits = std::to_string(value);
      if (limit == digits) continue;
      ReplaceWholeWords(eq->Text, limit, digits);
      MarkStatementForRecompile();
    }
  }
  if (PendingPieces) {
    IndexFormError(call, kErrIndexFormNested, UpperCase(call.Frame.Name), help);
    return;
  }
  if (upper < lower) {
    ErrorHelpContext = help;
    RaiseError(kErrLimitsReversed);
    return;
  }
  if (static_cast<int64_t>(upper) - lower + 1 > kMaxIndexFormTerms) {
    IndexFormError(call, kErrTooManyTerms, call.Record.Name, help);
    return;
  }

  const TIndexTemplate pattern = MakeIndexTemplate(expression, upperIndex);
  std::unique_ptr<TCodePieceRec>* next = &PendingPieces;
  for (int64_t k = lower; k <= upper; ++k) {
    auto piece = std::make_unique<TCodePieceRec>();
    AppendTerm(piece->Text, pattern, k);
    if (k < upper) {
      piece->Text += joiner;
      piece->Text += static_cast<char>(opNextPiece);
    } else {
      piece->Text += ArgumentSeparator;
      piece->Text += static_cast<char>(opIndexEnd);
      piece->Text += static_cast<char>(opIndexEnd);
      piece->Text.append(text, close, std::string::npos);
    }
    *next = std::move(piece);
    next = &(*next)->Next;
  }
  text.resize(open + 1);
  text += static_cast<char>(opNextPiece);
}

// SUM and PRODUCT: the index form, or else the list form, which compiles like
// MIN with its own sub-code.
void CompileSumOrProduct(TBuiltinCall& call, int32_t& opcode, int32_t& subCode) {
  const bool sum = opcode == opIndexSumStart;
  ExpandIndexForm(call, sum ? '+' : '*');
  if (ErrorNumber != kErrIndexFormSyntax) return;
  ClearError();
  opcode = opListFunction;
  subCode = sum ? lcSum : lcProduct;
  CompileListArguments(call);
  if (ErrorNumber != 0) return;
  const std::string_view arguments(call.Frame.Text.data() + call.Scan.Open,
                                   static_cast<size_t>(call.Scan.Close - call.Scan.Open - 1));
  if (arguments.find_first_of("+-*/^") != std::string_view::npos) {
    ErrorHelpContext = sum ? kHelpSum : kHelpProduct;
    RaiseError(kErrListFormOperation, sum ? "SUM" : "PRODUCT");
  }
}

// The forms whose arguments are rewritten before the call is translated. The
// unit and value forms check their own argument counts, so they also run after
// the general count check failed.
void CompileSpecialForms(TBuiltinCall& call, int32_t& opcode, int32_t& subCode) {
  const bool countFailed = ErrorNumber == kErrArgumentCount;
  if (ErrorNumber != 0 && !countFailed) return;
  switch (opcode) {
    case opIndexSumStart:
    case opIndexProductStart:
      CompileSumOrProduct(call, opcode, subCode);
      break;
    case opConvert:
      CompileConvert(call);
      break;
    case opIntegral:
      if (!countFailed) CompileIntegralForm(call);
      break;
    case opUnitSystem:
      if (!countFailed) CompileUnitSystem(call);
      break;
    case opTwoArgFamily:
      if (countFailed) break;
      if (subCode == taIntegralValue) CompileIntegralValue(call);
      if (subCode == taUncertaintyOf) CompileUncertaintyOf(call);
      break;
    case opThreeArgFamily:
      if (subCode == thConvertTemp) CompileConvertTemp(call);
      if (subCode == thRandom) CompileRandomSeed(call);
      break;
    default:
      if (IsTableForm(opcode) && (!countFailed || opcode == opTableValue)) CompileTableForm(call, opcode, subCode);
      break;
  }
}

// The name becomes the opcode character and the sub-code the first argument.
void ReplaceNameByOpcode(TNameFrame& frame, int32_t opcode, int32_t subCode) {
  ReplaceStatementText(frame.Text, frame.Start, frame.End - frame.Start + 1, std::string(1, static_cast<char>(opcode)));
  if (subCode > 0) ReplaceStatementText(frame.Text, frame.Start + 2, 0, std::to_string(subCode) + ArgumentSeparatorText());
  frame.Position = frame.Start - 1;
}

}  // namespace

void ReplaceStatementText(std::string& text, int32_t at, int32_t count, std::string_view insert) {
  text.replace(static_cast<size_t>(at - 1), static_cast<size_t>(count), insert);
  RewriteOffset -= static_cast<int32_t>(insert.size()) - count;
}

std::string IntegerText(int64_t n) {
  if (n >= 0) return std::to_string(n);
  return kUnaryMinus + std::to_string(-n);
}

void ScanArgumentList(std::string& text, int32_t open, bool extractStrings, TArgListRec* list,
                      TArgumentScan& scan) {
  scan = TArgumentScan{};
  scan.Open = open;
  int32_t depth = 1, brackets = 0, separators = 0;
  int64_t furtherElements = 0;
  size_t bracketOpen = 0;
  bool rangeArgument = false;
  // An argument adds word 0; one that was an index range has added its words.
  auto endArgument = [&] {
    if (list && !rangeArgument) AddArgWord(list, 0);
    rangeArgument = false;
  };
  size_t i = static_cast<size_t>(open);
  while (i < text.size() && ErrorNumber == 0) {
    const char c = text[i];
    if (c == '\'') {
      const size_t closing = text.find('\'', i + 1);
      if (closing == std::string::npos) {
        RaiseError(kErrMissingQuoteMark);
        return;
      }
      if (!extractStrings) {
        i = closing + 1;
        continue;
      }
      scan.StringResult = StoreStringValue(text.substr(i + 1, closing - i - 1));
      size_t end = closing + 1;
      if (end < text.size() && text[end] == ArgumentSeparator) ++end;
      ReplaceStatementText(text, static_cast<int32_t>(i + 1), static_cast<int32_t>(end - i), "");
      continue;
    }
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) {
        scan.Close = static_cast<int32_t>(i + 1);
        endArgument();
        break;
      }
    } else if (c == '[') {
      if (brackets++ == 0 && depth == 1) {
        bracketOpen = i;
        if (scan.FirstBracket == 0) scan.FirstBracket = static_cast<int32_t>(i + 1);
      }
    } else if (c == ']') {
      if (brackets > 0 && --brackets == 0 && depth == 1 && list &&
          std::string_view(text).substr(bracketOpen + 1, i - bracketOpen - 1).find("..") != std::string_view::npos) {
        size_t start = bracketOpen;
        while (start > 0 && !InSet(DelimiterSet, text[start - 1])) --start;
        const std::string name = text.substr(start, i + 1 - start);
        const int32_t elements = CountRangeElements(name);
        if (ErrorNumber != 0) return;
        if (elements > 0) AddArgWord(list, StoreStringValue(RangeWordText(name)));
        for (int32_t k = 1; k < elements && ErrorNumber == 0; ++k) AddArgWord(list, -1);
        furtherElements += elements - 1;
        rangeArgument = true;
      }
    } else if (c == ArgumentSeparator && depth == 1 && brackets == 0) {
      if (++separators == 1) {
        scan.FirstSeparator = static_cast<int32_t>(i + 1);
        const std::string_view before = std::string_view(text).substr(static_cast<size_t>(open), i - open);
        if ((i > 0 && text[i - 1] == '$') || before.find("$[") != std::string_view::npos) scan.StringResult = -1;
      }
      scan.LastSeparator = static_cast<int32_t>(i + 1);
      endArgument();
    }
    ++i;
  }
  if (ErrorNumber != 0) return;
  if (scan.Close == 0) {
    RaiseError(kErrUnmatchedParens);
    return;
  }
  scan.Count = static_cast<int32_t>(separators + 1 + furtherElements);
}

bool CompileBuiltinCall(TNameFrame& frame) {
  if (!frame.IsCall && frame.UpperName != "PI") return false;
  const int32_t number = FindBuiltInFunction(frame.UpperName);
  if (number == 0) return false;
  const TFunctionCatalogRec& record = *FunctionCatalog[static_cast<size_t>(number)];
  const bool constant = record.ArgumentCount == 0;
  // The other names without arguments are operands of their own.
  if (constant && record.UpperName != "PI") return false;
  RecaseName(frame.Name, record.Name, EquationTextPosition(frame.Start), rkFunction);
  if (constant) {
    AddConstant("", record.ConstantValue);
    frame.Position = frame.End;
    return true;
  }
  TBuiltinCall call{frame, record, {}};
  int32_t opcode = record.Opcode;
  int32_t subCode = record.SubCode;
  CompileArguments(call);
  CompileSpecialForms(call, opcode, subCode);
  if (ErrorNumber == 0) ReplaceNameByOpcode(frame, opcode, subCode);
  return true;
}

bool CompileExternalCall(TNameFrame& frame) {
  if (!frame.IsCall) return false;
  const TExternalFunctionRec* rec = FindExternalFunctionByName(frame.UpperName);
  if (!rec) {
    // The statements made for a CALL carry their whole operand list already.
    if (!CompilingExternalProcedureCall || !FindExternalProcedureByName(frame.UpperName)) return false;
    ReplaceStatementText(frame.Text, frame.Start, frame.End - frame.Start + 1,
                         std::string(1, static_cast<char>(opExternalProcedure)));
    frame.Position = frame.Start - 1;
    return true;
  }
  FunctionRangesAllowed = true;
  RecaseName(frame.Name, rec->Name, EquationTextPosition(frame.Start), rkExternalRoutine);
  TArgListRec* list = NewArgList(kListCallKind, rec->Name, PendingUserCall);
  if (!list) return true;
  std::string& text = frame.Text;
  const int32_t open = frame.End + 1;
  TArgumentScan scan;
  ScanArgumentList(text, open, true, list, scan);
  if (ErrorNumber != 0) return true;
  // Taking a quoted string out of the list leaves the separator before it
  // behind when it was not first: f(x, 'abc') would count x, an empty
  // argument and the string. The string goes to the front and is counted once.
  int32_t numeric = scan.Count;
  if (scan.Close == open + 1) {
    numeric = 0;
  } else if (scan.StringResult > 0 && text[static_cast<size_t>(scan.Close - 2)] == ArgumentSeparator) {
    ReplaceStatementText(text, scan.Close - 1, 1, "");
    --scan.Close;
    --numeric;
  }
  const bool stringSlot = scan.StringResult >= 0;
  const int32_t count = numeric + (stringSlot ? 1 : 0);
  ReplaceStatementText(text, scan.Close, 0, ArgumentSeparatorText() + std::to_string(count));
  std::string front = std::to_string(rec->Number);
  if (stringSlot) front += ArgumentSeparatorText() + std::to_string(scan.StringResult);
  if (numeric > 0) front += ArgumentSeparatorText();
  ReplaceStatementText(text, open + 1, 0, front);
  ReplaceStatementText(text, frame.Start, frame.End - frame.Start + 1,
                       std::string(1, static_cast<char>(opExternalFunction)));
  frame.Position = frame.Start - 1;
  return true;
}

}  // namespace ombrel
