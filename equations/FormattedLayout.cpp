// The layout of the whole model, top to bottom in the order of the text: the
// include lines, routines and units with their headers, the main program, the
// comments between them and the lines a false $IF skipped. One pass serves the
// screen (only the visible band formatted), the page and the clipboard.
// Members of TFormattedView (equations/FormattedView.h).
#include <algorithm>
#include <climits>

#include "compiler/Directives.h"
#include "compiler/RoutineHeaders.h"
#include "compiler/SourceReader.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"
#include "equations/FormattedView.h"
#include "printing/PrintServices.h"

namespace ombrel {

namespace {

// Lays out the model in one pass whose state lives in pass_. DrawFormatEqns starts it and calls
// LayoutFuncProc and LayoutModule in the order of RoutineOrder, then lays out the main program.
// Each of these hands its equation chain to LayoutEquations, which formats an equation, advances
// PrintLine, draws it and files a layout record. PrintLine is shared by all of them, so a skipped
// equation must still advance it by its stored height. When printing, DrawWrappedEqn splits
// equations that are too wide; stopped ends the pass early.
constexpr TColorValue kIncludeGreen = MakeColor(0, 128, 0);
constexpr TColorValue kSilver = MakeColor(192, 192, 192);

TRect Moved(const TRect& r, int32_t dx, int32_t dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

TRect FromLong(const TLongRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

}  // namespace

void TFormattedView::DrawFormatEqns(const TRect& band) {
  pass_ = TLayoutPass();
  pass_.band = band;
  // Everything is formatted when there is no usable screen layout: for paper, for the clipboard,
  // or when no height has been laid out yet. Otherwise LayoutEquations may reuse stored
  // rectangles.
  pass_.full = Printing || CopyingToClipboard || LaidOutHeight == 0;
  FormattedCount = 0;
  if (!CommentRecords.empty()) pass_.text = EquationsEditor().Text();
  Formatter.Depth = 0;
  Formatter.PendingElseLabel = 0;
  // Lines are drawn at PrintLine - Step(), so PrintLine has to be one step ahead before the first
  // of them.
  AdvanceY(Step());
  ClearError();
  pass_.leftX = Printing ? PrintLeftMargin : 10 * UX();
  FmtLayoutList.clear();
  pass_.prevRect = {pass_.leftX, PrintLine, pass_.leftX, PrintLine};

  SetColor(kIncludeGreen);
  for (const TIncludeRec& include : IncludeList) {
    MoveTOSK(pass_.leftX, PrintLine - Step());
    AdvanceY(Step());
    DrawString(include.Text);
  }
  SetColor(kBlack);

  for (const std::string& entry : RoutineOrder) {
    if (pass_.stopped) return;
    // An entry is a kind letter and a number: "F 3" is routine 3, and other letters name a program
    // unit. Without a blank the number is 0, which matches no unit.
    const size_t blank = entry.find(' ');
    const int32_t n = blank == std::string::npos ? 0 : std::atoi(entry.c_str() + blank + 1);
    if (!entry.empty() && entry[0] == 'F') {
      TFuncProcRec* r = FuncProcAt(n);
      // Library routines stand in no text of the model.
      if (r && !r->IsLibrary) LayoutFuncProc(n);
    } else {
      for (const auto& unit : ProgramUnits) {
        if (unit && unit->UnitIndex == n && n != 0 && !unit->IsLibrary) {
          CurrentProgramUnit = unit.get();
          LayoutModule(n);
          break;
        }
      }
    }
  }
  if (pass_.stopped) return;
  CurrentProgramUnit = MainProgramUnit();
  pass_.unitIndex = 0;
  if (CurrentProgramUnit) LayoutEquations(CurrentProgramUnit->FirstEquation, nullptr, 0);
  if (pass_.stopped) return;
  if (pass_.lastEquation) DrawCommentsUpTo(pass_.lastEquation->ToChar, INT_MAX - 2);
  if (!CopyingToClipboard) {
    AdvanceY(Step());
    DrawUncompiledIfEquations();
  }
}

// For the clipboard the header and the End line are drawn only if their own flags are set, while
// the equations are always visited and tested one by one. The line is advanced before drawing so
// that a page turn happens first and PrintLine - Step() lies on the new page.
void TFormattedView::LayoutFuncProc(int32_t n) {
  TFuncProcRec* r = FuncProcAt(n);
  if (!r) return;
  if (pass_.firstRoutine) DrawCommentsUpTo(-1, r->HeaderFrom - 1);
  pass_.firstRoutine = false;
  const int32_t x = pass_.leftX;
  if (!(CopyingToClipboard && !r->LayoutFlags[0])) {
    AdvanceY(Step());
    MoveTOSK(x, PrintLine - Step());
    DrawFuncHeader(true, x, n);
    Formatter.Depth = 0;
  }
  AdvanceY(Step());
  LayoutEquations(r->FirstStatement, nullptr, n);
  if (pass_.stopped) return;
  if (!(CopyingToClipboard && !r->LayoutFlags[1])) {
    AdvanceY(Step());
    MoveTOSK(x, PrintLine - Step());
    DrawFuncHeader(false, x, n);
    AdvanceY(Step());
    AdvanceY(Step());
  }
}

// Works on CurrentProgramUnit and not on its argument, so the caller must set that first.
void TFormattedView::LayoutModule(int32_t) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  const int32_t x = pass_.leftX;
  pass_.unitIndex = unit->UnitIndex;
  if (!(CopyingToClipboard && !unit->DisplayMarks[0])) {
    AdvanceY(Step());
    MoveTOSK(x, PrintLine - Step());
    // With no first equation this lays out no equations; it only draws the comments that stand
    // before the unit's first equation, ahead of the header.
    LayoutEquations(nullptr, unit->FirstEquation, 0);
    DrawBlockHeader(true, x, PrintLine - Step());
  }
  AdvanceY(Step());
  LayoutEquations(unit->FirstEquation, nullptr, 0);
  if (pass_.stopped) return;
  if (!(CopyingToClipboard && !unit->DisplayMarks[1])) {
    AdvanceY(Step());
    MoveTOSK(x, PrintLine - Step());
    // The comments right after the last equation go before the End line, at
    // every pass.
    if (TEquationRec* last = unit->LastEquation) DrawCommentsUpTo(last->ToChar, last->ToChar + 2);
    DrawBlockHeader(false, x, PrintLine - Step());
    AdvanceY(Step());
    AdvanceY(Step());
    pass_.commentWidth = 0;
  }
}

void TFormattedView::LayoutEquations(TEquationRec* first, TEquationRec* stop, int32_t routine) {
  pass_.colorsOn = !ShiftHeld && !(Printing && !Preferences.PrintInColor);
  pass_.pending = false;
  pass_.keptCommentWidth = 0;
  if (!first) {
    const int32_t x = PenX;
    DrawCommentsUpTo(pass_.lastEquation ? pass_.lastEquation->ToChar : 32766,
                     stop ? stop->FromChar - 1 : INT_MAX - 2);
    // A pen that has moved sideways shows that a comment was drawn, and only then is a line used
    // up.
    if (PenX != x) AdvanceY(Step());
    return;
  }
  const bool insideUnit = routine != 0 || (CurrentProgramUnit && CurrentProgramUnit != MainProgramUnit());
  const bool complexUnit = CurrentProgramUnit && CurrentProgramUnit->ComplexMode;
  for (TEquationRec* eq = first; eq && !pass_.stopped;) {
    // Continues at the After of an IF branch when there is one, so this loop does not visit the
    // equations in between. If that leads back to the same equation, Next is taken instead, or the
    // loop would never end.
    TEquationRec* next = eq->Side().IfBranch && eq->Side().IfBranch->After ? eq->Side().IfBranch->After : eq->Next;
    if (next == eq) next = eq->Next;
    // A skipped equation moves on to Next and not to After, so that selected equations inside an
    // unselected IF are still reached.
    if ((CopyingToClipboard && !eq->Selected) || (complexUnit && eq->ComplexHalf == 1) || eq->OutsideText) {
      eq = eq->Next;
      continue;
    }
    if (CopyingToClipboard && ClearMarksWhenDrawn) eq->Selected = 0;
    const int32_t previous = pass_.lastEquation ? pass_.lastEquation->ToChar : 999999;
    DrawCommentsUpTo(previous, eq->FromChar - 1);
    const bool sameLine = eq->Line == pass_.prevLine;
    if (!sameLine) {
      // pending stands for a gap owed below the last equation. It is paid only once the next one
      // proves to be on another line; an equation on the same text line returns to prevTop and is
      // set beside it.
      if (pass_.pending) {
        pass_.commentWidth = 0;
        AdvanceY(Step());
        pass_.pending = false;
      } else if (!pass_.beside) {
        pass_.commentWidth = 0;
      }
    } else {
      PrintLine = pass_.prevTop;
    }
    const int32_t top = PrintLine;
    const TRect stored = FromLong(eq->Side().Rectangle);
    const auto inBand = [&](int32_t y) { return y >= pass_.band.Top && y <= pass_.band.Bottom; };
    // On screen an equation is formatted if it has no stored rectangle, if its top or bottom edge
    // lies in the band, or, inside a routine, if its stored bottom is above PrintLine + 32.
    // Otherwise only its height is used.
    const bool layOut = pass_.full || stored.Bottom <= 0 || inBand(stored.Top) || inBand(stored.Bottom) ||
                        (routine != 0 && stored.Bottom < PrintLine + 32);
    if (!layOut) {
      // The stored rectangle is the drawn one, a pixel taller at each edge
      // than the advance it stands for.
      pass_.prevTop = stored.Top + 1;
      PrintLine = stored.Top + 1;
      // An equation drawn from 100 to 120 is stored as 99 to 121. Starting at 100 and advancing
      // 121 - 99 - 2 = 20 gives 120 again, so what follows keeps its place.
      AdvanceY(std::max(stored.Bottom - stored.Top - 2, 0));
      pass_.prevRect = stored;
      pass_.pending = true;
    } else {
      BoxList boxes = Formatter.doFormatEqn(eq, PrintLine, routine);
      ++FormattedCount;
      if (ErrorNumber != 0) {
        if (Links.formatError) Links.formatError(eq);
        ClearError();
        pass_.stopped = true;
        return;
      }
      // No boxes and no error means there is nothing to draw: PrintLine goes back, but the
      // equation still becomes lastEquation, so comments continue after it.
      if (!boxes) {
        ClearError();
        eq->Selected = 1;
        pass_.lastEquation = eq;
        PrintLine = top;
        eq = next;
        continue;
      }
      TFormatBox* head = boxes.first();
      ShiftV(head, PrintLine - head->Rect.Top);
      // Takes the taller of the two neighbours: beside an equation from 100 to 140, one from 100
      // to 120 gets the bottom 140, so the next line clears both.
      if (sameLine) head->Rect.Bottom = std::max(head->Rect.Bottom, pass_.prevRect.Bottom);
      const int32_t h = head->Rect.Bottom - head->Rect.Top;
      const bool broke = AdvanceY(h);
      pass_.prevTop = top;
      if (Printing) {
        eq->OwnSide().Rectangle.Top = 0;
        eq->OwnSide().Rectangle.Bottom = h;
        if (broke) {
          // After a page turn PrintLine already lies below the equation on the new page, so the
          // boxes, still placed for the old page, move to PrintLine - h.
          ShiftV(head, PrintLine - h - head->Rect.Top);
          pass_.prevTop = PrintLine - h;
        }
      }
      int32_t x = pass_.leftX + pass_.commentWidth + (insideUnit ? 15 * UX() + head->Indent : 0);
      if (sameLine) x = pass_.prevRect.Right + 10 * UX() + pass_.commentWidth;
      if (Printing) {
        head->Width = std::max(head->Width, head->Rect.Right);
        // An equation that does not fit beside its neighbour goes to a line of its own at the left
        // margin. PrintLine and the boxes move down by the same amount.
        if (sameLine && x + GetWidth(head) > PageWidth - PrintLeftMargin - PrintRightMargin) {
          AdvanceY(h + Step());
          ShiftV(head, h + Step());
          x = PrintLeftMargin;
        }
        if (PrintStopState > 1) {
          pass_.stopped = true;
          return;
        }
        int32_t yOffset = 0;
        DrawWrappedEqn(boxes, x, yOffset, eq);
      } else {
        int32_t depth = 0;
        DrawFormattedEqn(head, x, 0, depth, eq);
        if (!CopyingToClipboard)
          eq->OwnSide().Rectangle = {head->Rect.Left, head->Rect.Top, head->Rect.Right, head->Rect.Bottom};
      }
      DrawCommentsUpTo(previous, eq->FromChar - 1);
      pass_.pending = true;
      TFmtLayoutRec rec;
      rec.Bounds = Moved({head->Rect.Left - 3, head->Rect.Top - 1, head->Rect.Right + 3, head->Rect.Bottom + 1}, x, 0);
      rec.Equation = eq;
      rec.RoutineIndex = routine;
      rec.UnitIndex = pass_.unitIndex;
      const bool afterHeader = !FmtLayoutList.empty() && !FmtLayoutList.back().Equation;
      const size_t marks = static_cast<size_t>(NextBookmark);
      AddRecord(rec, EquationsLineOf(eq));
      // If AddRecord just used up a bookmark and the record before belongs to a header or End
      // line, the bookmark gets the top of the last comment in place of that line's top.
      if (afterHeader && static_cast<size_t>(NextBookmark) > marks && LastCommentRect.Top != 9999)
        Bookmarks[marks].Reserved = LastCommentRect.Top;
      if (eq->Selected && !Printing && !CopyingToClipboard)
        InverttheRect(FmtLayoutList.back().Bounds, eq->Side().LayoutA, eq->Side().LayoutB);
      pass_.prevRect = Moved(head->Rect, x, 0);
    }
    pass_.keptCommentWidth = pass_.commentWidth;
    pass_.lastEquation = eq;
    pass_.prevLine = eq->Line;
    eq = next;
  }
  if (pass_.pending && !CopyingToClipboard) AdvanceY(Step());
}

// Draws the longest leading part that fits, moves down by h and repeats with the rest. The boxes
// keep their original positions throughout; only x and yOffset change from piece to piece.
void TFormattedView::DrawWrappedEqn(BoxList& boxes, int32_t x, int32_t& yOffset, TEquationRec* eq) {
  const int32_t limit = PageWidth - PrintLeftMargin - PrintRightMargin / 2;
  const int32_t h = boxes.first()->Rect.Bottom - boxes.first()->Rect.Top;
  TFormatBox* start = boxes.first();
  while (start) {
    int32_t depth = 0;
    if (GetWidth(start) + x + pass_.commentWidth <= limit) {
      DrawFormattedEqn(start, x, yOffset, depth, eq);
      return;
    }
    // Boundaries at operator texts and at the last box; the piece ends
    // before the last one that fits, or the first, and always holds a box.
    TFormatBox* cut = nullptr;
    TFormatBox* firstBoundary = nullptr;
    TFormatBox* prev = start;
    for (TFormatBox* b = start->Next; b; prev = b, b = b->Next) {
      if (b->Kind != bkBreak && b->Next) continue;
      TFormatBox* saved = prev->Next;
      // The chain is cut for a moment so that GetWidth measures only the part up to prev, then
      // joined again. With a limit of 100 and parts reaching 60, 95 and 130, the cut falls after
      // the one reaching 95.
      prev->Next = nullptr;
      const int32_t extent = GetWidth(start);
      prev->Next = saved;
      if (!firstBoundary) firstBoundary = prev;
      if (extent + x + pass_.commentWidth <= limit) cut = prev;
    }
    // If no part fits, the first boundary is used even though it is too wide, so each turn draws
    // at least one box and the loop ends.
    if (!cut) cut = firstBoundary;
    if (!cut || !cut->Next) {
      DrawFormattedEqn(start, x, yOffset, depth, eq);
      return;
    }
    TFormatBox* rest = cut->Next;
    cut->Next = nullptr;
    DrawFormattedEqn(start, x, yOffset, depth, eq);
    cut->Next = rest;
    AdvanceY(h);
    yOffset += h;
    if (PrintStopState > 1) return;
    start = rest;
    // Subtracting the box's own left edge puts the rest at four thirds of the margin: with a
    // margin of 90 and a left edge of 400, x is 120 - 400 = -280, and the box is drawn at 120.
    x = PrintLeftMargin * 4 / 3 - rest->Rect.Left;
  }
}

void TFormattedView::DrawUncompiledIfEquations() {
  if (SkippedLines.empty()) return;
  const int32_t x = Printing ? PrintLeftMargin : 10;
  SetColor(kBlack);
  Font(Fonts().BaseSize, 4);
  MoveTOSK(x, PrintLine);
  DrawString("Uncompiled equations within $IF conditional statements");
  Font(Fonts().BaseSize, 0);
  SetColor(kSilver);
  for (const std::string& line : SkippedLines) {
    AdvanceY(Step() * 3 / 2);
    MoveTOSK(x, PrintLine);
    DrawString(line);
  }
  SetColor(kBlack);
}

}  // namespace ombrel
