// The main menu's states, set each time a top menu opens: one snapshot of what
// the rules read, and one function per top menu that enables, checks and
// re-captions its items on the menu tree and rebuilds the submenus that follow
// the model (bookmarks, plots, child diagrams). Nothing is kept between
// openings; an item whose command is not built stays disabled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/Directives.h"
#include "core/WindowLinks.h"
#include "shell/MenuTree.h"

namespace ombrel {

// What the rules read. A window that does not exist answers "none"; the
// front window's kind and the parts that the Plot, Diagram and table windows
// add are TWindowMenuState's (core/WindowLinks.h).
struct TMenuSnapshot : TWindowMenuState {
  // A distributable program, and four options of its open model.
  bool Distributable = false;
  bool EquationsVisibleOption = false;  // option 0
  bool FormattedVisibleOption = false;  // option 2
  bool LookupAccessOption = false;      // option 7
  bool ReportAccessOption = false;      // option 9

  bool CalculatorVisible = false;
  bool CalculatorCanUndo = false;
  bool MacroWindowActive = false;  // the Macro window is the active form
  bool MacroCanUndo = false;

  bool ClipboardHasText = false;
  bool ClipboardHasObjects = false;       // the program's drawn-object format (768)
  bool ClipboardHasDiagramItems = false;  // its diagram-item format (769)
  bool ClipboardHasPicture = false;       // a metafile picture
  bool ClipboardHasAnyFormat = false;

  // The Equations editor with the focus (main or split pane).
  bool EditorHasSelection = false;
  bool EditorCanUndo = false;
  bool FormattedEquationSelected = false;

  // The Report window's editor.
  bool ReportHasSelection = false;
  bool ReportCanUndo = false;
  bool ReportHasText = false;

  // Table windows by kind.
  bool ParametricTableExists = false;
  bool AnyTableWindow = false;
  bool LookupTableExists = false;
  bool ArraysTableExists = false;
  bool IntegralTableExists = false;
  // The tab captions of the Parametric and Lookup windows, in tab order.
  std::vector<std::string> ParametricTabCaptions;
  std::vector<std::string> LookupTabCaptions;
  // The table window in front: its grid's selection and counts.
  int32_t TableSelLeft = 0, TableSelTop = 0, TableSelRight = -1, TableSelBottom = -1;
  int32_t TableGridColumns = 0, TableGridRows = 0;
  bool TableHasUndo = false;
  bool ShiftHeld = false;

  // The bookmarks of the Equations text; the Search menu sorts them by name
  // and back by line.
  std::vector<TBookmarkRec>* Bookmarks = nullptr;

  bool Solved = false;
  bool ResidualsAvailable = false;  // the last iteration's values are there
  bool BlocksKnown = false;
  bool ModelSaved = false;
  bool ComplexMode = false;
  bool MacroRecording = false;
  bool WarningsPresent = false;
  bool Calculating = false;
  bool CurrentUnitHasVariables = false;
  std::string DebugCaption;  // "" when there is no Debug window
  bool LibraryHelpAvailable = false;
  bool NewFeaturesPresent = false;  // "NewFeatures.htm" in the default folder
};

// The program's state as the rules read it; the windows' own parts (the
// clipboard's formats, the Plot and Diagram windows) are added by the frame.
TMenuSnapshot TakeMenuSnapshot();

// The rules of each top menu, on the whole tree (some menus set items of
// another, as Tables sets Windows/Parametric Tables).
void File1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s);
void Edit1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s);
void Search1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s);
// Opening the Options menu counts as a change of the model: ModelSaved is cleared.
void Options1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s);
void Calculate1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s);
void Tables1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s);
void Plot1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s);
void Window1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s);
void Help1Click(std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s);

// The rules of the top menu named `topName` ("File1" ... "Help1").
void ApplyMenuRules(const std::string& topName, std::vector<TMenuItemRec>& tree, const TMenuSnapshot& s);

// The names of the items the rules add, each handled with its Tag.
inline constexpr const char* kBookmarkItem = "BookmarkItem";            // Tag: the line
inline constexpr const char* kFormattedBookmarkItem = "FormattedBookmarkItem";
inline constexpr const char* kPlotWindowItem = "PlotWindowItem";        // Tag: 1-based tab
inline constexpr const char* kDiagramWindowItem = "DiagramWindowItem";  // Tag: 0 main, n hot area
inline constexpr const char* kParametricTableItem = "ParametricTableItem";  // Tag: 1-based tab
inline constexpr const char* kLookupTableItem = "LookupTableItem";          // Tag: 1-based tab

}  // namespace ombrel
