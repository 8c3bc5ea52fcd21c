// Pending changes of the table binding of automatically updated curves, made
// in the Modify Plot dialog with its "Data" button: kept per curve, applied by
// reading the new columns into the curve, forgotten on a click in the curve
// list and undone by Cancel.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "plots/PlotRecords.h"

namespace ombrel {

class THotWirePropDlg;
struct TTableRec;

// One pending change of one curve: the new binding and the curve's fields before it.
struct THotWireChange {
  TCurveRec* Curve = nullptr;
  int32_t NewKind = 1;
  int32_t NewFirstRow = 1, NewLastRow = 1;  // table rows
  int32_t NewTableNumber = 0;
  TTableRec* SavedTableRef = nullptr;
  TTableRec* NewTableRef = nullptr;
  int32_t SavedSource = 0, SavedTableNumber = 0;
  int32_t SavedFirstRow = 1, SavedLastRow = 1;
  int32_t SavedNPoints = 0;
  TReal48 SavedLineValue{};
  int32_t NewXColumn = 0, NewYColumn = 0, SavedXColumn = 0, SavedYColumn = 0;
  std::string NewXName, NewYName, SavedXName, SavedYName;  // 30
  std::vector<Extended> SavedXValues, SavedYValues;
  bool Applied = false, Initialised = false;
  bool NewAllRows = false, SavedAllRows = false;
  // The change gave the curve new point arrays; the saved ones are the old.
  bool MadeArrays = false;
};

// The Arrays table's rows against the indices its dialogs show: index = row + base - 1.
inline int32_t ArraysRowToIndex(int32_t row, int32_t base) { return row + base - 1; }
inline int32_t ArraysIndexToRow(int32_t index, int32_t base) { return index - base + 1; }

class TPlotDataChanges {
 public:
  // The number of curves selected in the Modify Plot list.
  int32_t SelectedCount = 1;

  // Records the dialog's choice for `curve`; for a curve other than the
  // reference the curve's own columns stay.
  void RecordDataChange(TCurveRec& curve, const TCurveRec& reference, const THotWirePropDlg& dialog);
  // Applies the curve's pending change (if any). False when its columns are
  // missing: message 482 shown, the curve's automatic update off, the Modify
  // Plot dialog to stay open.
  bool FixHotWireUpdate(TCurveRec& curve, const TCurveRec& reference);
  // Forgets every change, putting back the binding of those not applied.
  void DropPendingDataChanges();
  // Cancel: every change undone, arrays made by applying given back.
  void UndoAll();
  // The dialog ends: the records go.
  void Release() { changes_.clear(); }

  THotWireChange* Find(const TCurveRec& curve);
  size_t Count() const { return changes_.size(); }

 private:
  void RestoreBinding(THotWireChange& change);
  std::list<THotWireChange> changes_;
};

}  // namespace ombrel
