/*
 * Manages the string lists behind drop-down inputs: filling them from stored string numbers or a
 * file, acting on a choice, and measuring them. A string may carry assignments after "//";
 * choosing it turns the named outputs of the same window into inputs, and leaving it turns them
 * back. SelectionChanged drives that through ApplyStringAssignments, then marks results and model
 * as changed and has the windows redrawn. The functions share the global Diagram.TextItems and
 * refer to items by index.
 */
#include "diagram/DiagramDropDowns.h"

#include <algorithm>
#include <cmath>

#include "core/CharTables.h"
#include "core/FileReading.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/TextServices.h"
#include "diagram/DiagramDraw.h"
#include "diagram/DiagramInputs.h"
#include "diagram/DiagramTextMarkup.h"

namespace ombrel {

// Expects Text to hold string numbers, each followed by a blank: "12 15 " gives two strings. The
// chosen string then replaces the numbers in Text, so this must run once per loaded item; a second
// run would read that string as numbers.
void LoadDropDownItems(TDiagramTextRec& item) {
  if (!item.DropDown) item.DropDown.emplace();
  auto& list = item.DropDown->Items;
  list.clear();
  std::string text = item.Text;
  for (size_t blank = text.find(' '); blank != std::string::npos; blank = text.find(' ')) {
    const std::string number = text.substr(0, blank);
    text.erase(0, blank + 1);
    if (number.empty()) continue;
    bool ok = false;
    const Extended n = TextToNumber(number, ok);
    if (ok) list.push_back(GetStringValue(static_cast<int32_t>(std::lround(static_cast<double>(n)))));
  }
  if (item.SelectedString >= 0 && item.SelectedString < static_cast<int32_t>(list.size())) {
    item.Text = list[static_cast<size_t>(item.SelectedString)];
    item.Value = StoreStringValue(item.Text);
  }
}

std::vector<int32_t> ApplyStringAssignments(int32_t window, const std::string& s, bool turnOn, size_t mark) {
  std::vector<int32_t> changed;
  // The npos test has to come first, since npos + 2 wraps round to 1 and would pass the size test.
  if (mark == std::string::npos || mark + 2 > s.size()) return changed;
  std::string rest = s.substr(mark + 2);
  while (!rest.empty()) {
    const size_t cut = rest.find(EquationSeparator);
    std::string entry = rest.substr(0, cut);
    rest = cut == std::string::npos ? std::string() : TrimLeft(rest.substr(cut + 1));
    RemoveBlanks(entry);
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = UpperCase(entry.substr(0, equals));
    // Each entry changes one item, the first of that name not yet in the wanted state; names match
    // without regard to case. An output becomes an input showing the variable's present value.
    // Bounds are reset because the two kinds are composed differently, so the next drawing
    // measures again.
    for (int32_t i = 0; i < static_cast<int32_t>(Diagram.TextItems.size()); ++i) {
      TDiagramTextRec& item = Diagram.TextItems[static_cast<size_t>(i)];
      if (item.Window != window) continue;
      const TVariableRec* var = MainVar(item.Variable);
      if (!var || UpperCase(var->Name) != name) continue;
      if (turnOn && item.Kind == dkOutput) {
        item.Kind = dkInput;
        item.Text = FormatValue(var->DisplayFormat, var->Value);
        item.Value = var->Value;
        item.Bounds.Right = item.Bounds.Bottom = kNotMeasured;
      } else if (!turnOn && item.Kind == dkInput) {
        item.Kind = dkOutput;
        item.Bounds.Right = item.Bounds.Bottom = kNotMeasured;
      } else {
        continue;
      }
      changed.push_back(i);
      break;
    }
  }
  return changed;
}

// The caller keeps fileDate between calls, so an unchanged file is not read again. A date of 0
// drops the link to the file; a failed read leaves list and date alone, so the next call tries
// again.
bool EnterList(TDiagramTextRec& item, Extended& fileDate) {
  if (item.StringsFile <= 0) return false;
  const std::string file = GetStringValue(item.StringsFile);
  const Extended date = GetFileDate(file);
  if (date == 0) {
    item.StringsFile = 0;
    return false;
  }
  if (date == fileDate) return false;
  const std::optional<std::string> bytes = ReadWholeFile(file);
  if (!bytes) return false;
  if (!item.DropDown) item.DropDown.emplace();
  item.DropDown->Items = SplitTextLines(*bytes, 255);
  fileDate = date;
  return true;
}

void SelectionChanged(int32_t index, int32_t choice) {
  if (index < 0 || index >= static_cast<int32_t>(Diagram.TextItems.size())) return;
  TDiagramTextRec* item = &Diagram.TextItems[static_cast<size_t>(index)];
  if (!item->DropDown || choice < 0 || choice >= static_cast<int32_t>(item->DropDown->Items.size())) return;
  const bool wasCurrent = ResultsCurrent;
  ResultsCurrent = false;
  const std::string oldText = item->Text;
  const std::string newText = item->DropDown->Items[static_cast<size_t>(choice)];
  const size_t a = oldText.find("//"), b = newText.find("//");
  const int32_t window = item->Window;
  // The old string's outputs are restored before the new string's inputs are made, so a name in
  // both ends up as an input. The reverse order would turn it off again.
  if (a != std::string::npos) ApplyStringAssignments(window, oldText, false, a);
  if (b != std::string::npos) ApplyStringAssignments(window, newText, true, b);
  item = &Diagram.TextItems[static_cast<size_t>(index)];
  item->SelectedString = static_cast<int16_t>(choice);
  item->Text = newText;
  item->Value = StoreStringValue(newText);
  ModelSaved = false;
  if (a == std::string::npos && b == std::string::npos) {
    if (TVariableRec* var = MainVar(item->Variable)) var->Value = item->Value;
    // Outputs already shown as out of date look no different after another choice, so the redraw
    // is needed only if results were current before.
    if (ResultsCurrent != wasCurrent && DiagramLinks.invalidateAllWindows) DiagramLinks.invalidateAllWindows();
  } else {
    if (DiagramLinks.doDiagramUpdate) DiagramLinks.doDiagramUpdate();
    if (DiagramLinks.invalidateAllWindows) DiagramLinks.invalidateAllWindows();
  }
}

// Leaves the item's font set on the canvas. Formatted strings are measured up to "//" from x = 0,
// so the returned End serves as the width: 40 gives 42, and 70 with the fixed addition. An empty
// list gives 28.
int32_t FitToItems(const TDiagramTextRec& item, TCanvas& canvas) {
  TDiagramFont font;
  font.Face = item.FontFace;
  font.Size = item.FontSize;
  font.Style = item.Style;
  SetDiagramFont(canvas, font, 1.0L, item.FontSize, false, false);
  int32_t widest = 0;
  if (item.DropDown) {
    for (const std::string& s : item.DropDown->Items) {
      int32_t w = 0;
      if (item.FormattedStrings > 0) {
        std::string shown = s.substr(0, s.find("//"));
        w = DrawMarkedText(canvas, font, 1.0L, 0, 0, canvas.TextHeight("hg"), 200, shown, false).End + 2;
      } else {
        w = canvas.TextWidth(s);
      }
      widest = std::max(widest, w);
    }
  }
  return widest + 28;
}

bool HasDropDownStrings() {
  return std::any_of(Diagram.TextItems.begin(), Diagram.TextItems.end(),
                     [](const TDiagramTextRec& t) { return t.HasDropDown(); });
}

// Counts strings in the lists of all windows, testing for the list itself rather than HasDropDown.
int32_t CountDropDownStrings() {
  int32_t n = 0;
  for (const TDiagramTextRec& t : Diagram.TextItems)
    if (t.DropDown) n += static_cast<int32_t>(t.DropDown->Items.size());
  return n;
}

}  // namespace ombrel
