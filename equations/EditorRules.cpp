#include "equations/EditorRules.h"

#include <algorithm>
#include <vector>

#include "core/Preferences.h"

namespace ombrel {

namespace {

constexpr size_t kParenthesisScanLength = 255;
constexpr TColorValue kTeal = MakeColor(0, 128, 128);
constexpr TColorValue kSilver = MakeColor(192, 192, 192);

int32_t Length(std::string_view text) { return static_cast<int32_t>(text.size()); }

unsigned char At(std::string_view text, int32_t i) { return static_cast<unsigned char>(text[static_cast<size_t>(i)]); }

bool DelimiterAt(std::string_view text, int32_t i) { return IsEquationDelimiter(static_cast<char>(At(text, i))); }

// A delimiter that is also a control character: tab, line feed, carriage return, NUL.
bool ControlDelimiterAt(std::string_view text, int32_t i) { return At(text, i) <= 20 && DelimiterAt(text, i); }

bool BreaksWordAt(std::string_view text, int32_t i) { return DelimiterAt(text, i) || At(text, i) < 20; }

int32_t ScanLeft(std::string_view text, int32_t from) {
  for (int32_t i = from; i >= 0; --i) {
    if (DelimiterAt(text, i)) return i + 1;
  }
  return 0;
}

}  // namespace

bool IsEquationDelimiter(char c) {
  switch (c) {
    case '+': case '-': case '*': case '/': case '^': case '<': case '>': case ' ':
    case '(': case ')': case '=': case ':': case ';': case '\t': case '\n': case '\r':
    case '\0': case ',':
      return true;
    default:
      return false;
  }
}

int32_t EquationWordBreak(std::string_view text, int32_t position, int32_t code, bool ctrlDown) {
  const int32_t n = Length(text);
  position = std::clamp(position, 0, n);
  switch (code) {
    case WB_ISDELIMITER:
    case WB_CLASSIFY:
      return position < n && DelimiterAt(text, position) ? 1 : 0;
    case WB_LEFT:
    case WB_LEFTBREAK:
      return ScanLeft(text, position - 1);
    case WB_RIGHT:
    case WB_RIGHTBREAK: {
      int32_t i = position;
      while (i < n && !BreaksWordAt(text, i)) ++i;
      return i;
    }
    case WB_MOVEWORDLEFT: {
      int32_t i = position;
      while (i > 0 && ControlDelimiterAt(text, i - 1)) --i;
      return i <= 0 ? 0 : ScanLeft(text, i - 2);
    }
    case WB_MOVEWORDRIGHT: {
      int32_t i = position;
      while (i < n && ControlDelimiterAt(text, i)) ++i;
      if (i < n) ++i;
      while (i < n && !BreaksWordAt(text, i)) ++i;
      if (ctrlDown) {
        if (i < n) ++i;
        while (i < n && ControlDelimiterAt(text, i)) ++i;
      }
      return i;
    }
    default:
      return 0;
  }
}

TCharSpan DoubleClickWord(std::string_view text, int32_t position) {
  const int32_t n = Length(text);
  if (position < 0 || position >= n) return {std::clamp(position, 0, n), std::clamp(position, 0, n)};
  // On a delimiter the click takes that one character.
  if (DelimiterAt(text, position)) return {position, position + 1};
  return {EquationWordBreak(text, position, WB_LEFT, false),
          EquationWordBreak(text, position, WB_RIGHT, false)};
}

int32_t UnmatchedParenthesis(std::string_view line) {
  line = line.substr(0, std::min(line.size(), kParenthesisScanLength));
  std::vector<int32_t> opened(1, -1);
  int32_t depth = 0;
  for (int32_t i = 0; i < Length(line); ++i) {
    if (line[static_cast<size_t>(i)] == '(') {
      ++depth;
      if (static_cast<size_t>(depth) >= opened.size()) opened.resize(static_cast<size_t>(depth) + 1);
      opened[static_cast<size_t>(depth)] = i;
    } else if (line[static_cast<size_t>(i)] == ')') {
      if (--depth < 0) return i;
    }
  }
  return depth > 0 ? opened[static_cast<size_t>(depth)] : -1;
}

TCharSpan ColorRangeSpan(int32_t first, int32_t last) {
  if (first < 0 || last < 0) return {0, 0};
  const int32_t from = first <= 0 ? 0 : first - 1;
  return {from, from + std::max(last - first + 2, 0)};
}

TColorRangeStyle ColorRangeStyleOf(int32_t kind) {
  switch (kind) {
    case 8: return {kTeal, -1};
    case 9: return {kSilver, -1};
    case 0:
    case 1: {
      const size_t type = static_cast<size_t>(kind);
      const int32_t style = Preferences.CommentStyle[type];
      return {PlotColor(Preferences.CommentColor[type]), style >= 0 && style <= 3 ? style : -1};
    }
    default:
      return {kBlack, -1};
  }
}

bool ComputeTabPixels(const std::array<int32_t, 5>& stops, TTabPixels& tabPixels) {
  int32_t k = 1;
  while (k <= 5 && stops[static_cast<size_t>(k - 1)] > 0) {
    tabPixels[static_cast<size_t>(k)] = stops[static_cast<size_t>(k - 1)] / 100;
    ++k;
  }
  if (k == 1) {
    for (int32_t j = 1; j <= 5; ++j) tabPixels[static_cast<size_t>(j)] = 20 * j;
    return false;
  }
  auto tab = [&](int32_t j) -> int32_t& { return tabPixels[static_cast<size_t>(j)]; };
  if (k == 2) {
    for (int32_t j = 2; j <= 5; ++j) tab(j) = j * tab(1);
  } else {
    for (int32_t j = k; j <= 5; ++j) tab(j) = 2 * tab(j - 1) - tab(j - 2);
  }
  for (int32_t j = 6; j <= 15; ++j) tab(j) = tab(j - 1) + tab(5) - tab(4);
  return true;
}

bool IsNameTrimChar(char c) {
  return std::string_view("+-*/^<>()= ").find(c) != std::string_view::npos;
}

std::string TrimNameText(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsNameTrimChar(text[b])) ++b;
  while (e > b && IsNameTrimChar(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

TContextMenuState PrepareContextMenu(std::string_view selection, bool clipboardHasText,
                                     bool distributable) {
  TContextMenuState m;
  m.Paste = clipboardHasText && !distributable;
  m.UnitsList = selection.empty();
  while (!selection.empty() && static_cast<unsigned char>(selection.back()) < 14)
    selection.remove_suffix(1);
  m.SelLength = static_cast<int32_t>(selection.size());
  if (selection.empty()) return m;
  const char first = selection.front(), last = selection.back();
  if (first == '{' && last == '}') m.CommentBraceCaption = "Undo Comment { }";
  if (first == '"' && last == '"') m.CommentQuoteCaption = "Undo Comment \" \"";
  m.CommentItems = true;
  m.CutCopyPrint = true;
  return m;
}

}  // namespace ombrel
