/*
 * Works out how the menu items stand when a top menu opens: enabled, checked, captioned, and
 * filled with submenu entries. TakeMenuSnapshot gathers the state of the windows, clipboard, model
 * and options into one TMenuSnapshot, and ApplyMenuRules then picks the rule function for the
 * named top menu, which writes into the item tree. The tree keeps its values from one opening to
 * the next, so a rule has to write the off state as well as the on state. Within a rule the last
 * write wins; the general state is set first and the limits of a distributable program are mostly
 * laid over it afterwards.
 */
#include "shell/MenuStates.h"

#include "equations/FormattedView.h"

#include <algorithm>

#include "compiler/ExternalRoutineLoading.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WarningsList.h"
#include "core/WindowLinks.h"
#include "equations/EquationWindow.h"
#include "files/Distributable.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"
#include "shell/MainWindow.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

// Numbers given to GetMessageText for the captions. The texts are looked up when a rule runs, not
// stored here.
constexpr int32_t kMsgSelectAll = 516;
constexpr int32_t kMsgCopy = 517;
constexpr int32_t kMsgCut = 518;
constexpr int32_t kMsgPaste = 519;
constexpr int32_t kMsgCopyDiagram = 520;
constexpr int32_t kMsgCopyResiduals = 521;
constexpr int32_t kMsgSelectDisplay = 522;
constexpr int32_t kMsgCopyTable = 523;
constexpr int32_t kMsgCutTable = 524;
constexpr int32_t kMsgPasteTable = 525;
constexpr int32_t kMsgCopyTableWithHeaders = 526;
constexpr int32_t kMsgCopyPlot = 527;
constexpr int32_t kMsgCopyTextItem = 528;
constexpr int32_t kMsgCutTextItem = 529;
constexpr int32_t kMsgPasteTextItem = 530;
constexpr int32_t kMsgCopyObject = 531;
constexpr int32_t kMsgCutObject = 532;
constexpr int32_t kMsgPasteObject = 533;
constexpr int32_t kMsgShowDiagramToolBar = 534;
constexpr int32_t kMsgHideDiagramToolBar = 535;
constexpr int32_t kMsgOpenMacro = 557;
constexpr int32_t kMsgCloseMacro = 558;
constexpr int32_t kMsgShowToolBar = 601;
constexpr int32_t kMsgHideToolBar = 602;

// Compared with FrontTag in the same switch as the cw window kinds, so it must stay different from
// each of the kinds listed there.
constexpr int32_t kMacroWindowTag = 99;
constexpr int32_t kCurve3D = 6;
// The leading items of the Search menu that stay; whatever follows them is dropped and rebuilt at
// each opening.
constexpr size_t kFixedSearchItems = 3;
constexpr const char* kDiagramShortcut = "Ctrl+D";

// The items of the tree by name; a name the tree lacks takes the writes on a
// scratch item, so a rule never fails on a missing item.
class TItems {
 public:
  // Holds a reference to the tree, so the tree must outlive this object and its top-level vector
  // must not grow while item references are in use.
  explicit TItems(std::vector<TMenuItemRec>& tree) : tree_(tree) {}
  TMenuItemRec& operator[](const char* name) {
    TMenuItemRec* item = FindMenuItem(tree_, name);
    // All missing names share this one scratch item. Values written under one missing name can be
    // read back under another, so a rule should not base a decision on what it reads from an item.
    return item ? *item : scratch_;
  }
  // Writes the same state to every name in the list, off as well as on; names the tree lacks are
  // harmless here too.
  void Enable(std::initializer_list<const char*> names, bool on) {
    for (const char* name : names) (*this)[name].Enabled = on;
  }

 private:
  std::vector<TMenuItemRec>& tree_;
  TMenuItemRec scratch_;
};

// Short form of the message lookup, used for captions throughout the rules.
std::string Msg(int32_t number) { return GetMessageText(number); }

// Caption of message `number`, with "s" for more than one.
std::string Counted(int32_t number, int32_t count) { return Msg(number) + (count > 1 ? "s" : ""); }

// Builds a submenu entry. The tag is what tells entries of the same name apart, as every entry of
// one submenu shares its item name.
TMenuItemRec TaggedItem(const char* name, const std::string& caption, int32_t tag, bool built = true) {
  TMenuItemRec item;
  item.Name = name;
  item.Caption = caption;
  item.Tag = tag;
  item.Built = built;
  return item;
}

// Cut and Delete follow the editor's selection. Copy does too, but the last line turns it off
// again in a distributable program, so that line must stay after the selection rule.
void EquationsRow(TItems& m, const TMenuSnapshot& s) {
  m["Copy1"].Caption = Msg(kMsgCopy);
  m["Cut1"].Caption = Msg(kMsgCut);
  m["Paste1"].Caption = Msg(kMsgPaste);
  m["SelectAll1"].Enabled = true;
  m.Enable({"Copy1", "Cut1", "Delete1"}, s.EditorHasSelection);
  m["Paste1"].Enabled = s.ClipboardHasText && !s.Distributable;
  m["Undo1"].Enabled = s.EditorCanUndo;
  m["InsertModifyArray1"].Enabled = true;
  if (s.Distributable) m.Enable({"Copy1", "Paste1"}, false);
}

// The Solution and Residuals windows, and the Formatted Equations as they.
void ResultRow(TItems& m, const std::string& copyCaption, bool undo) {
  // The caption comes from the caller because the windows sharing this row differ in it: the
  // Solution window gives its own text, the others a message. Undo is passed in the same way, on
  // for the Solution window and off for the others.
  m["Copy1"].Caption = copyCaption;
  m["Cut1"].Caption = Msg(kMsgCut);
  m["Paste1"].Caption = Msg(kMsgPaste);
  m["Undo1"].Enabled = undo;
  m.Enable({"Cut1", "Delete1"}, false);
  m["SelectAll1"].Enabled = true;
  // Replaces the general Select All caption that Edit1Click has just set; Edit1Click puts the
  // general one back at the next opening.
  m["SelectAll1"].Caption = Msg(kMsgSelectDisplay);
  m["Copy1"].Enabled = true;
}

void FormattedRow(TItems& m, const TMenuSnapshot& s) {
  // ResultRow turns Copy on without condition, so the narrower rule for a selected equation has to
  // come after it.
  ResultRow(m, Msg(kMsgCopy), false);
  m["Copy1"].Enabled = s.FormattedEquationSelected;
}

// With texts or objects selected the commands act on those; with none, Copy takes the whole
// diagram, provided it has content. Paste is settled in steps: first by what the clipboard holds,
// then by the distributable limit, last by whether the tool bar is shown.
void DiagramRows(TItems& m, const TMenuSnapshot& s) {
  TMenuItemRec& copy = m["Copy1"];
  TMenuItemRec& cut = m["Cut1"];
  TMenuItemRec& paste = m["Paste1"];
  if (s.SelectedDiagramTexts > 0 || s.SelectedDiagramObjects > 0) {
    m.Enable({"Copy1", "Delete1", "Cut1"}, true);
    copy.Caption = "Copy Items";
    // A single text box with nothing else selected is a special case, since its own text may be
    // selected. With text selected, Copy becomes "Copy Text"; without it, Copy and Cut go off
    // again although the line above has just enabled them, while Delete keeps its state. One text
    // box plus one text counts as an ordinary selection and stays "Copy Items".
    if (s.SelectedDiagramObjects == 1 && s.SelectedDiagramTexts == 0 && s.SelectedObjectIsTextBox) {
      if (s.TextBoxHasSelection) {
        copy.Caption = "Copy Text";
      } else {
        copy.Caption = "Copy";
        copy.Enabled = cut.Enabled = false;
      }
    }
    cut.Caption = "Cut";
    m["Undo1"].Enabled = false;
  } else {
    m["Undo1"].Enabled = false;
    copy.Enabled = s.DiagramHasContent;
    m.Enable({"Delete1", "Cut1"}, false);
    copy.Caption = Msg(kMsgCopyDiagram);
  }
  paste.Caption = "Paste";
  paste.Enabled = s.ClipboardHasObjects || s.ClipboardHasDiagramItems || s.ClipboardHasPicture;
  if (s.Distributable) m.Enable({"Delete1", "Paste1"}, false);
  // Without the tool bar Select All and Paste are off whatever the clipboard holds. With it, plain
  // text on the clipboard is enough for Paste; in a distributable program Edit1Click still turns
  // Paste off afterwards.
  if (s.DiagramToolBarShown) {
    m["SelectAll1"].Enabled = true;
    if (s.ClipboardHasText) paste.Enabled = true;
  } else {
    m.Enable({"SelectAll1", "Paste1"}, false);
  }
}

// Selected texts take precedence over selected objects, and with neither selected Copy means the
// whole plot and Cut is off. With 2 texts and 1 object selected, Copy shows message 528 with an
// "s" and Cut message 529 with an "s"; the object does not affect the captions.
void PlotRows(TItems& m, const TMenuSnapshot& s) {
  TMenuItemRec& copy = m["Copy1"];
  TMenuItemRec& cut = m["Cut1"];
  TMenuItemRec& paste = m["Paste1"];
  m["Undo1"].Enabled = s.PlotHasUndo;
  copy.Caption = Msg(kMsgCopyPlot);
  cut.Caption = Msg(kMsgCut);
  cut.Enabled = false;
  if (s.SelectedPlotTexts > 0) {
    copy.Caption = Counted(kMsgCopyTextItem, s.SelectedPlotTexts);
    cut.Caption = Counted(kMsgCutTextItem, s.SelectedPlotTexts);
    cut.Enabled = true;
  } else if (s.SelectedPlotObjects > 0) {
    copy.Caption = Counted(kMsgCopyObject, s.SelectedPlotObjects);
    cut.Caption = Counted(kMsgCutObject, s.SelectedPlotObjects);
    cut.Enabled = true;
  }
  paste.Caption = "&Paste";
  copy.Enabled = true;
  // Starts from off, then items copied from a plot may turn it on, texts before objects.
  paste.Enabled = false;
  if (s.CopiedPlotTexts > 0 && !s.Distributable) {
    paste.Enabled = true;
    paste.Caption = Counted(kMsgPasteTextItem, s.CopiedPlotTexts);
  } else if (s.CopiedPlotObjects > 0 && !s.Distributable) {
    paste.Enabled = true;
    paste.Caption = Counted(kMsgPasteObject, s.CopiedPlotObjects);
  }
  // A picture on the clipboard replaces both the state and the caption chosen above, so this test
  // must come last. It does not look at the distributable flag; the closing rule of Edit1Click
  // does that.
  if (s.ClipboardHasPicture) {
    paste.Enabled = true;
    paste.Caption = "&Paste Object";
  }
  m["Delete1"].Enabled = false;
  m["SelectAll1"].Enabled = true;
}

void ReportRow(TItems& m, const TMenuSnapshot& s) {
  m["SelectAll1"].Enabled = true;
  m.Enable({"Cut1", "Copy1", "Delete1"}, s.ReportHasSelection);
  m["Paste1"].Enabled = s.ClipboardHasAnyFormat;
  m["Undo1"].Enabled = s.ReportCanUndo;
}

// Appends the hot areas of diagram window `window`, in list order, each
// followed by the diagrams below it; every hot area is listed once at most, so
// a child that opens its parent ends the walk.
void BuildDiagramWindowItems(TMenuItemRec& menu, const std::vector<THotAreaInfo>& hotAreas,
                             std::vector<bool>& visited, int32_t window, size_t depth) {
  // Each level scans the whole list for the hot areas of one window, so one that cannot be reached
  // from window 0 gets no entry. The tag is the place in the list plus one, because 0 stands for
  // the main diagram. Take A in window 0 opening window 5, B in window 5, and C in window 0: the
  // entries are A (tag 1, four spaces), B (tag 2, eight spaces), C (tag 3, four spaces).
  for (size_t i = 0; i < hotAreas.size(); ++i) {
    if (visited[i] || hotAreas[i].Window != window) continue;
    menu.Items.push_back(TaggedItem(kDiagramWindowItem, std::string(4 * depth, ' ') + hotAreas[i].Name,
                                    static_cast<int32_t>(i + 1)));
    // Must be set before the descent, otherwise two windows that open each other would recurse
    // without end.
    visited[i] = true;
    BuildDiagramWindowItems(menu, hotAreas, visited, hotAreas[i].ChildWindow, depth + 1);
  }
}

// Rebuilt at every opening, so a renamed, removed or added hot area never
// leaves a stale caption or a Tag that opens another window.
void BuildDiagramWindowMenu(TMenuItemRec& diagram, const std::vector<THotAreaInfo>& hotAreas) {
  // Without hot areas the parent is a plain command and carries the shortcut itself. With them it
  // becomes a submenu, and the shortcut moves to the main diagram's entry so that two items never
  // claim the same key.
  diagram.Items.clear();
  if (hotAreas.empty()) {
    diagram.Shortcut = kDiagramShortcut;
    return;
  }
  diagram.Shortcut.clear();
  TMenuItemRec main = TaggedItem(kDiagramWindowItem, "Main Diagram Window", 0);
  main.Shortcut = kDiagramShortcut;
  diagram.Items.push_back(std::move(main));
  std::vector<bool> visited(hotAreas.size(), false);
  BuildDiagramWindowItems(diagram, hotAreas, visited, 0, 1);
}

}  // namespace

// Reads the state once so that the rules of one opening all work from the same values. The windows
// reached through links may be absent; their fields then keep the defaults of TMenuSnapshot.
TMenuSnapshot TakeMenuSnapshot() {
  TMenuSnapshot s;
  s.FrontTag = ActiveChildWindow;
  s.Distributable = DistributableMode;
  // The options belong to the model a distributable program has open, so they are read in that
  // mode only, and the rules consult them only there.
  if (DistributableMode) {
    const int32_t model = DistributableModelNumber;
    s.EquationsVisibleOption = StdAloneInfo.Option(model, soEquationsVisible);
    s.FormattedVisibleOption = StdAloneInfo.Option(model, soFormattedVisible);
    s.LookupAccessOption = StdAloneInfo.Option(model, soLookupTable);
    s.ReportAccessOption = StdAloneInfo.Option(model, soReportWindow);
  }
  if (TCalculatorLink* calculator = Calculator()) {
    s.CalculatorVisible = calculator->Visible();
    s.CalculatorCanUndo = calculator->CanUndo();
  }
  if (TMacroEditorLink* macro = MacroEditor()) {
    s.MacroWindowActive = macro->Active();
    s.MacroCanUndo = macro->CanUndo();
  }
  if (TReportWindowLink* report = ReportWindow()) {
    s.ReportHasSelection = report->HasSelection();
    s.ReportCanUndo = report->CanUndo();
    s.ReportHasText = report->HasText();
  }
  s.ClipboardHasText = !Platform().ClipboardText().empty();
  s.ClipboardHasObjects = Platform().ClipboardHasBytes(kClipDrawObjects);
  s.ClipboardHasDiagramItems = Platform().ClipboardHasBytes(kClipDiagramItems);
  s.ClipboardHasAnyFormat = s.ClipboardHasText || s.ClipboardHasObjects || s.ClipboardHasDiagramItems;
  TEquationsEditor& editor = ActiveMemo();
  s.EditorHasSelection = editor.SelLength() > 0;
  s.EditorCanUndo = editor.CanUndo();
  // A pointer to the program's own list, not a copy: Search1Click reorders the list through it.
  s.Bookmarks = &Bookmarks;
  s.FormattedEquationSelected = FormattedWindow() && FormattedWindow()->IsSelected();
  s.Solved = SolutionValid;
  s.ResidualsAvailable = ResidualsAvailable;
  s.BlocksKnown = BlocksKnown;
  s.ModelSaved = ModelSaved;
  const TProgramUnitRec* main = MainProgramUnit();
  s.ComplexMode = main && main->ComplexMode != 0;
  s.MacroRecording = MacroRecording;
  s.WarningsPresent = WarningsPresent;
  s.Calculating = MainWindow && MainWindow->Calculating;
  s.CurrentUnitHasVariables = CurrentProgramUnit && CurrentProgramUnit->VariableCount() > 0;
  if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(cwDebug)) s.DebugCaption = frame->Caption(cwDebug);
  s.LibraryHelpAvailable = !LibraryHelpFiles.empty();
  s.NewFeaturesPresent = ResolveWindowsPath("NewFeatures.htm", DefaultFolder).has_value();
  // Relies on the table kinds being consecutive values from tkParametric to tkIntegral. A kind
  // without a window leaves its flags false.
  for (int32_t kind = tkParametric; kind <= tkIntegral; ++kind) {
    TTableWindow* window = TableWindow(kind);
    if (!window) continue;
    s.AnyTableWindow = true;
    std::vector<std::string>* captions = nullptr;
    switch (kind) {
      case tkParametric:
        s.ParametricTableExists = true;
        captions = &s.ParametricTabCaptions;
        break;
      case tkLookup:
        s.LookupTableExists = true;
        captions = &s.LookupTabCaptions;
        break;
      case tkArrays: s.ArraysTableExists = true; break;
      default: s.IntegralTableExists = true; break;
    }
    // Tables are numbered from 1 but the captions are stored from 0, so table 1 is captions[0].
    // BuildTableWindowItems adds the one back when it sets the tags.
    if (captions)
      for (int32_t n = 1; n <= window->TableCount(); ++n) captions->push_back(window->TableCaption(n));
    // The selection fields describe one window, the table window in front, so FrontTag has to be
    // set before this loop. With another window in front they keep their defaults.
    if (TableKindToWindowKind(kind) == s.FrontTag) {
      s.TableSelLeft = window->Selection.Left;
      s.TableSelTop = window->Selection.Top;
      s.TableSelRight = window->Selection.Right;
      s.TableSelBottom = window->Selection.Bottom;
      s.TableGridColumns = window->GridColumns;
      s.TableGridRows = window->GridRows;
      s.TableHasUndo = window->UndoCopy != nullptr;
    }
  }
  s.ShiftHeld = Platform().KeyDown(TKey::Shift);
  // The hooks are optional and run last, so they find the fields above filled in and anything they
  // write stands.
  if (MenuWindowLinks.addTableState) MenuWindowLinks.addTableState(s);
  if (MenuWindowLinks.addPlotState) MenuWindowLinks.addPlotState(s);
  if (MenuWindowLinks.addDiagramState) MenuWindowLinks.addDiagramState(s);
  return s;
}

// Three steps whose order matters: the general state, the distributable limits, then the macro
// recording. Recording only takes away from Make Distributable Program, so the first step has to
// turn it on again once recording has stopped.
void File1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s) {
  TItems m(tree);
  m.Enable({"MakeDistributableProgram1", "OpenorCreateMacroFile1"}, true);
  m["Save1"].Checked = s.ModelSaved;
  if (s.Distributable) {
    m.Enable({"CreateLaTeXPDFReport1", "Open1", "New1", "Merge1", "MakeDistributableProgram1", "Save1", "SaveAs1",
              "LoadLibrary1", "OpenorCreateMacroFile1"},
             false);
  }
  if (s.MacroRecording) {
    m["OpenorCreateMacroFile1"].Caption = Msg(kMsgCloseMacro);
    m.Enable({"MakeDistributableProgram1", "LoadTextbook1"}, false);
  } else {
    m["OpenorCreateMacroFile1"].Caption = Msg(kMsgOpenMacro);
    m["LoadTextbook1"].Enabled = true;
  }
}

// Undo and Delete start off and are turned on only for the Parametric and Lookup tables. For the
// Arrays and Integral tables the last line takes Cut, Delete and Paste away, leaving them for
// reading and copying.
void TableWindowRows(TItems& m, const TMenuSnapshot& s) {
  m["Copy1"].Caption = Msg(kMsgCopyTable);
  m["Cut1"].Caption = Msg(kMsgCutTable);
  m["Paste1"].Caption = Msg(kMsgPasteTable);
  m["Undo1"].Enabled = false;
  m["SelectAll1"].Enabled = true;
  // A range whose right edge is left of its left edge holds no columns. The row range can still
  // count as a selection, but only while the grid has the focus.
  const bool selection =
      s.TableSelLeft <= s.TableSelRight || (s.TableSelTop <= s.TableSelBottom && s.TableGridFocused);
  m.Enable({"Copy1", "Cut1"}, selection);
  m["Delete1"].Enabled = false;
  if (selection && s.ShiftHeld) m["Copy1"].Caption = Msg(kMsgCopyTableWithHeaders);
  if (s.FrontTag == cwParametric || s.FrontTag == cwLookup) {
    m["Undo1"].Enabled = s.TableHasUndo;
    TMenuItemRec& del = m["Delete1"];
    // Delete is offered only for whole rows or whole columns. With 5 grid columns, a selection
    // from column 1 to 4 spans the full width: row 2 alone gives "Delete Row", rows 2 to 4 give
    // "Delete Rows". When the whole grid is selected both tests hold and this first one wins, so
    // rows are deleted.
    if (s.TableSelLeft <= 1 && s.TableSelRight >= s.TableGridColumns - 1 && s.TableSelTop >= 1) {
      del.Enabled = true;
      del.Caption = s.TableSelBottom > s.TableSelTop ? "&Delete Rows" : "&Delete Row";
    } else if (s.TableSelTop <= 1 && s.TableSelBottom >= s.TableGridRows - 1 && s.TableSelLeft >= 1) {
      del.Enabled = true;
      del.Caption = s.TableSelRight > s.TableSelLeft ? "&Delete Columns" : "&Delete Column";
    }
  }
  m["Paste1"].Enabled = s.ClipboardHasText && !s.Distributable;
  if (s.FrontTag == cwArrays || s.FrontTag == cwIntegral) m.Enable({"Cut1", "Delete1", "Paste1"}, false);
}

// One item per table when the window holds more than one.
void BuildTableWindowItems(TMenuItemRec& parent, const std::vector<std::string>& captions, const char* itemName,
                           bool exists) {
  // Cleared first, so that going from several tables to one also removes the submenu. Two tables
  // give entries with tags 1 and 2; a single table gives none, and the parent item itself is the
  // command.
  parent.Items.clear();
  if (exists && captions.size() > 1) {
    for (size_t i = 0; i < captions.size(); ++i)
      parent.Items.push_back(TaggedItem(itemName, captions[i], static_cast<int32_t>(i + 1)));
  }
  parent.Enabled = exists && !captions.empty();
}

// Decides in order: no window in front turns the commands off, a visible calculator takes them
// over from any window, and otherwise the front window's row applies.
void Edit1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s) {
  TItems m(tree);
  // The window rows overwrite these two captions, for example with "Delete Rows", so they are
  // reset before any row runs.
  m["Delete1"].Caption = "&Delete";
  m["SelectAll1"].Caption = Msg(kMsgSelectAll);
  if (s.FrontTag == cwNone) {
    m["Undo1"].Enabled = false;
    m["Copy1"].Caption = Msg(kMsgCopy);
    m.Enable({"Copy1", "Paste1", "Cut1", "Delete1", "SelectAll1", "InsertModifyArray1"}, false);
    return;
  }
  if (s.CalculatorVisible) {
    m["Copy1"].Caption = Msg(kMsgCopy);
    m.Enable({"Copy1", "Cut1", "Delete1"}, true);
    m["Paste1"].Enabled = s.ClipboardHasText;
    m["Undo1"].Enabled = s.CalculatorCanUndo;
    m["InsertModifyArray1"].Enabled = false;
    return;
  }
  // Off for every window but Equations, whose row turns it on again; this must therefore precede
  // the switch.
  m["InsertModifyArray1"].Enabled = false;
  switch (s.FrontTag) {
    case cwEquations: EquationsRow(m, s); break;
    case cwSolution: ResultRow(m, "Copy Solution", true); break;
    case cwResiduals: ResultRow(m, Msg(kMsgCopyResiduals), false); break;
    case cwFormatted: FormattedRow(m, s); break;
    case cwDiagram: DiagramRows(m, s); break;
    case cwPlot: PlotRows(m, s); break;
    case cwReport: ReportRow(m, s); break;
    case kMacroWindowTag:
      if (!s.MacroWindowActive) break;
      m["Copy1"].Caption = Msg(kMsgCopy);
      m.Enable({"Copy1", "Cut1", "Delete1"}, true);
      m["Paste1"].Enabled = s.ClipboardHasText;
      m["Undo1"].Enabled = s.MacroCanUndo;
      return;
    case cwParametric:
    case cwLookup:
    case cwArrays:
    case cwIntegral: TableWindowRows(m, s); break;
    default:  // the Debug window has none
      break;
  }
  // Comes after the rows because some of them enable Paste without regard to a distributable
  // program, such as the plot row for a picture or the report row.
  if (s.Distributable) m.Enable({"Paste1", "InsertModifyArray1"}, false);
}

// Find and Next need the Equations or Residuals window in front and no calculation running;
// Replace needs the Equations window, the only one of the two it may change.
void Search1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s) {
  TItems m(tree);
  const bool searchable = s.FrontTag == cwEquations || s.FrontTag == cwResiduals;
  if (!searchable || s.Calculating) {
    m.Enable({"Find1", "Replace1", "Next1"}, false);
  } else {
    m.Enable({"Find1", "Next1"}, true);
    m["Replace1"].Enabled = s.FrontTag == cwEquations;
  }
  TMenuItemRec& search = m["Search1"];
  // Done before the early returns below, so bookmarks of an earlier opening disappear even when
  // there are none to list now.
  if (search.Items.size() > kFixedSearchItems) search.Items.resize(kFixedSearchItems);
  if (!s.Bookmarks || s.Bookmarks->empty()) return;
  if (s.FrontTag != cwEquations && s.FrontTag != cwFormatted) return;
  // This is the program's live list, reached through the snapshot. It is sorted by name only while
  // the entries are made and is left in line order, which also means names that are equal keep the
  // order they had before the sort.
  std::vector<TBookmarkRec>& marks = *s.Bookmarks;
  // std::string compares as unsigned bytes, as the names were compared.
  std::stable_sort(marks.begin(), marks.end(),
                   [](const TBookmarkRec& a, const TBookmarkRec& b) { return a.Text < b.Text; });
  TMenuItemRec separator;
  separator.Name = "BookmarkSeparator";
  separator.Caption = "-";
  search.Items.push_back(std::move(separator));
  const bool equations = s.FrontTag == cwEquations;
  for (const TBookmarkRec& mark : marks) {
    // The Formatted Equations window brings its own jump.
    search.Items.push_back(equations ? TaggedItem(kBookmarkItem, mark.Text, mark.Line)
                                     : TaggedItem(kFormattedBookmarkItem, mark.Text, mark.Line, false));
  }
  std::stable_sort(marks.begin(), marks.end(),
                   [](const TBookmarkRec& a, const TBookmarkRec& b) { return a.Line < b.Line; });
}

void Options1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s) {
  TItems m(tree);
  // "Hide" appears only when the Diagram is in front with its tool bar shown; in any other case
  // the caption reads "Show". The distributable limits follow and override the enabled state set
  // here.
  TMenuItemRec& toolBar = m["ShowDiagramToolBar1"];
  toolBar.Enabled = s.FrontTag == cwDiagram;
  toolBar.Caption = Msg(s.FrontTag == cwDiagram && s.DiagramToolBarShown ? kMsgHideDiagramToolBar
                                                                           : kMsgShowDiagramToolBar);
  if (s.Distributable) {
    m.Enable({"UnitSystem1", "UnitConversionInfo1", "ShowDiagramToolBar1", "StopCriteria1", "Preferences1",
              "DefaultInfo1"},
             false);
  }
  ModelSaved = false;
}

void Calculate1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s) {
  TItems m(tree);
  m["CheckUnits"].Enabled = !s.ComplexMode && !s.Distributable;
  m.Enable({"SolveTable1", "MinMaxTable1", "UncertaintyPropagationTable1"}, s.ParametricTableExists);
  // Updating takes a valid solution as well as variables in the current unit; resetting needs only
  // the variables.
  m["UpdateGuesses1"].Enabled = s.CurrentUnitHasVariables && s.Solved;
  m["ResetGuesses1"].Enabled = s.CurrentUnitHasVariables;
}

// A distributable program first loses the commands that create, change or delete tables, then gets
// some Lookup commands back by its option. With the option set but no Lookup table, Open is on and
// Save stays off; once a table exists, both are on.
void Tables1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s) {
  TItems m(tree);
  m.Enable({"SolveTable1", "MinMaxTable1", "StoreParametricTable1", "ParametricTable1", "AlterValues1",
            "InsertDeleteRuns1", "InsertDeleteVars1", "DeleteParametricTable1"},
           s.ParametricTableExists);
  m.Enable({"SaveLookupTable1", "InsertDeleteLookupRows1", "InsertDeleteLookupCols1", "DeleteLookupTable1"},
           s.LookupTableExists);
  m["LinearRegression1"].Enabled = s.AnyTableWindow;
  m.Enable({"NewParametricTable1", "RetrieveParametricTable1", "NewLookupTable1", "OpenLookupTable1"}, true);
  if (s.Distributable) {
    m.Enable({"NewParametricTable1", "RetrieveParametricTable1", "StoreParametricTable1", "DeleteParametricTable1",
              "InsertDeleteVars1", "InsertDeleteRuns1", "NewLookupTable1", "SaveLookupTable1",
              "InsertDeleteLookupRows1", "InsertDeleteLookupCols1", "DeleteLookupTable1", "LinearRegression1"},
             false);
    // Written after the list above since Save is part of that list and would otherwise be turned
    // off again.
    m["OpenLookupTable1"].Enabled = s.LookupAccessOption;
    if (s.LookupAccessOption && s.LookupTableExists) m["SaveLookupTable1"].Enabled = true;
  }
}

void Plot1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s) {
  TItems m(tree);
  // Commands that change a plot need a plot; those that draw table data need a table window, and
  // an overlay needs both.
  const bool plots = s.PlotCount > 0;
  m["NewPlotWindow1"].Enabled = s.AnyTableWindow;
  m["PropertyPlot1"].Enabled = true;
  m["OverlayPlot1"].Enabled = plots && s.AnyTableWindow;
  m.Enable({"ModifyPlot1", "ModifyAxes1", "ShowToolBar1", "DeletePlotWindow1", "CurveFit1"}, plots);
  TMenuItemRec& toolBar = m["ShowToolBar1"];
  toolBar.Caption = Msg(kMsgShowToolBar);
  // The curve type and the tool bar matter only while the Plot window is in front. From any other
  // window Curve Fit follows the plot count alone and the caption reads "Show".
  if (plots && s.FrontTag == cwPlot) {
    if (s.FirstCurveType == kCurve3D) m["CurveFit1"].Enabled = false;
    if (s.PlotToolBarShown) toolBar.Caption = Msg(kMsgHideToolBar);
  }
}

void Window1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s) {
  TItems m(tree);
  const bool results = s.Solved || s.ResidualsAvailable;
  m["Solution1"].Enabled = results;
  m["Residuals1"].Enabled = results || s.BlocksKnown;

  TMenuItemRec& plots = m["PlotWindows1"];
  plots.Items.clear();
  // One plot needs no submenu, as the item itself opens it. If there are more plots than captions,
  // the extra entries get an empty caption but keep their tags: with 3 plots and 2 captions the
  // third entry is blank with tag 3.
  if (s.PlotCount > 1) {
    for (int32_t i = 0; i < s.PlotCount; ++i) {
      const std::string caption =
          static_cast<size_t>(i) < s.PlotCaptions.size() ? s.PlotCaptions[static_cast<size_t>(i)] : std::string();
      plots.Items.push_back(TaggedItem(kPlotWindowItem, caption, i + 1));
    }
  }
  plots.Enabled = s.PlotCount > 0;
  BuildTableWindowItems(m["ParametricTable1"], s.ParametricTabCaptions, kParametricTableItem, s.ParametricTableExists);
  m["Arrays1"].Enabled = s.ArraysTableExists;
  BuildTableWindowItems(m["LookupTables1"], s.LookupTabCaptions, kLookupTableItem, s.LookupTableExists);
  m["IntegralTables1"].Enabled = s.IntegralTableExists;

  // Comes after the table entries are built, because BuildTableWindowItems sets the Lookup item's
  // enabled state and this may only take it away.
  if (s.Distributable) {
    m["Equations1"].Enabled = s.EquationsVisibleOption;
    m["FormattedEquations1"].Enabled = s.FormattedVisibleOption;
    if (!s.LookupAccessOption) m["LookupTables1"].Enabled = false;
    m["ReportWindow1"].Enabled = s.ReportAccessOption && s.ReportHasText;
  }
  TMenuItemRec& debug = m["DebugWindow1"];
  // An empty caption stands for no Debug window, since the snapshot fills it only when that window
  // exists.
  debug.Enabled = !s.DebugCaption.empty();
  debug.Caption = s.DebugCaption.empty() ? "Debug Window" : s.DebugCaption;
  m["Warnings1"].Enabled = s.WarningsPresent;
  BuildDiagramWindowMenu(m["DiagramWindow1"], s.HotAreas);
}

// Each item follows one condition: the new features page was found, some loaded routine file has
// help, or the program is not a distributable one.
void Help1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s) {
  TItems m(tree);
  m["NewFeatures1"].Enabled = s.NewFeaturesPresent;
  m["HelpforExternalLibraries1"].Enabled = s.LibraryHelpAvailable;
  m["KUVInstantUpdate1"].Enabled = !s.Distributable;
}

void ApplyMenuRules(const std::string& topName, std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s) {
  using TRules = void (*)(std::vector<TMenuItemRec>&, const TMenuSnapshot&);
  // The keys are the item names of the top menus and must match them exactly; some differ from the
  // function names, as "Plots1" does from Plot1Click. A name not in the table falls through the
  // loop and leaves the tree as it was. A new top menu needs an entry here for its rules to run.
  static const std::pair<const char*, TRules> kRules[] = {
      {"File1", File1Click},       {"Edit1", Edit1Click},   {"Search1", Search1Click},
      {"Options1", Options1Click}, {"Calculate1", Calculate1Click}, {"Tables1", Tables1Click},
      {"Plots1", Plot1Click},      {"Windows1", Window1Click}, {"Help1", Help1Click},
  };
  for (const auto& [name, rules] : kRules) {
    if (topName == name) return rules(tree, s);
  }
}

}  // namespace ombrel
