// The program-wide list of unit designations that the unit pickers offer, and
// the unit-list dialog's work on it, apart from any window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// The list is the default list of the current unit system; cleared when the
// user loads or saves a list or a model includes one. The model-file reader
// sets it when a model brings none of its own.
extern bool DefaultUnitsInUse;

// The unit system changed: while the list is the default one and unchanged,
// the other system's default file (when it exists) replaces it.
void ReloadUnitListForUnitSystem(const std::string& folder);
// $INCLUDE of a ".UNT" file: the old list is saved when it should be, the
// flags cleared, the folder remembered and the file read.
void LoadIncludedUnitList(const std::string& path);

// What the chosen designation becomes in the Equations text: as it stands
// right after "(" or the argument separator (looking back over blanks, at
// most 6 characters before the caret), else in brackets.
std::string UnitListInsertion(const std::string& text, int32_t caret, const std::string& chosen);

// The dialog's working state. Activate copies the list in; every edit marks it
// changed; Deactivate copies it back unless the dialog closed with Cancel.
class TSelUnitsModel {
 public:
  enum TCloseResult { crNone = 0, crOk = 1, crCancel = 2, crRetry = 4 };

  void Activate();
  // False (nothing changed) for an empty or present designation.
  bool AddNew(const std::string& answer);
  // Adds the units of every variable of the program units in use.
  void Merge();
  void Remove(int32_t index);
  void ClearAll();
  // False when the file cannot be read: the list stays as it was.
  bool Load(const std::string& path);
  bool Save(const std::string& path);
  void Paste(int32_t index);
  void Deactivate();

  std::vector<std::string> Items;  // sorted
  std::string Caption;
  std::string Result;
  bool ExitEnabled = false;
  TCloseResult Closed = crNone;

 private:
  void Insert(const std::string& item);
  void Edited();
};

}  // namespace ombrel
