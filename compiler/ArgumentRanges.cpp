#include "compiler/ArgumentRanges.h"

#include <vector>

#include "compiler/TextMatching.h"
#include "compiler/Subscripts.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/ModelRecords.h"

namespace ombrel {

namespace {

// A range spreads into at most as many elements as a unit can hold variables;
// a range of locals has no other bound.
constexpr int64_t kMaxRangeElements = kMaxVariables;
constexpr char kRangeCloseMark = 11;

// One "a..b" of a subscript: the characters it spans in the name and its bounds.
struct TRangeDimension {
  size_t from = 0;  // first character of the lower bound
  size_t to = 0;    // the "]" or separator after the upper bound
  int32_t lower = 0;
  int32_t upper = 0;
};

// The ranges of `name` in order, bounds evaluated; false on an error. A
// dimension without elements ends the list: the dimensions after it are not
// looked at, as none of their elements would be made.
bool ReadRangeDimensions(const std::string& name, std::vector<TRangeDimension>& dimensions, int64_t& elements) {
  elements = 1;
  size_t dots = name.find("..");
  const size_t open = name.find('[');
  if (open == std::string::npos || dots < open) {
    RaiseError(kErrBadSubscript);
    return false;
  }
  const std::string boundaries = std::string("[") + ArgumentSeparator;
  const std::string ends = std::string("]") + ArgumentSeparator;
  while (dots != std::string::npos) {
    TRangeDimension d;
    d.from = name.find_last_of(boundaries, dots) + 1;
    d.to = name.find_first_of(ends, dots + 2);
    if (d.to == std::string::npos) {
      RaiseError(kErrBadSubscript);
      return false;
    }
    d.lower = EvaluateIndexExpression(name, static_cast<int32_t>(d.from + 1), static_cast<int32_t>(dots));
    if (ErrorNumber != 0) return false;
    d.upper = EvaluateIndexExpression(name, static_cast<int32_t>(dots + 3), static_cast<int32_t>(d.to));
    if (ErrorNumber != 0) return false;
    dimensions.push_back(d);
    if (d.upper < d.lower) {
      elements = 0;
      return true;
    }
    elements *= static_cast<int64_t>(d.upper) - d.lower + 1;
    if (elements > kMaxRangeElements) {
      RaiseError(kErrBadSubscript);
      return false;
    }
    dots = name.find("..", d.to);
  }
  return true;
}

}  // namespace

void ListRangeElements(const std::string& name, const TRangeElementSink& emit) {
  std::vector<TRangeDimension> dimensions;
  int64_t elements = 0;
  if (!ReadRangeDimensions(name, dimensions, elements) || elements == 0) return;
  // An odometer over the dimensions, the last one turning fastest.
  std::vector<int32_t> index(dimensions.size());
  for (size_t k = 0; k < dimensions.size(); ++k) index[k] = dimensions[k].lower;
  std::string element;
  for (int64_t n = 0; n < elements; ++n) {
    element.clear();
    size_t done = 0;
    for (size_t k = 0; k < dimensions.size(); ++k) {
      element.append(name, done, dimensions[k].from - done);
      element += std::to_string(index[k]);
      done = dimensions[k].to;
    }
    element.append(name, done, std::string::npos);
    emit(element);
    if (ErrorNumber != 0) return;
    for (size_t k = dimensions.size(); k-- > 0;) {
      if (index[k] < dimensions[k].upper) {
        ++index[k];
        break;
      }
      index[k] = dimensions[k].lower;
    }
  }
}

int32_t CountRangeElements(const std::string& name) {
  std::vector<TRangeDimension> dimensions;
  int64_t elements = 0;
  if (!ReadRangeDimensions(name, dimensions, elements)) return 0;
  return static_cast<int32_t>(elements);
}

std::string RangeWordText(std::string_view name) {
  std::string text(name);
  for (char& c : text) {
    if (c == '[') c = '_';
    if (c == ']') c = kRangeCloseMark;
  }
  return text;
}

}  // namespace ombrel
