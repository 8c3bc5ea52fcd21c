// The catalogue of message texts behind CatalogText (core/ErrorState.h).
#include <algorithm>
#include <iterator>

#include "core/ErrorState.h"

namespace ombrel {

namespace {

struct TCatalogEntry {
  int32_t number;
  const char* text;
  bool ours;
};

// Each entry of the included list becomes one table row, and the macro it uses sets the `ours`
// flag.
#define OMBREL_MESSAGE(n, t) {n, t, false},
#define OMBREL_MESSAGE_OURS(n, t) {n, t, true},
constexpr TCatalogEntry kCatalog[] = {
#include "core/MessageCatalog.inc"
};
#undef OMBREL_MESSAGE
#undef OMBREL_MESSAGE_OURS

// Find's binary search relies on this order, so a misplaced or repeated number stops the build.
constexpr bool Ascending() {
  for (size_t i = 1; i < std::size(kCatalog); ++i) {
    if (kCatalog[i - 1].number >= kCatalog[i].number) return false;
  }
  return true;
}
static_assert(Ascending(), "message numbers must ascend without repeats");

const TCatalogEntry* Find(int32_t number) {
  auto it = std::lower_bound(std::begin(kCatalog), std::end(kCatalog), number,
                             [](const TCatalogEntry& e, int32_t n) { return e.number < n; });
  // The search stops at the first number not below the wanted one: with only 9 and 11 present, 10
  // lands on 11 and is rejected here.
  return (it != std::end(kCatalog) && it->number == number) ? &*it : nullptr;
}

}  // namespace

const char* CatalogText(int32_t number) {
  const TCatalogEntry* e = Find(number);
  return e ? e->text : nullptr;
}

// An unknown number also gives false.
bool CatalogTextIsOurs(int32_t number) {
  const TCatalogEntry* e = Find(number);
  return e && e->ours;
}

}  // namespace ombrel
