/*
 * Keeps the table bindings chosen for curves, each together with the fields the curve had before,
 * so that a choice can be applied, dropped or undone. RecordDataChange notes the choice and writes
 * part of it into the curve at once; FixHotWireUpdate then looks up the columns and replaces the
 * points. DropPendingDataChanges puts back what was not applied, while UndoAll also gives back
 * replaced points. The records point at the curves without owning them, so a curve has to outlive
 * its record.
 */
#include "plotsetup/PlotDataChanges.h"

#include <algorithm>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "plots/HotWire.h"
#include "plots/HotWireDialog.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

// Anything from just below the mark upwards counts as an empty cell, so no exact match is needed.
bool Unset(Extended v) { return v >= UnsetValue * 0.99999L; }

std::string Cut30(const std::string& s) { return s.size() > 30 ? s.substr(0, 30) : s; }

// Clamps instead of wrapping: 40000 becomes 32767, not a negative number.
int16_t Short(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A column of the table shown in the window of `kind`: by heading for the Arrays table, else by identifier.
const TColumnRec* ShownColumn(TTableWindow& window, int32_t kind, int32_t id, const std::string& name) {
  // An Arrays heading carries the units after a carriage return, so only the part before it is
  // compared. The heading is trimmed but `name` is not, so it must come without outer blanks.
  for (const auto& column : window.Columns()) {
    if (kind == tkArrays) {
      std::string heading = column->Header;
      const size_t cr = heading.find('\r');
      if (cr != std::string::npos) heading.resize(cr);
      if (Trimmed(heading) == name) return column.get();
    } else if ((kind == tkLookup ? column->Number : column->Variable) == id) {
      return column.get();
    }
  }
  return nullptr;
}

}  // namespace

THotWireChange* TPlotDataChanges::Find(const TCurveRec& curve) {
  for (auto& change : changes_)
    if (change.Curve == &curve) return &change;
  return nullptr;
}

void TPlotDataChanges::RecordDataChange(TCurveRec& curve, const TCurveRec& reference, const THotWirePropDlg& d) {
  THotWireChange* change = Find(curve);
  if (!change) {
    changes_.emplace_back();
    change = &changes_.back();
    change->Curve = &curve;
  }
  // The old fields are saved once per record. A second choice must not overwrite them, because by
  // then the curve already holds part of the first.
  if (!change->Initialised) {
    change->SavedSource = curve.Source;
    change->SavedTableNumber = curve.TableNumber;
    change->SavedTableRef = curve.TableRef;
    change->SavedFirstRow = curve.FirstRow;
    change->SavedLastRow = curve.LastRow;
    change->SavedAllRows = curve.AllRows != 0;
    change->SavedLineValue = curve.LineValue;
    change->SavedNPoints = curve.NPoints;
    change->SavedXValues = curve.XValues;
    change->SavedYValues = curve.YValues;
    change->SavedXColumn = curve.XColumn;
    change->SavedYColumn = curve.YColumn;
    change->SavedXName = curve.XName;
    change->SavedYName = curve.YName;
  }
  const int32_t kind = d.HWTableKind;
  change->NewKind = kind;
  int32_t first = d.HWFirstRow, last = d.HWLastRow;
  // Arrays rows arrive as shown indices: with a base of 0, indices 0 to 9 become rows 1 to 10.
  if (kind == tkArrays) {
    first = ArraysIndexToRow(first, ArraysFirstIndex);
    last = ArraysIndexToRow(last, ArraysFirstIndex);
  }
  change->NewFirstRow = first;
  change->NewLastRow = last;
  curve.FirstRow = Short(first);
  curve.LastRow = Short(last);
  change->NewAllRows = d.HWAllRows;
  curve.AllRows = d.HWAllRows ? 1 : 0;
  // The dialog gives the chosen tab from 0 for Parametric and Lookup tables, the run for the Integral table.
  const bool tabbed = kind == tkParametric || kind == tkLookup;
  TTableWindow* window = TableWindow(kind);
  // Tab 0 becomes table 1 here. Without a window the number stays as given and no table is
  // referenced.
  change->NewTableNumber = tabbed && window ? d.HWTableNo + 1 : d.HWTableNo;
  curve.TableNumber = change->NewTableNumber;
  change->NewTableRef = tabbed && window ? window->TableNumber(change->NewTableNumber) : nullptr;
  curve.TableRef = change->NewTableRef;
  change->Applied = false;
  change->Initialised = true;
  // The columns go into the record alone; the curve keeps its old ones until FixHotWireUpdate has
  // found the new ones.
  if (&curve == &reference) {
    change->NewXColumn = d.HWXColumn;
    change->NewYColumn = d.HWYColumn;
    change->NewXName = Cut30(d.HWXName);
    change->NewYName = Cut30(d.HWYName);
  } else {
    change->NewXColumn = change->SavedXColumn;
    change->NewYColumn = change->SavedYColumn;
    change->NewXName = change->SavedXName;
    change->NewYName = change->SavedYName;
  }
}

bool TPlotDataChanges::FixHotWireUpdate(TCurveRec& curve, const TCurveRec& reference) {
  THotWireChange* change = Find(curve);
  if (!change) return true;
  // With several curves chosen, a curve other than the reference takes the change only once the
  // reference is on the new kind of table, so the reference has to be handled first. Otherwise the
  // record stays unapplied.
  if (!(SelectedCount <= 1 || &curve == &reference || reference.Source == change->NewKind)) return true;
  change->Applied = true;
  const int32_t kind = change->NewKind;
  TTableWindow* window = TableWindow(kind);
  if (!window) return true;
  const TColumnRec* x = ShownColumn(*window, kind, change->NewXColumn, change->NewXName);
  const TColumnRec* y = ShownColumn(*window, kind, change->NewYColumn, change->NewYName);
  if (!x || !y) {
    ShowAlert(GetMessageText(482), akWarningOK, true);
    curve.AutoUpdate = 0;
    return false;
  }
  curve.Source = Short(kind);
  curve.FirstRow = Short(change->NewFirstRow);
  curve.LastRow = Short(change->NewLastRow);
  curve.AllRows = change->NewAllRows ? 1 : 0;
  if (kind != tkArrays) curve.TableNumber = change->NewTableNumber;
  curve.XColumn = Short(change->NewXColumn);
  curve.YColumn = Short(change->NewYColumn);
  curve.XName = change->NewXName;
  curve.YName = change->NewYName;
  std::vector<Extended> xs, ys;
  for (int32_t row = change->NewFirstRow; row <= change->NewLastRow && row <= kMaxCurveRow; ++row) {
    const Extended xv = x->Cell(row), yv = y->Cell(row);
    // A row with either cell empty is left out whole, which keeps both lists parallel: rows 1 to 5
    // with row 3 empty give 4 points.
    if (Unset(xv) || Unset(yv)) continue;
    xs.push_back(xv);
    ys.push_back(yv);
  }
  curve.NPoints = Short(static_cast<int32_t>(xs.size()));
  curve.XValues = std::move(xs);
  curve.YValues = std::move(ys);
  change->MadeArrays = true;
  return true;
}

void TPlotDataChanges::RestoreBinding(THotWireChange& c) {
  TCurveRec& curve = *c.Curve;
  curve.FirstRow = Short(c.SavedFirstRow);
  curve.LastRow = Short(c.SavedLastRow);
  curve.AllRows = c.SavedAllRows ? 1 : 0;
  curve.Source = Short(c.SavedSource);
  curve.LineValue = c.SavedLineValue;
  curve.TableNumber = c.SavedTableNumber;
  curve.TableRef = c.SavedTableRef;
  curve.XColumn = Short(c.SavedXColumn);
  curve.YColumn = Short(c.SavedYColumn);
  curve.XName = c.SavedXName;
  curve.YName = c.SavedYName;
}

void TPlotDataChanges::DropPendingDataChanges() {
  for (auto& change : changes_) {
    // An applied change stays in the curve, and with its record gone UndoAll can no longer take it
    // back.
    if (change.Applied) continue;
    RestoreBinding(change);
    change.Curve->NPoints = Short(change.SavedNPoints);
  }
  changes_.clear();
}

void TPlotDataChanges::UndoAll() {
  for (auto& change : changes_) {
    RestoreBinding(change);
    // Without new arrays the points were not replaced, so putting back the binding is enough.
    if (!change.MadeArrays) continue;
    change.Curve->NPoints = Short(change.SavedNPoints);
    change.Curve->XValues = change.SavedXValues;
    change.Curve->YValues = change.SavedYValues;
  }
  changes_.clear();
}

}  // namespace ombrel
