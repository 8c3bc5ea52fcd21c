// The Variable Information window apart from any widget: the entries of its
// block box with the copies Cancel puts back, the rows of the shown program
// unit or routine, what each cell shows and takes, the grid's commands, OK with
// its renames and macro lines, and the printout. It works on the live records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "core/FuncProcs.h"
#include "core/NumberText.h"
#include "core/ProgramUnits.h"

namespace ombrel {

// Program-wide between openings: the size and check boxes at the last OK.
extern int32_t VarInfoHeight;
extern int32_t VarInfoWidth;
extern bool VarInfoShowArrays;
extern bool VarInfoShowStrings;
// Set by the openers before the window is made.
extern bool NarrowedVariableList;
extern bool OpenedFromEquations;

// One drop-down list of a Diagram input item, as the rename walks it.
struct TDiagramDropDown {
  std::vector<std::string>* Entries = nullptr;
  int32_t* ItemIndex = nullptr;
  std::string* Text = nullptr;
  Extended* Value = nullptr;
};
// How an opener wants the window: the narrowed openers hide the check boxes
// and file buttons of the failed-block window and give it its caption.
struct TVarInfoOpening {
  bool BoundsOnly = false;
  bool FailedBlock = false;
  std::string Caption;  // "" keeps "Variable Information"
};
// What the window needs of others. The Diagram window fills its lists later;
// the window registers runWindow (modal, freed afterwards; the modal result).
struct TVarInfoLinks {
  std::function<std::vector<TDiagramDropDown>()> diagramDropDowns;
  std::function<int32_t(const TVarInfoOpening&)> runWindow;
  // The Format Selected Variables dialog for one variable (routine 0) or one
  // local of a routine, modal.
  std::function<void(int32_t variableNo, int32_t routineNo, TLocalVariableRec* local, const std::string& heading)>
      formatVariable;
  // Schedules a paint of the child window in `slot`.
  void (*repaintWindow)(int32_t slot) = nullptr;
};
extern TVarInfoLinks VarInfoLinks;

// The openers that narrow the list: they write the subset into the current
// unit's ordered list, run the window and put the whole list back.
void ShowNarrowedVariableInfo(const std::vector<int16_t>& variables, const TVarInfoOpening& opening);
// After a failed block: that block's variables under "Variable Information
// for Block " and the block text of the failure message.
void ShowBlockVariableInfo();
// Min/Max's Bounds: Main's independent variables of the optimisation.
void ShowMinMaxBoundsInfo();
// The main window's Variable Info command (from the Equations window when
// fromEquations): the model is compiled first.
void VariableInformationCommand(bool fromEquations);
// The Equations window's Variable Info on a selection starting at selStart: the
// format dialog for the variable or routine local named there, else the
// window as from the Equations window.
void EquationVariableInfoCommand(const std::string& selected, int32_t selStart);
// The Debug window's "Set Variable Units" for an equation of a program unit.
void ShowEquationVariableInfo(const TEquationRec& equation);

// Renames A to B after the first "//" of each entry of the diagram's
// drop-down lists; each item keeps its selected entry, text and value.
void RenameInDiagramLists(const std::string& a, const std::string& b);
// Starts with a letter; after "[" only digits, "]" and the argument separator;
// no operator, brace or double quote; "[" needs a closing "]" at the end.
bool IsLegalVariableName(const std::string& text);

enum TVarInfoColumn : int32_t {
  vcVariable = 0,
  vcGuess = 1,
  vcLower = 2,
  vcUpper = 3,
  vcFormat = 4,
  vcDigits = 5,
  vcHighlight = 6,
  vcUnits = 7,
  vcKey = 8,
  vcComment = 9,
};
constexpr int32_t kVarInfoColumns = 10;

struct TVarInfoCellStyle {
  enum TAlign { Left, Center, Right } Align = Left;
  bool Grey = false;     // grey (silver for a string's guess)
  bool Silver = false;
  bool Italic = false;
  bool Bold = false;
  bool Underline = false;
};

class TVarInfoModel {
 public:
  struct TSavedLocal {
    std::string Name, Units;
    TNumberFormat DisplayFormat;
    uint8_t FormatSet = 0;
  };
  struct TEntry {
    std::string Caption;
    int32_t UnitIndex = -1;  // ProgramUnits index, or -1 for a routine
    int32_t Routine = 0;     // 1-based routine number
    std::vector<TVariableRec> SavedVariables;
    std::vector<TSavedLocal> SavedLocals;
  };
  struct TRoutineRow {
    std::string Name;
    TLocalVariableRec* Local = nullptr;
  };

  // What a press in the grid asks of the window.
  enum TPressAction { paNone, paBeep, paStyleMenu, paDigitMenu, paShowMenu, paUnitList, paDrag, paRedraw };

  // Opening (FormCreate): key order, entries and copies, the selected entry
  // and its rows. caret and selection are the Equations window's.
  void FormCreate(int32_t caret = 0, const std::string& selection = std::string());
  // FormCreate as an opener asks for it.
  void Open(const TVarInfoOpening& opening, int32_t caret = 0, const std::string& selection = std::string());
  void BlocksBoxChange(int32_t entry);
  void SetSize();

  // The program unit shown, or nullptr for a routine; made current.
  TProgramUnitRec* ShownUnit();
  bool MainShown();
  int32_t RowVariable(int32_t row) const;
  TLocalVariableRec* RowLocal(int32_t row) const;
  bool ArraysCollapsed() const { return !ShowArrays; }

  std::string CellText(int32_t column, int32_t row);
  TVarInfoCellStyle CellStyle(int32_t column, int32_t row);
  bool GridSelectCell(int32_t column, int32_t row);
  std::string GridGetEditText(int32_t column, int32_t row);
  void GridSetEditText(int32_t column, int32_t row, const std::string& text);
  void InterpretLimitEntry(const std::string& text, int32_t row, int32_t column);
  bool BadCellPending() const { return BadCellCol >= 0; }
  // A click that left the bad cell: beep and back to it; the mark is cleared.
  void GridClick(int32_t column, int32_t row);

  void UpdateBtnClick();
  void CancelBtnClick();
  void ShowArrayElmtsCBClick(bool checked);
  void ShowStringVarsCBClick(bool checked);

  // Grid commands.
  TPressAction GridMouseDown(bool rightButton, int32_t column, int32_t row, bool onHandle);
  // Releasing a button ends the value view; true when the grid must redraw.
  bool GridMouseUp();
  void F1Click(int32_t tag);
  void N01Click(int32_t tag);
  void Normal1Click(int32_t tag);
  void Copytorowsbelow1Click();
  void Copytorowsbelow2Click();
  void Copytorowsbelow3Click();
  void CopyCellToRows(int32_t column, int32_t row, int32_t target);
  // The unit list's choice for a row (cut to 30 characters).
  void SetRowUnits(int32_t row, const std::string& units);
  // The item each popup checks.
  int32_t CheckedStyleTag() const;
  int32_t CheckedDigit() const { return MenuFormat.digits; }
  int32_t CheckedHighlight() const;

  // The keys the grid hands over first; Handled: consumed.
  enum TGridKey { gkTab, gkRight, gkLeft, gkF2, gkEscape, gkCopy, gkPaste };
  struct TKeyResult {
    bool Handled = false;
    bool ToggleEditing = false;  // switch the editing mode (twice after a paste)
    bool Pasted = false;
  };
  TKeyResult GridKeyDown(TGridKey key, bool editing);
  int32_t VisibleRows = 10;

  // The drag handle: start, each pointer position, release. rowUnder is the
  // row under the pointer (-1 past the rows), above/below when the pointer
  // left the grid; tick in milliseconds.
  void DragBegin(int32_t column, int32_t row);
  // True when the grid scrolled by a row.
  bool DragMove(int32_t rowUnder, bool above, bool below, uint32_t tick);
  void DragRelease(bool pastRows);
  bool Dragging = false;
  int32_t DragColumn = -1, DragStart = -1, DragTarget = -1;
  uint32_t LastScrollTick = 0;

  // OK (false: refused, the window stays) and Print.
  bool OKBtnClick();
  bool PrintBtnClick(const std::string& modelFileName);
  void Print(const std::string& modelFileName);
  void AppendVarInfoMacroLines();
  // The Parametric table is repainted; after a rename its headers name the
  // variables again.
  void RefreshParametricTable() const;
  void FixAllArrayElmts(TProgramUnitRec& unit, int32_t position, const std::string& oldName,
                        const std::string& newName, bool rename, bool force);

  // The window's fields.
  std::vector<TEntry> Entries;
  int32_t Selected = 0;
  bool BlocksBoxVisible = false;
  std::vector<int32_t> RowVariables;  // 1-based entries, as the rows show them
  int32_t RowCountShown = 0;
  std::vector<std::string> ArrayNames;
  std::vector<int32_t> ArrayGroup;    // by variable number
  std::vector<TRoutineRow> RoutineLocals;
  int32_t RoutineNumber = 0;
  int32_t BadCellRow = -1, BadCellCol = -1;
  bool ShowingValues = false;
  bool GuessesUpdated = false;
  bool BoundsOnly = false;
  TProgramUnitRec* EntryUnit = nullptr;
  int32_t EntryChildWindow = 0;
  TNumberFormat LimitFormat{0, 4};
  bool ShowArrays = false, ShowStrings = false;
  bool ShowArraysEnabled = false, ShowStringsEnabled = false;
  bool ShowArraysLocked = false;  // disabled once a collapsed row was renamed
  bool UpdateEnabled = false, FileButtonsEnabled = true;
  bool FileButtonsShown = true, CheckBoxesShown = true;
  std::string Caption = "Variable Information";
  std::string GuessLabel = "Guess";
  int32_t CurrentRow = 0, CurrentCol = vcGuess, TopRow = 0;
  // Widths at 96 pixels per inch; the form scales them. The design width
  // shows every column of the main program.
  int32_t NarrowWidth = 640, WideWidth = 880, Width = 880;
  bool KeyColumnsShown() const { return Width > NarrowWidth; }
  // From the last press on a Display column.
  TNumberFormat MenuFormat;
  int16_t MenuDisplayCode = 1;
  // Set by OK when a variable was renamed (the Parametric table's headers follow).
  bool Renamed = false;

 private:
  TVariableRec* RowVar(int32_t row);
  void CopyDownFrom(int32_t row, const std::function<void(TVariableRec&, const TVariableRec&)>& copyVar,
                    const std::function<void(TLocalVariableRec&, const TLocalVariableRec&)>& copyLocal);
  bool RenameVariable(TProgramUnitRec& unit, int32_t index, const TVariableRec& saved, bool& allFlag,
                      bool& arrayRename, std::string& oldCollapsed,
                      std::string& newCollapsed);
  void RenameInEquations(TProgramUnitRec& unit, const std::string& a, const std::string& b, bool arrayRename);
  TEntry* ShownEntry();
};

}  // namespace ombrel
