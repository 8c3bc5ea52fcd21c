// The Residuals window's engine: every equation of Main and of each Module or
// Subprogram solved on its own, in the order the solver took them, with its
// block, relative and absolute residual and its text, in which the variables
// each block determines are bold and integration variables red; Find, Copy and
// the press that picks an equation for the context menu. The form in
// results/forms passes events and paints what this draws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/DrawingCanvas.h"
#include "results/SolutionText.h"

namespace ombrel {

struct TEquationRec;
struct TProgramUnitRec;

constexpr int32_t kNotClaimed = 32766;
constexpr int32_t kMaxResidualBlocks = 12000;

class TResidualWindow : public TSolutionText {
 public:
  TResidualWindow();

  // Line k holds the text drawn on window line k ("\001" for lines without an equation).
  std::vector<std::string> ResidualLines;
  int32_t FoundLine = 0;
  TEquationRec* ClickedEquation = nullptr;
  int32_t SavedSelStart = 0, SavedSelLength = 0;
  bool LaidOut = false;
  int32_t WidthInChars = 10;
  // Per Main block, the pixel y of its last line, recorded by the complete drawing.
  std::vector<int32_t> BlockEndY = std::vector<int32_t>(kMaxResidualBlocks + 1);
  bool RedTextShown = false;
  int32_t VertRange = 0, HorzRange = 0;
  bool CheckUnitsEnabled = false;
  std::string ToggleUnitsCaption = "Disable Unit Checking";

  void DisplayResiduals();
  // Draws the whole listing on DrawCanvas inside a print job (PrintingActive, Print filled in).
  void PrintListing();
  void FormPaint();
  void FormActivate();
  void FormDeactivate();
  void FormResize() { LaidOut = false; }
  // Searches the lines; `notFound` is set (after a beep) when nothing matches.
  void Find(const std::string& text, bool fromCurrentLine, bool& notFound, bool wholeWord, bool matchCase);
  std::string CopyText() const;
  void CopytoClip() const;
  void FormMouseDown(int32_t x, int32_t y);
  void JumptoEqns();
  void IgnoreUnitConversionErrors1Click();
  // The Check Units item on ClickedEquation: true when the user asks for the
  // variable information of the equation.
  bool CheckUnits1Click();
  // The equation drawn on a window line, or nullptr.
  TEquationRec* EquationOnLine(int32_t line) const;

  // What the form supplies.
  std::function<void()> invalidate;
  std::function<void(const TPoint&)> popupMenu;
  void Invalidate() { if (invalidate) invalidate(); }

 private:
  void DrawSection(TProgramUnitRec& unit, bool isMain);
  void DrawEquationLine(TProgramUnitRec& unit, TEquationRec& eq, int32_t firstColumn, int32_t equationColumn);
  std::string MarkedText(TProgramUnitRec& unit, TEquationRec& eq);
  // Draws a marked text (character 1 bold, 3 red) when `paint`; measures it always.
  void WriteSpecialStr(int32_t column, int32_t line, const std::string& text, bool paint);
  std::string TotalsLine(const TProgramUnitRec& unit) const;
  // Main's equations (or a unit's) in the order the window lists them.
  static std::vector<TEquationRec*> ListingOrder(const TProgramUnitRec& unit);

  std::vector<TEquationRec*> lineEquations_;
  std::vector<int32_t> integrationVars_;
  bool boldBlockShown_ = false;
  bool stopped_ = false;
};

TResidualWindow* ResidualWindow();
void RegisterResidualWindow(TResidualWindow* window);

}  // namespace ombrel
