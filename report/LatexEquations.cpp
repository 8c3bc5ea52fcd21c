// The Equations window's text as the equations section: cut into source
// lines, each equation a numbered or unnumbered display, each comment a
// paragraph, statements indented by the nesting they stand in.
// Declared in report/LatexWriter.h.
#include <cctype>
#include <string>

#include "core/CharTables.h"
#include "core/DisplayNames.h"
#include "core/Preferences.h"
#include "core/ShortString.h"
#include "report/LatexCodes.h"
#include "report/LatexWriter.h"

namespace ombrel {

using namespace latex;

namespace {

// The cast matters because std::isalpha is undefined for negative values, which a plain char can
// hold for accented letters.
bool IsAlphaLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The line starts with the word (any case) followed by nothing, a blank, ";" or ":".
bool StartsWithWord(const std::string& line, const std::string& word) {
  // Just the line is put in capitals, so callers must pass the word in capitals already.
  const std::string t = UpperCase(TrimLeft(line));
  if (t.compare(0, word.size(), word) != 0) return false;
  if (t.size() == word.size()) return true;
  const char c = t[word.size()];
  // "END" is held to the narrow set of followers; other words may also be ended by whatever
  // IsDelimiter accepts.
  return c == ' ' || c == ';' || c == ':' || (word != "END" && IsDelimiter(c));
}

int32_t CommentColour(bool highlighted) { return Preferences.CommentColor[highlighted ? 1 : 0]; }

// Units of a comment in brackets, as a piece of the equation's mathematics.
std::string CommentUnits(const std::string& units) {
  // Two passes: the first marks implied exponents with "^", the second decides what each hyphen
  // means. So "kg-K" becomes a product with a centred dot, while "s-1" becomes "s^-1" and then
  // "s^(-1)".
  std::string a;
  for (size_t i = 0; i < units.size(); ++i) {
    const char c = units[i];
    // Model text: a backslash is no command, and "^^" no TeX character code.
    if (c == '^' && !a.empty() && a.back() == '^') continue;
    a += c == '/' ? kKeptSlash : c == '\\' ? kBackslash : c;
    const char n = i + 1 < units.size() ? units[i + 1] : '\0';
    const char n2 = i + 2 < units.size() ? units[i + 2] : '\0';
    // A letter followed by a digit, or by "-" and a number, carries an exponent: "m2" gives "m^2".
    // The second pass relies on this mark to tell a negative power from a product.
    if (IsAlphaLetter(c) && (IsDigit(n) || (n == '-' && (IsDigit(n2) || n2 == '.')))) a += '^';
  }
  std::string b;
  for (size_t i = 0; i < a.size(); ++i) {
    const char c = a[i];
    const char n = i + 1 < a.size() ? a[i + 1] : '\0';
    // A hyphen that neither leads into a number nor follows "^" joins two units, so it is set as a
    // multiplication dot.
    if (c == '-' && !IsDigit(n) && n != '.' && !(i > 0 && a[i - 1] == '^')) {
      b += " \\! \\cdot \\!";
      continue;
    }
    if (c == '^' && n == '-') {
      size_t j = i + 2;
      while (j < a.size() && (IsDigit(a[j]) || a[j] == '.')) ++j;
      // At least one digit or point must follow "^-" before the power is bracketed; otherwise both
      // characters are handled one by one below.
      if (j > i + 2) {
        b += "^(-" + a.substr(i + 2, j - i - 2) + ")";
        i = j - 1;
        continue;
      }
    }
    // What is left is a minus not taken into a power, as in "10-3", where no letter precedes it to
    // imply an exponent.
    if (c == '-') {
      b += std::string(" \\mbox") + kArgsOpen + "-" + kArgsClose;
      continue;
    }
    b += c;
  }
  // Units are upright, and the braces keep the name markup off them.
  return std::string(" \\   \\left") + kUnitsOpen + " \\mathrm" + kArgsOpen + b + kArgsClose + " \\right]";
}


}  // namespace

// Swaps each closed pair of apostrophes and its text for one placeholder character, so the later
// markup cannot alter string contents. The texts are queued left to right, the order in which
// RestoreStringConstants takes them back. An apostrophe without a partner stays in the line.
void ExtractStringConstants(std::string& line, LatexWriterState& state) {
  while (true) {
    const size_t a = line.find('\'');
    if (a == std::string::npos) return;
    const size_t b = line.find('\'', a + 1);
    if (b == std::string::npos) return;
    state.Eq.StringConstants.push_back(line.substr(a + 1, b - a - 1));
    line.replace(a, b + 1 - a, std::string(1, kStringConstant));
  }
}

// The nth placeholder receives the nth queued text, so the steps between extraction and restoring
// must keep the placeholders in order. A placeholder with no text left becomes an empty \SC{}. The
// queue is emptied at the end so that nothing leaks into the next line.
void RestoreStringConstants(std::string& line, LatexWriterState& state) {
  size_t next = 0;
  std::string out;
  for (char c : line) {
    if (c != kStringConstant) {
      out += c;
      continue;
    }
    std::string constant = next < state.Eq.StringConstants.size() ? state.Eq.StringConstants[next++] : "";
    std::string escaped;
    for (char x : constant) {
      switch (x) {
        case '%': case '#': case '_': case '&': case '$': case '{': case '}':
          escaped += '\\';
          escaped += x;
          break;
        case '^': escaped += "\\^{}"; break;
        case '~': escaped += "\\~{}"; break;
        case '|': break;
        // Both forms are needed: the reading loop has already turned a backslash of the model into
        // kBackslash.
        case kBackslash: case '\\': escaped += "$\\backslash$"; break;
        default: escaped += x;
      }
    }
    out += "\\SC{" + escaped + "}";
  }
  line = out;
  state.Eq.StringConstants.clear();
}

// Wraps the first whole-word match of a keyword, given in capitals, in a macro. The result tells
// the caller whether to count a block, not simply whether the line changed: THEN or ELSE with text
// after it is marked up but still returns false.
bool LatexKeyword(const std::string& keyword, std::string& line) {
  size_t from = 0;
  while (true) {
    size_t p = std::string::npos;
    for (size_t i = from; i + keyword.size() <= line.size(); ++i) {
      size_t k = 0;
      while (k < keyword.size() && UpCaseChar(line[i + k]) == keyword[k]) ++k;
      if (k == keyword.size()) {
        p = i;
        break;
      }
    }
    if (p == std::string::npos) return false;
    const size_t end = p + keyword.size();
    // Refusing "{" before the word keeps a keyword already wrapped as \K{...} from being matched
    // and wrapped again.
    const bool before = p == 0 || (IsDelimiter(line[p - 1]) && line[p - 1] != '{');
    const bool after = end >= line.size() || IsDelimiter(line[end]);
    if (!before || !after) {
      // The match was part of a longer word, such as END in ENDIF, so the search resumes one
      // character further on.
      from = p + 1;
      continue;
    }
    const bool blankBefore = line.substr(0, p).find(' ') != std::string::npos;
    const std::string macro = (blankBefore ? "\\KS{" : "\\K{") + AnsiLowerCase(keyword) + "}";
    // Must be worked out before the replacement, which changes the line's length and makes the end
    // position stale.
    const bool textAfter = !TrimBlanks(line.substr(end)).empty();
    line.replace(p, keyword.size(), macro);
    auto spaceComparisons = [&line] {
      std::string out;
      for (char c : line) {
        if (c == '<' || c == '>') out += ' ';
        out += c;
      }
      line = out;
    };
    if (keyword == "UNTIL" && p == 0) spaceComparisons();
    if (keyword == "THEN" || keyword == "ELSE") {
      // The IF is marked up here, together with its THEN or ELSE: "IF (x>y) THEN" becomes
      // "\K{If}(x >y) \KS{then}". The blank after IF is part of the replaced text.
      if (UpperCase(line.substr(0, 3)) == "IF ") line.replace(0, 3, "\\K{If}");
      spaceComparisons();
      // A statement on the same line, as in "IF (x>1) THEN y=2", opens no block that an ENDIF
      // would close, so the caller must not raise its depth.
      if (textAfter) return false;
    }
    return true;
  }
}

// Marks up the keywords of one line and moves the nesting counters that WriteIndentation reads.
// Repeat and if blocks are counted just within a procedure or function; DUPLICATE is counted
// anywhere.
void LatexKeywords(std::string& line, LatexWriterState& state) {
  TEquationSectionState& e = state.Eq;
  line = TrimLeft(line);
  LatexKeyword("CALL", line);
  LatexKeyword("MODULE", line);
  if (LatexKeyword("PROCEDURE", line)) e.InRoutine = true;
  if (LatexKeyword("FUNCTION", line)) e.InRoutine = true;
  if (e.InRoutine) {
    if (LatexKeyword("REPEAT", line)) ++e.RepeatDepth;
    if (LatexKeyword("UNTIL", line) && e.RepeatDepth > 0) --e.RepeatDepth;
    // IfDepth plus ElseDepth is the current if level, and ElseFlags at that level tells whether
    // its ELSE has been passed. A new THEN starts with the flag down.
    if (LatexKeyword("THEN", line)) {
      const int32_t level = e.IfDepth + e.ElseDepth + 1;
      if (level < static_cast<int32_t>(e.ElseFlags.size())) e.ElseFlags[static_cast<size_t>(level)] = false;
      ++e.IfDepth;
    }
    // ELSE moves the level from IfDepth to ElseDepth, leaving the sum unchanged. From depths 2 and
    // 0 it goes to 1 and 1, with the flag at level 2 raised.
    if (LatexKeyword("ELSE", line)) {
      const int32_t level = e.IfDepth + e.ElseDepth;
      if (level < static_cast<int32_t>(e.ElseFlags.size())) e.ElseFlags[static_cast<size_t>(level)] = true;
      if (e.IfDepth > 0) --e.IfDepth;
      ++e.ElseDepth;
    }
    if (LatexKeyword("ENDIF", line)) {
      const int32_t level = e.IfDepth + e.ElseDepth;
      // The flag picks which counter ENDIF lowers. With depths 1 and 1 and the flag raised at
      // level 2, ElseDepth drops and the outer IF stays open.
      const bool elseLevel = level < static_cast<int32_t>(e.ElseFlags.size()) && e.ElseFlags[static_cast<size_t>(level)];
      if (elseLevel) {
        e.ElseFlags[static_cast<size_t>(level)] = false;
        if (e.ElseDepth > 0) --e.ElseDepth;
      } else if (e.IfDepth > 0) {
        --e.IfDepth;
      }
    }
  }
  if (LatexKeyword("DUPLICATE", line)) ++e.DuplicateDepth;
  if (LatexKeyword("END", line)) {
    // END closes an open DUPLICATE first. With none open it ends the routine and resets the
    // nesting, so an unbalanced block cannot indent what follows.
    if (e.DuplicateDepth == 0) {
      e.IfDepth = e.ElseDepth = e.RepeatDepth = 0;
      e.ElseFlags.fill(false);
      if (e.InRoutine) e.SpacePending = true;
      e.InRoutine = false;
    } else {
      --e.DuplicateDepth;
    }
  }
}

// Works from the counters as earlier lines left them, which is why a line that closes or switches
// a block has to take one step off for itself. WriteLatexLine therefore calls it before
// LatexExpression.
void WriteIndentation(const std::string& line, LatexWriterState& state) {
  TEquationSectionState& e = state.Eq;
  int32_t steps = 0;
  // Set by a continued line and used up at once, so it indents just the line that follows.
  if (e.IndentNext) {
    ++steps;
    e.IndentNext = false;
  }
  if (e.InRoutine) {
    const bool endLine = StartsWithWord(line, "END");
    // A routine's body stands one step in; its final END, with no block open, returns to the
    // margin.
    if (!(endLine && e.RepeatDepth == 0 && e.DuplicateDepth == 0 && e.ElseDepth == 0 && e.IfDepth == 0)) ++steps;
    int32_t levels = e.IfDepth + e.ElseDepth + e.RepeatDepth;
    const int32_t top = e.IfDepth + e.ElseDepth;
    const bool innermostElse = top > 0 && top < static_cast<int32_t>(e.ElseFlags.size()) && e.ElseFlags[static_cast<size_t>(top)];
    // ELSE and ENDIF line up with their IF. Inside a single THEN branch levels is 1, an ELSE line
    // lowers it to 0, and the routine's own step leaves 1, the same as the IF line had.
    if (e.IfDepth > 0 && !innermostElse && (StartsWithWord(line, "ELSE") || StartsWithWord(line, "ENDIF"))) --levels;
    else if (innermostElse && StartsWithWord(line, "ENDIF")) --levels;
    if (e.RepeatDepth > 0 && StartsWithWord(line, "UNTIL")) --levels;
    steps += levels;
  }
  steps += e.DuplicateDepth;
  if (e.DuplicateDepth > 0 && StartsWithWord(line, "END")) --steps;
  for (int32_t i = 0; i < steps; ++i) state.Write("\\I ");
}

// Writes one equation as a display or, when the text starts with a double quote, one comment as a
// paragraph. It takes the line by value because endLine still examines the original afterwards.
void WriteLatexLine(std::string line, LatexWriterState& state) {
  const TMakeLatexState& o = state.Options();
  line = TrimBlanks(line);
  if (line.empty()) return;
  const bool comment = line[0] == '"';
  bool highlighted = false;
  std::string prefix;
  if (comment) {
    line.erase(0, 1);
    if (!line.empty() && line[0] == '!') {
      line.erase(0, 1);
      highlighted = true;
    }
    prefix = highlighted ? "\\bf " : "\\rm ";
  }
  // String texts must be out of the line before special characters are converted, since they have
  // their own escaping when restored.
  ExtractStringConstants(line, state);
  LatexSpecialChars(line, true);
  if (TrimBlanks(line).empty()) {
    state.Eq.StringConstants.clear();
    return;
  }
  line = prefix + line;
  // The gap after a routine waits for the next line with content, so none is written when nothing
  // follows.
  if (state.Eq.SpacePending) {
    state.WriteLine("\\vspace{0.1 in}");
    state.Eq.SpacePending = false;
  }
  // A trailing "&" means the equation goes on in the next line: this part gets an unnumbered
  // display and the next one an extra indent.
  if (!line.empty() && line.back() == '&') {
    line.pop_back();
    state.Eq.Continuation = true;
  }
  std::string closing;
  if (!comment) {
    // Counts unnumbered displays too, so the number in a label is the equation's position in the
    // section and can differ from the printed one.
    ++state.EquationCounter;
    const std::string source = line;
    if (!o.LineNumbers || state.Eq.Continuation) {
      state.WriteLine("\\begin{displaymath} ");
      WriteIndentation(source, state);
      closing = "\\end{displaymath}";
      if (state.Eq.Continuation) state.Eq.IndentNext = true;
    } else {
      state.WriteLine("\\begin{equation}");
      WriteIndentation(source, state);
      state.Write("\\label{KUV Eqn:" + std::to_string(state.EquationCounter) + "}");
      closing = "\\end{equation}";
    }
    state.Eq.Continuation = false;
    LatexExpression(line, state);
  } else {
    TextModeMarkup(line, state);
  }
  RestoreStringConstants(line, state);
  // Placeholders become real characters only after the markup has run, so it cannot mistake them
  // for syntax. String constants are already back, so a backquote inside one is converted as well.
  for (char& c : line) {
    if (c == kSubscriptSeparator) c = ArgumentSeparator;
    if (c == kBackquote) c = '\'';
    if (c == kConvertBar) c = '|';
  }
  ReplaceAllText(line, std::string(1, kInfinity), "\\infty");
  // \bf is a switch: it must not reach the lines after the comment.
  if (comment && highlighted) line += " \\rm";
  if (comment && o.ColorReport) {
    line = "{\\color{" + LatexColourName(CommentColour(highlighted)) + "} " + line + "}";
    ReplaceAllText(line, "\t", " \\hspace{0.20in} ");
  }
  state.WriteLine(line);
  if (!comment) {
    // A comment from the same source line goes inside the display, before its closing, and is then
    // cleared so the next equation does not repeat it.
    if (!state.PendingComment.empty()) state.WriteLine(state.PendingComment);
    state.WriteLine(closing);
    state.PendingComment.clear();
  }
}

// Must be entered with ReadPosition on the opening brace, which brings the depth to 1. Nested
// braces are counted, and reading resumes after the matching one; without a match the rest of the
// text is skipped.
void SkipBraceComment(LatexWriterState& state) {
  int depth = 0;
  const std::string& t = state.Text;
  while (state.ReadPosition < static_cast<int32_t>(t.size())) {
    const char c = t[static_cast<size_t>(state.ReadPosition++)];
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) return;
  }
}

// Scans backwards from "[" to tell units after a number from an index. In "T=5 [C]" it passes the
// 5 and meets "=", so these are units; in "T[1]" no digit precedes the bracket, so it is an index.
bool IsUnitsBracket(const LatexWriterState& state) {
  const std::string& t = state.Text;
  int32_t k = state.ReadPosition - 1;
  while (k >= 0 && (t[static_cast<size_t>(k)] == ' ' || t[static_cast<size_t>(k)] == '\t')) --k;
  bool digits = false;
  while (k >= 0) {
    const char c = t[static_cast<size_t>(k)];
    const bool expo = (c == 'E' || c == 'e') && state.ReadPosition - k > 3;
    if (IsDigit(c) || c == '-' || c == DecimalSeparator || expo) {
      digits = digits || IsDigit(c);
      --k;
      continue;
    }
    break;
  }
  if (!digits) return false;
  while (k >= 0 && (t[static_cast<size_t>(k)] == ' ' || t[static_cast<size_t>(k)] == '\t')) --k;
  if (k < 0) return true;
  const char c = t[static_cast<size_t>(k)];
  if (static_cast<unsigned char>(c) < 32) return true;
  // The number must stand on its own: in "x5[1]" the character before the 5 is a letter, so the
  // bracket stays an index.
  const std::string ops = std::string(")(") + ArgumentSeparator + "+-=*/^:" + kUnaryMinus + kEndMark;
  return ops.find(c) != std::string::npos;
}

// Reads a comment from its opening quote to past the closing one. Leading units join the equation
// in CurrentLine; the remaining text either becomes PendingComment, shown beside the equation, or
// stays in CommentBuffer for endLine to write as a paragraph.
void ReadQuotedComment(LatexWriterState& state) {
  const TMakeLatexState& o = state.Options();
  const std::string& t = state.Text;
  const int32_t n = static_cast<int32_t>(t.size());
  // The leading quote is what makes WriteLatexLine treat the buffer as a comment.
  state.CommentBuffer = "\"";
  ++state.ReadPosition;
  while (state.ReadPosition < n && (t[static_cast<size_t>(state.ReadPosition)] == ' ' ||
                                    t[static_cast<size_t>(state.ReadPosition)] == '\t'))
    ++state.ReadPosition;
  bool first = true;
  while (state.ReadPosition < n) {
    const char c = t[static_cast<size_t>(state.ReadPosition)];
    if (c == '"') {
      ++state.ReadPosition;
      break;
    }
    // Brackets count as units only as the first thing in the comment, after blanks; later ones are
    // ordinary text. A missing "]" ends the units at the line end.
    if (c == '[' && first) {
      int32_t j = state.ReadPosition + 1;
      while (j < n && t[static_cast<size_t>(j)] != ']' && t[static_cast<size_t>(j)] != '\r' &&
             t[static_cast<size_t>(j)] != '\n')
        ++j;
      const std::string units = t.substr(static_cast<size_t>(state.ReadPosition + 1),
                                         static_cast<size_t>(j - state.ReadPosition - 1));
      state.CurrentLine += " \\rm " + CommentUnits(units);
      state.ReadPosition = j < n && t[static_cast<size_t>(j)] == ']' ? j + 1 : j;
      first = false;
      continue;
    }
    first = false;
    // The "\r" gives the line break and "\n" is dropped, so a "\r\n" pair breaks once.
    if (c == '\r') {
      state.CommentBuffer += "\\newline";
    } else if (c != '\n') {
      // A backslash of the model's text is shown, never read as a command.
      state.CommentBuffer += c == '\\' ? kBackslash : c;
    }
    ++state.ReadPosition;
  }
  if (o.CommentsSeparateCB || TrimLeft(state.CurrentLine).empty() || state.CommentBuffer.size() <= 1) return;
  std::string text = state.CommentBuffer.substr(1);
  bool highlighted = false;
  if (!text.empty() && text[0] == '!') {
    text.erase(0, 1);
    highlighted = true;
    for (char& c : text)
      if (c == kBackslash) c = '/';
    text = "\\bf " + text;
  }
  // The comment's own braces are escaped before the \mbox is wrapped around it, or the wrapper's
  // braces would be escaped too.
  ReplaceAllText(text, "{", "\\{");
  ReplaceAllText(text, "}", "\\}");
  text = "\\mbox{\\I " + text + "}";
  std::string out;
  // Building a new string in one pass keeps the dollars added around "<" and ">" from being
  // escaped themselves.
  for (char c : text) {
    if (c == '$' || c == '%' || c == '&' || c == '#') {
      out += '\\';
      out += c;
    } else if (c == '<') {
      out += "$<$";
    } else if (c == '>') {
      out += "$>$";
    } else {
      out += c;
    }
  }
  text = out;
  LatexSuperscripts(text, false, false, state);
  LatexSuperscripts(text, false, true, state);
  LatexSubscripts(text, false);
  for (char& c : text)
    if (c == kSubscriptSeparator) c = ArgumentSeparator;
  LiteralTextChars(text);
  if (o.ColorReport) text = "{\\color{" + LatexColourName(CommentColour(highlighted)) + "} " + text + "}";
  state.PendingComment = text;
  // Emptied so that endLine does not print the same comment again as a paragraph.
  state.CommentBuffer.clear();
}

void WriteEquationsSection(LatexWriterState& state) {
  const TMakeLatexState& o = state.Options();
  state.WriteLine("\\subsection*{Equations}");
  state.EquationCounter = 0;
  state.ReadPosition = 0;
  state.CurrentLine.clear();
  state.CommentBuffer.clear();
  state.PendingComment.clear();
  state.Eq = TEquationSectionState{};
  // Finishes a source line: the equation is written first, then any comment still in the buffer,
  // and both are cleared for the next line.
  auto endLine = [&state] {
    std::string& line = state.CurrentLine;
    ReplaceAllText(line, "**", "^");
    ReplaceAllText(state.CommentBuffer, "**", "^");
    line = TrimLeft(line);
    // A line starting with "$" is printed verbatim, so its backslashes are put back first.
    // Clearing the line then makes WriteLatexLine skip it.
    if (!line.empty() && line[0] == '$') {
      std::string directive = line;
      for (char& c : directive)
        if (c == kBackslash) c = '\\';
      // A directive's own "\end{verbatim}" would end the verbatim early.
      ReplaceAllText(directive, "\\end{verbatim}", "\\end\n{verbatim}");
      state.WriteLine("\\begin{verbatim}");
      state.WriteLine(directive);
      state.Write("\\end{verbatim}  ");
      line.clear();
    }
    for (char& c : line)
      if (c == '`') c = kBackquote;
    for (char& c : state.CommentBuffer)
      if (c == '`') c = kBackquote;
    WriteLatexLine(line, state);
    // With no equation on the line the comment starts a paragraph of its own, set off by space and
    // without indent.
    if (TrimBlanks(line).empty() && !state.CommentBuffer.empty()) {
      state.WriteLine("");
      state.WriteLine("\\vspace{0.10in}");
      state.WriteLine("\\noindent");
    }
    if (!state.CommentBuffer.empty()) WriteLatexLine(state.CommentBuffer, state);
    line.clear();
    state.CommentBuffer.clear();
  };
  while (state.ReadPosition < static_cast<int32_t>(state.Text.size())) {
    const char c = state.Text[static_cast<size_t>(state.ReadPosition)];
    if (c == EquationSeparator) {
      if (o.OneEquationPerLine) {
        endLine();
      } else {
        state.CurrentLine += c;
        state.CurrentLine += " \\I ";
      }
    } else if (c == ':' || c == ';') {
      state.CurrentLine += c;
    } else if (c == '\\') {
      // Keeps a backslash of the model apart from those the writer adds as LaTeX commands.
      state.CurrentLine += kBackslash;
    } else if (c == '{') {
      SkipBraceComment(state);
      continue;
    } else if (c == '[') {
      if (IsUnitsBracket(state)) {
        const size_t at = static_cast<size_t>(state.ReadPosition);
        const size_t close = state.Text.find(']', at);
        // Units after a number are wrapped in quotes, "5 [C]" becoming "5 "[C]"", and the position
        // is left on the new quote so ReadQuotedComment handles them. The closing quote goes in
        // first, since inserting at the front would shift its place.
        if (close != std::string::npos) state.Text.insert(close + 1, 1, '"');
        state.Text.insert(at, 1, '"');
        continue;
      }
      state.CurrentLine += c;
    } else if (c == '"') {
      ReadQuotedComment(state);
      continue;
    } else if (c == '\r') {
      endLine();
    } else if (c == '\n') {
      // A line end of the file: "\n" alone ends a line too.
      if (state.ReadPosition == 0 || state.Text[static_cast<size_t>(state.ReadPosition - 1)] != '\r') endLine();
    } else if (c != '\0') {
      state.CurrentLine += c;
    }
    ++state.ReadPosition;
  }
  // The last line may have no line end; if nothing is waiting, this call writes nothing.
  endLine();
  state.WriteLine("");
}

}  // namespace ombrel
