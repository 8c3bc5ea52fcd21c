/*
 * Edits the text items of the current plot through a set of control fields that a form shows and
 * changes. RunTextDialog takes the undo copy and passes the dialog to ShowPlotTextDlg;
 * FormActivate must run first, since it picks TextItem, saves a copy in SavedText and fills the
 * controls. The buttons and lists then change TextEdit and the other fields, and StoreInto writes
 * them back on OK or Apply. VariableRef ties the parts together: 0 is plain text, a positive value
 * a variable's number, a negative one a curve's integral. The preview and the list drawing work
 * from the same fields.
 */
#include "plots/PlotTextDialog.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "core/DisplayFonts.h"
#include "core/DrawingPrimitives.h"
#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "plots/HotWire.h"
#include "plots/PlotPainter.h"
#include "plots/PlotWindow.h"

namespace ombrel {

// Empty until a form installs it; RunTextDialog tests it before calling, and before it touches the
// undo state.
std::function<TModalResult(TPlotTextDlg&)> ShowPlotTextDlg;

namespace {

// Counted in bytes, with the formatting codes included.
constexpr size_t kTextLimit = 255;

std::string Cut(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes above 127 are where char is signed.
std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// A whole number as the size edit must hold; nullopt otherwise.
std::optional<int32_t> WholeNumberOf(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  while (!t.empty() && t.back() == ' ') t.pop_back();
  int32_t v = 0;
  // The whole trimmed text must be used up: " 12 " gives 12, while "12pt", "1.5", "+12" and a
  // number too large for int32_t give nullopt.
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

// How a curve is listed: its number, ".  ", the Y name and " vs " the X name.
std::string CurveListText(const TCurveRec& c) {
  // Curve 2 with T on the second Y axis against time reads "2.  T (Y2) vs time".
  std::string text = std::to_string(c.CurveNumber) + ".  " + c.YName;
  if (c.YSide == 2) text += " (Y2)";
  text += " vs " + c.XName;
  if (c.XSide == 2) text += " (X2)";
  return Cut(text, 255);
}

// Cells 1 to 21 of set 3. Its last three cells are accents with no character of their own, so the
// table stops short of 24.
constexpr uint8_t kSymbolSet3[21] = {177, 165, 213, 229, 242, 168, 176, 182, 183, 185, 187,
                                     163, 171, 172, 173, 174, 175, 179, 219, 222, 208};
// Keys of the Symbol font in the order of the Greek alphabet, one for each of the 24 cells; the
// capitals of set 2 come from the same letters.
constexpr char kGreek[] = "abgdezhqiklmnxoprstufcyw";

TFontDescription SymbolGridFont() {
  TFontDescription f;
  f.Face = "Symbol";
  // Ten points in pixels, rounded to the nearest by the added 36: at 96 pixels per inch -(960 +
  // 36) / 72 gives -13. The minus sign asks for a character height rather than a cell height.
  f.Height = -(10 * ScreenPixelsPerInch() + 36) / 72;
  f.CharSet = 2;
  return f;
}

}  // namespace

// CurrentPlotNo counts from 1 and the list from 0. The plot is looked up afresh on each call, and
// callers must allow for null.
TPlotRec* TPlotTextDlg::Plot() const {
  if (CurrentPlotNo < 1 || CurrentPlotNo > static_cast<int32_t>(PlotList.size())) return nullptr;
  return PlotList[static_cast<size_t>(CurrentPlotNo - 1)].get();
}

// Appends a "New Text" item and sets `index` to its place at the end of the list. On failure it
// returns null and leaves `index` as it was.
TPlotTextRec* TPlotTextDlg::GetNewTextPtr(int32_t& index) {
  TPlotRec* plot = Plot();
  if (!plot) return nullptr;
  int16_t color = 0, style = 0, size = 10, face = Preferences.PlotFontFace[1];
  // With three or more texts on the plot the new one copies the look of the last; with fewer it
  // takes size 10 and the preferred face.
  if (plot->TextItems.size() >= 3) {
    const TPlotTextRec& last = *plot->TextItems.back();
    color = last.ColorNo, style = last.FontStyle, size = last.FontSize, face = last.FontFace;
  }
  TPlotTextRec* item = Window.NewText(CurrentPlotNo, "New Text", 0, 0, face, size, style, color, 1);
  if (!item) return nullptr;
  item->AnimationValue = -1;
  index = static_cast<int32_t>(plot->TextItems.size()) - 1;
  return item;
}

// Loads the item to edit into the controls. The order matters: SavedText is copied before the item
// is changed, the kind is settled before the remaining controls, and CheckInclined comes after
// both the text and the orientation are known.
void TPlotTextDlg::FormActivate() {
  TPlotRec* plot = Plot();
  if (!plot) return;
  Window.MPRFreshen(Window.PlotNumber);
  Platform().SetCursor(TCursorKind::Normal);
  Symbol3Caption = std::string{static_cast<char>(165), ' ', static_cast<char>(182), ' ', static_cast<char>(171)};
  HelpContext = 73;
  PendingNew = false;
  TextEditEnabled = true;
  AnimationGroupVisible = Window.Settings.AnimationMode != 0;
  // In new-text mode the item is added to the plot at once, so the dialog edits a real item and
  // Cancel has to take it out again.
  if (NewTextMode) {
    NumSelected = 0;
    TextItem = GetNewTextPtr(TextIndex);
    DeleteBtnVisible = false;
    ApplyBtnVisible = true;
    CodeButtonsEnabled = true;
    SpinFrame = 0;
    EqualGreater = true;
  } else {
    NumSelected = static_cast<int32_t>(std::count_if(plot->TextItems.begin(), plot->TextItems.end(),
                                                     [](const auto& t) { return t->Selected != 0; }));
    TextItem = TextIndex >= 0 && TextIndex < static_cast<int32_t>(plot->TextItems.size())
                   ? plot->TextItems[static_cast<size_t>(TextIndex)].get()
                   : nullptr;
    DeleteBtnVisible = true;
    ApplyBtnVisible = false;
  }
  // Apply moves TextIndex on to later items, so the place of the first one is kept for
  // CancelBtnClick to erase from.
  FirstNewIndex = TextIndex;
  CurveCount = static_cast<int32_t>(plot->Curves.size());
  LegendBox = {"None"};
  for (int32_t n = 1; n <= CurveCount; ++n) LegendBox.push_back(std::to_string(n));
  // The first selected item only while it is still one of the plot's items.
  if (NumSelected > 0 && plot->FirstSelectedText) {
    for (const auto& t : plot->TextItems)
      if (t.get() == plot->FirstSelectedText) TextItem = t.get();
  }
  if (!TextItem) {
    ModalResult = mrCancel;
    return;
  }
  // Must come before the lines below, which clear FontStyle, may reset the angle and may rebuild
  // the text. Cancel restores from this copy, and StoreInto compares with it to see what changed.
  SavedText = *TextItem;
  TPlotTextRec& item = *TextItem;
  if (NumSelected > 1) {
    StyleChecksVisible = true;
    TextEditEnabled = false;
    TextEdit.clear();
    StyleButtonsVisible = SymbolButtonsVisible = LegendVisible = false;
    DeleteBtnVisible = ApplyBtnVisible = false;
    Caption = "Format Selected Text Items";
    // The check boxes show the style the items have, so an untouched OK keeps it.
    UnpackFontStyle(item.FontStyle, BoldOn, ItalicOn, UnderlineOn);
  } else {
    StyleChecksVisible = false;
    TextEditEnabled = true;
    UnpackFontStyle(item.FontStyle, BoldOn, ItalicOn, UnderlineOn);
    // PrepareText turns the style bits into codes inside the text, so the bits are cleared to keep
    // the style from being held twice. BoldOn and the others still hold it for variables and
    // integrals.
    item.FontStyle = 0;
    PrepareText(item);
    StyleButtonsVisible = SymbolButtonsVisible = LegendVisible = true;
    CodeButtonsEnabled = true;
  }
  // The sign chooses the kind. For example 7 is variable number 7, while -3 is the integral of the
  // curve at list position 2.
  const int16_t ref = item.VariableRef;
  if (ref == 0) {
    Kind = kText;
    HandleTextVar();
  } else if (ref < 0) {
    HandleTextVar();
    // IntegralRBClick selects the first curve and rebuilds TextString, VariableRef and AutoUpdate
    // for it. The text is therefore put back afterwards, the list position comes from `ref`, and
    // the update flag from SavedText.
    const std::string saved = item.TextString;
    IntegralRBClick();
    if (-ref - 1 < static_cast<int32_t>(VariableBox.size())) VariableIndex = -ref - 1;
    item.TextString = saved;
    AutoUpdateCB = SavedText.AutoUpdate != 0;
    CodeButtonsEnabled = false;
  } else {
    KUVVarRBClick();
    ShowVarNameCB = item.ShowName != 0;
    ShowVarUnitsCB = item.ShowUnits != 0;
    CodeButtonsEnabled = false;
    HandleTextVar();
  }
  SFontBox = item.FontFace;
  ColorBox = item.ColorNo;
  SizeV = std::to_string(item.FontSize);
  OrientationEdit = 0;
  if (item.Orientation == 2) {
    // An angle outside -90..90 cannot be shown in the edit, so 120 becomes 0 rather than 90.
    if (std::abs(item.Angle) > 90) item.Angle = 0;
    Orientation = 2;
    OrientationEdit = item.Angle;
  } else {
    Orientation = item.Orientation == 1 ? 1 : 0;
  }
  if (AnimationGroupVisible) {
    // The sign of AnimationFrame carries the comparison: -5 means ">=" frame 5 and 5 means "="
    // frame 5. Frame 0 has no sign and reads back as ">=".
    SpinFrame = std::abs(item.AnimationFrame);
    EqualGreater = item.AnimationFrame < 1;
  }
  OpaqueBox = item.Opaque != 0;
  FrameBox = item.Framed != 0;
  // LegendBox holds "None" and one entry per curve, so a legend number beyond the present curve
  // count falls back to "None".
  LegendIndex = item.LegendCurve >= 0 && item.LegendCurve < static_cast<int32_t>(LegendBox.size()) ? item.LegendCurve : 0;
  CheckInclined();
  if (NumSelected > 1) {
    const std::string& t = item.TextString;
    // A selected item may hold its style either as codes in the text or as style bits, so a box is
    // ticked when either is found.
    BoldCB = t.find("\\b") != std::string::npos || BoldOn;
    ItalicCB = t.find("\\i") != std::string::npos || ItalicOn;
    UnderlineCB = t.find("\\-") != std::string::npos || UnderlineOn;
    TextEditVisible = TextInputBoxVisible = false;
  } else {
    Focus = Kind == kText ? "TextEdit" : "VariableBox";
  }
}

// Puts the item's text into TextEdit with its style written as codes. With bold and italic on,
// "Text" becomes "\i\bText\b\i", and the caret goes to the end.
void TPlotTextDlg::PrepareText(TPlotTextRec& item) {
  std::string t = item.TextString;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  // Text with an underscore but no backslash gets a closing backslash: "a_1" becomes "a_1\".
  if (t.find('_') != std::string::npos && t.find('\\') == std::string::npos) t += '\\';
  if (BoldOn) t = "\\b" + t + "\\b";
  if (ItalicOn) t = "\\i" + t + "\\i";
  if (UnderlineOn) t = "\\-" + t + "\\-";
  TextEdit = t;
  SelStart = static_cast<int32_t>(t.size());
  SelLength = 0;
}

// Refills VariableBox for the current Kind and picks an entry. It overwrites the check boxes too,
// so a caller that wants other values must set them afterwards.
void TPlotTextDlg::HandleTextVar() {
  TPlotRec* plot = Plot();
  if (Kind == kVariable) {
    VariableBox.clear();
    VariableBoxWidth = 210;
    VariableIndex = -1;
    if (const TProgramUnitRec* main = MainProgramUnit()) {
      for (int32_t v = 1; v <= main->VariableCount(); ++v) {
        const std::string& name = main->Var(v).Name;
        if (!IsListedVariableName(name)) continue;
        // Sorting below changes the positions, so each entry carries the variable's own number.
        // That number, not VariableIndex, is what goes into VariableRef.
        VariableBox.push_back({name, static_cast<int16_t>(v)});
      }
      // Sorted without regard to case; names that differ only in case keep the program's order.
      std::stable_sort(VariableBox.begin(), VariableBox.end(),
                       [](const TEntry& a, const TEntry& b) { return Upper(a.Name) < Upper(b.Name); });
    }
    for (size_t i = 0; i < VariableBox.size(); ++i)
      if (TextItem && VariableBox[i].Number == TextItem->VariableRef) VariableIndex = static_cast<int32_t>(i);
    if (VariableIndex >= 0 && TextItem) {
      ShowVarNameCB = TextItem->ShowName != 0;
      ShowVarUnitsCB = TextItem->ShowUnits != 0;
      AutoUpdateCB = TextItem->AutoUpdate != 0;
    } else {
      // The item refers to no listed variable, as when it was plain text until now. The first
      // entry is proposed with name and units shown, and the text becomes "~".
      if (TextItem) TextItem->TextString = "~";
      VariableIndex = VariableBox.empty() ? -1 : 0;
      ShowVarNameCB = ShowVarUnitsCB = true;
      AutoUpdateCB = false;
    }
    VarInfoPanelVisible = true;
    SymbolButtonsVisible = false;
  } else if (Kind == kIntegral) {
    VariableBox.clear();
    VariableBoxWidth = 325;
    if (plot) {
      for (size_t i = 0; i < plot->Curves.size(); ++i)
        VariableBox.push_back({CurveListText(*plot->Curves[i]), static_cast<int16_t>(i)});
    }
    VariableIndex = -1;
    if (!VariableBox.empty()) {
      VariableIndex = 0;
      // Builds the text for the first curve at once, so the item matches the entry selected in the
      // list.
      VariableBoxChange();
      AutoUpdateCB = false;
    }
    VarInfoPanelVisible = true;
    SymbolButtonsVisible = false;
  } else {
    VarInfoPanelVisible = false;
    SymbolButtonsVisible = NumSelected <= 1;
  }
}

void TPlotTextDlg::TextRBClick() {
  Kind = kText;
  HandleTextVar();
  CodeButtonsEnabled = true;
}

// HandleTextVar has to run while VariableRef still holds the old reference, as it selects the
// entry by it. The reference itself is stored only by StoreInto.
void TPlotTextDlg::KUVVarRBClick() {
  Kind = kVariable;
  VarChecksVisible = true;
  HandleTextVar();
  if (TextItem) TextItem->TextString = "~";
  CodeButtonsEnabled = false;
}

void TPlotTextDlg::IntegralRBClick() {
  Kind = kIntegral;
  VarChecksVisible = false;
  HandleTextVar();
  VariableBoxChange();
  CodeButtonsEnabled = false;
}

// Only an integral has text that depends on the chosen entry; a variable's choice is read from
// VariableIndex when the item is stored or previewed.
void TPlotTextDlg::VariableBoxChange() {
  if (Kind != kIntegral || !TextItem) return;
  RebuildIntegralText();
}

// Writes the integral's text and reference straight into TextItem, before OK is pressed. An empty
// list or a position out of range leaves the item untouched.
void TPlotTextDlg::RebuildIntegralText() {
  TPlotRec* plot = Plot();
  if (!plot || VariableIndex < 0 || VariableIndex >= static_cast<int32_t>(VariableBox.size())) return;
  const size_t curveIndex = static_cast<size_t>(VariableBox[static_cast<size_t>(VariableIndex)].Number);
  if (curveIndex >= plot->Curves.size()) return;
  const TCurveRec& c = *plot->Curves[curveIndex];
  TextItem->VariableRef = static_cast<int16_t>(-(VariableIndex + 1));
  TextItem->AutoUpdate = 1;
  std::string t = "\\s";
  t += static_cast<char>(242);
  t += "\\n ";
  // The limits here count the length built so far, not each name. The opening takes 6 bytes, so at
  // most 30 of the Y name fit; after a full Y name, the X name also gets 30. The lead-in thus
  // never passes 73 bytes, leaving room for the value.
  t = Cut(t + c.YName, 36);
  t = Cut(t + " ", 37);
  t = Cut(t + "d(", 39);
  t = Cut(t + c.XName, 69);
  t = Cut(t + ") = ", 73);
  TextItem->TextString = Cut(t + CurveIntegralText(c), kTextLimit);
}

// The shared way to change TextEdit from the buttons and the symbol grid. `caretAfter` counts from
// the start of the replaced part, and both text and caret are held within the limit.
// TextEditChange follows, just as for typing.
void TPlotTextDlg::ReplaceSelection(const std::string& with, int32_t caretAfter) {
  const size_t from = static_cast<size_t>(std::clamp<int32_t>(SelStart, 0, static_cast<int32_t>(TextEdit.size())));
  const size_t length = std::min(static_cast<size_t>(std::max(SelLength, 0)), TextEdit.size() - from);
  TextEdit = Cut(TextEdit.substr(0, from) + with + TextEdit.substr(from + length), kTextLimit);
  SelStart = std::min(static_cast<int32_t>(from) + caretAfter, static_cast<int32_t>(TextEdit.size()));
  SelLength = 0;
  TextEditChange();
}

void TPlotTextDlg::StyleButton(const std::string& code, bool& flag) {
  // Variables and integrals have no editable text, so their style is a flag that StoreInto packs
  // into FontStyle.
  if (Kind != kText) {
    flag = !flag;
    return;
  }
  // With nothing selected the style applies to the whole text.
  if (SelLength <= 0) SelStart = 0, SelLength = static_cast<int32_t>(TextEdit.size());
  const size_t from = static_cast<size_t>(std::clamp<int32_t>(SelStart, 0, static_cast<int32_t>(TextEdit.size())));
  std::string selection = TextEdit.substr(from, static_cast<size_t>(SelLength));
  const size_t first = selection.find(code);
  // The search resumes after the first code, so only a full pair counts as styled. Selecting "abc"
  // gives "\babc\b", and "\babc\b" gives "abc" again.
  const size_t second = first == std::string::npos ? first : selection.find(code, first + code.size());
  if (second != std::string::npos) {
    // The later code goes first; erasing the earlier one would shift the position of the later.
    selection.erase(second, code.size());
    selection.erase(first, code.size());
  } else {
    selection = code + selection + code;
  }
  const int32_t length = static_cast<int32_t>(selection.size());
  ReplaceSelection(selection, length);
  // ReplaceSelection dropped the selection. Selecting the result with its codes lets a second
  // click find the pair and undo the first.
  SelStart = static_cast<int32_t>(from);
  SelLength = std::min(length, static_cast<int32_t>(TextEdit.size()) - SelStart);
}

// Needs a selection, and a single backslash closes the code: with the 2 of "H2O" selected,
// subscript gives "H\d2\O".
void TPlotTextDlg::ScriptButton(const std::string& code) {
  if (SelLength <= 0) return;
  const std::string selection = TextEdit.substr(static_cast<size_t>(SelStart), static_cast<size_t>(SelLength));
  const std::string with = code + selection + "\\";
  ReplaceSelection(with, static_cast<int32_t>(with.size()));
}

void TPlotTextDlg::NewLineBClick() {
  // Keeps selected text from being replaced; the line break goes in at the start of the selection.
  SelLength = 0;
  ReplaceSelection("\\m", 2);
}

void TPlotTextDlg::TextEditChange() {
  CheckInclined();
  // Changing the text claims the item that Apply added in advance, so OK then stores it instead of
  // removing it.
  PendingNew = false;
}

void TPlotTextDlg::SFontBoxChange() {
  // Without Ctrl the new font waits for OK or Apply. With it the items change at once, selected or
  // not, and their stored fonts are dropped because they belong to the old face.
  if (!CtrlKeyDown()) return;
  TPlotRec* plot = Plot();
  if (!plot) return;
  for (auto& t : plot->TextItems) {
    t->FontFace = static_cast<int16_t>(SFontBox);
    t->TextFont.reset();
  }
  Window.MPRFreshen(Window.PlotNumber);
  if (Window.changed) Window.changed();
}

// Text with a backslash or an underscore cannot be inclined, so a chosen angle turns into
// vertical. Removing the codes enables the angle again but does not choose it.
void TPlotTextDlg::CheckInclined() {
  if (TextEdit.find_first_of("\\_") != std::string::npos) {
    if (Orientation == 2) Orientation = 1;
    AngleEnabled = false;
  } else {
    AngleEnabled = true;
  }
}

// Cell 3 gives 'g' in set 1 and 'G' in set 2. A number other than 1 or 2 is taken as set 3.
uint8_t TPlotTextDlg::SymbolCell(int32_t set, int32_t cell) {
  if (cell < 1 || cell > 24) return 0;
  if (set == 1) return static_cast<uint8_t>(kGreek[cell - 1]);
  if (set == 2) return static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(kGreek[cell - 1])));
  return cell <= 21 ? kSymbolSet3[cell - 1] : 0;
}

int32_t TPlotTextDlg::SymbolCellAt(int32_t x, int32_t y, int32_t s) {
  // Points left of or above the grid are refused here because division rounds toward zero and
  // would put them in the first column or row.
  if (s <= 0 || x < 1 || y < 1) return 0;
  const int32_t column = (x - 1) / s, row = (y - 1) / s;
  if (column > 5 || row > 3) return 0;
  // With cells of 20 pixels, the point (41, 25) lies in column 2 and row 1, which is cell 9.
  return row * 6 + column + 1;
}

void TPlotTextDlg::SymbolMouseDown(int32_t set) {
  SymbolSet = set;
  Panel1Visible = true;
  // A left edge of -3 is the value used while no cell is framed.
  HighlightRect = {-3, 0, 0, 0};
}

void TPlotTextDlg::SymbolMouseMove(int32_t set, int32_t x, int32_t y, int32_t s) {
  SymbolSet = set;
  const int32_t cell = SymbolCellAt(x, y, s);
  if (cell == 0) {
    HighlightRect = {-3, 0, 0, 0};
    return;
  }
  const int32_t column = (cell - 1) % 6, row = (cell - 1) / 6;
  // For cell 9 at 20 pixels this gives {39, 20, 58, 39}.
  HighlightRect = {s * column - 1, s * row, s * (column + 1) - 2, s * (row + 1) - 1};
}

void TPlotTextDlg::SymbolMouseUp(int32_t set, int32_t x, int32_t y, int32_t s) {
  SymbolSet = set;
  const int32_t cell = SymbolCellAt(x, y, s);
  if (cell > 0) {
    if (set == 3 && cell == 7) {
      SelLength = 0;
      // This character goes in bare, without the \s and \n that put the others in the Symbol font.
      ReplaceSelection(std::string(1, static_cast<char>(176)), 1);
    } else if (set == 3 && cell >= 22) {
      static const char* const kAccent[] = {"dot", "bar", "hat"};
      static const char* const kClose[] = {"\\.", "\\_", "\\^"};
      // An accent needs text to sit on, so without a selection the user gets a message naming the
      // accent and the text stays as it is.
      if (SelLength <= 0) {
        SetMessageParam(1, kAccent[cell - 22]);
        ShowAlert(GetMessageText(498), akErrorOK, true);
      } else {
        const std::string selection =
            TextEdit.substr(static_cast<size_t>(SelStart), static_cast<size_t>(SelLength));
        const std::string with = std::string("\\\x01") + selection + kClose[cell - 22];
        ReplaceSelection(with, static_cast<int32_t>(with.size()));
      }
    } else {
      SelLength = 0;
      // The caret goes 3 bytes on, after the character but before the closing \n, so what is typed
      // next falls inside the pair.
      ReplaceSelection(std::string("\\s") + static_cast<char>(SymbolCell(set, cell)) + "\\n", 3);
    }
  }
  // Runs after a release outside the grid as well: nothing is inserted, but the selection is
  // dropped and the panel closes.
  SelLength = 0;
  Panel1Visible = false;
  HighlightRect = {-3, 0, 0, 0};
}

void TPlotTextDlg::DrawSymbolGrid(TCanvas& canvas, int32_t s, TColorValue background) const {
  DrawSymbolGridOf(canvas, SymbolSet, s, background);
}

// Draws each cell's character, then adds the accents of cells 22 to 24 as shapes over a chi, since
// SymbolCell gives 0 for them.
void DrawSymbolGridOf(TCanvas& canvas, int32_t set, int32_t s, TColorValue background) {
  canvas.SetSolidBrush(background);
  canvas.FillRect({0, 0, 6 * s + 2, 4 * s + 2});
  const TFontDescription font = SymbolGridFont();
  canvas.SetFont(font, kBlack);
  canvas.SetTextBackground(false, background);
  for (int32_t cell = 1; cell <= 24; ++cell) {
    const int32_t x = ((cell - 1) % 6) * s + 2, y = ((cell - 1) / 6) * s + 1;
    char c = static_cast<char>(TPlotTextDlg::SymbolCell(set, cell));
    if (set == 3 && cell >= 22) c = 'C';  // the Symbol font's chi
    canvas.TextOut(x, y, std::string(1, c));
    if (set != 3 || cell < 22) continue;
    // The accents grow with the cell: k is 1 up to 35 pixels and 2 from 36.
    const int32_t k = std::max(1, s / 18);
    canvas.SetPen(kBlack, 1);
    if (cell == 22) {
      canvas.SetSolidBrush(kBlack);
      canvas.Ellipse({x + 6 * k, y, x + 10 * k, y + 4 * k});
      canvas.SetSolidBrush(background);
    } else if (cell == 23) {
      canvas.MoveTo(x + 2 * k, y + 1);
      canvas.LineTo(x + 10 * k, y + 1);
    } else {
      const int32_t width = canvas.TextWidth("X");
      const TAccentStroke hat = HatAccentStroke('X', x, k, width, y + 2, canvas.TextHeight("X"));
      canvas.SetPen(kBlack, std::max(1, hat.PenWidth));
      canvas.Polyline(hat.Points);
      canvas.SetPen(kBlack, 1);
    }
  }
}

// Copies the controls into `item` and, with several items selected, passes the changes on to the
// others. It returns false only for a bad size; by then the text, reference and colour are already
// written.
bool TPlotTextDlg::StoreInto(TPlotTextRec& item) {
  const bool one = NumSelected <= 1;
  if (one) {
    if (Kind == kText) {
      item.TextString = Cut(TextEdit, kTextLimit);
      item.VariableRef = 0;
    } else if (Kind == kIntegral) {
      // The reverse of the reading in FormActivate: list position 2 is stored as -3. With no curve
      // chosen, -1 gives 0, which is plain text.
      item.VariableRef = static_cast<int16_t>(-(VariableIndex + 1));
      item.AutoUpdate = AutoUpdateCB ? 1 : 0;
    } else {
      item.VariableRef = VariableIndex >= 0 && VariableIndex < static_cast<int32_t>(VariableBox.size())
                             ? VariableBox[static_cast<size_t>(VariableIndex)].Number
                             : 0;
      item.ShowName = ShowVarNameCB ? 1 : 0;
      item.ShowUnits = ShowVarUnitsCB ? 1 : 0;
      item.AutoUpdate = AutoUpdateCB ? 1 : 0;
    }
  }
  item.ColorNo = static_cast<int16_t>(ColorBox);
  const std::optional<int32_t> size = WholeNumberOf(SizeV);
  // Accepts 1 to 999. A refusal keeps the dialog open with the size edit in focus, and
  // SizeRejected tells ApplyBtnClick of it.
  if (!size || *size < 1 || *size > 999) {
    Focus = "SizeV";
    SizeSelected = true;
    ModalResult = mrNone;
    SizeRejected = true;
    ThrottledBeep();
    return false;
  }
  item.FontSize = static_cast<int16_t>(*size);
  item.FontFace = static_cast<int16_t>(SFontBox);
  if (AnimationGroupVisible) item.AnimationFrame = static_cast<int16_t>(EqualGreater ? -SpinFrame : SpinFrame);
  item.Orientation = static_cast<uint8_t>(Orientation);
  if (Orientation == 2) {
    item.Angle = static_cast<int16_t>(std::clamp(OrientationEdit, -90, 90));
    std::string& t = item.TextString;
    // Inclined text has no line breaks, so the codes are removed. Each pass takes the first \m, or
    // the first \M once no \m is left, until neither is found.
    for (size_t at; (at = t.find("\\m")) != std::string::npos || (at = t.find("\\M")) != std::string::npos;)
      t.erase(at, 2);
  }
  if (one) item.LegendCurve = static_cast<int16_t>(LegendIndex);
  item.Opaque = OpaqueBox ? 1 : 0;
  item.Framed = FrameBox ? 1 : 0;
  // Plain text carries its style as codes in TextString, so the bits stay clear; the other kinds
  // have only the bits.
  if (Kind == kText) item.FontStyle = 0;
  else PackFontStyle(item.FontStyle, BoldOn, ItalicOn, UnderlineOn);
  if (!one) {
    PackFontStyle(item.FontStyle, BoldCB, ItalicCB, UnderlineCB);
    if (TPlotRec* plot = Plot()) {
      for (auto& other : plot->TextItems) {
        if (other.get() == &item || !other->Selected) continue;
        TPlotTextRec& o = *other;
        // Only attributes that differ from SavedText are passed on, so mixed values survive. If
        // the size goes from 10 to 12 the others become 12, but if it stays 10, one of size 14
        // keeps it. Style and animation frame are passed on without this test.
        if (item.ColorNo != SavedText.ColorNo) o.ColorNo = item.ColorNo;
        if (item.FontSize != SavedText.FontSize) o.FontSize = item.FontSize;
        if (item.FontFace != SavedText.FontFace) o.FontFace = item.FontFace;
        if (item.Orientation != SavedText.Orientation) o.Orientation = item.Orientation;
        if (item.Framed != SavedText.Framed) o.Framed = item.Framed;
        if (item.Opaque != SavedText.Opaque) o.Opaque = item.Opaque;
        if (item.Angle != SavedText.Angle) o.Angle = item.Angle;
        o.FontStyle = item.FontStyle;
        o.TextBottom = 999;
        o.TextFont.reset();
        if (AnimationGroupVisible) o.AnimationFrame = item.AnimationFrame;
      }
    }
  }
  // The stored font was made for the old face and size, so it is dropped.
  item.TextFont.reset();
  item.TextRight = item.TextBottom = 999;
  item.AnimationValue = 0;
  return true;
}

void TPlotTextDlg::Freshen() {
  Window.MPRFreshen(Window.PlotNumber);
  ModelSaved = false;
  if (Window.changed) Window.changed();
}

// FirstSelectedText points into the items, so it is cleared before its item is destroyed. TextItem
// is left to the caller to reset.
void TPlotTextDlg::RemoveItemsFrom(size_t first) {
  TPlotRec* plot = Plot();
  if (!plot || first >= plot->TextItems.size()) return;
  for (size_t i = first; i < plot->TextItems.size(); ++i)
    if (plot->TextItems[i].get() == plot->FirstSelectedText) plot->FirstSelectedText = nullptr;
  plot->TextItems.erase(plot->TextItems.begin() + static_cast<std::ptrdiff_t>(first), plot->TextItems.end());
}

TModalResult TPlotTextDlg::OKBtnClick() {
  SizeRejected = false;
  TPlotRec* plot = Plot();
  if (!plot || !TextItem) return ModalResult = mrCancel;
  if (PendingNew) {
    PendingNew = false;
    // The last item was added by Apply and its text never changed, so it is not kept. On an empty
    // list the subtraction wraps to a huge value, which RemoveItemsFrom ignores.
    RemoveItemsFrom(plot->TextItems.size() - 1);
    TextItem = nullptr;
  } else if (!StoreInto(*TextItem)) {
    return ModalResult = mrNone;
  }
  Freshen();
  return ModalResult = mrOK;
}

// Stores the current item, then adds the next one 20 pixels lower and leaves it pending until its
// text is changed.
void TPlotTextDlg::ApplyBtnClick() {
  TPlotRec* plot = Plot();
  if (!plot || !TextItem) return;
  // A size refused by an earlier Apply does not block this one.
  SizeRejected = false;
  if (PendingNew) {
    PendingNew = false;
    const size_t n = plot->TextItems.size();
    // Pressed again before the new text was touched, Apply writes the controls to the item before
    // it instead of adding another. PendingNew is then set again, which ends the call below.
    if (n >= 2) {
      TextItem = plot->TextItems[n - 2].get();
      StoreInto(*TextItem);
      TextItem = plot->TextItems[n - 1].get();
      PendingNew = true;
    }
  }
  if (SizeRejected || PendingNew) return;
  if (!StoreInto(*TextItem)) return;
  Freshen();
  // Copied because TextItem moves on to the new item, which still needs the position and reference
  // of this one.
  const TPlotTextRec previous = *TextItem;
  TPlotTextRec* made = GetNewTextPtr(TextIndex);
  if (!made) return;
  TextItem = made;
  made->TextLeft = previous.TextLeft;
  made->TextTop = static_cast<int16_t>(previous.TextTop + 20);
  made->TextBottom = 999;
  PendingNew = true;
  LegendIndex = 0;
  // The controls still show the same variable or curve, so the new item takes it over to agree
  // with them. Plain text starts again from "New Text".
  if (Kind == kVariable) {
    made->TextString = previous.TextString;
    made->VariableRef = previous.VariableRef;
    made->ShowName = ShowVarNameCB ? 1 : 0;
    made->ShowUnits = ShowVarUnitsCB ? 1 : 0;
    made->AutoUpdate = AutoUpdateCB ? 1 : 0;
  } else if (Kind == kIntegral) {
    made->TextString = previous.TextString;
    made->VariableRef = previous.VariableRef;
    made->ShowName = made->ShowUnits = 0;
    made->AutoUpdate = AutoUpdateCB ? 1 : 0;
  } else {
    made->VariableRef = 0;
  }
  Focus = "TextEdit";
}

void TPlotTextDlg::DeleteBtnClick() {
  TPlotRec* plot = Plot();
  if (plot && TextIndex >= 0 && TextIndex < static_cast<int32_t>(plot->TextItems.size())) {
    // Cleared before the erase, which destroys the item it points to.
    if (plot->TextItems[static_cast<size_t>(TextIndex)].get() == plot->FirstSelectedText)
      plot->FirstSelectedText = nullptr;
    plot->TextItems.erase(plot->TextItems.begin() + TextIndex);
    TextItem = nullptr;
  }
  Freshen();
  // Closing as OK makes RunTextDialog keep the undo copy, so the deletion can be undone.
  ModalResult = mrOK;
}

void TPlotTextDlg::CancelBtnClick() {
  if (NewTextMode) {
    // Takes out the items added since the dialog opened, those confirmed by Apply included.
    if (FirstNewIndex >= 0) RemoveItemsFrom(static_cast<size_t>(FirstNewIndex));
    TextItem = nullptr;
    Freshen();
  } else if (NumSelected <= 1 && TextItem) {
    *TextItem = SavedText;
  }
  ModalResult = mrCancel;
}

// Builds a separate item from the controls, so the preview shows unsaved choices without changing
// the plot.
TPlotTextRec TPlotTextDlg::PreviewItem(int32_t left, int32_t top) const {
  TPlotTextRec t;
  if (Kind == kText || !TextItem) {
    t.TextString = TextEdit;
    t.VariableRef = 0;
    t.FontStyle = 0;
  } else {
    t.TextString = TextItem->TextString;
    PackFontStyle(t.FontStyle, BoldOn, ItalicOn, UnderlineOn);
    t.AutoUpdate = AutoUpdateCB ? 1 : 0;
    if (Kind == kIntegral) {
      t.VariableRef = static_cast<int16_t>(-(VariableIndex + 1));
      t.ShowName = t.ShowUnits = 0;
    } else {
      t.VariableRef = VariableIndex >= 0 && VariableIndex < static_cast<int32_t>(VariableBox.size())
                          ? VariableBox[static_cast<size_t>(VariableIndex)].Number
                          : 0;
      t.ShowName = ShowVarNameCB ? 1 : 0;
      t.ShowUnits = ShowVarUnitsCB ? 1 : 0;
    }
  }
  t.ColorNo = static_cast<int16_t>(ColorBox);
  const std::optional<int32_t> size = WholeNumberOf(SizeV);
  // A size below 5 or not a number previews as 12, which covers half-typed input such as the "1"
  // of "14". StoreInto accepts smaller sizes.
  t.FontSize = static_cast<int16_t>(size && *size >= 5 && *size <= 999 ? *size : 12);
  t.FontFace = static_cast<int16_t>(SFontBox);
  t.LegendCurve = static_cast<int16_t>(LegendIndex);
  t.Opaque = OpaqueBox ? 1 : 0;
  t.Framed = FrameBox ? 1 : 0;
  // The preview is drawn horizontal whatever orientation is chosen.
  t.Orientation = 0;
  t.TextLeft = static_cast<int16_t>(left + 2);
  t.TextTop = static_cast<int16_t>(top + 2);
  t.TextRight = t.TextBottom = 999;
  return t;
}

void TPlotTextDlg::PaintTextPaint(TCanvas& canvas, int32_t width, int32_t height, TColorValue background) {
  const Extended savedScale = PlotOutput.ExportScale;
  // ExportScale is shared with the plot drawing, so it is set to 1 for the preview and must be put
  // back before returning.
  PlotOutput.ExportScale = 1.0L;
  const std::optional<int32_t> size = WholeNumberOf(SizeV);
  std::optional<TFontDescription> slot;
  const TTextFontSelection sel = SelectTextFont(slot, SFontBox == 0 ? 1 : SFontBox, 1.0,
                                                size && *size >= 5 ? *size : 12, 0, 0, ColorBox, 0);
  canvas.SetFont(sel.Font, PlotColor(ColorBox));
  const int32_t tw = canvas.TextWidth(TextEdit), th = canvas.TextHeight(TextEdit.empty() ? " " : TextEdit);
  // Centres the text but keeps it at least 5 pixels from the edge: 100 pixels of text in a box of
  // 300 start at 95, and text wider than the box starts at 5.
  const int32_t left = std::max(5, (width - tw) / 2 - 5), top = std::max(5, (height - th) / 2 - 5);
  canvas.SetSolidBrush(background);
  canvas.FillRect({0, kPlotTabHeight, width, kPlotTabHeight + height});
  TPlotTextRec item = PreviewItem(left, top + kPlotTabHeight);
  // Gives the painter a plot to refer to when there is no current one; it must outlive the
  // painter.
  TPlotRec none;
  TPlotRec* plot = Plot();
  TPlotPainter painter(canvas, Window.Settings, plot ? *plot : none);
  painter.DrawPlotText(item);
  PlotOutput.ExportScale = savedScale;
}

void TPlotTextDlg::ColorBoxDrawItem(TCanvas& canvas, int32_t index, const TRect& rect) {
  canvas.SetSolidBrush(PlotColor(index));
  canvas.FillRect(rect);
  canvas.SetSolidBrush(kWhite);
  canvas.FrameRect(rect);
}

void TPlotTextDlg::LegendBoxDrawItem(TCanvas& canvas, int32_t index, const TRect& rect, bool selectedFocused) const {
  const Extended savedScale = PlotOutput.ExportScale;
  PlotOutput.ExportScale = 1.0L;
  canvas.SetSolidBrush(kWhite);
  canvas.FillRect(rect);
  TPlotRec* plot = Plot();
  // The entry is first taken as a curve's number and, if no curve has it, as a position in the
  // list counted from 1.
  const TCurveRec* c = plot && index > 0 ? plot->CurveNumbered(index) : nullptr;
  if (!c && plot && index > 0 && index <= static_cast<int32_t>(plot->Curves.size()))
    c = plot->Curves[static_cast<size_t>(index - 1)].get();
  if (index == 0 || !c) {
    canvas.SetTextBackground(false, kWhite);
    canvas.TextOut(rect.Left + 10, rect.Top, index == 0 ? "None" : std::to_string(index));
  } else {
    if (selectedFocused) {
      canvas.SetSolidBrush(kBlack);
      canvas.FrameRect(rect);
    }
    const TLineStyleSample sample = LineStyleSampleShape(c->LineStyle, rect, false, 0);
    canvas.SetPen(PlotColor(c->Color), sample.PenWidth);
    for (const auto& [from, to] : sample.Strokes) {
      canvas.MoveTo(from, sample.Y);
      canvas.LineTo(to, sample.Y);
    }
    if (c->Symbol != 0) {
      TPlotRec none;
      TPlotPainter painter(canvas, Window.Settings, plot ? *plot : none);
      // The inset leaves a margin around the symbol, which is centred in what remains of the
      // entry.
      const TRect inner{rect.Left + 4, rect.Top + 2, rect.Right - 4, rect.Bottom - 2};
      painter.DrawPlotSymbol((inner.Left + inner.Right) / 2, (inner.Top + inner.Bottom) / 2, c->Symbol, c->Color,
                             c->SymbolSize, -1, inner, inner.Bottom);
    }
  }
  // Reached from each branch, so the shared scale is restored for "None" entries too.
  PlotOutput.ExportScale = savedScale;
}

namespace {

// The checks come before the undo calls, so a request that cannot be carried out leaves the
// earlier undo copy in place.
bool RunTextDialog(TPlotWindow& window, bool newTextMode, int32_t textIndex) {
  TPlotRec* plot = window.Current();
  if (!plot || !ShowPlotTextDlg) return false;
  if (!newTextMode && (textIndex < 0 || textIndex >= static_cast<int32_t>(plot->TextItems.size()))) return false;
  window.ClearUndo();
  window.MakeUndo(TPlotWindow::kUndoTexts);
  TPlotTextDlg dialog(window);
  dialog.NewTextMode = newTextMode;
  dialog.TextIndex = textIndex;
  const TModalResult result = ShowPlotTextDlg(dialog);
  // Only a cancelled edit drops the undo copy; after a cancelled new text it stays.
  if (result != mrOK && !newTextMode) window.ClearUndo();
  return result == mrOK;
}

}  // namespace

// The index -1 is a placeholder, as FormActivate sets it once the new item exists.
bool AddPlotText(TPlotWindow& window) { return RunTextDialog(window, true, -1); }
bool EditPlotText(TPlotWindow& window, int32_t textIndex) { return RunTextDialog(window, false, textIndex); }

}  // namespace ombrel
