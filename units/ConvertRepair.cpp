#include "units/ConvertRepair.h"

#include "core/CharTables.h"
#include "core/ShortString.h"
#include "core/WindowLinks.h"

namespace ombrel {
namespace {

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '#' || static_cast<unsigned char>(c) >= 128;
}

// The first occurrence of `text` in `line`, ignoring case, that is not part of
// a longer name (so y is not found inside my_y or yield).
size_t FindWhole(const std::string& line, const std::string& text) {
  if (text.empty() || text.size() > line.size()) return std::string::npos;
  const std::string upperLine = UpperCase(line);
  const std::string upperText = UpperCase(text);
  for (size_t p = upperLine.find(upperText); p != std::string::npos; p = upperLine.find(upperText, p + 1)) {
    const bool startOk = p == 0 || !IsNameChar(line[p - 1]) || !IsNameChar(text.front());
    const size_t end = p + text.size();
    const bool endOk = end >= line.size() || !IsNameChar(line[end]) || !IsNameChar(text.back());
    if (startOk && endOk) return p;
  }
  return std::string::npos;
}

}  // namespace

bool InsertConvertFactorInText(std::string& line, const std::string& textA, const std::string& textB,
                               const std::string& unitsA, const std::string& unitsB) {
  const char sep = DecimalSeparator == ',' ? ';' : ',';
  auto wrap = [&](size_t p, size_t length, const std::string& from, const std::string& to) {
    // The operand as the line writes it keeps its own letters.
    const std::string operand = line.substr(p, length);
    line = line.substr(0, p) + "(" + operand + ")*convert(" + from + sep + to + ")" + line.substr(p + length);
  };
  size_t p = FindWhole(line, textB);
  if (p != std::string::npos) {
    wrap(p, textB.size(), unitsB, unitsA);
    return true;
  }
  p = FindWhole(line, textA);
  if (p != std::string::npos) {
    wrap(p, textA.size(), unitsA, unitsB);
    return true;
  }
  return false;
}

void InsertConvertFactor(int32_t line, const std::string& textA, const std::string& textB,
                         const std::string& unitsA, const std::string& unitsB) {
  TEquationsEditor& editor = EquationsEditor();
  if (line < 1 || line > editor.LineCount()) return;
  std::string text = editor.LineText(line - 1);
  if (InsertConvertFactorInText(text, textA, textB, unitsA, unitsB)) editor.ReplaceLine(line - 1, text);
}

}  // namespace ombrel
