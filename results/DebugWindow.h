// The Debug window's engine: why a model that is not square fails (variables
// used once, and the variables of the equations likely missing or too many),
// and which variables ended at a bound with the equations not solved to
// tolerance. The form in results/forms passes events and paints what this draws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/DrawingCanvas.h"

namespace ombrel {

struct TEquationRec;
struct TProgramUnitRec;

enum TDebugMode : uint8_t {
  dmDebug = 0,
  dmConstrained = 1,
  dmCheckUnits = 2,
};

struct TDebugWindowBounds {
  int16_t Width = 620, Height = 300, Left = 30, Top = 60;
};

// The unit the window describes, the bounds of the last closed window and the
// equation its menus act on.
extern TProgramUnitRec* DebugUnit;
extern TDebugWindowBounds DebugWindowBounds;
extern TEquationRec* CheckedEquation;
// Handed to the units check of the Check Units listing: set, a factor mismatch
// is repaired in the Equations text.
extern bool FixUnitsFlag;

// A routine statement's text as the listing shows it: its comparison marks
// turned back into operators.
std::string TranslateComparisonMarks(std::string text);

class TDebugWindow {
 public:
  uint8_t DebugMode = dmDebug;
  uint32_t ActivationTicks = 0;
  int32_t OnceListLine = 0;
  int32_t SuspectListLine = 0;
  TRect ResidualsLinkRect;
  int32_t ClickedRoutine = 0;
  TCanvas* DrawCanvas = nullptr;
  int32_t HorzScroll = 0, VertScroll = 0;
  int32_t HorzRange = 0, VertRange = 0;
  std::string Caption = "Debug";
  // The user's language ("FR" gives the French headings).
  std::function<std::string()> language;

  TDebugWindow();
  void FormPaint();
  void FormActivate();
  void FormMouseDown(int32_t x, int32_t y);
  // The character cell of the window's font.
  int32_t CharWidth() const { return charWidth_; }
  int32_t LineHeight() const { return lineHeight_; }
  void WriteStr(int32_t column, int32_t line, int32_t style, const std::string& text);

  std::function<void(const TPoint&)> popupConstrained;
  // The Check Units listing's menu on a listed equation.
  std::function<void(const TPoint&)> popupUnitCheck;
  // Repairs what can be repaired, then lists what is left.
  void FixUnitsBClick();
  // "Disable Unit Checking" on CheckedEquation.
  void DontCheckThisEquation();
  // The equations the Check Units listing shows, by line, with their routine.
  struct TListedEquation {
    int32_t line;
    TEquationRec* equation;
    int32_t routine;
  };
  const std::vector<TListedEquation>& ListedEquations() const { return unitLines_; }

 private:
  void Analyse(TProgramUnitRec& unit, int32_t n);
  void DebugListing();
  void ConstrainedListing();
  void UnitsListing();
  bool ListUnitProblems(TEquationRec* first, int32_t routine, const std::string& heading, bool skipModuleText);
  std::vector<TProgramUnitRec*> ConstrainedUnits() const;
  void JumpToUse(const std::string& name, int32_t line);
  bool French() const;
  // WriteStr for a line that may reach past the window: the horizontal range
  // then takes it in, 5 pixels past its end.
  void WriteWideStr(int32_t column, int32_t line, int32_t style, const std::string& text);

  int32_t charWidth_ = 7, lineHeight_ = 13;
  int32_t line_ = 0;
  int32_t extent_ = 50;
  bool analysed_ = false;
  int32_t n_ = 0;
  std::vector<int32_t> suspectLine_, suspectBlock_;
  // Debug mode: the variables of the two lists in drawing order.
  std::vector<int32_t> onceList_, suspectList_;
  // Constrained mode: the listed variables (unit, number) and equations by line.
  std::vector<std::pair<TProgramUnitRec*, int32_t>> constrainedList_;
  std::vector<std::pair<int32_t, TEquationRec*>> equationLines_;
  std::vector<TListedEquation> unitLines_;
};

}  // namespace ombrel
