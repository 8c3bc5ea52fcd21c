#include "core/FuncProcs.h"

#include <algorithm>

#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/Handles.h"
#include "core/ShortString.h"
#include "core/VariableIndex.h"

namespace ombrel {

std::array<std::unique_ptr<TFuncProcRec>, kMaxFuncProcs + 1> FuncProcs;
int32_t FuncProcCount = 0;
int32_t CurrentFuncProc = 0;
std::vector<TLocalVariableRec> KeptLocalInfo;
std::string LoadingLibraryPath;

namespace {

// A name cut to 30 characters and upper-cased, without allocating.
struct TUpperName {
  explicit TUpperName(std::string_view name) {
    length = std::min(name.size(), kNameCapacity);
    for (size_t i = 0; i < length; ++i) text[i] = UpCaseChar(name[i]);
  }
  std::string_view View() const { return {text, length}; }
  char text[kNameCapacity];
  size_t length = 0;
};

}  // namespace

TFuncProcRec::~TFuncProcRec() { FreeEquationChain(FirstStatement); }

TFuncProcRec* FuncProcAt(int32_t slot) {
  if (slot < 1 || slot > kMaxFuncProcs) return nullptr;
  return FuncProcs[static_cast<size_t>(slot)].get();
}

int32_t FindLocalVarHashSlot(std::string_view name, int32_t routine) {
  const TFuncProcRec* r = FuncProcAt(routine);
  if (!r) return 0;
  const int32_t n = r->LocalHashSize;
  if (n < 5 || r->LocalHash.size() < static_cast<size_t>(n) + 1) return 0;
  std::string_view s = name.substr(0, kNameCapacity);
  const int32_t len = static_cast<int32_t>(s.size());
  if (len == 0) return 0;
  auto c = [&](int32_t i) -> int32_t {
    return i >= 1 && i <= len ? static_cast<unsigned char>(s[static_cast<size_t>(i - 1)]) : 0;
  };
  int32_t first = c(1) - 32;
  int32_t last = c(len);
  if (s.back() == ']') {
    // Array elements differ in their subscript: add up its characters.
    size_t open = s.rfind('[');
    last = 0;
    if (open != std::string_view::npos) {
      for (size_t i = open + 1; i + 1 < s.size(); ++i) last += static_cast<unsigned char>(s[i]);
    }
  }
  int32_t e = len == 1 ? -31 : len - 33;
  int32_t d = len == 1 ? 199 : c(2) - 32;
  int32_t h = last * 1024 + e * 32 + d * 16 + first;
  if (len > 3) h += 3 * c(len - 2) - 20;
  h %= n;
  for (int32_t slot = (h < 0 ? -h : h) + 1; slot <= n; ++slot) {
    const TLocalVariableRec* entry = r->LocalHash[static_cast<size_t>(slot)];
    if (!entry || entry->UpperName == s) return slot;
  }
  return 0;
}

int32_t FindLocalVariable(std::string_view name, int32_t routine, int32_t& position,
                          Extended& value) {
  position = 0;
  value = 0;
  const TFuncProcRec* r = FuncProcAt(routine);
  if (!r) return 0;
  TUpperName key(name);
  for (const auto& local : r->Locals) {
    if (local->UpperName != key.View()) continue;
    position = local->Reserved1;
    value = local->Value;
    if (position >= 0 && name.find('[') != std::string_view::npos) ErrorNumber = kErrSubscriptNotSet;
    return local->LocalNumber;
  }
  return 0;
}

TLocalVariableRec* FindLocalVariableRec(std::string_view name, int32_t routine) {
  int32_t position = 0;
  Extended value = 0;
  const int32_t local = FindLocalVariable(name, routine, position, value);
  TFuncProcRec* r = local > 0 ? FuncProcAt(routine) : nullptr;
  if (!r) return nullptr;
  for (const auto& rec : r->Locals)
    if (rec && rec->LocalNumber == local) return rec.get();
  return nullptr;
}

void FreeEquationTexts(int32_t routine) {
  TFuncProcRec* r = FuncProcAt(routine);
  if (!r) return;
  for (TEquationRec* eq = r->FirstStatement; eq; eq = eq->Next) std::string().swap(eq->Text);
}

void InitLocalVariableFields(TLocalVariableRec& rec, int32_t routine, int32_t localNumber,
                             std::string_view name) {
  rec.Name = CutTo(name, kNameCapacity);
  rec.UpperName = UpperCase(rec.Name);
  rec.Value = NotDefinedValue;
  rec.Units.clear();
  rec.DisplayFormat = {fkAutomatic, 4};
  rec.DisplayCode = 1;
  rec.LocalNumber = localNumber;
  rec.RoutineNumber = routine;
  rec.DisplayRect = DefaultVariableRect;
  rec.UnitsMark = 1;
  size_t bracket = rec.Name.find('[');
  bool isString = (!rec.Name.empty() && rec.Name.back() == '$') ||
                  (bracket != std::string::npos && bracket > 0 && rec.Name[bracket - 1] == '$');
  rec.IsString = isString ? 1 : 0;
  if (isString) rec.DisplayFormat.kind = fkString;
}

namespace {

// True when the index still describes the first IndexedLocals entries: none of
// them was replaced since (the last one still the record it was).
bool LocalIndexCurrent(const TFuncProcRec& r) {
  if (r.IndexedLocals == 0) return true;
  if (r.IndexedLocals > r.Locals.size()) return false;
  const TLocalVariableRec* last = r.Locals[r.IndexedLocals - 1].get();
  return last == r.LastIndexedLocal && last->UpperName == r.LastIndexedName;
}

// The position of `key` among the routine's locals, or Locals.size().
size_t FindLocalPosition(TFuncProcRec& r, std::string_view key) {
  if (!LocalIndexCurrent(r)) {
    r.LocalNameIndex.clear();
    r.IndexedLocals = 0;
  }
  for (; r.IndexedLocals < r.Locals.size(); ++r.IndexedLocals) {
    r.LocalNameIndex.emplace(r.Locals[r.IndexedLocals]->UpperName, r.IndexedLocals);
  }
  if (!r.Locals.empty()) {
    r.LastIndexedLocal = r.Locals.back().get();
    r.LastIndexedName = r.LastIndexedLocal->UpperName;
  }
  const auto found = r.LocalNameIndex.find(std::string(key));
  if (found == r.LocalNameIndex.end()) return r.Locals.size();
  if (found->second < r.Locals.size() && r.Locals[found->second]->UpperName == key) return found->second;
  // An entry that no longer holds its name: look the slow way and start the
  // index again.
  r.LocalNameIndex.clear();
  r.IndexedLocals = 0;
  for (size_t i = 0; i < r.Locals.size(); ++i) {
    if (r.Locals[i]->UpperName == key) return i;
  }
  return r.Locals.size();
}

}  // namespace

int32_t FindOrAddLocalVariable(std::string_view name, int32_t offset) {
  TFuncProcRec* r = FuncProcAt(CurrentFuncProc);
  if (!r) return 0;
  TUpperName key(name);
  if (const size_t i = FindLocalPosition(*r, key.View()); i < r->Locals.size()) {
    const TLocalVariableRec& local = *r->Locals[i];
    if (i == 0 && r->IsProcedure()) {
      ErrorHelpContext = kHelpProcedures;
      RaiseError(kErrNamedLikeOwner, "Procedure " + CutTo(r->Name, 40), r->Name);
      return 0;
    }
    std::string_view written = name.substr(0, kNameCapacity);
    if (CompilerLinks.recaseName && written != local.Name) {
      CompilerLinks.recaseName(std::string(written), local.Name, CurrentFromChar + offset,
                               i == 0 ? 1 : 2);
    }
    return local.LocalNumber;
  }
  TLocalVariableRec* rec = NewRecord<TLocalVariableRec>();
  if (!rec) return 0;
  std::unique_ptr<TLocalVariableRec> owned(rec);
  const int32_t number = static_cast<int32_t>(r->Locals.size());
  if (CompilerLinks.initVariableInfo) {
    CompilerLinks.initVariableInfo(*rec, CurrentFuncProc, number, std::string(name));
  } else {
    InitLocalVariableFields(*rec, CurrentFuncProc, number, name);
  }
  r->Locals.push_back(std::move(owned));
  return rec->LocalNumber;
}

}  // namespace ombrel
