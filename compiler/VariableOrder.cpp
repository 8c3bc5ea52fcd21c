#include "compiler/VariableOrder.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/CharTables.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"

namespace ombrel {

namespace {

// A name with what the comparison needs of it worked out once.
struct TSortEntry {
  int16_t variable = 0;
  std::string name;                    // upper case, cut to 30
  size_t bracket = std::string::npos;  // where its subscripts begin
  Extended key = 0;
};

TSortEntry MakeEntry(int16_t variable, std::string name) {
  TSortEntry e;
  e.variable = variable;
  e.name = CutTo(name, kNameCapacity);
  e.bracket = e.name.find('[');
  if (e.bracket != std::string::npos) e.key = SubscriptSortKey(std::string_view(e.name).substr(e.bracket + 1));
  return e;
}

// ModuleVarNameLess on prepared entries.
bool EntryLess(const TSortEntry& a, const TSortEntry& b) {
  if (a.bracket != std::string::npos && b.bracket != std::string::npos) {
    const std::string_view baseA = std::string_view(a.name).substr(0, a.bracket);
    const std::string_view baseB = std::string_view(b.name).substr(0, b.bracket);
    if (baseA == baseB) return a.key < b.key;
    return baseA < baseB;
  }
  return a.name < b.name;
}

// A quicksort on the middle element that stays within its range whatever the
// comparison says: names with and without subscripts do not always compare
// transitively ("AB[1]" < "AC" < "A[1]" < "AB[1]"), which a library sort may
// not be given.
void QuickSort(std::vector<TSortEntry>& a, int32_t low, int32_t high) {
  while (low < high) {
    int32_t i = low, j = high;
    const TSortEntry pivot = a[static_cast<size_t>((low + high) / 2)];
    do {
      while (EntryLess(a[static_cast<size_t>(i)], pivot)) ++i;
      while (EntryLess(pivot, a[static_cast<size_t>(j)])) --j;
      if (i <= j) {
        std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    // The smaller side recursively, the larger in the loop.
    if (j - low < high - i) {
      if (low < j) QuickSort(a, low, j);
      low = i;
    } else {
      if (i < high) QuickSort(a, i, high);
      high = j;
    }
  }
}

}  // namespace

Extended SubscriptSortKey(std::string_view subscripts) {
  Extended key = 0;
  std::string rest(subscripts);
  while (true) {
    size_t cut = rest.find(ArgumentSeparator);
    if (cut == std::string::npos) cut = rest.find(']');
    if (cut == std::string::npos) break;
    key = key * 10000 + static_cast<Extended>(std::strtol(rest.substr(0, cut).c_str(), nullptr, 10));
    rest.erase(0, cut + 1);
  }
  return key;
}

bool ModuleVarNameLess(std::string_view a, std::string_view b) {
  return EntryLess(MakeEntry(0, std::string(a)), MakeEntry(0, std::string(b)));
}

void SortModuleVariables(int32_t low, int32_t high) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit || (low + high) / 2 < 1 || low >= high || high > unit->OrderedCount) return;
  std::vector<TSortEntry> entries(static_cast<size_t>(high) + 1);
  for (int32_t p = low; p <= high; ++p) {
    const int16_t v = unit->OrderedVariables[static_cast<size_t>(p)];
    entries[static_cast<size_t>(p)] = MakeEntry(v, unit->HasVariable(v) ? unit->Var(v).UpperName : std::string());
  }
  QuickSort(entries, low, high);
  for (int32_t p = low; p <= high; ++p)
    unit->OrderedVariables[static_cast<size_t>(p)] = entries[static_cast<size_t>(p)].variable;
}

}  // namespace ombrel
