// Quoted comments in the formatted equations: placed beside, before or between
// the equations, drawn with their own small markup (subscripts, superscripts,
// accents over a word, units with exponents, tabs) and wrapped at the margin.
// Members of TFormattedView (equations/FormattedView.h).
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "compiler/SourceReader.h"
#include "core/CharTables.h"
#include "core/ColorTable.h"
#include "core/DisplayFonts.h"
#include "core/DrawingPrimitives.h"
#include "core/Preferences.h"
#include "core/WindowLinks.h"
#include "equations/FormattedView.h"
#include "printing/PrintServices.h"

namespace ombrel {

// Copies the text and puts '^' between a letter and the exponent that follows it, but only inside
// square brackets, so DrawComment raises it: "[s-1]" becomes "[s^-1]" and "[m/s2]" becomes
// "[m/s^2]", while "x2" outside brackets stays as typed. A ']' without an opening one leaves the
// depth at 0, and a letter already followed by '^' gets no second one.
std::string MarkCommentUnits(const std::string& text) {
  std::string out;
  int32_t depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    out += c;
    if (c == '[') ++depth;
    if (c == ']' && depth > 0) --depth;
    if (depth == 0 || !std::isalpha(static_cast<unsigned char>(c)) || i + 1 >= text.size()) continue;
    const char n = text[i + 1];
    const bool digitNext = std::isdigit(static_cast<unsigned char>(n)) || n == DecimalSeparator;
    const bool minusDigit =
        n == '-' && i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 2]));
    if (digitNext || minusDigit) out += '^';
  }
  return out;
}

namespace {

// Positions outside the text still give comparable lines: -1 before the start and 999999 past the
// end, so the comparisons in DrawCommentsUpTo need no special cases.
int32_t EditorLineOf(int32_t position) {
  if (position < 0) return -1;
  TEquationsEditor& editor = EquationsEditor();
  if (position >= editor.TextLength()) return 999999;
  return editor.LineFromChar(position);
}

// True when only blanks stand between i and a carriage return, the end of the text or the tenth
// character looked at. DrawComment uses it to avoid wrapping just to carry trailing blanks onto a
// new line.
bool IsBlankAhead(const std::string& s, size_t i) {
  for (size_t k = i; k < s.size() && k < i + 10; ++k) {
    const char c = s[k];
    if (c == '\r') return true;
    if (c != ' ' && c != '\t' && c != '\n') return false;
  }
  return true;
}

}  // namespace

// Sets the canvas font directly, so the caller has to restore the formula font afterwards, as
// DrawCommentsUpTo does at its end. The kind is 0 for plain comments and 1 for those marked with
// '!'.
void TFormattedView::SelectCommentFont(int32_t kind, bool small) {
  const size_t k = static_cast<size_t>(std::clamp(kind, 0, 1));
  int32_t style = 0;
  if (Printing) {
    // The screen and print preferences number their styles differently: a stored 1 gives style 1
    // here but style 2 in the screen table.
    static constexpr int32_t printed[4] = {0, 1, 2, 4};
    style = printed[std::clamp<int32_t>(Preferences.PrintCommentStyle[k], 0, 3)];
  } else {
    static constexpr int32_t screen[4] = {0, 2, 1, 4};
    style = screen[std::clamp<int32_t>(Preferences.CommentStyle[k], 0, 3)];
  }
  // Small is the script size, in whole points: a base of 12 gives 84 / 8 = 10. The clamp to 6..28
  // below applies to both sizes.
  const int32_t size = small ? Fonts().BaseSize * 7 / 8 : Fonts().BaseSize;
  // Comments take the printer's face on every output; the formatting cache
  // keeps the formula face, so this font is made apart from it.
  std::optional<TFontDescription> slot;
  const int32_t ppi = Printing ? PrintPixelsPerInch : ScreenPixelsPerInch();
  const int32_t face = Preferences.PrinterFont > 0 ? Preferences.PrinterFont : Fonts().FaceIndex;
  TTextFontSelection sel = SelectTextFont(slot, face, ppi > 0 ? ppi / 96.0 : 1.0, std::clamp(size, 6, 28), 0, 0, 0, style);
  if (TCanvas* canvas = Fonts().Canvas) canvas->SetFont(sel.Font, Fonts().Color);
}

int32_t TFormattedView::CommentWidth(const std::string& text, int32_t) {
  return Fonts().Canvas ? Fonts().Canvas->TextWidth(text) : 0;
}

// Draws the comments that start no later than b + 1 and have not been passed yet. The cursor lives
// in pass_ and moves on even for skipped records, so each comment is considered once per pass and
// CommentRecords has to be ordered by First. Results go back through pass_.commentWidth and
// pass_.beside, which are reset on entry.
void TFormattedView::DrawCommentsUpTo(int32_t a, int32_t b) {
  pass_.commentWidth = 0;
  pass_.beside = false;
  const std::string& source = pass_.text;
  // The lines are looked up only when a comment is due: most calls draw none.
  int32_t nextLine = -2, prevLine = -2;
  // Compared in 64 bits because b may be as large as INT_MAX, where b + 1 would overflow.
  while (pass_.commentCursor < CommentRecords.size() &&
         static_cast<int64_t>(CommentRecords[pass_.commentCursor].First) <= static_cast<int64_t>(b) + 1) {
    const size_t index = pass_.commentCursor++;
    TCommentRec& rec = CommentRecords[index];
    if (!rec.QuoteComment) continue;
    if (CopyingToClipboard && !rec.Selected) continue;
    // Keeps the substr below within the source. First and Last are the delimiters and are left out
    // of the text: First 10 and Last 15 give the four characters 11 to 14.
    if (rec.First < 0 || rec.Last > static_cast<int32_t>(source.size()) || rec.Last <= rec.First) continue;
    std::string text = source.substr(static_cast<size_t>(rec.First) + 1, static_cast<size_t>(rec.Last - rec.First - 1));
    const int32_t kind = rec.Bang ? 1 : 0;
    if (rec.Bang && !text.empty() && text[0] == '!') text.erase(0, 1);
    if (pass_.colorsOn) SetColor(PlotColor(Preferences.CommentColor[static_cast<size_t>(kind)]));
    SelectCommentFont(kind, false);
    // -2 means not looked up yet; EditorLineOf cannot return it, as its lowest result is -1.
    if (nextLine == -2) {
      nextLine = b >= INT_MAX - 2 ? 999999 : EditorLineOf(b + 1);
      prevLine = a < 0 ? -1 : EditorLineOf(a - 1);
    }
    const int32_t line = EditorLineOf(rec.First);
    int32_t x = pass_.leftX, y = PrintLine;
    bool beside = true;
    // Same line as the equation before: the comment goes to the right of that equation, near its
    // middle height. This test comes first, so a comment sharing a line with both neighbours
    // trails the earlier one.
    if (line == prevLine) {
      pass_.trailingX = pass_.prevRect.Right + 10 * UX();
      x = pass_.trailingX + pass_.keptCommentWidth;
      y = (pass_.prevRect.Top + pass_.prevRect.Bottom) / 2 - H() / 4 - UY() - 3;
      // A comment may not start below the current print line. When it is held there it counts as
      // standing on its own, so the line is advanced after it.
      if (y > PrintLine) {
        y = PrintLine;
        beside = false;
      }
    } else if (line >= nextLine) {
      if (pass_.pending) {
        AdvanceY(Step());
        pass_.pending = false;
      }
      pass_.trailingX = 0;
      y = PrintLine;
    } else {
      if (pass_.pending) {
        AdvanceY(Step());
        pass_.pending = false;
        pass_.commentWidth = 0;
      }
      pass_.trailingX = pass_.keptCommentWidth = 0;
      y = PrintLine;
      beside = false;
    }
    const bool trailing = line == prevLine;
    const int32_t width = DrawComment(index, text, x, y);
    if (beside) {
      pass_.commentWidth = width + (trailing ? 30 : 15) * UX();
      pass_.beside = !trailing;
    }
    // A comment ending in a line break has already been advanced past by DrawComment, so advancing
    // again here would double the gap.
    const bool endsInBreak = !text.empty() && (text.back() == '\r' || text.back() == '\n');
    if (!beside && !endsInBreak) AdvanceY(2 * Step());
    if (rec.Selected && !Printing && !CopyingToClipboard)
      InverttheRect({rec.Rectangle[0], rec.Rectangle[1], rec.Rectangle[2], rec.Rectangle[3]}, rec.Attributes[0],
                    rec.Attributes[1]);
    if (ClearMarksWhenDrawn) rec.Selected = 0;
  }
  // SelectCommentFont and the comment colour have changed the canvas; equations drawn next need
  // the formula font and black.
  Font(Fonts().CurrentSize, Fonts().CurrentStyle);
  if (pass_.colorsOn) SetColor(kBlack);
}

// Lays the text out character by character from (x, y), interpreting the markup as it goes, and
// returns the width of the widest line. PenX and PenY hold the layout position; the comment's own
// offset is added only when drawing, so wrapping and the stored rectangle do not depend on it.
int32_t TFormattedView::DrawComment(size_t index, const std::string& raw, int32_t x, int32_t y) {
  TCommentRec& rec = CommentRecords[index];
  TCanvas* canvas = Fonts().Canvas;
  const int32_t ppi = PixelsPerInch();
  const int32_t screenPpi = std::max(ScreenPixelsPerInch(), 1);
  int32_t tab = 20, rightMargin = 40, leftMargin = 0, pageWidth = ClientWidth;
  if (Printing) {
    tab = static_cast<int32_t>(std::lround(20.0 * PrintPixelsPerInchX / screenPpi));
    if (tab <= 0) tab = PrintPixelsPerInchX * 3 / 8;
    rightMargin = PrintRightMargin;
    leftMargin = PrintLeftMargin;
    pageWidth = PageWidth;
  }
  tab = std::max(tab, 1);
  // Script shifts follow the font size: at base size 12 a subscript drops 5 UY() and a superscript
  // rises 2.4 UY(), rounded.
  const int32_t drop = static_cast<int32_t>(std::lround(5.0 * UY() * Fonts().BaseSize / 12));
  const int32_t rise = static_cast<int32_t>(std::lround(Fonts().BaseSize * UY() / 5.0));
  // The offsets are kept in 96 per inch units, so printing scales them: 48 becomes 300 at 600 per
  // inch.
  int32_t offX = rec.Attributes[0], offY = rec.Attributes[1];
  if (Printing) {
    offX = static_cast<int32_t>(std::lround(offX * PrintPixelsPerInchX / 96.0));
    offY = static_cast<int32_t>(std::lround(offY * PrintPixelsPerInch / 96.0));
  }
  // Several comments can be given the same spot. One that would start inside the previous comment
  // on the same top line is moved to its right, with a gap of 12 pixels at 96 per inch.
  if (LastCommentRect.Top == y && LastCommentRect.Right > x) x = LastCommentRect.Right + 25 * ppi / 96 / 2;

  std::string s = MarkCommentUnits(raw);
  // Drops a leading unit in brackets when units are shown with the variables. Without a closing
  // bracket the whole text goes.
  if (ShowUnitsOfVariables && !s.empty() && s[0] == '[') {
    const size_t close = s.find(']');
    s.erase(0, close == std::string::npos ? s.size() : close + 1);
  }
  const int32_t kind = rec.Bang ? 1 : 0;
  const int32_t dotR = std::max(ppi / 96, 1);
  // Start of wrapped lines. A line break typed in the comment returns to pass_.leftX instead.
  const int32_t continueX = pass_.trailingX > 0 ? pass_.leftX + pass_.trailingX + pass_.keptCommentWidth : pass_.leftX;
  const int32_t lineStep = Printing ? Step() : Step() * 4 / 3;

  PenX = x;
  PenY = y;
  const int32_t x0 = x, y0 = y;
  int32_t widest = x;
  int32_t lineTop = y;
  int32_t wordStart = x;
  enum { kNone, kSub, kSup } script = kNone;
  int32_t scriptParens = 0;
  int32_t baseY = y;
  std::vector<bool> drawnBrackets;  // per open "[": drawn as itself
  auto drawChar = [&](char c) {
    const std::string t(1, c);
    if (canvas) canvas->TextOut(PenX + offX, PenY + offY, t);
    PenX += std::max(CommentWidth(t, kind), 0);
    widest = std::max(widest, PenX);
    RightmostX = std::max(RightmostX, PenX + offX);
  };
  // Has to run before the pen moves to another line, since it puts PenY back on the baseline saved
  // by startScript.
  auto endScript = [&] {
    if (script == kNone) return;
    script = kNone;
    PenY = baseY;
    SelectCommentFont(kind, false);
  };
  auto startScript = [&](bool sub) {
    script = sub ? kSub : kSup;
    scriptParens = 0;
    baseY = PenY;
    SelectCommentFont(kind, true);
    PenY += sub ? drop : -rise;
    if (sub && !Printing) PenX += UX();
  };
  auto newLine = [&] {
    endScript();
    AdvanceY(lineStep);
    PenY = lineTop = PrintLine;
    baseY = PenY;
    PenX = wordStart = continueX;
  };
  // Marks the word already drawn, from wordStart to PenX, without moving the pen; this is why the
  // accent is written after its word, as in "Q_dot". With a word from 100 to 110 and dotR 1,
  // "ddot" puts its dots at 103 and 107.
  auto accentOverWord = [&](const std::string& accent) {
    const int32_t mid = wordStart + (PenX - wordStart) / 2;
    const TColorValue color = Fonts().Color;
    if (accent == "dot" || accent == "ddot") {
      auto dot = [&](int32_t cx) {
        if (!canvas) return;
        canvas->SetPen(color, 1);
        canvas->SetBrush(color, TBrushStyle::Solid);
        canvas->Ellipse({cx - dotR + offX, lineTop - dotR + offY, cx + dotR + 1 + offX, lineTop + dotR + 1 + offY});
        canvas->SetBrush(kWhite, TBrushStyle::Clear);
      };
      if (accent == "dot") {
        dot(mid);
      } else {
        dot(mid - 2 * dotR);
        dot(mid + 2 * dotR);
      }
      return;
    }
    if (!canvas) return;
    canvas->SetPen(color, 1);
    if (accent == "bar") {
      canvas->Polyline({{wordStart + offX, lineTop + offY}, {PenX + offX, lineTop + offY}});
    } else {
      canvas->Polyline({{wordStart + offX, lineTop + 3 + offY}, {mid + offX, lineTop + offY}, {PenX + offX, lineTop + 3 + offY}});
    }
  };
  // An estimate: markup characters are measured too, and in whichever font is selected at the
  // moment.
  auto restWidth = [&](size_t i) { return CommentWidth(s.substr(i), kind); };

  bool wantBreak = false;
  // Starts on a fresh line if too little room is left. With a page width of 800 and a margin of 40
  // that means beyond 700 with more than 40 still to draw.
  if (!s.empty() && PenX > pageWidth - rightMargin * 5 / 2 && restWidth(0) > rightMargin) {
    PenX = wordStart = pass_.leftX + leftMargin;
    AdvanceY(lineStep);
    PenY = lineTop = baseY = PrintLine;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Stays set until a break is made, so the line runs on to the next blank or operator rather
    // than being cut at once.
    if (!wantBreak && PenX > pageWidth - rightMargin * 5 / 2 && restWidth(i) > rightMargin) wantBreak = true;
    if (wantBreak && !IsBlankAhead(s, i)) {
      const bool breakChar = c == '\t' || c == '\r' || c == '\n' || c == ' ';
      const bool breakOperator = c == '*' || c == '+' || c == '-';
      // The blank is swallowed by the break, and a "\r\n" pair counts as one.
      if (breakChar) {
        wantBreak = false;
        newLine();
        if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        continue;
      }
      // The operator stays at the end of the old line.
      if (breakOperator) {
        wantBreak = false;
        drawChar(c);
        newLine();
        continue;
      }
      // A word too long for the line is cut, its letter carried over.
      if (PenX >= pageWidth - rightMargin && PenX > continueX) {
        wantBreak = false;
        newLine();
      }
    }
    switch (c) {
      case '\r':
      case '\n':
        endScript();
        AdvanceY(lineStep);
        // Two different break characters in a row make one break; two equal ones make an empty
        // line.
        if (i + 1 < s.size() && (s[i + 1] == '\r' || s[i + 1] == '\n') && s[i + 1] != c) ++i;
        if (i + 1 >= s.size()) AdvanceY(2 * Step());
        PenY = lineTop = baseY = PrintLine;
        PenX = wordStart = pass_.leftX;
        break;
      case '\t':
        endScript();
        // Moves to the next tab stop, counted from the left margin: with tab 20 and margin 0, both
        // 45 and 40 go to 60.
        PenX = ((PenX + tab - leftMargin) / tab) * tab + leftMargin;
        wordStart = PenX;
        break;
      case '[': {
        // After a blank or at the start a bracket is a unit and is drawn; directly after a word it
        // opens a subscript, so "T[1]" shows T with a lowered 1. Inside a subscript it becomes a
        // comma: "T_a[1]" shows "a,1".
        const bool afterBlank = i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t';
        if (script == kSub) {
          drawChar(',');
        } else if (afterBlank) {
          drawnBrackets.push_back(true);
          drawChar('[');
        } else {
          drawnBrackets.push_back(false);
          startScript(true);
        }
        break;
      }
      case '_': {
        static const char* accents[] = {"ddot", "dot", "bar", "hat"};
        bool done = false;
        for (const char* a : accents) {
          const std::string word(a);
          if (s.compare(i + 1, word.size(), word) == 0) {
            accentOverWord(word);
            i += word.size();
            done = true;
            break;
          }
        }
        if (done) break;
        if (script == kSub) {
          drawChar(',');
        } else {
          drawnBrackets.push_back(false);
          startScript(true);
        }
        break;
      }
      case '^':
        if (script == kSup) {
          drawChar(',');
        } else {
          drawnBrackets.push_back(false);
          startScript(false);
        }
        break;
      case ']':
      // Character 183 ends a script as ']' does but is never drawn itself.
      case static_cast<char>(183): {
        bool drawn = c == ']' && script == kNone;
        if (!drawnBrackets.empty()) {
          drawn = c == ']' && drawnBrackets.back();
          drawnBrackets.pop_back();
        }
        endScript();
        if (drawn) drawChar(']');
        break;
      }
      case '(':
        // Counted so that operators inside the parentheses do not end the script: in "e^(a+b)*c"
        // the '+' stays raised, and the '*' ends it.
        if (script != kNone) ++scriptParens;
        drawChar(c);
        break;
      case ' ':
      case ')':
      case '*':
      case '+':
      case '-':
      case '/':
      case '=':
        if (c == ')' && scriptParens > 0) {
          --scriptParens;
          drawChar(c);
          break;
        }
        // A minus directly after '^' is the sign of the exponent, as in "s^-1", and must not end
        // the script it belongs to.
        if (c == '-' && i > 0 && s[i - 1] == '^') {
          drawChar(c);
          break;
        }
        if (c == ')') drawChar(c);
        // Ended before the operator is drawn, so in "x^2+y" the '+' is back at full size on the
        // baseline. The stack entry pushed by '^' or '_' goes with it.
        if (script != kNone && scriptParens == 0) {
          if (!drawnBrackets.empty()) drawnBrackets.pop_back();
          endScript();
        }
        if (c != ')') drawChar(c);
        // The next accent covers only what follows this separator.
        wordStart = PenX;
        break;
      default: drawChar(c); break;
    }
  }
  endScript();
  TRect r{x0, y0, widest, lineTop + Step() + 2};
  // An empty comment takes no space, so it neither widens the line nor shifts the next comment.
  if (s.empty()) r = {x0, y0, x0, y0};
  // Printing leaves rec.Rectangle alone, so it keeps its screen coordinates; LastCommentRect is
  // set in both cases for the overlap test at the start.
  if (Printing) {
    LastCommentRect = {r.Left, r.Top, r.Right, r.Bottom + 2 * UY()};
  } else {
    rec.Rectangle = {r.Left, r.Top, r.Right, r.Bottom};
    LastCommentRect = r;
  }
  return r.Right - r.Left;
}

}  // namespace ombrel
