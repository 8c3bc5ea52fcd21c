/*
 * Edits a hot area's name, state, position and owner window through dialog fields, and deletes an
 * area together with the windows below it. ModifyHotAreaClick hands the dialog to
 * ShowHotAreaDialog; FormActivate fills the fields from the record, and OKBtnClick stores them,
 * using ReadPositionEntry to turn each position box into a number or a variable of Main. Area n is
 * HotAreas[n - 1] and also window n, with 0 for the main diagram. DeleteHotArea therefore
 * renumbers the buttons, text items, objects and owners that refer to the remaining windows.
 */
#include "diagram/HotAreaDialog.h"

#include <algorithm>
#include <cstdlib>

#include "core/CharTables.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/VariableIndex.h"
#include "diagram/DiagramRecords.h"

namespace ombrel {

std::function<void(const std::vector<int32_t>&)> DiagramWindowsRenumbered;
std::function<TModalResult(TModifyHotAreaDlg&)> ShowHotAreaDialog;

namespace {

bool Forbidden(char c) {
  static const std::string kForbidden = " =+-*/^(){},:;\"\r";
  // The cast is needed because char may be signed, and a negative value would never equal 192. The
  // minus sign is in the list, so "-5" is refused.
  return kForbidden.find(c) != std::string::npos || static_cast<uint8_t>(c) == 192;
}

std::string VariableName(int16_t v) {
  const TProgramUnitRec* main = MainProgramUnit();
  return main && main->HasVariable(v) ? main->Var(v).Name : std::string();
}

// A number outside Main's present variables becomes 0, which stands for no variable.
int16_t ValidVariable(int16_t v) {
  const TProgramUnitRec* main = MainProgramUnit();
  return main && v >= 1 && v <= main->VariableCount() ? v : 0;
}

}  // namespace

// When the entry is refused, `variable` and `value` keep what the caller passed in. For a variable
// name, `value` comes in as the present coordinate and goes out limited to the range 0 to `limit`.
void ReadPositionEntry(const std::string& box, int32_t limit, int16_t& variable, bool& refused, int32_t& value) {
  const std::string t = Trim(box);
  refused = t.empty() || std::any_of(t.begin(), t.end(), Forbidden);
  if (refused) return;
  auto asNumber = [&] {
    for (char c : t)
      if (!IsDigit(c)) {
        refused = true;
        return;
      }
    // Nine digits at most keep atoi within 32 bits: 999999999 fits, while ten digits may not.
    if (t.size() > 9) {
      refused = true;
      return;
    }
    value = std::atoi(t.c_str());
    variable = 0;
  };
  // Such a start marks a number, never a name. Since asNumber accepts digits only, "12a" is
  // refused, and so is an entry starting with the decimal separator.
  if (IsDigit(t[0]) || t[0] == DecimalSeparator) {
    asNumber();
    return;
  }
  TProgramUnitRec* main = MainProgramUnit();
  int32_t v = 0;
  bool created = false;
  if (main) {
    TProgramUnitRec* kept = CurrentProgramUnit;
    // FindOrAddVariable takes no unit, so Main is made the current one for the call and the former
    // unit is put back afterwards.
    CurrentProgramUnit = main;
    const int32_t before = main->VariableCount();
    v = FindOrAddVariable(t, 0, 0);
    // A grown count is the sign that the name was new.
    created = main->VariableCount() > before;
    CurrentProgramUnit = kept;
  }
  if (v < 1) {
    // No variable was found or added. The text does not start with a digit here, so this call
    // refuses it.
    asNumber();
    return;
  }
  variable = static_cast<int16_t>(v);
  // The inner max keeps the bounds in order, as clamp requires, even for a negative limit. With a
  // limit of 1910, a coordinate of 2000 becomes 1910.
  value = std::clamp(value, 0, std::max(0, limit));
  // Only a new variable starts from the coordinate; an existing one keeps its value and guess.
  if (created) main->Var(v).Value = main->Var(v).Guess = value;
}

void TModifyHotAreaDlg::FormActivate() {
  if (Area < 1 || Area > static_cast<int32_t>(Diagram.HotAreas.size())) return;
  THotAreaRec& a = Diagram.HotAreas[static_cast<size_t>(Area - 1)];
  NameBox = a.Name;
  EnabledRB = a.Enabled != 0;
  LeftBox = std::to_string(a.Area.Left);
  TopBox = std::to_string(a.Area.Top);
  WidthBox = std::to_string(a.Area.Right - a.Area.Left);
  HeightBox = std::to_string(a.Area.Bottom - a.Area.Top);
  // The numbers are checked in the record itself before the names are looked up, so a variable
  // that is gone leaves the plain number in its box.
  a.LeftVariable = ValidVariable(a.LeftVariable);
  a.TopVariable = ValidVariable(a.TopVariable);
  a.WidthVariable = ValidVariable(a.WidthVariable);
  a.HeightVariable = ValidVariable(a.HeightVariable);
  if (a.LeftVariable > 0) LeftBox = VariableName(a.LeftVariable);
  if (a.TopVariable > 0) TopBox = VariableName(a.TopVariable);
  if (a.WidthVariable > 0) WidthBox = VariableName(a.WidthVariable);
  if (a.HeightVariable > 0) HeightBox = VariableName(a.HeightVariable);
  AccessedFromBox = {"Main Diagram Window"};
  // Maps list rows to window numbers, which differ because the area itself is left out. With four
  // areas and Area 2, rows 0 to 3 stand for windows 0, 1, 3 and 4. An owner not in the list leaves
  // row 0 selected.
  AccessedFromWindows = {0};
  AccessedIndex = 0;
  for (int32_t n = 1; n <= static_cast<int32_t>(Diagram.HotAreas.size()); ++n) {
    if (n == Area) continue;
    AccessedFromBox.push_back(Diagram.HotAreas[static_cast<size_t>(n - 1)].Name);
    AccessedFromWindows.push_back(n);
    if (n == a.OwnerWindow) AccessedIndex = static_cast<int32_t>(AccessedFromWindows.size()) - 1;
  }
}

TModalResult TModifyHotAreaDlg::OKBtnClick() {
  if (Area < 1 || Area > static_cast<int32_t>(Diagram.HotAreas.size())) return mrCancel;
  THotAreaRec& a = Diagram.HotAreas[static_cast<size_t>(Area - 1)];
  a.Enabled = EnabledRB ? 1 : 0;
  a.Name = CutTo(NameBox, 255);
  bool refused = false;
  // Reads one box. A refusal beeps and names the box to focus, and the caller then returns mrNone
  // instead of mrOK.
  auto read = [&](const std::string& box, const char* name, int32_t limit, int16_t& variable, int32_t coordinate) {
    int32_t value = coordinate;
    ReadPositionEntry(box, limit, variable, refused, value);
    if (refused) {
      FocusedBox = name;
      Platform().Beep();
    }
    return value;
  };
  const int32_t left = read(LeftBox, "Left", ScreenWidth - 10, a.LeftVariable, a.Area.Left);
  if (refused) return mrNone;
  a.Area.Left = left;
  const int32_t top = read(TopBox, "Top", ScreenHeight - 10, a.TopVariable, a.Area.Top);
  if (refused) return mrNone;
  a.Area.Top = top;
  const int32_t width = read(WidthBox, "Width", ScreenWidth, a.WidthVariable, a.Area.Right);
  if (refused) return mrNone;
  // A typed width becomes a right edge, so Left must be stored before this: Left 40 and width 100
  // give 140.
  a.Area.Right = a.WidthVariable > 0 ? width : width + a.Area.Left;
  const int32_t height = read(HeightBox, "Height", ScreenHeight, a.HeightVariable, a.Area.Bottom);
  if (refused) return mrNone;
  a.Area.Bottom = a.HeightVariable > 0 ? height : height + a.Area.Top;
  a.Child.Caption = a.Name;
  if (AccessedIndex >= 0 && AccessedIndex < static_cast<int32_t>(AccessedFromWindows.size())) {
    const int32_t owner = AccessedFromWindows[static_cast<size_t>(AccessedIndex)];
    // The owner is held in two places, which must change together.
    if (owner != a.OwnerWindow) a.OwnerWindow = a.Child.ParentNumber = owner;
  }
  ModelSaved = false;
  return mrOK;
}

TModalResult ModifyHotAreaClick(int32_t area) {
  // Without a dialog view installed the click counts as cancelled.
  if (area < 1 || area > static_cast<int32_t>(Diagram.HotAreas.size()) || !ShowHotAreaDialog) return mrCancel;
  TModifyHotAreaDlg d(area);
  return ShowHotAreaDialog(d);
}

TModalResult TModifyHotAreaDlg::DeleteClick() {
  DeleteHotArea(Area);
  return mrOK;
}

void DeleteHotArea(int32_t area) {
  const int32_t count = static_cast<int32_t>(Diagram.HotAreas.size());
  if (area < 1 || area > count) return;
  // The area's window and every window opened from it, at any depth.
  std::vector<bool> gone(static_cast<size_t>(count) + 1, false);
  gone[static_cast<size_t>(area)] = true;
  // Passes repeat until one marks nothing, because an owner may have a higher number than its
  // child. If 3 belongs to 2 and 1 belongs to 3, deleting 2 marks 3 in the first pass and 1 in the
  // second. No window is marked twice, so the loop ends even if owners form a ring.
  for (bool grew = true; grew;) {
    grew = false;
    for (int32_t n = 1; n <= count; ++n) {
      const int32_t owner = Diagram.HotAreas[static_cast<size_t>(n - 1)].OwnerWindow;
      if (!gone[static_cast<size_t>(n)] && owner >= 1 && owner <= count && gone[static_cast<size_t>(owner)])
        gone[static_cast<size_t>(n)] = grew = true;
    }
  }
  std::vector<int32_t> renumber(static_cast<size_t>(count) + 1, 0);
  // Survivors are numbered without gaps. With windows 2 and 3 of four gone, 1 stays 1, 4 becomes
  // 2, and the removed ones get -1.
  for (int32_t n = 1, next = 1; n <= count; ++n) renumber[static_cast<size_t>(n)] = gone[static_cast<size_t>(n)] ? -1 : next++;
  // Window 0 and numbers out of range pass through unchanged.
  auto newNumber = [&](int32_t w) { return w >= 1 && w <= count ? renumber[static_cast<size_t>(w)] : w; };

  // Buttons of the removed windows go, link buttons of the removed areas as well:
  // a window number they kept would belong to another child afterwards.
  auto& buttons = Diagram.Buttons;
  // Removal has to precede renumbering, since the test works on old numbers.
  buttons.erase(std::remove_if(buttons.begin(), buttons.end(),
                               [&](const TPlotButtonRec& b) {
                                 if (newNumber(b.Window) < 0) return true;
                                 if (b.Kind == bkLink && b.Action == laChildWindow) {
                                   const int32_t target = std::atoi(b.Target.c_str());
                                   // A target that does not start with a number reads as 0, so its
                                   // button stays.
                                   return target >= 1 && target <= count && newNumber(target) < 0;
                                 }
                                 return false;
                               }),
                buttons.end());
  for (TPlotButtonRec& b : buttons) {
    b.Window = newNumber(b.Window);
    // A print button's Tag repeats its window number and has to follow it.
    if (b.Kind == bkPrint) b.Tag = b.Window;
    if (b.Kind == bkLink && b.Action == laChildWindow) {
      const int32_t target = std::atoi(b.Target.c_str());
      if (target >= 1 && target <= count) b.Target = std::to_string(newNumber(target));
    }
  }
  auto& items = Diagram.TextItems;
  items.erase(std::remove_if(items.begin(), items.end(), [&](const TDiagramTextRec& t) { return newNumber(t.Window) < 0; }),
              items.end());
  for (TDiagramTextRec& t : items) t.Window = static_cast<int16_t>(newNumber(t.Window));
  auto& objects = Diagram.DrawObjects;
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [&](const TDiagramObject& o) { return newNumber(o.Rec.OwnerWindow) < 0; }),
                objects.end());
  for (TDiagramObject& o : objects) o.Rec.OwnerWindow = static_cast<decltype(o.Rec.OwnerWindow)>(newNumber(o.Rec.OwnerWindow));
  std::vector<THotAreaRec> kept;
  kept.reserve(static_cast<size_t>(count));
  for (int32_t n = 1; n <= count; ++n) {
    if (gone[static_cast<size_t>(n)]) continue;
    THotAreaRec a = std::move(Diagram.HotAreas[static_cast<size_t>(n - 1)]);
    // Never -1 here: an area whose owner is gone was itself marked above.
    a.OwnerWindow = newNumber(a.OwnerWindow);
    a.Child.Number = renumber[static_cast<size_t>(n)];
    a.Child.ParentNumber = newNumber(a.Child.ParentNumber);
    kept.push_back(std::move(a));
  }
  Diagram.HotAreas = std::move(kept);
  ModelSaved = false;
  // Called once the lists hold the new numbers. The vector is indexed by old window number and
  // gives the new one, or -1 for a removed window; entry 0 stays 0.
  if (DiagramWindowsRenumbered) DiagramWindowsRenumbered(renumber);
}

}  // namespace ombrel
