/*
 * Looks up and adds the variables of a program unit by name. ProbeSlot answers a look-up from two
 * structures: bucket chains, which link the slots that hold variables, and free chains, which lead
 * from a slot to the next empty one. NameHash, NameKeys and both kinds of chain have to agree, so
 * slots are written through SetVarHashEntry or ClearVarHash. FindOrAddVariable ties the steps
 * together: FindVariable, then AddVariable when the name is absent, then MarkVariableUsed, which
 * enters the variable in the unit's lists.
 */
#include "core/VariableIndex.h"

#include <algorithm>
#include <new>

#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/Guesses.h"
#include "core/Handles.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"

namespace ombrel {

TCompilerLinks CompilerLinks;
std::vector<std::string> VariableComments;

namespace {

// A format kind that only the defaults carry; AddVariable turns it into the automatic format with
// DisplayCode 0.
constexpr uint8_t kHiddenFormat = 2;

// A name cut to 30 characters, upper-cased when asked, with its full-name key;
// held on the stack so that look-ups never allocate.
struct TNameKey {
  TNameKey(std::string_view name, bool upcase) {
    length = std::min(name.size(), kNameCapacity);
    uint32_t h = 2166136261u;  // FNV-1a
    for (size_t i = 0; i < length; ++i) {
      char c = upcase ? UpCaseChar(name[i]) : name[i];
      text[i] = c;
      // The cast keeps characters above 127 from being sign-extended, which would change the key.
      h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    key = h;
  }
  std::string_view View() const { return {text, length}; }
  char text[kNameCapacity];
  size_t length = 0;
  uint32_t key = 0;
};

uint32_t KeyOf(std::string_view upperName) { return TNameKey(upperName, false).key; }

int32_t NextSlot(int32_t slot) { return slot == kHashSlots ? 1 : slot + 1; }

// Probe steps from `home` to `slot`.
int32_t Distance(int32_t home, int32_t slot) { return (slot - home + kHashSlots) % kHashSlots; }

// The mask picks a bucket evenly only while kBuckets is a power of two.
size_t Bucket(uint32_t key) { return key & (TNameHashIndex::kBuckets - 1); }

// The first empty slot at or after `slot` (path halving keeps the chains short);
// 0 when no slot is empty.
int32_t FirstEmptyFrom(TNameHashIndex& index, int32_t slot) {
  // With every slot full no link points to itself, and the loop below would never end.
  if (index.EmptyCount == 0) return 0;
  int16_t* next = index.NextFree.data();
  int32_t s = slot;
  while (next[s] != s) {
    // Skipping a link is sound because a slot that points elsewhere is full, so no empty slot is
    // passed over.
    next[s] = next[next[s]];
    s = next[s];
  }
  return s;
}

// Recounts the empty slots and resets every link: an empty slot points to itself, a full one to
// its neighbour, with the last slot leading back to slot 1.
void RebuildFreeChains(TProgramUnitRec& unit) {
  TNameHashIndex& index = unit.HashIndex;
  index.EmptyCount = 0;
  for (int32_t s = 1; s <= kHashSlots; ++s) {
    const bool empty = unit.NameHash[static_cast<size_t>(s)] == 0;
    index.NextFree[static_cast<size_t>(s)] = static_cast<int16_t>(empty ? s : NextSlot(s));
    if (empty) ++index.EmptyCount;
  }
}

// Walks with a pointer to the link itself, so that the head of the chain and its middle are
// handled alike. The key must be the one under which the slot was linked.
void Unlink(TNameHashIndex& index, uint32_t key, int32_t slot) {
  int16_t* link = &index.BucketHead[Bucket(key)];
  while (*link != 0 && *link != slot) link = &index.BucketNext[static_cast<size_t>(*link)];
  if (*link == slot) *link = index.BucketNext[static_cast<size_t>(slot)];
}

// The linear probe's answer: walking from the home slot, the probe stops at the
// first empty slot or at the first slot whose variable has the name, whichever
// it meets first.
int32_t ProbeSlot(TProgramUnitRec& unit, const TNameKey& name) {
  const std::string_view view = name.View();
  const int32_t home = VarHashHome(view);
  TNameHashIndex& index = unit.HashIndex;
  int32_t best = FirstEmptyFrom(index, home);
  // Without an empty slot the distance starts above the largest possible one, so that any slot
  // holding the name wins.
  int32_t bestDistance = best ? Distance(home, best) : kHashSlots;
  const int32_t count = unit.VariableCount();
  for (int32_t s = index.BucketHead[Bucket(name.key)]; s != 0; s = index.BucketNext[static_cast<size_t>(s)]) {
    const int16_t entry = unit.NameHash[static_cast<size_t>(s)];
    // Equal keys do not prove equal names, so the text decides. Numbers above the variable count
    // are passed over before Var is asked for them.
    if (unit.NameKeys[static_cast<size_t>(s)] != name.key || entry <= 0 || entry > count ||
        unit.Var(entry).UpperName != view)
      continue;
    // A match beyond the first empty slot is not reported, since a linear walk would have stopped
    // earlier: with home 10, slot 12 empty and the name in slot 14, the answer is 12.
    if (const int32_t d = Distance(home, s); d < bestDistance) {
      best = s;
      bestDistance = d;
    }
  }
  return best;
}

void RaiseTooManyVariables() {
  ErrorHelpContext = kHelpVariableCount;
  RaiseError(kErrTooManyVariables, std::to_string(kMaxVariables));
}

}  // namespace

bool IsStringName(std::string_view name) {
  return (!name.empty() && name.back() == '$') || name.find("$[") != std::string_view::npos;
}

bool IsListedVariableName(std::string_view name) {
  return !name.empty() && name[0] != '@' && name.find('!') == std::string_view::npos;
}

// Positions are 1-based and give 0 outside the name. For "X" the sum is 88 * 1024 - 31 * 32 + 199
// * 16 + 56 = 92360, which leaves 12360 and so slot 12361. For "X[1234]" the closing bracket is
// replaced by the tens digit "3", and the slot is 4526.
int32_t VarHashHome(std::string_view upperName) {
  const std::string_view s = upperName.substr(0, kNameCapacity);
  const int32_t len = static_cast<int32_t>(s.size());
  auto c = [&](int32_t i) -> int32_t {
    return i >= 1 && i <= len ? static_cast<unsigned char>(s[static_cast<size_t>(i - 1)]) : 0;
  };
  const int32_t first = c(1) - 32;
  int32_t last = c(len);
  if (last == ']') last = c(len - 2);
  const int32_t e = len == 1 ? -31 : len - 33;
  const int32_t d = len == 1 ? 199 : c(2) - 32;
  int32_t h = last * 1024 + e * 32 + d * 16 + first;
  if (len > 3) h += 3 * c(len - 2) - 20;
  h %= kHashSlots;
  // The remainder keeps the sign of the sum, as for an empty name: -1600 becomes slot 1601.
  return (h < 0 ? -h : h) + 1;
}

int32_t FindVarHashSlot(TProgramUnitRec& unit, std::string_view upperName) {
  return ProbeSlot(unit, TNameKey(upperName, false));
}

int32_t FindVarHashSlot(std::string_view upperName) {
  return CurrentProgramUnit ? FindVarHashSlot(*CurrentProgramUnit, upperName) : 0;
}

// Keeps the index in step with the slot. An entry of -1 fills the slot but joins no bucket chain,
// so probes pass over it without matching.
void SetVarHashEntry(TProgramUnitRec& unit, int32_t slot, int16_t entry) {
  if (slot < 1 || slot > kHashSlots) return;
  TNameHashIndex& index = unit.HashIndex;
  const size_t s = static_cast<size_t>(slot);
  const int16_t old = unit.NameHash[s];
  // Must come before the key is overwritten, because the old key tells which bucket chain holds
  // the slot.
  if (old > 0) Unlink(index, unit.NameKeys[s], slot);
  unit.NameHash[s] = entry;
  // The variable must already exist with its UpperName set, or the slot gets key 0 and its name is
  // not found.
  unit.NameKeys[s] = entry > 0 && unit.HasVariable(entry) ? KeyOf(unit.Var(entry).UpperName) : 0;
  if (entry > 0) {
    const size_t b = Bucket(unit.NameKeys[s]);
    index.BucketNext[s] = index.BucketHead[b];
    index.BucketHead[b] = static_cast<int16_t>(slot);
  }
  if (old == 0 && entry != 0) {
    index.NextFree[s] = static_cast<int16_t>(NextSlot(slot));
    --index.EmptyCount;
  } else if (old != 0 && entry == 0) {
    // Links shortened by path halving may already jump past this slot, so resetting its own link
    // would not be enough.
    RebuildFreeChains(unit);  // slots only empty all at once in practice
  }
}

void ClearVarHash(TProgramUnitRec& unit) {
  std::fill(unit.NameHash.begin(), unit.NameHash.end(), 0);
  std::fill(unit.NameKeys.begin(), unit.NameKeys.end(), 0);
  std::fill(unit.HashIndex.BucketHead.begin(), unit.HashIndex.BucketHead.end(), 0);
  std::fill(unit.HashIndex.BucketNext.begin(), unit.HashIndex.BucketNext.end(), 0);
  RebuildFreeChains(unit);
}

int32_t FindVariable(std::string_view name) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit) return 0;
  const TNameKey key(name, true);
  const int32_t slot = ProbeSlot(*unit, key);
  const int32_t index = slot > 0 ? std::max<int32_t>(0, unit->NameHash[static_cast<size_t>(slot)]) : 0;
  // The error does not stop the look-up: the index found is still returned.
  if (unit != MainProgramUnit() && key.View() == unit->UpperName) {
    RaiseError(kErrNamedLikeOwner, (unit->IsSubprogram ? "Subprogram " : "Module ") + unit->Name,
               unit->Name);
  }
  return index;
}

// Expects a name that FindVariable did not find. For a name already present, the probe returns its
// slot and the new number would replace the old one there.
void AddVariable(std::string_view name) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit) return;
  if (unit->VariableCount() >= kMaxVariables) {
    RaiseTooManyVariables();
    return;
  }
  if (TakeSimulatedAllocationFailure()) {
    ReportOutOfMemory();
    return;
  }
  try {
    // A large model grows its table once to the limit: the pages are taken
    // only as variables are added, and none is copied again. The comment
    // list follows it.
    if (unit->Variables.size() == unit->Variables.capacity() && unit->Variables.size() >= 256) {
      unit->Variables.reserve(kMaxVariables);
      VariableComments.reserve(kMaxVariables + 1);
    }
    unit->Variables.emplace_back();
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    return;
  }
  try {
    // Entry 0 is unused, so three variables need four entries.
    if (VariableComments.size() <= unit->Variables.size()) VariableComments.resize(unit->Variables.size() + 1);
  } catch (const std::bad_alloc&) {
    // Takes the new variable back, so that no variable is left without its comment entry.
    unit->Variables.pop_back();
    ReportOutOfMemory();
    return;
  }
  const int16_t index = unit->VariableCount();
  TVariableRec& v = unit->Var(index);
  v.Name = CutTo(name, kNameCapacity);
  v.IsString = IsStringName(v.Name) ? 1 : 0;
  static const TDefaultVarInfoRec kNoDefaults;
  const TDefaultVarInfoRec* defaults = DefaultVarInfoFor(v.Name);
  if (!defaults) defaults = &kNoDefaults;
  v.Guess = defaults->Guess;
  v.Lower = defaults->Lower;
  v.Upper = defaults->Upper;
  v.DisplayFormat = defaults->DisplayFormat;
  v.Units = defaults->Units;
  v.DisplayCode = 1;
  if (v.DisplayFormat.kind == kHiddenFormat) {
    v.DisplayFormat.kind = fkAutomatic;
    v.DisplayCode = 0;
  }
  // Comes after the defaults, since a string variable overrides their format and guess.
  if (v.IsString) {
    v.DisplayFormat = {fkString, 0};
    v.Guess = 1;
    v.Value = 1;
  }
  v.UpperName = UpperCase(v.Name);
  v.Rectangle = DefaultVariableRect;
  v.SavedValue = v.Value;

  const int32_t slot = FindVarHashSlot(*unit, v.UpperName);
  if (slot == 0) {
    // Only renamed variables' deleted slots can fill the table; purging recovers them.
    unit->Variables.pop_back();
    RaiseTooManyVariables();
    return;
  }
  // Runs before Main's values are copied below, so the units of a like-named variable in Main
  // replace inherited ones.
  if (!v.IsString && !v.Name.empty() && v.Name.back() == ']' && CompilerLinks.inheritArrayUnits) {
    CompilerLinks.inheritArrayUnits();
  }
  SetVarHashEntry(*unit, slot, index);

  TProgramUnitRec* main = MainProgramUnit();
  if (main && unit != main) {
    // Probes Main's hash directly, because FindVariable searches only CurrentProgramUnit.
    const int32_t mainSlot = ProbeSlot(*main, TNameKey(v.UpperName, false));
    const int32_t mainIndex = mainSlot > 0 ? main->NameHash[static_cast<size_t>(mainSlot)] : 0;
    if (mainIndex > 0) {
      TVariableRec& nv = unit->Var(index);
      const TVariableRec& mv = main->Var(mainIndex);
      nv.Guess = mv.Guess;
      nv.Lower = mv.Lower;
      nv.Upper = mv.Upper;
      nv.Units = mv.Units;
      nv.AutoUnits = 0;
    }
  }
}

// The spelling may differ from the stored name only in case, since UpperName and the hash are left
// as they are. A detached compile changes the spelling but not the lists.
void MarkVariableUsed(int32_t index, std::string_view spelling) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit || !unit->HasVariable(index)) return;
  TVariableRec& v = unit->Var(index);
  if (DetachedCompile) {
    if (!spelling.empty()) v.Name = CutTo(spelling, kNameCapacity);
    return;
  }
  if (v.Status != 0) return;
  // The lists hold each variable once per compile; the guard only keeps a stale
  // list from being written past its end.
  if (unit->UnknownCount >= kMaxVariables || unit->OrderedCount >= kMaxVariables) return;
  unit->UnknownList[static_cast<size_t>(++unit->UnknownCount)] = static_cast<int16_t>(index);
  // Status is the variable's 1-based place in UnknownList, and a value other than 0 marks it as
  // listed. Later uses therefore return early and the first spelling stays.
  v.Status = unit->UnknownCount;
  if (!spelling.empty()) v.Name.assign(spelling.substr(0, kNameCapacity));
  unit->OrderedVariables[static_cast<size_t>(++unit->OrderedCount)] = static_cast<int16_t>(index);
}

int32_t FindOrAddVariable(std::string_view name, int32_t fromChar, int32_t toChar) {
  const std::string_view cut = name.substr(0, kNameCapacity);
  int32_t index = FindVariable(cut);
  if (index == 0) {
    AddVariable(cut);
    if (ErrorNumber == 0) {
      // A variable just added is the last one, so the count is its number.
      index = CurrentProgramUnit->VariableCount();
      MarkVariableUsed(index, cut);
    }
    return index;
  }
  return UseFoundVariable(index, cut, fromChar);
}

// Marking comes first, so the first use in a compile sets the stored spelling. After "Temp", a
// later "TEMP" differs from it and is re-cased to "Temp" when the preference asks for it.
int32_t UseFoundVariable(int32_t index, std::string_view name, int32_t fromChar) {
  const std::string_view cut = name.substr(0, kNameCapacity);
  MarkVariableUsed(index, cut);
  const std::string& stored = CurrentProgramUnit->Var(index).Name;
  if (Preferences.UniformVariableCase && CompilerLinks.recaseName && cut != stored) {
    CompilerLinks.recaseName(std::string(cut), stored, fromChar, 2);
  }
  return index;
}

}  // namespace ombrel
