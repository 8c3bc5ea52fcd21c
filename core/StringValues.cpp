#include "core/StringValues.h"

#include <unordered_map>

#include "core/ErrorState.h"
#include "core/ShortString.h"

namespace ombrel {

namespace {

struct TStringValueList {
  std::vector<std::string> texts{"??"};
  // Text -> 1-based index; the list is searched for every string constant and
  // unit text, so a linear search would grow with the model.
  std::unordered_map<std::string, int32_t> index{{"??", 1}};
};

TStringValueList& List() {
  static TStringValueList list;
  return list;
}

}  // namespace

int32_t StringValueCount() { return static_cast<int32_t>(List().texts.size()); }

std::string GetStringValue(int32_t index) {
  TStringValueList& list = List();
  if (index < 1 || index > static_cast<int32_t>(list.texts.size())) {
    ErrorNumber = kErrStringIndex;
    ErrorText = GetMessageText(kErrStringIndex);
    return "??";
  }
  return list.texts[static_cast<size_t>(index - 1)];
}

int32_t StoreStringValue(const std::string& text) {
  std::string t = text;
  if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'') t = t.substr(1, t.size() - 2);
  TStringValueList& list = List();
  auto [it, added] = list.index.emplace(t, static_cast<int32_t>(list.texts.size() + 1));
  if (added) list.texts.push_back(t);
  return it->second;
}

}  // namespace ombrel
