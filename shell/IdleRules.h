// What the main window enables at idle time, as a function of the program's
// state, and the hover hint of the Equations editor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ombrel {

// The state the idle pass reads.
struct TIdleInput {
  int32_t FrontTag = 0;              // ActiveChildWindow: its Tag, 99 the Macro window
  bool SpeedbarHidden = false;
  bool Distributable = false;
  bool EditorHasSelection = false;   // Equations editor
  bool ClipboardHasText = false;
  bool ClipboardHasDiagramItems = false;  // the private diagram formats or a metafile
  bool GridSpansCells = false;       // a table grid's selection spans more than one cell
  bool DiagramItemsSelected = false;
  bool FormattedEquationSelected = false;
  bool PlotTextHeld = false;
  bool ModelSaved = true;
  bool ComplexMode = false;
  int32_t ConstantCount = 0;
  bool EnglishUnits = false;
  bool ParametricTableExists = false;
  bool DialogShowing = false;
  bool CurrentUnitHasVariables = false;
  bool Solved = false;
  bool ResidualsAvailable = false;
  bool AnyTableWindow = false;       // kinds 4, 6, 8, 10
  bool IntegralTableExists = false;
  bool ArraysTableExists = false;
  bool LookupTableExists = false;
  int32_t PlotCount = 0;
};

// The buttons and items the pass sets; an empty entry is left as it was.
struct TIdleOutput {
  bool Updated = false;              // false: the tool bar is hidden and nothing below applies
  std::optional<bool> Cut, Copy, Paste;
  std::optional<bool> Report;        // the Report button and the Report Window item
  std::optional<bool> Save;
  std::optional<bool> Constants;     // Options/Constants
  bool RefreshCaption = false;
  int32_t UnitSystemImage = 0;       // 9 SI, 10 English
  std::optional<bool> SolveTable, UpdateGuesses, NewPlot, PropertyPlot, OverlayPlot, AddPlotText;
  std::optional<bool> Solution, Residuals, IntegralTable, Arrays, Lookup, PlotWindow;
  bool UpdateHoverHint = false;      // the Equations editor's hint is refreshed
};

TIdleOutput IdleRules(const TIdleInput& in);

// The hint of the Equations editor while the mouse rests in its selection.
struct THoverHintState {
  bool HintOn = false;
  std::string Hint;
  uint32_t LastHintTick = 0;
};
// `selection` the editor's selected text starting at selStart; `mouseChar` the
// character under the mouse (-1 outside the text). Looks the name up in the
// program unit or routine whose text holds that character.
void UpdateHoverHint(THoverHintState& state, const std::string& selection, int32_t selStart,
                     int32_t mouseChar, uint32_t now);

}  // namespace ombrel
