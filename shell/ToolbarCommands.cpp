/*
 * Holds the speed bar's state apart from the buttons on screen: which are enabled, which are
 * visible and which unit system picture is shown. A button's position in one fixed table is its
 * index throughout, dividers included. The start, idle and menu passes update the state and return
 * the indexes that changed, so the caller need redraw only those. Clicks go to a handler of their
 * own for the table, plot and diagram windows, and otherwise run the table's command through the
 * runCommand hook. The end of the code gathers the window facts that the idle rules take as input.
 */
#include "shell/ToolbarCommands.h"

#include "compiler/CompileDriver.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/TableStoreLink.h"
#include "core/WindowLinks.h"
#include "equations/EquationWindow.h"
#include "plots/PlotRecords.h"
#include "plots/PlotWindow.h"
#include "shell/MenuStates.h"
#include "tables/TableRecords.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

// The empty name marks a divider: RefreshBuilt and the name search pass over it, yet it takes up
// an index like a button. It must stay above the table, which copies it.
const TSpeedButtonRec kDivider{"", "", 0, ""};

// The commands named here are the frame's, by their menu item's name.
const std::vector<TSpeedButtonRec> kButtons = {
    {"OpenButton", "Open", 0, "Open1"},
    {"SaveButton1", "Save file", 1, "Save1"},
    {"Printbutton1", "Print", 2, "Print1"},
    kDivider,
    {"Cutbutton1", "Cut", 3, "Cut1"},
    {"CopyButton1", "Copy", 4, "Copy1"},
    {"PasteButton1", "Paste", 5, "Paste1"},
    kDivider,
    {"VariableInfo1", "Variable Info", 7, "VariableInformation1"},
    {"FunctionInfo", "Function Info", 8, "FunctionInfo1"},
    {"UnitSystemButton1", "Unit System", kSIImage, "UnitSystem1"},
    kDivider,
    {"CheckButton1", "Check Equations", 11, "CheckFormat1"},
    {"SolveButton1", "Solve", 12, "Solve1"},
    {"SolveTableButton1", "Solve Table", 13, "SolveTable1"},
    {"MinMaxButton1", "Min/Max", 14, "MinMax1"},
    {"UpdateGuessesButton1", "Update Guesses", 15, "UpdateGuesses1"},
    kDivider,
    {"NewTableButton1", "New Parametric Table", 16, "NewParametricTable1"},
    kDivider,
    {"NewPlotButton1", "New Plot Window", 17, "XYPlot1"},
    {"OverlayPlotButton1", "Overlay Plot", 18, "OverlayPlot1"},
    {"AddPlotTextButton1", "Show/Hide Tool Bar", 19, "ShowToolBar1"},
    {"PropertyPlotButton1", "Property Plot", 20, "PropertyPlot1"},
    kDivider,
    {"EqnWindowButton1", "Equations Window", 21, "Equations1"},
    {"FmtEqnsWindowButton1", "Formatted Equations", 22, "FormattedEquations1"},
    {"SolnWindowButton1", "Solution Window", 23, "Solution1"},
    {"ResButton", "Residuals Window", 27, "Residuals1"},
    {"ArraysButton", "Arrays Table", kOwnPicture, "Arrays1"},
    {"ParametricWindowButton1", "Parametric Table", 24, "NewParametricTable1"},
    {"IntegralButton", "Integral Table", kOwnPicture, "IntegralTables1"},
    {"PlotWindowButton", "Plot Window", kOwnPicture, ""},
    {"LookupButton", "Lookup Tables", kOwnPicture, "NewLookupTable1"},
    {"DiagramWindowButton1", "Diagram Window", 25, "DiagramWindow1"},
    {"ReportButton", "Report Window", 28, "ReportWindow1"},
    kDivider,
    {"HelpButton1", "Help Index", 26, "HelpIndex1"},
};

// An unknown name gives -1. SetRuleAt ignores that, but code that indexes buttons_ directly needs
// a name that is in the table.
int32_t Index(const char* name) { return SpeedButtonIndex(name); }

bool IsTableWindow(int32_t tag) {
  return tag == cwParametric || tag == cwLookup || tag == cwArrays || tag == cwIntegral;
}

// Both sides must exist, the table's own record and the frame's window for it. A table without a
// window in the frame counts as missing.
bool TableWindowExists(int32_t kind) {
  TChildWindowLink* frame = ChildWindows();
  return TableWindow(kind) && frame && frame->Exists(TableKindToWindowKind(kind));
}

void ShowInFront(int32_t slot) {
  if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(slot)) frame->ShowAndFocus(slot);
}

// The main diagram's links, as the Windows menu's Diagram Window item uses them.
bool DiagramInFront() { return MenuWindowLinks.diagramInFront && MenuWindowLinks.diagramInFront(0); }

}  // namespace

const std::vector<TSpeedButtonRec>& SpeedbarButtons() { return kButtons; }

int32_t SpeedButtonIndex(const std::string& name) {
  // Without this test an empty name would match the first divider, at index 3.
  if (name.empty()) return -1;
  for (size_t i = 0; i < kButtons.size(); ++i)
    if (name == kButtons[i].Name) return static_cast<int32_t>(i);
  return -1;
}

// One state for each table entry, dividers too, so that an index fits both lists.
TSpeedbarState::TSpeedbarState() : buttons_(kButtons.size()) {}

const TSpeedbarState::TButtonState& TSpeedbarState::Button(const std::string& name) const {
  // An unknown name gets this shared all-false state. It is static because a reference to it is
  // returned.
  static const TButtonState none{false, false, false};
  const int32_t i = SpeedButtonIndex(name);
  return i < 0 ? none : buttons_[static_cast<size_t>(i)];
}

// An empty command counts as present, which keeps PlotWindowButton available: its click is handled
// here and needs no menu item. Without the hasCommand hook every named command counts as absent.
bool TSpeedbarState::Has(const char* command) const { return !*command || (hasCommand && hasCommand(command)); }

void TSpeedbarState::Run(const char* command) {
  if (Has(command) && runCommand) runCommand(command);
}

void TSpeedbarState::SetRuleAt(int32_t index, bool enabled, std::vector<int32_t>& changed) {
  if (index < 0) return;
  TButtonState& b = buttons_[static_cast<size_t>(index)];
  const bool before = b.Enabled();
  b.RuleEnabled = enabled;
  // The overall state is compared, not the rule alone, so a new rule that leaves the button as
  // enabled or disabled as before is stored but not reported.
  if (b.Enabled() != before) changed.push_back(index);
}

// The same index can come back twice, once from RefreshBuilt and once for a change of visibility,
// so the result is a list of changes and not a set.
std::vector<int32_t> TSpeedbarState::ApplyStart(int32_t screenWidth, bool distributable) {
  std::vector<int32_t> changed = RefreshBuilt();
  // A screen of exactly kNarrowScreenWidth is not narrow and keeps the three buttons.
  const bool narrow = screenWidth < kNarrowScreenWidth;
  for (const char* name : {"PlotWindowButton", "IntegralButton", "ArraysButton"}) {
    // The index is used unchecked, so the names in this loop must match the table exactly.
    TButtonState& b = buttons_[static_cast<size_t>(Index(name))];
    if (b.Visible == !narrow) continue;
    b.Visible = !narrow;
    changed.push_back(Index(name));
  }
  if (distributable) {
    for (const char* name : {"NewTableButton1", "UnitSystemButton1", "ReportButton"})
      SetRuleAt(Index(name), false, changed);
  }
  return changed;
}

// Commands can appear or go while the program runs, so each button's command is asked for again.
// The rule set earlier is kept and takes effect when the command is there.
std::vector<int32_t> TSpeedbarState::RefreshBuilt() {
  std::vector<int32_t> changed;
  for (size_t i = 0; i < kButtons.size(); ++i) {
    if (!*kButtons[i].Name) continue;
    TButtonState& b = buttons_[i];
    const bool built = Has(kButtons[i].Command);
    if (built == b.Built) continue;
    const bool before = b.Enabled();
    b.Built = built;
    if (b.Enabled() != before) changed.push_back(static_cast<int32_t>(i));
  }
  return changed;
}

std::vector<int32_t> TSpeedbarState::ApplyIdle(const TIdleOutput& out, int32_t frontTag, bool distributable) {
  std::vector<int32_t> changed;
  if (!out.Updated) return changed;
  changed = RefreshBuilt();
  // An empty value means the idle pass has no opinion, and the button keeps its last rule. Only a
  // value of true or false changes it.
  auto set = [&](const char* name, const std::optional<bool>& on) {
    if (on) SetRuleAt(Index(name), *on, changed);
  };
  set("Cutbutton1", out.Cut);
  set("CopyButton1", out.Copy);
  set("PasteButton1", out.Paste);
  // Off while no window is in front; back with a window, or it would stay off for the rest of the run.
  set("ReportButton", out.Report ? out.Report : std::optional<bool>(frontTag != cwNone && !distributable));
  set("SaveButton1", out.Save);
  set("SolveTableButton1", out.SolveTable);
  set("UpdateGuessesButton1", out.UpdateGuesses);
  set("NewPlotButton1", out.NewPlot);
  set("PropertyPlotButton1", out.PropertyPlot);
  set("OverlayPlotButton1", out.OverlayPlot);
  set("AddPlotTextButton1", out.AddPlotText);
  set("SolnWindowButton1", out.Solution);
  set("ResButton", out.Residuals);
  set("IntegralButton", out.IntegralTable);
  set("ArraysButton", out.Arrays);
  set("LookupButton", out.Lookup);
  set("PlotWindowButton", out.PlotWindow);
  // Any image number other than the two known ones leaves the picture alone. The last one is
  // remembered, so the button is reported only when the picture really changes.
  if ((out.UnitSystemImage == kSIImage || out.UnitSystemImage == kEnglishImage) && out.UnitSystemImage != unitImage_) {
    unitImage_ = out.UnitSystemImage;
    changed.push_back(Index("UnitSystemButton1"));
  }
  return changed;
}

// Copies the enabled state of menu items to their buttons, so it must run after the menu's own
// states have been set. With no table window in front, the Edit menu leaves Cut, Copy and Paste as
// they were. An item missing from the tree changes nothing.
std::vector<int32_t> TSpeedbarState::ApplyMenu(const std::string& topName, std::vector<TMenuItemRec>& tree,
                                               int32_t frontTag) {
  std::vector<int32_t> changed;
  auto copy = [&](const char* item, const char* button) {
    if (const TMenuItemRec* rec = FindMenuItem(tree, item)) SetRuleAt(Index(button), rec->Enabled, changed);
  };
  if (topName == "Edit1" && IsTableWindow(frontTag)) {
    copy("Cut1", "Cutbutton1");
    copy("Copy1", "CopyButton1");
    copy("Paste1", "PasteButton1");
  } else if (topName == "Windows1") {
    copy("Residuals1", "ResButton");
  }
  return changed;
}

std::vector<int32_t> TSpeedbarState::SetRule(const std::string& name, bool enabled) {
  std::vector<int32_t> changed;
  SetRuleAt(SpeedButtonIndex(name), enabled, changed);
  return changed;
}

// The six buttons named here depend on whether their window exists or is in front, so their table
// command alone is not enough. An index outside the table is ignored.
void TSpeedbarState::Click(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= kButtons.size()) return;
  const std::string name = kButtons[static_cast<size_t>(index)].Name;
  if (name == "ArraysButton") return ArraysButtonClick();
  if (name == "ParametricWindowButton1") return ParametricWindowButton1Click();
  if (name == "IntegralButton") return IntegralButtonClick();
  if (name == "PlotWindowButton") return PlotWindowButtonClick();
  if (name == "LookupButton") return LookupButtonClick();
  if (name == "DiagramWindowButton1") return DiagramWindowButton1Click();
  Run(kButtons[static_cast<size_t>(index)].Command);
}

// With no arrays window the click does nothing. Unlike the parametric and lookup buttons, it has
// no command to fall back on that makes a table.
void TSpeedbarState::ArraysButtonClick() {
  if (TableWindowExists(tkArrays)) Run("Arrays1");
}

// An existing table is brought to the front. Only without one does the click start the command for
// a new table.
void TSpeedbarState::ParametricWindowButton1Click() {
  if (TableWindowExists(tkParametric)) {
    ShowInFront(cwParametric);
  } else {
    Run("NewParametricTable1");
  }
}

void TSpeedbarState::IntegralButtonClick() {
  if (TableWindowExists(tkIntegral)) Run("IntegralTables1");
}

void TSpeedbarState::PlotWindowButtonClick() {
  // An empty plot list ends the click before the plot window is asked to show anything.
  if (PlotList.empty()) return;
  PlotWindow().Show();
  ShowInFront(cwPlot);
}

void TSpeedbarState::LookupButtonClick() {
  if (TableWindowExists(tkLookup)) {
    ShowInFront(cwLookup);
  } else {
    Run("NewLookupTable1");
  }
}

void TSpeedbarState::DiagramWindowButton1Click() {
  // With the diagram already in front the click switches its tool bar instead, and nothing is
  // compiled. In distributable mode it then has no effect.
  if (DiagramInFront()) {
    if (DistributableMode) return;
    if (MenuWindowLinks.toggleDiagramToolBar) MenuWindowLinks.toggleDiagramToolBar(0);
    return;
  }
  // The diagram shows the model's values: it is compiled, but a solution stays one.
  const bool solved = SolutionValid;
  EnsureCompiled(false);
  EquationsEditor().ClearUndo();
  SolutionValid = solved;
  // The link shows the main diagram, number 0. Without it the frame's own menu command does so.
  if (MenuWindowLinks.showDiagram) {
    MenuWindowLinks.showDiagram(0);
  } else {
    Run("DiagramWindow1");
  }
}

bool SpeedbarVisible() { return !Preferences.SpeedbarHidden && !DistributableMode; }

void AddWindowState(TIdleInput& in, int32_t frontTag) {
  in.ParametricTableExists = TableWindow(tkParametric) != nullptr;
  in.LookupTableExists = TableWindow(tkLookup) != nullptr;
  in.ArraysTableExists = TableWindow(tkArrays) != nullptr;
  in.IntegralTableExists = TableWindow(tkIntegral) != nullptr;
  in.AnyTableWindow = in.ParametricTableExists || in.LookupTableExists || in.ArraysTableExists || in.IntegralTableExists;
  in.PlotCount = static_cast<int32_t>(PlotList.size());
  // A front window that is no table gives a kind of zero or less, and GridSpansCells then keeps
  // the value the caller gave it.
  const int32_t kind = WindowKindToTableKind(frontTag);
  if (const TTableWindow* window = kind > 0 ? TableWindow(kind) : nullptr) {
    // Without the link the grid is taken to have the focus.
    bool focused = true;
    if (MenuWindowLinks.addTableState) {
      TMenuSnapshot s;
      s.FrontTag = frontTag;
      MenuWindowLinks.addTableState(s);
      focused = s.TableGridFocused;
    }
    const auto& sel = window->Selection;
    // A selection across columns counts with or without the focus, one down a single column only
    // with it. Columns 2 to 3 give true in both cases, while column 2 with rows 1 to 4 gives true
    // only when the grid is focused.
    in.GridSpansCells = sel.Right > sel.Left || (focused && sel.Bottom > sel.Top);
  }
}

}  // namespace ombrel
