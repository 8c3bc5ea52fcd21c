// The grid of a table window, on the engine side: what each cell draws, how
// typing, keys, mouse clicks and selections act on the window's current
// table, the corner marks (solve the run range; paste special) and the
// column format command. The window's records stay in the store
// (tables/TableStore.h); this object keeps only the grid's geometry and the
// state of the gestures in progress, so whole gestures run headless.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/ColorTable.h"
#include "platform/DrawGrid.h"
#include "platform/DrawingCanvas.h"
#include "tables/TableStore.h"

namespace ombrel {

// The grid's own faces: fixed cells, a block selection, the lines.
extern const TColorValue kFixedFace;
extern const TColorValue kSelectionFace;
extern const TColorValue kGridLine;
// Cell backgrounds by colour index 0..7.
extern const std::array<TColorValue, 8> TableBackgroundColors;

// The Format Table Column dialog's fields, as the format command fills them
// and reads them back.
struct TFormatTableFields {
  TColumnFormat ColumnFormat;
  int32_t ColumnWidth = kDefaultColumnWidth;
  int32_t ColumnNo = 1;
  TGridRect SelRect;
  int32_t TableKind = 0;
  Extended ExampleValue = UnsetValue;
  int32_t ColorIndex = 0;
  std::string TitleText;
  std::string UnitsText;
};

enum class TGridKey { Enter, Delete, Shift, Home, End, Up, Down, Left, Right, PageUp, PageDown, Tab, Other };
enum class TGridButton { Left, Right };

class TTableGrid;

// The grid of each kind's window while the window shows one (kinds 1..4).
TTableGrid* TableGridOf(int32_t kind);
void RegisterTableGrid(int32_t kind, TTableGrid* grid);

// The dialogs the grid opens; a dialog not set is not offered.
struct TTableGridDialogs {
  // The Paste Special dialog: true on OK with the option and the start column.
  bool (*lookupPaste)(int32_t& option, int32_t& startColumn) = nullptr;
  // The Format Table Column dialog: its modal result (1 OK, 6 Delete Column).
  int32_t (*formatColumn)(TFormatTableFields& fields) = nullptr;
  // The Alter Values dialog for the selection of the window's column.
  void (*alterValues)(TTableGrid& grid, int32_t column) = nullptr;
};
extern TTableGridDialogs TableGridDialogs;

class TTableGrid {
 public:
  explicit TTableGrid(int32_t kind);
  const int32_t Kind;
  // The window this grid shows; nullptr once the store freed it.
  TTableWindow* Window() const { return TableWindow(Kind); }

  TDrawGrid Grid;
  std::string FontName = "Arial";
  int32_t FontSize = 10;  // points at 96 pixels per inch, already scaled to the screen

  // The corner's clickable marks, as last drawn.
  TRect RunMarkArea;
  TRect PasteArea;
  int32_t ShownFirstRun = 1;
  int32_t ShownLastRun = 1;
  bool ShiftHeld = false;
  bool Navigating = false;
  bool MouseHeld = false;
  bool Pasting = false;  // cell edits are not committed while a paste runs
  int32_t PasteOption = 0;
  int32_t FormatColumn = 0;
  int32_t ClickedColumn = 0;
  int32_t ClickedRow = 0;
  bool GridFocused = true;
  // The in-place editor is open on the current cell.
  bool EditorOpen = false;
  uint32_t ActivatedTick = 0;
  std::string Hint;

  // Takes the counts, widths, selection and scroll position from the window.
  void Sync();
  // The grid's selection and scroll position go into the window's state.
  void StoreSelection();
  void SetSelection(const TGridRect& r);
  // Editing is on for a selection within one row, off for one that spans rows,
  // while Shift is held, during a Home or End move and in kinds 3 and 4.
  void FollowSelection();

  // One cell on the canvas, in client coordinates; `selected` when the grid
  // draws it in the selected state.
  void DrawCell(TCanvas& canvas, int32_t column, int32_t row, const TRect& rect, bool selected);

  // The in-place editor's text for a data cell, and the text typed into it.
  std::string GridGetEditText(int32_t column, int32_t row);
  void GridSetEditText(int32_t column, int32_t row, const std::string& text);
  // Moves the selection to a cell; false when the pending edit does not
  // convert or Ctrl holds the selection.
  bool SelectCell(int32_t column, int32_t row, bool extend, bool ctrl = false);

  void KeyDown(TGridKey key, bool ctrl, bool shift);
  void KeyUp(TGridKey key);
  void MouseDown(TGridButton button, bool shift, int32_t x, int32_t y, uint32_t tick);
  void MouseMove(int32_t x, int32_t y);
  void MouseUp(TGridButton button, int32_t x, int32_t y);

  // Solves runs first..last; the stored run range returns afterwards.
  void SolveRunRange(int32_t first, int32_t last);
  // The Alter Values icon of a header was hit and its dialog has run.
  bool AlterValuesIconClick(int32_t column, int32_t x, int32_t y);
  void SelectAll();
  void ClearSelection();
  // Whole rows (all columns) or whole columns (all rows) are selected.
  bool WholeRowsSelected() const;
  bool WholeColumnsSelected() const;

  // The format command for FormatColumn.
  void doFormat();
  TFormatTableFields FormatFields();
  void ApplyFormat(const TFormatTableFields& fields, int32_t modalResult);
  void MoveColumn(int32_t from, int32_t to);
  void RenumberColumns();
  // Name and units of a column as its header shows them.
  void HeaderInfo(int32_t column, std::string& name, std::string& units);

  void Repaint();

 private:
  void DrawDataCell(TCanvas& canvas, TTableWindow& w, int32_t column, int32_t row, const TRect& rect, bool selected);
  void DrawHeaderCell(TCanvas& canvas, TTableWindow& w, int32_t column, const TRect& rect);
  void DrawCornerCell(TCanvas& canvas, TTableWindow& w, const TRect& rect);
  void HeaderClick(bool shift, int32_t column, int32_t x, int32_t y);
  void RowLabelClick(bool shift, int32_t row);
  void NavigateHome(bool ctrl);
  void NavigateEnd(bool ctrl);
  void ShowRunRange(int32_t first, int32_t last);
  bool Commit();
};

}  // namespace ombrel
