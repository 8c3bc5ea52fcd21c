#include "compiler/IfBlocks.h"

#include <string_view>

#include "compiler/TextMatching.h"
#include "compiler/CompileStatement.h"
#include "compiler/RoutineStatements.h"
#include "compiler/SourceReader.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"

namespace ombrel {

namespace {


// A function not known in the first pass leaves error 15 for the reader, which
// then reads again; the rest of the line is still rewritten, so that the
// blocks stay balanced.
bool UnknownInFirstPass = false;

void CompileHere(std::string text) {
  if (ErrorNumber != 0) return;
  CompileStatement(text, CurrentFromChar, CurrentToChar, CurrentLineNumber);
  if (ErrorNumber == kErrMissingFunction && CompilePass == 1) {
    UnknownInFirstPass = true;
    ClearError();
  }
}

int32_t FalseLabel(const TIfBlockNode& node) { return kFirstBlockIfLabel + 2 * node.Number; }
int32_t EndLabel(const TIfBlockNode& node) { return kFirstBlockIfLabel + 1 + 2 * node.Number; }

bool BalancedParentheses(std::string_view s) {
  int32_t depth = 0;
  bool quoted = false;
  for (char c : s) {
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
  }
  return depth == 0;
}

// The 0-based position of the word ELSE outside quotes, npos for none.
size_t FindElse(const std::string& s) {
  const std::string upper = UpperCase(s);
  bool quoted = false;
  for (size_t i = 0; i < upper.size(); ++i) {
    if (upper[i] == '\'') quoted = !quoted;
    if (quoted || upper.compare(i, 4, "ELSE") != 0) continue;
    const bool before = i == 0 || upper[i - 1] == ' ';
    const bool after = i + 4 == upper.size() || upper[i + 4] == ' ';
    if (before && after) return i;
  }
  return std::string::npos;
}

// "10: IF c THEN ... ELSE ...": a labelled single-line IF, whose ELSE is its own.
bool IsLabelledIf(const std::string& s) {
  const size_t colon = s.find(':');
  if (colon == std::string::npos || colon == 0 || s.find_first_not_of("0123456789 ") < colon) return false;
  const std::string rest = UpperCase(TrimLeft(s.substr(colon + 1)));
  return rest.size() > 2 && rest.compare(0, 2, "IF") == 0 && (rest[2] == ' ' || rest[2] == '(');
}

// Closes the innermost block: its last label, as ENDIF does.
void CloseBlock() {
  std::vector<TIfBlockNode>& stack = RoutineCompile.IfBlockStack;
  const TIfBlockNode node = stack.back();
  stack.pop_back();
  CompileLabelStatement(node.HasElse ? EndLabel(node) : FalseLabel(node));
}

}  // namespace

bool RewriteIfBlock(std::string& line) {
  TRoutineCompileState& state = RoutineCompile;
  UnknownInFirstPass = false;
  std::string s = TrimLeft(line);
  std::string upper = UpperCase(s);
  state.InternalStatement = true;
  bool ifLine = false;
  if (StartsWithNoCase(upper, "IF")) {
    if (!BalancedParentheses(s)) {
      state.InternalStatement = false;
      RaiseError(kErrUnmatchedParens);
      return true;
    }
    ifLine = upper.size() > 2 && (upper[2] == ' ' || upper[2] == '(');
  }
  if (ifLine) {
    state.IfBlockStack.push_back({++state.IfBlockCount, false});
    const size_t then = upper.find(" THEN");
    const size_t after = then == std::string::npos ? then : then + 5;
    if (then == std::string::npos || (after < s.size() && s[after] != ' ' && s[after] != '{')) {
      state.InternalStatement = false;
      RaiseError(kErrThenMissing);
      return true;
    }
    const size_t headEnd = std::min(after + 1, s.size());
    std::string rest = s.substr(headEnd);
    std::string head = s.substr(0, headEnd);
    head.insert(2, "NOT");
    if (head.back() != ' ') head += ' ';
    CompileHere(head + "GOTO " + std::to_string(FalseLabel(state.IfBlockStack.back())));
    s = Trim(rest);
    if (ErrorNumber != 0) return true;
  }
  if (state.IfBlockStack.empty() || (!ifLine && IsLabelledIf(s))) {
    state.InternalStatement = false;
    return false;
  }
  bool handled = false;
  const size_t elseAt = FindElse(s);
  if (elseAt != std::string::npos) {
    TIfBlockNode& node = state.IfBlockStack.back();
    node.HasElse = true;
    const std::string before = Trim(s.substr(0, elseAt));
    const std::string afterElse = Trim(s.substr(elseAt + 4));
    if (!before.empty()) CompileHere(before);
    CompileHere("GOTO " + std::to_string(EndLabel(node)));
    if (ErrorNumber == 0) CompileLabelStatement(FalseLabel(node));
    if (!afterElse.empty()) {
      CompileHere(afterElse);
      if (ErrorNumber == 0) CloseBlock();
    }
    handled = true;
  } else if (ifLine && !s.empty()) {
    // A single-line IF.
    CompileHere(s);
    if (ErrorNumber == 0) CloseBlock();
    handled = true;
  } else {
    const std::string upperRest = UpperCase(s);
    if (upperRest.compare(0, 5, "ENDIF") == 0 && (upperRest.size() == 5 || upperRest[5] == ' ')) {
      CloseBlock();
      handled = true;
    }
  }
  state.InternalStatement = false;
  if (UnknownInFirstPass && ErrorNumber == 0) ErrorNumber = kErrMissingFunction;
  return handled || s.empty() || ErrorNumber != 0;
}

}  // namespace ombrel
