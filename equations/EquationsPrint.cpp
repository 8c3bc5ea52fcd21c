#include "equations/EquationsPrint.h"

#include <cmath>

#include "core/ColorTable.h"
#include "core/DisplayFonts.h"
#include "core/Preferences.h"
#include "platform/DrawingCanvas.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"

namespace ombrel {

namespace {

constexpr TColorValue kTeal = MakeColor(0, 128, 128);

std::array<int32_t, 16> printTabs{};
int32_t currentSlot = 1;
TColorValue currentColor = kBlack;

// Slot 1 code, 2 and 3 the comments of type 1 and 2.
void SelectPrintStyle(int32_t slot) {
  TFontDescription font;
  font.Face = FontFaceName(Preferences.PrinterFont);
  font.Height = FontHeightPixels(Preferences.PrinterFontSize);
  const int32_t style = slot == 1 ? 1 : Preferences.PrintCommentStyle[static_cast<size_t>(slot - 2)] + 1;
  font.Weight = style == 2 ? kBoldWeight : kNormalWeight;
  font.Italic = style == 3;
  font.Underline = style == 4;
  currentColor = kBlack;
  if (slot > 1 && Preferences.PrintInColor)
    currentColor = PlotColor(Preferences.CommentColor[static_cast<size_t>(slot - 2)]);
  currentSlot = slot;
  PrintCanvas->SetFont(font, currentColor);
}

// The width of text drawn from `x0` with tabs at the print tab positions
// (measured from the left margin); draws it when `draw` is set.
int32_t TabbedText(int32_t x0, int32_t y, const std::string& text, bool draw, bool repeatFirstStop) {
  int32_t x = x0;
  size_t start = 0;
  auto flush = [&](size_t end) {
    if (end <= start) return;
    const std::string piece = text.substr(start, end - start);
    if (draw) PrintCanvas->TextOut(x, y, piece);
    x += PrintCanvas->TextWidth(piece);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\t') continue;
    flush(i);
    start = i + 1;
    const int32_t at = x - PrintLeftMargin;
    int32_t next = at + 1;
    if (repeatFirstStop) {
      const int32_t step = std::max(printTabs[1], 1);
      next = (at / step + 1) * step;
    } else {
      bool found = false;
      for (size_t k = 1; k <= 15 && !found; ++k)
        if (printTabs[k] > at) {
          next = printTabs[k];
          found = true;
        }
    }
    x = PrintLeftMargin + next;
  }
  flush(text.size());
  return x - x0;
}

int32_t PrintSegment(int32_t x, int32_t y, const std::string& text, int32_t depth) {
  if (!text.empty() && text[0] == '$' && depth == 0) {
    PrintCanvas->SetFont(PrintCanvas->Font(), kTeal);
  } else if (currentColor == kTeal || PrintCanvas->Font().Face.empty()) {
    SelectPrintStyle(currentSlot);
  } else {
    PrintCanvas->SetFont(PrintCanvas->Font(), currentColor);
  }
  return TabbedText(x, y, text, true, false);
}

bool IsBreakCharacter(char c) {
  switch (c) {
    case '\t': case '\r': case ' ': case ')': case '*': case '+': case ',':
    case '-': case '/': case ';': case '=': case ']': case '^':
      return true;
    default:
      return false;
  }
}

}  // namespace

void PrintEquationLine(const std::string& s) {
  AdvancePrintLines(1);
  const int32_t n = static_cast<int32_t>(s.size());
  const int32_t indent = Preferences.PrintIndent ? 45 : 0;
  const int32_t width = PrintPageWidth - PrintLeftMargin - PrintRightMargin;
  int32_t a = 0, b = 0, d = 0, p = -1;
  int32_t depth = 0, type = 1;
  auto commentSlot = [&] { return type == 2 ? 3 : 2; };
  auto printPending = [&](int32_t slot, int32_t nextSlot, int32_t upTo) {
    SelectPrintStyle(slot);
    d += PrintSegment(PrintLeftMargin + b + d, PrintLineHeight * PrintLine, s.substr(a, upTo - a), slot == 1 ? depth : 1);
    SelectPrintStyle(nextSlot);
    a = upTo;
  };
  while (p < n - 1 && PrintStopState <= 1) {
    ++p;
    const char c = s[p];
    const int32_t before = depth;
    const char next = p + 1 < n ? s[p + 1] : '\0';
    if (c == '{') {
      ++depth;
      if (depth == 1) type = next == '!' ? 2 : 1;
    } else if (c == '}') {
      --depth;
    } else if (c == '"') {
      if (depth == 1) {
        depth = 0;
      } else if (depth == 0) {
        depth = 1;
        type = next == '!' ? 2 : 1;
      }
    }
    if (depth < 0) depth = 0;
    if (depth == 0 && before != 0) {
      ++p;
      if (a < p) printPending(commentSlot(), 1, p);
      else SelectPrintStyle(1);
      --p;
    } else if (depth == 1 && before == 0) {
      if (a < p) printPending(1, commentSlot(), p);
      else SelectPrintStyle(commentSlot());
    }
    const int32_t w = TabbedText(0, 0, s.substr(a, p - a + 1), false, true);
    if (d + w <= width - b) continue;
    int32_t f = -1;
    for (int32_t k = p - 1; k > a; --k)
      if (IsBreakCharacter(s[k])) {
        f = k;
        break;
      }
    if (f < 0) f = p;
    if (f > a) d += PrintSegment(PrintLeftMargin + b + d, PrintLineHeight * PrintLine, s.substr(a, f - a), depth);
    if (f < n) AdvancePrintLines(1);
    b = d = indent;
    if (f < n && s[f] == ' ') ++f;
    a = f;
    p = a - 1;
  }
  if (a < n && a <= p) PrintSegment(PrintLeftMargin + b + d, PrintLineHeight * PrintLine, s.substr(a, p - a + 1), depth);
}

void PrintEquationsText(const std::vector<std::string>& lines, const std::array<int32_t, 16>& tabPixels,
                        int32_t screenPixelsPerInch) {
  if (!PrintCanvas) return;
  for (size_t k = 1; k <= 15; ++k)
    printTabs[k] = static_cast<int32_t>(std::lround(tabPixels[k] * 1.076 * PrintPixelsPerInch / std::max(screenPixelsPerInch, 1)));
  PrintCanvas->SetTextBackground(false, kWhite);
  SelectPrintStyle(1);
  for (const std::string& line : lines) {
    if (PrintStopState >= 2) break;
    if (line.empty()) {
      AdvancePrintLines(1);
      PrintCanvas->TextOut(PrintLeftMargin, PrintLineHeight * PrintLine, " ");
    } else {
      PrintEquationLine(line.size() >= kPrintedLineLimit ? line.substr(0, kPrintedLineLimit) : line);
    }
  }
}

void (*EquationPrintSelectionLink)(const std::string& selection) = nullptr;

bool PrintEquationSelection(const std::string& selection, const std::string& modelFileName) {
  PrintStopState = 0;
  Printing = true;
  PrintCopies = 1;
  if (!BeginPrintJob(PrintTitleOf(modelFileName), 1)) return false;
  AdvancePrintLines(1);
  if (PrintFonts[2]) PrintCanvas->SetFont(*PrintFonts[2], kBlack);
  PrintCanvas->SetTextBackground(false, kWhite);
  int32_t x = PrintLeftMargin;
  for (char c : selection) {
    if (c == '\n') continue;
    if (c == '\r') {
      AdvancePrintLines(1);
      x = PrintLeftMargin;
      continue;
    }
    if (x + 2 * PrintLeftMargin > PrintPageWidth && std::string(" +-/*({").find(c) != std::string::npos) {
      AdvancePrintLines(1);
      x = PrintLeftMargin;
      if (c == ' ') continue;
    }
    const std::string text = c == '\t' ? std::string("     ") : std::string(1, c);
    PrintCanvas->TextOut(x, PrintLineHeight * PrintLine, text);
    x += PrintCanvas->TextWidth(text);
  }
  EndPrintJob(false);
  Printing = false;
  return true;
}

}  // namespace ombrel
