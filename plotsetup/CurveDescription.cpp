/*
 * Turns a curve record into its one-line listing text, and a quantity code into unit text plus a
 * number format. CurveDescription first strips the curve-fit offset from Source. What remains
 * selects a table curve (1 to 4) or, when negative, a property line split into chart and line
 * digits. For property lines the stored LineValue is written with the unit text that
 * IsolineUnitText picks from the current unit settings, so the same curve reads differently after
 * a change of units.
 */
#include "plotsetup/CurveDescription.h"

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/ProgramUnits.h"
#include "core/UnitSettings.h"
#include "plots/PlotRecords.h"

namespace ombrel {

namespace {

// Cuts by bytes and returns shorter text unchanged; the 255 limit at the callers is the promise
// made in the header.
std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

TNumberFormat Fixed(int16_t digits) { return TNumberFormat{fkFixed, digits}; }

// Looks the index up in the current program unit, or in the main one when none is current. An
// index the unit does not hold gives an empty name, so the caller's text simply ends early.
std::string VariableName(int32_t index) {
  const TProgramUnitRec* unit = CurrentProgramUnit ? CurrentProgramUnit : MainProgramUnit();
  return unit && unit->HasVariable(index) ? unit->Var(index).Name : std::string();
}

}  // namespace

std::string IsolineUnitText(int32_t code, TNumberFormat& format) {
  const TUnitSettingsRec& u = UnitSettings;
  const bool english = EnglishUnits(u), molar = MolarUnits(u);
  const std::string energy = KilojouleUnits(u) ? "kJ" : "J";
  // Codes whose case sets no digits, and unknown codes, end up with zero decimals; unknown codes
  // also give empty text.
  int16_t digits = 0;
  std::string text;
  switch (code) {
    case 1:
      text = english ? (AbsoluteTemperatures(u) ? " [R]" : " [F]") : (AbsoluteTemperatures(u) ? " [K]" : " [C]");
      break;
    case 2: {
      // In English units only 0 means psia and every other choice shows atm. Otherwise the choice
      // indexes the two arrays below directly, so it must stay within 0 to 3 and the arrays must
      // keep the same order.
      const uint8_t p = PressureChoice(u);
      if (english) {
        text = p == 0 ? " [psia]" : " [atm]";
        digits = p == 0 ? 1 : 2;
      } else {
        static const char* const texts[] = {" [kPa]", " [bar]", " [Pa]", " [MPa]"};
        static const int16_t places[] = {0, 2, 0, 3};
        text = texts[p];
        digits = places[p];
      }
      break;
    }
    case 3:
      if (english) text = molar ? " [Btu/lbmol]" : " [Btu/lb\\dm\\]";
      else text = " [" + energy + (molar ? "/kmol]" : "/kg]");
      break;
    case 5:
      if (english) text = molar ? " [Btu/lbmol-R]" : " [Btu/lb\\dm\\-R]";
      else text = " [" + energy + (molar ? "/kmol-K]" : "/kg-K]");
      digits = 3;
      break;
    case 6:
      if (english) text = molar ? " [ft\\u3\\/lbmol]" : " [ft\\u3\\/lb\\dm\\]";
      else text = molar ? " [m\\u3\\/kmol]" : " [m\\u3\\/kg]";
      digits = 3;
      break;
    // Same quantity as code 6 but without the raising and lowering codes, for text that is shown
    // as it stands.
    case -6:
      if (english) text = molar ? " [ft3/lbmol]" : " [ft3/lbm]";
      else text = molar ? " [m3/kmol]" : " [m3/kg]";
      digits = 3;
      break;
    case 13: digits = 4; break;
    case 14: digits = 2; break;
    default: break;
  }
  format = Fixed(digits);
  return text;
}

std::string CurveDescription(const TCurveRec* curve) {
  if (!curve) return "";
  const TCurveRec& c = *curve;
  int32_t s = c.Source, fit = 0;
  // A fitted curve carries -1000 times its fit kind on top of the source curve's own number. For
  // -1998 the loop gives -998, then 2, with fit 2: an exponential fit of a Lookup curve. The limit
  // of -500 leaves plain property lines, which reach only -79, untouched.
  while (s < -500) {
    s += 1000;
    ++fit;
  }
  static const char* const fits[] = {"", "Poly fit of ", "Exp fit of ", "Power fit of ", "Log fit of ",
                                     "User fit of "};
  std::string text = std::to_string(c.CurveNumber) + ".  ";
  if (fit >= 1 && fit <= 5) text += fits[fit];
  if (s >= 1 && s <= 4) {
    // The band plot's text is assigned, not appended, so it replaces the number prefix. Without a
    // Z column the kind of table is named instead of a variable.
    if (c.PlotType == 5) {
      static const char* const words[] = {"", "Parametric ", "Lookup ", "Arrays ", "Integral "};
      text = c.ZColumn < 1 ? std::string("Contour plot of ") + words[s] + "table"
                           : Cut("Contour plot of " + VariableName(c.ZColumn), 46);
    } else {
      text += c.YName + (c.YSide == 2 ? " (Y2)" : "") + " vs " + c.XName + (c.XSide == 2 ? " (X2)" : "");
    }
    if (s == 4 && c.TableNumber >= 1 && c.TableNumber <= 32765)
      text += "   (Run=" + std::to_string(c.TableNumber) + ")";
    return Cut(text, 255);
  }
  const Extended value = ExtendedOfReal48(c.LineValue);
  TNumberFormat format = Fixed(2);
  // The constant with its unit text: the unit's code sets the number's decimals.
  auto constant = [&](const char* name, int32_t code, int16_t digits) {
    const std::string unit = IsolineUnitText(code, format);
    return name + NumberToText(Fixed(digits), value) + unit;
  };
  const int32_t chart = (-s) / 10, line = (-s) % 10;
  if (s < 0 && chart >= 1 && chart <= 7) {
    switch (line) {
      case 1:
        if (chart == 5) text += GetMessageText(451);
        else text += GetMessageText(449);
        break;
      case 2:
        if (chart == 5) text += "Rel. Humidity=" + NumberToText(Fixed(2), value);
        else text += GetMessageText(450);
        break;
      case 3:
        if (chart == 1 || chart == 2 || chart == 6 || chart == 7) {
          // Only the unit text is taken from the call; the pressure itself is shown in automatic
          // format, not with the decimals returned in format.
          const std::string unit = IsolineUnitText(2, format);
          text += "P=" + FormatValue(TNumberFormat{fkAutomatic, 2}, value) + unit;
        } else if (chart == 3 || chart == 4) {
          text += constant("T=", 1, 0);
        } else {
          text += constant("Wetbulb=", 1, 0);
        }
        break;
      case 4:
        if (chart != 5) text += "x=" + NumberToText(Fixed(2), value);
        break;
      case 6:
        if (chart == 1) text += "v=" + NumberToText(Fixed(2), value);
        else if (chart == 5) text += constant("Volume=", -6, 3);
        else if (chart == 2 || chart == 3 || chart == 4 || chart == 7) text += constant("s=", 5, 3);
        break;
      default: break;
    }
  }
  return Cut(text, 255);
}

}  // namespace ombrel
