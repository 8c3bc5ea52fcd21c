/*
 * Holds the logic of the Text Item dialog and of the dialog for allowable strings, with fields
 * standing for the controls. FormActivate copies the list of text items, then loads the given item
 * or makes a hidden new one; the handlers change the fields, and several of them also write
 * straight into the record. OK and Apply check the size with SizeVExit and write the rest with
 * FillItem, while Cancel swaps the copy back. Item is an index into Diagram.TextItems, so a record
 * pointer must be fetched again through ItemRec after the list grows, shrinks or is reordered.
 * FormDestroy comes last and makes the window's items visible and unselected.
 */
#include "diagram/DiagramTextDialog.h"

#include <algorithm>
#include <charconv>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileReading.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/TextServices.h"
#include "core/VariableIndex.h"
#include "diagram/DiagramDraw.h"
#include "diagram/DiagramRichText.h"
#include "diagram/DiagramSelection.h"
#include "platform/FileDialogs.h"
#include "plots/PlotTextDialog.h"

namespace ombrel {

// Shows the strings dialog and returns how it was closed. While this is empty, EditStrings leaves
// the item's strings as they are, just as after a cancel.
std::function<TModalResult(TGetDiagramStrings&)> ShowDiagramStringsDlg;

namespace {

// The fixed words of the strings dialog's caption take 28 characters, which leaves 30 for the
// variable's name.
constexpr size_t kCaptionLimit = 58;
constexpr size_t kTextLimit = 255;
constexpr int32_t kFaceCount = 8;  // the entries of the font list
constexpr char kDegreeSign = static_cast<char>(176);

// The number of `name` in Main, made with `value` when it is absent; 0 when it cannot be made.
int16_t PositionVariable(const std::string& name, int32_t value) {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main) return 0;
  // The search and the adding run with Main as the current unit. The previous unit is put back on
  // the way out, whether or not a variable was made, because other code depends on this global.
  TProgramUnitRec* const unit = CurrentProgramUnit;
  CurrentProgramUnit = main;
  int32_t v = FindVariable(name);
  if (v == 0) {
    // Success is read from the growing count. Variables are numbered from 1 and a new one comes
    // last, so the new count is also its number.
    const int32_t before = main->VariableCount();
    AddVariable(name);
    if (main->VariableCount() > before) {
      v = main->VariableCount();
      main->Var(v).Value = value;
    }
  }
  CurrentProgramUnit = unit;
  return static_cast<int16_t>(v);
}

// The order of the indices is the tab order of the window's inputs: it follows their order in
// TextItems, which is why SetTabPosition moves records to change it.
std::vector<int32_t> InputsOf(int32_t window) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < static_cast<int32_t>(Diagram.TextItems.size()); ++i) {
    const TDiagramTextRec& t = Diagram.TextItems[static_cast<size_t>(i)];
    if (t.Window == window && t.Kind == dkInput) out.push_back(i);
  }
  return out;
}

}  // namespace

// The new item is a copy of an earlier one, so that it takes over font and colours. The best model
// is the window's last item of the same kind (p); failing that, the last item of the list (q);
// with an empty list the record's defaults stay. It is placed two font sizes below q: with q at
// top 100 and a font size of 12 in p, the new top is 124. Returns the index of the new last item.
int32_t NewDiagramText(int32_t window, const std::string& text, uint8_t kind) {
  auto& items = Diagram.TextItems;
  const TDiagramTextRec* q = items.empty() ? nullptr : &items.back();
  const TDiagramTextRec* p = nullptr;
  for (auto it = items.rbegin(); it != items.rend() && !p; ++it)
    if (it->Window == window && it->Kind == kind) p = &*it;
  TDiagramTextRec rec;
  if (p) {
    rec = *p;
    rec.Bounds.Left = q->Bounds.Left;
    rec.Bounds.Top = static_cast<int16_t>(q->Bounds.Top + 2 * p->FontSize);
  } else if (q) {
    rec = *q;
    if (q->Window == window) {
      rec.Bounds.Top = static_cast<int16_t>(q->Bounds.Top + 2 * q->FontSize);
    } else {
      // The last item belongs to another window, so its position says nothing about this one, and
      // a fixed starting place is used.
      rec.Bounds.Left = 25;
      rec.Bounds.Top = 50;
    }
  }
  rec.Bounds.Right = rec.Bounds.Bottom = kNotMeasured;
  rec.Text = text;
  rec.Kind = kind;
  rec.Variable = 0;
  rec.StringsFile = 0;
  rec.Window = static_cast<int16_t>(window);
  // The copy shares nothing with the item it was made from.
  rec.DropDown.reset();
  rec.StringCopy.clear();
  rec.Selected = 0;
  // Stays hidden until FillItem accepts the item or FormDestroy shows what is left in the window.
  rec.Hidden = 1;
  // The push may move the whole list, after which p, q and pointers that callers hold are no
  // longer good.
  items.push_back(std::move(rec));
  ModelSaved = false;
  return static_cast<int32_t>(items.size()) - 1;
}

// Turns the words of variable names into the backslash codes of diagram texts, so "x_DOT" becomes
// "x\.". The order of "_DOT" and "_DDOT" does not matter, since neither contains the other.
std::string DiagramTextWords(const std::string& text) {
  std::string t = text;
  ReplaceFirstAnyCase(t, "_DOT", "\\.");
  ReplaceFirstAnyCase(t, "|STAR", "*");
  ReplaceFirstAnyCase(t, "_DDOT", "\\:");
  ReplaceFirstAnyCase(t, "|PLUS", "+");
  ReplaceFirstAnyCase(t, "_BAR", "\\_");
  ReplaceFirstAnyCase(t, "_HAT", "\\^");
  return t;
}

// ---- The strings dialog ----

void TGetDiagramStrings::FormShow() {
  FileNameEnabled = CB1;
  ChoicesReadOnly = CB1;
}

// A file that cannot be read gives an empty list and no message; EditStrings tests for a missing
// file itself before it calls this.
std::vector<std::string> TGetDiagramStrings::ReadStringsFile(const std::string& path) {
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return {};
  return SplitTextLines(*bytes, kTextLimit);
}

// Checking the box empties the choices first, so typed strings go even when no file is named or
// the file is not there. Unchecking keeps the lines that were read and lets the user edit them as
// typed strings.
void TGetDiagramStrings::CB1Click(bool checked) {
  CB1 = checked;
  if (checked) {
    Choices.clear();
    if (!FileNameEdit.empty() && GetFileDate(FileNameEdit) != 0) Choices = ReadStringsFile(FileNameEdit);
  }
  ChoicesReadOnly = checked;
  FileNameEnabled = checked;
}

void TGetDiagramStrings::FileChosen(const std::string& path) {
  // The name must be set first, because CB1Click reads the file named in FileNameEdit.
  FileNameEdit = path;
  CB1Click(true);
}

void TGetDiagramStrings::FileNameEditEnter() {
  TFileDialogRec open;
  open.Title = "Read strings from file:";
  open.Filter = "Text files (*.txt)|*.txt|All files (*.*)|*.*";
  open.FileName = FileNameEdit;
  open.FileMustExist = true;
  if (FileDialogs().Run(open)) FileChosen(open.FileName);
}

// Empty lines are dropped, so a string's index in the result can be lower than its line in
// Choices. EditStrings stores this result as the item's list.
std::vector<std::string> TGetDiagramStrings::Strings() const {
  std::vector<std::string> out;
  for (const std::string& s : Choices)
    if (!s.empty()) out.push_back(s.substr(0, kTextLimit));
  return out;
}

// ---- The Text Item dialog ----

TDiagTextDlg::TDiagTextDlg(TDiagTextHost& host, int32_t window, int32_t item)
    : Host(host), Window(window), Item(item) {
  FormCreate();
}

// Null when Item is -1 or past the end, as after a deletion. The pointer leads into the vector, so
// inserting or erasing a text item makes it invalid.
TDiagramTextRec* TDiagTextDlg::ItemRec() {
  if (Item < 0 || Item >= static_cast<int32_t>(Diagram.TextItems.size())) return nullptr;
  return &Diagram.TextItems[static_cast<size_t>(Item)];
}

void TDiagTextDlg::FormCreate() {
  Symbol3Caption = {static_cast<char>(165), ' ', static_cast<char>(182), ' ', static_cast<char>(171)};
  GridVisible = false;
}

void TDiagTextDlg::FormActivate() {
  // Taken before NewDiagramText runs below, so that Cancel also removes the item made for this
  // dialog. It covers the items of all windows.
  Backup = Diagram.TextItems;
  FormattedTextEnabled = false;
  HideArrayVarsCB = false;
  HideArrayVarsEnabled = true;
  // With fewer than two selected texts the dialog edits one item: the one it was given, or a new
  // one. Apply and formatted text are offered for a new item alone.
  if (CountSelectedTexts(Window) < 2) {
    MultiItem = false;
    PositionVisible = true;
    if (ItemRec()) {
      Caption = "Modify Diagram Text Item";
      Remembered = *ItemRec();
      ApplyAllowed = false;
      DeleteVisible = true;
    } else {
      Item = NewDiagramText(Window, "new text", dkText);
      FirstMade = Item;
      DeleteVisible = false;
      ApplyAllowed = true;
      FormattedTextEnabled = true;
    }
    const bool variables = MainVariableCount() > 0;
    InputEnabled = OutputEnabled = variables;
    // With no variables in Main an input or output would have nothing to show. The kind is changed
    // before LoadItem, which picks the dialog's type from it.
    if (!variables) ItemRec()->Kind = dkText;
    // The list has to be filled before LoadItem, which looks up the item's variable in it.
    FillList();
    LoadItem();
    return;
  }
  MultiItem = true;
  Caption = "Change Selected Diagram Text Items";
  // The element selected first supplies the starting values of the controls. Its index is checked
  // again here, because it may name an object, an item of another window or one no longer
  // selected; the loop below then takes the first selected item of the window.
  const TFirstSelected first = FirstSelectedOf(Window);
  Item = -1;
  if (first.Kind == 1 && first.Index >= 0 && first.Index < static_cast<int32_t>(Diagram.TextItems.size()) &&
      Diagram.TextItems[static_cast<size_t>(first.Index)].Window == Window &&
      Diagram.TextItems[static_cast<size_t>(first.Index)].Selected)
    Item = first.Index;
  for (int32_t i = 0; Item < 0 && i < static_cast<int32_t>(Diagram.TextItems.size()); ++i) {
    const TDiagramTextRec& t = Diagram.TextItems[static_cast<size_t>(i)];
    if (t.Window == Window && t.Selected) Item = i;
  }
  if (ItemRec()) {
    LoadItem();
    // The values the controls start from. MultiItemOK passes on just the settings that differ from
    // these, so that the items keep their other differences.
    Remembered = *ItemRec();
  }
  // What belongs to a single item, such as its text, variable and position, cannot be set for
  // several at once, so those controls go.
  TypeVisible = PositionVisible = ApplyAllowed = ApplyVisible = TextEditVisible = ListVisible = false;
  ShowVarNameVisible = ShowUnitsVisible = TabVisible = EditButtonVisible = DrawSubsVisible = DeleteVisible = false;
  TextFormatVisible = false;
  OrientationEnabled = false;
  FontGroupAtTop = true;
}

void TDiagTextDlg::LoadItem() {
  TDiagramTextRec* item = ItemRec();
  if (!item) return;
  // A position variable that no longer exists is dropped, and the edit then shows the stored
  // coordinate instead of a name.
  if (!MainVar(item->LeftVariable)) item->LeftVariable = 0;
  if (!MainVar(item->TopVariable)) item->TopVariable = 0;
  LeftEdit = item->LeftVariable ? MainVar(item->LeftVariable)->Name : std::to_string(item->Bounds.Left);
  TopEdit = item->TopVariable ? MainVar(item->TopVariable)->Name : std::to_string(item->Bounds.Top);
  TextColorBox = item->TextColor;
  SizeV = std::to_string(item->FontSize);
  // Face 8 lies outside the list, whose entries run from 0 to 7, and is shown as entry 4.
  // MultiItemOK uses the same mapping when it looks for a changed face.
  SFontBox = item->FontFace == 8 ? 4 : std::clamp<int32_t>(item->FontFace, 0, kFaceCount - 1);
  BoldBox = item->Style & 1;
  ItalicBox = item->Style & 2;
  UnderlineBox = item->Style & 4;
  OpaqueBox = item->Background != 0;
  FillColorBox = item->BackgroundColor;
  FrameBox = item->Frame != 0;
  // For an input this becomes the tab position at opening, by which SetTabPosition sees whether
  // the user entered another one. For the other kinds it stays -1.
  OpeningTab = -1;
  if (item->Kind == dkText) {
    Type = tyText;
    TextEdit = item->Text;
    SelStart = static_cast<int32_t>(TextEdit.size());
    SelLength = 0;
    Orientation = item->Orientation == 1 ? 1 : 0;
    ShowVarNameB = ShowUnitsB = true;
  } else {
    Type = item->Kind == dkInput ? tyInput : tyOutput;
    SelectListEntry();
    ShowUnitsB = item->Units != 0;
    ShowVarNameB = item->Name != 0;
    if (Type == tyInput) OpeningTab = TabPosition();
  }
  ShowType();
}

// The controls of the chosen type.
void TDiagTextDlg::ShowType() {
  // Sets what is visible from Type and leaves the record alone. With several items it does
  // nothing, since FormActivate has hidden the controls of a single item.
  TDiagramTextRec* item = ItemRec();
  if (!item || MultiItem) return;
  const bool variable = Type == tyInput || Type == tyOutput;
  ListVisible = variable;
  ListTitle = Type == tyOutput ? "Select output variable" : "Select input variable";
  TextEditVisible = Type == tyText;
  TextFormatVisible = Type == tyText;
  ShowVarNameVisible = ShowUnitsVisible = variable;
  OrientationEnabled = Type == tyText;
  VerticalEnabled = Type == tyText;
  FontGroupVisible = Type != tyFormatted;
  RichEditVisible = Type == tyFormatted;
  ApplyVisible = ApplyAllowed && Type != tyFormatted;
  // Must follow the settings above: it corrects ShowUnitsVisible, which depends on whether the
  // variable is a string and not on the type alone.
  SetStringList();
  TabVisible = Type == tyInput;
  const std::vector<int32_t> inputs = InputsOf(Window);
  // At least 1, so that the range of the tab edit is not empty in a window without inputs.
  TabMax = std::max<int32_t>(1, static_cast<int32_t>(inputs.size()));
  TabEdit = Type == tyInput ? TabPosition() : 0;
}

void TDiagTextDlg::TextRBClick() {
  TDiagramTextRec* item = ItemRec();
  if (!item) return;
  Type = tyText;
  // The record's kind changes at once, not at OK, because InputsOf counts the inputs by it and
  // ShowType reads that count.
  item->Kind = dkText;
  ShowType();
}

void TDiagTextDlg::FormattedTextRBClick() {
  if (!ItemRec() || !FormattedTextEnabled) return;
  // The box is made once and held in Prepared, so changing to another type and back keeps what was
  // typed. It joins DrawObjects at OK; until then Cancel can simply drop it.
  if (!Prepared) {
    Prepared = MakeFormattedTextBox(Window, Host.ClientWidth(), Host.ClientHeight());
    aRichEdit = RichDocumentFromText("Enter text here or paste it from another application.", RichEditOf(*Prepared)->DefaultFormat);
  }
  Type = tyFormatted;
  ShowType();
}

void TDiagTextDlg::InputRBClick() { ChooseVariableType(tyInput); }

void TDiagTextDlg::OutputRBClick() { ChooseVariableType(tyOutput); }

// The kind is written before ShowType, which needs it to find the item's place among the inputs.
// Variable items are horizontal, so a vertical setting left from a text is cleared.
void TDiagTextDlg::ChooseVariableType(TType type) {
  TDiagramTextRec* item = ItemRec();
  const bool input = type == tyInput;
  if (!item || !(input ? InputEnabled : OutputEnabled)) return;
  Type = type;
  item->Kind = input ? dkInput : dkOutput;
  item->Orientation = 0;
  Orientation = 0;
  // Without a chosen variable the first of the list is taken; an output needs one that exists.
  if (ListIndex < 0 || (input ? item->Variable == 0 : !MainVar(item->Variable))) {
    // FillList sets ListIndex from the item's present variable, so the first entry is chosen after
    // it. An empty list leaves -1, and FillItem then refuses the item.
    FillList();
    ListIndex = List.empty() ? -1 : 0;
    if (ListIndex == 0) item->Variable = List[0].Number;
  }
  ShowType();
}

// Lists the variables of Main by name, whatever their case, followed by those that items with a
// drop-down use and the filters left out. That way such an item can still find its variable in the
// list.
void TDiagTextDlg::FillList() {
  List.clear();
  if (const TProgramUnitRec* main = MainProgramUnit()) {
    for (int32_t v = 1; v <= main->VariableCount(); ++v) {
      const std::string& name = main->Var(v).Name;
      if (!IsListedVariableName(name)) continue;
      // Array elements are known by the closing bracket: "T[3]" is left out, "T3" stays.
      if (HideArrayVarsCB && name.back() == ']') continue;
      List.push_back({name, static_cast<int16_t>(v)});
    }
    std::stable_sort(List.begin(), List.end(),
                     [](const TEntry& a, const TEntry& b) { return UpperCase(a.Name) < UpperCase(b.Name); });
    for (const TDiagramTextRec& t : Diagram.TextItems) {
      if (!t.HasDropDown() || !MainVar(t.Variable)) continue;
      if (std::none_of(List.begin(), List.end(), [&](const TEntry& e) { return e.Number == t.Variable; }))
        List.push_back({MainVar(t.Variable)->Name, t.Variable});
    }
  }
  // Hiding the array elements left nothing, so they are shown again and the box is disabled. The
  // inner call runs with the box unchecked, so this happens once at most.
  if (List.empty() && HideArrayVarsCB) {
    HideArrayVarsCB = false;
    FillList();
    HideArrayVarsEnabled = false;
    return;
  }
  SelectListEntry();
}

void TDiagTextDlg::SelectListEntry() {
  // Stays -1 when the item has no variable or the list does not hold it. SelectedVariable then
  // gives 0.
  ListIndex = -1;
  const TDiagramTextRec* item = ItemRec();
  if (!item || item->Variable == 0) return;
  for (size_t i = 0; i < List.size(); ++i)
    if (List[i].Number == item->Variable) ListIndex = static_cast<int32_t>(i);
}

int16_t TDiagTextDlg::SelectedVariable() const {
  if (ListIndex < 0 || ListIndex >= static_cast<int32_t>(List.size())) return 0;
  return List[static_cast<size_t>(ListIndex)].Number;
}

void TDiagTextDlg::ListBox1Click(int32_t index) {
  TDiagramTextRec* item = ItemRec();
  if (!item || index < 0 || index >= static_cast<int32_t>(List.size())) return;
  ListIndex = index;
  // The record takes the variable at once, since SetStringList looks there to see whether it is a
  // string.
  item->Variable = List[static_cast<size_t>(index)].Number;
  SetStringList();
  // The item now differs from what Apply left, so OK must fill it in instead of removing it.
  Applied = false;
  if (Type == tyInput) TabEdit = TabPosition();
}

void TDiagTextDlg::HideArrayVarsCBClick(bool checked) {
  HideArrayVarsCB = checked;
  // Entries move when array elements come or go, so the selection is found again by variable
  // number and not by its old index.
  FillList();
}

// The units box has two meanings: for a string input it turns the list of allowable strings on,
// and otherwise it adds the units. A string output has no units to show. The button for editing
// the list and the subscript box appear together, while that list is in use.
void TDiagTextDlg::SetStringList() {
  const TDiagramTextRec* item = ItemRec();
  const TVariableRec* var = item ? MainVar(item->Variable) : nullptr;
  const bool isString = var && var->IsString;
  ShowUnitsCaption = "Include units";
  EditButtonVisible = false;
  switch (Type) {
    case tyInput:
      ShowUnitsVisible = true;
      if (isString) {
        ShowUnitsCaption = "Use string list";
        EditButtonVisible = ShowUnitsB;
      }
      break;
    case tyOutput: ShowUnitsVisible = !isString; break;
    case tyText: ShowUnitsVisible = false; break;
    case tyFormatted: ShowUnitsVisible = true; break;
  }
  DrawSubsVisible = EditButtonVisible;
  DrawSubsB = item && item->FormattedStrings > 0;
}

void TDiagTextDlg::ShowUnitsBClick(bool checked) {
  ShowUnitsB = checked;
  const TDiagramTextRec* item = ItemRec();
  const TVariableRec* var = item ? MainVar(item->Variable) : nullptr;
  // Changes the controls alone. The drop-down is made by EditButtonClick or FillItem, and FillItem
  // removes it when a string input is accepted with the box unchecked.
  if (Type == tyInput && var && var->IsString) EditButtonVisible = DrawSubsVisible = checked;
}

void TDiagTextDlg::EditButtonClick() {
  TDiagramTextRec* item = ItemRec();
  if (!item) return;
  if (!item->DropDown) {
    item->DropDown.emplace();
    Host.RefitDropDown(Item);
  }
  EditStrings();
}

void TDiagTextDlg::EditStrings() {
  TDiagramTextRec* item = ItemRec();
  if (!item) return;
  if (!item->DropDown) item->DropDown.emplace();
  const TVariableRec* var = MainVar(item->Variable);
  TGetDiagramStrings d;
  d.Caption = ("Enter allowable strings for " + (var ? var->Name : std::string())).substr(0, kCaptionLimit);
  if (item->StringsFile > 0) {
    const std::string file = GetStringValue(item->StringsFile);
    // A date of 0 counts as a missing file. The item then loses its link to the file and the
    // dialog does not open; on the next try it opens with the strings the drop-down still holds.
    if (GetFileDate(file) == 0) {
      SetMessageParam(1, file);
      ShowAlert(GetMessageText(374), akErrorOK, false);
      ErrorNumber = 374;
      item->StringsFile = 0;
      return;
    }
    d.CB1 = true;
    d.FileNameEdit = file;
    d.Choices = TGetDiagramStrings::ReadStringsFile(file);
  } else {
    d.Choices = item->DropDown->Items;
  }
  d.FormShow();
  if (!ShowDiagramStringsDlg || ShowDiagramStringsDlg(d) != mrOK) return;
  // Fetched again because the dialog ran in between and the list of items may have moved.
  item = ItemRec();
  const auto& old = item->DropDown->Items;
  // The chosen string is copied before the list is replaced, as `old` refers to that same list. It
  // is then found again by its text: with "A", "B" and "B" chosen, a new list "B", "C" gives index
  // 0. A string that is gone leaves the first one chosen.
  const std::string previous = item->SelectedString >= 0 && item->SelectedString < static_cast<int32_t>(old.size())
                                   ? old[static_cast<size_t>(item->SelectedString)]
                                   : std::string();
  item->DropDown->Items = d.Strings();
  // Typed strings have no file to be read again from.
  item->StringsFile = d.CB1 && !d.FileNameEdit.empty() ? static_cast<int16_t>(StoreStringValue(d.FileNameEdit)) : 0;
  const auto& now = item->DropDown->Items;
  const auto at = std::find(now.begin(), now.end(), previous);
  item->SelectedString = at == now.end() ? 0 : static_cast<int16_t>(at - now.begin());
  Host.RefitDropDown(Item);
}

// Counts from 1. An item that is not an input of the window gives the number of inputs, which is 0
// when there are none.
int32_t TDiagTextDlg::TabPosition() const {
  const std::vector<int32_t> inputs = InputsOf(Window);
  const auto at = std::find(inputs.begin(), inputs.end(), Item);
  if (at == inputs.end()) return static_cast<int32_t>(inputs.size());
  return static_cast<int32_t>(at - inputs.begin()) + 1;
}

// Moves the record within TextItems so that it becomes input number TabEdit of the window. An
// unchanged number, one outside 1 to the number of inputs, or the present position leaves the list
// alone. Afterwards Item holds the new index, and record pointers fetched earlier are no longer
// good.
void TDiagTextDlg::SetTabPosition() {
  if (TabEdit == OpeningTab || !ItemRec()) return;
  const int32_t n = TabEdit;
  std::vector<int32_t> inputs = InputsOf(Window);
  if (n < 1 || n > static_cast<int32_t>(inputs.size()) || TabPosition() == n) return;
  auto& items = Diagram.TextItems;
  TDiagramTextRec moved = std::move(items[static_cast<size_t>(Item)]);
  items.erase(items.begin() + Item);
  // The indices are collected anew because the erasing moved the later items down by one.
  inputs.clear();
  for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i)
    if (items[static_cast<size_t>(i)].Window == Window && items[static_cast<size_t>(i)].Kind == dkInput)
      inputs.push_back(i);
  // Takes the place of the input that now has that position, or goes right behind the last one.
  // With inputs at 0, 2 and 5, moving the first to position 3 leaves inputs at 1 and 4, so it goes
  // in at 5; moving the last to position 1 puts it at 0.
  const int32_t to = n - 1 < static_cast<int32_t>(inputs.size()) ? inputs[static_cast<size_t>(n - 1)]
                                                                 : (inputs.empty() ? static_cast<int32_t>(items.size()) : inputs.back() + 1);
  items.insert(items.begin() + to, std::move(moved));
  Item = to;
}

void TDiagTextDlg::TextEditChange(const std::string& text) {
  TextEdit = text;
  Applied = false;
}

// Accepts a whole number from 6 to 99 with blanks around it; "12a" fails because the reading stops
// before the end. A refused size keeps the item's old one and puts the focus back on the edit. OK
// and Apply call this first, so the record has its new size before anything else is written.
bool TDiagTextDlg::SizeVExit() {
  TDiagramTextRec* item = ItemRec();
  const std::string t = TrimLeft(TrimRight(SizeV));
  int32_t size = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), size);
  const bool ok = !t.empty() && ec == std::errc() && end == t.data() + t.size() && size >= 6 && size <= 99;
  if (item) {
    if (ok) item->FontSize = static_cast<int16_t>(size);
    item->Bounds.Right = item->Bounds.Bottom = kNotMeasured;
  }
  if (!ok) {
    Focus = "SizeV";
    SizeSelected = true;
    Platform().Beep();
  }
  return ok;
}

void TDiagTextDlg::OpaqueBoxClick(bool checked) {
  OpaqueBox = checked;
  TDiagramTextRec* item = ItemRec();
  if (!item) return;
  // Background is written here and not in FillItem, which takes just the colour from the controls.
  // Frame and Orientation are likewise set by their own handlers.
  item->Background = checked ? 1 : 0;
  if (!checked && item->DropDown) {
    item->BackgroundColor = kWhite;
    Host.RefitDropDown(Item);
  }
}

void TDiagTextDlg::FrameBoxClick(bool checked) {
  FrameBox = checked;
  if (TDiagramTextRec* item = ItemRec()) item->Frame = checked ? 1 : 0;
}

void TDiagTextDlg::HorizontalBClick() {
  Orientation = 0;
  if (TDiagramTextRec* item = ItemRec()) item->Orientation = 0;
}

void TDiagTextDlg::VerticalBClick() {
  TDiagramTextRec* item = ItemRec();
  // Vertical writing is for plain texts; inputs and outputs stay horizontal.
  if (!item || item->Kind != dkText) return;
  Orientation = 1;
  item->Orientation = 1;
}

void TDiagTextDlg::BoldBoxClick(bool checked) {
  BoldBox = checked;
  // Style is a sum of bits: 1 bold, 2 italic, 4 underline. Unchecking bold on a style of 5 leaves
  // 4, so the underline stays.
  if (TDiagramTextRec* item = ItemRec()) item->Style = static_cast<int16_t>(checked ? item->Style | 1 : item->Style & ~1);
}

void TDiagTextDlg::ItalicBoxClick(bool checked) {
  ItalicBox = checked;
  if (TDiagramTextRec* item = ItemRec()) item->Style = static_cast<int16_t>(checked ? item->Style | 2 : item->Style & ~2);
}

void TDiagTextDlg::UnderlineBoxClick(bool checked) {
  UnderlineBox = checked;
  if (TDiagramTextRec* item = ItemRec()) item->Style = static_cast<int16_t>(checked ? item->Style | 4 : item->Style & ~4);
}

// Kept in the field until OK or Apply writes it into the record.
void TDiagTextDlg::TextColorBoxClick(TColorValue color) { TextColorBox = color; }

void TDiagTextDlg::FillColorBoxClick(TColorValue color) {
  FillColorBox = color;
  // Choosing a fill colour also makes the item opaque; otherwise FillItem would store white in
  // place of the colour.
  OpaqueBoxClick(true);
}

// Start and length are cut to the text, so a selection that reaches past the end is harmless.
// Replacing 2 characters from position 1 of "abcd" by "X" gives "aXd" with the caret at 2, behind
// what was put in.
void TDiagTextDlg::ReplaceSelection(const std::string& with) {
  const size_t start = std::min(static_cast<size_t>(std::max(0, SelStart)), TextEdit.size());
  const size_t length = std::min(static_cast<size_t>(std::max(0, SelLength)), TextEdit.size() - start);
  TextEdit.replace(start, length, with);
  SelStart = static_cast<int32_t>(start + with.size());
  SelLength = 0;
  Applied = false;
}

void TDiagTextDlg::WrapSelection(const std::string& code) {
  // Without a selection there is nothing to enclose, and a bare code with its closing backslash
  // would be left in the text.
  if (SelLength <= 0 || SelStart < 0 || static_cast<size_t>(SelStart) >= TextEdit.size()) return;
  const std::string selected = TextEdit.substr(static_cast<size_t>(SelStart), static_cast<size_t>(SelLength));
  ReplaceSelection(code + selected + "\\");
}

// Pressing opens the grid with no cell marked, SymbolMouseMove marks the cell under the pointer,
// and SymbolMouseUp inserts it and closes the grid. The set is kept within 1 to 3.
void TDiagTextDlg::SymbolMouseDown(int32_t set) {
  SymbolSet = std::clamp(set, 1, 3);
  GridVisible = true;
  GridCell = 0;
}

void TDiagTextDlg::SymbolMouseMove(int32_t set, int32_t x, int32_t y, int32_t s) {
  SymbolSet = std::clamp(set, 1, 3);
  GridCell = TPlotTextDlg::SymbolCellAt(x, y, s);
}

void TDiagTextDlg::SymbolMouseUp(int32_t set, int32_t x, int32_t y, int32_t s) {
  SymbolSet = std::clamp(set, 1, 3);
  const int32_t cell = TPlotTextDlg::SymbolCellAt(x, y, s);
  // Released outside the cells, the mouse inserts nothing and the grid just closes.
  if (cell > 0) {
    // Set 3 has cells that are not Symbol characters: cell 7 gives a plain degree sign, and cells
    // 22 to 24 give the accent codes, so cell 23 inserts "\_". The others are enclosed in "\s" and
    // "\".
    if (SymbolSet == 3 && cell == 7) {
      ReplaceSelection(std::string(1, kDegreeSign));
    } else if (SymbolSet == 3 && cell >= 22) {
      static const char* const kAccents[] = {"\\.", "\\_", "\\^"};
      ReplaceSelection(kAccents[cell - 22]);
    } else {
      ReplaceSelection(std::string("\\s") + static_cast<char>(TPlotTextDlg::SymbolCell(SymbolSet, cell)) + "\\");
    }
  }
  GridVisible = false;
  GridCell = 0;
}

void TDiagTextDlg::DrawSymbolGrid(TCanvas& canvas, int32_t s, TColorValue background) const {
  DrawSymbolGridOf(canvas, SymbolSet, s, background);
  canvas.SetSolidBrush(kBlack);
  canvas.FrameRect({0, 0, 6 * s + 2, 4 * s + 2});
  if (GridCell < 1 || GridCell > 24) return;
  // Cells are numbered from 1, in rows of six: cell 9 lies in column 2 of row 1, both counted from
  // 0.
  const int32_t column = (GridCell - 1) % 6, row = (GridCell - 1) / 6;
  canvas.FrameRect({s * column, s * row + 1, s * (column + 1) - 1, s * (row + 1)});
}

// Reads a position edit as a coordinate or as the name of a variable of Main. A number clears
// `variable`; a name sets it and leaves `coordinate` as it was. A refusal moves the focus to the
// edit called `name` and beeps, and neither output has been changed by then.
bool TDiagTextDlg::ReadPosition(const std::string& edit, const char* name, int32_t current, int32_t bound,
                                int16_t& variable, int16_t& coordinate) {
  const std::string text = TrimLeft(TrimRight(edit));
  auto refuse = [&] {
    Focus = name;
    Platform().Beep();
    return false;
  };
  if (text.empty() || std::any_of(text.begin(), text.end(), IsDelimiter)) return refuse();
  // What begins like a number must be a whole one, so "12.5" is refused and not taken for a name.
  // The upper limit is the largest value the 16-bit coordinate can hold.
  if (IsDigit(text[0]) || text[0] == DecimalSeparator) {
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > 32767) return refuse();
    variable = 0;
    coordinate = static_cast<int16_t>(value);
    return true;
  }
  // A variable made here starts at the item's present place, cut to the screen: a coordinate of
  // 900 with a bound of 790 gives 790, a negative one gives 0. An existing variable keeps its
  // value.
  const int16_t v = PositionVariable(text, std::clamp(current, 0, std::max(0, bound)));
  if (v <= 0) return refuse();
  variable = v;
  return true;
}

bool TDiagTextDlg::FillItem() {
  TDiagramTextRec* item = ItemRec();
  if (!item) return false;
  // Refusals come first, so that a refused OK changes nothing.
  int16_t leftVar = item->LeftVariable, topVar = item->TopVariable;
  int16_t left = item->Bounds.Left, top = item->Bounds.Top;
  if (PositionVisible) {
    if (!ReadPosition(LeftEdit, "LeftEdit", item->Bounds.Left, Host.ScreenWidth() - 10, leftVar, left)) return false;
    if (!ReadPosition(TopEdit, "TopEdit", item->Bounds.Top, Host.ScreenHeight() - 10, topVar, top)) return false;
  }
  item = ItemRec();
  const bool variable = Type == tyInput || Type == tyOutput;
  if (variable) {
    if (SelectedVariable() == 0) {
      ShowAlert("Please select a variable from the list.", akWarningOK, false);
      return false;
    }
    if (!MainVar(SelectedVariable())) {
      Platform().Beep();
      return false;
    }
  }
  item->Hidden = 0;
  item->TextColor = TextColorBox;
  // A transparent item is stored with white, whatever colour the box shows.
  item->BackgroundColor = OpaqueBox ? FillColorBox : kWhite;
  item->FontFace = static_cast<int16_t>(SFontBox);
  item->Style = static_cast<int16_t>((BoldBox ? 1 : 0) | (ItalicBox ? 2 : 0) | (UnderlineBox ? 4 : 0));
  if (PositionVisible) {
    item->LeftVariable = leftVar;
    item->TopVariable = topVar;
    item->Bounds.Left = left;
    item->Bounds.Top = top;
  }
  // The text, font or kind may have changed: the next painting measures again.
  item->Bounds.Right = item->Bounds.Bottom = kNotMeasured;
  if (variable) {
    item->Variable = SelectedVariable();
    item->Kind = Type == tyInput ? dkInput : dkOutput;
    item->Units = ShowUnitsB ? 1 : 0;
    item->Name = ShowVarNameB ? 1 : 0;
    TVariableRec* var = MainVar(item->Variable);
    // The value of a string variable is the number of a stored string. A number past the last one
    // is set to 1.
    if (var->IsString && var->Value > StringValueCount()) {
      var->Value = 1;
      item->Value = 1;
    }
    const bool stringInput = item->Kind == dkInput && var->IsString;
    // For a string input the units box means that a list is used, so the item needs a drop-down
    // with strings in it. An empty one opens the strings dialog now.
    if (stringInput && ShowUnitsB) {
      item->FormattedStrings = DrawSubsB ? 1 : 0;
      if (!item->DropDown) {
        item->DropDown.emplace();
        Host.RefitDropDown(Item);
      }
      if (item->DropDown->Items.empty()) {
        EditStrings();
        // Both pointers are fetched again after the strings dialog. If it was cancelled, the list
        // is still empty and the variable keeps its value.
        item = ItemRec();
        var = MainVar(item->Variable);
        if (item->DropDown && !item->DropDown->Items.empty()) {
          const auto& list = item->DropDown->Items;
          const size_t chosen = item->SelectedString >= 0 && item->SelectedString < static_cast<int32_t>(list.size())
                                    ? static_cast<size_t>(item->SelectedString)
                                    : 0;
          var->Value = StoreStringValue(list[chosen]);
          item->Value = var->Value;
        }
      }
    }
    // The drop-down belongs to inputs. It goes when the item has become an output, or when a
    // string input no longer uses its list.
    if (item->DropDown && (item->Kind != dkInput || (var->IsString && !ShowUnitsB))) item->DropDown.reset();
    if (!item->DropDown) item->FormattedStrings = 0;
    // A variable that has not been given a value yet is shown with its guess.
    const Extended value = var->Value == UnsetValue ? var->Guess : var->Value;
    item->Text = FormatValue(var->DisplayFormat, value);
    if (!var->IsString) item->Value = value;
    if (item->DropDown) Host.RefitDropDown(Item);
    // Comes last because it can move the record within the list, after which `item` points to the
    // wrong place.
    if (item->Kind == dkInput) SetTabPosition();
  } else {
    item->Kind = dkText;
    // The words are replaced before the text is cut, so the limit applies to the final form.
    item->Text = DiagramTextWords(TextEdit).substr(0, kTextLimit);
    item->DropDown.reset();
  }
  Host.Repaint();
  ModelSaved = false;
  return true;
}

TModalResult TDiagTextDlg::MultiItemOK() {
  // Compares the controls with Remembered and not with the record, because the handlers and
  // SizeVExit may already have written to the item that supplied the starting values. For the same
  // reason the new size can be taken from that record.
  const int32_t size = ItemRec() ? ItemRec()->FontSize : Remembered.FontSize;
  const int16_t style = static_cast<int16_t>((BoldBox ? 1 : 0) | (ItalicBox ? 2 : 0) | (UnderlineBox ? 4 : 0));
  const int32_t face = Remembered.FontFace == 8 ? 4 : std::clamp<int32_t>(Remembered.FontFace, 0, kFaceCount - 1);
  const bool faceChanged = SFontBox != face, sizeChanged = size != Remembered.FontSize;
  const bool colorChanged = TextColorBox != Remembered.TextColor;
  // The fill colour counts just while the items are to be opaque.
  const bool fillChanged = OpaqueBox && FillColorBox != Remembered.BackgroundColor;
  const bool styleChanged = style != Remembered.Style;
  const bool backgroundChanged = OpaqueBox != (Remembered.Background != 0);
  const bool frameChanged = FrameBox != (Remembered.Frame != 0);
  const bool fontChanged = faceChanged || sizeChanged || styleChanged;
  for (int32_t i = 0; i < static_cast<int32_t>(Diagram.TextItems.size()); ++i) {
    TDiagramTextRec& t = Diagram.TextItems[static_cast<size_t>(i)];
    if (t.Window != Window || !t.Selected) continue;
    bool changed = false;
    // Writes a field when its value differs and notes that it did, so an item that already had the
    // new settings is normally passed over below and keeps its measured size.
    auto set = [&changed](auto& field, auto value) {
      if (field != static_cast<std::remove_reference_t<decltype(field)>>(value)) {
        field = static_cast<std::remove_reference_t<decltype(field)>>(value);
        changed = true;
      }
    };
    if (faceChanged) set(t.FontFace, SFontBox);
    if (sizeChanged) set(t.FontSize, size);
    if (colorChanged) set(t.TextColor, TextColorBox);
    if (fillChanged) set(t.BackgroundColor, FillColorBox);
    if (styleChanged) set(t.Style, style);
    if (backgroundChanged) set(t.Background, OpaqueBox ? 1 : 0);
    if (frameChanged) set(t.Frame, FrameBox ? 1 : 0);
    if (!changed && !(fontChanged && t.DropDown && t.Kind != dkInput)) continue;
    t.Bounds.Right = t.Bounds.Bottom = kNotMeasured;
    // With a new font, an item that is not an input loses its drop-down; the others are fitted
    // again to their new settings.
    if (fontChanged && t.DropDown && t.Kind != dkInput) t.DropDown.reset();
    if (t.DropDown) Host.RefitDropDown(i);
  }
  Host.Repaint();
  ModelSaved = false;
  ModalResult = mrOK;
  return ModalResult;
}

TModalResult TDiagTextDlg::OKBtnClick() {
  // The dialog stays open while this is mrNone, which is how the refusals below keep it on screen.
  ModalResult = mrNone;
  if (!SizeVExit()) return ModalResult;
  if (Type == tyFormatted && Prepared) {
    // The box is put in its final place first and gets its text there. The text item made when the
    // dialog opened has no further use and is erased.
    Diagram.DrawObjects.push_back(std::move(*Prepared));
    Prepared.reset();
    SetBoxText(Diagram.DrawObjects.back(), aRichEdit);
    if (ItemRec()) Diagram.TextItems.erase(Diagram.TextItems.begin() + Item);
    Item = -1;
    Host.Repaint();
    ModelSaved = false;
    ModalResult = mrOK;
    return ModalResult;
  }
  if (MultiItem) return MultiItemOK();
  if (Applied) {
    // Nothing changed since Apply: the empty item it made goes.
    if (ItemRec()) Diagram.TextItems.erase(Diagram.TextItems.begin() + Item);
    Item = -1;
    Host.Repaint();
    ModalResult = mrOK;
    return ModalResult;
  }
  if (!FillItem()) return ModalResult;
  ModalResult = mrOK;
  return ModalResult;
}

// Accepts the item and goes on with a new one of the same kind, so that several can be entered in
// a row. Applied stays true until the text or the variable is changed, and OK then removes the
// untouched last item.
bool TDiagTextDlg::ApplyClick() {
  if (MultiItem || !SizeVExit() || !FillItem()) return false;
  if (FirstMade < 0) FirstMade = Item;
  // Read before NewDiagramText, since adding an item can move the records.
  const uint8_t kind = ItemRec()->Kind;
  Item = NewDiagramText(Window, "new text", kind);
  TextEdit = "new text";
  SelStart = static_cast<int32_t>(TextEdit.size());
  SelLength = 0;
  // The position edits follow the new item, which lies below the one just made.
  const TDiagramTextRec* item = ItemRec();
  // A position given by a variable was copied to the new item, so that edit keeps the variable's
  // name.
  if (!item->LeftVariable) LeftEdit = std::to_string(item->Bounds.Left);
  if (!item->TopVariable) TopEdit = std::to_string(item->Bounds.Top);
  if (Type == tyInput) TabEdit = TabPosition();
  // The new input's place counts as the opening one, so it is moved just when the user enters
  // another number.
  OpeningTab = Type == tyInput ? TabEdit : -1;
  Applied = true;
  return true;
}

void TDiagTextDlg::DeleteBtnClick() {
  if (ItemRec()) Diagram.TextItems.erase(Diagram.TextItems.begin() + Item);
  // Later items have moved down by one, so the old index would now name another item.
  Item = -1;
  Host.Repaint();
  Host.ClearActiveControl();
  ModelSaved = false;
  ModalResult = mrOK;
}

void TDiagTextDlg::CancelBtnClick() {
  Prepared.reset();
  // Brings back the whole list as it was at opening, including deleted items and the old order.
  // The edited list ends up in Backup, which FormDestroy empties.
  std::swap(Diagram.TextItems, Backup);
  Item = -1;
  ModalResult = mrCancel;
}

// Tidies the window's items after the dialog. Items still hidden are shown, the selection is
// cleared, and items left of or above the window are brought back into it.
void TDiagTextDlg::FormDestroy() {
  Backup.clear();
  TDiagramWindowRec* window = DiagramWindow(Window);
  for (TDiagramTextRec& t : Diagram.TextItems) {
    if (t.Window != Window) continue;
    t.Hidden = 0;
    t.Selected = 0;
    if (window) window->Extent.Bottom = std::max<int32_t>(window->Extent.Bottom, t.Bounds.Top + 15);
    if (t.Bounds.Left < 0) {
      // The far edge moves by the same amount, so the size is kept: a left of -20 and a right of
      // 60 become 5 and 85. Right has to be worked out before Left is overwritten, and an
      // unmeasured edge keeps its mark.
      if (t.Bounds.Right != kNotMeasured) t.Bounds.Right = static_cast<int16_t>(t.Bounds.Right + 5 - t.Bounds.Left);
      t.Bounds.Left = 5;
    }
    if (t.Bounds.Top < 0) {
      if (t.Bounds.Bottom != kNotMeasured) t.Bounds.Bottom = static_cast<int16_t>(t.Bounds.Bottom + 5 - t.Bounds.Top);
      t.Bounds.Top = 5;
    }
  }
  for (TDiagramObject& o : Diagram.DrawObjects)
    if (o.Rec.OwnerWindow == Window) o.Rec.Selected = 0;
  // Nothing is selected any more, so the first selection is forgotten before the toolbar is told
  // to follow.
  FirstSelectedOf(Window) = {};
  UpdateToolbarButtons(Window);
  Host.ClearActiveControl();
  Host.FormResize();
}

}  // namespace ombrel
