/*
 * Turns mouse, key and menu events into selection, scrolling, format changes and text output for
 * the solved values. A variable is selected while its DisplayCode is negative, a routine's local
 * while its DisplayFlags[0] is nonzero; clicks set these marks, the copy and format commands read
 * them, and Unselect clears them. A click goes from FormMouseDown, which stores ClickPoint in
 * content coordinates, through HitTest to HitVariable or HitLocal, which compare it with
 * rectangles kept in the variables. FormDblClick reuses that ClickPoint, so it has to be set
 * first. Repaints, the format dialog and the clipboard picture go through callbacks that may be
 * empty.
 */
#include "results/SolutionWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "core/BinaryIO.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/ModelReset.h"
#include "core/NumericUtils.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/SortComparisons.h"
#include "core/StringValues.h"
#include "core/TextServices.h"
#include "core/WindowLinks.h"
#include "results/DisplayFormats.h"
#include "results/ResultState.h"

namespace ombrel {

namespace {

TSolutionWindow* registered = nullptr;

constexpr const char* kCrLf = "\r\n";

bool ShowLocals() { return Preferences.ShowLocalVariables != 0; }

}  // namespace

TSolutionWindow* SolutionWindow() { return registered; }
void RegisterSolutionWindow(TSolutionWindow* window) { registered = window; }

TSolutionWindow::TSolutionWindow() {
  PaintTicks = Platform().TickCount();
  ResultLineHeight = DisplayLineHeight + 2;
  VertStep = ResultLineHeight;
  HorzStep = DisplayCharWidth;
}

std::string TSolutionWindow::SelectedCaption() const {
  // TabIndex is -1 while no tab is selected, so the range test also covers a window without tabs.
  // SelectedObject falls back to the main tab in the same cases, which keeps the two answers in
  // step.
  if (TabIndex < 0 || TabIndex >= static_cast<int32_t>(Tabs.size())) return "Main";
  return Tabs[static_cast<size_t>(TabIndex)].Caption;
}

int32_t TSolutionWindow::SelectedObject() const {
  if (TabIndex < 0 || TabIndex >= static_cast<int32_t>(Tabs.size())) return kMainTab;
  return Tabs[static_cast<size_t>(TabIndex)].Object;
}

// ---- commands ------------------------------------------------------------------

void TSolutionWindow::ClearUnitsCheck() {
  if (AutoCheckUnits() && !ComplexModeOn()) ForgetUnitsChecks();
}

void TSolutionWindow::FormActivate() {
  MouseIsDown = false;
  ClearUnitsCheck();
  if (PrintingActive) return;
  LastColumnCount = 0;
  ActiveChildWindow = cwSolution;
  ActivationTicks = Platform().TickCount();
  PictureMode = false;
  // After a failed Solve the caption keeps saying what the values are.
  const std::string lastValues = GetMessageText(kMsgLastIterationValues);
  // The caption stays as it is only when the solution is invalid and the caption already holds the
  // last-iteration message; otherwise the normal title comes back.
  if (SolutionValid || Caption != lastValues) Caption = ComplexModeOn() ? "Solution (Complex Mode)" : "Solution";
  BuildTabs();
}

void TSolutionWindow::PrintTab(int32_t tabIndex) {
  if (!PrintingActive) return;
  // An index out of range leaves TabIndex alone, so the tab already selected is printed. A valid
  // index stays selected after the call.
  if (tabIndex >= 0 && tabIndex < static_cast<int32_t>(Tabs.size())) TabIndex = tabIndex;
  // The layout works in characters, not pixels: a page 2400 wide with margins of 150 on both sides
  // and a CharWidth of 20 gives 2100 / 20 = 105. A CharWidth of 0 is raised to 1 to keep the
  // division defined.
  DisplaySolution((Print.PageWidth - Print.LeftMargin - Print.RightMargin) / std::max(Print.CharWidth, 1));
}

void TSolutionWindow::ResetDisplay() {
  VertStep = ResultLineHeight;
  HorzStep = DisplayCharWidth;
  HorzScroll = VertScroll = 0;
  Invalidate();
}

void TSolutionWindow::FormPaint() {
  // DisplaySolution serves screen and printer alike, so a screen paint during a print job would
  // overwrite the print line and offset that the job is using.
  if (PrintingActive) return;
  CurrentPrintLine = -1;
  TopOffset = TabControlVisible ? 27 + 10 : 10;
  DisplaySolution(ClientWidth / std::max(DisplayCharWidth, 1));
  PaintTicks = Platform().TickCount();
}

// Returns the number of the variable under ClickPoint, or 0 for none. Both order lists are read
// from index 1. Right and bottom edges are excluded, so entries that share an edge cannot both be
// hit.
int32_t TSolutionWindow::HitVariable(TProgramUnitRec& unit, bool keyMode) const {
  auto hits = [&](int32_t v) {
    if (!unit.HasVariable(v)) return false;
    const TVariableRec& var = unit.Var(v);
    if (var.DisplayCode == 0) return false;
    // With the arrays window in use, array elements are passed over here, except when uncertainty
    // results are shown.
    if (Preferences.UseArraysWindow && !UncertaintyDone && IsArrayElementName(var.Name)) return false;
    const TLongRect& r = var.Rectangle;
    return ClickPoint.X >= r.Left && ClickPoint.X < r.Right && ClickPoint.Y >= r.Top && ClickPoint.Y < r.Bottom;
  };
  if (keyMode) {
    for (int32_t i = 1; i <= KeyVariableCount; ++i)
      if (hits(KeyVariableOrder[static_cast<size_t>(i)])) return KeyVariableOrder[static_cast<size_t>(i)];
    return 0;
  }
  for (int32_t i = 1; i <= unit.OrderedCount; ++i)
    if (hits(unit.OrderedVariables[static_cast<size_t>(i)])) return unit.OrderedVariables[static_cast<size_t>(i)];
  return 0;
}

// The pointer returned belongs to the routine's Locals list; a caller that keeps it, as
// ClickedLocal does, depends on that list staying alive.
TLocalVariableRec* TSolutionWindow::HitLocal(int32_t routine) const {
  TFuncProcRec* r = FuncProcAt(routine);
  if (!r) return nullptr;
  for (auto& l : r->Locals) {
    const TLongRect& rc = l->DisplayRect;
    if (ClickPoint.X >= rc.Left && ClickPoint.X < rc.Right && ClickPoint.Y >= rc.Top && ClickPoint.Y < rc.Bottom)
      return l.get();
  }
  return nullptr;
}

bool TSolutionWindow::HitTest(TProgramUnitRec& unit) {
  // Negative tab objects name a routine: object -3 searches the locals of routine 3, and the unit
  // passed in plays no part.
  const int32_t object = TabControlVisible ? SelectedObject() : kMainTab;
  if (object < 0) {
    if (TLocalVariableRec* l = HitLocal(-object)) {
      ClickedLocal = l;
      l->DisplayFlags[0] = l->DisplayFlags[0] ? 0 : 1;
      Invalidate();
      return true;
    }
    return false;
  }
  const int32_t v = HitVariable(unit, object == kKeyVariablesTab);
  if (v == 0) return false;
  TVariableRec& var = unit.Var(v);
  // Flipping the sign toggles the selection and keeps the format code: 3 becomes -3 and, on the
  // next click, 3 again. Zero could not carry a mark, but HitVariable has already refused it.
  var.DisplayCode = static_cast<int16_t>(-var.DisplayCode);
  ClickedVar = v;
  if (var.DisplayCode < 0) {
    LastSelectedVar = v;
    LastSelectedUnit = unit.UnitIndex;
  } else if (LastSelectedVar == v) {
    // Deselecting the last selected variable also forgets it, so Enter and a double click on empty
    // space no longer fall back to it. Deselecting another variable leaves the memory alone.
    LastSelectedVar = LastSelectedUnit = 0;
  }
  Invalidate();
  return true;
}

void TSolutionWindow::FormMouseDown(int32_t x, int32_t y, bool rightButton) {
  if (ActiveChildWindow != cwSolution) return;
  // Clicks within 100 ticks of activation are dropped. FormDblClick restarts the count when it
  // ends, so a click left over from closing the dialog does not change the selection.
  if (Platform().TickCount() - ActivationTicks < 100) return;
  // Rectangles are compared in content coordinates, so the scroll position is added: y 40 with
  // VertScroll 200 tests 240. DragStartY stays in window coordinates because it is only used for a
  // difference.
  ClickPoint = {x + HorzScroll, y + VertScroll};
  if (rightButton) {
    FormDblClick();
    return;
  }
  MouseIsDown = true;
  DragStartY = y;
  DragRect = {};
  ClickedVar = 0;
  bool hit = false;
  if (ShowLocals() && !UncertaintyDone) {
    // Other program units are searched before the main one, and the search stops at the first hit;
    // going on could toggle a second variable with the same click.
    for (size_t k = 1; k < ProgramUnits.size() && !hit; ++k) {
      if (!ProgramUnits[k]) continue;
      CurrentProgramUnit = ProgramUnits[k].get();
      hit = HitTest(*ProgramUnits[k]);
    }
  }
  if (!hit) {
    CurrentProgramUnit = MainProgramUnit();
    if (CurrentProgramUnit) hit = HitTest(*CurrentProgramUnit);
  }
  CurrentProgramUnit = MainProgramUnit();
  if (!hit) Unselect();
}

void TSolutionWindow::OpenFormat(int32_t variable, int32_t routine, TLocalVariableRec* local,
                                 const std::string& caption) {
  if (openFormatDialog) openFormatDialog({variable, routine, local, caption});
}

// Looks for a target in steps: a local or unit variable when locals are shown, or a key variable
// on that tab, then a main program variable, and last the variable selected before. The hit flag
// stops the later steps once one has acted. Whatever happened, the main unit is current again and
// the selection is cleared at the end.
void TSolutionWindow::FormDblClick() {
  bool hit = false;
  const int32_t object = TabControlVisible ? SelectedObject() : kMainTab;
  TProgramUnitRec* main = MainProgramUnit();
  if (object != kKeyVariablesTab && ShowLocals()) {
    if (object < 0) {
      TLocalVariableRec* l = HitLocal(-object);
      if (l) {
        ClickedLocal = l;
        l->DisplayFlags[0] = 1;
        OpenFormat(0, -object, l, "");
        hit = true;
      } else {
        hit = true;  // nothing further on a routine tab
      }
    } else {
      for (size_t k = 1; k < ProgramUnits.size() && !hit; ++k) {
        TProgramUnitRec* u = ProgramUnits[k].get();
        if (!u) continue;
        const int32_t v = HitVariable(*u, false);
        if (v > 0 && u->Var(v).DisplayCode != 0) {
          CurrentProgramUnit = u;
          // The first click of a double click may already have toggled the variable, so the sign
          // is forced negative instead of flipped. The repaint comes before the dialog so the
          // selection is visible behind it.
          if (u->Var(v).DisplayCode > 0) u->Var(v).DisplayCode = static_cast<int16_t>(-u->Var(v).DisplayCode);
          if (repaintNow) repaintNow();
          OpenFormat(v, 0, nullptr, "");
          hit = true;
        }
      }
    }
  } else if (object == kKeyVariablesTab && main) {
    const int32_t v = HitVariable(*main, true);
    if (v > 0) {
      OpenFormat(v, 0, nullptr, ("Format " + main->Var(v).Name).substr(0, 37));
      Invalidate();
      hit = true;
    }
  }
  if (!hit && main) {
    CurrentProgramUnit = main;
    const int32_t v = HitVariable(*main, false);
    if (v > 0 && main->Var(v).DisplayCode != 0) {
      if (main->Var(v).DisplayCode > 0) {
        main->Var(v).DisplayCode = static_cast<int16_t>(-main->Var(v).DisplayCode);
        if (repaintNow) repaintNow();
      }
      OpenFormat(v, 0, nullptr, "");
      hit = true;
    } else if (object == kKeyVariablesTab) {
      if (popupNotesMenu) popupNotesMenu(ClickPoint);
      hit = true;
    }
  }
  if (!hit && LastSelectedVar >= 1) {
    CurrentProgramUnit = ProgramUnitAt(LastSelectedUnit);
    if (CurrentProgramUnit) OpenFormat(LastSelectedVar, 0, nullptr, "");
  }
  CurrentProgramUnit = MainProgramUnit();
  Unselect();
  ActivationTicks = Platform().TickCount();
}

void TSolutionWindow::FormMouseMove(int32_t x, int32_t y) {
  TProgramUnitRec* main = MainProgramUnit();
  if (SelectedCaption() != "Key Variables" || !MouseIsDown || ClickedVar < 1 || !main ||
      !main->HasVariable(ClickedVar)) {
    Dragging = false;
    return;
  }
  const TLongRect& r = main->Var(ClickedVar).Rectangle;
  const int32_t shift = y - DragStartY;
  // Once the pointer is more than 3 pixels below its start, the other key variables lose their
  // selection and the dragged one alone stays marked.
  if (shift > 3) {
    bool changed = false;
    for (int32_t i = 1; i <= KeyVariableCount; ++i) {
      const int32_t v = KeyVariableOrder[static_cast<size_t>(i)];
      if (v != ClickedVar && main->HasVariable(v) && main->Var(v).DisplayCode < 0) {
        main->Var(v).DisplayCode = static_cast<int16_t>(-main->Var(v).DisplayCode);
        changed = true;
      }
    }
    if (changed) Invalidate();
  }
  DragRect = {r.Left, r.Top + shift, r.Right, r.Bottom + shift};
  Dragging = true;
}

// Drops the dragged key variable at its new place by shifting the entries between the old position
// p and the new position i. With A, B, C, D, moving D (p = 4) to i = 2 gives A, D, B, C; moving A
// (p = 1) to i = 3 gives B, C, A, D. A drop that meets neither test leaves the order unchanged.
void TSolutionWindow::FormMouseUp(int32_t x, int32_t y) {
  MouseIsDown = false;
  TProgramUnitRec* main = MainProgramUnit();
  if (!Dragging || ClickedVar < 1 || !main) {
    Dragging = false;
    return;
  }
  Dragging = false;
  const int32_t p = KeyOrderPosition(ClickedVar);
  if (p < 1) return;
  const int32_t yy = y + VertScroll;
  auto at = [](int32_t i) -> int16_t& { return KeyVariableOrder[static_cast<size_t>(i)]; };
  for (int32_t i = 1; i <= KeyVariableCount; ++i) {
    const TLongRect& r = main->Var(at(i)).Rectangle;
    if (i < p && r.Top + 6 > yy) {
      const int16_t dragged = at(p);
      for (int32_t j = p; j > i; --j) at(j) = at(j - 1);
      at(i) = dragged;
      break;
    }
    if (i > p && r.Bottom - 6 < yy &&
        (i == KeyVariableCount || main->Var(at(i + 1)).Rectangle.Bottom - 6 > yy)) {
      const int16_t dragged = at(p);
      for (int32_t j = p; j < i; ++j) at(j) = at(j + 1);
      at(i) = dragged;
      break;
    }
  }
  // KeyOrder in the variables mirrors the position in KeyVariableOrder, from 1, and has to be
  // rewritten after the shift or the two would disagree.
  for (int32_t i = 1; i <= KeyVariableCount; ++i) main->Var(at(i)).KeyOrder = static_cast<int16_t>(i);
  main->Var(ClickedVar).DisplayCode = static_cast<int16_t>(std::abs(main->Var(ClickedVar).DisplayCode));
  Invalidate();
}

void TSolutionWindow::ScrollTo(int32_t horz, int32_t vert) {
  // The inner max keeps the upper bound at 0 when the content fits the window; std::clamp requires
  // that the upper bound is not below the lower one. With VertRange 900 and ClientHeight 300, End
  // asks for 900 and gets 600.
  HorzScroll = std::clamp(horz, 0, std::max(0, HorzRange - ClientWidth));
  VertScroll = std::clamp(vert, 0, std::max(0, VertRange - ClientHeight));
  Invalidate();
}

void TSolutionWindow::FormKeyDown(TSolutionKey key) {
  switch (key) {
    case TSolutionKey::Enter: {
      TProgramUnitRec* unit = CurrentProgramUnit ? CurrentProgramUnit : MainProgramUnit();
      if (!unit) return;
      int32_t v = 0;
      // Enter prefers the last selected variable if it is still marked, then the first marked one
      // in display order, and finally the last selected one even without a mark.
      if (unit->HasVariable(LastSelectedVar) && unit->Var(LastSelectedVar).DisplayCode < 0) v = LastSelectedVar;
      for (int32_t i = 1; i <= unit->OrderedCount && v == 0; ++i) {
        const int32_t w = unit->OrderedVariables[static_cast<size_t>(i)];
        if (unit->HasVariable(w) && unit->Var(w).DisplayCode < 0) v = w;
      }
      if (v == 0) v = LastSelectedVar;
      if (v >= 1) {
        OpenFormat(v, 0, nullptr, "");
        Unselect();
      }
      break;
    }
    case TSolutionKey::PageUp: ScrollTo(HorzScroll, VertScroll + ResultLineHeight - ClientHeight); break;
    // A page is one line shorter than the window, so a line stays in view for orientation: a
    // height of 300 with lines of 18 moves 282.
    case TSolutionKey::PageDown: ScrollTo(HorzScroll, VertScroll + ClientHeight - ResultLineHeight); break;
    case TSolutionKey::End: ScrollTo(HorzScroll, VertRange); break;
    case TSolutionKey::Home: ScrollTo(0, 0); break;
    case TSolutionKey::Left: ScrollTo(HorzScroll - HorzStep, VertScroll); break;
    case TSolutionKey::Right: ScrollTo(HorzScroll + HorzStep, VertScroll); break;
    case TSolutionKey::Up: ScrollTo(HorzScroll, VertScroll - VertStep); break;
    case TSolutionKey::Down: ScrollTo(HorzScroll, VertScroll + VertStep); break;
    case TSolutionKey::Other: break;
  }
}

void TSolutionWindow::FormMouseWheel(int32_t delta) { ScrollTo(HorzScroll, VertScroll - delta); }

void TSolutionWindow::Unselect() {
  for (int32_t k = 1; k <= FuncProcCount; ++k) {
    TFuncProcRec* r = FuncProcAt(k);
    if (!ListedRoutine(r)) continue;
    for (auto& l : r->Locals) l->DisplayFlags[0] = 0;
  }
  for (auto& u : ProgramUnits)
    if (u)
      for (TVariableRec& v : u->Variables) v.DisplayCode = static_cast<int16_t>(std::abs(v.DisplayCode));
  LastSelectedVar = LastSelectedUnit = 0;
  Invalidate();
}

void TSolutionWindow::SelectAll() {
  Unselect();
  // The mode holds for a single immediate repaint. Invalidate would not do here, since a paint
  // that comes later would find the flag down again.
  SelectAllMode = true;
  if (repaintNow) repaintNow();
  SelectAllMode = false;
}

void TSolutionWindow::doUndo() {
  // Each value is swapped with the one in the record, so the list then holds the state just
  // replaced and a second call brings it back.
  for (TFormatUndoRec& e : FormatUndoList) {
    if (e.RoutineNo == 0) {
      // A unit freed by a compile since the change is no longer there to undo.
      const bool live = std::any_of(ProgramUnits.begin(), ProgramUnits.end(),
                                    [&e](const auto& u) { return u.get() == e.Unit; });
      // The pointer is matched against the live units before it is used. The null test is still
      // needed, because an empty slot in ProgramUnits would match a null Unit.
      if (!live || !e.Unit || e.Unit->VariableCount() < e.VariableNo || e.VariableNo < 1) continue;
      TVariableRec& v = e.Unit->Var(e.VariableNo);
      const int32_t code = v.DisplayCode;
      v.DisplayCode = static_cast<int16_t>(e.DisplayCode);
      e.DisplayCode = code;
      std::swap(v.DisplayFormat, e.Format);
      std::swap(v.Units, e.Units);
    } else if (TFuncProcRec* r = FuncProcAt(e.RoutineNo); r && e.RoutineNo <= FuncProcCount) {
      if (e.VariableNo < 1 || e.VariableNo > static_cast<int32_t>(r->Locals.size())) continue;
      TLocalVariableRec& l = *r->Locals[static_cast<size_t>(e.VariableNo - 1)];
      const int32_t code = l.DisplayCode;
      l.DisplayCode = static_cast<int16_t>(e.DisplayCode);
      e.DisplayCode = code;
      std::swap(l.DisplayFormat, e.Format);
      std::swap(l.Units, e.Units);
    }
  }
  Invalidate();
}

// ---- Copy and SaveSolution -------------------------------------------------------

std::string TSolutionWindow::SectionText(TProgramUnitRec& unit, int32_t position, int32_t call, bool keyMode) {
  std::vector<int32_t> order;
  if (keyMode) {
    for (int32_t i = 1; i <= KeyVariableCount; ++i) order.push_back(KeyVariableOrder[static_cast<size_t>(i)]);
  } else {
    for (int32_t i = 1; i <= unit.OrderedCount; ++i) order.push_back(unit.OrderedVariables[static_cast<size_t>(i)]);
  }
  auto belongs = [&](const TVariableRec& v) {
    // Variables of a module call live in the main unit under names that begin with '@'. Call 0
    // takes the plain names; a higher call takes the '@' names whose unit and call number both
    // match.
    const bool perCall = !v.Name.empty() && v.Name[0] == '@';
    if (call == 0) return !perCall;
    std::string n = v.Name;
    int32_t u = 0, c = 0;
    SplitModuleVarName(n, u, c);
    return perCall && u == position && c == call;
  };
  bool anySelected = false;
  for (int32_t v : order)
    if (unit.HasVariable(v) && belongs(unit.Var(v)) && unit.Var(v).DisplayCode < 0) anySelected = true;
  std::string text;
  // A selection narrows the copy to the marked lines and drops the heading, so a single value can
  // be pasted without extra text.
  if (!anySelected) {
    if (keyMode) {
      text = "Key Variables";
    } else if (position == 0) {
      text = "Variables in " + unit.Name;
    } else if (const TProgramUnitRec* own = ProgramUnitAt(position)) {
      text = "Local variables in " + own->Name;
      if (call > 0) text += CallHeading(*own, call);
    }
    text += kCrLf;
  }
  for (int32_t v : order) {
    if (!unit.HasVariable(v)) continue;
    const TVariableRec& var = unit.Var(v);
    if (!belongs(var)) continue;
    if (anySelected && (var.DisplayCode >= 0 || DisplayAttributes(var.DisplayCode).Highlight <= 0)) continue;
    std::string line = DisplayName(var.Name) + "=";
    if (var.IsString) {
      line += ValueText(var, true);
    } else {
      line += FormatValue(var.DisplayFormat, var.Value) + " " + BracketUnits(var.Units);
    }
    if (position == 0 && UncertaintyDone) line += UncertaintyText(unit, var);
    if (keyMode) {
      const std::string note = KeyVariableNote(v);
      if (!note.empty()) line += "\t" + note;
    }
    text += line + kCrLf;
  }
  return text;
}

std::string TSolutionWindow::RoutineSectionText() {
  if (!TabControlVisible || TabIndex <= 0 || !ShowLocals()) return {};
  const std::string caption = SelectedCaption();
  for (int32_t k = 1; k <= FuncProcCount; ++k) {
    TFuncProcRec* r = FuncProcAt(k);
    if (!ListedRoutine(r) || r->Name != caption) continue;
    // For a procedure the first entry of Locals is left out; a function's list is used from the
    // start.
    const size_t first = r->IsProcedure() ? 1 : 0;
    bool anySelected = false;
    for (size_t i = first; i < r->Locals.size(); ++i) anySelected |= r->Locals[i]->DisplayFlags[0] != 0;
    std::string text;
    if (!anySelected)
      text = std::string("Local variables in ") + (r->IsProcedure() ? "PROCEDURE " : "FUNCTION ") + r->Name + kCrLf;
    for (size_t i = first; i < r->Locals.size(); ++i) {
      const TLocalVariableRec& l = *r->Locals[i];
      // A marked local is copied even if HiddenLocalValue would leave it out; that test applies
      // when nothing is marked.
      if (anySelected ? !l.DisplayFlags[0] : HiddenLocalValue(l)) continue;
        text += l.Name + "=" + LocalValueText(l) + kCrLf;
    }
    return text;
  }
  return {};
}

std::string TSolutionWindow::CopyText() {
  std::string p = TabControlVisible && TabIndex >= 0 ? SelectedCaption() : "Main";
  bool keyMode = false;
  if (p == "Key Variables") {
    p = "Main";
    keyMode = true;
  }
  std::string text;
  for (size_t k = 0; k < ProgramUnits.size(); ++k) {
    TProgramUnitRec* u = ProgramUnits[k].get();
    if (!u || u->Name != p) continue;
    const int32_t position = static_cast<int32_t>(k);
    if (k == 0 || u->IsSubprogram) {
      text += SectionText(k == 0 ? *u : *u, position, 0, keyMode && k == 0);
    } else if (TProgramUnitRec* main = MainProgramUnit()) {
      // Calls are tried from 1 upwards and the loop ends at the first number without a variable,
      // so call numbers have to run without gaps: with 1, 2 and 4 present, 1 and 2 are copied.
      for (int32_t call = 1; call <= 32767; ++call) {
        bool exists = false;
        for (const TVariableRec& v : main->Variables) {
          std::string n = v.Name;
          int32_t uu = 0, c = 0;
          SplitModuleVarName(n, uu, c);
          if (uu == position && c == call) exists = true;
        }
        if (!exists) break;
        if (call > 1) text += kCrLf;
        text += SectionText(*main, position, call, false);
      }
    }
  }
  return text + RoutineSectionText();
}

void TSolutionWindow::CopytoClip() {
  const std::string text = CopyText();
  if (!text.empty()) PutClipboardText(text);
  if (!CtrlKeyDown() && copyPicture) copyPicture();
  TopOffset = 5;
  PictureMode = false;
  // The marks may go only now, since CopyText reads them to decide which lines to take.
  Unselect();
  if (MacroRecording) AppendMacroLine("COPY SolutionWindow");
}

bool TSolutionWindow::SaveSolution(const std::string& fileName, bool append) {
  TProgramUnitRec* main = MainProgramUnit();
  std::string text;
  if (main) {
    for (int32_t i = 1; i <= main->OrderedCount; ++i) {
      const int32_t v = main->OrderedVariables[static_cast<size_t>(i)];
      if (!main->HasVariable(v)) continue;
      const TVariableRec& var = main->Var(v);
      if (HiddenArrayElement(var)) continue;
      // Variables without a highlight are skipped in interactive use but written in batch and
      // macro runs.
      if (DisplayAttributes(var.DisplayCode).Highlight == 0 && !BatchMode && !MacroWindowRunning) continue;
      text += DisplayName(var.Name) + "=" + ValueText(var, false) + " " + BracketUnits(var.Units) + kCrLf;
    }
  }
  // The blank line ends the block, so solutions appended one after another stay apart. Without a
  // main unit it is all that is written.
  text += kCrLf;
  // A file that cannot be written is told (macros and unattended runs find it
  // in ErrorNumber); appending to a file that is not there yet makes it.
  TBinaryWriter writer(BatchMode || MacroWindowRunning);
  writer.WriteBytes(text.data(), text.size());
  // With an error code the file test returns false instead of throwing, and the text then goes
  // through Commit.
  std::error_code ec;
  const bool exists = std::filesystem::is_regular_file(fileName, ec);
  if (!(append && exists ? writer.AppendTo(fileName) : writer.Commit(fileName))) return false;
  const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  if (!folder.empty()) AddSearchFolder(folder.string());
  return true;
}

}  // namespace ombrel
