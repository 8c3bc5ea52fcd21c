// The text engine of the result windows: texts placed at character columns and
// line numbers on a TCanvas in numbered styles, typeset variable names and
// unit texts, and the texts of values, the unit-settings heading and the
// min/max summary. The Solution and Residuals windows draw with it on every
// surface (window, printer page, clipboard picture).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/DisplayFonts.h"
#include "core/Extended.h"
#include "platform/DrawingCanvas.h"
#include "printing/PrintServices.h"
#include "results/ResultState.h"

namespace ombrel {

struct TFuncProcRec;
struct TLocalVariableRec;
struct TProgramUnitRec;
struct TVariableRec;

// The six result fonts, in the order the drawing code names them.
enum TResultFont : int32_t {
  rfNormal = 0,
  rfBold = 1,
  rfItalic = 2,
  rfSmall = 3,
  rfSymbol = 4,
  rfSmallSymbol = 5,
};

// Text styles of WriteStr.
enum TTextStyle : int32_t {
  tsKeepFont = 0,
  tsNormal = 1,
  tsRed = 2,
  tsBlue = 3,
  tsGreen = 4,
  tsSymbol = 5,
  tsBold = 6,
  tsSymbolPlain = 7,
  tsGrey = 8,
};

class TSolutionText {
 public:
  virtual ~TSolutionText() = default;

  // The surface being drawn on.
  TCanvas* DrawCanvas = nullptr;
  int32_t LastTextWidth = 0;
  int32_t LastTextY = 0;
  bool PictureMode = false;
  bool SelectAllMode = false;
  int32_t CurrentFont = rfNormal;
  bool TallLines = false;
  Extended DrawScale = 1;
  int32_t TopOffset = 10;
  bool UseColor = true;
  // Print metrics while PrintingActive.
  TPrintMetrics Print;

  // The window's view: scroll positions and client size in pixels.
  int32_t HorzScroll = 0, VertScroll = 0;
  int32_t ClientWidth = 427, ClientHeight = 273;
  // The line counter the layout advances.
  int32_t CurrentPrintLine = -1;
  // Inside a print job the job counts the lines and breaks the pages.
  void AdvancePrintLines(int32_t n);
  // Takes the open print job's canvas, metrics and fonts.
  void BindPrintJob();

  void SelectmyFont(int32_t font);
  void ResetFont() { SelectmyFont(rfNormal); }
  void doBoldFont() { SelectmyFont(rfBold); }
  void doItalicFont() { SelectmyFont(rfItalic); }
  // Sets the text colour of the surface (kept with the font).
  void SetTextColor(TColorValue color);
  TColorValue TextColor() const { return textColor_; }
  int32_t TextWidthP(const std::string& text);
  int32_t TextHeightP(const std::string& text);
  // Pixel width of a character cell and x of a column on the surface.
  int32_t CharWidth() const;
  int32_t ColumnX(int32_t column) const;
  int32_t LineY(int32_t line) const { return line * ResultLineHeight + TopOffset; }

  void WriteStr(int32_t column, int32_t line, const std::string& text, int32_t style,
                int32_t foreColor = 0, int32_t backColor = 0);
  void WriteNiceUnits(const std::string& units, int32_t column, int32_t line);
  // Draws a name typeset and moves `column` past it.
  void WriteVarName(int32_t& column, int32_t line, const std::string& name, int32_t backColor,
                    int32_t foreColor, int32_t style);
  // The line CurrentPrintLine lies within the visible band (or a printer or
  // picture is drawn).
  bool OktoPrint() const;

 protected:
  // Puts the current font and colour on the surface.
  void ApplyFont();
  TFontDescription FontOf(int32_t font) const;
  void DrawDot(int32_t cx, int32_t cy, int32_t r);
  TColorValue textColor_ = kBlack;
};

// A length in pixels, a scaled one rounded to the nearest (halves away from zero).
int32_t RoundedPixels(Extended x);

// "[" + units + "]" (cut to 30) after a unit text naming a string variable was
// replaced by its value; empty for no units.
std::string BracketUnits(const std::string& units);
// The units as drawn without formatted names: BracketUnits with "**" as "^".
std::string PlainUnitsText(const std::string& units);
// "±" and the uncertainty, while uncertainty results are shown.
std::string UncertaintyText(const TProgramUnitRec& unit, const TVariableRec& v);
bool UncertaintyRow(const TProgramUnitRec& unit, int32_t variable, int32_t& row);
// A Main variable's uncertainty as shown: absolute, or from the variable that gives it.
Extended AbsoluteUncertainty(const TProgramUnitRec& unit, const TVariableRec& v);
// The value of a complex variable (variables of `unit`).
std::string ComplexValueText(const TProgramUnitRec& unit, int32_t realPart, int32_t partner,
                             int32_t complexStyle);
bool PartnerDetermined(const TProgramUnitRec& unit, int32_t& partner);
// "@unit\call.name" -> name, unit and call (0 when missing).
void SplitModuleVarName(std::string& name, int32_t& unit, int32_t& call);
std::string UnitSettingsHeader();
std::string MinMaxSummary();
// Key-variable order: quicksort of KeyVariableOrder[first..last] by key order.
void SortKeyVariables(int32_t first, int32_t last);
bool KeyVariablesExist();
int32_t KeyOrderPosition(int32_t variable);
// Rebuilds KeyVariableOrder from Main's key order numbers, numbering them 1..n.
void RebuildKeyVariableOrder();
// The value text of a variable: quoted string, or FormatValue in its format.
std::string ValueText(const TVariableRec& v, bool quoteStrings);
// The name is an array element's ("A[3]").
bool IsArrayElementName(const std::string& name);
// A routine whose local variables the Solution window lists.
bool ListedRoutine(const TFuncProcRec* routine);
// A local holding no value the Solution window shows.
bool HiddenLocalValue(const TLocalVariableRec& local);
// A local's value text: a quoted string, or FormatValue in its format.
std::string LocalValueText(const TLocalVariableRec& local);
// "\" + call and, when the unit keeps call texts, "  (" + that call's text + ")".
std::string CallHeading(const TProgramUnitRec& unit, int32_t call);
// A variable is an array element that the Arrays window shows instead.
bool HiddenArrayElement(const TVariableRec& v);
// The Solution window has something to show.
bool VarinSolution();
// Each "@" + unit number + "\" of a text (at most 100) becomes that unit's
// name; a number beyond the list keeps its digits.
std::string WithUnitNames(std::string text);
// The name of program unit `index` (for QualifiedVarName).
std::string DisplayName(const std::string& variableName);

}  // namespace ombrel
