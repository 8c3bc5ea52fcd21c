// What the compiler and the other engine parts ask of the table store: which
// tables of each kind exist, their names, and the lookup-file services of the
// Lookup tables. The table store implements it and registers itself; with none
// registered no table of any kind exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

enum TTableKind : int32_t {
  tkParametric = 1,
  tkLookup = 2,
  tkArrays = 3,
  tkIntegral = 4,
};

class TTableStoreLink {
 public:
  virtual ~TTableStoreLink() = default;
  // A table of `kind` exists (its window is open).
  virtual bool HasTableOfKind(int32_t kind) const = 0;
  // The names of the tables of `kind` in tab order, and the name of the one shown.
  virtual std::vector<std::string> TableNames(int32_t kind) const = 0;
  virtual std::string CurrentTableName(int32_t kind) const = 0;

  // Lookup table `index` (from 0): the file it was loaded from ("" for none)
  // and that file's date when it was loaded.
  virtual std::string LookupSourceFile(int32_t index) const = 0;
  virtual Extended LookupSourceDate(int32_t index) const = 0;
  // Reads a lookup file into a new Lookup table, which becomes the one shown.
  // False on failure, with ErrorNumber set (an I/O failure already reported).
  virtual bool OpenLookupFile(const std::string& path) = 0;
  // Deletes Lookup table `index`; the last one deleted closes the window.
  virtual void DeleteLookupTable(int32_t index) = 0;
  // Shows Lookup table `index`, and writes the one shown to `path` in the format
  // of its extension (failures reported and left in ErrorNumber).
  virtual void ShowLookupTable(int32_t index) = 0;
  virtual void SaveLookupFile(const std::string& path) = 0;

  // The Parametric table gains or loses its sum row, which is then recomputed.
  virtual void SetParametricSumRow(bool on) = 0;
  // Closes the Arrays table.
  virtual void CloseArraysTable() = 0;
};

// The registered store, or nullptr while none exists.
TTableStoreLink* TableStore();
void RegisterTableStore(TTableStoreLink* store);
// Whether a table of `kind` exists: none without a store.
bool TableOfKindExists(int32_t kind);
// The tab index (from 0) of the table of `kind` named `name`, compared without
// regard to case; -1 when there is none.
int32_t TableIndexOfName(int32_t kind, const std::string& name);

}  // namespace ombrel
