#include "compiler/ArrayRangeItems.h"

#include "compiler/TextMatching.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/VariableIndex.h"

namespace ombrel {

namespace {

constexpr int32_t kMaxRangeDimensions = 3;
// A range may not stand for more elements than a unit holds variables.
constexpr int64_t kMaxRangeElements = kMaxVariables;

}  // namespace

int32_t FindItemSeparator(const std::string& text) {
  int32_t depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '[') ++depth;
    if (c == ']') --depth;
    if (depth <= 0 && (c == ' ' || c == ArgumentSeparator)) return static_cast<int32_t>(i) + 1;
  }
  return static_cast<int32_t>(text.size()) + 1;
}

std::string TakeItem(std::string& rest) {
  rest = TrimLeft(rest);
  while (!rest.empty() && rest[0] == ArgumentSeparator) rest = TrimLeft(rest.substr(1));
  const size_t end = static_cast<size_t>(FindItemSeparator(rest)) - 1;
  std::string item = rest.substr(0, end);
  rest = end < rest.size() ? rest.substr(end + 1) : std::string();
  return item;
}

int32_t RangeBoundValue(const std::string& written) {
  const std::string text = Trim(written);
  if (!text.empty() && IsDigit(text[0])) {
    int64_t n = 0;
    bool ok = false;
    TextToInteger(text, n, ok);
    if (ok && n >= INT32_MIN && n <= INT32_MAX) return static_cast<int32_t>(n);
  } else if (!text.empty() && CurrentProgramUnit == MainProgramUnit()) {
    const int32_t v = FindVariable(text);
    if (v > 0 && CurrentProgramUnit->Var(v).Status == -1) {
      const int64_t n = RoundHalfEven(CurrentProgramUnit->Var(v).Value);
      if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<int32_t>(n);
    }
  }
  RaiseError(kErrArrayRange);
  return 0;
}

void ParseArrayRange(const std::string& indexText, int32_t& dimensions, std::vector<int32_t>& low,
                     std::vector<int32_t>& high) {
  dimensions = 0;
  low.clear();
  high.clear();
  bool anyRange = false;
  size_t start = 0;
  while (start <= indexText.size() && ErrorNumber == 0) {
    size_t end = indexText.find_first_of(std::string("]") + ArgumentSeparator, start);
    if (end == std::string::npos) end = indexText.size();
    const std::string piece = indexText.substr(start, end - start);
    const size_t dots = piece.find("..");
    if (dots != std::string::npos) {
      anyRange = true;
      const int32_t from = RangeBoundValue(piece.substr(0, dots));
      const int32_t to = ErrorNumber == 0 ? RangeBoundValue(piece.substr(dots + 2)) : 0;
      low.push_back(from);
      high.push_back(to);
    } else {
      const int32_t index = RangeBoundValue(piece);
      low.push_back(index);
      high.push_back(index);
    }
    ++dimensions;
    if (end >= indexText.size() || indexText[end] == ']') break;
    start = end + 1;
  }
  if (ErrorNumber == 0 && !anyRange) RaiseError(kErrSyntax);
}

std::vector<std::string> ExpandArrayRange(const std::string& item) {
  std::vector<std::string> names;
  const size_t open = item.find('[');
  if (open == std::string::npos) {
    RaiseError(kErrSyntax);
    return names;
  }
  int32_t dimensions = 0;
  std::vector<int32_t> low, high;
  ParseArrayRange(item.substr(open + 1), dimensions, low, high);
  if (ErrorNumber != 0) return names;
  if (dimensions > kMaxRangeDimensions) {
    RaiseError(kErrArrayDimensions);
    return names;
  }
  int64_t count = 1;
  for (int32_t k = 0; k < dimensions; ++k) {
    if (high[k] < low[k]) return names;
    count *= static_cast<int64_t>(high[k]) - low[k] + 1;
    if (count > kMaxRangeElements) {
      RaiseError(kErrArrayRange);
      return names;
    }
  }
  const std::string base = item.substr(0, open);
  std::vector<int32_t> index(low);
  for (int64_t n = 0; n < count; ++n) {
    std::string name = base + "[";
    for (int32_t k = 0; k < dimensions; ++k) {
      if (k > 0) name += ArgumentSeparator;
      name += std::to_string(index[k]);
    }
    names.push_back(name + "]");
    for (int32_t k = dimensions; k-- > 0;) {
      if (index[k] < high[k]) {
        ++index[k];
        break;
      }
      index[k] = low[k];
    }
  }
  return names;
}

std::vector<std::string> ItemNames(const std::string& item) {
  if (item.find("..") != std::string::npos) return ExpandArrayRange(item);
  return {item};
}

}  // namespace ombrel
