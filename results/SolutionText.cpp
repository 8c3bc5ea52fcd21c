/*
 * Places text on a canvas by character column and line number, and builds the value, heading and
 * summary strings that go with it. Font and colour are kept in the TSolutionText object and pushed
 * to the canvas through ApplyFont; WriteStr draws one run and leaves its position and width in
 * LastTextY and LastTextWidth, from which WriteVarName goes on in pixels. During printing the
 * metrics and fonts come from the copy in Print, so BindPrintJob has to run before anything is
 * drawn. The free functions below work on program units and on shared settings; KeyOrderPosition
 * depends on the order that RebuildKeyVariableOrder last built.
 */
#include "results/SolutionText.h"

#include "printing/PrintServices.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "core/DisplayNames.h"
#include "core/DrawingPrimitives.h"
#include "core/FuncProcs.h"
#include "core/NumberText.h"
#include "core/PolarForm.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/UnitSettings.h"
#include "results/DisplayFormats.h"
#include "results/ResultState.h"
#include "solver/MinMaxSettings.h"
#include "solver/UncertaintySettings.h"

namespace ombrel {

namespace {

// These two bytes are never drawn: WriteNiceUnits puts them into the unit text to switch to the
// symbol font and back.
constexpr char kMarkSymbolOn = 5;
constexpr char kMarkSymbolOff = 6;
constexpr char kSuperscriptMark = kRaisedPartMark;
constexpr TColorValue kStyleGreen = MakeColor(0, 128, 0);
constexpr TColorValue kStyleGrey = MakeColor(128, 128, 128);

}  // namespace

int32_t RoundedPixels(Extended x) { return static_cast<int32_t>(std::lround(static_cast<double>(x))); }

// ---- the surface -----------------------------------------------------------

void TSolutionText::AdvancePrintLines(int32_t n) {
  // Outside a job only the local counter moves. Inside one, the job's own counter is the authority
  // and is copied back after each advance.
  if (!PrintJobActive) {
    CurrentPrintLine += n;
    return;
  }
  ::ombrel::AdvancePrintLines(n);
  CurrentPrintLine = PrintLine;
  // A page break may have moved the job to another sheet.
  if (DrawCanvas != PrintCanvas) {
    DrawCanvas = PrintCanvas;
    // The newly taken canvas has not been given this object's font and colour yet.
    ApplyFont();
  }
}

// Copies the job's metrics instead of referring to them, so a later change to the job's settings
// is seen only after another call.
void TSolutionText::BindPrintJob() {
  Print.CharWidth = PrintCharWidth;
  Print.LineHeight = PrintLineHeight;
  Print.LeftMargin = PrintLeftMargin;
  Print.RightMargin = PrintRightMargin;
  Print.PageWidth = PrintPageWidth;
  Print.PixelsPerInch = PrintPixelsPerInch;
  Print.InColor = Preferences.PrintInColor != 0;
  // Print.Fonts counts from 0 and PrintFonts from 1. A font the job has not set leaves the earlier
  // entry in place.
  for (size_t i = 0; i < Print.Fonts.size(); ++i)
    if (PrintFonts[i + 1]) Print.Fonts[i] = *PrintFonts[i + 1];
  DrawCanvas = PrintCanvas;
  TopOffset = 0;
  CurrentPrintLine = PrintLine;
}

// A number outside the six fonts falls back to the normal one, which keeps the array index in
// range. On screen, a font that is not set yields a default description.
TFontDescription TSolutionText::FontOf(int32_t font) const {
  if (font < rfNormal || font > rfSmallSymbol) font = rfNormal;
  if (PrintingActive) return Print.Fonts[static_cast<size_t>(font)];
  if (const auto& f = DisplayFonts[static_cast<size_t>(font) + 1]) return *f;
  return {};
}

// Font and colour reach the canvas in one call, so a change to either must pass through here.
// Without a canvas the choice is merely remembered in CurrentFont and textColor_.
void TSolutionText::ApplyFont() {
  if (DrawCanvas) DrawCanvas->SetFont(FontOf(CurrentFont), textColor_);
}

void TSolutionText::SelectmyFont(int32_t font) {
  CurrentFont = font;
  ApplyFont();
}

void TSolutionText::SetTextColor(TColorValue color) {
  textColor_ = color;
  ApplyFont();
}

int32_t TSolutionText::TextWidthP(const std::string& text) {
  // Callers take the low 16 bits as an unsigned width.
  return DrawCanvas ? DrawCanvas->TextWidth(text) & 0xFFFF : 0;
}

int32_t TSolutionText::TextHeightP(const std::string& text) {
  return DrawCanvas ? DrawCanvas->TextHeight(text) & 0xFFFF : 0;
}

// The result is at least 1 because WriteVarName divides by it.
int32_t TSolutionText::CharWidth() const {
  const int32_t w = PrintingActive ? Print.CharWidth : DisplayCharWidth;
  return w > 0 ? w : 1;
}

// With 8-pixel cells, column 4 lies at x = 32 on screen; in print the left margin is added.
// Horizontal scrolling is not applied here.
int32_t TSolutionText::ColumnX(int32_t column) const {
  return column * CharWidth() + (PrintingActive ? Print.LeftMargin : 0);
}

bool TSolutionText::OktoPrint() const {
  if (PrintingActive || PictureMode) return true;
  // One extra line is allowed above the view so that a line cut by the top edge is still drawn.
  // With a line height of 16, VertScroll 100 and ClientHeight 273, y from 84 to 373 passes.
  const int32_t y = CurrentPrintLine * ResultLineHeight + TopOffset;
  return y >= VertScroll - ResultLineHeight && y <= VertScroll + ClientHeight;
}

// Draws one run, records where it ended up, and then goes back to the normal font whatever the
// style was. A positive foreColor overrides the colour of the style; with UseColor off, neither is
// applied and the colour set before stays.
void TSolutionText::WriteStr(int32_t column, int32_t line, const std::string& text, int32_t style,
                             int32_t foreColor, int32_t backColor) {
  // Relies on tsNormal to tsGreen being consecutive numbers. tsKeepFont lies outside the range, so
  // a font the caller selected beforehand is used for this run.
  if (style >= tsNormal && style <= tsGreen) SelectmyFont(rfNormal);
  TColorValue color = kBlack;
  switch (style) {
    case tsRed: color = MakeColor(255, 0, 0); break;
    case tsBlue: color = MakeColor(0, 0, 255); break;
    case tsGreen: color = kStyleGreen; break;
    case tsGrey: color = kStyleGrey; break;
    default: break;
  }
  if (style == tsSymbol || style == tsSymbolPlain) CurrentFont = rfSymbol;
  if (style == tsBold) CurrentFont = rfBold;
  if (style == tsGrey) CurrentFont = rfNormal;
  if (foreColor > 0 && UseColor) color = DisplayForeColor(foreColor);
  if (UseColor) textColor_ = color;
  ApplyFont();
  const int32_t x = ColumnX(column);
  const int32_t y = LineY(line);
  if (DrawCanvas) DrawCanvas->TextOut(x, y, text);
  LastTextY = y;
  // Measured before ResetFont, because the width depends on the font the text was drawn in.
  LastTextWidth = TextWidthP(text);
  ResetFont();
}

void TSolutionText::DrawDot(int32_t cx, int32_t cy, int32_t r) {
  if (!DrawCanvas) return;
  DrawCanvas->SetPen(kBlack, 1);
  DrawCanvas->SetSolidBrush(kBlack);
  DrawCanvas->Ellipse({cx - r, cy - r, cx + r, cy + r});
}

// Draws the name from left to right: the part before the first bar goes through WriteStr, then
// come an optional '@' part on the same level, an accent, a superscript and the subscripts. From
// x0 on, f is the pixel offset where the next part starts, and it is turned back into columns only
// at the end.
void TSolutionText::WriteVarName(int32_t& column, int32_t line, const std::string& nameIn,
                                 int32_t backColor, int32_t foreColor, int32_t style) {
  const int32_t d = TallLines ? 5 : 3;
  const int32_t w = CharWidth();
  const bool formatted = Preferences.DisplaySubscripts != 0;
  bool greek = false;
  const std::string name = NameMarkup(nameIn, formatted, greek);
  const size_t firstBar = name.find('_');
  if (firstBar == std::string::npos || !formatted) {
    WriteStr(column, line, name, greek ? tsSymbol : style, foreColor, backColor);
    // Rounds up to whole cells but forgives a single pixel of overhang. With 8-pixel cells, a
    // width of 17 gives 23 / 8 = 2 columns and a width of 18 gives 24 / 8 = 3.
    column += (LastTextWidth + w - 2) / w;
    return;
  }
  const std::string head = name.substr(0, firstBar);
  WriteStr(column, line, head, greek ? tsSymbol : style, foreColor, backColor);
  const int32_t x0 = ColumnX(column);
  const int32_t y0 = LastTextY;
  int32_t f = LastTextWidth;
  // The distance by which superscripts rise and subscripts drop. A line height of 15 gives 5
  // pixels, or 3 with TallLines.
  const int32_t shift = ResultLineHeight / d;
  const int32_t plainFont = style == tsBold ? rfBold : rfNormal;
  std::string rest = name.substr(firstBar + 1);
  // Draws at offset f and moves f past the text. The chosen font stays selected, so the ResetFont
  // at the end of the method is needed.
  auto drawAt = [&](int32_t font, int32_t dy, const std::string& text) {
    SelectmyFont(font);
    if (DrawCanvas) DrawCanvas->TextOut(x0 + f, y0 + dy, text);
    const int32_t width = TextWidthP(text);
    f += width;
    return width;
  };
  // Cuts off the text up to the next bar and drops the bar itself: "a_b" returns "a" and leaves
  // "b". The last part leaves rest empty, which ends the subscript loop.
  auto takePart = [&rest]() {
    const size_t bar = rest.find('_');
    std::string part = rest.substr(0, bar);
    rest = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
    return part;
  };

  // A part led by '@' is drawn full size on the level of the name instead of as a subscript; a
  // closing '@' is dropped as well. Bars inside it still separate, so what follows the first of
  // them is handled below.
  if (!rest.empty() && rest[0] == '@') {
    rest.erase(0, 1);
    if (!rest.empty() && rest.back() == '@') rest.pop_back();
    bool g = false;
    FormatVarName(rest, 255, g);
    drawAt(g ? rfSymbol : plainFont, 0, takePart());
  }
  bool afterAccent = false;
  // Radius of the accent dots. It is enlarged for the small font sizes: in print, a DrawScale of 3
  // becomes 3 * 1.5 = 4.5, rounded to 5.
  int32_t r = RoundedPixels(DrawScale);
  if (!PrintingActive && (Preferences.ScreenFontSize == 5 || Preferences.ScreenFontSize == 6)) r *= 2;
  if (PrintingActive && (Preferences.PrinterFontSize == 4 || Preferences.PrinterFontSize == 5))
    r = RoundedPixels(r * 1.5L);
  const char letter = head.empty() ? ' ' : head[0];
  const int32_t letterWidth = head.empty() ? 0 : TextWidthP(std::string(1, letter));
  // An empty list of points draws nothing. The pen goes back to one pixel so that a wide accent
  // stroke does not affect later lines.
  auto stroke = [&](const TAccentStroke& s) {
    if (!DrawCanvas || s.Points.empty()) return;
    DrawCanvas->SetPen(kBlack, s.PenWidth);
    DrawCanvas->MoveTo(s.Points[0].X, s.Points[0].Y);
    for (size_t i = 1; i < s.Points.size(); ++i) DrawCanvas->LineTo(s.Points[i].X, s.Points[i].Y);
    DrawCanvas->SetPen(kBlack, 1);
  };
  // The first bar is already gone, so a '_' here means two bars in a row and calls for a bar
  // accent. Only one of the bar, hat and single dot is taken, while the ':' test below stands
  // apart and can still follow one of them.
  if (!rest.empty() && rest[0] == '_') {
    rest.erase(0, 1);
    stroke(BarAccentStroke(letter, x0, static_cast<double>(DrawScale), letterWidth, y0));
    afterAccent = true;
  } else if (!rest.empty() && rest[0] == '^') {
    rest.erase(0, 1);
    stroke(HatAccentStroke(letter, x0, static_cast<double>(DrawScale), letterWidth, y0,
                           TextHeightP(std::string(1, letter))));
    afterAccent = true;
  } else if (!rest.empty() && rest[0] == '.') {
    rest.erase(0, 1);
    DrawDot(x0 + f / 2, y0, r);
    afterAccent = true;
  }
  if (!rest.empty() && rest[0] == ':') {
    rest.erase(0, 1);
    const int32_t s = RoundedPixels(DrawScale);
    // The centres lie r + s on either side of the middle. With both at 1 they are 4 pixels apart,
    // which leaves 2 pixels between the dots.
    DrawDot(x0 + f / 2 - (r + s), y0, r);
    DrawDot(x0 + f / 2 + (r + s), y0, r);
    afterAccent = true;
  }
  int32_t superWidth = -1;
  if (!rest.empty() && rest[0] == kSuperscriptMark) {
    rest.erase(0, 1);
    const int32_t start = f;
    superWidth = drawAt(rfSmall, -shift, takePart());
    // Going back to the start lets the subscripts begin directly below the superscript instead of
    // after it.
    f = start;
  }
  // What follows an accent is its subscript, as after a plain name: m_dot_h
  // is m with a dot and the subscript h.
  if (afterAccent && !rest.empty() && rest[0] == '_') rest.erase(0, 1);
  const int32_t subStart = f;
  // takePart runs before the test for more text, so a comma is added only when another subscript
  // follows: "a_b" is drawn as "a," and then "b".
  while (!rest.empty()) {
    std::string part = takePart();
    bool g = false;
    FormatVarName(part, 255, g);
    if (!rest.empty()) part += ',';
    drawAt(g ? rfSmallSymbol : rfSmall, shift, part);
  }
  // The name is as wide as the longer of the two: a superscript of 12 pixels over subscripts of 7
  // moves f to subStart + 12. Without a superscript the width stays -1 and nothing changes.
  if (superWidth >= 0 && f - subStart < superWidth) f = subStart + superWidth;
  column += (f + w - 2) / w;
  ResetFont();
}

// Walks through the marked-up unit text one character at a time. A '^' raises y and a '_' lowers
// it, and the character that ends the exponent or subscript has to undo exactly that shift, or the
// rest of the text would be drawn off its line.
void TSolutionText::WriteNiceUnits(const std::string& units, int32_t column, int32_t line) {
  if (units.empty()) return;
  std::string s = BracketUnits(units);
  if (s.empty()) return;
  s = MarkUnitExponents(s);
  // The three letters, in upper or lower case, are overwritten in place by mark, 'W' and mark, so
  // the length stays the same. In the symbol font 'W' is the capital omega. Only the first
  // occurrence is replaced.
  if (size_t ohm = UpperCase(s).find("OHM"); ohm != std::string::npos) {
    s[ohm] = kMarkSymbolOn;
    s[ohm + 1] = 'W';
    s[ohm + 2] = kMarkSymbolOff;
  }
  // Set before ResetFont, which is what puts the colour on the canvas.
  if (UseColor) textColor_ = MakeColor(0, 0, 255);
  ResetFont();
  int32_t x = ColumnX(column);
  int32_t y = LineY(line);
  const int32_t up = RoundedPixels(2 * DrawScale);
  const int32_t down = RoundedPixels(6 * DrawScale);
  bool exponent = false, subscript = false;
  int32_t parens = 0, exponentParens = 0;
  char previous = 0;
  std::string lastDrawn;
  auto draw = [&](char c) {
    const std::string text(1, c);
    if (DrawCanvas) DrawCanvas->TextOut(x, y, text);
    x += TextWidthP(text);
    lastDrawn = text;
  };
  static constexpr std::string_view kEnders = " ]*/\\-)\xB7";
  for (char c : s) {
    if (c == kMarkSymbolOn) {
      SelectmyFont(rfSymbol);
    } else if (c == kMarkSymbolOff) {
      SelectmyFont(rfNormal);
    } else if (c == '^') {
      // An exponent right after a subscript steps back over the last character drawn, so that it
      // stands above it. The small font is still selected, so the width matches. The move by up +
      // down cancels the lowering and adds the raise.
      if (subscript) {
        x -= TextWidthP(lastDrawn);
        y -= up + down;
        subscript = false;
      } else {
        y -= up;
      }
      SelectmyFont(rfSmall);
      exponent = true;
    } else if (c == '_') {
      // A further bar inside a subscript becomes a comma on the same level; lowering again would
      // sink the text a second time.
      if (subscript) {
        draw(',');
      } else {
        SelectmyFont(rfSmall);
        y += down;
        subscript = true;
      }
    } else if (c == '(') {
      ++parens;
      if (exponent) ++exponentParens;
      // A minus directly after '^' is the sign of the exponent and does not end it: in "s^-1]"
      // both '-' and '1' are raised, and the ']' returns to the line.
      draw(c);
    } else if (kEnders.find(c) != std::string_view::npos && (exponent || subscript) &&
               !(c == '-' && previous == '^')) {
      // Inside a parenthesis opened within the exponent, the ending characters are ordinary text.
      // In "m^(1/2)]" the '/' stays raised; the ')' brings exponentParens to 0, is drawn still
      // raised, and then ends the exponent, so the ']' is back on the line.
      bool inside = exponentParens > 0;
      if (c == ')' && parens > 0) {
        --parens;
        if (exponentParens > 0) --exponentParens;
        inside = exponentParens > 0;
      }
      if (inside) {
        draw(c);
      } else {
        if (c == ')') draw(c);
        y += subscript ? -down : up;
        exponent = subscript = false;
        SelectmyFont(rfNormal);
        if (c != ')') draw(c);
      }
    } else {
      if (c == ')' && parens > 0) --parens;
      draw(c);
    }
    previous = c;
  }
  ResetFont();
}

// ---- value texts -------------------------------------------------------------

std::string PlainUnitsText(const std::string& units) {
  std::string text = BracketUnits(units);
  ReplaceAllText(text, "**", "^");
  return text;
}

std::string BracketUnits(const std::string& units) {
  std::string text;
  StringVarText(units.substr(0, 30), 0, text);
  if (text.empty()) return {};
  // The limit of 30 includes the brackets, so up to 28 characters of units appear in full.
  return ("[" + text + "]").substr(0, 30);
}

// Returns whether the variable is to be listed and sets its row: 0 for the calculated variable, 1
// and up for the measured ones in their order. Without uncertainty results everything is listed,
// with row -1. With them, only variables of the unit with index 0 qualify.
bool UncertaintyRow(const TProgramUnitRec& unit, int32_t variable, int32_t& row) {
  row = -1;
  if (!UncertaintyDone) return true;
  if (unit.UnitIndex != 0) return false;
  const TUncertaintySettingsRec& u = UncertaintySettings;
  if (variable == u.Calculated()) {
    row = 0;
    return true;
  }
  for (int32_t i = 1; i <= std::min<int32_t>(u.MeasuredCount, kMaxMeasuredVariables); ++i) {
    if (u.Measured(i).Variable != variable) continue;
    row = i;
    return true;
  }
  return false;
}

Extended AbsoluteUncertainty(const TProgramUnitRec& unit, const TVariableRec& v) {
  Extended u = v.Uncertainty;
  // A measured variable may take its uncertainty from another variable's value.
  const TUncertaintySettingsRec& settings = UncertaintySettings;
  for (int32_t i = 1; i <= std::min<int32_t>(settings.MeasuredCount, kMaxMeasuredVariables); ++i) {
    const TUncertaintyEntryRec& e = settings.Measured(i);
    // Compares addresses, so v has to be the unit's own record; a copy would never match and would
    // miss the variable that supplies its uncertainty.
    if (!unit.HasVariable(e.Variable) || &unit.Var(e.Variable) != &v) continue;
    if (e.UncertaintyVariable > 0 && unit.HasVariable(e.UncertaintyVariable)) u = unit.Var(e.UncertaintyVariable).Value;
    break;
  }
  // A relative uncertainty is a fraction of the value: 0.05 with a value of 200 gives 10. This
  // also applies to one taken from another variable.
  if (v.RelativeUncertaintyFlag) u *= v.Value;
  return u;
}

std::string UncertaintyText(const TProgramUnitRec& unit, const TVariableRec& v) {
  if (!UncertaintyDone || unit.UnitIndex != 0 || v.IsString) return {};
  return "\xB1" + FormatValue(v.DisplayFormat, AbsoluteUncertainty(unit, v));
}

// A partner that does not exist or has Status 0 is set to 0 for the caller, so afterwards partner
// is either usable or 0.
bool PartnerDetermined(const TProgramUnitRec& unit, int32_t& partner) {
  if (partner > 0 && unit.HasVariable(partner) && unit.Var(partner).Status != 0) return true;
  partner = 0;
  return false;
}

// Builds the text from two variables. If the one named first is itself the imaginary part, the two
// change places, the rectangular form is forced and the imaginary part is shown even when it is
// zero.
std::string ComplexValueText(const TProgramUnitRec& unit, int32_t realPart, int32_t partner,
                             int32_t complexStyle) {
  bool alwaysShow = false;
  if (unit.HasVariable(realPart) && unit.Var(realPart).IsImaginary && unit.HasVariable(partner)) {
    std::swap(realPart, partner);
    complexStyle = csRectangular;
    alwaysShow = true;
  }
  if (!unit.HasVariable(realPart)) return {};
  const TVariableRec& re = unit.Var(realPart);
  const TVariableRec* im = unit.HasVariable(partner) ? &unit.Var(partner) : nullptr;
  const Extended imValue = im ? im->Value : 0;
  // Both numbers use the display format of the real part. RectToPolar's angle is in radians and is
  // converted for the degree style: 3 and 4 give magnitude 5 and about 53.13 degrees.
  if ((complexStyle == csPolarDegrees || complexStyle == csPolarRadians)) {
    Extended magnitude = 0, angle = 0;
    RectToPolar(magnitude, angle, re.Value, imValue);
    if (complexStyle == csPolarDegrees) angle = angle * 180 / 3.14159265359L;
    std::string text = FormatValue(re.DisplayFormat, magnitude) + PolarAngleSign +
                       FormatValue(re.DisplayFormat, angle);
    if (complexStyle == csPolarDegrees) text += "\xB0";
    return text;
  }
  std::string text;
  // In automatic format a real part below 1E-6 is left out, but only if the imaginary part is
  // above that limit, so the text never ends up without a number.
  const bool automatic = re.DisplayFormat.kind == fkAutomatic;
  if (!(automatic && std::fabs(re.Value) < 1E-6L && im && std::fabs(imValue) > 1E-6L))
    text = FormatValue(re.DisplayFormat, re.Value) + " ";
  if (im && (im->DisplayFormat.kind != fkAutomatic || std::fabs(imValue) >= 1E-6L || alwaysShow)) {
    // The sign is written separately and the number without it, so 3 and -4 read as "3 - 4" plus
    // the unit letter. If the real part was left out, the leading '+' is removed below and the
    // space after it remains.
    text += imValue < 0 ? "- " : "+ ";
    text += FormatValue(im->DisplayFormat, std::fabs(imValue)) + " " + ImaginaryUnitLetter;
  }
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  return text;
}

// Accepts shortened forms too. "@2\3.x" gives unit 2, call 3 and "x"; "@2\x" gives unit 2 and call
// 0; "@x" only loses its '@'. A name without '@' is unchanged, with both numbers 0.
void SplitModuleVarName(std::string& name, int32_t& unit, int32_t& call) {
  unit = call = 0;
  if (name.empty() || name[0] != '@') return;
  std::string rest = name.substr(1);
  const size_t slash = rest.find('\\');
  if (slash == std::string::npos) {
    name = rest;
    return;
  }
  unit = std::atoi(rest.substr(0, slash).c_str());
  rest = rest.substr(slash + 1);
  const size_t dot = rest.find('.');
  if (dot == std::string::npos) {
    name = rest;
    return;
  }
  call = std::atoi(rest.substr(0, dot).c_str());
  name = rest.substr(dot + 1);
}

// Typical results are "Unit Settings: [kJ]/[C]/[kPa]/[kg]/[degrees]" and, with English units,
// "Unit Settings: [F]/[psia]/[lbm]/[degrees]", which has no energy unit. Complex mode reports
// nothing but the angle unit.
std::string UnitSettingsHeader() {
  const TUnitSettingsRec& u = UnitSettings;
  const char* angle = RadianAngles(u) ? "[radians]" : "[degrees]";
  if (ComplexModeOn()) return std::string("Complex Number Mode: Angular values in ") + angle;
  const bool english = EnglishUnits(u);
  std::string text = "Unit Settings: ";
  if (!english) text += KilojouleUnits(u) ? "[kJ]/" : "[J]/";
  if (english) {
    text += AbsoluteTemperatures(u) ? "[R]" : "[F]";
  } else {
    text += AbsoluteTemperatures(u) ? "[K]" : "[C]";
  }
  text += "/";
  if (english) {
    text += PressureChoice(u) == 1 ? "[atm]" : "[psia]";
  } else {
    // The order has to match the numbers 0 to 3 that PressureChoice returns for SI units.
    static constexpr const char* kPressures[] = {"[kPa]", "[bar]", "[Pa]", "[MPa]"};
    text += kPressures[PressureChoice(u)];
  }
  text += "/";
  if (english) {
    text += MolarUnits(u) ? "[lbmol]" : "[lbm]";
  } else {
    text += MolarUnits(u) ? "[kmol]" : "[kg]";
  }
  return text + "/" + angle;
}

std::string MinMaxSummary() {
  const TMinMaxSettingsRec& m = MinMaxSettings;
  const TProgramUnitRec* main = MainProgramUnit();
  auto nameOf = [main](int32_t v) { return main && main->HasVariable(v) ? main->Var(v).Name : std::string(); };
  std::string text = m.Maximize ? "Maximization of " : "Minimization of ";
  text += nameOf(m.Objective) + "(";
  const int32_t count = std::min<int32_t>(m.Count, kMaxIndependentVariables);
  for (int32_t i = 0; i < count; ++i) text += nameOf(m.Variables[static_cast<size_t>(i)]) + ",";
  // Replaces the comma after the last variable, so x and y end as "(x,y)".
  text.back() = ')';
  text += "  " + std::to_string(MinMaxIterations) + " iterations:";
  switch (m.Method) {
    // Methods 1 and 2 each have two names, one for a single independent variable and one for
    // several.
    case 1: text += count == 1 ? "  Golden Section method" : "  Direct Search method"; break;
    case 2: text += count == 1 ? " Quadratic Approximations method" : " Variable Metric method"; break;
    case 3:
      text += "  Genetic method (" + std::to_string(m.Individuals) + " individuals, " +
              std::to_string(m.Generations) + " generations)";
      break;
    default: break;
  }
  return text.substr(0, 255);
}

namespace {

// A variable that does not exist counts as 0 and so sorts ahead of the numbered ones.
int32_t KeyOf(int32_t position) {
  const TProgramUnitRec* main = MainProgramUnit();
  const int32_t v = KeyVariableOrder[static_cast<size_t>(position)];
  return main && main->HasVariable(v) ? main->Var(v).KeyOrder : 0;
}

}  // namespace

void SortKeyVariables(int32_t first, int32_t last) {
  const TProgramUnitRec* main = MainProgramUnit();
  const int32_t middle = (first + last) / 2;
  // Also ends the call for an empty list: 1 and 0 give a middle of 0.
  if (!main || middle < 1 || middle > kMaxKeyVariables || middle > main->VariableCount()) return;
  if (first < 1 || last > kMaxKeyVariables) return;
  // The number is kept rather than the position, because the swaps may move that element. It lies
  // within the range, which is what stops both scans without an index check.
  const int32_t pivot = KeyOf(middle);
  int32_t i = first, j = last;
  do {
    while (KeyOf(i) < pivot) ++i;
    while (KeyOf(j) > pivot) --j;
    // Equal elements are swapped as well, so both indexes move on and the loop ends even when key
    // numbers repeat.
    if (i <= j) {
      std::swap(KeyVariableOrder[static_cast<size_t>(i)], KeyVariableOrder[static_cast<size_t>(j)]);
      ++i;
      --j;
    }
  } while (i < j);
  if (first < j) SortKeyVariables(first, j);
  if (i < last) SortKeyVariables(i, last);
}

// Reads the key numbers of the variables themselves, so it does not need KeyVariableOrder to be up
// to date.
bool KeyVariablesExist() {
  const TProgramUnitRec* main = MainProgramUnit();
  if (!main) return false;
  for (int32_t i = 1; i <= main->OrderedCount; ++i) {
    const int32_t v = main->OrderedVariables[static_cast<size_t>(i)];
    if (main->HasVariable(v) && main->Var(v).KeyOrder > 0) return true;
  }
  return false;
}

// Positions count from 1, so 0 means that the variable is not in the list.
int32_t KeyOrderPosition(int32_t variable) {
  for (int32_t i = 1; i <= KeyVariableCount; ++i)
    if (KeyVariableOrder[static_cast<size_t>(i)] == variable) return i;
  return 0;
}

void RebuildKeyVariableOrder() {
  TProgramUnitRec* main = MainProgramUnit();
  KeyVariableCount = 0;
  if (!main) return;
  // Once the list is full, further key variables are left out and keep their old numbers.
  for (int32_t i = 1; i <= main->OrderedCount && KeyVariableCount < kMaxKeyVariables; ++i) {
    const int32_t v = main->OrderedVariables[static_cast<size_t>(i)];
    if (main->HasVariable(v) && main->Var(v).KeyOrder > 0)
      KeyVariableOrder[static_cast<size_t>(++KeyVariableCount)] = static_cast<int16_t>(v);
  }
  SortKeyVariables(1, KeyVariableCount);
  // Renumbering has to wait for the sort, which reads these numbers. Keys 2, 5 and 9 become 1, 2
  // and 3.
  for (int32_t i = 1; i <= KeyVariableCount; ++i)
    main->Var(KeyVariableOrder[static_cast<size_t>(i)]).KeyOrder = static_cast<int16_t>(i);
}

std::string ValueText(const TVariableRec& v, bool quoteStrings) {
  if (v.IsString) {
    // For a string variable, Value is not a quantity but the number under which GetStringValue
    // finds the text.
    const std::string text = GetStringValue(static_cast<int32_t>(v.Value));
    return quoteStrings ? "'" + text + "'" : text;
  }
  return FormatValue(v.DisplayFormat, v.Value);
}

bool IsArrayElementName(const std::string& name) {
  return !name.empty() && name.back() == ']' && name.find('[') != std::string::npos;
}

bool ListedRoutine(const TFuncProcRec* r) { return r && !r->IsLibrary && !r->Locals.empty(); }

bool HiddenLocalValue(const TLocalVariableRec& l) { return l.Value == UnsetValue || l.Value == NotDefinedValue; }

std::string LocalValueText(const TLocalVariableRec& l) {
  if (l.IsString) return "'" + GetStringValue(static_cast<int32_t>(l.Value)) + "'";
  return FormatValue(l.DisplayFormat, l.Value);
}

// Calls count from 1 and CallTexts from 0. Call 2 with the text "f(x)" gives "\2  (f(x))"; a call
// without a stored text gets only its number.
std::string CallHeading(const TProgramUnitRec& u, int32_t call) {
  std::string text = "\\" + std::to_string(call);
  if (call >= 1 && call <= static_cast<int32_t>(u.CallTexts.size()))
    text += "  (" + u.CallTexts[static_cast<size_t>(call - 1)] + ")";
  return text;
}

bool HiddenArrayElement(const TVariableRec& v) {
  // While uncertainty results are shown, array elements stay in the list even if the Arrays window
  // is in use.
  return Preferences.UseArraysWindow != 0 && !UncertaintyDone && IsArrayElementName(v.Name);
}

bool VarinSolution() {
  if (Preferences.ShowLocalVariables) {
    for (int32_t k = 1; k <= FuncProcCount; ++k) {
        if (ListedRoutine(FuncProcAt(k))) return true;
    }
  }
  // Without a current unit, Main decides.
  const TProgramUnitRec* unit = CurrentProgramUnit ? CurrentProgramUnit : MainProgramUnit();
  if (!unit) return false;
  for (int32_t i = 1; i <= unit->OrderedCount; ++i) {
    const int32_t v = unit->OrderedVariables[static_cast<size_t>(i)];
    if (!unit->HasVariable(v)) continue;
    const TVariableRec& var = unit->Var(v);
    if (DisplayAttributes(var.DisplayCode).Highlight > 0 && !HiddenArrayElement(var)) return true;
  }
  return false;
}

std::string WithUnitNames(std::string text) {
  size_t from = 0;
  // Each '@' looked at uses up one of the 100 rounds, including those left unchanged.
  for (int n = 0; n < 100; ++n) {
    const size_t at = text.find('@', from);
    if (at == std::string::npos) break;
    size_t end = at + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end == at + 1 || end >= text.size() || text[end] != '\\') {
      from = at + 1;
      continue;
    }
    const TProgramUnitRec* unit = ProgramUnitAt(std::atoi(text.substr(at + 1, end - at - 1).c_str()));
    if (!unit) {
      from = end;
      continue;
    }
    // The backslash stays: if unit 2 is named Pump, "@2\3.x" becomes "Pump\3.x". The search
    // resumes after the inserted name, so an '@' within a name is not expanded again.
    text.replace(at, end - at, unit->Name);
    from = at + unit->Name.size();
  }
  return text;
}

// QualifiedVarName gets the unit names through the lookup passed in; an empty result tells it that
// no unit has that number.
std::string DisplayName(const std::string& variableName) {
  std::string name;
  QualifiedVarName(
      variableName,
      [](int32_t index) -> std::optional<std::string> {
        if (const TProgramUnitRec* u = ProgramUnitAt(index)) return u->Name;
        return std::nullopt;
      },
      name);
  return name;
}

}  // namespace ombrel
