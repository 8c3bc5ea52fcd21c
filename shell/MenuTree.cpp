/*
 * Builds the main menu as a tree of plain records and later edits parts of that tree in place.
 * MainMenuTree hands out a fresh tree by value, and FindMenuItem returns pointers into it through
 * which captions and flags are changed. The children are held in vectors, so such a pointer holds
 * only until the vector around it grows, shrinks or is cleared. The two functions that rebuild
 * file lists store in each item's Tag an index into the caller's list, so items and list have to
 * be renewed together.
 */
#include "shell/MenuTree.h"

#include "core/ShortString.h"

namespace ombrel {

namespace {

// Built is false unless the caller says otherwise, so an entry written without kBuilt, such as
// Warnings1 or Calculator1, is not offered until Built is set or the item gets children.
TMenuItemRec Item(const char* name, const char* caption, const char* shortcut = "", int32_t help = 0,
                  bool built = false) {
  TMenuItemRec r;
  r.Name = name;
  r.Caption = caption;
  r.Shortcut = shortcut;
  r.HelpContext = help;
  r.Built = built;
  return r;
}

// The "-" caption alone makes it a separator. It is left unbuilt and without children, so
// Offered() is false for it.
TMenuItemRec Separator(const char* name) { return Item(name, "-"); }

// A menu counts as built in its own right, so Offered() stays true for it even if its list of
// items were empty.
TMenuItemRec Menu(const char* name, const char* caption, int32_t help, std::vector<TMenuItemRec> items) {
  TMenuItemRec r = Item(name, caption, "", help, true);
  r.Items = std::move(items);
  return r;
}

constexpr bool kBuilt = true;

}  // namespace

// Each call builds the whole tree anew, with every item enabled and unchecked, so changes made to
// an earlier tree are not carried over.
std::vector<TMenuItemRec> MainMenuTree() {
  std::vector<TMenuItemRec> tree;
  // Separators count as items here: the entries from Open1 to Exit1 make 18, which must equal
  // kFixedFileItems. FixFileNameList cuts the menu by position, so adding or removing an entry
  // without changing that constant would cut off a fixed item or keep a stale one.
  tree.push_back(Menu("File1", "&File", 14, {
      Item("Open1", "&Open", "", 13, kBuilt),
      Item("New1", "&New", "Ctrl+N", 169, kBuilt),
      Item("Merge1", "&Merge", "", 15, kBuilt),
      Separator("N11"),
      Item("Save1", "&Save", "Ctrl+S", 16, kBuilt),
      Item("SaveAs1", "Save &As...", "", 17, kBuilt),
      Separator("N12"),
      Item("Print1", "&Print", "Ctrl+P", 18, kBuilt),
      Item("PrintSetup1", "P&rint Setup", "", 19, kBuilt),
      Separator("N13"),
      Item("LoadLibrary1", "Load &Library", "", 20, kBuilt),
      Item("LoadTextbook1", "Load &Textbook", "", 192, kBuilt),
      Separator("N14"),
      Item("MakeDistributableProgram1", "Make &Distributable Program", "", 187, kBuilt),
      Item("OpenorCreateMacroFile1", "Open or Create Macro &File", "", 0, kBuilt),
      Item("CreateLaTeXPDFReport1", "Create LaTeX/PDF &Report", "", 0, kBuilt),
      Separator("N15"),
      Item("Exit1", "E&xit", "Ctrl+Q", 21, kBuilt),
  }));
  tree.push_back(Menu("Edit1", "&Edit", 23, {
      Item("Undo1", "&Undo", "Ctrl+Z", 24, kBuilt),
      Separator("N21"),
      Item("Cut1", "Cu&t", "Ctrl+X", 25, kBuilt),
      Item("Copy1", "&Copy", "Ctrl+C", 26, kBuilt),
      Item("Paste1", "&Paste", "Ctrl+V", 27, kBuilt),
      Item("Delete1", "&Delete", "", 28, kBuilt),
      Separator("N22"),
      Item("SelectAll1", "Select &All", "Ctrl+A", 29, kBuilt),
      Separator("N23"),
      Item("InsertModifyArray1", "&Insert/Modify Array", "", 0, kBuilt),
  }));
  tree.push_back(Menu("Search1", "&Search", 30, {
      Item("Find1", "&Find", "F10", 31, kBuilt),
      Item("Replace1", "&Replace", "F11", 32, kBuilt),
      Item("Next1", "&Next", "F12", 33, kBuilt),
  }));
  tree.push_back(Menu("Options1", "&Options", 34, {
      Item("VariableInformation1", "&Variable Info", "F9", 35, kBuilt),
      Item("FunctionInfo1", "&Function Info", "", 36, kBuilt),
      Item("UnitConversionInfo1", "Unit &Conversion Info", "", 0, kBuilt),
      Item("Constants1", "C&onstants", "", 0, kBuilt),
      Separator("N41"),
      Item("UnitSystem1", "&Unit System", "", 37, kBuilt),
      Item("StopCriteria1", "&Stop Criteria", "", 38, kBuilt),
      Item("DefaultInfo1", "&Default Info", "", 39, kBuilt),
      Separator("N42"),
      Item("ShowDiagramToolBar1", "Show Diagram &Tool Bar", "", 197, kBuilt),
      Item("Preferences1", "&Preferences", "", 41, kBuilt),
  }));
  tree.push_back(Menu("Calculate1", "&Calculate", 42, {
      Item("CheckFormat1", "&Check/Format", "Ctrl+K", 43, kBuilt),
      Item("Solve1", "&Solve", "F2", 44, kBuilt),
      Item("SolveTable1", "Solve &Table", "F3", 45, kBuilt),
      Item("MinMax1", "&Min/Max", "F4", 46, kBuilt),
      Item("MinMaxTable1", "Min/Max T&able", "F5", 47, kBuilt),
      Item("UncertaintyPropagation1", "&Uncertainty Propagation", "F6", 203, kBuilt),
      Item("UncertaintyPropagationTable1", "Uncertaint&y Propagation Table", "F7", 204, kBuilt),
      Separator("N51"),
      Item("CheckUnits", "Check U&nits", "F8", 0, kBuilt),
      Separator("N52"),
      Item("UpdateGuesses1", "Update &Guesses", "Ctrl+G", 48, kBuilt),
      Item("ResetGuesses1", "&Reset Guesses", "", 49, kBuilt),
  }));
  tree.push_back(Menu("Tables1", "&Tables", 50, {
      Item("NewParametricTable1", "&New Parametric Table", "", 51, kBuilt),
      Item("AlterValues1", "&Alter Values", "", 52, kBuilt),
      Item("RetrieveParametricTable1", "Retrieve Parametic Table", "", 0, kBuilt),
      Item("StoreParametricTable1", "Store Parametric Table", "", 0, kBuilt),
      Item("InsertDeleteRuns1", "Insert/Delete &Runs", "", 54, kBuilt),
      Item("InsertDeleteVars1", "Insert/Delete &Vars", "", 55, kBuilt),
      Item("DeleteParametricTable1", "&Delete Parametric Table", "", 56, kBuilt),
      Separator("N61"),
      Item("NewLookupTable1", "New &Lookup Table", "", 57, kBuilt),
      Item("OpenLookupTable1", "&Open Lookup Table", "", 58, kBuilt),
      Item("SaveLookupTable1", "&Save Lookup Table", "", 59, kBuilt),
      Item("InsertDeleteLookupRows1", "Insert/Delete Lookup Ro&ws", "", 60, kBuilt),
      Item("InsertDeleteLookupCols1", "Insert/Delete Lookup &Cols", "", 61, kBuilt),
      Item("DeleteLookupTable1", "D&elete Lookup Table", "", 62, kBuilt),
      Separator("N62"),
      Item("LinearRegression1", "Linear Re&gression", "", 0, kBuilt),
  }));
  // NewPlotWindow1 is itself a menu inside this one. Its three plot kinds are still found by name,
  // because FindMenuItem descends into Items.
  tree.push_back(Menu("Plots1", "&Plots", 63, {
      Menu("NewPlotWindow1", "&New Plot Window", 64, {
          Item("XYPlot1", "&X-Y Plot", "", 0, kBuilt),
          Item("BarPlot1", "&Bar Plot", "", 0, kBuilt),
          Item("XYZPlot1", "X-Y-&Z Plot", "", 0, kBuilt),
      }),
      Item("OverlayPlot1", "&Overlay Plot", "", 65, kBuilt),
      Item("ModifyPlot1", "&Modify Plot", "", 66, kBuilt),
      Item("ModifyAxes1", "Modify &Axes", "", 67, kBuilt),
      Item("ShowToolBar1", "Show &Tool Bar", "", 236, kBuilt),
      Item("DeletePlotWindow1", "&Delete Plot Window", "", 70, kBuilt),
      Separator("N71"),
      Item("PropertyPlot1", "&Property Plot", "", 71, kBuilt),
      Item("CurveFit1", "&Curve Fit", "", 72, kBuilt),
  }));
  tree.push_back(Menu("Windows1", "&Windows", 77, {
      Item("Equations1", "&Equations", "Ctrl+E", 0, kBuilt),
      Item("FormattedEquations1", "&Formatted Equations", "Ctrl+F", 0, kBuilt),
      Item("Solution1", "&Solution", "Ctrl+U", 0, kBuilt),
      Item("Arrays1", "&Arrays", "Ctrl+Y", 0, kBuilt),
      Item("Residuals1", "&Residuals", "Ctrl+R", 0, kBuilt),
      Item("ParametricTable1", "&Parametric Tables", "Ctrl+T", 0, kBuilt),
      Item("IntegralTables1", "&Integral Tables", "Ctrl+I", 0, kBuilt),
      Item("PlotWindows1", "Plot &Windows", "Ctrl+Alt+P", 0, kBuilt),
      Item("LookupTables1", "&Lookup Tables", "Ctrl+L", 0, kBuilt),
      Item("DiagramWindow1", "&Diagram Window", "Ctrl+D", 0, kBuilt),
      Item("ReportWindow1", "Rep&ort Window", "Ctrl+Alt+R", 0, kBuilt),
      Item("DebugWindow1", "De&bug Window", "Ctrl+B", 0, kBuilt),
      Item("Warnings1", "Wa&rnings", ""),
      Separator("N81"),
      Item("Tile1", "&Tile", "", 78, kBuilt),
      Item("Cascade1", "&Cascade", "", 79, kBuilt),
      Item("ShowHideToolbars1", "Show/Hide Toolbars", "Ctrl+Shift+D", 0, kBuilt),
      Item("Calculator1", "Calc&ulator", "Ctrl+Shift+C"),
  }));
  // HelpforExternalLibraries1 starts unbuilt and empty. BuildLibraryHelpItems sets its Built flag
  // once help files are known.
  tree.push_back(Menu("Help1", "&Help", 80, {
      Item("HelpIndex1", "Help &Index", "F1", 81, kBuilt),
      Item("HelpforExternalLibraries1", "Help for &External Libraries", ""),
      Item("UsingHelp1", "&Using Help", "", 82, kBuilt),
      Item("KUVManual1", "KUV &Manual (Acrobat)", "", 0, kBuilt),
      Separator("N91"),
      Item("AboutKUV1", "&About KUV", "", 83, kBuilt),
      Item("NewFeatures1", "&New Features", "", 0, kBuilt),
      Item("HalvernWebSite1", "Halvern &web site", ""),
      Item("KUVInstantUpdate1", "KUV Instant &Update", "", 0, kBuilt),
  }));
  // The item is only hidden: it stays in the tree with its name and shortcut, and FindMenuItem
  // still returns it.
  if (TMenuItemRec* hidden = FindMenuItem(tree, "ShowHideToolbars1")) hidden->Visible = false;
  return tree;
}

// An item is tested before its children and the first match wins. For names used several times,
// such as OpenFileItem, only the first item can be reached this way, and the others are told apart
// by Tag.
TMenuItemRec* FindMenuItem(std::vector<TMenuItemRec>& tree, const std::string& name) {
  for (TMenuItemRec& item : tree) {
    if (item.Name == name) return &item;
    if (TMenuItemRec* inner = FindMenuItem(item.Items, name)) return inner;
  }
  return nullptr;
}

// Position 18 is the separator's place and the files follow it. With three files the menu has 18 +
// 1 + 3 = 22 items; the loop cuts it to 19, keeping the separator for reuse. The count is only
// compared with 0 here, so the length of recentFiles decides how many items appear.
void FixFileNameList(std::vector<TMenuItemRec>& fileMenu, const std::vector<std::string>& recentFiles,
                     int32_t recentFileCount) {
  while (fileMenu.size() > kFixedFileItems + 1) fileMenu.pop_back();
  if (recentFileCount != 0) {
    // Only a menu that ends with Exit needs a new separator; after an earlier call the old one is
    // still in place.
    if (fileMenu.size() == kFixedFileItems) fileMenu.push_back(Separator("N16"));
    // The list is oldest first; the menu shows the newest first.
    const size_t count = recentFiles.size();
    // Position and index run in opposite directions. For the list {a, b, c}, i = 0 gives the
    // caption "1. c" with Tag 2, and i = 2 gives "3. a" with Tag 0.
    for (size_t i = 0; i < count; ++i) {
      TMenuItemRec item = Item("OpenFileItem", "", "", 0, kBuilt);
      item.Caption = std::to_string(i + 1) + ". " + recentFiles[count - 1 - i];
      // The Tag is the place in the list, not in the menu, because OpenFileItem uses it directly
      // as an index into RecentFiles.
      item.Tag = static_cast<int32_t>(count - 1 - i);
      fileMenu.push_back(std::move(item));
    }
  } else if (fileMenu.size() > kFixedFileItems) {
    // The loop above has left at most one item behind Exit, the separator, so a single removal is
    // enough.
    fileMenu.pop_back();
  }
}

std::string LibraryHelpCaption(const std::string& path) {
  // Model files carry Windows paths, the loader Linux ones.
  const size_t slash = path.find_last_of("\\/");
  // Without a slash the whole path is already the file name.
  std::string caption = slash == std::string::npos ? path : path.substr(slash + 1);
  for (const char* ending : {".HLP", ".HTM"}) {
    // The search runs on an upper-case copy and the cut is made in the original, so the caption
    // keeps its letter case: "C:\lib\Steam.hlp" becomes "Steam". The first match counts wherever
    // it stands, so ".html" is cut off as well.
    const size_t at = UpperCase(caption).find(ending);
    if (at != std::string::npos) caption.erase(at);
  }
  return caption;
}

void BuildLibraryHelpItems(TMenuItemRec& menu, const std::vector<std::string>& helpFiles) {
  // Items of an earlier call are dropped first, so repeated calls do not add up.
  menu.Items.clear();
  for (size_t i = 0; i < helpFiles.size(); ++i) {
    TMenuItemRec item = Item("LibraryHelpItem", "", "", 0, kBuilt);
    item.Caption = LibraryHelpCaption(helpFiles[i]);
    item.Tag = static_cast<int32_t>(i);
    menu.Items.push_back(std::move(item));
  }
  // With no files both Built and Items are empty, which makes Offered() false.
  menu.Built = !helpFiles.empty();
}

}  // namespace ombrel
