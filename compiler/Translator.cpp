#include "compiler/Translator.h"

#include <array>
#include <string_view>

#include "compiler/TextMatching.h"
#include "compiler/NameResolver.h"
#include "compiler/Names.h"
#include "compiler/Subscripts.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/NumberText.h"
#include "core/PostfixCode.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"

namespace ombrel {

bool CallRangesAllowed = false;
bool AtSignNamesAllowed = false;
bool FunctionRangesAllowed = false;
std::unique_ptr<TCodePieceRec> PendingPieces;
std::unique_ptr<TArgListRec> PendingUserCall;

namespace {

constexpr size_t kStackSize = 255;
constexpr unsigned char kFirstOpcodeMark = 194;
constexpr unsigned char kFirstOpcodeWord = 196;

void StringConstantError() {
  ErrorHelpContext = kHelpStrings;
  RaiseError(kErrStringOperation);
}

class TOperatorStack {
 public:
  TOperatorStack() { chars_[0] = ' '; }
  unsigned char Top() const { return chars_[top_]; }
  // Characters above the bottom blank.
  size_t Height() const { return top_; }
  bool Push(unsigned char c) {
    if (top_ + 1 >= kStackSize) {
      RaiseError(kErrNestedTooDeeply);
      return false;
    }
    chars_[++top_] = c;
    return true;
  }
  void Pop() {
    if (top_ > 0) --top_;
  }

 private:
  std::array<unsigned char, kStackSize> chars_{};
  size_t top_ = 0;
};

// The code word of a stack character: an opcode mark stands for itself, an
// operator for its position in PrecedenceString.
int32_t WordOf(unsigned char c) {
  return c >= kFirstOpcodeWord ? c : OperatorWord(static_cast<char>(c));
}

// Moves the next pending piece into `text`.
bool LoadNextPiece(std::string& text) {
  if (!PendingPieces) {
    RaiseError(kErrStackError);
    return false;
  }
  std::unique_ptr<TCodePieceRec> piece = std::move(PendingPieces);
  PendingPieces = std::move(piece->Next);
  text = std::move(piece->Text);
  return true;
}

}  // namespace

void AppendPendingPiece(std::string text) {
  std::unique_ptr<TCodePieceRec>* tail = &PendingPieces;
  while (*tail) tail = &(*tail)->Next;
  *tail = std::make_unique<TCodePieceRec>();
  (*tail)->Text = std::move(text);
}

void FreePendingPieces() {
  // Unlinked one by one, so that a long chain does not recurse in the destructors.
  while (PendingPieces) PendingPieces = std::move(PendingPieces->Next);
}

void TranslateToPostfix(std::string& statement) {
  ClearError();
  std::string text;
  text.swap(statement);
  TOperatorStack stack;
  int32_t position = 0;
  // An operand or "(" may not follow an operand: the code would hold a value
  // that no operator takes.
  bool afterOperand = false;
  // An external function's call list joins the equation's where its opcode
  // is emitted, so that the calls' lists stand in the order the code runs them.
  const auto emitTop = [&] {
    const int32_t word = WordOf(stack.Top());
    if (word == opExternalFunction && PendingUserCall) AppendEquationCall(PendingUserCall);
    EmitCode(word);
  };
  while (stack.Top() != static_cast<unsigned char>(kEndMark) && ErrorNumber == 0) {
    ++position;
    if (position > static_cast<int32_t>(text.size())) {
      RaiseError(kErrSyntax);
      break;
    }
    const unsigned char c = static_cast<unsigned char>(text[static_cast<size_t>(position - 1)]);
    const int32_t r = c >= kFirstOpcodeMark ? c : OperatorWord(static_cast<char>(c));
    if (r == 0) {
      const bool number = IsDigit(static_cast<char>(c)) || InSet(DigitsAndPoint, static_cast<char>(c));
      const bool name = IsLetter(static_cast<char>(c)) || (c == '@' && AtSignNamesAllowed);
      if (c == '\'') {
        // A string constant checks its neighbours itself.
        CompileStringConstant(text, position);
        afterOperand = true;
      } else if (!number && !name) {
        RaiseError(kErrIllegalName, std::string(1, static_cast<char>(c)));
      } else if (afterOperand) {
        RaiseError(kErrSyntax);
      } else if (number) {
        CompileNumber(text, position);
        afterOperand = true;
      } else {
        afterOperand = CompileName(text, position);
      }
      continue;
    }
    switch (r) {
      case owOpenParen:
        if (afterOperand) {
          RaiseError(kErrSyntax);
        } else {
          stack.Push(c);
        }
        continue;
      case owCloseParen:
        if (stack.Height() == 0) {
          RaiseError(kErrSyntax);
          continue;
        }
        while (stack.Top() != '(' && stack.Height() > 1) {
          emitTop();
          stack.Pop();
        }
        stack.Pop();
        afterOperand = true;
        continue;
      case owColon:
        RaiseError(kErrColon);
        continue;
      case opNextPiece:
        if (LoadNextPiece(text)) position = 0;
        continue;
      case opIndexSumStart:
      case opIndexProductStart:
      case opIndexEnd:
        EmitCode(r);
        continue;
      case opUserFunction:
        if (!PendingUserCall) {
          RaiseError(kErrStackError);
          continue;
        }
        AppendEquationCall(PendingUserCall);
        EmitCode(opUserFunction);
        continue;
      default:
        break;
    }
    const int32_t before =
        position >= 2 ? OperatorWord(text[static_cast<size_t>(position - 2)]) : 0;
    if ((before >= owAdd && r <= owPower) || (before == owColon && r > owPower)) {
      RaiseError(kErrSyntax);
      break;
    }
    while (WordOf(stack.Top()) >= r || WordOf(stack.Top()) > owColon) {
      emitTop();
      stack.Pop();
    }
    stack.Push(c);
    afterOperand = false;
  }
  // A failed statement may leave pieces of an index form unread.
  if (PendingPieces) FreePendingPieces();
}

size_t NumberEnd(std::string_view text, size_t start) {
  size_t end = start + 1;
  while (end < text.size()) {
    const char c = text[end];
    if (c == '[') {
      const size_t close = text.find(']', end);
      end = close == std::string::npos ? text.size() : close + 1;
    } else if ((c == '+' || c == '-') && (text[end - 1] == 'E' || text[end - 1] == 'e')) {
      ++end;
    } else if (OperatorWord(c) != 0) {
      break;
    } else {
      ++end;
    }
  }
  return end;
}

void CompileNumber(const std::string& text, int32_t& position) {
  const size_t start = static_cast<size_t>(position - 1);
  const size_t end = NumberEnd(text, start);
  position = static_cast<int32_t>(end);
  // Digits alone, the commonest number, are their own value (exact in 64 bits).
  if (end - start <= 18) {
    int64_t digits = 0;
    size_t i = start;
    for (; i < end && IsDigit(text[i]); ++i) digits = digits * 10 + (text[i] - '0');
    if (i == end) {
      AddConstant({}, static_cast<Extended>(digits));
      return;
    }
  }
  std::string token = text.substr(start, end - start);
  int32_t tag = 0;
  if (CurrentProgramUnit && CurrentProgramUnit->ComplexMode && token.size() > 3 && EndsWithNoCase(token, "DEG")) {
    token.resize(token.size() - 3);
    tag = tgDegrees;
  }
  if (EndsWithNoCase(token, "RAD")) {
    token.resize(token.size() - 3);
    tag = tgRadians;
  }
  std::string units;
  for (size_t i = 0; i < token.size(); ++i) {
    char& c = token[i];
    if (c == 'e') c = 'E';
    if (c == '[') {
      // The unit text keeps at most 29 characters: the cut to 30 is made with
      // the closing bracket still on, which then goes.
      units = CutTo(std::string_view(token).substr(i + 1), kNameCapacity);
      if (!units.empty()) units.pop_back();
      token.resize(i);
      break;
    }
    if (!InSet(NumberCharacters, c)) {
      RaiseError(kErrIllegalCharacter, std::string(1, c), token);
      return;
    }
  }
  bool ok = false;
  const Extended value = TextToNumber(token, ok);
  if (!ok) {
    RaiseError(kErrInterpreting, token);
    return;
  }
  AddConstant(units, value);
  if (tag != 0) EmitCode(tag);
}

void CompileStringConstant(const std::string& text, int32_t& position) {
  const size_t open = static_cast<size_t>(position - 1);
  auto fits = [](char c, std::string_view others) {
    return c == ArgumentSeparator || others.find(c) != std::string_view::npos;
  };
  if (open > 0 && !fits(text[open - 1], "(=<>")) {
    StringConstantError();
    return;
  }
  const size_t close = text.find('\'', open + 1);
  if (close == std::string::npos) {
    StringConstantError();
    return;
  }
  if (close + 1 < text.size() && !fits(text[close + 1], ")=<>")) {
    StringConstantError();
    return;
  }
  position = static_cast<int32_t>(close + 1);
  AddStringConstant(StoreStringValue(text.substr(open + 1, close - open - 1)));
}

bool CompileName(std::string& text, int32_t& position) {
  const int32_t start = position;
  size_t end = static_cast<size_t>(start - 1);
  bool arrayElementForm = false;
  while (end < text.size()) {
    const char c = text[end];
    if (c == '[') {
      int32_t after = static_cast<int32_t>(end + 1);
      bool holdsName = false;
      EvaluateSubscripts(text, after, holdsName);
      if (holdsName) MarkStatementForRecompile();
      if (ErrorNumber != 0) {
        const bool unknownYet = ErrorNumber == kErrSubscriptNotSet || (CurrentFuncProc != 0 && ErrorNumber == kErrBadSubscript);
        if (!holdsName || DetachedCompile || !unknownYet) return false;
        ClearError();
        arrayElementForm = true;
        after = static_cast<int32_t>(AfterSubscript(text, end) + 1);
      }
      end = static_cast<size_t>(after - 1);
      if (end < text.size() && !IsDelimiter(text[end])) {
        RaiseError(kErrBadSubscript);
        return false;
      }
      break;
    }
    if (IsDelimiter(c)) break;
    ++end;
  }
  std::string name = text.substr(static_cast<size_t>(start - 1), end - static_cast<size_t>(start - 1));
  TNameFrame frame(text, position);
  frame.Start = start;
  frame.End = static_cast<int32_t>(end);
  frame.UpperName = UpperCase(name);
  frame.Name = std::move(name);
  frame.Delimiter = end < text.size() ? text[end] : '\0';
  frame.IsCall = frame.Delimiter == '(';
  frame.ArrayElementForm = arrayElementForm;
  position = frame.End;
  ResolveName(frame);
  return ErrorNumber == 0 && position == frame.End;
}

}  // namespace ombrel
