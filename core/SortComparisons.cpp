#include "core/SortComparisons.h"

#include <cstdlib>

namespace ombrel {

namespace {

struct TArrayNameKey {
  std::string base;
  bool integerIndex = false;
  int64_t index = 0;
};

// An index as the user typed it: optional sign and digits, within 32 bits.
bool ParseIndex(const std::string& text, int64_t& n) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size() || text.size() - i > 10) return false;
  n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    n = n * 10 + (text[i] - '0');
  }
  if (negative) n = -n;
  return n >= INT32_MIN && n <= INT32_MAX;
}

TArrayNameKey KeyOf(const std::string& name) {
  TArrayNameKey key;
  size_t bracket = name.find('[');
  key.base = name.substr(0, bracket);
  // The index runs from after the first "[" to the name's last character, left out.
  std::string index = bracket == std::string::npos
                          ? name
                          : name.substr(bracket + 1, name.size() - bracket - 2);
  key.integerIndex = ParseIndex(index, key.index);
  return key;
}

int32_t CompareKeys(const TArrayNameKey& a, const TArrayNameKey& b) {
  // std::string compares bytes as unsigned characters, a prefix first.
  if (a.base != b.base) return a.base < b.base ? -1 : 1;
  if (a.integerIndex != b.integerIndex) return a.integerIndex ? -1 : 1;
  if (!a.integerIndex || a.index == b.index) return 0;
  return a.index < b.index ? -1 : 1;
}

}  // namespace

int32_t CompareArrayNames(const std::vector<std::string>& list, int32_t i, int32_t j) {
  if (i < 0 || j < 0 || i == j) return 0;
  if (static_cast<size_t>(i) >= list.size() || static_cast<size_t>(j) >= list.size()) return 0;
  return CompareKeys(KeyOf(list[static_cast<size_t>(i)]), KeyOf(list[static_cast<size_t>(j)]));
}

bool ArrayNameLess(const std::string& a, const std::string& b) {
  return CompareKeys(KeyOf(a), KeyOf(b)) < 0;
}

int32_t CompareShortStrings(const std::string& a, const std::string& b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int32_t CompareByNumber(const TNumberedTextRec& a, const TNumberedTextRec& b) {
  return a.Number < b.Number ? -1 : (a.Number > b.Number ? 1 : 0);
}

}  // namespace ombrel
