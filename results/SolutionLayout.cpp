// The Solution window's tabs and layout, members of TSolutionWindow
// (results/SolutionWindow.h).
#include "results/SolutionWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/DisplayNames.h"
#include "core/FuncProcs.h"
#include "core/NumericUtils.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "units/UnitsCheck.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/SortComparisons.h"
#include "platform/PlatformServices.h"
#include "results/DisplayFormats.h"
#include "results/ResultState.h"
#include "solver/UncertaintySettings.h"

namespace ombrel {

namespace {

// Gates every use of routine and Module locals in this window: the tabs, the per-call listings and
// the wider count of unit problems.
bool ShowLocals() { return Preferences.ShowLocalVariables != 0; }

// Units after Main that a tab or a section may show.
bool ShownUnit(const TProgramUnitRec& u) { return !u.IsLibrary && u.HasEquations; }

// CompareArrayNames compares two entries of a list by index, so the names go in as entries 0 and
// 1. The sign of the result gives the order; a negative value puts a first.
int32_t CompareArrayNameTexts(const std::string& a, const std::string& b) {
  const std::vector<std::string> list{a, b};
  return CompareArrayNames(list, 0, 1);
}

// Tenths of a second as the footer shows them: 12 is "1.2", 5 is ".5".
std::string TenthsText(int64_t tenths) {
  // A negative time counts as 0 and comes out as ".0". The text has at least one digit, so the
  // insert position before the last digit is valid.
  std::string digits = std::to_string(tenths < 0 ? 0 : tenths);
  digits.insert(digits.size() - 1, ".");
  return digits;
}

}  // namespace

// ---- tabs ----------------------------------------------------------------------

void TSolutionWindow::BuildTabs() {
  // TallLines is worked out afresh from the names: one '|' in a variable or a listed local makes
  // all lines taller. The rectangles are emptied on the way, so no position from an earlier
  // drawing survives a rebuild.
  TallLines = false;
  for (auto& u : ProgramUnits) {
    if (!u) continue;
    for (TVariableRec& v : u->Variables) {
      v.Rectangle = {};
      if (v.Name.find('|') != std::string::npos) TallLines = true;
    }
  }
  // The selection is kept by index across the rebuild and taken up again below if that index still
  // exists; otherwise the first tab is chosen.
  const int32_t remembered = TabIndex;
  if (UncertaintyDone) {
    Tabs = {{"Uncertainty Results", kUncertaintyTab}, {"Solution", kMainTab}};
    TabControlVisible = true;
    TabIndex = -1;
  } else if (ShowLocals()) {
    Tabs.clear();
    TabControlVisible = true;
    Tabs.push_back({"Main", kMainTab});
    for (int32_t k = 1; k <= FuncProcCount; ++k) {
      TFuncProcRec* r = FuncProcAt(k);
      if (!ListedRoutine(r)) continue;
      // A tab's number tells what it shows: routines get -k, units after Main get k. Once
      // kMaxSolutionTabs is reached, further routines and units get no tab.
      if (static_cast<int32_t>(Tabs.size()) < kMaxSolutionTabs) Tabs.push_back({r->Name, -k});
    }
    // This second loop takes in routines without a tab too, so selection marks and rectangles are
    // cleared for every local, not just the listed ones.
    for (int32_t k = 1; k <= FuncProcCount; ++k) {
      TFuncProcRec* r = FuncProcAt(k);
      if (!r) continue;
      for (auto& l : r->Locals) {
        l->DisplayFlags[0] = 0;
        l->DisplayRect = {};
        if (l->Name.find('|') != std::string::npos) TallLines = true;
      }
    }
  }
  // The key order is rebuilt whenever key variables exist, even if no tab for them is added,
  // because WriteUnitVariables reads the order from KeyVariableOrder.
  if (KeyVariablesExist()) {
    if (ShowLocals() && !UncertaintyDone) Tabs.push_back({"Key Variables", kKeyVariablesTab});
    RebuildKeyVariableOrder();
  }
  if (ShowLocals() && !UncertaintyDone) {
    for (size_t k = 1; k < ProgramUnits.size(); ++k) {
      const TProgramUnitRec* u = ProgramUnits[k].get();
      if (!u || !ShownUnit(*u)) continue;
      if (static_cast<int32_t>(Tabs.size()) < kMaxSolutionTabs)
        Tabs.push_back({u->Name, static_cast<int32_t>(k)});
    }
    TabIndex = remembered >= 0 && remembered < static_cast<int32_t>(Tabs.size()) ? remembered : 0;
  }
  if (!ShowLocals() && !UncertaintyDone) {
    TabControlVisible = false;
    Tabs.clear();
    TabIndex = -1;
  }
  VertRange = HorzRange = 0;
  // This pitch holds only until DisplaySolution sets its own, which it does at the start of each
  // drawing.
  if (TallLines) ResultLineHeight = DisplayLineHeight * 2;
}

// ---- layout --------------------------------------------------------------------

void TSolutionWindow::DisplaySolution(int32_t widthInChars) {
  TabCaption = SelectedCaption();
  UseColor = !PrintingActive || Print.InColor;
  if (ShiftKeyDown()) UseColor = false;
  if (DrawCanvas) SetTextColor(kBlack);
  if (PrintingActive) {
    // Layout distances are given for 96 pixels per inch and scaled for the printer: at 300 pixels
    // per inch the scale is 3.125, so a gap of 20 becomes about 63 pixels.
    DrawScale = static_cast<Extended>(Print.PixelsPerInch) / 96;
    ResultLineHeight = Print.LineHeight;
    rowHeight_ = Print.LineHeight - 2;
    if (TallLines) rowHeight_ = rowHeight_ * 5 / 3;
    leftColumn_ = 0;
  } else {
    DrawScale = 1;
    // With a DisplayLineHeight of 15, tall lines are 20 pixels apart and ordinary ones 17.
    ResultLineHeight = TallLines ? DisplayLineHeight * 4 / 3 : DisplayLineHeight + 2;
    rowHeight_ = ResultLineHeight;
    leftColumn_ = 2;
  }
  // Both are only ever raised by the writers called below, so they must be reset here or an
  // earlier drawing would leave its footer line and its width behind.
  ArraysLeftOut = false;
  columnSpan_ = 0;
  widthInChars_ = std::max(widthInChars, 1);
  if (PrintingActive) {
    if (TabCaption == "Main") {
      AdvancePrintLines(1);
      WriteStr(0, CurrentPrintLine, "SOLUTION", tsNormal);
    } else if (TabCaption == "Key Variables") {
      AdvancePrintLines(1);
      WriteStr(0, CurrentPrintLine, "KEY VARIABLES", tsNormal);
    }
  }
  size_t longest = 0;
  if ((!TabControlVisible || TabIndex == 0) && !PictureMode) {
    AdvancePrintLines(1);
    const std::string header = UnitSettingsHeader();
    if (OktoPrint()) WriteStr(leftColumn_, CurrentPrintLine, header, tsRed);
    longest = header.size();
  }
  if (MinMaxDone) {
    AdvancePrintLines(1);
    const std::string summary = MinMaxSummary();
    if (OktoPrint()) WriteStr(leftColumn_, CurrentPrintLine, summary, tsGreen);
    longest = std::max(longest, summary.size());
  }
  // A rough width from the character count of the header and summary. WriteUnitVariables raises it
  // when a section heading is wider.
  widthEstimate_ = static_cast<int32_t>(longest) * CharWidth();
  // TabDrawn means that the selected tab has been found and drawn. WriteRoutineLocals sets it, and
  // the loop over the units then ends at once, so a routine wins over a unit of the same name.
  TabDrawn = !ShowLocals() && !PrintingActive;
  TabCaption = "Main";

  if (ShowLocals()) {
    if (Tabs.empty()) Tabs.push_back({"Main", kMainTab});
    if (TabIndex < 0) TabIndex = 0;
    TabCaption = SelectedCaption();
    WriteRoutineLocals();
    for (size_t k = 1; k < ProgramUnits.size() && !TabDrawn; ++k) {
      TProgramUnitRec* u = ProgramUnits[k].get();
      if (!u || !u->WasCalled || !ShownUnit(*u) || u->Name != TabCaption) continue;
      const int32_t position = static_cast<int32_t>(k);
      if (!u->IsSubprogram) {
        // A Module's variables are kept among Main's under names that begin with '@', so Main is
        // the current unit here. The calls are listed one by one from 1 until WriteUnitVariables
        // finds no variable for a call number.
        CurrentProgramUnit = MainProgramUnit();
        for (int32_t call = 1; call <= 32767; ++call) {
          bool more = false;
          WriteUnitVariables(position, call, more);
          if (!more) break;
          AdvancePrintLines(1);
        }
      } else {
        // A Subprogram has variables of its own, so it is listed once, as call 0. The button is
        // hidden before the problems are written because WriteUnitProblems shows it again when
        // there are any.
        bool more = false;
        WriteUnitVariables(position, 0, more);
        const int32_t problems = CountUnitProblems(u);
        AdvancePrintLines(1);
        ChkUnitsButtonVisible = false;
        if (problems > 0 && !PrintingActive) WriteUnitProblems(problems, "Subprogram");
        if (!PrintingActive) TabDrawn = true;
      }
    }
  }

  CurrentProgramUnit = MainProgramUnit();
  // The Key Variables tab and the uncertainty table also list variables of Main, so they share
  // this path. WriteUnitVariables tells them apart itself.
  if (!TabControlVisible || TabCaption == "Main" || UncertaintyDone || TabCaption == "Key Variables") {
    bool more = false;
    WriteUnitVariables(0, 0, more);
    if (!AutoCheckUnits() || ComplexModeOn()) ChkUnitsButtonVisible = false;
    if (AutoCheckUnits() && !PictureMode && !ComplexModeOn()) {
      const int32_t problems = CountUnitProblems(nullptr);
      AdvancePrintLines(1);
      AdvancePrintLines(1);
      if (TabCaption != "Key Variables") {
        if (problems == 0) {
          WriteStr(leftColumn_, CurrentPrintLine, GetMessageText(461), tsGreen);
          ChkUnitsButtonVisible = false;
        } else {
          WriteUnitProblems(problems, nullptr);
          ChkUnitsButtonVisible = TabCaption == "Main" || !ShowLocals();
        }
        AdvancePrintLines(1);
      }
    }
    if (!PrintingActive && !PictureMode && TabCaption != "Key Variables") {
      // The quotient is in tenths of a second: 1234 ticks give 12, which TenthsText turns into
      // "1.2".
      const int64_t tenths = ElapsedTicks(CalcStartTick, CalcEndTicks) / 100;
      AdvancePrintLines(AutoCheckUnits() && !ComplexModeOn() ? 1 : 2);
      WriteStr(leftColumn_, CurrentPrintLine, "Calculation time = " + TenthsText(tenths) + " sec", tsGreen);
      if (ArraysLeftOut) {
        AdvancePrintLines(2);
        WriteStr(leftColumn_, CurrentPrintLine, "Array variables are in the Arrays window", tsBlue);
        AdvancePrintLines(1);
      }
      // This is the same test by which WriteUnitVariables draws entries in color 6, so the
      // sentence appears when a block counts as not evaluated.
      if (EvaluatedBlock() > 0) {
        AdvancePrintLines(1);
        WriteStr(leftColumn_, CurrentPrintLine,
                 "Variables in gray type may not have been correctly evaluated.", tsNormal, 6);
      }
    }
  } else {
    ResetFont();
  }
  // The lines start TopOffset down: below a tab row that is more than the
  // margin the range leaves, and the last line would be cut.
  VertRange = std::max({0, (CurrentPrintLine + 2) * ResultLineHeight + ResultLineHeight / 2,
                        (CurrentPrintLine + 1) * ResultLineHeight + TopOffset + ResultLineHeight / 2});
  // columnSpan_ counts characters and is turned into pixels here, with 25 to spare. The range does
  // not fall below 250, even for an empty listing.
  HorzRange = std::max({widthEstimate_, columnSpan_ * DisplayCharWidth + 25, 250});
}

// Counts the equations with a positive unit status, in one Subprogram or, for nullptr, in Main
// and, if locals are shown, in the routines and the called Subprograms. CurrentProgramUnit is
// switched so that each unit's equations are looked up with that unit current, and is put back at
// the end. The total also stays in UnitProblemCount.
int32_t TSolutionWindow::CountUnitProblems(TProgramUnitRec* subprogram) {
  int32_t problems = 0;
  TProgramUnitRec* saved = CurrentProgramUnit;
  auto count = [&](TEquationRec* first, int32_t routine, bool clearModuleText) {
    for (TEquationRec* e = first; e; e = e->Next) {
      if (CachedUnitStatus(*e, routine) <= 0) continue;
      // With locals hidden, an equation whose text holds '@' belongs to a Module call the user
      // cannot see. It is left out of the count and its stored status is set to 0.
      if (clearModuleText && e->Text.find('@') != std::string::npos) {
        e->UnitCheckStatus = 0;
        continue;
      }
      ++problems;
    }
  };
  if (subprogram) {
    CurrentProgramUnit = subprogram;
    count(subprogram->FirstEquation, 0, false);
  } else {
    if (ShowLocals())
      for (int32_t k = 1; k <= FuncProcCount; ++k)
        if (TFuncProcRec* r = FuncProcAt(k); r && !r->IsLibrary && !r->Locals.empty()) count(r->FirstStatement, k, false);
    CurrentProgramUnit = MainProgramUnit();
    if (MainProgramUnit()) count(MainProgramUnit()->FirstEquation, 0, !ShowLocals());
    if (ShowLocals())
      for (size_t k = 1; k < ProgramUnits.size(); ++k) {
        TProgramUnitRec* u = ProgramUnits[k].get();
        if (!u || !u->IsSubprogram || !u->WasCalled || u->IsLibrary || !ShownUnit(*u)) continue;
        CurrentProgramUnit = u;
        count(u->FirstEquation, 0, false);
      }
  }
  CurrentProgramUnit = saved;
  UnitProblemCount = problems;
  return problems;
}

// The parameters must be set before GetMessageText builds the text. With `where` the message takes
// a third parameter and the button is shown; without it the caller decides about the button.
void TSolutionWindow::WriteUnitProblems(int32_t problems, const char* where) {
  SetMessageParam(1, std::to_string(problems));
  SetMessageParam(2, problems == 1 ? " was" : "s were");
  if (where) SetMessageParam(3, where);
  WriteStr(leftColumn_, CurrentPrintLine, GetMessageText(where ? 459 : 460), tsRed);
  // The button goes to the right of the message at half its line height. LastTextWidth and
  // LastTextY come from the WriteStr just above, so nothing may be drawn in between.
  ChkUnitsButtonAt = {LastTextWidth + (where ? 35 : 25), LastTextY + ResultLineHeight / 2};
  if (where) ChkUnitsButtonVisible = true;
}

// A call number above 0 means a Module call, whose variables are held by Main. Only a Subprogram,
// asked for with call 0, is read from its own record.
TProgramUnitRec* TSolutionWindow::UnitOf(int32_t position, int32_t call) {
  if (position == 0 || call > 0) return MainProgramUnit();
  return ProgramUnitAt(position);
}

// Decides whether a variable belongs to a listing; both passes of WriteUnitVariables use it, so
// they agree on the entries. A name starting with '@' passes only in the listing of its own unit
// and call, any other name only with call 0. Thus Main's listing never shows Module variables.
// shownName receives the name to draw.
bool TSolutionWindow::Eligible(const TProgramUnitRec& unit, int32_t v, int32_t position, int32_t call,
                               bool keyMode, std::string& shownName) {
  if (!unit.HasVariable(v)) return false;
  const TVariableRec& var = unit.Var(v);
  if (keyMode && var.KeyOrder <= 0) return false;
  shownName = var.Name;
  if (!var.Name.empty() && var.Name[0] == '@') {
    if (!ShowLocals() || position <= 0 || call <= 0) return false;
    int32_t u = 0, c = 0;
    SplitModuleVarName(shownName, u, c);
    if (u != position || c != call) return false;
  } else if (call != 0) {
    return false;
  }
  int32_t row = 0;
  return UncertaintyRow(unit, v, row);
}

// Adds the second and third columns to a measured variable's row in the uncertainty table. The
// first starts at c + 5 like its heading; the second is centered under its own. On return column
// and lastWidth describe the last text, from which the caller computes the entry's right edge.
void TSolutionWindow::WriteUncertaintyColumns(const TProgramUnitRec& unit, const TVariableRec& var, int32_t row,
                                              int32_t c, int32_t style, int32_t& column, int32_t& lastWidth) {
  const int32_t w = CharWidth();
  const int16_t result = UncertaintySettings.Calculated();
  const std::string resultName = unit.HasVariable(result) ? unit.Var(result).Name : std::string();
  const Extended derivative = UncertaintySettings.Measured(row).Derivative;
  column = c + 5;
  auto writeAdvance = [&](const std::string& text, int32_t textStyle) {
    WriteStr(column, CurrentPrintLine, text, textStyle);
    // The width is rounded up to whole columns so the next piece cannot overlap this one: 50
    // pixels at 8 per column advance 7 columns.
    column += (LastTextWidth + w - 1) / std::max(w, 1);
  };
  writeAdvance("\xB6", tsSymbolPlain);
  writeAdvance(resultName, style);
  writeAdvance("/\xB6", tsSymbolPlain);
  writeAdvance(var.Name, style);
  writeAdvance(" = " + FormatValue(var.DisplayFormat, derivative) + " ", style);
  // The share of the result's variance that this measurement brings.
  const Extended total = unit.HasVariable(result) ? AbsoluteUncertainty(unit, unit.Var(result)) : 0;
  const Extended part = derivative * AbsoluteUncertainty(unit, var);
  // A derivative of 2 and an uncertainty of 0.3 give a part of 0.6; with a total of 1 the share is
  // 36 %. A total of 0 gives 0 instead of a division by zero.
  const Extended share = total == 0 ? 0 : part * part / (total * total) * 100;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2Lf %%", share);
  const std::string text = buffer;
  const int32_t headingWidth = TextWidthP("% of uncertainty");
  const int32_t len = static_cast<int32_t>(text.size());
  // Centers the text in pixels, then converts back to columns. For a heading of 112 pixels, w = 8,
  // c = 20 and "36.00 %": (112 - 64) / 2 = 24, plus 47 * 8 = 376, makes 400 pixels, or column 50.
  column = ((headingWidth - (len + 1) * w) / 2 + (2 * c + 7) * w) / std::max(w, 1);
  WriteStr(column, CurrentPrintLine, text, style);
  lastWidth = LastTextWidth;
}

// Lists one unit or one Module call in two passes: the first finds the widest entry, from which
// the column count follows, the second draws. `more` reports whether any variable belonged to the
// listing, which ends the caller's loop over the calls.
void TSolutionWindow::WriteUnitVariables(int32_t position, int32_t call, bool& more) {
  more = false;
  TProgramUnitRec* unitPtr = UnitOf(position, call);
  if (!unitPtr) return;
  TProgramUnitRec& unit = *unitPtr;
  const bool keyMode = position == 0 && ShowLocals() && SelectedCaption() == "Key Variables";
  std::vector<int32_t> order;
  if (keyMode) {
    for (int32_t i = 1; i <= KeyVariableCount; ++i) order.push_back(KeyVariableOrder[static_cast<size_t>(i)]);
  } else {
    for (int32_t i = 1; i <= unit.OrderedCount; ++i) order.push_back(unit.OrderedVariables[static_cast<size_t>(i)]);
  }
  const bool complex = ComplexModeOn();
  // Array elements are held back only in Main's ordinary listing; the key variables and the
  // uncertainty table still show them. The drawing pass notes the omission in ArraysLeftOut for
  // the footer.
  auto arrayHidden = [&](const TVariableRec& var) {
    return Preferences.UseArraysWindow && !UncertaintyDone && position == 0 && !keyMode &&
           IsArrayElementName(var.Name);
  };

  // Measuring pass.
  int32_t widest = 0;
  std::string shown;
  for (int32_t v : order) {
    if (!Eligible(unit, v, position, call, keyMode, shown)) continue;
    // Set before the tests for hidden entries, so a Module call whose variables are all hidden
    // still counts and the later calls are reached.
    more = true;
    const TVariableRec& var = unit.Var(v);
    if (var.DisplayCode == 0 || DisplayAttributes(var.DisplayCode).Highlight <= 0 || arrayHidden(var)) continue;
    std::string entry;
    if (complex && !var.IsString) {
      int32_t partner = var.ComplexPartner;
      const bool determined = PartnerDetermined(unit, partner);
      // A determined pair is shown as one complex value under its real part, so the imaginary part
      // gets no entry. The name then loses its last two characters, which mark the part.
      if (var.IsImaginary && determined) continue;
      std::string name = shown;
      if (determined && name.size() >= 2) name.resize(name.size() - 2);
      entry = name + " = " + ComplexValueText(unit, v, partner, DisplayAttributes(var.DisplayCode).ComplexStyle);
    } else {
      entry = shown + " = " + ValueText(var, true);
    }
    entry += UncertaintyText(unit, var) + " " + BracketUnits(var.Units);
    widest = std::max(widest, NameDisplayWidth(entry));
  }
  if (!more) return;

  AdvancePrintLines(1);
  const int32_t w = CharWidth();
  // The widest entry plus a gap gives the column width in characters. With 180 pixels, a gap of 20
  // and 8 per character, c is 25; a window of 90 characters holds n = 3, and c grows to 30 to
  // share out the rest. An entry wider than the window gives n = 0, which becomes a single column.
  int32_t c = (widest + RoundedPixels(20 * DrawScale)) / std::max(DisplayCharWidth, 1);
  int32_t n = c > 0 ? widthInChars_ / c : 1;
  n = std::min<int32_t>(n, unit.VariableCount());
  if (n < 1) {
    n = 1;
    c = 1;
  } else {
    c = widthInChars_ / n;
  }
  if (UncertaintyDone || keyMode) n = 1;
  columnSpan_ = std::max(columnSpan_, c * n);

  // The uncertainty table's headings; the first column is widened to hold its own.
  if (position == 0 && UncertaintyDone && ShowLocals()) {
    const std::string first = "Variable\xB1Uncertainty";
    const int32_t firstChars = TextWidthP(first) / std::max(w, 1);
    if (firstChars + 5 > c) c = firstChars + 6;
    WriteStr(leftColumn_, CurrentPrintLine, first, tsBold);
    WriteStr(c + 5, CurrentPrintLine, "Partial derivative", tsBold);
    WriteStr(2 * c + 5, CurrentPrintLine, "% of uncertainty", tsBold);
    AdvancePrintLines(1);
  }
  std::string heading;
  if (position > 0) {
    const TProgramUnitRec* own = ProgramUnitAt(position);
    if (own) {
      heading = std::string("Local variables in ") + (own->IsSubprogram ? "Subprogram " : "Module ") + own->Name;
      if (own->IsSubprogram) {
        heading += " (" + std::to_string(own->CallTexts.size()) + " calls)";
      } else {
        heading += CallHeading(*own, call);
      }
      // Each '\xFF' in the heading becomes ".."; the search goes on behind the two inserted
      // characters.
      for (size_t at = heading.find('\xFF'); at != std::string::npos; at = heading.find('\xFF', at + 2))
        heading.replace(at, 1, "..");
    }
  }
  if (!heading.empty()) {
    WriteStr(leftColumn_, CurrentPrintLine, heading, tsBold);
    widthEstimate_ = std::max(widthEstimate_, LastTextWidth * 5 / 4);
    AdvancePrintLines(1);
  }
  // A changed column count moves entries everywhere, so a repaint is requested. The count is
  // stored right after, which keeps the next listing with the same count from asking again.
  if (n != LastColumnCount && call == 0) Invalidate();
  LastColumnCount = UncertaintyDone || keyMode ? 1 : n;

  // Drawing pass.
  int32_t counter = 0;
  for (int32_t v : order) {
    if (!Eligible(unit, v, position, call, keyMode, shown)) continue;
    TVariableRec& var = unit.Var(v);
    if (var.DisplayCode == 0 || (keyMode && var.KeyOrder == 0)) continue;
    if (arrayHidden(var)) {
      ArraysLeftOut = true;
      continue;
    }
    // Emptied before the tests below, so an entry that is skipped or falls on another page keeps
    // no old rectangle.
    var.Rectangle = {};
    const TDisplayAttributes a = DisplayAttributes(var.DisplayCode);
    if (a.Highlight < 1) continue;
    int32_t partner = var.ComplexPartner;
    const bool isComplex = complex && !var.IsString;
    const bool determined = isComplex && PartnerDetermined(unit, partner);
    if (isComplex && var.IsImaginary && determined) continue;
    // The line advances only when another entry follows a full row, so a full last row leaves no
    // blank line. Entries not printed are counted too, which keeps the places the same on every
    // page.
    if (counter == n) {
      counter = 0;
      AdvancePrintLines(1);
    }
    if (OktoPrint()) {
      if (SelectAllMode) {
        // The sign of DisplayCode marks the selection and its magnitude holds the format. Taking
        // the absolute value first means that selecting everything twice does not unselect it.
        var.DisplayCode = static_cast<int16_t>(-std::abs(var.DisplayCode));
        LastSelectedVar = v;
      }
      const int32_t style = a.Highlight == hsBold ? tsBold : tsNormal;
      const int32_t s = counter * c + leftColumn_;
      int32_t foreground = a.Foreground;
      if (EvaluatedBlock() > 0 && var.BlockNumber >= EvaluatedBlock()) foreground = 6;
      int32_t column = s;
      int32_t lastWidth = 0;
      // The entry's width is known only after drawing. With a background color it is therefore
      // drawn once to get the rectangle, the rectangle is filled, and the entry is drawn again on
      // top; column restarts at s each time.
      auto drawEntry = [&]() {
        column = s;
        std::string name = shown;
        if (determined && name.size() >= 2) name.resize(name.size() - 2);
        WriteVarName(column, CurrentPrintLine, name, a.Background, foreground, style);
        auto writeAdvance = [&](const std::string& text, int32_t textStyle) {
          WriteStr(column, CurrentPrintLine, text, textStyle, foreground, a.Background);
          column += (LastTextWidth + w - 1) / w;
        };
        if (isComplex) {
          const std::string value = " = " + ComplexValueText(unit, v, partner, a.ComplexStyle) + " ";
          const size_t sign = value.find(PolarAngleSign);
          // The angle sign needs the symbol font, and one WriteStr uses one style, so the value is
          // written in three pieces around it.
          if (sign != std::string::npos) {
            writeAdvance(value.substr(0, sign), style);
            writeAdvance("\xD0", tsSymbol);
            writeAdvance(value.substr(sign + 1), style);
          } else {
            writeAdvance(value, style);
          }
        } else {
          writeAdvance(" = " + ValueText(var, true) + UncertaintyText(unit, var) + " ", style);
        }
        lastWidth = 0;
        if (!var.IsString) {
          if (Preferences.DisplaySubscripts) {
            const int32_t before = column;
            WriteNiceUnits(var.Units, column, CurrentPrintLine);
            lastWidth = TextWidthP(BracketUnits(var.Units));
            column = before;
          } else if (!var.Units.empty()) {
            WriteStr(column, CurrentPrintLine, PlainUnitsText(var.Units), tsBlue);
            lastWidth = LastTextWidth;
          }
        }
        int32_t row = -1;
        if (UncertaintyDone && UncertaintyRow(unit, v, row) && row > 0) WriteUncertaintyColumns(unit, var, row, c, style, column, lastWidth);
      };
      drawEntry();
      TRect r;
      // The rectangle leaves 3 pixels on either side of the text. With s = 2, w = 8, column = 20
      // and a last width of 30 it runs from 13 to 193, while the text ends at 190.
      r.Left = s * w + (PrintingActive ? Print.LeftMargin : 0) - 3;
      r.Right = r.Left + (column - s) * w + lastWidth + 6;
      r.Top = CurrentPrintLine * ResultLineHeight + TopOffset - RoundedPixels(2 * DrawScale);
      r.Bottom = r.Top + rowHeight_;
      if (TallLines) {
        r.Top -= RoundedPixels(5 * DrawScale);
        r.Bottom -= RoundedPixels(5 * DrawScale);
      }
      if (a.Background > 0 && UseColor && DrawCanvas) {
        DrawCanvas->SetSolidBrush(DisplayBackColor(a.Background));
        DrawCanvas->FillRect(r);
        drawEntry();
      }
      if (DrawCanvas && a.Highlight == hsUnderline) {
        DrawCanvas->SetPen(kBlack, 1);
        DrawCanvas->MoveTo(r.Left, r.Bottom - 2);
        DrawCanvas->LineTo(r.Right, r.Bottom - 2);
      } else if (DrawCanvas && a.Highlight == hsBox) {
        DrawCanvas->SetSolidBrush(kBlack);
        DrawCanvas->FrameRect(r);
      }
      if (keyMode) {
        SetTextColor(MakeColor(128, 128, 128));
        const int32_t firstLine = CurrentPrintLine;
        WriteKeyNote(widest / std::max(DisplayCharWidth, 1) + 4, KeyVariableNote(v));
        // The rectangle is stretched to the window's right edge and down over the lines that
        // WriteKeyNote added, so it covers the note as well.
        r.Right = std::max(r.Right, ClientWidth + HorzScroll);
        r.Bottom += (CurrentPrintLine - firstLine) * ResultLineHeight;
      }
      var.Rectangle = {r.Left, r.Top, r.Right, r.Bottom};
      if (!PrintingActive && !PictureMode && var.DisplayCode < 0 && DrawCanvas) DrawCanvas->InvertRect(r);
    } else if (keyMode) {
      // A note's extra lines still count where the entry is not drawn.
      const std::string note = KeyVariableNote(v);
      AdvancePrintLines(static_cast<int32_t>(std::count(note.begin(), note.end(), '|')));
    }
    ++counter;
  }
}

// Draws a note from the given column, starting a new line at each '|' and wrapping what is too
// wide. CurrentPrintLine is left on the note's last line, from which the caller works out the
// height.
void TSolutionWindow::WriteKeyNote(int32_t column, const std::string& note) {
  if (note.empty()) return;
  const int32_t x = ColumnX(column);
  const TRect clip = DrawCanvas ? DrawCanvas->ClipRect() : TRect{0, 0, 32767, 32767};
  const int32_t limit = clip.Right - 32 - (PrintingActive ? Print.LeftMargin : 0);
  const int32_t style = Preferences.KeyVarCommentStyle;
  const int32_t font = style == 1 ? rfItalic : style == 2 ? rfBold : rfNormal;
  const TRGBColor rgb = PlotColorRGB(Preferences.KeyVarCommentColor);
  size_t start = 0;
  bool first = true;
  while (true) {
    const size_t bar = note.find('|', start);
    std::string piece = note.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (!first) AdvancePrintLines(1);
    first = false;
    // One piece, broken at blanks to fit between x and the limit.
    while (true) {
      SelectmyFont(font);
      if (UseColor) SetTextColor(MakeColor(rgb.Red, rgb.Green, rgb.Blue));
      std::string line = piece;
      std::string restText;
      if (TextWidthP(piece) > limit - x) {
        // Tries the blanks from the right, so the first that fits gives the longest line. If not
        // even the first word fits, the piece is drawn whole past the limit. The rest loses its
        // leading blanks, so each round gets shorter and the loop ends.
        for (size_t blank = piece.rfind(' '); blank != std::string::npos && blank > 0;
             blank = piece.rfind(' ', blank - 1)) {
          if (TextWidthP(piece.substr(0, blank)) <= limit - x) {
            line = piece.substr(0, blank);
            restText = piece.substr(blank);
            break;
          }
        }
      }
      if (DrawCanvas) DrawCanvas->TextOut(x, LineY(CurrentPrintLine), line);
      const size_t keep = restText.find_first_not_of(' ');
      if (keep == std::string::npos) break;
      piece = restText.substr(keep);
      AdvancePrintLines(1);
    }
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  if (UnderlineNotes && DrawCanvas) {
    const int32_t y = LineY(CurrentPrintLine) + ResultLineHeight * 9 / 10;
    DrawCanvas->SetPen(kBlack, 1);
    DrawCanvas->MoveTo(x, y);
    DrawCanvas->LineTo(limit, y);
  }
  SetTextColor(kBlack);
  ResetFont();
}

// Draws the locals of the routine named by the selected tab, with the same measure, divide and
// draw steps as WriteUnitVariables. TabDrawn is set as soon as the routine is found, even if it
// has nothing to list.
void TSolutionWindow::WriteRoutineLocals() {
  if (!ShowLocals() || TabDrawn) return;
  for (int32_t k = 1; k <= FuncProcCount; ++k) {
    TFuncProcRec* r = FuncProcAt(k);
    if (!ListedRoutine(r) || r->Name != TabCaption) continue;
    TabDrawn = true;
    std::vector<TLocalVariableRec*> listed;
    int32_t widest = 0;
    // Entry 0 of a Procedure's locals is passed over; for a Function it is listed with the rest.
    for (size_t i = r->IsProcedure() ? 1 : 0; i < r->Locals.size(); ++i) {
      TLocalVariableRec* l = r->Locals[i].get();
      if (!l || HiddenLocalValue(*l) || l->DisplayCode == 0) continue;
      listed.push_back(l);
      const std::string value = LocalValueText(*l);
      widest = std::max(widest, NameDisplayWidth(l->Name + " = " + value + " [" + l->Units + "]"));
    }
    std::stable_sort(listed.begin(), listed.end(), [](const TLocalVariableRec* a, const TLocalVariableRec* b) {
      return CompareArrayNameTexts(a->Name, b->Name) < 0;
    });
    const int32_t w = CharWidth();
    int32_t c = (widest + RoundedPixels(20 * DrawScale)) / std::max(DisplayCharWidth, 1);
    int32_t n = c > 0 ? widthInChars_ / c : 1;
    n = std::min<int32_t>(n, static_cast<int32_t>(listed.size()));
    if (n < 1) {
      n = 1;
      c = 1;
    } else {
      c = widthInChars_ / n;
    }
    columnSpan_ = std::max(columnSpan_, c * n);
    AdvancePrintLines(1);
    WriteStr(leftColumn_, CurrentPrintLine,
             std::string("Local variables in ") + (r->IsProcedure() ? "Procedure " : "Function ") + r->Name +
                 " (" + std::to_string(r->CallCount) + (r->CallCount < 2 ? " call)" : " calls)"),
             tsBold);
    AdvancePrintLines(1);
    int32_t counter = 0;
    for (TLocalVariableRec* l : listed) {
      if (l->LocalNumber < 0) continue;
      if (counter == n) {
        counter = 0;
        AdvancePrintLines(1);
      }
      const TDisplayAttributes a = DisplayAttributes(l->DisplayCode);
      const int32_t s = counter * c + leftColumn_;
      TRect rect{l->DisplayRect.Left, l->DisplayRect.Top, l->DisplayRect.Right, l->DisplayRect.Bottom};
      if (a.Background > 0 && UseColor && DrawCanvas) {
        DrawCanvas->SetSolidBrush(DisplayBackColor(a.Background));
        DrawCanvas->FillRect(rect);
      }
      // The rectangle starts with no width and its right edge grows with the name, the value and
      // the units as each is written.
      rect.Left = rect.Right = s * w - 3;
      rect.Top = CurrentPrintLine * ResultLineHeight + TopOffset - RoundedPixels(2 * DrawScale);
      rect.Bottom = rect.Top + rowHeight_;
      if (TallLines) {
        rect.Top -= RoundedPixels(5 * DrawScale);
        rect.Bottom -= RoundedPixels(5 * DrawScale);
      }
      const int32_t style = a.Highlight == hsBold ? tsBold : tsNormal;
      int32_t column = s;
      const int32_t before = ColumnX(column);
      WriteVarName(column, CurrentPrintLine, l->Name, a.Background, a.Foreground, style);
      rect.Right += ColumnX(column) - before + 6;
      const std::string value = LocalValueText(*l);
      WriteStr(column, CurrentPrintLine, "=" + value, style, a.Foreground, a.Background);
      rect.Right += LastTextWidth;
      std::string units;
      StringVarText(l->Units, k, units);
      if (!units.empty()) {
        // Columns from the value's start to the units, with one to spare: 43 pixels at 8 per
        // column give 47 / 8 + 1 = 6. It must be taken before the units are written, since that
        // changes LastTextWidth.
        const int32_t k2 = PrintingActive ? LastTextWidth / std::max(Print.CharWidth, 1) + 1
                                          : (LastTextWidth + w / 2) / w + 1;
        const std::string bracket = "  [" + units + "]";
        if (Preferences.DisplaySubscripts) {
          WriteNiceUnits(units, column + k2, CurrentPrintLine);
        } else {
          WriteStr(column + k2, CurrentPrintLine, bracket, tsBlue);
        }
        rect.Right += TextWidthP(bracket);
      }
      if (DrawCanvas && a.Highlight == hsUnderline) {
        DrawCanvas->MoveTo(rect.Left, rect.Bottom - 2);
        DrawCanvas->LineTo(rect.Right, rect.Bottom - 2);
      } else if (DrawCanvas && a.Highlight == hsBox) {
        DrawCanvas->FrameRect(rect);
      } else if (a.Highlight == hsBold) {
        // Bold entries get a ninth more width: 90 pixels become 100.
        rect.Right = rect.Left + (rect.Right - rect.Left) * 10 / 9;
      }
      if (SelectAllMode) l->DisplayFlags[0] = 1;
      if (l->DisplayFlags[0] && !PrintingActive && DrawCanvas) DrawCanvas->InvertRect(rect);
      // Printing leaves the stored rectangles alone, so those of the window stay valid.
      if (!PrintingActive) l->DisplayRect = {rect.Left, rect.Top, rect.Right, rect.Bottom};
      ++counter;
    }
    AdvancePrintLines(1);
    return;
  }
}

}  // namespace ombrel
