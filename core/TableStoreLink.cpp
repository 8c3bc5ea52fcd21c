#include "core/TableStoreLink.h"

namespace ombrel {

namespace {
TTableStoreLink* registeredStore = nullptr;
}  // namespace

TTableStoreLink* TableStore() { return registeredStore; }

void RegisterTableStore(TTableStoreLink* store) { registeredStore = store; }

bool TableOfKindExists(int32_t kind) { return registeredStore && registeredStore->HasTableOfKind(kind); }

}  // namespace ombrel
