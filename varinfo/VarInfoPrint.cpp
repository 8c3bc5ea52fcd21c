// The printout of the Variable Information window: one line per row of the
// selected program unit, under a header, through the program's print job.
// Members of TVarInfoModel (varinfo/VarInfoWindow.h).
#include <algorithm>

#include "core/ErrorState.h"
#include "core/ShortString.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"
#include "results/ResultState.h"
#include "varinfo/VarInfoWindow.h"

namespace ombrel {

namespace {

// A missing canvas or an unloaded font slot leaves the font as it was, so printing goes on in the
// current one.
void UseFont(int32_t slot) {
  if (PrintCanvas && PrintFonts[static_cast<size_t>(slot)]) PrintCanvas->SetFont(*PrintFonts[static_cast<size_t>(slot)], kBlack);
}

}  // namespace

// OKBtnClick runs first with its checks and renames, so the paper shows accepted data. On a
// refusal nothing is printed and false is returned. The unit current at the click is put back
// either way, whatever OK did to it.
bool TVarInfoModel::PrintBtnClick(const std::string& modelFileName) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  const bool ok = OKBtnClick();
  CurrentProgramUnit = unit;
  if (!ok) return false;
  Print(modelFileName);
  return true;
}

void TVarInfoModel::Print(const std::string& modelFileName) {
  PrintStopState = 0;
  PrintCopies = 1;
  Printing = true;
  if (!BeginPrintJob(PrintTitleOf(modelFileName), 1)) {
    Printing = false;
    return;
  }
  // Cells below call NumberToText directly, without the Quiet helpers of the window code, so the
  // error number is held here for the whole printout and put back at its end.
  const int32_t error = ErrorNumber;
  AdvancePrintLines(1);
  // For a routine u stays null, and the rows then carry just a name and units.
  TProgramUnitRec* u = RoutineNumber == 0 ? ShownUnit() : nullptr;
  const bool main = u && u == MainProgramUnit();
  const int32_t cw = PrintCharWidth;
  const int32_t x0 = PrintLeftMargin;
  // The units column is at least as wide as its header, so that "Comment"
  // never runs into it.
  size_t longestName = 9, longestUnits = GetMessageText(544).size();
  for (int32_t r = 0; r < RowCountShown; ++r) {
    longestName = std::max(longestName, CellText(vcVariable, r).size());
    longestUnits = std::max(longestUnits, CellText(vcUnits, r).size());
  }
  // Three blank characters separate the column from the next. If the longest name has 5
  // characters, the minimum of 9 holds and the guesses start 12 character widths from the margin.
  const int32_t nw = static_cast<int32_t>(longestName) + 3;
  const int32_t uw = static_cast<int32_t>(longestUnits) + 3;
  const int32_t x1 = x0 + nw * cw;
  // Worked out at each call, so the same expression follows PrintLine as AdvancePrintLines moves
  // it.
  const auto y = [] { return PrintLine * PrintLineHeight; };

  UseFont(1);
  PrintCanvas->TextOut(x0, y(), GetMessageText(539));
  PrintCanvas->TextOut(x1, y(), GetMessageText(540));
  // Guess, lower and upper limit stand 15 characters apart and units start at 45. The rows below
  // repeat these offsets and must change with them.
  PrintCanvas->TextOut(x1 + 15 * cw, y(), GetMessageText(541));
  PrintCanvas->TextOut(x1 + 30 * cw, y(), GetMessageText(542));
  PrintCanvas->TextOut(x1 + 45 * cw, y(), GetMessageText(544));
  if (main) PrintCanvas->TextOut(x1 + 45 * cw + uw * cw, y(), "Comment");
  PrintCanvas->SetPen(kBlack, 1);
  PrintCanvas->MoveTo(PrintLeftMargin, y() + PrintLineHeight - 1);
  PrintCanvas->LineTo(PrintPageWidth - PrintRightMargin, y() + PrintLineHeight - 1);
  AdvancePrintLines(1);

  // A PrintStopState above 1 ends the loop before the next row, and the job is still closed below.
  for (int32_t r = 0; r < RowCountShown && PrintStopState <= 1; ++r) {
    PrintCanvas->TextOut(x0, y(), CellText(vcVariable, r));
    if (u) {
      const int32_t index = RowVariable(r);
      if (!u->HasVariable(index)) continue;
      const TVariableRec& v = u->Var(index);
      const auto nameOf = [&](int32_t k) { return u->HasVariable(k) ? u->Var(k).Name : std::string(); };
      if (v.IsString) {
        PrintCanvas->TextOut(x1, y(), NumberToText(v.DisplayFormat, v.Value));
      } else {
        // In the main program a negative Status prints the value instead of the guess, unless the
        // guess refers to a variable. The limits then take font 3, and font 1 must return for the
        // units and the next row.
        const bool fixed = v.Status < 0 && main;
        const std::string guess = v.GuessVar > 0 ? nameOf(v.GuessVar)
                                                 : NumberToText(v.DisplayFormat, fixed ? v.Value : v.Guess);
        PrintCanvas->TextOut(x1, y(), guess);
        if (fixed) UseFont(3);
        PrintCanvas->TextOut(x1 + 15 * cw, y(), v.LowerVar > 0 ? nameOf(v.LowerVar) : NumberToText(LimitFormat, v.Lower));
        PrintCanvas->TextOut(x1 + 30 * cw, y(), v.UpperVar > 0 ? nameOf(v.UpperVar) : NumberToText(LimitFormat, v.Upper));
        UseFont(1);
      }
      PrintCanvas->TextOut(x1 + 45 * cw, y(), v.Units);
      if (main) PrintCanvas->TextOut(x1 + 45 * cw + uw * cw, y(), KeyVariableNote(index));
    } else if (const TLocalVariableRec* l = RowLocal(r)) {
      PrintCanvas->TextOut(x1 + 45 * cw, y(), l->Units);
    }
    AdvancePrintLines(1);
  }
  EndPrintJob(false);
  Printing = false;
  ErrorNumber = error;
}

}  // namespace ombrel
