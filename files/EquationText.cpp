/*
 * Prepares equation text for the editor and for files: it switches number and list separators
 * between the point and comma conventions, makes line ends uniform, and writes and reads
 * highlighted text as RTF. The text is handled byte by byte, and highlight ranges are byte offsets
 * into it. EncodeRichText and DecodeRichText are a pair: the encoder numbers its colours from 1
 * behind an automatic entry 0, and the decoder rebuilds the table with the same numbering. The
 * decoder also reads RTF with other groups and control words, skipping what it does not use.
 */
#include "files/EquationText.h"

#include <cstdio>
#include <cctype>
#include <cstring>

#include "compiler/Names.h"
#include "core/CharTables.h"
#include "core/ShortString.h"
#include "platform/TextCodec.h"

namespace ombrel {
namespace {

// strchr also finds the terminating zero of `set`, so a NUL character has to be excluded first.
bool In(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// The character after position i may start the number's digits.
bool NextAllows(const std::string& s, size_t i) { return i + 1 >= s.size() || In(s[i + 1], "0123456789E"); }

}  // namespace

// Converts in place, for example "y=max(1.5,2); z=3" to "y=max(1,5;2): z=3" and back. Comments,
// quoted strings and directive lines other than "$INT..." keep their characters.
void ConvertDecimalSeparator(std::string& text) {
  if (SourceDecimalSeparator == DecimalSeparator) return;
  // The tests look at neighbouring characters as they were before conversion, hence the copy. Each
  // replacement is one character for one, so an index means the same place in both strings.
  const std::string source = text;
  const bool toComma = DecimalSeparator == ',';
  int32_t braces = 0, parens = 0;
  bool doubleQuote = false, singleQuote = false, directive = false;
  for (size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    const bool inComment = braces > 0 || doubleQuote;
    // A directive lasts until the next carriage return; a line feed alone does not end it.
    if (c == '\r') directive = false;
    if (c == '$' && !inComment && !singleQuote && (i == 0 || In(source[i - 1], "\r\n["))) {
      // "$INT..." (the integral table's directive) holds numbers that follow the convention.
      const std::string next = UpperCase(source.substr(i + 1, 3));
      directive = next != "INT";
    }
    if (c == '{' && !singleQuote && (toComma || !doubleQuote)) {
      // Braces nest, so the comment ends when the count is back at 0.
      ++braces;
      continue;
    }
    if (c == '}' && !singleQuote && (toComma || !doubleQuote)) {
      if (braces > 0) --braces;
      continue;
    }
    if (c == '"' && braces == 0 && !singleQuote) {
      doubleQuote = !doubleQuote;
      continue;
    }
    if (c == '\'' && braces == 0 && !doubleQuote) {
      singleQuote = !singleQuote;
      continue;
    }
    if (inComment || singleQuote || directive) continue;
    if (c == '(') ++parens;
    if (c == ')' && parens > 0) --parens;
    if (toComma) {
      if (c == ',') {
        text[i] = ';';
      } else if (c == ';') {
        text[i] = ':';
      } else if (c == '.' && NextAllows(source, i) && (i < 2 || In(source[i - 1], "0123456789(=+-*/^};: "))) {
        text[i] = ',';
      }
    } else {
      if (c == ',' && NextAllows(source, i) && (i < 2 || In(source[i - 1], "0123456789(=+-*/^};: "))) {
        text[i] = '.';
      } else if (c == ':' && parens == 0 && (i + 1 >= source.size() || source[i + 1] != '=')) {
        text[i] = ';';
      } else if (c == ';') {
        text[i] = ',';
      }
    }
  }
}

// Completes a lone CR to CR LF: "a\rb" becomes "a\r\nb". A lone LF is left alone, unlike in
// WithCrLf.
std::string ExpandLoneCR(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32 + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) out += '\n';
  }
  return out;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32 + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR is added only when none stands before the LF, and an LF below only when none follows
    // the CR, so existing pairs pass unchanged. "a\n\rb" has two separate line ends and becomes
    // "a\r\n\r\nb".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) out += '\n';
  }
  return out;
}

// Drops one line end at a time while the text ends in two, so one remains. A text of 50 characters
// or fewer is left as it is, blank lines included.
void TrimTrailingLines(std::string& text) {
  while (text.size() > 50 && text.ends_with("\r\n\r\n")) text.resize(text.size() - 2);
}

// Looks at the opening characters alone; DecodeRichText can still refuse a text that passes.
bool IsRichText(const std::string& text) { return text.starts_with("{\\rtf"); }

std::string EncodeRichText(const std::string& text, const std::vector<TEquationsEditor::THighlight>& ranges) {
  std::vector<uint32_t> colours;
  // One colour number per byte, 0 meaning no highlight. Where ranges overlap the later one wins,
  // and parts outside the text are ignored.
  std::vector<int32_t> colourAt(text.size(), 0);
  for (const auto& range : ranges) {
    size_t index = 0;
    while (index < colours.size() && colours[index] != range.Colour) ++index;
    if (index == colours.size()) colours.push_back(range.Colour);
    for (int32_t k = range.Start; k < range.Start + range.Length; ++k) {
      if (k >= 0 && static_cast<size_t>(k) < text.size()) colourAt[static_cast<size_t>(k)] = static_cast<int32_t>(index + 1);
    }
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl ;";
  char buffer[48];
  for (uint32_t c : colours) {
    // Colours are held as 0xRRGGBB: 0xFFFF00 is written as red 255, green 255, blue 0.
    std::snprintf(buffer, sizeof buffer, "\\red%u\\green%u\\blue%u;", (c >> 16) & 255, (c >> 8) & 255, c & 255);
    out += buffer;
  }
  out += "}\r\n\\f0 ";
  int32_t current = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A control word is written only where the colour changes; number 0 switches the highlight
    // off.
    if (colourAt[i] != current) {
      current = colourAt[i];
      out += "\\highlight" + std::to_string(current) + ' ';
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A CR LF pair becomes one \par. A CR or LF standing alone falls through to the hex form
    // below, which keeps it distinct from a full line end.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\\par\r\n";
      ++i;
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x80) {
      // Control characters and bytes from 0x80 are written as two hex digits in the declared code
      // page 1252, so byte 0xE9 becomes \'e9.
      std::snprintf(buffer, sizeof buffer, "\\'%02x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += "}";
  return out;
}

// Walks the RTF once, keeping a stack of group states, then gathers the highlight ranges. After
// false, `text` may hold the part read so far, so the result must be tested before it is used.
bool DecodeRichText(const std::string& rtf, std::string& text, std::vector<TEquationsEditor::THighlight>& ranges) {
  text.clear();
  ranges.clear();
  if (!IsRichText(rtf)) return false;
  struct TGroup {
    bool skip = false;
    bool colourTable = false;
    int32_t highlight = 0;
  };
  std::vector<TGroup> groups;
  std::vector<uint32_t> colours;  // entry 0 is the table's first (automatic) entry
  uint32_t red = 0, green = 0, blue = 0;
  std::vector<int32_t> highlightOf;
  auto emit = [&](char c) {
    text += c;
    // Grows in step with `text`, one entry per byte; the range search at the end relies on that.
    // It needs an open group, which the loop checks before any text is read.
    highlightOf.push_back(groups.back().highlight);
  };
  int32_t pendingSkips = 0;
  size_t i = 0;
  const size_t n = rtf.size();
  while (i < n) {
    const char c = rtf[i];
    if (c == '{') {
      if (groups.size() > 1000) return false;
      // A new group starts as a copy of the one around it, and its closing brace drops that copy.
      // A highlight or skip set inside therefore ends with the group.
      groups.push_back(groups.empty() ? TGroup{} : groups.back());
      ++i;
      // "{\*\dest ...}": a destination a reader may ignore.
      if (rtf.compare(i, 2, "\\*") == 0) groups.back().skip = true;
      continue;
    }
    if (c == '}') {
      if (groups.empty()) return false;
      groups.pop_back();
      ++i;
      // After the outermost group only line ends and NUL bytes may follow. The length 3 is passed
      // because the NUL in the set would otherwise end it.
      if (groups.empty() && i < n && rtf.find_first_not_of("\r\n\0", i, 3) != std::string::npos) return false;
      continue;
    }
    if (groups.empty()) return false;
    TGroup& g = groups.back();
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (g.colourTable && c == ';') {
        // Each semicolon closes one entry, even an empty one. The leading ";" thus fills entry 0,
        // and \highlight1 finds the first real colour at index 1.
        colours.push_back((red << 16) | (green << 8) | blue);
        red = green = blue = 0;
      } else if (pendingSkips > 0) {
        --pendingSkips;
      } else if (!g.skip) {
        emit(c);
      }
      ++i;
      continue;
    }
    // A control word or symbol.
    if (i + 1 >= n) return false;
    const char s = rtf[i + 1];
    if (s == '\'') {
      if (i + 3 >= n || !std::isxdigit(static_cast<unsigned char>(rtf[i + 2])) ||
          !std::isxdigit(static_cast<unsigned char>(rtf[i + 3])))
        return false;
      const char hex[3] = {rtf[i + 2], rtf[i + 3], 0};
      const char byte = static_cast<char>(std::strtol(hex, nullptr, 16));
      if (pendingSkips > 0) --pendingSkips;
      else if (!g.skip) emit(byte);
      i += 4;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(s))) {
      if ((s == '\\' || s == '{' || s == '}') && !g.skip) {
        if (pendingSkips > 0) --pendingSkips;
        else emit(s);
      }
      // Other control symbols are passed over without output. The "\*" mark also ends up here, its
      // effect having been set when the group opened.
      i += 2;
      continue;
    }
    size_t j = i + 1;
    while (j < n && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
    const std::string word = rtf.substr(i + 1, j - i - 1);
    bool hasNumber = false;
    long number = 0;
    // The number takes at most ten characters, sign included; a digit beyond that is read as text.
    const size_t numberAt = j;
    if (j < n && (rtf[j] == '-' || std::isdigit(static_cast<unsigned char>(rtf[j])))) {
      ++j;
      while (j < n && j - numberAt < 10 && std::isdigit(static_cast<unsigned char>(rtf[j]))) ++j;
      number = std::strtol(rtf.substr(numberAt, j - numberAt).c_str(), nullptr, 10);
      hasNumber = true;
    }
    // One space after a control word is its delimiter and not text; a second space would be kept.
    if (j < n && rtf[j] == ' ') ++j;
    i = j;
    if (word == "fonttbl") {
      g.skip = true;
    } else if (word == "colortbl") {
      g.skip = true;
      g.colourTable = true;
    } else if (g.colourTable) {
      const uint32_t v = static_cast<uint32_t>(number) & 255;
      if (word == "red") red = v;
      else if (word == "green") green = v;
      else if (word == "blue") blue = v;
    } else if (g.skip) {
    } else if (word == "par" || word == "line") {
      // Both characters take the current highlight, so a highlight that runs across lines stays
      // one range.
      emit('\r');
      emit('\n');
    } else if (word == "tab") {
      emit('\t');
    } else if (word == "highlight") {
      g.highlight = hasNumber ? static_cast<int32_t>(number) : 0;
    } else if (word == "u" && hasNumber) {
      // RTF writes codes above 32767 as negative numbers: -1 stands for 65535. A character without
      // a Windows-1252 byte becomes "?".
      const uint32_t code = static_cast<uint32_t>(number < 0 ? number + 65536 : number);
      const int byte = Win1252ByteOf(code);
      emit(byte >= 0 ? static_cast<char>(byte) : '?');
      pendingSkips = 1;
    }
  }
  // Every group must have been closed, so a file cut short is refused.
  if (!groups.empty()) return false;
  // A highlighted range is a run of characters with one colour index.
  for (size_t k = 0; k < highlightOf.size();) {
    const int32_t index = highlightOf[k];
    size_t end = k + 1;
    while (end < highlightOf.size() && highlightOf[end] == index) ++end;
    if (index > 0) {
      // A colour number beyond the table falls back to yellow. Colour numbers 0,0,1,1,0 give one
      // range with start 2 and length 2.
      const uint32_t colour = static_cast<size_t>(index) < colours.size() ? colours[static_cast<size_t>(index)] : 0xFFFF00;
      ranges.push_back({static_cast<int32_t>(k), static_cast<int32_t>(end - k), colour});
    }
    k = end;
  }
  return true;
}

}  // namespace ombrel
