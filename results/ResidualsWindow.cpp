/*
 * Lists a model's equations with their block numbers and residuals, on screen or on paper, and
 * answers searches and clicks in that list. DisplayResiduals draws one section per program unit,
 * DrawSection walks the equations in ListingOrder, and DrawEquationLine has MarkedText put marks
 * around names that WriteSpecialStr turns into bold or red. FormActivate must come before the
 * first paint: it clears the kept lines and LaidOut, so that this paint goes through the whole
 * list and later ones can skip what is out of sight. The texts kept by line serve Find, and the
 * equations kept by line serve FormMouseDown, whose ClickedEquation the menu commands act on.
 */
#include "results/ResidualsWindow.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "compiler/Names.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "core/WindowLinks.h"
#include "results/ResultState.h"
#include "units/UnitsCheck.h"

namespace ombrel {

namespace {

// One window at a time, held as a plain pointer and not owned here; nullptr until one is
// registered.
TResidualWindow* registered = nullptr;

// The two marks are control characters placed inside the listed text. Each switches its style on
// or off and takes no width.
constexpr char kBoldMark = 1;
constexpr char kRedMark = 3;
// Stands in ResidualLines for a line without an equation, such as a heading, and lets Find pass
// over it.
constexpr const char* kNoText = "\001";
constexpr const char* kUnsetText = "*****";

std::string ResidualText(Extended value, int32_t digits) {
  if (value == UnsetValue) return kUnsetText;
  return NumberToText({fkExponential, static_cast<int16_t>(digits)}, value);
}

// The marks count as delimiters, so a name already wrapped in them is still found as a whole word.
std::string NameDelimiters() { return DelimiterSet + kBoldMark + kRedMark; }

}  // namespace

TResidualWindow* ResidualWindow() { return registered; }
void RegisterResidualWindow(TResidualWindow* window) { registered = window; }

TResidualWindow::TResidualWindow() { TopOffset = 5; }

// Gives the equations of no block first, then those solved alone, then block 0, then blocks 1 to
// BlockCount. Blocks 2, -1, 0, 1 come out as -1, 0, 1, 2. Within a block the order of the equation
// chain is kept.
std::vector<TEquationRec*> TResidualWindow::ListingOrder(const TProgramUnitRec& unit) {
  std::vector<TEquationRec*> order;
  std::vector<TEquationRec*> all;
  for (TEquationRec* e = unit.FirstEquation; e; e = e->Next) all.push_back(e);
  for (TEquationRec* e : all)
    if (e->BlockNumber == -32766) order.push_back(e);
  // Equations solved one at a time, -1, -2, ... until a number no equation
  // has; bucketed, so that a model solved equation by equation is listed in
  // one pass.
  std::vector<std::vector<TEquationRec*>> alone(all.size() + 1);
  // A run -1, -2, ... without a gap cannot be longer than the number of equations, so a number
  // beyond that could not be reached below and needs no bucket.
  for (TEquationRec* e : all)
    if (e->BlockNumber < 0 && e->BlockNumber > -32766 && static_cast<size_t>(-e->BlockNumber) <= all.size())
      alone[static_cast<size_t>(-e->BlockNumber)].push_back(e);
  for (size_t b = 1; b < alone.size() && !alone[b].empty(); ++b) order.insert(order.end(), alone[b].begin(), alone[b].end());
  for (TEquationRec* e : all)
    if (e->BlockNumber == 0) order.push_back(e);
  // Blocks 1..n, bucketed once so that a large model is listed in one pass.
  std::vector<std::vector<TEquationRec*>> blocks(static_cast<size_t>(std::max<int32_t>(unit.BlockCount, 0)) + 1);
  for (TEquationRec* e : all)
    if (e->BlockNumber >= 1 && e->BlockNumber <= unit.BlockCount) blocks[static_cast<size_t>(e->BlockNumber)].push_back(e);
  for (auto& block : blocks) order.insert(order.end(), block.begin(), block.end());
  return order;
}

std::string TResidualWindow::TotalsLine(const TProgramUnitRec& unit) const {
  int32_t equations = 0;
  bool belowOne = false;
  for (const TEquationRec* e = unit.FirstEquation; e; e = e->Next) {
    ++equations;
    if (e->BlockNumber <= 0) belowOne = true;
  }
  // Everything below block 1 counts as one more block together: five equations in blocks 0, 0, 1,
  // 2, 2 with a BlockCount of 2 are reported as 3 blocks.
  const int32_t blocks = unit.BlockCount + (belowOne ? 1 : 0);
  const bool one = equations == 1;
  std::string text = std::string("There ") + (one ? "is" : "are") + " a total of " + std::to_string(equations) +
                     (one ? " equation" : " equations") + " in " + std::to_string(blocks) +
                     (unit.BlockCount > 0 ? " blocks" : " block ");
  if (ProgramUnits.size() <= 1) {
    text += ".";
  } else if (unit.UnitIndex == 0 || &unit == MainProgramUnit()) {
    text += " in the Main program.";
  } else {
    text += std::string(" in ") + (unit.IsSubprogram ? "Subprogram " : "Module ") + unit.Name + ".";
  }
  return text;
}

void TResidualWindow::DisplayResiduals() {
  RedTextShown = false;
  boldBlockShown_ = false;
  stopped_ = false;
  ResultLineHeight = PrintingActive ? Print.LineHeight : DisplayLineHeight + 2;
  // Holding Ctrl while the window paints gives a listing without colour, as does a printer not set
  // to colour.
  UseColor = !CtrlKeyDown() && !(PrintingActive && !Print.InColor);
  if (DrawCanvas) SetTextColor(kBlack);
  if (PrintingActive) {
    // Relative to 96 pixels per inch: a 600 per inch printer gives 6.25.
    DrawScale = static_cast<Extended>(Print.PixelsPerInch) / 96;
  } else {
    CurrentPrintLine = -1;
    DrawScale = 1;
    Platform().SetCursor(TCursorKind::Hourglass);
  }
  AdvancePrintLines(1);
  // The main program is left for last. DrawSection relies on that for its block positions, and
  // CurrentProgramUnit then ends on the main program.
  for (size_t k = 1; k < ProgramUnits.size(); ++k) {
    TProgramUnitRec* u = ProgramUnits[k].get();
    if (!u || u->IsLibrary || !u->WasCalled || u->InPlace || u->TextTo == kOpenModuleTextEnd) continue;
    CurrentProgramUnit = u;
    DrawSection(*u, false);
  }
  if (TProgramUnitRec* main = MainProgramUnit()) {
    CurrentProgramUnit = main;
    DrawSection(*main, true);
  }
  Platform().SetCursor(TCursorKind::Normal);
  // The ranges are set once, after the first full paint, when WidthInChars and CurrentPrintLine
  // have taken in the whole listing. Later paints may stop early and could not measure it.
  if (!PrintingActive && !LaidOut) {
    LaidOut = true;
    HorzRange = WidthInChars * CharWidth();
    if (HorzRange <= ClientWidth) HorzRange = 0;
    VertRange = (CurrentPrintLine + 2) * ResultLineHeight + TopOffset;
  }
}

// The caller has to set PrintingActive first. Claims left by the screen listing are dropped, so
// that the printed one marks its variables from the start.
void TResidualWindow::PrintListing() {
  if (!PrintingActive) return;
  ResidualLines.clear();
  for (auto& u : ProgramUnits)
    if (u)
      for (TVariableRec& v : u->Variables) v.DebugLine = kNotClaimed;
  CurrentPrintLine = -1;
  DisplayResiduals();
}

// Does nothing during printing, because the screen and the printer share the current line, the
// scale and the line height.
void TResidualWindow::FormPaint() {
  if (PrintingActive) return;
  TopOffset = 5;
  DisplayResiduals();
}

void TResidualWindow::DrawSection(TProgramUnitRec& unit, bool isMain) {
  const int32_t c = PrintingActive ? 0 : 1;
  // The Units column takes six characters, which moves the equations from c + 34 to c + 40.
  const int32_t equationColumn = AutoCheckUnits() ? c + 40 : c + 34;
  WidthInChars = std::max(WidthInChars, equationColumn + 16);
  WriteStr(c, CurrentPrintLine, TotalsLine(unit), tsBlue);
  AdvancePrintLines(1);
  WriteStr(c, CurrentPrintLine, "Block", tsRed);
  WriteStr(c + 8, CurrentPrintLine, "Rel. Res.", tsRed);
  WriteStr(c + 21, CurrentPrintLine, "Abs. Res.", tsRed);
  if (AutoCheckUnits()) WriteStr(c + 34, CurrentPrintLine, "Units", tsRed);
  WriteStr(equationColumn, CurrentPrintLine, "Equation", tsRed);

  integrationVars_.clear();
  // Stored from index 1, and cut off at the array's limit whatever count the unit gives.
  for (int32_t i = 1; i <= unit.IntegrationVarCount && i <= kMaxIntegrationVars; ++i)
    integrationVars_.push_back(unit.IntegrationVars[static_cast<size_t>(i)].VariableNumber);

  const std::vector<TEquationRec*> order = ListingOrder(unit);
  size_t i = 0;
  // Equations of no block, solved alone and of block 0 first.
  while (i < order.size() && order[i]->BlockNumber <= 0) DrawEquationLine(unit, *order[i++], c, equationColumn);
  const bool onScreen = !PrintingActive;
  while (i < order.size()) {
    const int32_t block = order[i]->BlockNumber;
    size_t end = i;
    while (end < order.size() && order[end]->BlockNumber == block) ++end;
    // Skipping starts only after the first full paint, as it needs the recorded block ends. A
    // block that starts below the window ends the section.
    if (onScreen && LaidOut) {
      if (LineY(CurrentPrintLine) > VertScroll + ClientHeight) {
        stopped_ = true;
        return;
      }
      if (isMain && block <= kMaxResidualBlocks && BlockEndY[static_cast<size_t>(block)] < VertScroll - ClientHeight) {
        CurrentPrintLine = BlockEndY[static_cast<size_t>(block)] / std::max(ResultLineHeight, 1);
        i = end;
        continue;
      }
    }
    for (; i < end; ++i) DrawEquationLine(unit, *order[i], c, equationColumn);
    // Sections of other units write here too, but the main program is drawn last and overwrites
    // the entries of its own blocks, the only ones read above.
    if (onScreen && !LaidOut && block >= 1 && block <= kMaxResidualBlocks)
      BlockEndY[static_cast<size_t>(block)] = CurrentPrintLine * ResultLineHeight;
  }
  AdvancePrintLines(2);
  if (isMain) {
    // The legend has to follow the equations, since drawing them is what sets boldBlockShown_ and
    // RedTextShown.
    if (boldBlockShown_) {
      WriteStr(c, CurrentPrintLine, GetMessageText(475), tsGreen);
      AdvancePrintLines(1);
    }
    WriteStr(c, CurrentPrintLine, GetMessageText(471), tsGreen);
    AdvancePrintLines(1);
    if (RedTextShown) {
      WriteStr(c, CurrentPrintLine, GetMessageText(470), tsRed);
      AdvancePrintLines(1);
    }
    AdvancePrintLines(1);
  }
}

TEquationRec* TResidualWindow::EquationOnLine(int32_t line) const {
  if (line < 0 || line >= static_cast<int32_t>(lineEquations_.size())) return nullptr;
  // This pointer may be stale, so it is only compared and never followed. A line without an
  // equation holds nullptr and matches nothing.
  const TEquationRec* drawn = lineEquations_[static_cast<size_t>(line)];
  // The line's equation is looked for in the model as it is now: a compile
  // since the drawing may have freed it.
  for (auto& u : ProgramUnits)
    if (u)
      for (TEquationRec* e = u->FirstEquation; e; e = e->Next)
        if (e == drawn) return e;
  return nullptr;
}

void TResidualWindow::DrawEquationLine(TProgramUnitRec& unit, TEquationRec& eq, int32_t c, int32_t equationColumn) {
  AdvancePrintLines(1);
  const int32_t line = CurrentPrintLine;
  // Recorded before the visibility test, so lines that are not painted are known to EquationOnLine
  // as well.
  if (line >= 0) {
    if (static_cast<int32_t>(lineEquations_.size()) <= line) lineEquations_.resize(static_cast<size_t>(line) + 1);
    lineEquations_[static_cast<size_t>(line)] = &eq;
  }
  const int32_t y = LineY(line);
  // Before the first complete layout every line is laid out (its text kept
  // for Find, its variables claimed, its width measured); only lines near the
  // visible band are painted.
  const bool inBand = PrintingActive || (y >= VertScroll - ClientHeight && y <= VertScroll + 2 * ClientHeight);
  if (!inBand && LaidOut) return;
  // A residual that was never set does not count as unsolved.
  const bool notSolved = std::fabs(eq.RelativeResidual) > StopCriteria.RelativeResidual && eq.RelativeResidual != UnsetValue;
  if (notSolved) boldBlockShown_ = true;
  if (inBand) {
    // Equations solved alone have negative numbers and are shown as block 0.
    WriteStr(c + 1, line, std::to_string(std::max(eq.BlockNumber, 0)), notSolved ? tsBold : tsKeepFont);
    WriteStr(c + 8, line,
             eq.RelativeResidual == UnsetValue ? kUnsetText : ResidualText(std::fabs(eq.RelativeResidual), 3),
             tsKeepFont);
    // The sign gets a column of its own, so that the digits of positive and negative residuals
    // line up.
    if (eq.Residual != UnsetValue && eq.Residual < 0) WriteStr(c + 20, line, "-", tsKeepFont);
    WriteStr(c + 21, line, eq.Residual == UnsetValue ? kUnsetText : ResidualText(std::fabs(eq.Residual), 3),
             tsKeepFont);
    if (AutoCheckUnits()) {
      TProgramUnitRec* saved = CurrentProgramUnit;
      CurrentProgramUnit = &unit;
      const int16_t status = CachedUnitStatus(eq, 0);
      CurrentProgramUnit = saved;
      // A switched-off check shows X whatever the status is.
      WriteStr(c + 34, line, eq.CheckUnitsFlag == 0 ? " X" : status == 0 ? " OK" : " ?", tsKeepFont);
    }
  }
  const std::string text = MarkedText(unit, eq);
  // Off the band the text is still measured, because the horizontal range needs the widest line.
  WriteSpecialStr(equationColumn, line, text, inBand);
  if (line >= 0) {
    if (static_cast<int32_t>(ResidualLines.size()) <= line) ResidualLines.resize(static_cast<size_t>(line) + 1, kNoText);
    ResidualLines[static_cast<size_t>(line)] = text;
  }
}

std::string TResidualWindow::MarkedText(TProgramUnitRec& unit, TEquationRec& eq) {
  std::string text = eq.Text;
  while (!text.empty() && text[0] == '~') text.erase(0, 1);
  if (text.find('\xFE') != std::string::npos) {
    TEquationsEditor& editor = EquationsEditor();
    // Equation lines count from 1.
    if (eq.Line >= 1 && eq.Line <= editor.LineCount()) {
      std::string source = editor.LineText(eq.Line - 1);
      const size_t call = UpperCase(source).find("CALL");
      if (call != std::string::npos) source = source.substr(call > 0 ? call - 1 : 0);
      if (size_t semi = source.find(';'); semi != std::string::npos) source.resize(semi);
      text = source;
    }
  }
  if (ComplexModeOn()) text = (eq.ComplexHalf == 1 ? "(i)  " : "(r)  ") + text;
  text = WithUnitNames(text);
  const int32_t b = eq.BlockNumber;
  const std::string delimiters = NameDelimiters();
  std::vector<int32_t> marked;
  auto mark = [&](int32_t v, char m) {
    // A variable is wrapped once only. A second pair of marks around the same name would switch
    // the style on and straight off again.
    if (!unit.HasVariable(v) || std::find(marked.begin(), marked.end(), v) != marked.end()) return;
    marked.push_back(v);
    std::string name = unit.Var(v).Name;
    if (!name.empty() && name[0] == '@') name = WithUnitNames(name);
    // In complex mode the two halves are separate variables, so X_R and X_I are both looked for in
    // the text as X.
    if (ComplexModeOn() && name.size() > 2) {
      const std::string tail = UpperCase(name.substr(name.size() - 2));
      if (tail == "_R" || tail == "_I") name.resize(name.size() - 2);
    }
    const std::string upperName = UpperCase(name);
    const std::string wrapped = std::string(1, m) + name + m;
    std::string upperText = UpperCase(text);
    for (size_t at = upperText.find(upperName); at != std::string::npos; at = upperText.find(upperName, at)) {
      if (IsWholeWordAt(upperName, upperText, static_cast<int32_t>(at) + 1, delimiters)) {
        text.replace(at, name.size(), wrapped);
        // The upper-case copy gets the same replacement, so that positions found in it stay valid
        // in the text.
        upperText.replace(at, name.size(), wrapped);
        // Goes past the whole wrapped name; a smaller step would find the name again between its
        // marks and wrap it without end.
        at += wrapped.size();
      } else {
        at += 1;
      }
    }
  };
  auto isIntegration = [this](int32_t v) {
    return std::find(integrationVars_.begin(), integrationVars_.end(), v) != integrationVars_.end();
  };
  // Integration variables of the equation's integrals are marked first, so the scan below finds
  // them done and cannot make them bold.
  for (const TIntegralTerm* t = eq.Side().IntegralTerms.get(); t; t = t->Next.get())
    mark(t->IntegrationVariable, kRedMark);
  const std::vector<int32_t>& code = eq.Code;
  for (size_t i = 0; i < code.size(); ++i) {
    const int32_t word = code[i];
    if (word == tgModuleArgsStart) break;
    // The word after these codes is their operand and has to be skipped, or it could be read as a
    // code itself.
    if (word == tgLocal || word == tgLabel || word == tgBuiltinConstant) {
      ++i;
      continue;
    }
    if ((word != tgVariable && word != tgImaginaryPart) || i + 1 >= code.size()) continue;
    const int32_t v = code[++i];
    if (!unit.HasVariable(v)) continue;
    TVariableRec& var = unit.Var(v);
    // The first block listed that uses a variable claims it. One claimed by block 2 is bold in the
    // equations of block 2 and plain in block 5. Integration variables are not claimed here, so
    // they can turn red in more than one block.
    if ((var.DebugLine != b && var.DebugLine != kNotClaimed) || var.Status == -1) continue;
    const bool integration = isIntegration(v);
    mark(v, integration ? kRedMark : kBoldMark);
    if (!integration) var.DebugLine = static_cast<int16_t>(b);
  }
  while (!text.empty() && text[0] == '~') text.erase(0, 1);
  return text;
}

// Splits the text at the marks and moves x on by the width of each run: a marked x followed by =2
// gives a bold run and then a normal one. With paint false nothing is drawn, but x still advances
// for the width at the end.
void TResidualWindow::WriteSpecialStr(int32_t column, int32_t line, const std::string& text, bool paint) {
  int32_t x = ColumnX(column);
  const int32_t y = LineY(line);
  bool bold = false, red = false;
  SelectmyFont(rfNormal);
  if (UseColor) SetTextColor(kBlack);
  const bool found = !PrintingActive && line == FoundLine && FoundLine > 0;
  // Each run between two marks is measured and drawn at once.
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(std::string{kBoldMark, kRedMark}, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) {
      const std::string run = text.substr(start, end - start);
      const int32_t width = TextWidthP(run);
      if (DrawCanvas && paint) {
        if (found || PrintingActive) {
          DrawCanvas->SetSolidBrush(found ? MakeColor(255, 255, 0) : kWhite);
          DrawCanvas->FillRect({x, y, x + width, y + ResultLineHeight});
        }
        DrawCanvas->TextOut(x, y, run);
      }
      x += width;
    }
    if (end >= text.size()) break;
    if (text[end] == kBoldMark) {
      bold = !bold;
      SelectmyFont(bold ? rfBold : rfNormal);
    } else {
      red = !red;
      RedTextShown = true;
      if (UseColor) SetTextColor(red ? MakeColor(255, 0, 0) : kBlack);
    }
    start = end + 1;
  }
  ResetFont();
  if (UseColor) SetTextColor(kBlack);
  // Rounded down and one added: an end at 350 pixels with 7 pixel characters gives 51, so the last
  // character stays inside the range.
  if (!PrintingActive) WidthInChars = std::max(WidthInChars, x / CharWidth() + 1);
}

void TResidualWindow::FormActivate() {
  if (PrintingActive) return;
  TEquationsEditor& editor = EquationsEditor();
  // FormDeactivate puts this selection back, unless JumptoEqns has replaced the saved values in
  // between.
  SavedSelStart = editor.SelStart();
  SavedSelLength = editor.SelLength();
  editor.SetHideSelection(false);
  ResidualLines.clear();
  lineEquations_.clear();
  FoundLine = 0;
  ActiveChildWindow = cwResiduals;
  // Makes the next paint a full layout again, which refills the line tables cleared above.
  LaidOut = false;
  WidthInChars = 10;
  // Without this, claims from an earlier solution would decide which names are bold.
  for (auto& u : ProgramUnits)
    if (u)
      for (TVariableRec& v : u->Variables) v.DebugLine = kNotClaimed;
  CheckUnitsEnabled = AutoCheckUnits();
  if (CheckUnitsEnabled)
    for (auto& u : ProgramUnits)
      if (u)
        for (TEquationRec* e = u->FirstEquation; e; e = e->Next) e->UnitCheckStatus = -9;
}

void TResidualWindow::FormDeactivate() {
  TEquationsEditor& editor = EquationsEditor();
  editor.SetSelection(SavedSelStart, SavedSelLength);
  editor.SetHideSelection(true);
}

void TResidualWindow::Find(const std::string& sought, bool fromCurrentLine, bool& notFound, bool wholeWord,
                           bool matchCase) {
  const std::string target = matchCase ? sought : UpperCase(sought);
  const std::string delimiters = NameDelimiters();
  // Continuing starts on the line after the last hit, so further hits on the same line are passed
  // over.
  const int32_t start = fromCurrentLine ? FoundLine + 1 : 0;
  for (int32_t line = start; line < static_cast<int32_t>(ResidualLines.size()) && !target.empty(); ++line) {
    const std::string& raw = ResidualLines[static_cast<size_t>(line)];
    if (raw == kNoText) continue;
    const std::string text = matchCase ? raw : UpperCase(raw);
    // When whole words are asked for, a match inside a longer name does not end the line; later
    // places in it are tried too.
    for (size_t at = text.find(target); at != std::string::npos; at = text.find(target, at + 1)) {
      if (wholeWord && !IsWholeWordAt(target, text, static_cast<int32_t>(at) + 1, delimiters)) continue;
      FoundLine = line;
      const int32_t y = LineY(line);
      if (y > VertScroll + ClientHeight - ResultLineHeight) {
        // A hit below the window is scrolled to its middle, one above to its top edge: y 2000 with
        // a height of 400 scrolls to 1800.
        VertScroll = std::max(0, y - ClientHeight / 2);
      } else if (y < VertScroll) {
        VertScroll = y;
      }
      notFound = false;
      Invalidate();
      return;
    }
  }
  // Also reached for an empty search text. FoundLine is left alone, so an earlier hit stays
  // highlighted.
  ThrottledBeep();
  notFound = true;
}

// Covers the main program only, in listing order, as tab-separated lines. The text is the stored
// one without marks, and the residuals have four digits where the window shows three; the absolute
// residual keeps its sign.
std::string TResidualWindow::CopyText() const {
  std::string text;
  const TProgramUnitRec* main = MainProgramUnit();
  if (!main) return text;
  for (const TEquationRec* e : ListingOrder(*main)) {
    text += std::to_string(std::max(e->BlockNumber, 0)) + " \t" +
            (e->RelativeResidual == UnsetValue ? kUnsetText : ResidualText(std::fabs(e->RelativeResidual), 4)) + " \t" +
            ResidualText(e->Residual, 4) + " \t" + e->Text + "\r\n";
  }
  return text;
}

void TResidualWindow::CopytoClip() const {
  const std::string text = CopyText();
  // With no text the clipboard keeps what it had.
  if (!text.empty()) PutClipboardText(text);
}

void TResidualWindow::FormMouseDown(int32_t x, int32_t y) {
  // The line height may still be 0 before the first paint, hence the lower limit of 1.
  const int32_t line = (y + VertScroll) / std::max(ResultLineHeight, 1);
  TEquationRec* eq = EquationOnLine(line);
  if (!eq) return;
  ClickedEquation = eq;
  ToggleUnitsCaption = eq->CheckUnitsFlag ? "Disable Unit Checking" : "Enable Unit Checking";
  if (popupMenu) popupMenu({x, y});
}

void TResidualWindow::JumptoEqns() {
  if (TChildWindowLink* frame = ChildWindows()) frame->ShowAndFocus(cwEquations);
  TEquationsEditor& editor = EquationsEditor();
  editor.BringForward();
  if (ClickedEquation) {
    editor.SetSelection(ClickedEquation->FromChar, ClickedEquation->ToChar - ClickedEquation->FromChar);
    // The saved selection is replaced too, otherwise FormDeactivate would undo the jump by
    // restoring the old one.
    SavedSelStart = ClickedEquation->FromChar;
    SavedSelLength = ClickedEquation->ToChar - ClickedEquation->FromChar;
  }
}

void TResidualWindow::IgnoreUnitConversionErrors1Click() {
  if (!ClickedEquation) return;
  ClickedEquation->CheckUnitsFlag = ClickedEquation->CheckUnitsFlag ? 0 : 1;
  // The flag belongs to the model, so switching it leaves unsaved changes.
  ModelSaved = false;
  Invalidate();
}

bool TResidualWindow::CheckUnits1Click() {
  if (!ClickedEquation) return false;
  TProgramUnitRec* saved = CurrentProgramUnit;
  // The equation is checked under the unit it belongs to, which has to be searched for; if none
  // has it, the current unit stays. The earlier unit is back in place before any message is shown.
  for (auto& u : ProgramUnits)
    if (u)
      for (TEquationRec* e = u->FirstEquation; e; e = e->Next)
        if (e == ClickedEquation) CurrentProgramUnit = u.get();
  // The check reports through these globals, so they are cleared first, and the number is read
  // before it is reset to 0 below.
  ErrorNumber = 0;
  ErrorText.clear();
  CheckEquationUnits(ClickedEquation, 0, 0, 0);
  CurrentProgramUnit = saved;
  const int32_t status = ErrorNumber;
  ErrorNumber = 0;
  ErrorHelpContext = 0;
  ClickedEquation->UnitCheckStatus = static_cast<int16_t>(status & 0xFFFF);
  if (status == 0) {
    ShowAlert(GetMessageText(461), 1, false);
    return false;
  }
  // A text left by the check is preferred to the numbered message, and status 100 uses it even
  // when it is empty. The result is true only if the user answers yes to seeing the variable
  // information.
  const std::string text = status == 100 || !ErrorText.empty() ? ErrorText : GetMessageText(status);
  return ShowAlert(text + "  Show Variable Information?", 5, false) == mrYes;
}

}  // namespace ombrel
