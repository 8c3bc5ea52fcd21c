#include "core/QuotedText.h"

namespace ombrel {

namespace {

// The search for the closing quote looks this far past its starting point only.
constexpr size_t kQuoteSearchSpan = 255;

// The 1-based position of the next quote after 1-based `from`, 0 when none.
int32_t NextQuote(const std::string& text, int32_t from) {
  size_t start = static_cast<size_t>(from);
  if (start >= text.size()) return 0;
  size_t p = text.substr(start, kQuoteSearchSpan).find('\'');
  return p == std::string::npos ? 0 : static_cast<int32_t>(start + p + 1);
}

}  // namespace

bool MaskQuotedChar(std::string& text, int32_t position) {
  size_t first = text.find('\'');
  if (first == std::string::npos) return false;
  int32_t open = static_cast<int32_t>(first + 1);
  if (position < open) return false;
  int32_t close = NextQuote(text, open);
  if (close == 0) close = open;
  while (close > 0 && position > close) {
    open = NextQuote(text, close);
    if (open == 0) {
      close = -1;
    } else {
      close = NextQuote(text, open);
    }
  }
  if (open < close && open <= position && position <= close) {
    text[static_cast<size_t>(position - 1)] = kMaskedChar;
    return true;
  }
  return false;
}

std::vector<uint8_t> QuotedStretches(const std::string& text) {
  std::vector<uint8_t> inside(text.size(), 0);
  size_t first = text.find('\'');
  if (first == std::string::npos) return inside;
  // The same pairing as MaskQuotedChar: each quote is looked for only within the
  // span after the one before it.
  int32_t open = static_cast<int32_t>(first + 1);
  int32_t close = NextQuote(text, open);
  while (open > 0 && close > 0) {
    for (int32_t p = open; p <= close; ++p) inside[static_cast<size_t>(p - 1)] = 1;
    open = NextQuote(text, close);
    close = open > 0 ? NextQuote(text, open) : 0;
  }
  return inside;
}

bool IsQuotedText(const std::string& text) {
  return text.size() >= 2 && text.front() == '\'' && text.back() == '\'';
}

std::string StripOuterQuotes(const std::string& text) {
  if (text.empty() || text.front() != '\'' || text.back() != '\'') return text;
  if (text.size() < 2) return std::string();
  return text.substr(1, text.size() - 2);
}

}  // namespace ombrel
