/*
 * Moves values between the diagram's input items, the model variables behind them and the one edit
 * control that a window lends out. LoadShow opens the edit over the hit item; UnloadHide parses,
 * checks and stores what was typed, and must succeed before the Tab key moves on.
 * RefreshWindowInputs and UpdateInputs go the other way, from variables to item texts.
 * TInputEditState carries the hit item, the edited item and the last refusal between these calls.
 * TDiagramInputList offers a copy of the inputs, whose drop-down entries can be written back.
 */
#include "diagram/DiagramInputs.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/StringValues.h"
#include "diagram/DiagramDraw.h"
#include "diagram/DiagramDropDowns.h"
#include "diagram/DiagramSelection.h"
#include "diagram/DiagramTextMarkup.h"
#include "platform/PlatformServices.h"

namespace ombrel {

TDiagramLinks DiagramLinks;
TDiagramCommandLinks DiagramCommandLinks;

namespace {

constexpr uint32_t kMessageInterval = 1000;

// Returns null for any index outside the list, so -1 can stand for no item. The pointer leads into
// the vector and must not be kept across an insertion or removal of items.
TDiagramTextRec* ItemAt(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Diagram.TextItems.size())) return nullptr;
  return &Diagram.TextItems[static_cast<size_t>(index)];
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Round(Extended v) { return static_cast<int32_t>(std::lround(static_cast<double>(v))); }

TDiagramFont FontOf(const TDiagramTextRec& item) {
  TDiagramFont f;
  f.Face = item.FontFace;
  f.Size = item.FontSize;
  f.Style = item.Style;
  f.Color = item.TextColor;
  return f;
}

// The corners are sorted first, so a rectangle stored right to left or bottom to top still grows
// outward.
TRect Inflated(const TShortRect& r, int32_t dx, int32_t dy) {
  return {std::min(r.Left, r.Right) - dx, std::min(r.Top, r.Bottom) - dy, std::max(r.Left, r.Right) + dx,
          std::max(r.Top, r.Bottom) + dy};
}

}  // namespace

// Makes the hit item the edited one, even when the index turns out to name no item. In run mode a
// left or top variable, if found, overrides the stored position.
void LoadShow(TDiagramWindowControls& window, TInputEditState& state) {
  state.Edited = state.Hit;
  TDiagramTextRec* item = ItemAt(state.Edited);
  if (!item) return;
  int32_t left = item->Bounds.Left, top = item->Bounds.Top;
  if (window.RunMode()) {
    if (const TVariableRec* v = MainVar(item->LeftVariable)) left = Round(v->Value);
    if (const TVariableRec* v = MainVar(item->TopVariable)) top = Round(v->Value);
  }
  // A drop-down item gets its text from the selected entry and no edit is opened. A selection
  // outside the list leaves the text as it was.
  if (item->HasDropDown()) {
    const TDropDownState& dd = *item->DropDown;
    if (item->SelectedString >= 0 && item->SelectedString < static_cast<int32_t>(dd.Items.size()))
      item->Text = dd.Items[static_cast<size_t>(item->SelectedString)];
    return;
  }
  TCanvas& canvas = window.MeasureCanvas();
  SetDiagramFont(canvas, FontOf(*item), 1.0L, item->FontSize, false, false);
  // An empty text would give no useful height, so a letter is measured in its place.
  const int32_t w = DiagramTextWidth(canvas, item->Text), h = DiagramTextHeight(canvas, item->Text.empty() ? "g" : item->Text);
  const int32_t b = canvas.TextWidth(" ");
  const int32_t dx = item->NameWidth - window.ScrollX(), dy = -window.ScrollY();
  // The edit starts after the name part, in window coordinates. With left 100, name width 40,
  // scroll 20, text width 30 and a space of 4, dx is 20 and the edit runs from 117 to 160.
  TRect r{left + dx - 3, top + dy - 3, left + w + 5 + dx + 3 + b / 2, top + h + dy + 3};
  // Raised just around ShowEdit, so code that runs during the call can tell this fill from typing.
  state.Filling = true;
  window.ShowEdit(r, item->Text, window.RunMode());
  state.Filling = false;
  // Edited was copied from Hit at the start, so this matters only if ShowEdit changed Hit
  // meanwhile.
  if (window.RunMode()) state.Hit = state.Edited;
}

// Returns false only when the typed value is refused; the edit then stays open and the variable
// keeps its value. True also covers the cases with nothing to store, such as no edited item or a
// hidden edit.
bool UnloadHide(TDiagramWindowControls& window, TInputEditState& state) {
  TDiagramTextRec* item = ItemAt(state.Edited);
  if (!item) return true;
  state.LastEdited = state.Edited;
  if (!(window.EditVisible() || item->HasDropDown()) || item->Kind != dkInput) return true;
  if (item->HasDropDown()) {
    const TDropDownState& dd = *item->DropDown;
    if (item->SelectedString >= 0 && item->SelectedString < static_cast<int32_t>(dd.Items.size())) {
      item->Text = dd.Items[static_cast<size_t>(item->SelectedString)];
      item->Value = StoreStringValue(item->Text);
    }
    // The edit is not involved here, so Edited stays set and the variable is not touched.
    return true;
  }
  TVariableRec* var = MainVar(item->Variable);
  if (var) {
    const std::string text = window.EditText();
    Extended value = 0;
    if (var->IsString) {
      value = StoreStringValue(text);
      var->Guess = value;
    } else {
      bool ok = false;
      value = TextToNumber(text, ok);
      int32_t message = 0;
      if (!ok) {
        message = 437;
        MessageParams[1] = var->Name;
      } else if (value < var->Lower || value > var->Upper) {
        message = 438;
        MessageParams[1] = var->Name;
        MessageParams[2] = FormatValue(var->DisplayFormat, var->Lower);
        MessageParams[3] = FormatValue(var->DisplayFormat, var->Upper);
        ResultsCurrent = false;
      }
      if (message) {
        const uint32_t now = Platform().TickCount();
        // Limits how often the alert appears, not the refusal. If the last alert closed at tick
        // 5000, a bad value at 5600 still returns false, but silently. The tick is read again
        // after the alert, so the interval counts from its end.
        if (state.LastMessageTick == 0 || ElapsedTicks(state.LastMessageTick, now) > kMessageInterval) {
          ShowAlert(GetMessageText(message), akErrorOK, false);
          state.LastMessageTick = Platform().TickCount();
          window.BringToFront();
          window.SelectAllInEdit();
          state.ValueRejected = true;
        }
        return false;
      }
    }
    state.LastMessageTick = Platform().TickCount();
    state.ValueRejected = false;
    item->Value = value;
    var->Value = value;
    // Taken before the text and bounds change, so the old area is repainted even when the new text
    // is shorter.
    const TRect before = Inflated(item->Bounds, 1, 1);
    item->Text = var->IsString ? text : FormatValue(var->DisplayFormat, value);
    TCanvas& canvas = window.MeasureCanvas();
    SetDiagramFont(canvas, FontOf(*item), 1.0L, item->FontSize, false, false);
    // Bounds span name, value and units: left 100 with widths 40, 30 and 20 gives right 190.
    item->Bounds.Right = static_cast<int16_t>(item->Bounds.Left + DiagramTextWidth(canvas, item->Text) +
                                              item->NameWidth + item->UnitsWidth);
    item->Bounds.Bottom = static_cast<int16_t>(item->Bounds.Top + canvas.TextHeight("Ag"));
    window.Invalidate(before);
    window.Invalidate(Inflated(item->Bounds, 4, 3));
  }
  // Storing a value has cleared ValueRejected above, so the beep can come only when the item's
  // variable was not found. The edit then stays open.
  if (state.ValueRejected) {
    ThrottledBeep();
  } else {
    state.LastEdited = state.Edited;
    state.Edited = -1;
    window.HideEdit();
  }
  window.FocusWindow();
  ModelSaved = false;
  ResultsCurrent = false;
  return true;
}

// Looks through the items of every window, unlike HasInputorOutput, which keeps to one.
bool HasInput(bool shown) {
  if (!shown) return false;
  return std::any_of(Diagram.TextItems.begin(), Diagram.TextItems.end(),
                     [](const TDiagramTextRec& t) { return t.Kind == dkInput; });
}

bool HasInputorOutput(bool shown, int32_t window) {
  if (!shown) return false;
  return std::any_of(Diagram.TextItems.begin(), Diagram.TextItems.end(), [&](const TDiagramTextRec& t) {
    return t.Window == window && (t.Kind == dkInput || t.Kind == dkOutput);
  });
}

// Cycles through the visible inputs in list order, then the buttons, then back to the first input.
// With inputs at 2 and 5 and two buttons the order is 2, 5, button 0, button 1, 2. The result is
// empty outside run mode or when there is nothing to stop at.
TTabStop NextTabStop(int32_t window, bool runMode, const TTabStop& focus, int32_t buttonCount) {
  if (!runMode) return {};
  std::vector<int32_t> inputs;
  for (int32_t i = 0; i < static_cast<int32_t>(Diagram.TextItems.size()); ++i) {
    const TDiagramTextRec& t = Diagram.TextItems[static_cast<size_t>(i)];
    if (t.Kind == dkInput && t.Window == window && !t.Hidden) inputs.push_back(i);
  }
  if (focus.Kind == TTabStop::Button && focus.Index + 1 < buttonCount) return {TTabStop::Button, focus.Index + 1};
  int32_t from = -1;  // position in `inputs` after which the search starts
  if (focus.Kind == TTabStop::Input) {
    const auto at = std::find(inputs.begin(), inputs.end(), focus.Index);
    // A focused input that is hidden or belongs to another window is not found; from stays -1 and
    // the search starts at the first input.
    if (at != inputs.end()) from = static_cast<int32_t>(at - inputs.begin());
  }
  if (focus.Kind != TTabStop::Button && from + 1 < static_cast<int32_t>(inputs.size()))
    return {TTabStop::Input, inputs[static_cast<size_t>(from + 1)]};
  if (focus.Kind == TTabStop::Button && !inputs.empty()) return {TTabStop::Input, inputs.front()};
  if (buttonCount > 0) return {TTabStop::Button, 0};
  if (!inputs.empty()) return {TTabStop::Input, inputs.front()};
  return {};
}

// Stores the open edit before looking for the next stop. If UnloadHide refuses the value, the
// given focus is returned and nothing moves.
TTabStop RespondtoTabKey(TDiagramWindowControls& window, TInputEditState& state, const TTabStop& focus,
                         int32_t buttonCount) {
  if (!window.RunMode()) return {};
  TTabStop current = focus;
  // Without a reported focus, the last hit item serves as the starting point.
  if (current.Kind == TTabStop::None && state.Hit >= 0) current = {TTabStop::Input, state.Hit};
  if (current.Kind == TTabStop::Input) {
    const TDiagramTextRec* item = ItemAt(current.Index);
    if (item && !item->HasDropDown() && state.Edited == current.Index && !UnloadHide(window, state)) return focus;
  }
  const TTabStop next = NextTabStop(window.Number(), true, current, buttonCount);
  if (next.Kind == TTabStop::Input) {
    state.Hit = next.Index;
    const TDiagramTextRec* item = ItemAt(next.Index);
    // A drop-down becomes the hit item, but no edit is opened for it.
    if (item && !item->HasDropDown()) LoadShow(window, state);
  }
  return next;
}

// Drops the window's inputs whose variable no longer exists, rewrites the texts of the rest and
// returns the number dropped.
int32_t RefreshWindowInputs(int32_t window) {
  auto input = [window](const TDiagramTextRec& item) { return item.Kind == dkInput && item.Window == window; };
  const auto removed = static_cast<int32_t>(
      std::erase_if(Diagram.TextItems, [&](const TDiagramTextRec& item) { return input(item) && !MainVar(item.Variable); }));
  // Removal shifts the indexes of later items, so a remembered selection could point at a
  // different one.
  if (removed > 0) ClearFirstSelected();
  for (TDiagramTextRec& item : Diagram.TextItems) {
    if (!input(item)) continue;
    // Not null here, because inputs without a variable were erased above.
    const TVariableRec* var = MainVar(item.Variable);
    item.Text = var->IsString ? GetStringValue(Round(var->Value)) : FormatValue(var->DisplayFormat, var->Value);
  }
  return removed;
}

// Works in two passes: first values and texts are refreshed, then drop-downs whose choice no
// longer matches their variable are switched. The optional flag is true while those switches run.
void UpdateInputs(bool* restoring) {
  if (restoring) *restoring = false;
  struct TPending {
    int32_t Index;
    int32_t Choice;
  };
  std::vector<TPending> pending;
  for (int32_t i = 0; i < static_cast<int32_t>(Diagram.TextItems.size()); ++i) {
    TDiagramTextRec& item = Diagram.TextItems[static_cast<size_t>(i)];
    if (item.Kind != dkInput && item.Kind != dkOutput) continue;
    TVariableRec* var = MainVar(item.Variable);
    if (!var) continue;
    if (var->IsString) {
      item.Value = var->Value;
    } else {
      item.Value = var->Guess;
      // A numeric variable goes back to its guess, whatever value UnloadHide stored; a string
      // variable keeps its value.
      var->Value = var->Guess;
    }
    if (item.Kind != dkInput) continue;
    item.Text = FormatValue(var->DisplayFormat, item.Value);
    if (!item.HasDropDown()) continue;
    item.Text = GetStringValue(Round(var->Value));
    const auto& list = item.DropDown->Items;
    const auto at = std::find(list.begin(), list.end(), item.Text);
    // Queued only if the text is in the list and differs from the current choice. With entries A,
    // B, C, selection 0 and a variable holding C, choice 2 is queued; the second pass puts the
    // text back to A before switching.
    if (at != list.end() && static_cast<int32_t>(at - list.begin()) != item.SelectedString)
      pending.push_back({i, static_cast<int32_t>(at - list.begin())});
  }
  for (const TPending& p : pending) {
    // The choice shown so far, so that its assignments are taken back.
    TDiagramTextRec& item = Diagram.TextItems[static_cast<size_t>(p.Index)];
    const auto& list = item.DropDown->Items;
    if (item.SelectedString >= 0 && item.SelectedString < static_cast<int32_t>(list.size()))
      item.Text = list[static_cast<size_t>(item.SelectedString)];
    if (restoring) *restoring = true;
    DiagramInputList().updatingInputs = true;
    SelectionChanged(p.Index, p.Choice);
    DiagramInputList().updatingInputs = false;
  }
  if (restoring) *restoring = false;
  ResultsCurrent = false;
  if (DiagramLinks.invalidateAllWindows) DiagramLinks.invalidateAllWindows();
}

bool TDiagramInputList::InputsEnabled() const { return true; }

std::vector<TDiagramStringControl> TDiagramInputList::StringControls() const { return {}; }

// Keeps two parallel lists: items_[k] is a copy of the diagram item at indices_[k].
void TDiagramInputList::Refresh() {
  items_.clear();
  indices_.clear();
  for (int32_t i = 0; i < static_cast<int32_t>(Diagram.TextItems.size()); ++i) {
    const TDiagramTextRec& t = Diagram.TextItems[static_cast<size_t>(i)];
    if (t.Kind != dkInput) continue;
    TDiagramInputItem in;
    in.Variable = t.Variable;
    in.Value = t.Value;
    in.Text = t.Text;
    if (t.HasDropDown()) {
      in.Entries = t.DropDown->Items;
      in.Selected = t.SelectedString;
    }
    items_.push_back(std::move(in));
    indices_.push_back(i);
  }
}

// Only drop-down entries are copied back; changes to a copy's value, text or selection are not. It
// relies on the indexes of the last Refresh, so items must not be reordered in between.
void TDiagramInputList::WriteBack() {
  for (size_t k = 0; k < items_.size() && k < indices_.size(); ++k) {
    if (indices_[k] >= static_cast<int32_t>(Diagram.TextItems.size())) continue;
    TDiagramTextRec& t = Diagram.TextItems[static_cast<size_t>(indices_[k])];
    if (t.HasDropDown()) t.DropDown->Items = items_[k].Entries;
  }
}

// Each call rebuilds the copies, which discards edits not yet written back and invalidates
// references obtained from Input.
int32_t TDiagramInputList::InputCount() const {
  // The reader asks for the count first: the copy is taken then.
  const_cast<TDiagramInputList*>(this)->Refresh();
  return static_cast<int32_t>(items_.size());
}

// The index is not checked; it must be from 0 to below the last InputCount.
TDiagramInputItem& TDiagramInputList::Input(int32_t index) { return items_[static_cast<size_t>(index)]; }

TDiagramInputList& DiagramInputList() {
  static TDiagramInputList list;
  return list;
}

}  // namespace ombrel
