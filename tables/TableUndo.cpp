#include "tables/TableUndo.h"

#include <algorithm>
#include <new>

#include "core/Handles.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

bool Undoable(int32_t kind) { return kind == tkParametric || kind == tkLookup; }

}  // namespace

void MakeUndo(TTableWindow& window) {
  window.UndoCopy.reset();
  if (!Undoable(window.Kind)) return;
  auto copy = std::make_unique<TTableUndoCopy>();
  const size_t kind = static_cast<size_t>(window.Kind);
  copy->Kind = window.Kind;
  copy->Runs = TableRows[kind];
  copy->Columns = TableCols[kind];
  copy->GridRows = window.GridRows;
  copy->GridColumns = window.GridColumns;
  try {
    if (TakeSimulatedAllocationFailure()) throw std::bad_alloc();
    for (const auto& column : window.Columns()) {
      auto c = std::make_unique<TColumnRec>(*column);
      // The copy keeps cells and format; uncertainties are not taken back.
      c->UncertaintyValues.clear();
      c->PerTabValues.clear();
      copy->ColumnList.push_back(std::move(c));
    }
  } catch (const std::bad_alloc&) {
    return;
  }
  window.UndoCopy = std::move(copy);
}

void DisposeUndo(TTableWindow& window) { window.UndoCopy.reset(); }

bool HasUndo(const TTableWindow& window) { return window.UndoCopy != nullptr; }

namespace {

// Integral terms that read a column of the list now in the copy read the
// column at the same place of the restored list.
void RepointIntegralTerms(const TColumnList& before, const TColumnList& after) {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main) return;
  for (TEquationRec* eq = main->FirstEquation; eq; eq = eq->Next) {
    for (TIntegralTerm* t = eq->Side().IntegralTerms.get(); t; t = t->Next.get()) {
      if (!t->TableColumnRec) continue;
      const auto at =
          std::find_if(before.begin(), before.end(), [&](const auto& c) { return c.get() == t->TableColumnRec; });
      if (at == before.end()) continue;
      const size_t place = static_cast<size_t>(at - before.begin());
      t->TableColumnRec = place < after.size() ? after[place].get() : nullptr;
      if (t->TableColumnRec) t->TableColumn = t->TableColumnRec->Number;
    }
  }
}

}  // namespace

bool Undo(TTableWindow& window) {
  if (!Undoable(window.Kind) || !window.UndoCopy) return false;
  TTableUndoCopy& copy = *window.UndoCopy;
  const size_t kind = static_cast<size_t>(window.Kind);
  std::swap(TableRows[kind], copy.Runs);
  std::swap(TableCols[kind], copy.Columns);
  std::swap(window.GridRows, copy.GridRows);
  std::swap(window.GridColumns, copy.GridColumns);
  std::swap(window.Columns(), copy.ColumnList);
  ModelSaved = false;
  if (window.Kind == tkParametric) {
    ParametricColumnVars.assign(window.Columns().size() + 1, 0);
    TProgramUnitRec* main = MainProgramUnit();
    for (size_t i = 0; i < window.Columns().size(); ++i) {
      const TColumnRec& c = *window.Columns()[i];
      ParametricColumnVars[i + 1] = static_cast<int16_t>(c.Variable);
      if (main && main->HasVariable(c.Variable)) main->Var(c.Variable).DisplayFormat = c.Format;
    }
    ParametricColumnCount = static_cast<int32_t>(window.Columns().size());
    RepointIntegralTerms(copy.ColumnList, window.Columns());
  }
  window.RowInfo().resize(static_cast<size_t>(std::max(window.GridRows, 1)));
  window.MultipleTableRefresh();
  if (TableStoreLinks.repaint) TableStoreLinks.repaint(window.Kind);
  return true;
}

}  // namespace ombrel
