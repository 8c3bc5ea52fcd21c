// The store's windows on the frame: made, freed, shown and repainted as the
// store says, so that no window outlives its table state.
// Declared in tables/forms/TableForm.h.
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

#include <array>

#include "core/MainCommands.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "platform/qt/MdiHost.h"
#include "solver/analysis/TableRuns.h"
#include "tables/TableDialogLinks.h"
#include "tables/forms/TableDialogs.h"
#include "tables/forms/TableForm.h"

namespace ombrel {

namespace {

QPointer<TMdiHost> tableFrame;
std::array<bool, 5> refreshPending{};

TTableForm* FormOf(int32_t kind) {
  if (!tableFrame) return nullptr;
  return dynamic_cast<TTableForm*>(tableFrame->ChildWindow(TableKindToWindowKind(kind)));
}

void Created(int32_t kind) {
  if (!tableFrame) return;
  auto* form = new TTableForm(kind, tableFrame->MdiArea());
  tableFrame->SetChildWindow(TableKindToWindowKind(kind), form);
}

void Destroyed(int32_t kind) {
  if (!tableFrame) return;
  if (TTableForm* form = FormOf(kind)) {
    RegisterTableGrid(kind, nullptr);
    tableFrame->Release(form->Tag());
  }
}

void Shown(int32_t kind) {
  if (tableFrame) tableFrame->ShowAndFocus(TableKindToWindowKind(kind));
}

// Called for every changed cell: only one refresh is scheduled.
void Repaint(int32_t kind) {
  TTableForm* form = FormOf(kind);
  if (!form || refreshPending[static_cast<size_t>(kind)]) return;
  refreshPending[static_cast<size_t>(kind)] = true;
  QTimer::singleShot(0, form, [form, kind] {
    refreshPending[static_cast<size_t>(kind)] = false;
    form->Refresh();
  });
}

}  // namespace

void LinkTableWindows(TMdiHost& frame) {
  tableFrame = &frame;
  TableStoreLinks.created = Created;
  TableStoreLinks.destroyed = Destroyed;
  TableStoreLinks.shown = Shown;
  TableStoreLinks.repaint = Repaint;
  TableStoreLinks.solveTable = [] {
    if (!MainCommands.calculate) return SolveTable();
    // The Formatted Equations window would show stale text during the runs.
    if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(cwFormatted)) frame->Close(cwFormatted);
    MainCommands.calculate(SolveTable);
  };
  LinkTableDialogs(&frame);
  TableGridDialogs.lookupPaste = [](int32_t& option, int32_t& column) {
    return RunLookupPasteDialog(tableFrame, option, column);
  };
  MenuWindowLinks.addTableState = [](TWindowMenuState& s) {
    if (TTableGrid* grid = TableGridOf(WindowKindToTableKind(s.FrontTag))) s.TableGridFocused = grid->GridFocused;
  };
  QObject::connect(&frame, &QObject::destroyed, [] {
    TableStoreLinks = {};
    TableGridDialogs = {};
    TableDialogLinks = {};
    MenuWindowLinks.addTableState = nullptr;
  });
}

}  // namespace ombrel
