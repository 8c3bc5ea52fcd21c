#include "core/TableStoreLink.h"

#include "core/ShortString.h"

namespace ombrel {

namespace {
TTableStoreLink* registeredStore = nullptr;
}  // namespace

TTableStoreLink* TableStore() { return registeredStore; }

void RegisterTableStore(TTableStoreLink* store) { registeredStore = store; }

bool TableOfKindExists(int32_t kind) { return registeredStore && registeredStore->HasTableOfKind(kind); }

int32_t TableIndexOfName(int32_t kind, const std::string& name) {
  if (!registeredStore) return -1;
  const std::vector<std::string> names = registeredStore->TableNames(kind);
  for (size_t k = 0; k < names.size(); ++k) {
    if (SameTextNoCase(names[k], name)) return static_cast<int32_t>(k);
  }
  return -1;
}

}  // namespace ombrel
