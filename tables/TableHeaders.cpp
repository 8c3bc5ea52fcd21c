/*
 * Typesets the name and units of a column header on a canvas, either drawing them or just
 * measuring them. A name or unit string is cut into pieces; for each piece the font is selected
 * first and the text measured in it, so the pen advance matches what is drawn. Drawing and
 * measuring run through the same code, which is why centring can call a method once for the width
 * and again to draw. Both formatting methods end with the plain base font selected, and later text
 * height queries rely on that.
 */
#include "tables/TableHeaders.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "core/CharTables.h"
#include "core/DisplayNames.h"
#include "core/DrawingPrimitives.h"
#include "core/ShortString.h"

namespace ombrel {

namespace {

// The middle dot as one byte of Latin-1, since units are scanned byte by byte.
constexpr char kMiddleDot = static_cast<char>(0xB7);

}  // namespace

// Adding 36, half of 72, rounds the division: 10 points at 96 per inch give (960 + 36) / 72 = 13,
// returned as -13.
int32_t TableFontHeight(int32_t points, int32_t pixelsPerInch) { return -((points * pixelsPerInch + 36) / 72); }

TFontDescription TableFont(const std::string& face, int32_t points, bool bold, bool italic) {
  TFontDescription f;
  f.Face = face;
  f.Height = TableFontHeight(points);
  f.Weight = bold ? kBoldWeight : kNormalWeight;
  f.Italic = italic;
  return f;
}

THeaderTypesetter::THeaderTypesetter(TCanvas& canvas, const std::string& face, int32_t points)
    : canvas_(canvas), face_(face), points_(points) {}

// Subscripts ask for two points less than the base size, so a tiny base could reach zero or below;
// the floor of 1 prevents that. The height is set again because TableFont works at 96 pixels per
// inch, not at the surface's resolution.
void THeaderTypesetter::Select(int32_t points, bool symbol) {
  TFontDescription f = TableFont(symbol ? "Symbol" : face_, std::max(points, 1), Bold);
  f.Height = TableFontHeight(std::max(points, 1), PixelsPerInch);
  canvas_.SetFont(f, Color);
}

void THeaderTypesetter::DrawCellText(int32_t x, int32_t y, const std::string& text) { canvas_.TextOut(x, y, text); }

void THeaderTypesetter::Dot(int32_t cx, int32_t cy, int32_t radius) {
  canvas_.SetPen(Color, 1);
  canvas_.SetSolidBrush(Color);
  canvas_.Ellipse({cx - radius, cy - radius, cx + radius, cy + radius});
}

// Takes the text before the first "_" as the head, then an optional "@" part, accent or raised
// part, and lowers what remains. The result is the pen advance f.
int32_t THeaderTypesetter::DrawFormattedName(bool draw, int32_t x, int32_t y, const std::string& nameIn) {
  bool greek = false;
  const std::string name = NameMarkup(nameIn, Formatted, greek);
  int32_t f = 0;
  // The font has to be selected before the width is taken. A piece with advance false leaves the
  // pen where it was.
  auto piece = [&](int32_t points, bool symbol, int32_t dy, const std::string& text, bool advance) {
    Select(points, symbol);
    if (draw) DrawCellText(x + f, y + dy, text);
    const int32_t width = canvas_.TextWidth(text);
    if (advance) f += width;
    return width;
  };
  const size_t firstBar = name.find('_');
  if (!Formatted || firstBar == std::string::npos) {
    piece(points_, greek, 0, name, true);
    Select(points_, false);
    return f;
  }
  const std::string head = name.substr(0, firstBar);
  piece(points_, greek, 0, head, true);
  std::string rest = name.substr(firstBar + 1);
  // Cuts the text up to the next "_" off rest and drops that bar: "1_2" yields "1" and leaves "2".
  auto takePart = [&rest]() {
    const size_t bar = rest.find('_');
    std::string part = rest.substr(0, bar);
    rest = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
    return part;
  };
  const int32_t third = CharHeight / 3;
  // A part marked with "@" stays on the baseline at full size, directly after the head.
  if (!rest.empty() && rest[0] == '@') {
    rest.erase(0, 1);
    if (!rest.empty() && rest.back() == '@') rest.pop_back();
    bool g = false;
    FormatVarName(rest, 255, g);
    piece(points_, g, 0, takePart(), true);
  }
  // Dot radius and spacing unit: the scale cut to a whole number, at least 1, so 6.25 gives 6.
  const int32_t o = Scale <= 1.0 ? 1 : static_cast<int32_t>(Scale);
  const char letter = head.empty() ? ' ' : head[0];
  bool afterAccent = false;
  auto stroke = [&](const TAccentStroke& s) {
    if (!draw || s.Points.empty()) return;
    canvas_.SetPen(Color, s.PenWidth);
    canvas_.MoveTo(s.Points[0].X, s.Points[0].Y);
    for (size_t i = 1; i < s.Points.size(); ++i) canvas_.LineTo(s.Points[i].X, s.Points[i].Y);
    canvas_.SetPen(Color, 1);
  };
  // The first bar is already gone, so "x__" arrives here as "_" and draws a bar, "x_^" a hat. The
  // accent is placed from x over the head's first letter, whose width must be measured in the
  // head's font.
  if (!rest.empty() && (rest[0] == '_' || rest[0] == '^')) {
    const bool bar = rest[0] == '_';
    rest.erase(0, 1);
    Select(points_, greek);
    const int32_t letterWidth = canvas_.TextWidth(std::string(1, letter));
    stroke(bar ? BarAccentStroke(letter, x, Scale, letterWidth, y)
               : HatAccentStroke(letter, x, Scale, letterWidth, y, canvas_.TextHeight(std::string(1, letter))));
    afterAccent = true;
  } else if (!rest.empty() && rest[0] == '.') {
    rest.erase(0, 1);
    // A small letter's top lies lower than a capital's.
    const int32_t top = y + (std::isupper(static_cast<unsigned char>(letter)) ? 0 : 1);
    if (draw) Dot(x + f / 2, top - o, o);
    afterAccent = true;
  } else if (!rest.empty() && rest[0] == ':') {
    rest.erase(0, 1);
    if (draw) {
      Dot(x + f / 2 - 2 * o, y, o);
      Dot(x + f / 2 + 2 * o, y, o);
    }
    afterAccent = true;
  } else if (!rest.empty() && rest[0] == kRaisedPartMark) {
    rest.erase(0, 1);
    // The pen does not advance, so a subscript that follows starts at the same x, below the raised
    // part.
    piece(points_ - 2, false, -third, takePart(), false);
  }
  // Drops the bar between accent and subscript. Otherwise takePart would return an empty first
  // part and a lone separator would be drawn.
  if (afterAccent && !rest.empty() && rest[0] == '_') rest.erase(0, 1);
  // Several subscripts are joined by the argument separator: "x_1_2" lowers "1", the separator and
  // "2". A last part "DELTA" becomes the Symbol font's capital delta.
  while (!rest.empty()) {
    std::string part = takePart();
    const bool more = !rest.empty();
    if (!more && SameTextNoCase(part, "DELTA")) {
      piece(points_ - 2, true, third, "D", true);
      break;
    }
    bool g = false;
    FormatVarName(part, 255, g);
    if (more) part += ArgumentSeparator;
    // An index in the last part returns to the baseline at full size: in "x_a[3]" the "a" is
    // lowered and "[3]" is not.
    const size_t bracket = more ? std::string::npos : part.find('[');
    if (bracket != std::string::npos) {
      piece(points_ - 2, g, third, part.substr(0, bracket), true);
      piece(points_, false, 0, part.substr(bracket), true);
    } else {
      piece(points_ - 2, g, third, part, true);
    }
  }
  Select(points_, false);
  return f;
}

int32_t THeaderTypesetter::DrawFormattedUnits(bool draw, int32_t x, int32_t y, const std::string& unitsIn) {
  const std::string units = MarkUnitExponents(unitsIn);
  const std::string upper = UpperCase(units);
  const bool marked = units.find_first_of("^_") != std::string::npos || upper.find("OHM") != std::string::npos;
  Select(points_, false);
  if (!Formatted || !marked) {
    // Without typesetting the units read as the user wrote them.
    const std::string& whole = Formatted ? units : unitsIn;
    if (draw) DrawCellText(x, y, whole);
    return canvas_.TextWidth(whole);
  }
  const int32_t step = static_cast<int32_t>(std::lround(4 * Scale));
  int32_t pen = x;
  int32_t points = points_;
  bool exponent = false, subscript = false;
  char previous = 0;
  // These characters, and the middle dot, end an exponent or subscript: in "m^2-K" the "-"
  // restores full size before "K". Directly after "^" a "-" is a sign and stays small, as in
  // "s^-1".
  static constexpr std::string_view kEnders = " )*-/]";
  for (size_t i = 0; i < units.size(); ++i) {
    const char c = units[i];
    if (c == '^') {
      points = points_ - 2;
      exponent = true;
    } else if (c == '_') {
      points = points_ - 2;
      // A second "_" must not lower the text again, because the ending character raises it by one
      // step.
      if (!subscript) y += step;
      subscript = true;
    } else if ((kEnders.find(c) != std::string_view::npos || c == kMiddleDot) && !(c == '-' && previous == '^')) {
      if (subscript) y -= step;
      subscript = exponent = false;
      points = points_;
      Select(points, false);
      if (draw) DrawCellText(pen, y, std::string(1, c));
      pen += canvas_.TextWidth(std::string(1, c));
    } else if (i + 3 <= units.size() && SameTextNoCase(units.substr(i, 3), "OHM")) {
      // "W" in the Symbol font is the capital omega. Skipping two more characters, plus the loop's
      // own step, passes the whole "OHM".
      Select(points, true);
      if (draw) DrawCellText(pen, y, "W");
      pen += canvas_.TextWidth("W");
      i += 2;
    } else {
      Select(points, false);
      if (draw) DrawCellText(pen, y, std::string(1, c));
      pen += canvas_.TextWidth(std::string(1, c));
    }
    previous = c;
  }
  Select(points_, false);
  return pen - x;
}

void THeaderTypesetter::DrawCenteredName(const TRect& cell, const std::string& name) {
  const int32_t width = DrawFormattedName(false, 0, 0, name);
  // A name wider than its cell starts one pixel inside the left edge, so its beginning stays in
  // view: width 100 in an 80 pixel cell gives 1, not -10.
  const int32_t x = std::max(cell.Left + (cell.Right - cell.Left - width) / 2, cell.Left + 1);
  DrawFormattedName(true, x, cell.Top + 10, name);
}

void THeaderTypesetter::DrawCenteredUnits(const TRect& cell, const std::string& units, bool printing,
                                          int32_t printLineHeight) {
  if (units.empty()) return;
  // Measuring comes first also because it leaves the base font selected, in which the text height
  // below is taken.
  const int32_t width = DrawFormattedUnits(false, 0, 0, units);
  const int32_t x = cell.Left + std::max((cell.Right - cell.Left - width) / 2, 1);
  const int32_t y = printing ? cell.Top + printLineHeight * 3 / 8 : cell.Bottom - canvas_.TextHeight(units) * 5 / 4;
  DrawFormattedUnits(true, x, y, units);
}

}  // namespace ombrel
