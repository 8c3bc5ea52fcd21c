// The drawing half of the Formatted Equations window: the drawing position and
// its primitives, text with display markup, one formatted equation, and the
// headers and End lines of routines and units with their layout records.
// Members of TFormattedView (equations/FormattedView.h).
#include <algorithm>
#include <cmath>

#include "compiler/Directives.h"
#include "core/CharTables.h"
#include "core/DisplayNames.h"
#include "core/DrawingPrimitives.h"
#include "core/FuncProcs.h"
#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "core/StringValues.h"
#include "core/WindowLinks.h"
#include "equations/FormattedView.h"
#include "printing/PrintServices.h"

namespace ombrel {

namespace {

// Draws formatted equations and header lines at a pen kept in PenX and PenY, which moves on even
// when there is no canvas. DrawFormattedEqn walks a chain of placed boxes and hands text to
// DrawUnderScoreString, where control characters and underscores become font changes and vertical
// moves. DrawFuncHeader and DrawBlockHeader build their lines from DrawFuncName and
// DrawArgumentList, then file a layout record through AddRecord. PrintLine is the running vertical
// position that AdvanceY moves down, turning the page when printing.
constexpr TColorValue kUnitsBlue = MakeColor(0, 0, 255);

// Scales a length from 96 units per inch to the given resolution, rounding halves away from zero:
// 12 at 300 per inch gives 3600 / 96 = 37.5, so 38.
int32_t RoundDiv(int32_t value, int32_t ppi) { return static_cast<int32_t>(std::lround(value * ppi / 96.0)); }

}  // namespace

// The cut to 30 characters comes before the replacement, so a longer replacement can make the
// result exceed 30. The index steps past the inserted text, so a replacement that itself contains
// the searched character is not expanded again.
std::string ReplaceInName(std::string name, char from, const std::string& to) {
  if (name.size() > 30) name.resize(30);
  for (size_t i = 0; i < name.size();) {
    if (name[i] == from) {
      name.replace(i, 1, to);
      i += to.size();
    } else {
      ++i;
    }
  }
  return name;
}

TFormattedView::TFormattedView() = default;

int32_t TFormattedView::PixelsPerInch() const { return Printing ? PrintPixelsPerInch : ScreenPixelsPerInch(); }

// The colour is stored as well as applied, because DrawUnderScoreString reads it back to restore
// it and to colour its accent strokes.
void TFormattedView::SetColor(TColorValue c) {
  Fonts().Color = c;
  if (TCanvas* canvas = Fonts().Canvas) canvas->SetFont(canvas->Font(), c);
}

void TFormattedView::MoveTOSK(int32_t x, int32_t y) {
  if (TCanvas* canvas = Fonts().Canvas) canvas->MoveTo(x, y);
  PenX = x;
  PenY = y;
}

// Changes only the stored pen, not the canvas position. That is enough because DrawString and
// LineToSK pass the stored coordinates to the canvas themselves.
void TFormattedView::MoveSK(int32_t dx, int32_t dy) {
  PenX += dx;
  PenY += dy;
}

// Strokes lie three quarters of a line height below the pen: with H() at 20 and PenY at 100 the
// line starts at 115. The pen itself moves by dx and dy, so successive calls join end to end.
// Callers aiming at the top of a box therefore first move up by about a line height.
void TFormattedView::LineToSK(int32_t dx, int32_t dy) {
  const int32_t base = PenY + H() * 3 / 4;
  if (TCanvas* canvas = Fonts().Canvas) {
    canvas->MoveTo(PenX, base);
    canvas->LineTo(PenX + dx, base + dy);
  }
  PenX += dx;
  PenY += dy;
}

// The pen advances by the measured width even without a canvas. RightmostX only grows here;
// DrawFuncHeader resets it to measure a single header.
void TFormattedView::DrawString(const std::string& text) {
  if (text.empty()) return;
  if (TCanvas* canvas = Fonts().Canvas) canvas->TextOut(PenX, PenY, text);
  PenX += Fonts().StringWidth(text);
  RightmostX = std::max(RightmostX, PenX);
}

// Moves PrintLine down by h and returns true only when that turned the page. On screen the height
// is added as it is. When printing, h is made even and rounded up to whole half steps: with a step
// of 20, a height of 21 becomes 22, then (44 + 19) / 20 = 3 halves, so 30.
bool TFormattedView::AdvanceY(int32_t h) {
  if (!Printing) {
    PrintLine += h;
    return false;
  }
  if (h % 2 != 0) ++h;
  const int32_t step = std::max(Step(), 1);
  const int32_t halves = (2 * h + step - 1) / step;
  const int32_t advance = halves * step / 2;
  PrintLine += advance;
  // The bottom one and a half steps of the page stay free: with a height of 1000 and a step of 20,
  // reaching 970 turns the page.
  if (PrintLine >= PageHeight - (3 * step) / 2) {
    NewPrintPage();
    // Each sheet (and each preview page) has a canvas of its own.
    if (PrintCanvas && PrintCanvas != Fonts().Canvas) {
      // The new canvas has neither the pen nor the font in use, so the old pen width is carried
      // over and the current font is selected again before anything is drawn on it.
      const int32_t pen = Fonts().Canvas ? Fonts().Canvas->PenWidth() : 1;
      Fonts().Canvas = PrintCanvas;
      PrintCanvas->SetPen(kBlack, pen);
      Font(Fonts().CurrentSize, Fonts().CurrentStyle);
    }
    // The value found after the page turn is taken as a number of steps and converted to a
    // position. The advance is then added again, so PrintLine ends below the item here too: 2
    // steps of 20 plus an advance of 30 give 70, and the item starts at 40. LayoutEquations relies
    // on this to move its boxes.
    PrintLine *= step;
    PrintLine += advance;
    return true;
  }
  return false;
}

void TFormattedView::Dot(int32_t cx, int32_t cy, int32_t r, TColorValue color) {
  TCanvas* canvas = Fonts().Canvas;
  if (!canvas) return;
  canvas->SetPen(color, 1);
  canvas->SetBrush(color, TBrushStyle::Solid);
  canvas->Ellipse({cx - r, cy - r, cx + r + 1, cy + r + 1});
  // The brush goes back to clear and the text background is switched off, so that text and shapes
  // drawn after the dot do not paint over what lies beneath them.
  canvas->SetBrush(kWhite, TBrushStyle::Clear);
  canvas->SetTextBackground(false, kWhite);
}

// Reads the text one character at a time, with sub, sub10 and sup recording which shift is open.
// Ordinary characters collect in run and are drawn in one piece; a character that changes font or
// position first flushes it. Here a is the normal size, g the style, and f1 and f2 choose style 5
// for the first and for later subscripts. The pen may end raised or lowered when the text ends
// inside a shift, so callers place it anew.
void TFormattedView::DrawUnderScoreString(const std::string& text, int32_t a, int32_t g, int32_t kind, bool f1,
                                          bool f2, bool f3) {
  std::string s = text;
  // A closing "_@" has no name after it to act on, so it is dropped: "X_@" is drawn as "X".
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "_@") == 0) s.resize(s.size() - 2);
  const int32_t x0 = PenX;
  const bool capital = !s.empty() && s[0] >= 'A' && s[0] <= 'Z';
  Font(a, g);
  // With subscripts switched off the text is drawn literally, underscores and control characters
  // included.
  if (!Preferences.DisplaySubscripts) {
    DrawString(s);
    return;
  }
  const TColorValue entryColor = Fonts().Color;
  // Measured once, before any size change, so that raising and lowering use the same units however
  // small the current font is.
  const int32_t ux = UX(), uy = UY(), lh = H();
  bool sub = false, sub10 = false, sup = false;
  int32_t superStart = PenX;
  std::string run;
  auto flush = [&] {
    DrawString(run);
    run.clear();
  };
  auto raise = [&](int32_t n) { MoveSK(0, -n * uy); };
  auto lower = [&](int32_t n) { MoveSK(0, n * uy); };
  // Does nothing outside a subscript, so the cases below can call it without testing first.
  auto endSub = [&] {
    if (!sub) return;
    raise(a / 2 - 2);
    Font(a, g);
    sub = false;
  };
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    // Outside a shift these signs need no font or position change, so they join the run. Inside
    // one they reach the switch, where they may end it.
    const bool quiet = !sub && !sup && (c == '\'' || c == '*' || c == '+' || c == '-' || c == '/' || c == 150 || c == ']');
    if (quiet) {
      // Nothing changes state: the character joins the text drawn in one piece.
      run += static_cast<char>(c);
      ++i;
      continue;
    }
    // Each character with a case of its own in the switch must be listed here too. Otherwise the
    // text collected before it would be drawn after the font or pen had changed, in the wrong size
    // or place.
    if (c == 5 || c == 6 || c == 10 || c == 11 || c == 16 || c == 17 || c == 24 || c == 25 || c == '\'' ||
        c == '*' || c == '+' || c == '-' || c == '/' || c == 150 || ((c == 'E' || c == 'e') && kind == bkExponentNumber) ||
        c == '\\' || c == ']' || c == '_' || c == '|' || c == 160 || c == 165)
      flush();
    switch (c) {
      // Code 5 opens raised text and code 6 closes it. Both move the pen by the same amount, at
      // size 12 by 12 / 2 - 4 = 2 units, so the text after it is back on the line. An open
      // subscript is closed first, or the two shifts would add up.
      case 5:
        if (sub10) {
          raise(a / 2 - 2);
          sub10 = false;
        }
        if (sub) {
          raise(a / 2 - 2);
          sub = false;
        }
        sup = true;
        Font(a - 3, g);
        raise(a / 2 - 4);
        break;
      case 6:
        sup = false;
        lower(a / 2 - 4);
        Font(a, g);
        sub = false;
        break;
      // Codes 10 and 11 are a matching pair for lowered text: at size 12 each moves the pen by 12
      // / 2 - 2 = 4 units, down and then up.
      case 10:
        sub10 = true;
        Font(a - 3, g);
        lower(a / 2 - 2);
        break;
      case 11:
        sub10 = false;
        raise(a / 2 - 2);
        Font(a, g);
        sub = false;
        break;
      case 16:
        g = 5;
        Font(a, 5);
        break;
      case 17:
        g = 0;
        Font(a, 0);
        break;
      case 24:
      case 25:
        g = 0;
        SetColor(c == 24 ? kUnitsBlue : kBlack);
        Font(a, 0);
        break;
      case '\'':
        endSub();
        DrawString("'");
        break;
      case '*':
      case '+':
      case '-':
      case '/':
      case 150:
        // An operator ends the subscript, so in "x_1+y" the plus and the y stand on the line
        // again. With f3 set, which DrawFormattedEqn takes from HasOperatorChar, the operator
        // stays part of the subscript.
        if (sub && !f3) {
          raise(a / 2 - 1);
          sub = false;
          Font(a, g);
        }
        DrawString(std::string(1, static_cast<char>(c)));
        break;
      case '\\':
        if (next == '_' || next == '^') {
          // The accent spans from x0 to the pen, that is, over everything drawn by this call so
          // far, so the mark must follow its letters in the text. It takes the current text
          // colour, and the pen width is put back for the strokes of later boxes.
          TAccentStroke stroke = next == '_'
                                     ? BarAccentStroke('G', x0, ux, PenX - x0 + 1, PenY + (capital ? 0 : 1))
                                     : HatAccentStroke('G', x0, ux, PenX - x0, PenY - 1 + (capital ? 0 : 1),
                                                       Fonts().GetFontHeight("gh"));
          if (TCanvas* canvas = Fonts().Canvas; canvas && !stroke.Points.empty()) {
            const int32_t width = canvas->PenWidth();
            canvas->SetPen(Fonts().Color, std::max(stroke.PenWidth, 1));
            canvas->Polyline(stroke.Points);
            canvas->SetPen(Fonts().Color, width);
          }
          endSub();
          i += 2;
          continue;
        }
        if (next == '.' || next == ':') {
          const int32_t r = std::max(1, static_cast<int32_t>(std::lround((PixelsPerInch() / 96) * Fonts().BaseSize / 10.0)));
          const int32_t mid = x0 + (PenX - x0) / 2;
          if (next == '.') {
            Dot(mid, PenY, r, kBlack);
          } else {
            Dot(mid - 2 * r, PenY, r, kBlack);
            Dot(mid + 2 * r, PenY, r, kBlack);
          }
          endSub();
          i += 2;
          continue;
        }
        DrawString("\\");
        break;
      case ']':
        if (sup) {
          lower(a / 2 - 4);
          Font(a, g);
          sub = false;
        } else {
          endSub();
        }
        DrawString("]");
        break;
      // Remembers where the superscript starts, so that a following underscore can return there.
      case '|':
        Font(a - 3, 0);
        MoveSK(ux, -lh / 3);
        sup = true;
        superStart = PenX;
        break;
      case 160:
        Font(a, g);
        MoveSK(0, -lh / 3);
        sub = false;
        break;
      case 165:
        Font(a, 5);
        DrawString(std::string(1, static_cast<char>(165)));
        break;
      case '_':
        // A subscript after a superscript goes under it: for "x|2_1" the pen drops the lh / 3 that
        // the bar raised it and returns to where the 2 began, before the 1 is lowered in turn.
        if (sup) {
          MoveSK(ux, lh / 3);
          sup = false;
          PenX = superStart;
        }
        // A further underscore inside a subscript does not lower the pen again but writes the
        // argument separator. With a comma as separator, "k_1_2" shows k with the subscript "1,2".
        if (sub && i + 1 < s.size()) {
          DrawString(std::string(1, ArgumentSeparator));
          g = f2 ? 5 : 0;
          Font(a - 3, g);
          break;
        }
        g = f1 ? 5 : 0;
        sub = true;
        // The two marker characters are erased and the index stays put, so the next turn reads the
        // character that moved into this place. If the rest is reported as Greek, the text from
        // the second character on is replaced by what FormatVarName left in rest and drawn in
        // style 5, at full size and on the line.
        if (next == '@') {
          s.erase(i, 2);
          std::string rest = s.substr(std::min<size_t>(1, s.size()));
          bool greek = false;
          FormatVarName(rest, 30, greek);
          if (greek) {
            s = s.substr(0, 1) + rest;
            if (s.size() > 31) s.resize(31);
            g = 5;
          }
          Font(a, g);
          sub = false;
          continue;  // the character now here is read again
        }
        Font(a - 3, g);
        MoveSK(ux, lh / 3);
        break;
      default:
        // Writes an exponent as a power of ten: "2.5E-3" becomes 2.5, a smaller x, 10, and a
        // raised -3. The uy added before the x is taken back after it. At size 12 the exponent
        // rises by 12 / 2 - 3 = 3 units.
        if ((c == 'E' || c == 'e') && kind == bkExponentNumber) {
          Font(a - 2, g);
          MoveSK(3 * ux, uy);
          DrawString("x");
          MoveSK(3 * ux, -uy);
          Font(a, g);
          DrawString("10");
          Font(a - 3, g);
          MoveSK(2 * ux, (3 - a / 2) * uy);
        } else {
          run += static_cast<char>(c);
        }
        break;
    }
    ++i;
  }
  flush();
  // Codes 24 and 25 change the colour inside the text; this keeps that change from reaching
  // whatever is drawn next.
  if (Fonts().Color != entryColor) SetColor(entryColor);
}

void TFormattedView::InverttheRect(const TRect& r, int32_t dx, int32_t dy) {
  if (TCanvas* canvas = Fonts().Canvas) canvas->InvertRect({r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy});
}

// Box rectangles are relative to x and y, to which the equation's own offsets are added. The
// caller starts depth at 0. On return the first box's rectangle has become the extent of the whole
// chain, so a second call on the same chain would widen it again.
void TFormattedView::DrawFormattedEqn(TFormatBox* first, int32_t x, int32_t y, int32_t& depth, TEquationRec* eq) {
  if (!first) return;
  if (eq) {
    int32_t dx = eq->Side().LayoutA, dy = eq->Side().LayoutB;
    if (Printing) {
      dx = RoundDiv(dx, PrintPixelsPerInchX);
      dy = RoundDiv(dy, PrintPixelsPerInch);
    }
    x += dx;
    y += dy;
  }
  TCanvas* canvas = Fonts().Canvas;
  const int32_t ux = UX(), uy = UY(), lh = H();
  // Starts from the first box with a margin of 3 at the sides and 1 above and below. Only the
  // right edge grows in the loop; top and bottom stay those of the first box, which must therefore
  // already span the full height.
  TRect running{first->Rect.Left - 3, first->Rect.Top - 1, first->Rect.Right + 3, first->Rect.Bottom + 1};
  for (TFormatBox* b = first; b; b = b->Next) {
    MoveTOSK(x + b->Rect.Left, y + b->Rect.Top);
    const int32_t w = b->Rect.Right - b->Rect.Left;
    const int32_t hb = b->Rect.Bottom - b->Rect.Top;
    const int32_t h = b->Height;
    // The signs are plain characters shown in style 5. The previous font is selected again
    // afterwards, so the change does not leak into the next box.
    auto symbolSign = [&](const std::string& sign, int32_t dy) {
      const int32_t size = Fonts().CurrentSize, style = Fonts().CurrentStyle;
      Font(b->FontSize, 5);
      MoveSK(0, dy);
      DrawString(sign);
      Font(size, style);
    };
    switch (b->Kind) {
      case bkText:
      case bkBreak:
      case bkUnits:
        if (b->FontSize > 0) {
          Font(b->FontSize, b->Style);
          DrawUnderScoreString(b->Text, b->FontSize, b->Style, b->Kind, b->NameFlag1, b->NameFlag2,
                               b->HasOperatorChar);
        }
        break;
      case bkExponentNumber:
        MoveSK(0, 2 * uy);
        if (b->FontSize > 0) {
          Font(b->FontSize, b->Style);
          DrawUnderScoreString(b->Text, b->FontSize, b->Style, b->Kind, b->NameFlag1, b->NameFlag2,
                               b->HasOperatorChar);
        }
        break;
      case bkFractionBar:
      case bkMainFractionBar:
        MoveSK(0, -3 * uy);
        LineToSK(b->Width, 0);
        break;
      // Drawn from right to left as one joined stroke: with w = 60 and hb = 24, the bar runs 48
      // left, then come the steps (-6, 24), (-4, -12) and (-3, 3).
      case bkRadical:
        MoveSK(w, 4 * uy - lh);
        LineToSK(-(w - hb / 2), 0);
        LineToSK((-hb) / 4, hb);
        LineToSK((-hb) / 6, (-hb) / 2);
        LineToSK((-hb) / 8, hb / 8);
        break;
      // Odd depths get square brackets and even depths arcs, so nested pairs alternate. The right
      // side tests depth before lowering it and so matches its partner. The test is against zero,
      // not one, because depth can fall below 0 when DrawWrappedEqn draws a later piece, and -1 %
      // 2 is -1.
      case bkLeftParen:
        ++depth;
        if (depth % 2 != 0) {
          MoveSK(4 * ux, 5 * uy - lh);
          LineToSK(-3 * ux, 0);
          LineToSK(0, h);
          LineToSK(3 * ux, 0);
        } else if (canvas) {
          const int32_t c = x + (b->Rect.Left + b->Rect.Right) / 2;
          canvas->Arc({x + b->Rect.Left + 2 * ux, y + b->Rect.Top, x + b->Rect.Right + 2 * ux, y + b->Rect.Bottom},
                      {c + ux, y + b->Rect.Top}, {c + ux, y + b->Rect.Bottom});
        }
        break;
      case bkRightParen:
        if (depth % 2 != 0) {
          MoveSK(ux, 5 * uy - lh);
          LineToSK(3 * ux, 0);
          LineToSK(0, h);
          LineToSK(-3 * ux, 0);
        } else if (canvas) {
          const int32_t c = x + (b->Rect.Left + b->Rect.Right) / 2;
          // The start and end points are swapped compared with the left parenthesis, which selects
          // the opposite half of the ellipse.
          canvas->Arc({x + b->Rect.Left - ux, y + b->Rect.Top, x + b->Rect.Right - ux, y + b->Rect.Bottom},
                      {c - ux, y + b->Rect.Bottom}, {c - ux, y + b->Rect.Top});
        }
        --depth;
        break;
      case bkAbsBar:
        MoveSK(3 * ux, 2 * uy - lh);
        LineToSK(0, h);
        break;
      case bkIntegralSign: symbolSign(std::string(1, static_cast<char>(242)), -2 * uy); break;
      case bkSumSign: symbolSign("S", 0); break;
      case bkProductSign: symbolSign("P", 0); break;
      case bkPi: symbolSign("p", -uy); break;
      case bkLineBracket:
        MoveSK(4 * ux, 5 * uy - lh);
        LineToSK(0, h);
        break;
      default: break;
    }
    running.Right = std::max(running.Right, b->Rect.Right);
  }
  first->Rect = running;
}

// Works on at most 30 characters. With subscripts on, "a[i]" becomes "a_i" followed by code 11, so
// DrawUnderScoreString lowers the index and comes back up at the bracket.
void TFormattedView::DrawFuncName(const std::string& text, int32_t style) {
  std::string name = text.substr(0, std::min<size_t>(text.size(), 30));
  if (Preferences.DisplaySubscripts) {
    name = ReplaceInName(name, '[', "_");
    if (size_t close = name.find(']'); close != std::string::npos) name[close] = static_cast<char>(11);
  }
  DrawUnderScoreString(name, Fonts().BaseSize, style, bkText, false, false, false);
  if (name.find('_') != std::string::npos) MoveSK(0, -(H() / 3));
  if (name.find('|') != std::string::npos) MoveSK(UX(), H() / 3);
  Font(Fonts().BaseSize, 0);
}

// Each record takes at most one bookmark, the next one in the list if its line is at or before the
// record's. Records must therefore be added in text order. The record keeps the address of the
// element inside Bookmarks, so it holds only as long as that element is not moved.
void TFormattedView::AddRecord(TFmtLayoutRec rec, int32_t line) {
  if (NextBookmark >= 0 && NextBookmark < static_cast<int32_t>(Bookmarks.size()) &&
      Bookmarks[static_cast<size_t>(NextBookmark)].Line <= line) {
    TBookmarkRec& mark = Bookmarks[static_cast<size_t>(NextBookmark)];
    // Takes the top of the record before this one, or 1 when this is the first.
    mark.Reserved = FmtLayoutList.empty() ? 1 : FmtLayoutList.back().Bounds.Top;
    rec.Bookmark = &mark;
    ++NextBookmark;
  }
  FmtLayoutList.push_back(rec);
}

namespace {

int32_t EditorLine(int32_t position) {
  TEquationsEditor& editor = EquationsEditor();
  return editor.LineFromChar(std::max(position, 0));
}

// The header argument list's entry for each parameter, in order.
std::vector<int32_t> ArgumentEntries(const TArgListRec* list) { return list ? list->Words : std::vector<int32_t>(); }

}  // namespace

int32_t EquationsLineOf(const TEquationRec* eq) { return eq ? EditorLine(eq->FromChar) : 0; }

void TFormattedView::DrawArgumentList(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                                      const std::string& colon, int32_t x, int32_t dx, int32_t dy) {
  Font(Fonts().BaseSize, 0);
  DrawString(" (");
  // The caller has already advanced past the header's line, so its top is one step above
  // PrintLine. Returning to lineTop after each name undoes the vertical shift that a subscript may
  // leave.
  int32_t lineTop = PrintLine - Step() + dy;
  auto group = [&](const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
      std::string text = names[i];
      bool greek = false;
      // FormatVarName may rewrite its argument, and only the Greek answer is wanted here, so it
      // gets a copy.
      std::string probe = text;
      FormatVarName(probe, 30, greek);
      DrawFuncName(text, greek ? 5 : 0);
      Font(Fonts().BaseSize, 0);
      MoveTOSK(PenX, lineTop);
      if (i + 1 < names.size()) {
        DrawString(std::string(1, ArgumentSeparator) + " ");
        // Wraps only when printing, and only after a separator, so a name is never split. lineTop
        // is computed anew because AdvanceY may have moved to another page.
        if (Printing && PenX > PageWidth - 2 * PrintRightMargin) {
          AdvanceY(Step());
          lineTop = PrintLine - Step() + dy;
          const int32_t indent = PrintCanvas ? PrintCanvas->TextWidth("Procedure   ") : 0;
          MoveTOSK(x + dx + indent, lineTop);
        }
      }
    }
  };
  group(inputs);
  if (!outputs.empty()) {
    DrawString(colon);
    group(outputs);
  }
  Font(Fonts().BaseSize, 0);
  DrawString(")");
}

// The caller must place PenY at the top of the line first, since it is read here as the vertical
// position. The offsets come in pairs: values 0 and 1 for the header, 2 and 3 for the End line.
void TFormattedView::DrawFuncHeader(bool header, int32_t x, int32_t n) {
  TFuncProcRec* r = FuncProcAt(n);
  if (!r) return;
  PenX = x;
  const int32_t y = PenY;
  const size_t k = header ? 0 : 2;
  int32_t dx = r->LayoutValues[k], dy = r->LayoutValues[k + 1];
  if (Printing) {
    dx = RoundDiv(dx, PrintPixelsPerInchX);
    dy = RoundDiv(dy, PrintPixelsPerInch);
  }
 MoveTOSK(x + dx, y + dy);
  // The record's right edge is this header's own, not the widest item so far.
  const int32_t widestBefore = RightmostX;
  RightmostX = 0;
  Font(Fonts().BaseSize, 0);
  DrawString(!header ? "End" : r->OutputCount > 0 ? "Procedure" : "Function");
  MoveSK(10 * UX(), 0);
  DrawFuncName(r->Name, 1);
  int32_t bottom = y + H();
  if (header) {
    // The parameters: Locals[1..] inputs, then outputs; an entry below 0 is
    // left out, above 0 names a string value.
    const std::vector<int32_t> entries = ArgumentEntries(r->HeaderArgList.get());
    std::vector<std::string> inputs, outputs;
    const int32_t total = r->ParameterCount + r->OutputCount;
    for (int32_t i = 1; i <= total && i < static_cast<int32_t>(r->Locals.size()); ++i) {
      // Entries count from 0 and Locals from 1, so parameter 1 reads entry 0. A missing entry
      // counts as 0, and the parameter then appears under its own name.
      const int32_t v = static_cast<size_t>(i - 1) < entries.size() ? entries[static_cast<size_t>(i - 1)] : 0;
      if (v < 0) continue;
      const std::string text = v > 0 ? GetStringValue(v) : r->Locals[static_cast<size_t>(i)]->Name;
      (i <= r->ParameterCount ? inputs : outputs).push_back(text);
    }
    const int32_t before = PrintLine;
    DrawArgumentList(inputs, outputs, " : ", x, dx, dy);
    bottom = y + H() + (PrintLine - before);
    std::vector<std::string> common;
    for (size_t i = 1; i < r->Locals.size(); ++i)
      if (r->Locals[i] && r->Locals[i]->UnitsMark == 0) common.push_back(r->Locals[i]->Name);
    if (!common.empty()) {
      AdvanceY(Step());
      MoveTOSK(x + dx, PrintLine + dy);
      DrawString("$Common ");
      for (size_t i = 0; i < common.size(); ++i) {
        DrawString(i == 0 ? " " : std::string(1, ArgumentSeparator) + " ");
        PenY = PrintLine + dy;
        bool greek = false;
        std::string probe = common[i];
        FormatVarName(probe, 30, greek);
        DrawFuncName(common[i], greek ? 5 : 0);
      }
      AdvanceY(Step());
      bottom += 2 * H();
    }
  }
  TFmtLayoutRec rec;
  // The bounds are kept without the offsets: the text was drawn at x + dx, so dx is taken off the
  // right edge. InverttheRect adds both offsets back.
  rec.Bounds = {x - 3, y - 4, RightmostX - dx + 3, bottom + 4};
  RightmostX = std::max(RightmostX, widestBefore);
  // The sign tells the two lines of a routine apart: routine 3 files 3 for its header and -3 for
  // its End line.
  rec.RoutineIndex = header ? n : -n;
  AddRecord(rec, EditorLine(header ? r->HeaderFrom : r->EndPosition));
  uint8_t& mark = r->LayoutFlags[header ? 0 : 1];
  if (mark && !Printing && !CopyingToClipboard) InverttheRect(FmtLayoutList.back().Bounds, dx, dy);
  if (ClearMarksWhenDrawn) mark = 0;
}

void TFormattedView::DrawBlockHeader(bool header, int32_t x, int32_t y) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit) return;
  PenX = x;
  const size_t k = header ? 0 : 2;
  int32_t dx = unit->DisplayOffsets[k], dy = unit->DisplayOffsets[k + 1];
  if (Printing) {
    dx = RoundDiv(dx, PrintPixelsPerInchX);
    dy = RoundDiv(dy, PrintPixelsPerInch);
  }
  MoveTOSK(PenX + dx, y + dy);
  const int32_t left = x;
  Font(Fonts().BaseSize, 0);
  DrawString(!header ? "END" : unit->IsSubprogram ? "SUBPROGRAM" : "MODULE");
  MoveSK(10 * UX(), 0);
  DrawFuncName(unit->Name, 1);
  if (header && unit->HeaderArgList) {
    std::vector<std::string> inputs, outputs;
    const std::vector<int32_t> entries = ArgumentEntries(unit->HeaderArgList.get());
    const int32_t total = unit->InputCount + unit->OutputCount;
    for (int32_t i = 1; i <= total && i <= kMaxUnitArguments; ++i) {
      const int32_t v = static_cast<size_t>(i - 1) < entries.size() ? entries[static_cast<size_t>(i - 1)] : 0;
      if (v < 0) continue;
      // The variable number counts from 1, hence the range test and the - 1. If it is out of range
      // an empty name is still added, which keeps the argument's place between the separators.
      const int32_t var = unit->ArgumentVariables[static_cast<size_t>(i)];
      std::string text;
      if (v > 0) {
        text = GetStringValue(v);
      } else if (var >= 1 && var <= static_cast<int32_t>(unit->Variables.size())) {
        text = unit->Variables[static_cast<size_t>(var - 1)].Name;
      }
      (i <= unit->InputCount ? inputs : outputs).push_back(text);
    }
    DrawArgumentList(inputs, outputs, unit->HeaderColon ? " : " : std::string(1, ArgumentSeparator) + " ", x, dx,
                     dy);
  }
  TFmtLayoutRec rec;
  rec.Bounds = {left - 3, y - 4, PenX - dx + 3, y + H() + 4};
  rec.UnitIndex = header ? unit->UnitIndex : -unit->UnitIndex;
  AddRecord(rec, EditorLine(header ? unit->TextFrom : unit->TextTo));
  uint8_t& mark = unit->DisplayMarks[header ? 0 : 1];
  if (mark && !Printing && !CopyingToClipboard) InverttheRect(FmtLayoutList.back().Bounds, dx, dy);
  if (ClearMarksWhenDrawn) mark = 0;
}

}  // namespace ombrel
