/*
 * Puts the engine's menus, commands and child windows on the screen and brings the user's input
 * back to it. The engine's Menu records are the master copy: its rules change them, and the
 * actions are refilled from them before a menu opens or a shortcut runs. A chosen item goes by
 * name through a command table to Run, which marks the form busy while the engine works. An
 * application-wide event filter sees input first, to cancel calculations, withhold input and route
 * shortcuts, and an idle pass refreshes a few states between events. Global links made here point
 * at the form until its destructor takes them back.
 */
#include "shell/forms/MainForm.h"

#include "equations/FormattedView.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QWindow>

#include "core/BuiltInConstants.h"
#include "core/CharTables.h"
#include "core/MainCommands.h"
#include "core/TableStoreLink.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/UnitSettings.h"
#include "files/ModelFiles.h"
#include "platform/qt/QtText.h"
#include "plots/PlotObjectEditing.h"
#include "shell/AutoSave.h"
#include "shell/CrashRecovery.h"
#include "shell/KeyHook.h"
#include "shell/StandAlone.h"
#include "shell/ToolbarCommands.h"
#include "shell/forms/AutoSaveDlg.h"
#include "files/forms/StandAloneDlg.h"
#include "shell/macros/MacroInterpreter.h"
#include "platform/qt/GForm.h"

namespace ombrel {

namespace {

constexpr int kInitialWidth = 865;
constexpr int kInitialHeight = 447;
// How soon after a change the model is recoverable from a crash.
constexpr int kRecoveryIntervalMs = 2000;

// The event types BlocksInput may withhold during a command or calculation. Painting, timers and
// the rest are not listed, so the window keeps redrawing meanwhile.
bool IsUserInput(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Drop:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

// The period and comma keys matter to the hook only on the keypad; the same keys on the main block
// come out as Other, which HookKey lets through at once.
THookKey HookKeyOf(const QKeyEvent& e) {
  const bool keypad = e.modifiers().testFlag(Qt::KeypadModifier);
  switch (e.key()) {
    case Qt::Key_Tab: return THookKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return THookKey::Enter;
    case Qt::Key_Escape: return THookKey::Escape;
    case Qt::Key_Left: return THookKey::Left;
    case Qt::Key_Up: return THookKey::Up;
    case Qt::Key_Right: return THookKey::Right;
    case Qt::Key_Down: return THookKey::Down;
    case Qt::Key_Period:
    case Qt::Key_Comma: return keypad ? THookKey::KeypadDecimal : THookKey::Other;
    default: return THookKey::Other;
  }
}

// Recent files and help files are paths: a "&" in one is no accelerator.
QString MenuText(const TMenuItemRec& item) {
  QString text = QtFromWin1252(item.Caption);
  // A file "A&B" becomes "A&&B", which the menu shows as "A&B" instead of underlining the B.
  if (item.Name == "OpenFileItem" || item.Name == "LibraryHelpItem") text.replace('&', "&&");
  return text;
}

}  // namespace

TKUV_DForm::TKUV_DForm(TKUV_D& engine) : engine_(engine) {
  setWindowTitle("KUV");
  resize(kInitialWidth, kInitialHeight);
  mdi_ = new QMdiArea(this);
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
  connect(mdi_, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* w) {
    // The signal also comes with a null window when none is active any more; the cast then gives
    // null and nothing is told.
    if (auto* form = dynamic_cast<TGForm*>(w)) form->FormActivate();
  });

  // The keys must match the Name of the engine's menu records, since Command looks an item up by
  // that name and does nothing when it is absent. A new menu item therefore needs an entry here or
  // in tagCommands_.
  commands_ = {
      {"Open1", [this] { engine_.Open1Click(); }},
      {"New1", [this] { engine_.New1Click(); }},
      {"Merge1", [this] { engine_.Merge1Click(); }},
      {"Save1", [this] { engine_.Save1Click(); }},
      {"SaveAs1", [this] { engine_.SaveAs1Click(); }},
      {"Exit1", [this] { engine_.Exit1Click(); }},
      {"OpenorCreateMacroFile1", [this] { engine_.MakeMacro1Click(); }},
      {"MakeDistributableProgram1", [this] { engine_.StandAlone1Click(); }},
      {"DoStdAloneHelp", [this] { engine_.DoStdAloneHelp(); }},
      {"ShowStdAloneMessage", [this] { engine_.ShowStdAloneMessage(); }},
      {"Undo1", [this] { engine_.Undo1Click(); }},
      {"Cut1", [this] { engine_.Cut1Click(); }},
      {"Copy1", [this] { engine_.Copy1Click(); }},
      {"Paste1", [this] { engine_.Paste1Click(); }},
      {"Find1", [this] { engine_.Find1Click(); }},
      {"Replace1", [this] { engine_.Replace1Click(); }},
      {"Next1", [this] { engine_.Next1Click(); }},
      {"UnitSystem1", [this] { engine_.UnitSystem1Click(); }},
      {"StopCriteria1", [this] { engine_.StopCriteria1Click(); }},
      {"Preferences1", [this] { engine_.Preferences1Click(); }},
      {"CheckFormat1", [this] { engine_.CheckFormat1Click(); }},
      {"Solve1", [this] { engine_.Solve1Click(); }},
      {"SolveTable1", [this] { engine_.SolveTable1Click(); }},
      {"MinMax1", [this] { engine_.MinMax1Click(); }},
      {"VariableInformation1", [this] { engine_.VariableInformation1Click(); }},
      {"MinMaxTable1", [this] { engine_.MinMaxTable1Click(); }},
      {"UncertaintyPropagation1", [this] { engine_.UncertaintyPropagation1Click(); }},
      {"UncertaintyPropagationTable1", [this] { engine_.UncertaintyPropagationTable1Click(); }},
      {"UpdateGuesses1", [this] { engine_.UpdateGuesses1Click(); }},
      {"ResetGuesses1", [this] { engine_.ResetGuesses1Click(); }},
      {"Equations1", [this] { engine_.Equations1Click(); }},
      {"DiagramWindow1", [this] { engine_.DiagramWindow1Click(); }},
      {"ShowDiagramToolBar1", [this] { engine_.ShowDiagramToolBarClick(); }},
      {"ShowHideToolbars1", [this] { engine_.ShowHideToolbars1Click(); }},
      {"Solution1", [this] { engine_.Solution1Click(); }},
      {"Residuals1", [this] { engine_.Residuals1Click(); }},
      {"FormattedEquations1", [this] { engine_.FormattedEquations1Click(); }},
      {"CheckUnits", [this] { engine_.CheckUnitsClick(); }},
      {"HelpIndex1", [this] { engine_.HelpIndex1Click(); }},
      {"KUVManual1", [this] { engine_.KUVManual1Click(); }},
      {"UsingHelp1", [this] { engine_.UsingHelp1Click(); }},
      {"NewFeatures1", [this] { engine_.NewFeatures1Click(); }},
      {"KUVInstantUpdate1", [this] { engine_.KUVInstantUpdate1Click(); }},
      {"Delete1", [this] { engine_.Clear1Click(); }},
      {"SelectAll1", [this] { engine_.SelectAll1Click(); }},
      {"Tile1", [this] { engine_.Tile1Click(); }},
      {"Cascade1", [this] { engine_.Cascade1Click(); }},
      {"PlotWindows1", [this] { engine_.PlotWindows1Click(); }},
      {"DebugWindow1", [this] { engine_.ShowDebugWindow(); }},
      {"Warnings1", [this] { engine_.Warnings1Click(); }},
      {"Calculator1", [this] { engine_.Calculator1Click(); }},
      {"ReportWindow1", [this] { engine_.ReportWindow1Click(); }},
      {"Constants1", [this] { engine_.Constants1Click(); }},
      {"UnitConversionInfo1", [this] { engine_.UnitConversionInfo1Click(); }},
      {"DefaultInfo1", [this] { engine_.DefaultInfo1Click(); }},
      {"FunctionInfo1", [this] { engine_.FunctionInfo1Click(); }},
      {"ParametricTable1", [this] { engine_.ParametricTable1Click(); }},
      {"Arrays1", [this] { engine_.Arrays1Click(); }},
      {"IntegralTables1", [this] { engine_.IntegralTable1Click(); }},
      {"LookupTables1", [this] { engine_.LookupTable1Click(); }},
      {"NewParametricTable1", [this] { engine_.NewParametricTable1Click(); }},
      {"InsertDeleteVars1", [this] { engine_.InsertDeleteVars1Click(); }},
      {"NewLookupTable1", [this] { engine_.NewLookupTable1Click(); }},
      {"InsertDeleteRuns1", [this] { engine_.InsertDeleteRuns(tkParametric); }},
      {"InsertDeleteLookupRows1", [this] { engine_.InsertDeleteRuns(tkLookup); }},
      {"DeleteParametricTable1", [this] { engine_.DeleteTables(tkParametric); }},
      {"DeleteLookupTable1", [this] { engine_.DeleteTables(tkLookup); }},
      {"XYPlot1", [this] { engine_.PlotSetupCommand(false, false); }},
      {"NewPlotWindow1", [this] { engine_.PlotSetupCommand(false, false); }},
      {"BarPlot1", [this] { engine_.PlotSetupCommand(true, false); }},
      {"OverlayPlot1", [this] { engine_.PlotSetupCommand(false, true); }},
      {"ModifyPlot1", [this] { engine_.ModifyPlot1Click(); }},
      {"ModifyAxes1", [this] { engine_.ModifyAxes1Click(); }},
      {"ShowToolBar1", [this] { engine_.ShowToolBar1Click(); }},
      {"DeletePlotWindow1", [this] { engine_.DeletePlotWindow1Click(); }},
      {"PropertyPlot1", [this] { engine_.PropertyPlot1Click(); }},
      {"XYZPlot1", [this] { engine_.ContourPlotCommand(); }},
      {"StoreParametricTable1", [this] { engine_.StoreParametricTable1Click(); }},
      {"RetrieveParametricTable1", [this] { engine_.RetrieveParametricTable1Click(); }},
      {"OpenLookupTable1", [this] { engine_.OpenLookupTable1Click(); }},
      {"AlterValues1", [this] { engine_.AlterValues1Click(); }},
      {"InsertDeleteLookupCols1", [this] { engine_.InsertDeleteLookupCols1Click(); }},
      {"SaveLookupTable1", [this] { engine_.SaveLookupTable1Click(); }},
  };
  // Items that can occur several times under one name, told apart by their Tag. FillMenu and
  // RunItem look here first, and fall back on commands_ for the other names.
  tagCommands_ = {
      {"OpenFileItem", [this](int32_t tag) { engine_.OpenFileItem(tag); }},
      {"LibraryHelpItem", [this](int32_t tag) { engine_.doHelpforLibraryRoutines(tag); }},
      {kBookmarkItem, [this](int32_t tag) { engine_.EquationBookmarkClick(tag); }},
      {kFormattedBookmarkItem, [this](int32_t tag) {
         if (TFormattedWindowLink* formatted = FormattedWindow()) formatted->Bookmark(tag);
       }},
      {kPlotWindowItem, [this](int32_t tag) { engine_.ShowPlotWindow(tag); }},
      {kDiagramWindowItem, [this](int32_t tag) { engine_.ShowDiagramWindow(tag); }},
      {kParametricTableItem, [this](int32_t tag) { engine_.ShowParametricTable(tag); }},
      {kLookupTableItem, [this](int32_t tag) { engine_.ShowLookupTable(tag); }},
  };
  // Must follow the filling of tagCommands_: FillMenu consults it to decide whether an action
  // passes a tag or only its name.
  BuildMenus();
  autoSaveTimer_ = new QTimer(this);
  connect(autoSaveTimer_, &QTimer::timeout, this, [this] { engine_.AutoSaveTimerTimer(); });
  // A command running (its dialogs, its message boxes) holds the copy back.
  AutoSaveLinks.modalWindowOpen = [this] { return busy_ > 0 || QApplication::activeModalWidget() != nullptr; };
  AutoSaveLinks.askForName = [this] { return TAutoSaveDlg::Ask(this); };
  recoveryTimer_ = new QTimer(this);
  connect(recoveryTimer_, &QTimer::timeout, this, [this] {
    // The mark is cleared only when the copy succeeds, so a failed attempt is repeated at the next
    // tick. Input marks the model as due in eventFilter; with no input since the last copy nothing
    // is written.
    if (recoveryDue_ && KeepModelRecoverable(engine_)) recoveryDue_ = false;
  });
  recoveryTimer_->start(kRecoveryIntervalMs);
  // The engine can call the view from here on. SetAutoSaveTimer uses its timer without a test, so
  // the timers have to exist first.
  engine_.AttachView(this);
  RegisterChildWindows(this);
  LinkMainCommands();
  StdAloneLinks.runSetupDialog = [this] {
    TStandAloneDlg dialog(this);
    dialog.FormActivate(ModelFileName);
    dialog.exec();
  };

  QClipboard* clipboard = QGuiApplication::clipboard();
  auto noteClipboard = [this, clipboard] {
    const QMimeData* data = clipboard->mimeData();
    clipboardHasText_ = data && data->hasText();
  };
  // The signal reports changes only, so the text already on the clipboard at start is noted by a
  // direct call. Idle reads the stored flag instead of asking the clipboard at each pass.
  noteClipboard();
  connect(clipboard, &QClipboard::dataChanged, this, noteClipboard);
  // The idle pass runs whenever the event loop is about to wait.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          [this] { Idle(); });
  // Installed on the application, the filter sees events for dialogs and other windows too, which
  // is why BlocksInput and MenuShortcut check the window themselves.
  qApp->installEventFilter(this);
}

// The global links hold lambdas that captured this form, so they are emptied before it goes. The
// child window registry is cleared only if it still names this form, so that a registry set by
// another object is kept.
TKUV_DForm::~TKUV_DForm() {
  qApp->removeEventFilter(this);
  AutoSaveLinks = TAutoSaveLinks();
  MainCommands = TMainCommands();
  if (ChildWindows() == this) RegisterChildWindows(nullptr);
  engine_.AttachView(nullptr);
  StdAloneLinks.runSetupDialog = nullptr;
}

// Gives code outside the form a way to reach the engine. These calls go straight to the engine and
// not through Run, so they neither mark the form busy nor end a plot animation.
void TKUV_DForm::LinkMainCommands() {
  TMainCommands& c = MainCommands;
  c.showHelp = [this](int32_t context) { engine_.ShowHelp(context); };
  c.solve = [this] { engine_.Solve1Click(); };
  c.solveTable = [this] { engine_.SolveTable1Click(); };
  c.minMax = [this] { engine_.MinMax1Click(); };
  c.minMaxTable = [this] { engine_.MinMaxTable1Click(); };
  c.checkUnits = [this] { engine_.CheckUnitsClick(); };
  c.diagramUpdate = [this] { engine_.DoDiagramUpdate(); };
  c.canClear = [this] { return engine_.CanClear(); };
  c.openFile = [this](const std::string& path) { engine_.OpenFileName(path); };
  c.openRecentFile = [this](int32_t index) { engine_.OpenFileItem(index); };
  c.insertDeleteVarsAt = [this](int32_t position) {
    // The position has to be in place before the command starts, because the command takes no
    // position as an argument.
    engine_.InsertColumnPosition = position;
    engine_.InsertDeleteVars1Click(false);
  };
  c.calculate = [this](const std::function<void()>& work) {
    // The guard lives exactly as long as the work, so it is released on an exception as well.
    TCalculationGuard busy(engine_);
    work();
  };
  c.playMacro = [](const std::string& path, const std::vector<std::string>& args) {
    // An empty argument list is passed as null, not as a pointer to an empty vector.
    PlayMacro(path, false, args.empty() ? nullptr : &args, true);
  };
}

// Builds the whole menu bar from the engine's records, along with a table that leads from a key
// combination to the top menu holding it. The table names the menu and not the item, since
// RunMenuShortcut must apply that menu's rules before it can tell which item owns the key.
void TKUV_DForm::BuildMenus() {
  menuBar()->clear();
  actions_.clear();
  shortcutMenus_.clear();
  for (const TMenuItemRec& top : engine_.Menu) {
    QMenu* menu = menuBar()->addMenu(QtFromWin1252(top.Caption));
    topMenus_[top.Name] = menu;
    menu->menuAction()->setEnabled(top.Enabled);
    FillMenu(menu, top.Items);
    const std::string name = top.Name;
    // The rules are applied and the menu refilled just before it opens, so what the user sees
    // reflects the program's state at that moment.
    connect(menu, &QMenu::aboutToShow, this, [this, name] { ApplyMenu(name); });
    // The Diagram Window item hands Ctrl+D to its first sub-item and back,
    // always within its menu.
    std::function<void(const std::vector<TMenuItemRec>&)> note = [&](const std::vector<TMenuItemRec>& items) {
      for (const TMenuItemRec& item : items) {
        if (!item.Shortcut.empty()) {
          const QKeySequence keys(QString::fromStdString(item.Shortcut));
          // An item nested two submenus deep is still entered under the top menu's name. If two
          // menus use the same key, the later one in the bar takes it.
          if (!keys.isEmpty()) shortcutMenus_[keys[0].toCombined()] = name;
        }
        note(item.Items);
      }
    };
    note(top.Items);
  }
}

// Appends the records to the menu, calling itself for an item that has sub-items. It does not
// clear first; the callers pass an empty menu.
void TKUV_DForm::FillMenu(QMenu* menu, const std::vector<TMenuItemRec>& items) {
  for (const TMenuItemRec& item : items) {
    if (item.IsSeparator()) {
      menu->addSeparator();
      continue;
    }
    if (!item.Items.empty()) {
      QMenu* sub = menu->addMenu(MenuText(item));
      sub->menuAction()->setEnabled(item.Offered());
      sub->menuAction()->setVisible(item.Visible);
      actions_[item.Name] = sub->menuAction();
      FillMenu(sub, item.Items);
      continue;
    }
    QAction* action = menu->addAction(MenuText(item));
    if (!item.Shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(item.Shortcut)));
    action->setEnabled(item.Offered());
    action->setVisible(item.Visible);
    // A tick belongs to the engine's record. A click may toggle the action itself, but the next
    // refill sets it from the record again.
    action->setCheckable(item.Checked);
    action->setChecked(item.Checked);
    action->setData(item.HelpContext);
    // The handlers keep copies of name and tag, because the record may have been replaced by the
    // time the item is chosen.
    const std::string name = item.Name;
    if (tagCommands_.count(name)) {
      const int32_t tag = item.Tag;
      connect(action, &QAction::triggered, this, [this, name, tag] { Run([this, name, tag] { tagCommands_[name](tag); }); });
      // Tagged items share a name, so they get no entry in actions_, where one name leads to one
      // action.
      continue;
    }
    connect(action, &QAction::triggered, this, [this, name] { Command(name); });
    actions_[item.Name] = action;
  }
}

void TKUV_DForm::FileMenuChanged() { RebuildMenu("File1"); }

void TKUV_DForm::MenusChanged() {
  // The empty name stands for the whole bar. Several calls before the event loop runs again lead
  // to a single rebuild, since insert fails for the second one.
  if (!menusPending_.insert("").second) return;
  QTimer::singleShot(0, this, [this] {
    menusPending_.erase("");
    // BuildMenus overwrites entries by name but removes none, so a top menu that no longer exists
    // has to be dropped here.
    topMenus_.clear();
    BuildMenus();
  });
}

void TKUV_DForm::HelpMenuChanged() { RebuildMenu("Help1"); }

// Only the enabled flags of the top menus are copied, at once and without a rebuild; a record with
// no menu on screen yet is passed over.
void TKUV_DForm::TopMenusChanged() {
  for (const TMenuItemRec& top : engine_.Menu)
    if (auto it = topMenus_.find(top.Name); it != topMenus_.end()) it->second->menuAction()->setEnabled(top.Enabled);
}

void TKUV_DForm::RebuildMenu(const std::string& name) {
  // Does nothing for a name that has no top menu, or when a refill of that menu is already
  // waiting.
  if (!topMenus_.count(name) || !menusPending_.insert(name).second) return;
  // Rebuilt once the command is over: the action that started it may belong to this menu.
  QTimer::singleShot(0, this, [this, name] {
    menusPending_.erase(name);
    FillTopMenu(name);
  });
}

void TKUV_DForm::FillTopMenu(const std::string& name) {
  auto it = topMenus_.find(name);
  if (it == topMenus_.end()) return;
  QMenu* menu = it->second;
  // Clearing a menu removes the actions but not the submenu objects, which are children of the
  // menu and would pile up with each refill. The menu itself is kept, so its aboutToShow
  // connection and its entry in topMenus_ stay good.
  for (QMenu* sub : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) sub->deleteLater();
  menu->clear();
  if (const TMenuItemRec* top = FindMenuItem(engine_.Menu, name)) FillMenu(menu, top->Items);
}

TMenuSnapshot TKUV_DForm::MenuSnapshot() const {
  TMenuSnapshot s = TakeMenuSnapshot();
  if (const QMimeData* data = QGuiApplication::clipboard()->mimeData()) {
    s.ClipboardHasPicture = data->hasImage() || data->hasFormat("image/svg+xml");
    s.ClipboardHasAnyFormat = !data->formats().isEmpty();
  }
  return s;
}

void TKUV_DForm::ApplyMenu(const std::string& name) {
  // The engine's rules change the records first and the refill then copies them to the actions; in
  // the other order the menu would show the states of the previous time.
  engine_.MenuClick(name, MenuSnapshot());
  FillTopMenu(name);
  if (menuApplied) menuApplied(name);
}

void TKUV_DForm::RunItem(const TMenuItemRec& item) {
  auto tagged = tagCommands_.find(item.Name);
  if (tagged == tagCommands_.end()) return Command(item.Name);
  // Function and tag are copied before the command runs, so it does not depend on the record or
  // the table. Capturing the copies by reference is enough, as Run returns only after the command
  // has finished.
  const std::function<void(int32_t)> command = tagged->second;
  const int32_t tag = item.Tag;
  Run([&command, tag] { command(tag); });
}

bool TKUV_DForm::MenuShortcut(QObject* watched, QKeyEvent* event) {
  // A key event can be delivered to the native window object as well as to a widget, so both count
  // as this window.
  const bool here = watched->isWidgetType() ? static_cast<QWidget*>(watched)->window() == this
                                            : watched == static_cast<QObject*>(windowHandle());
  if (!here) return false;
  // An open menu or a modal dialog has its own use for the key.
  if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return false;
  const int key = event->keyCombination().toCombined();
  if (shortcutMenus_.find(key) == shortcutMenus_.end()) return false;
  // The key is the menu's, done or not: the window in front never sees it.
  // The command waits for the key press itself, which is taken out of the
  // input first: a box the command shows processes events, and the press must
  // not reach the editor behind it once the box is gone.
  event->accept();
  shortcutKey_ = key;
  return true;
}

void TKUV_DForm::RunMenuShortcut(int key) {
  auto menu = shortcutMenus_.find(key);
  if (menu == shortcutMenus_.end()) return;
  // The menu may not have been opened since the state changed, so its rules are applied now,
  // before any item is judged.
  ApplyMenu(menu->second);
  // The item as the rules left it, offered only when every menu above it is.
  const TMenuItemRec* found = nullptr;
  // Searches depth first and stops at the first match. An item that has the key but is not offered
  // does not end the search, so the key can move between items of one menu. With a disabled
  // submenu `offered` is false for everything below it, even for an enabled item.
  std::function<void(const std::vector<TMenuItemRec>&, bool)> find = [&](const std::vector<TMenuItemRec>& items,
                                                                            bool offered) {
    for (const TMenuItemRec& item : items) {
      if (found) return;
      if (item.Items.empty()) {
        if (!item.Shortcut.empty() && QKeySequence(QString::fromStdString(item.Shortcut))[0].toCombined() == key &&
            offered && item.Offered()) {
          found = &item;
        }
      } else {
        find(item.Items, offered && item.Offered());
      }
    }
  };
  if (const TMenuItemRec* top = FindMenuItem(engine_.Menu, menu->second)) find(top->Items, true);
  if (found) {
    // A copy, because the command may change the menu records and leave `found` pointing at
    // nothing.
    const TMenuItemRec item = *found;
    RunItem(item);
  }
}

void TKUV_DForm::SetCaption(const std::string& caption) { setWindowTitle(QtFromWin1252(caption)); }

void TKUV_DForm::TileWindows() { mdi_->tileSubWindows(); }

void TKUV_DForm::CascadeWindows() { mdi_->cascadeSubWindows(); }

void TKUV_DForm::SetAutoSaveTimer(bool enabled, int32_t intervalMs) {
  // An interval of zero or less stops the timer even when enabled, since a timer of 0 ms would
  // fire at every turn of the event loop.
  if (enabled && intervalMs > 0) {
    autoSaveTimer_->start(intervalMs);
  } else {
    autoSaveTimer_->stop();
  }
}

std::string TKUV_DForm::Caption(int32_t slot) const {
  const TGForm* form = ChildWindow(slot);
  return form ? Win1252FromQt(form->windowTitle()) : std::string();
}

void TKUV_DForm::FitEquationsWindow() {
  if (fitEquationsWindow) fitEquationsWindow();
}

QAction* TKUV_DForm::Action(const std::string& name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

// The common way in for menu commands. While busy_ is above zero, Idle does nothing, BlocksInput
// withholds input from this window, the automatic save waits, and closeEvent may refuse.
void TKUV_DForm::Run(const std::function<void()>& command) {
  EndPlotAnimation();
  SetBusy(true);
  // The destructor clears the busy mark on an exception too; otherwise the window would go on
  // refusing input.
  struct TDone {
    TKUV_DForm* form;
    ~TDone() { form->SetBusy(false); }
  } done{this};
  command();
}

void TKUV_DForm::Command(const std::string& name) {
  auto it = commands_.find(name);
  if (it != commands_.end()) Run(it->second);
}

void TKUV_DForm::Idle() {
  // An open menu keeps the states its rules gave it.
  if (busy_ > 0 || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
  TIdleInput in;
  in.SpeedbarHidden = Preferences.SpeedbarHidden;
  in.Distributable = DistributableMode;
  in.EditorHasSelection = editorHasSelection && editorHasSelection();
  in.ClipboardHasText = clipboardHasText_;
  in.ModelSaved = ModelSaved;
  const TProgramUnitRec* main = MainProgramUnit();
  in.ComplexMode = main && main->ComplexMode;
  in.ConstantCount = static_cast<int32_t>(ConstantsList.size());
  in.EnglishUnits = EnglishUnits(UnitSettings);
  in.DialogShowing = DialogShowing;
  in.CurrentUnitHasVariables = CurrentProgramUnit && CurrentProgramUnit->VariableCount() > 0;
  in.Solved = SolutionValid;
  in.ResidualsAvailable = ResidualsAvailable;
  in.FormattedEquationSelected = FormattedWindow() && FormattedWindow()->IsSelected();
  in.PlotTextHeld = PlotCutLists.Texts.has_value();
  // The front window is preferred for the window state; with none active, the last one noted in
  // ActiveChildWindow stands in. The engine still receives the actual front slot.
  const int32_t front = ActiveSlot();
  AddWindowState(in, front != cwNone ? front : ActiveChildWindow);
  const TIdleOutput out = engine_.Idle(in, front);
  auto apply = [this](const char* name, const std::optional<bool>& on) {
    TMenuItemRec* item = FindMenuItem(engine_.Menu, name);
    // No value means the engine has no opinion, and the item stays as it is. A value goes into the
    // record as well as the action, so that a later refill does not undo it.
    if (!item || !on) return;
    item->Enabled = *on;
    if (QAction* action = Action(name)) action->setEnabled(item->Offered());
  };
  apply("Cut1", out.Cut);
  apply("Copy1", out.Copy);
  apply("Paste1", out.Paste);
  apply("ReportWindow1", out.Report);
  apply("Constants1", out.Constants);
  if (idleApplied) idleApplied(out);
  if (out.UpdateHoverHint && updateHoverHint) updateHoverHint(engine_.HoverHint);
}

void TKUV_DForm::SetChildWindow(int32_t slot, TGForm* form) {
  // Slots run from 1 to cwReport, and a number outside that range is ignored. A null form empties
  // the slot without deleting the window.
  if (slot < 1 || slot > cwReport) return;
  slots_[static_cast<size_t>(slot)] = form;
  // A window new to the area is added and hidden at once, so it appears only when something shows
  // it. One already in the area keeps its state.
  if (form && form->mdiArea() != mdi_) {
    mdi_->addSubWindow(form);
    form->Hide();
  }
}

TGForm* TKUV_DForm::ChildWindow(int32_t slot) const {
  return slot >= 1 && slot <= cwReport ? slots_[static_cast<size_t>(slot)] : nullptr;
}

void TKUV_DForm::SetSearchDialogs(QDialog* find, QDialog* replace) {
  findDialog_ = find;
  replaceDialog_ = replace;
}

void TKUV_DForm::RunFindDialog() {
  if (findDialog_) findDialog_->exec();
}

void TKUV_DForm::RunReplaceDialog() {
  if (replaceDialog_) replaceDialog_->exec();
}

void TKUV_DForm::CloseMainWindow() {
  // Set before close(), so that closeEvent accepts without asking the engine.
  closing_ = true;
  close();
  QCoreApplication::quit();
}

bool TKUV_DForm::Exists(int32_t slot) const { return ChildWindow(slot) != nullptr; }

void TKUV_DForm::ShowAndFocus(int32_t slot) {
  TGForm* form = ChildWindow(slot);
  if (!form) return;
  // Shown before it is activated and raised, and the focus comes last, because activation can
  // itself move the focus.
  form->Show();
  mdi_->setActiveSubWindow(form);
  form->raise();
  if (QWidget* content = form->widget()) {
    // The part that had the keyboard last takes it again (the split view's
    // second pane), else the window's own focus widget.
    QWidget* last = content->focusWidget();
    (last ? last : content)->setFocus();
  }
}

bool TKUV_DForm::Shown(int32_t slot) const {
  const TGForm* form = ChildWindow(slot);
  return form && form->Shown;
}

void TKUV_DForm::Close(int32_t slot) {
  TGForm* form = ChildWindow(slot);
  if (!form) return;
  // An ordinary close: the form's own close handling decides, and the slot keeps its window.
  // Release is the call that gives the window up.
  form->close();
}

void TKUV_DForm::Release(int32_t slot) {
  TGForm* form = ChildWindow(slot);
  if (!form) return;
  // The slot is emptied first, so Exists answers false at once, while the object lives until the
  // event loop deletes it. Code of the form still running when this is called is therefore not cut
  // off.
  slots_[static_cast<size_t>(slot)] = nullptr;
  form->hide();
  form->deleteLater();
}

int32_t TKUV_DForm::ActiveSlot() const {
  const auto* form = dynamic_cast<const TGForm*>(mdi_->activeSubWindow());
  // Relies on each form's Tag being its slot number.
  return form ? form->Tag() : cwNone;
}

bool TKUV_DForm::Place(int32_t slot, TPlace& place) const {
  const TGForm* form = ChildWindow(slot);
  if (!form) return false;
  // A maximised window keeps its own place to return to.
  const QRect r = form->isMaximized() && !form->normalGeometry().isEmpty() ? form->normalGeometry() : form->geometry();
  place = {r.x(), r.y(), r.width(), r.height()};
  return true;
}

void TKUV_DForm::SetPlace(int32_t slot, const TPlace& place) {
  if (TGForm* form = ChildWindow(slot)) form->setGeometry(place.Left, place.Top, place.Width, place.Height);
}

int32_t TKUV_DForm::StackPosition(int32_t slot) const {
  // The list runs from the bottom window to the top one, so it is read backwards and the topmost
  // visible window is 1. With A, a hidden B and C on top, C gives 1, A gives 2 and B gives 0.
  const QList<QMdiSubWindow*> order = mdi_->subWindowList(QMdiArea::StackingOrder);
  int32_t position = 0;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (!(*it)->isVisible()) continue;
    ++position;
    if (*it == ChildWindow(slot)) return position;
  }
  return 0;
}

bool TKUV_DForm::Maximized(int32_t slot) const {
  const TGForm* form = ChildWindow(slot);
  return form && form->isMaximized();
}

bool TKUV_DForm::BlocksInput(QObject* watched, QEvent* event) const {
  if (!engine_.Calculating && busy_ == 0) return false;
  if (!IsUserInput(event->type())) return false;
  // Menu shortcuts reach their actions, which are no widgets.
  if (event->type() == QEvent::Shortcut) return true;
  if (!watched->isWidgetType()) return false;
  const QWidget* widget = static_cast<QWidget*>(watched);
  // Only this window is shut off. A dialog opened by the running command is a window of its own
  // and still takes input.
  return widget->window() == this;
}

// Called before BlocksInput in eventFilter, so that a key can still cancel a calculation while the
// rest of the input is withheld. A result of true means the key is used up.
bool TKUV_DForm::HookKey(QObject* watched, QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  TKeyHookInput in;
  in.Kind = TMessageKind::KeyDown;
  in.Key = HookKeyOf(*key);
  if (in.Key == THookKey::Other) return false;
  in.Ctrl = key->modifiers().testFlag(Qt::ControlModifier);
  in.Shift = key->modifiers().testFlag(Qt::ShiftModifier);
  in.FrontTag = ActiveChildWindow;
  // A message box shown during a calculation keeps its own Escape.
  in.DialogShowing = DialogShowing || QApplication::activeModalWidget() != nullptr;
  in.Calculating = engine_.Calculating;
  in.DecimalSeparator = DecimalSeparator;
  const TKeyHookResult r = CheckMessage(in);
  switch (r.Action) {
    case THookAction::CancelCalculation:
      engine_.CancelCalculation();
      return true;
    case THookAction::KeypadSeparator: {
      // The replacement carries the program's decimal separator as its text. Without the keypad
      // modifier HookKeyOf sees it as Other, so the new event, which passes through this same
      // filter, is not replaced a second time.
      QKeyEvent comma(key->type(), Qt::Key_Comma, key->modifiers() & ~Qt::KeypadModifier,
                      QString(QChar(DecimalSeparator)));
      QCoreApplication::sendEvent(watched, &comma);
      return true;
    }
    default:
      // The Diagram, Plot and print-preview rules wait for their windows.
      return false;
  }
}

// The order matters: the key hook comes before the block on input, and shortcuts come after it, so
// no menu command starts from the keyboard while another one is running.
bool TKUV_DForm::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::SockAct: recoveryDue_ = true; break;
    default: break;
  }
  if (event->type() == QEvent::KeyPress && HookKey(watched, event)) return true;
  if (BlocksInput(watched, event)) return true;
  if (event->type() == QEvent::ShortcutOverride && MenuShortcut(watched, static_cast<QKeyEvent*>(event))) return true;
  if (shortcutKey_ != 0 && event->type() == QEvent::KeyPress) {
    const int key = shortcutKey_;
    // Cleared at the next key press whether it matches or not, so a remembered shortcut cannot run
    // on some later press.
    shortcutKey_ = 0;
    if (static_cast<QKeyEvent*>(event)->keyCombination().toCombined() == key) {
      RunMenuShortcut(key);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TKUV_DForm::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  // A command that is not calculating, such as one waiting in a dialog, refuses the close
  // outright. During a calculation, or with nothing running, FormClose decides.
  const bool mayClose = (busy_ > 0 && !engine_.Calculating) ? false : engine_.FormClose();
  if (mayClose) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace ombrel
