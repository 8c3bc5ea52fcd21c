#include "diagram/DiagramTextMarkup.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/CharTables.h"
#include "core/DisplayFonts.h"
#include "core/DisplayNames.h"
#include "core/Preferences.h"
#include "core/ShortString.h"

namespace ombrel {

namespace {

constexpr char kMiddleDot = static_cast<char>(0xB7);

int32_t RoundScaled(Extended v) { return static_cast<int32_t>(std::lround(static_cast<double>(v))); }

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Below 16 a script is two sizes smaller, from 16 on three quarters in whole numbers: 10 gives 8,
// 20 gives 15.
int32_t ScriptSize(int32_t size) { return size < 16 ? size - 2 : 3 * size / 4; }

}  // namespace

// Only the text is upper-cased for the search, so `word` must be given in capitals. The position
// found there is applied to the original text, which relies on UpperCase keeping the length.
void ReplaceFirstAnyCase(std::string& text, const std::string& word, const std::string& by) {
  const size_t at = UpperCase(text).find(word);
  if (at != std::string::npos) text.replace(at, word.size(), by);
}

// With `symbol` set, both the face and the style of the item are dropped, so bold or italic does
// not reach Symbol characters; size, angle and orientation still do.
void SetDiagramFont(TCanvas& canvas, const TDiagramFont& font, Extended scale, int32_t size, bool symbol,
                    bool grey) {
  std::optional<TFontDescription> slot;
  const TTextFontSelection sel =
      SelectTextFont(slot, symbol ? kDiagramSymbolFace : font.Face, static_cast<double>(scale), size, font.Angle,
                     font.Orientation, 0, symbol ? 0 : font.Style);
  canvas.SetFont(sel.Font, grey ? kDiagramGrey : font.Color);
}

int32_t DiagramTextWidth(TCanvas& canvas, const std::string& text) {
  if (text.empty()) return 0;
  std::string t = text;
  if (Preferences.DisplaySubscripts) {
    // The two-character codes go before the bare underscore. Were "_" removed first, "x\_" would
    // become "x\" and the backslash would be measured too.
    ReplaceAllText(t, "\\^", "");
    ReplaceAllText(t, "\\_", "");
    ReplaceAllText(t, "\\.", "");
    ReplaceAllText(t, "_", "");
  }
  return t.empty() ? 0 : canvas.TextWidth(t);
}

int32_t DiagramTextHeight(TCanvas& canvas, const std::string& text) {
  return text.empty() ? 0 : canvas.TextHeight(text);
}

std::string DiagramUnitsText(const std::string& units) {
  if (!Preferences.DisplaySubscripts) return units;
  std::string u = units;
  ReplaceFirstAnyCase(u, "OHM", "\\sW\\");
  // One pass over the characters as they stood: insertions do not move the test.
  std::string out;
  out.reserve(u.size() + 8);
  for (size_t i = 0; i < u.size(); ++i) {
    out += u[i];
    if (!IsLetter(u[i]) || i + 1 >= u.size()) continue;
    const char next = u[i + 1];
    if (IsDigitChar(next)) {
      const bool atEnd = i + 2 >= u.size();
      const char after = atEnd ? '\0' : u[i + 2];
      // A digit right after a letter counts as an exponent only when the text ends there or one of
      // these characters follows. In "R2D" the letter after the 2 keeps it on the line.
      if (atEnd || IsDigitChar(after) || after == '-' || after == ' ' || after == ']' || after == '.') out += '^';
    } else if (next == '-' && i + 2 < u.size() && IsDigitChar(u[i + 2])) {
      out += '^';
    }
  }
  ReplaceAllText(out, "^", "\\u");
  return out;
}

// "T[1]=5" becomes "T_1=5". A bracket that first appears after the "=" belongs to the value, so
// "x=a[2]" is returned as it is.
std::string DiagramArraySubscript(const std::string& text) {
  if (!Preferences.DisplaySubscripts) return text;
  std::string t = text;
  const size_t open = t.find('['), equals = t.find('=');
  if (open == std::string::npos || (equals != std::string::npos && open > equals)) return t;
  t[open] = '_';
  const size_t close = t.find(']');
  if (close != std::string::npos) t.erase(close, 1);
  return t;
}

std::string ApplyMarkupWords(const std::string& text) {
  std::string t = text;
  ReplaceFirstAnyCase(t, "_DDOT", "\\:");
  ReplaceFirstAnyCase(t, "_DOT", "\\.");
  ReplaceFirstAnyCase(t, "_BAR", "\\_");
  ReplaceFirstAnyCase(t, "_HAT", "\\^");
  ReplaceFirstAnyCase(t, "|STAR", "*");
  ReplaceFirstAnyCase(t, "|PLUS", "|+");
  return t;
}

bool NeedsMarkup(const std::string& text) {
  if (text.find_first_of("_|^\\") != std::string::npos) return true;
  if (text.find(kGreyMark) != std::string::npos) return true;
  if (UpperCase(text).rfind("DELTA", 0) == 0) return true;
  // npos is the largest size_t, so the minimum is the nearer of the two marks, or the whole text
  // when neither occurs.
  const size_t cut = std::min(text.find('='), text.find('_'));
  std::string name = text.substr(0, cut);
  bool greek = false;
  FormatVarName(name, 255, greek);
  return greek;
}

// Returns the pen position after the last character and, once an "=" is met, the width up to it
// plus a space. With `draw` false the same steps run without painting, so measuring and drawing
// advance alike; the canvas font is changed either way. Vertical text runs up the canvas: `pos` is
// then y and decreases, while `across` is the column.
TMarkupResult DrawMarkedText(TCanvas& canvas, const TDiagramFont& font, Extended scale, int32_t x, int32_t y,
                             int32_t height, int32_t width, const std::string& source, bool draw) {
  TMarkupResult result;
  const bool horizontal = font.Orientation != 1;
  const int32_t itemLeft = x;
  std::string text = source;
  int32_t pos = horizontal ? x : y;
  int32_t across = horizontal ? y : x;  // the base line (top) or the column

  bool grey = false, symbol = false, underscoreSub = false, dSub = false, sup = false;
  int32_t size = font.Size;
  // Rebuilds the font from all the flags together, so a change of one, such as grey, keeps the
  // script size and Symbol face in force.
  auto remake = [&] {
    const bool script = underscoreSub || dSub || sup;
    SetDiagramFont(canvas, font, scale, script ? ScriptSize(font.Size) : size, symbol, grey);
  };

  // A Greek name ahead of "=" or "_" is drawn first in the Symbol font.
  if (Preferences.DisplaySubscripts) {
    const size_t cut = std::min(text.find('='), text.find('_'));
    std::string name = text.substr(0, cut);
    bool greekName = false;
    FormatVarName(name, 255, greekName);
    if (greekName && !name.empty()) {
      SetDiagramFont(canvas, font, scale, size, true, false);
      const std::string letter = name.substr(0, 1);
      if (draw) canvas.TextOut(horizontal ? pos : across, horizontal ? across : pos, letter);
      const int32_t w = canvas.TextWidth(letter);
      pos += horizontal ? w : -w;
      // The name has been drawn as one Symbol letter, so only the part from "=" or "_" onward is
      // left for the loop; a bare Greek name leaves nothing.
      text = cut == std::string::npos ? std::string() : text.substr(cut);
    }
    text = ApplyMarkupWords(text);
  }
  remake();

  // Scripts move three eighths of the line height, or of the width for vertical text: a height of
  // 16 gives 6 pixels up or down from `baseAcross`.
  const int32_t shift = horizontal ? 3 * height / 8 : 3 * width / 8;
  int32_t baseAcross = across;
  int32_t supStart = pos;
  int32_t wordStart = pos;
  int32_t counter = 0;

  auto put = [&](const std::string& s) {
    if (draw) {
      if (horizontal) canvas.TextOut(pos, across, s);
      else canvas.TextOut(across, pos, s);
    }
    const int32_t w = canvas.TextWidth(s);
    pos += horizontal ? w : -w;
  };
  auto endScripts = [&] {
    if (underscoreSub || dSub || sup) {
      underscoreSub = dSub = sup = false;
      across = baseAcross;
      remake();
    }
  };
  auto startSup = [&] {
    underscoreSub = dSub = false;
    sup = true;
    // Remembered so that a subscript following at once can start under the superscript instead of
    // after it.
    supStart = pos;
    across = baseAcross - shift;
    remake();
  };
  auto startSub = [&](bool d) {
    sup = false;
    underscoreSub = !d;
    dSub = d;
    across = baseAcross + shift;
    remake();
  };
  auto accentLine = [&](int32_t from, int32_t to, int32_t at) {
    canvas.SetPen(grey ? kDiagramGrey : font.Color, std::max(1, RoundScaled(scale)));
    canvas.SetPenStyle(TPenStyle::Solid);
    canvas.MoveTo(from, at);
    canvas.LineTo(to, at);
  };
  const bool capitalFirst = !source.empty() && source[0] >= 'A' && source[0] <= 'Z';
  auto dot = [&](int32_t cx) {
    const int32_t r = std::max(1, RoundScaled(font.Size * scale / 10));
    const int32_t cy = across - r + (capitalFirst ? 0 : 1);
    canvas.SetPen(font.Color, 1);
    canvas.SetSolidBrush(font.Color);
    canvas.Ellipse({cx - r, cy - r, cx + r, cy + r});
  };

  // The text can shrink inside the loop, when INFINITY becomes one character, so its size is read
  // again on every pass.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    ++counter;
    if (c == kGreyMark) {
      grey = !grey;
      remake();
      continue;
    }
    if (c == ' ' || c == '/' || c == ']') {
      endScripts();
      put(std::string(1, c));
      if (c == ' ') wordStart = pos;
      continue;
    }
    if (c == '-' || c == kMiddleDot) {
      const char before = i > 0 ? text[i - 1] : '\0';
      if ((dSub || (sup && counter > 1)) && !(c == '-' && (before == 'u' || before == '('))) endScripts();
      put(std::string(1, c));
      continue;
    }
    if (c == '=') {
      const bool wasSup = sup;
      endScripts();
      if (wasSup) pos += RoundScaled(2 * scale);
      put("=");
      // Measured after the "=" has moved the pen, in the font then in force; a later "="
      // overwrites the value.
      result.NamePrefixWidth = pos + canvas.TextWidth(" ") - itemLeft;
      continue;
    }
    if (c == '^' || c == '|') {
      startSup();
      continue;
    }
    if (c == '_') {
      // The pen goes back to where the superscript began, so "x^2_i" sets the i below the 2.
      if (sup) {
        sup = false;
        pos = supStart;
        across = baseAcross;
      }
      if (underscoreSub) {
        // A second underscore inside a subscript separates indices: "T_1_2" shows the subscript
        // "1,2".
        put(",");
        continue;
      }
      if (next == '@') {
        ++i;
        remake();
        continue;
      }
      startSub(false);
      if (UpperCase(text.substr(i + 1, 8)) == "INFINITY") {
        // Leaves the single sign right after the underscore, where the next pass draws it through
        // the Symbol branch below.
        text.replace(i + 1, 8, std::string(1, kInfinitySign));
      }
      continue;
    }
    if (c == '\\') {
      if (next == 's') {
        symbol = true;
        remake();
        ++i;
        continue;
      }
      if (next == 'u') {
        startSup();
        counter = 0;
        ++i;
        continue;
      }
      if (next == 'd') {
        startSub(true);
        counter = 0;
        ++i;
        continue;
      }
      if (next == '_') {
        if (draw) {
          // The bar covers everything drawn since the last space, because only a space moves
          // `wordStart`.
          if (horizontal) accentLine(wordStart, pos, across - 1);
          else {
            canvas.SetPen(font.Color, std::max(1, RoundScaled(scale)));
            canvas.MoveTo(across - 1, wordStart);
            canvas.LineTo(across - 1, pos);
          }
        }
        ++i;
        continue;
      }
      if (next == '^') {
        if (draw && horizontal) {
          const int32_t mid = (wordStart + pos) / 2, h = std::max(2, height / 5);
          canvas.SetPen(font.Color, std::max(1, RoundScaled(scale)));
          canvas.Polyline({{mid - h, across + 1}, {mid, across + 1 - h}, {mid + h + 1, across + 2}});
        }
        ++i;
        continue;
      }
      if (next == '.' || next == ':') {
        if (draw && horizontal) {
          const int32_t mid = (wordStart + pos) / 2;
          if (next == '.') {
            dot(mid);
          } else {
            // Each of the two dots sits two radii from the middle: at size 20 and scale 1 the
            // radius is 2, so they are 4 pixels either side.
            const int32_t r = std::max(1, RoundScaled(font.Size * scale / 10));
            dot(mid - 2 * r);
            dot(mid + 2 * r);
          }
        }
        ++i;
        continue;
      }
      // A backslash with no known code after it closes one level, the Symbol font before the
      // script, so in "\sW\" the last one restores the normal face. With nothing open it is drawn
      // as itself.
      if (symbol) {
        symbol = false;
        remake();
      } else if (dSub || sup) {
        endScripts();
      } else {
        put("\\");
      }
      continue;
    }
    if (c == kInfinitySign) {
      // The earlier flag is put back afterwards, so an infinity sign within a "\s" run does not
      // end that run.
      const bool wasSymbol = symbol;
      symbol = true;
      remake();
      put(std::string(1, c));
      symbol = wasSymbol;
      remake();
      continue;
    }
    put(std::string(1, c));
  }
  result.End = pos;
  return result;
}

}  // namespace ombrel
