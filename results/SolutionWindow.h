// The Solution window's engine: its tabs, the layout of the current tab drawn
// by one routine on whichever surface the caller prepared, and its commands
// (selection by mouse, the format dialog, dragging key variables, Undo of the
// last format change, Copy and SaveSolution). The form in results/forms only
// passes events and paints what this draws; every command also runs headless.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "platform/DrawingCanvas.h"
#include "results/SolutionText.h"

namespace ombrel {

struct TLocalVariableRec;
struct TProgramUnitRec;

constexpr int32_t kMaxSolutionTabs = 300;

// What a tab shows: 0 Main, 999 uncertainty results, 991 key variables, -i the
// locals of routine i, k > 0 program unit k.
constexpr int32_t kMainTab = 0;
constexpr int32_t kUncertaintyTab = 999;
constexpr int32_t kKeyVariablesTab = 991;

struct TSolutionTab {
  std::string Caption;
  int32_t Object = kMainTab;
};

// One variable changed by the last Apply of the format dialog.
struct TFormatUndoRec {
  TProgramUnitRec* Unit = nullptr;  // nullptr for a local variable
  int32_t VariableNo = 0;            // or the local's position in its routine, from 1
  int32_t RoutineNo = 0;
  int32_t DisplayCode = 0;
  TNumberFormat Format;
  std::string Units;
  int16_t KeyOrder = 0;
};

// How the window asks for the format dialog: the variable of the current
// program unit (or routine's local) and the dialog's caption.
struct TFormatRequest {
  int32_t VariableNo = 0;
  int32_t RoutineNo = 0;
  TLocalVariableRec* Local = nullptr;
  std::string Caption;
};

enum class TSolutionKey { Enter, PageUp, PageDown, End, Home, Left, Up, Right, Down, Other };

class TSolutionWindow : public TSolutionText {
 public:
  TSolutionWindow();

  // ---- tabs and layout
  std::vector<TSolutionTab> Tabs;
  int32_t TabIndex = -1;           // -1: none selected
  bool TabControlVisible = false;  // Panel1 with the tabs is shown
  std::string TabCaption = "Main";
  bool TabDrawn = false;
  // The Check Units button beside the count of unit problems: its left and
  // the middle of its line, on the surface.
  bool ChkUnitsButtonVisible = false;
  TPoint ChkUnitsButtonAt;
  int32_t UnitProblemCount = 0;
  int32_t LastColumnCount = 0;
  int32_t UncertaintyRowNo = 0;
  std::string Caption = "Solution";
  // Scroll ranges set by the last drawing.
  int32_t VertRange = 0, HorzRange = 0;
  int32_t VertStep = 15, HorzStep = 7;
  // The last drawing left out array elements (the footer says so).
  bool ArraysLeftOut = false;

  // The selected tab's caption and object, "Main" and 0 without one.
  std::string SelectedCaption() const;
  int32_t SelectedObject() const;
  void BuildTabs();
  void DisplaySolution(int32_t widthInChars);
  void WriteUnitVariables(int32_t position, int32_t call, bool& more);
  // A measured variable's partial derivative and share, after its entry.
  void WriteUncertaintyColumns(const TProgramUnitRec& unit, const TVariableRec& var, int32_t row, int32_t c,
                               int32_t style, int32_t& column, int32_t& lastWidth);
  // Brings the units-check results up to date and counts the problems.
  int32_t CountUnitProblems(TProgramUnitRec* subprogram);
  void WriteUnitProblems(int32_t problems, const char* where);
  void WriteRoutineLocals();
  void WriteKeyNote(int32_t column, const std::string& note);

  // ---- commands
  TPoint ClickPoint;
  int32_t LastSelectedVar = 0;
  int32_t ClickedVar = 0;
  TLocalVariableRec* ClickedLocal = nullptr;
  int32_t LastSelectedUnit = 0;
  bool MouseIsDown = false;
  int32_t DragStartY = 0;
  TRect DragRect;
  bool Dragging = false;
  bool UnderlineNotes = false;
  uint32_t ActivationTicks = 0;
  uint32_t PaintTicks = 0;
  std::vector<TFormatUndoRec> FormatUndoList;

  void FormActivate();
  // Paints the visible part on DrawCanvas (the caller moved its origin by the scroll positions).
  void FormPaint();
  void FormMouseDown(int32_t x, int32_t y, bool rightButton);
  void FormDblClick();
  void FormMouseMove(int32_t x, int32_t y);
  void FormMouseUp(int32_t x, int32_t y);
  void FormKeyDown(TSolutionKey key);
  void FormMouseWheel(int32_t delta);
  void Unselect();
  void SelectAll();
  void doUndo();
  // The clipboard text of the current tab.
  std::string CopyText();
  // Text and, unless Ctrl is held, the picture.
  void CopytoClip();
  bool SaveSolution(const std::string& fileName, bool append);
  void ClearUnitsCheck();
  // Draws tab `tabIndex` on DrawCanvas inside a print job (PrintingActive, Print filled in).
  void PrintTab(int32_t tabIndex);
  // Scroll state after the result fonts changed.
  void ResetDisplay();
  void Underlinecomments1Click() { UnderlineNotes = !UnderlineNotes; Invalidate(); }

  // ---- what the form supplies
  std::function<void()> invalidate;
  std::function<void()> repaintNow;
  std::function<void(const TFormatRequest&)> openFormatDialog;
  // Draws the picture of the window and puts it on the clipboard.
  std::function<void()> copyPicture;
  std::function<void(const TPoint&)> popupNotesMenu;
  void Invalidate() { if (invalidate) invalidate(); }

 private:
  TProgramUnitRec* UnitOf(int32_t position, int32_t call);
  bool Eligible(const TProgramUnitRec& unit, int32_t v, int32_t position, int32_t call,
                bool keyMode, std::string& shownName);
  int32_t HitVariable(TProgramUnitRec& unit, bool keyMode) const;
  TLocalVariableRec* HitLocal(int32_t routine) const;
  bool HitTest(TProgramUnitRec& unit);
  void OpenFormat(int32_t variable, int32_t routine, TLocalVariableRec* local, const std::string& caption);
  std::string SectionText(TProgramUnitRec& unit, int32_t position, int32_t call, bool keyMode);
  std::string RoutineSectionText();
  void ScrollTo(int32_t horz, int32_t vert);

  int32_t leftColumn_ = 2;
  int32_t rowHeight_ = 15;
  int32_t widthEstimate_ = 0;
  int32_t columnSpan_ = 0;  // c0 × n of the last unit drawn
  int32_t widthInChars_ = 1;
};

// The registered Solution window's engine (nullptr while none exists).
TSolutionWindow* SolutionWindow();
void RegisterSolutionWindow(TSolutionWindow* window);

}  // namespace ombrel
