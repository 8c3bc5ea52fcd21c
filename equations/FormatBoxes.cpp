#include "equations/FormatBoxes.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/CharTables.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "printing/PrintServices.h"

namespace ombrel {

void DisposeFormatEqn(TFormatBox* first) {
  while (first) {
    TFormatBox* next = first->Next;
    delete first;
    first = next;
  }
}

TFormatBox* BoxList::last() const {
  TFormatBox* b = first_;
  while (b && b->Next) b = b->Next;
  return b;
}

void BoxList::Append(BoxList tail) {
  if (!first_) return;  // the tail is freed with its owner
  last()->Next = tail.release();
}

size_t BoxList::Count() const {
  size_t n = 0;
  for (TFormatBox* b = first_; b; b = b->Next) ++n;
  return n;
}

// ---- fonts ----

int32_t FormatFontPoints(int32_t index, bool printing) {
  static constexpr std::array<int32_t, 7> screen{10, 9, 10, 12, 14, 16, 18};
  static constexpr std::array<int32_t, 7> print{9, 8, 9, 10, 11, 12, 14};
  // An index outside the setting's range would otherwise let the size creep up
  // at every setup; it counts as the default.
  if (index < 0 || index > 6) index = 0;
  return printing ? print[static_cast<size_t>(index)] : screen[static_cast<size_t>(index)];
}

void TFormatFonts::SetupFonts() {
  FaceIndex = 1;
  const int32_t points =
      FormatFontPoints(Printing ? Preferences.PrinterFontSize : Preferences.ScreenFontSize, Printing);
  BaseSize = std::min(points * 96 / 72, 28);
  const int32_t small = BaseSize * 7 / 8;
  for (int32_t style = 0; style <= 2; ++style) {
    TextSizeStyle(small, style);
    TextSizeStyle(BaseSize, style);
  }
  TextSizeStyle(BaseSize, 0);
  LineHeight = GetFontHeight("Hg");
  LineStep = LineHeight * 3 / 4 + 1;
  if (Printing) {
    // On paper the equations keep the job's line pitch, rounded up to even,
    // so they line up with the text printed around them.
    LineHeight = PrintLineHeight;
    if (PrintLinesPerPage > 0) LineStep = 2 * ((PrintPageHeight / PrintLinesPerPage + 1) / 2);
  }
}

void TFormatFonts::DisposeFonts() {
  for (auto& row : cache_)
    for (auto& f : row) f.reset();
}

void TFormatFonts::TextSizeStyle(int32_t size, int32_t style) {
  size = std::clamp(size, 6, 28);
  style = std::clamp(style, 0, 5);
  std::optional<TFontDescription>& slot = cache_[static_cast<size_t>(size - 6)][static_cast<size_t>(style)];
  if (Printing && style == 5) slot.reset();
  const int32_t ppi = Printing ? OutputPixelsPerInch : ScreenPixelsPerInch();
  const double scale = ppi > 0 ? ppi / 96.0 : 1.0;
  TTextFontSelection sel = SelectTextFont(slot, style == 5 ? kSymbolFace : FaceIndex, scale, size, 0, 0, 0,
                                          style == 5 ? kSymbolFontStyle : style);
  if (Canvas) Canvas->SetFont(sel.Font, Color);
  CurrentSize = size;
  CurrentStyle = style;
}

int32_t TFormatFonts::StringWidth(const std::string& text) {
  return Canvas ? Canvas->TextWidth(text.substr(0, 255)) : 0;
}

int32_t TFormatFonts::GetFontHeight(const std::string& text) {
  if (!Canvas) return 0;
  const int32_t height = Canvas->TextHeight(text);
  if (Printing && PrintPreviewing) {
    // The preview page measures the Symbol face short of its printed height.
    std::string face = Canvas->Font().Face;
    for (char& c : face) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (face == "SYMBOL") return static_cast<int32_t>(std::lround(height * 1.07));
  }
  return height;
}

// ---- list geometry ----

int32_t GetWidth(const TFormatBox* first) {
  int32_t w = 0;
  for (const TFormatBox* b = first; b; b = b->Next)
    if (b->FontSize > 0) w = std::max(w, b->Rect.Left + b->Width);
  return w;
}

TRect UnionRect(const TRect& a, const TRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

namespace {

// Walks the boxes that stand outside an exponent (a run from a box tagged 12
// or -12 up to the box tagged -12).
template <typename F>
void ForOutsideExponents(TFormatBox* first, F f) {
  bool skipping = false;
  for (TFormatBox* b = first; b; b = b->Next) {
    if (skipping) {
      if (b->OpTag == btExponentLast) skipping = false;
      continue;
    }
    if (b->OpTag == btExponentFirst || b->OpTag == btExponentLast) {
      skipping = b->OpTag != btExponentLast;
      continue;
    }
    f(b);
  }
}

}  // namespace

int32_t GetHeight(const TFormatBox* first) {
  if (!first) return 0;
  std::optional<TRect> u;
  ForOutsideExponents(const_cast<TFormatBox*>(first), [&](TFormatBox* b) {
    if (b->FontSize > 0) u = u ? UnionRect(*u, b->Rect) : b->Rect;
  });
  const TRect r = u ? *u : first->Rect;
  return r.Bottom - r.Top;
}

void ShiftH(TFormatBox* first, int32_t dx) {
  for (TFormatBox* b = first; b; b = b->Next) {
    b->Rect.Left += dx;
    b->Rect.Right += dx;
  }
}

void ShiftV(TFormatBox* first, int32_t dy) {
  for (TFormatBox* b = first; b; b = b->Next) {
    b->Rect.Top += dy;
    b->Rect.Bottom += dy;
  }
}

int32_t ListCenterLine(TFormatBox* first, int32_t unitY) {
  if (!first) return 0;
  std::optional<TRect> u;
  TFormatBox* widest = nullptr;
  ForOutsideExponents(first, [&](TFormatBox* b) {
    if (b->Width <= 0) return;
    u = u ? UnionRect(*u, b->Rect) : b->Rect;
    if (b->Kind == bkFractionBar || b->Kind == bkMainFractionBar) {
      if (!widest || b->Width > widest->Width) {
        // A bar marked main on its own list gives way to a wider one.
        if (widest) widest->Kind = bkFractionBar;
        widest = b;
      } else {
        b->Kind = bkFractionBar;
      }
    }
  });
  if (widest) {
    widest->Kind = bkMainFractionBar;
    return widest->Rect.Top + 9 * unitY;
  }
  const TRect r = u ? *u : first->Rect;
  return (r.Top + r.Bottom) / 2;
}

int32_t BoxCenterLine(TFormatBox* first, int32_t defaultValue, int32_t unitY) {
  if (!first) return defaultValue;
  if (!first->Next) return (first->Rect.Top + first->Rect.Bottom) / 2;
  return ListCenterLine(first, unitY);
}

void ClearBreakMarks(TFormatBox* first) {
  for (TFormatBox* b = first; b; b = b->Next)
    if (b->Kind == bkBreak) b->Kind = bkText;
}

bool HasOperatorTag(const TFormatBox* first) {
  for (const TFormatBox* b = first; b; b = b->Next)
    if (b->OpTag != 0) return true;
  return false;
}

void ShrinkForExponent(TFormatBox* first) {
  for (TFormatBox* b = first; b; b = b->Next) {
    if (b->FontSize > 5) b->FontSize -= 3;
    b->Rect.Left = b->Rect.Left * 7 / 8;
    b->Rect.Top = b->Rect.Top * 7 / 8;
    b->Rect.Right = b->Rect.Right * 7 / 8;
    b->Rect.Bottom = b->Rect.Bottom * 7 / 8;
    b->Width = b->Rect.Right - b->Rect.Left;
  }
}

// ---- texts ----

namespace {

void ReplaceFirst(std::string& s, const std::string& from, const std::string& to) {
  const size_t p = s.find(from);
  if (p != std::string::npos) s.replace(p, from.size(), to);
}

}  // namespace

std::string FormatConstantText(Extended value) {
  std::string text;
  bool found = false;
  // The automatic format takes its digits from the program-wide setting.
  const int32_t savedDigits = AutoFormatDigits;
  for (int32_t d = 2; d <= 8 && !found; ++d) {
    AutoFormatDigits = d;
    text = FormatValue(TNumberFormat{fkAutomatic, static_cast<int16_t>(d)}, value);
    bool ok = false;
    const Extended back = TextToNumber(text, ok);
    found = ok && back == value;
  }
  AutoFormatDigits = 4;
  if (!found) text = FormatValue(TNumberFormat{fkAutomatic, 4}, value);
  AutoFormatDigits = savedDigits;
  if (std::fabs(static_cast<double>(value)) > 1000000.0) {
    text = NumberToText(TNumberFormat{fkExponential, 5}, value);
    size_t e = text.find_first_of("Ee");
    while (e != std::string::npos && e > 0 && text[e - 1] == '0') {
      text.erase(e - 1, 1);
      e = text.find_first_of("Ee");
    }
  }
  // Tidy the exponent.
  ReplaceFirst(text, "E-0", "E-");
  if (text.size() >= 3 && text.compare(text.size() - 3, 3, "E+0") == 0)
    text.erase(text.size() - 3);
  else
    ReplaceFirst(text, "E+0", "E+");
  const std::string pointE = std::string(1, DecimalSeparator) + "E";
  ReplaceFirst(text, pointE, "E");
  ReplaceFirst(text, "E+", "E");
  return text;
}

void FormatUnitsText(std::string& units, size_t maxLength) {
  if (units.size() >= 2 && units.front() == '[' && units.back() == ']') units = units.substr(1, units.size() - 2);
  if (!Preferences.DisplaySubscripts) {
    units.resize(std::min(units.size(), maxLength));
    return;
  }
  auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 128; };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // A letter followed by an exponent gets the "^" written out.
  for (size_t i = 0; i + 1 < units.size(); ++i) {
    if (!isLetter(units[i])) continue;
    const char c = units[i + 1];
    const bool signedExp = c == '-' && i + 2 < units.size() &&
                           (isDigit(units[i + 2]) || units[i + 2] == DecimalSeparator);
    if (isDigit(c) || signedExp) units.insert(i + 1, 1, '^');
  }
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i] != '^') continue;
    units[i] = '\x05';
    if (i + 1 < units.size() && units[i + 1] == '(' && units.back() == ')') {
      units.erase(units.size() - 1);
      units.erase(i + 1, 1);
    }
    size_t j = i + 1;
    for (; j < units.size(); ++j) {
      const char c = units[j];
      if (c == static_cast<char>(192)) {
        units[j] = '-';
        continue;
      }
      if (c == '\t' || c == ' ' || c == ')' || c == '*' || c == '-' || c == '/' || c == ']' ||
          (c == '(' && j != i + 1))
        break;
    }
    units.insert(j, 1, '\x06');
    i = j;
  }
  if (units.find('\x05') != std::string::npos && units.find('\x06') == std::string::npos) units += '\x06';
  units.resize(std::min(units.size(), maxLength));
}

}  // namespace ombrel
