/*
 * Shows the debug listing engine in a scrolled child window and supplies the two context menus the
 * engine opens through its popup callbacks. The view's paint and press callbacks hand the engine
 * the current scroll positions before calling it. The menu actions work on CheckedEquation, which
 * is shared program state and may be null. Closing stores the window's bounds for the next Debug
 * window and asks the frame to release this one.
 */
#include "results/forms/DebugForm.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>

#include "core/MainCommands.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "results/forms/ResultView.h"
#include "core/FuncProcs.h"
#include "units/RoutineUnitsDialog.h"
#include "varinfo/VarInfoWindow.h"

namespace ombrel {

namespace {
constexpr int32_t kHelpCheckUnitsListing = 259;
}  // namespace

TDebugForm::TDebugForm(QWidget* parent) : TGForm(cwDebug, parent) {
  setWindowTitle("Debug");
  View = new TResultView(this);
  setWidget(View);
  setGeometry(DebugWindowBounds.Left, DebugWindowBounds.Top, DebugWindowBounds.Width, DebugWindowBounds.Height);
  auto jumpToEquation = [] {
    if (!CheckedEquation) return;
    if (TChildWindowLink* frame = ChildWindows()) frame->ShowAndFocus(cwEquations);
    TEquationsEditor& editor = EquationsEditor();
    // The second argument is a length, so FromChar 120 and ToChar 135 give a selection of 15
    // characters.
    editor.SetSelection(CheckedEquation->FromChar, CheckedEquation->ToChar - CheckedEquation->FromChar);
    editor.BringForward();
  };
  // "Set Variable Units": the Variable Information window over the variables
  // of an equation of a program unit; a routine's equation has a dialog of its own.
  auto setVariableUnits = [this] {
    if (!CheckedEquation) return;
    TProgramUnitRec* saved = CurrentProgramUnit;
    // Records are matched by address, so CheckedEquation has to point into the live equation
    // lists. An empty unit slot starts with a null equation and is passed over.
    for (auto& unit : ProgramUnits) {
      for (const TEquationRec* e = unit ? unit->FirstEquation : nullptr; e; e = e->Next) {
        if (e != CheckedEquation) continue;
        // The variable window is opened with the equation's own unit as the current one. The
        // former unit goes back before the return, and a new exit between the two would leave the
        // program on the wrong unit.
        CurrentProgramUnit = unit.get();
        ShowEquationVariableInfo(*e);
        CurrentProgramUnit = saved;
        View->viewport()->update();
        return;
      }
    }
    // Reached when no program unit holds the equation. Routines count from 1, and the second test
    // keeps the index inside the table should the count exceed it.
    for (int32_t r = 1; r <= FuncProcCount && r <= kMaxFuncProcs; ++r) {
      const TFuncProcRec* routine = FuncProcs[static_cast<size_t>(r)].get();
      for (const TEquationRec* e = routine ? routine->FirstStatement : nullptr; e; e = e->Next) {
        if (e != CheckedEquation) continue;
        ShowRoutineEquationUnits(r, *e);
        View->viewport()->update();
        return;
      }
    }
  };
  ConstrainedPopup = new QMenu(this);
  connect(ConstrainedPopup->addAction("Jump to Equations Window"), &QAction::triggered, this, jumpToEquation);
  connect(ConstrainedPopup->addAction("Set Variable Units"), &QAction::triggered, this, setVariableUnits);
  // The point arrives in viewport pixels while exec wants screen pixels. exec returns after the
  // menu has closed.
  Engine.popupConstrained = [this](const TPoint& p) {
    ConstrainedPopup->exec(View->viewport()->mapToGlobal(QPoint(p.X, p.Y)));
  };
  UnitCheckPopUp = new QMenu(this);
  connect(UnitCheckPopUp->addAction("Jump to Equations Window"), &QAction::triggered, this, jumpToEquation);
  connect(UnitCheckPopUp->addAction("Set Variable Units"), &QAction::triggered, this, setVariableUnits);
  connect(UnitCheckPopUp->addAction("Disable Unit Checking"), &QAction::triggered, this, [this] {
    Engine.DontCheckThisEquation();
    View->viewport()->update();
  });
  connect(UnitCheckPopUp->addAction("Help"), &QAction::triggered, this, [] {
    if (MainCommands.showHelp) MainCommands.showHelp(kHelpCheckUnitsListing);
  });
  Engine.popupUnitCheck = [this](const TPoint& p) {
    UnitCheckPopUp->exec(View->viewport()->mapToGlobal(QPoint(p.X, p.Y)));
  };
  View->paint = [this](TCanvas& canvas) {
    TFontDescription font;
    font.Face = "Arial";
    font.Height = -13;
    canvas.SetFont(font, kBlack);
    Engine.HorzScroll = View->HorzScroll();
    Engine.VertScroll = View->VertScroll();
    // The canvas lives no longer than the view's paint event, so the engine holds the pointer just
    // for FormPaint. The caption and ranges are read afterwards, to take what that painting left
    // in them.
    Engine.DrawCanvas = &canvas;
    Engine.FormPaint();
    Engine.DrawCanvas = nullptr;
    setWindowTitle(QtFromWin1252(Engine.Caption));
    View->SetRanges(Engine.HorzRange, Engine.VertRange);
  };
  View->mousePress = [this](QMouseEvent* e) {
    Engine.HorzScroll = View->HorzScroll();
    Engine.VertScroll = View->VertScroll();
    Engine.FormMouseDown(e->position().toPoint().x(), e->position().toPoint().y());
  };
  // A positive delta moves towards the top: position 300 with delta 120 goes to 180.
  View->wheel = [this](int delta) { View->ScrollTo(View->HorzScroll(), View->VertScroll() - delta); };
}

TDebugForm::~TDebugForm() {
  // The Debug and Constrained listings leave the compiled model in a state
  // that only a new compile may use.
  if (Engine.DebugMode != dmCheckUnits) ClearCompiledEquations();
}

void TDebugForm::FormActivate() {
  TGForm::FormActivate();
  Engine.FormActivate();
}

void TDebugForm::closeEvent(QCloseEvent* event) {
  DebugWindowBounds = {static_cast<int16_t>(width()), static_cast<int16_t>(height()), static_cast<int16_t>(x()),
                       static_cast<int16_t>(y())};
  // Ignoring the event keeps Qt from closing the window itself, which leaves its end to the
  // frame's Release. Without a frame the window stays open.
  event->ignore();
  if (TChildWindowLink* frame = ChildWindows()) frame->Release(cwDebug);
}

}  // namespace ombrel
