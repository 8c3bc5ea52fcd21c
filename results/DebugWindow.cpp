/*
 * Draws diagnostic listings about the program's equations and turns mouse presses on their rows
 * into jumps to the source or pop-up menus. FormPaint measures the font, picks the listing by
 * DebugMode and lets it advance the shared line_ counter; the final line_ and extent_ become the
 * scroll ranges. While writing, a listing records which row holds which variable or equation, and
 * FormMouseDown reads those records back using the same character size, so a press has meaning
 * only after a paint in the same mode. The debug listing rests on Analyse, whose results are kept
 * between paints. The canvas may be null: drawing is then skipped, but rows are still counted and
 * recorded.
 */
#include "results/DebugWindow.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "compiler/Names.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/WindowLinks.h"
#include "platform/SystemSettings.h"
#include "results/SolutionText.h"

namespace ombrel {

// Null until a unit is chosen; FormPaint then falls back to the main program unit.
TProgramUnitRec* DebugUnit = nullptr;
TDebugWindowBounds DebugWindowBounds;
// Set by a press on an equation row before the pop-up callback runs, so the menu's handlers can
// find their equation here.
TEquationRec* CheckedEquation = nullptr;

namespace {

constexpr int32_t kFirstColumn = 1;

// Each variable an equation names, once per occurrence, up to a Module call's list.
template <typename F>
void VisitVariables(const TEquationRec& eq, F visit) {
  // Some words are followed by an operand, so the index has to step over both; otherwise an
  // operand could be mistaken for a token. The words tgVariable, 7 give visit(7) and the scan goes
  // on after the 7.
  for (size_t i = 0; i < eq.Code.size(); ++i) {
    const int32_t word = eq.Code[i];
    if (word == tgModuleArgsStart) break;
    if (word == tgLocal || word == tgLabel || word == tgBuiltinConstant) {
      ++i;
      continue;
    }
    if ((word == tgVariable || word == tgImaginaryPart) && i + 1 < eq.Code.size()) visit(eq.Code[++i]);
  }
  // Integration variables are kept in a separate list and are visited after the code, also when
  // the scan stopped at a Module call.
  for (const TIntegralTerm* t = eq.Side().IntegralTerms.get(); t; t = t->Next.get()) visit(t->IntegrationVariable);
}

}  // namespace

TDebugWindow::TDebugWindow() : language(UserLanguage) {}

// Only the first two letters count, in either case: "fr-CA" is French. Without a language callback
// the text is English.
bool TDebugWindow::French() const { return UpperCase(language ? language() : std::string()).rfind("FR", 0) == 0; }

// Columns and lines are counted in characters and converted to pixels here. Style 2 is red and
// underlined, 3 blue, 4 green, 6 bold and 21 underlined black; other values give plain black.
void TDebugWindow::WriteStr(int32_t column, int32_t line, int32_t style, const std::string& text) {
  if (!DrawCanvas) return;
  TFontDescription font = DrawCanvas->Font();
  font.Weight = style == 6 ? kBoldWeight : kNormalWeight;
  font.Underline = style == 2 || style == 21;
  TColorValue color = kBlack;
  if (style == 2) color = MakeColor(255, 0, 0);
  if (style == 3) color = MakeColor(0, 0, 255);
  if (style == 4) color = MakeColor(0, 128, 0);
  DrawCanvas->SetFont(font, color);
  DrawCanvas->TextOut(column * charWidth_, line * lineHeight_, text);
}

// For text of unpredictable length: also widens extent_, so that the horizontal scroll range
// reaches the end of the text.
void TDebugWindow::WriteWideStr(int32_t column, int32_t line, int32_t style, const std::string& text) {
  WriteStr(column, line, style, text);
  if (DrawCanvas) extent_ = std::max(extent_, column * charWidth_ + DrawCanvas->TextWidth(text) + 5);
}

void TDebugWindow::FormActivate() {
  ActiveChildWindow = cwDebug;
  // FormMouseDown compares against this time to ignore a press that comes right after activation.
  ActivationTicks = Platform().TickCount();
  Platform().SetCursor(TCursorKind::Normal);
}

void TDebugWindow::FormPaint() {
  if (DrawCanvas) {
    // Kept at 1 or more because FormMouseDown divides by the line height.
    charWidth_ = std::max(1, DrawCanvas->TextWidth("0"));
    lineHeight_ = std::max(1, DrawCanvas->TextHeight("Ag"));
  }
  line_ = 0;
  extent_ = 50;
  static constexpr const char* kCaptions[] = {"Debug", "Constrained Variable Information", "Check Units"};
  Caption = kCaptions[DebugMode <= dmCheckUnits ? DebugMode : 0];
  if (!DebugUnit) DebugUnit = MainProgramUnit();
  if (DebugMode == dmDebug) {
    DebugListing();
  } else if (DebugMode == dmConstrained) {
    ConstrainedListing();
  }
  if (DebugMode == dmCheckUnits) UnitsListing();
  line_ += 2;
  HorzRange = std::max(0, extent_ + 10);
  VertRange = std::max(0, (line_ + 1) * lineHeight_);
}

// Fills two sets of marks. DebugLine becomes 0 for an unused variable, the line of its single use,
// or -1 for several uses. suspectLine_ becomes 0 for no finding, an equation's line for a suspect,
// or -b for a variable met in block b before the first gap. n is unknowns minus equations:
// positive when equations are missing, negative when there are too many.
void TDebugWindow::Analyse(TProgramUnitRec& unit, int32_t n) {
  // One slot more than the count, so that the highest variable number is itself a valid index.
  const size_t size = static_cast<size_t>(unit.VariableCount()) + 1;
  suspectLine_.assign(size, 0);
  suspectBlock_.assign(size, 0);
  for (TVariableRec& v : unit.Variables) v.DebugLine = 0;
  // A subprogram's arguments count as used once in its header, so an argument that also appears in
  // an equation is not reported as used once.
  if (&unit != MainProgramUnit()) {
    for (int32_t i = 1; i <= unit.InputCount + unit.OutputCount && i <= kMaxUnitArguments; ++i) {
      const int32_t v = unit.ArgumentVariables[static_cast<size_t>(i)];
      if (unit.HasVariable(v)) unit.Var(v).DebugLine = static_cast<int16_t>(unit.HeaderLine);
    }
  }
  for (TEquationRec* e = unit.FirstEquation; e; e = e->Next) {
    VisitVariables(*e, [&](int32_t v) {
      if (!unit.HasVariable(v)) return;
      int16_t& use = unit.Var(v).DebugLine;
      use = use == 0 ? static_cast<int16_t>(e->Line) : static_cast<int16_t>(-1);
    });
  }
  // The first finding wins: a variable already marked, by a suspect line or by a block, is left
  // alone, and so is one whose Status is not positive.
  auto suspect = [&](TEquationRec& e) {
    VisitVariables(e, [&](int32_t v) {
      if (!unit.HasVariable(v) || suspectLine_[static_cast<size_t>(v)] != 0 || unit.Var(v).Status <= 0) return;
      suspectLine_[static_cast<size_t>(v)] = e.Line;
      suspectBlock_[static_cast<size_t>(v)] = e.BlockNumber;
    });
  };
  // With no equations missing, the suspects come from the equations that got no block and whose
  // residual was never set.
  if (n <= 0) {
    for (TEquationRec* e = unit.FirstEquation; e; e = e->Next)
      if (e->BlockNumber == 0 && e->Residual == UnsetValue) suspect(*e);
    return;
  }
  // Looks for the first block number without an equation. Going one past BlockCount ensures that a
  // gap is found even when the numbers run without a break.
  for (int32_t b = 1; b <= unit.BlockCount + 1; ++b) {
    TEquationRec* first = nullptr;
    for (TEquationRec* e = unit.FirstEquation; e && !first; e = e->Next)
      if (e->BlockNumber == b) first = e;
    if (first) {
      VisitVariables(*first, [&](int32_t v) {
        // The negative mark keeps suspect() from claiming this variable later, and the listings
        // show only positive marks.
        if (unit.HasVariable(v) && suspectLine_[static_cast<size_t>(v)] == 0 && unit.Var(v).Status > 0)
          suspectLine_[static_cast<size_t>(v)] = -b;
      });
      continue;
    }
    // The block right after the gap is the starting point. With equations in blocks 1, 2, 4 and 5,
    // the gap is 3 and block 4 supplies the first suspects.
    for (TEquationRec* e = unit.FirstEquation; e; e = e->Next)
      if (e->BlockNumber == b + 1) suspect(*e);
    // Suspicion spreads forward: a later equation adds its variables only if it uses one already
    // suspected, and those additions count for the equations examined after it. The blocks must
    // therefore be taken in ascending order.
    for (int32_t later = b + 2; later <= unit.BlockCount; ++later) {
      for (TEquationRec* e = unit.FirstEquation; e; e = e->Next) {
        if (e->BlockNumber != later) continue;
        bool uses = false;
        VisitVariables(*e, [&](int32_t v) {
          if (unit.HasVariable(v) && suspectLine_[static_cast<size_t>(v)] > 0) uses = true;
        });
        if (uses) suspect(*e);
      }
    }
    break;
  }
}

void TDebugWindow::DebugListing() {
  TProgramUnitRec& unit = *DebugUnit;
  const bool isMain = &unit == MainProgramUnit();
  // A subprogram's inputs are supplied by its caller, so they are not unknowns: 5 ordered
  // variables, 2 inputs and 2 equations leave n = 1, one equation missing.
  const int32_t n = isMain ? unit.UnknownCount - unit.EquationCount
                           : unit.OrderedCount - unit.InputCount - unit.EquationCount;
  // While another window is active, the earlier analysis is reused unless n has changed.
  if (ActiveChildWindow == cwDebug || !analysed_ || n != n_) {
    Analyse(unit, n);
    analysed_ = true;
    n_ = n;
  }
  std::vector<int32_t> order;
  for (int32_t i = 1; i <= unit.OrderedCount; ++i) order.push_back(unit.OrderedVariables[static_cast<size_t>(i)]);
  // The bounds check covers a reused analysis whose vectors are shorter than the unit's present
  // variable numbers.
  auto suspectOf = [this](int32_t v) {
    return v >= 0 && v < static_cast<int32_t>(suspectLine_.size()) ? suspectLine_[static_cast<size_t>(v)] : 0;
  };
  onceList_.clear();
  suspectList_.clear();
  for (int32_t v : order) {
    if (!unit.HasVariable(v)) continue;
    if (unit.Var(v).DebugLine > 0) onceList_.push_back(v);
    if (suspectOf(v) > 0) suspectList_.push_back(v);
  }
  if (!onceList_.empty()) {
    WriteStr(kFirstColumn, line_, 3, GetMessageText(545));
    ++line_;
    WriteStr(kFirstColumn, line_, 2, GetMessageText(546));
    WriteStr(kFirstColumn + 30, line_, 2, GetMessageText(547));
    // The row of the first entry. Entry k must stand exactly k lines below it, one line each,
    // because FormMouseDown finds the variable by subtraction.
    OnceListLine = ++line_;
    for (int32_t v : onceList_) {
      WriteStr(kFirstColumn + 1, line_, 1, DisplayName(unit.Var(v).Name));
      WriteStr(kFirstColumn + 31, line_, 1, std::to_string(unit.Var(v).DebugLine));
      ++line_;
    }
    ++line_;
  }
  if (!suspectList_.empty()) {
    const bool french = French();
    std::string first, second;
    if (n > 0) {
      ++line_;
      if (french) {
        first = "Il manque probablement \xE0 votre probl\xE8me " + std::to_string(n) + "\xE9quation(s), utilisant " +
                " la ou les";
        second = "variable(s) suivante(s) :";
      } else {
        first = "Your problem definition is missing " +
                (n == 1 ? std::string("one equation that likely involves")
                        : std::to_string(n) + " equations that likely involve") +
                " one or more ";
        second = "of the following variables.";
      }
    } else if (n < 0) {
      if (french) {
        // The literals are split after \xE9 where an "e" follows, since a hex escape would
        // otherwise swallow that letter as another digit.
        first = "Votre probl\xE8me contient " + std::to_string(-n) + " \xE9quation(s) de trop. " +
                (n == -1 ? "L'\xE9quation suspect\xE9""e contient la ou les "
                         : "Les \xE9quations suspect\xE9""es contiennent la ou les  ");
        second = "variable(s) suivante(s) :";
      } else {
        first = "Your problem definition contains " + std::to_string(-n) + " too many equations.  The extraneous";
        second = std::string(n == -1 ? "equation likely involves " : "equations likely involve ") +
                 "the following variables.";
      }
    }
    // Suspects can exist with n = 0; both sentences are then empty and only the table is written.
    if (!first.empty()) {
      WriteStr(kFirstColumn, line_, 3, first);
      ++line_;
      WriteStr(kFirstColumn, line_, 3, second);
    }
    ++line_;
    WriteStr(kFirstColumn, line_, 2, GetMessageText(546));
    WriteStr(kFirstColumn + 30, line_, 2, GetMessageText(547));
    if (n > 0) WriteStr(kFirstColumn + 40, line_, 2, GetMessageText(552));
    SuspectListLine = ++line_;
    for (int32_t v : suspectList_) {
      WriteStr(kFirstColumn + 1, line_, 1, DisplayName(unit.Var(v).Name));
      WriteStr(kFirstColumn + 31, line_, 1, std::to_string(suspectOf(v)));
      if (n > 0) WriteStr(kFirstColumn + 42, line_, 1, std::to_string(suspectBlock_[static_cast<size_t>(v)]));
      ++line_;
    }
  }
  line_ += 2;
  // Emptied first, so that the early returns below leave no clickable link from a previous paint.
  ResidualsLinkRect = {};
  if (suspectList_.empty()) {
    WriteStr(kFirstColumn, line_, 3, GetMessageText(548));
    return;
  }
  WriteStr(kFirstColumn, line_, 3, GetMessageText(549));
  line_ += 2;
  const bool french = French();
  if (french) {
    WriteStr(kFirstColumn, line_, 3, GetMessageText(553));
    return;
  }
  const std::string lead = "The blocking order in the ";
  WriteStr(kFirstColumn, line_, 3, lead);
  // The sentence is drawn in three pieces, each starting where the measured width of the one
  // before ends, so the link's rectangle fits its word. These are unscrolled surface coordinates.
  const int32_t x = kFirstColumn * charWidth_ + (DrawCanvas ? DrawCanvas->TextWidth(lead) : 0);
  const int32_t y = line_ * lineHeight_;
  if (DrawCanvas) {
    DrawCanvas->SetFont(DrawCanvas->Font(), MakeColor(0, 128, 0));
    DrawCanvas->TextOut(x, y, "Residuals");
  }
  const int32_t linkWidth = DrawCanvas ? DrawCanvas->TextWidth("Residuals") : 0;
  ResidualsLinkRect = {x, y, x + linkWidth, y + lineHeight_};
  const std::string tail = " window may also help identify the problem.";
  if (DrawCanvas) {
    DrawCanvas->SetFont(DrawCanvas->Font(), MakeColor(0, 0, 255));
    DrawCanvas->TextOut(x + linkWidth, y, tail);
    extent_ = std::max(extent_, x + linkWidth + DrawCanvas->TextWidth(tail) + 5);
  }
}

// The main unit comes first, then the subprograms that were called. The pointers are borrowed;
// ProgramUnits keeps ownership.
std::vector<TProgramUnitRec*> TDebugWindow::ConstrainedUnits() const {
  std::vector<TProgramUnitRec*> units;
  if (TProgramUnitRec* main = MainProgramUnit()) units.push_back(main);
  for (size_t k = 1; k < ProgramUnits.size(); ++k)
    if (ProgramUnits[k] && ProgramUnits[k]->IsSubprogram && ProgramUnits[k]->WasCalled)
      units.push_back(ProgramUnits[k].get());
  return units;
}

void TDebugWindow::ConstrainedListing() {
  constrainedList_.clear();
  equationLines_.clear();
  const std::vector<TProgramUnitRec*> units = ConstrainedUnits();
  bool first = true;
  for (TProgramUnitRec* u : units) {
    for (int32_t i = 1; i <= u->OrderedCount; ++i) {
      const int32_t v = u->OrderedVariables[static_cast<size_t>(i)];
      if (!u->HasVariable(v)) continue;
      TVariableRec& var = u->Var(v);
      // This field is shared with Analyse, which stores source lines in it. Here 0 means not
      // constrained, and a listed variable gets its unit index plus one, so unit 0 still gives a
      // nonzero mark.
      var.DebugLine = 0;
      // Lists a variable sitting on or beyond a limit. The tiny margin vanishes in rounding for
      // ordinary values and matters only very near zero; a NaN value fails both tests and is not
      // listed.
      if (!(var.Lower >= var.Value - 1E-99L || var.Upper <= var.Value + 1E-99L)) continue;
      if (first) {
        first = false;
        ++line_;
        WriteStr(kFirstColumn, line_, 2, GetMessageText(550));
        ++line_;
        WriteStr(kFirstColumn, line_, 21, GetMessageText(539));
        WriteStr(kFirstColumn + 20, line_, 21, GetMessageText(551));
        WriteStr(kFirstColumn + 35, line_, 21, GetMessageText(541));
        WriteStr(kFirstColumn + 50, line_, 21, GetMessageText(542));
        WriteStr(kFirstColumn + 65, line_, 21, "Routine");
        // Plus one because line_ is advanced before a row is written, not after it.
        OnceListLine = line_ + 1;
      }
      ++line_;
      auto number = [&var](Extended x) { return NumberToText(var.DisplayFormat, x).substr(0, 30); };
      WriteStr(kFirstColumn, line_, 1, WithUnitNames(var.Name));
      WriteStr(kFirstColumn + 20, line_, 1, number(var.Value));
      WriteStr(kFirstColumn + 35, line_, 1, number(var.Lower));
      WriteStr(kFirstColumn + 50, line_, 1, number(var.Upper));
      WriteStr(kFirstColumn + 65, line_, 1, u->Name);
      var.DebugLine = static_cast<int16_t>(u->UnitIndex + 1);
      constrainedList_.push_back({u, v});
    }
  }
  line_ += 3;
  bool firstEquation = true;
  for (TProgramUnitRec* u : units) {
    for (TEquationRec* e = u->FirstEquation; e; e = e->Next) {
      const Extended rel = std::fabs(e->RelativeResidual);
      // NaN compares false with everything, so it needs its own test to be listed. The sign is
      // dropped: with a limit of 1E-6, a relative residual of -2E-6 is listed.
      if (!(rel > StopCriteria.RelativeResidual || std::isnan(rel))) continue;
      if (firstEquation) {
        firstEquation = false;
        WriteStr(kFirstColumn, line_, 2, GetMessageText(554));
        ++line_;
      }
      std::string text = e->Text;
      while (!text.empty() && text[0] == '~') text.erase(0, 1);
      text = WithUnitNames(text);
      if (u != MainProgramUnit()) text = u->Name + ": " + text;
      WriteWideStr(kFirstColumn, line_, 1, text);
      // Pairs the row with its equation for FormMouseDown; this has to happen before line_ moves
      // on.
      equationLines_.push_back({line_, e});
      ++line_;
    }
  }
  line_ += 2;
  WriteStr(kFirstColumn, line_, 4, GetMessageText(555));
  ++line_;
  WriteStr(kFirstColumn, line_, 4, GetMessageText(462));
}

// Expects a 1-based line. The equations window comes forward even when the line is out of range;
// only the selection is then skipped.
void TDebugWindow::JumpToUse(const std::string& name, int32_t line) {
  if (TChildWindowLink* frame = ChildWindows()) frame->ShowAndFocus(cwEquations);
  TEquationsEditor& editor = EquationsEditor();
  editor.BringForward();
  if (line < 1 || line > editor.LineCount()) return;
  // LineStart counts lines from 0, hence the minus one.
  const int32_t start = editor.LineStart(line - 1);
  const std::string text = editor.Text();
  const std::string upperText = UpperCase(text);
  const std::string upperName = UpperCase(name);
  std::string delimiters = DelimiterSet;
  // The search starts at the given line but runs to the end of the text, so a use further down is
  // selected if this line has none. Offsets found in the upper-case copy are applied to the
  // original text.
  for (size_t at = upperText.find(upperName, static_cast<size_t>(start)); at != std::string::npos;
       at = upperText.find(upperName, at + 1)) {
    if (IsWholeWordAt(upperName, upperText, static_cast<int32_t>(at) + 1, delimiters)) {
      editor.SetSelection(static_cast<int32_t>(at), static_cast<int32_t>(name.size()));
      return;
    }
  }
  // No whole-word match was found, so the entire line is selected; the last line has no successor
  // and ends with the text.
  const int32_t end = line < editor.LineCount() ? editor.LineStart(line) : static_cast<int32_t>(text.size());
  editor.SetSelection(start, end - start);
}

void TDebugWindow::FormMouseDown(int32_t x, int32_t y) {
  if (ActiveChildWindow != cwDebug || Platform().TickCount() - ActivationTicks < 100) return;
  // Turns the press into the row numbering used while drawing. With a line height of 16 and no
  // scrolling, y = 70 gives 64 / 16 + 10 / 16 = 4 + 0, row 4.
  const int32_t line = (y - 6) / lineHeight_ + (VertScroll + 10) / lineHeight_;
  const int32_t limit = DebugMode == dmDebug ? 60 : DebugMode == dmConstrained ? 75 : 255;
  if (line < 0 || x > limit * charWidth_) return;
  // The link's rectangle was stored in surface coordinates, so the scroll offsets are added before
  // comparing.
  const TPoint surface{x + HorzScroll, y + VertScroll};
  const TRect& r = ResidualsLinkRect;
  if (DebugMode != dmCheckUnits && r.Right > r.Left && surface.X >= r.Left && surface.X < r.Right &&
      surface.Y >= r.Top && surface.Y < r.Bottom) {
    if (TChildWindowLink* frame = ChildWindows()) frame->ShowAndFocus(cwResiduals);
    return;
  }
  if (DebugMode == dmDebug && DebugUnit) {
    // Negative above the table and too large below it; the range test rejects both, and an empty
    // list matches nothing.
    const int32_t k = line - OnceListLine;
    if (k >= 0 && k < static_cast<int32_t>(onceList_.size())) {
      const TVariableRec& v = DebugUnit->Var(onceList_[static_cast<size_t>(k)]);
      JumpToUse(v.Name, v.DebugLine);
      return;
    }
    const int32_t s = line - SuspectListLine;
    if (s >= 0 && s < static_cast<int32_t>(suspectList_.size())) {
      const int32_t v = suspectList_[static_cast<size_t>(s)];
      JumpToUse(DebugUnit->Var(v).Name, suspectLine_[static_cast<size_t>(v)]);
    }
    return;
  }
  if (DebugMode == dmCheckUnits) {
    // A press on the equation's line or on its message below it.
    for (const TListedEquation& listed : unitLines_) {
      // An equation owns two rows: one at row 8 answers to presses on 8 and 9.
      if (listed.line != line && listed.line + 1 != line) continue;
      CheckedEquation = listed.equation;
      ClickedRoutine = listed.routine;
      if (popupUnitCheck) popupUnitCheck({x, y});
      return;
    }
    return;
  }
  if (DebugMode == dmConstrained) {
    // The constrained variables open the Variable Information dialog, which
    // waits for the units subsystem; their lines do nothing until then.
    for (const auto& [at, eq] : equationLines_) {
      // Only equation rows are recorded in this list, so presses on other rows fall through
      // without effect.
      if (at != line) continue;
      CheckedEquation = eq;
      if (popupConstrained) popupConstrained({x, y});
      return;
    }
  }
}

}  // namespace ombrel
