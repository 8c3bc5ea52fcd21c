/*
 * Maintains the global list of unit designations with its file name and two flags, and lets a
 * dialog edit a copy of it. Activate takes a sorted copy, edits mark DefaultUnitsChanged, and Load
 * or a successful Save clears that mark. The copy reaches DefaultUnitsList only through
 * Deactivate, which Save and Paste call themselves after setting Closed. LoadIncludedUnitList
 * bypasses the dialog and replaces the global list directly.
 */
#include "units/UnitsList.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/BinaryIO.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/PreferencesFile.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/TextServices.h"

namespace ombrel {

bool DefaultUnitsInUse = true;

namespace {

bool SameDesignation(const std::string& a, const std::string& b) { return UpperCase(a) == UpperCase(b); }

// Must stay the order used both for sorting Items and for the binary search in Insert; a different
// order in one of them would misplace new entries.
bool LessDesignation(const std::string& a, const std::string& b) { return UpperCase(a) < UpperCase(b); }

// A successful read puts back the ErrorNumber found on entry, so an earlier error is not lost;
// after a failure the number is left as the read set it.
std::optional<std::vector<std::string>> ReadUnitList(const std::string& path) {
  const int32_t saved = ErrorNumber;
  std::optional<std::vector<std::string>> list = ReadUnitListFile(path);
  if (list) ErrorNumber = saved;
  return list;
}

void RememberFolder(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  AddSearchFolder(folder);
}

}  // namespace

void ReloadUnitListForUnitSystem(const std::string& folder) {
  if (!DefaultUnitsInUse || DefaultUnitsChanged) return;
  ChooseDefaultUnitsFile(folder);
}

void LoadIncludedUnitList(const std::string& path) {
  // Saving has to come first, while the old list, its file name and its changed flag are still in
  // place.
  SaveDefaultUnitsList();
  DefaultUnitsChanged = false;
  DefaultUnitsInUse = false;
  RememberFolder(path);
  if (std::optional<std::vector<std::string>> list = ReadUnitList(path)) {
    DefaultUnitsList = std::move(*list);
    DefaultUnitsFile = path;
  }
}

std::string UnitListInsertion(const std::string& text, int32_t caret, const std::string& chosen) {
  const int32_t size = static_cast<int32_t>(text.size());
  // Blanks count toward the six characters. In "f(m, " with the caret at 5, the blank at 4 is
  // skipped and the separator at 3 (if it is the comma) returns the bare designation. A caret at 0
  // never enters the loop and gives brackets.
  for (int32_t p = std::min(caret, size) - 1, looked = 0; p >= 0 && looked < 6; --p, ++looked) {
    if (text[static_cast<size_t>(p)] == ' ') continue;
    if (text[static_cast<size_t>(p)] == '(' || text[static_cast<size_t>(p)] == ArgumentSeparator) return chosen;
    break;
  }
  return "[" + chosen + "]";
}

void TSelUnitsModel::Activate() {
  Result.clear();
  Items = DefaultUnitsList;
  std::stable_sort(Items.begin(), Items.end(), LessDesignation);
  Caption = DefaultUnitsFile;
  ExitEnabled = false;
  Closed = crNone;
}

void TSelUnitsModel::Edited() {
  DefaultUnitsChanged = true;
  ExitEnabled = true;
}

void TSelUnitsModel::Insert(const std::string& item) {
  // Needs Items sorted by LessDesignation; an entry equal but for case goes after the present one.
  Items.insert(std::upper_bound(Items.begin(), Items.end(), item, LessDesignation), item);
}

bool TSelUnitsModel::AddNew(const std::string& answer) {
  const std::string item = Trim(answer);
  if (item.empty()) return false;
  // Case is ignored, so "KJ" is refused while "kJ" is listed.
  for (const std::string& s : Items)
    if (SameDesignation(s, item)) return false;
  Insert(item);
  Edited();
  return true;
}

void TSelUnitsModel::Merge() {
  for (auto& u : ProgramUnits) {
    // Empty slots are passed over, and the main program counts as in use even when WasCalled is
    // not set.
    if (!u || (u.get() != MainProgramUnit() && !u->WasCalled)) continue;
    for (const TVariableRec& v : u->Variables) {
      const std::string units = Trim(v.Units);
      if (units.empty()) continue;
      // Items is searched as it grows, so units shared by several variables are added once.
      if (std::none_of(Items.begin(), Items.end(), [&](const std::string& s) { return SameDesignation(s, units); }))
        Insert(units);
    }
  }
  Edited();
}

void TSelUnitsModel::Remove(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Items.size())) return;
  Items.erase(Items.begin() + index);
  Edited();
}

void TSelUnitsModel::ClearAll() {
  Items.clear();
  Edited();
}

bool TSelUnitsModel::Load(const std::string& path) {
  // A file that cannot be read leaves the list as it was: an emptied list
  // would be saved over the default file at exit.
  std::optional<std::vector<std::string>> list = ReadUnitList(path);
  if (!list) return false;
  Items = std::move(*list);
  std::stable_sort(Items.begin(), Items.end(), LessDesignation);
  DefaultUnitsFile = path;
  Caption = path;
  DefaultUnitsChanged = false;
  DefaultUnitsInUse = false;
  ExitEnabled = true;
  RememberFolder(path);
  return true;
}

bool TSelUnitsModel::Save(const std::string& path) {
  std::string text;
  for (const std::string& line : Items) text += line + "\r\n";
  TBinaryWriter writer(true);
  writer.WriteBytes(text.data(), text.size());
  // A failed commit returns before any state changes: the list stays marked as changed and the
  // dialog stays open.
  if (!writer.Commit(path)) return false;
  DefaultUnitsFile = path;
  Caption = path;
  DefaultUnitsChanged = false;
  DefaultUnitsInUse = false;
  RememberFolder(path);
  Closed = crRetry;
  Deactivate();
  return true;
}

void TSelUnitsModel::Paste(int32_t index) {
  // An index outside the list, such as -1, leaves Result alone, but the dialog still closes with
  // crOk.
  if (index >= 0 && index < static_cast<int32_t>(Items.size())) Result = Items[static_cast<size_t>(index)];
  Closed = crOk;
  Deactivate();
}

void TSelUnitsModel::Deactivate() {
  // Closed must be set before this call, since its value alone decides whether the edits are kept.
  if (Closed == crCancel) return;
  DefaultUnitsList = Items;
}

}  // namespace ombrel
