// The Diagram Text Item dialog (TDiagTextDlg), engine side: adds a text item,
// an input or an output to a diagram window, modifies one item, or changes
// the font settings of several selected items at once; for a string input it
// keeps the allowable strings, edited in the strings dialog
// (TGetDiagramStrings), typed or read from a text file. Every new item is
// made by NewDiagramText.
//
// The form shows these states and calls the handlers; the window the dialog
// works for is reached through TDiagTextHost, so the rules run without one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/RichText.h"
#include "diagram/DiagramRecords.h"
#include "platform/DrawingCanvas.h"
#include "platform/PlatformServices.h"

namespace ombrel {

// Makes an item of `kind` with `text` for window `window` (the diagram window
// in front) and appends it to TextItems, hidden until the dialog's OK. It
// copies the last item of that kind in the window, else the last item, and
// is placed 2 x font size below the last item. Returns its index.
int32_t NewDiagramText(int32_t window, const std::string& text, uint8_t kind);

// The text item words the dialog turns into marks on OK: the first "_DOT"
// (any case) becomes "\.", "|STAR" "*", "_DDOT" "\:", "|PLUS" "+", "_BAR" "\_"
// and "_HAT" "\^".
std::string DiagramTextWords(const std::string& text);

// What the dialog needs of its diagram window; the defaults do nothing.
class TDiagTextHost {
 public:
  virtual ~TDiagTextHost() = default;
  virtual void Repaint() {}
  // The item's drop-down gets its control (made when missing), font, colours
  // and width (SetDropDownFont).
  virtual void RefitDropDown(int32_t item) {}
  // No control of the window is being typed into.
  virtual void ClearActiveControl() {}
  // The window fits its surface to the items again (after the dialog closed).
  virtual void FormResize() {}
  // The window's client area, which a new formatted-text box spans.
  virtual int32_t ClientWidth() const { return 500; }
  virtual int32_t ClientHeight() const { return 250; }
  virtual int32_t ScreenWidth() const { return 1920; }
  virtual int32_t ScreenHeight() const { return 1080; }
};

// "Enter allowable strings for " + a name: the strings one a line, typed or
// read from a text file.
class TGetDiagramStrings {
 public:
  std::string Caption;
  std::vector<std::string> Choices;  // theChoices, one string a line
  bool CB1 = false;                  // "Read strings from file:"
  std::string FileNameEdit;
  bool ChoicesReadOnly = false;      // the memo is grey and read-only
  bool FileNameEnabled = false;
  TModalResult ModalResult = mrNone;

  // On opening: with the box checked the file name can be edited and the
  // memo is read-only; else the reverse.
  void FormShow();
  // Checking empties the memo and fills it from the named file when it
  // exists; unchecking makes the memo editable again.
  void CB1Click(bool checked);
  // A file chosen in the open dialog: the box is checked and the file loaded.
  void FileChosen(const std::string& path);
  // Entering the file name edit opens the open dialog at that name.
  void FileNameEditEnter();
  // The lines of a strings file; none when it cannot be read.
  static std::vector<std::string> ReadStringsFile(const std::string& path);
  // The strings OK keeps: the non-empty lines.
  std::vector<std::string> Strings() const;
};

// Shows the strings dialog modally (the form installs it); unset, nothing is
// shown and the strings stay as they were.
extern std::function<TModalResult(TGetDiagramStrings&)> ShowDiagramStringsDlg;

class TDiagTextDlg {
 public:
  enum TType : int32_t { tyText = 0, tyFormatted = 1, tyInput = 2, tyOutput = 3 };
  struct TEntry {
    std::string Name;
    int16_t Number = 0;
  };

  // `item` is the index in TextItems to modify; -1 adds one.
  TDiagTextDlg(TDiagTextHost& host, int32_t window, int32_t item);
  TDiagTextHost& Host;
  int32_t Window;
  int32_t Item;  // index in TextItems of the item added or modified; -1 none

  // What the dialog keeps.
  TDiagramTextRec Remembered;               // the item as it was on opening
  std::vector<TDiagramTextRec> Backup;      // every item, for Cancel
  bool MultiItem = false;
  bool Applied = false;                     // set by Apply, cleared by a change of text or variable
  int32_t OpeningTab = -1;                  // the item's tab position on opening; -1 for outputs
  int32_t FirstMade = -1;                   // the first item made while the dialog is open
  bool ApplyAllowed = false;
  int32_t SymbolSet = 1;
  int32_t GridCell = 0;                     // the grid cell under the mouse, 1..24; 0 none
  // The box the "Formatted text" type prepared; OK puts it in the window.
  std::optional<TDiagramObject> Prepared;

  // Controls.
  std::string Caption = "Add Diagram Text Item";
  int32_t HelpContext = 245;
  TType Type = tyText;
  bool TypeVisible = true;
  bool FormattedTextEnabled = false;
  bool InputEnabled = true, OutputEnabled = true;
  bool ListVisible = false;
  std::string ListTitle = "Select input variable";
  std::vector<TEntry> List;
  int32_t ListIndex = -1;
  bool HideArrayVarsCB = false, HideArrayVarsEnabled = true;
  std::string TextEdit = "New Text";
  bool TextEditVisible = true;
  int32_t SelStart = 0, SelLength = 0;      // the caret and selection in TextEdit
  bool ShowVarNameB = true, ShowVarNameVisible = false;
  bool ShowUnitsB = true, ShowUnitsVisible = false;
  std::string ShowUnitsCaption = "Include units";
  bool EditButtonVisible = false;
  bool DrawSubsB = false, DrawSubsVisible = false;  // "Format display"
  int32_t TabEdit = 0, TabMax = 1;
  bool TabVisible = false;
  bool FontGroupAtTop = false;              // the dialog shrinks to the font group
  bool FontGroupVisible = true;
  // The rich-text area of the "Formatted text" type, and what it holds.
  bool RichEditVisible = false;
  TRichDocument aRichEdit;
  int32_t SFontBox = 0;                     // Default, Arial, Times New Roman, ...
  std::string SizeV = "10";
  TColorValue TextColorBox = kBlack, FillColorBox = kWhite;
  bool OpaqueBox = true, FrameBox = false;
  int32_t Orientation = 0;                  // HorizontalB 0, VerticalB 1
  bool OrientationEnabled = true, VerticalEnabled = true;
  bool BoldBox = false, ItalicBox = false, UnderlineBox = false;
  bool PositionVisible = true;
  std::string LeftEdit, TopEdit;
  bool TextFormatVisible = true;            // sub- and superscript and the symbol buttons
  bool GridVisible = false;
  std::string Symbol3Caption;               // Symbol-font characters
  bool ApplyVisible = false, DeleteVisible = false;
  std::string Focus;                        // "SizeV", "LeftEdit", "TopEdit": focused after a refusal
  bool SizeSelected = false;
  TModalResult ModalResult = mrNone;

  void FormCreate();
  void FormActivate();
  void FormDestroy();
  void TextRBClick();
  void FormattedTextRBClick();
  void InputRBClick();
  void OutputRBClick();
  void ListBox1Click(int32_t index);
  void HideArrayVarsCBClick(bool checked);
  void ShowUnitsBClick(bool checked);
  void EditButtonClick();
  void TextEditChange(const std::string& text);
  // False (the edit keeps the focus, its text selected, a beep) unless 6 to 99.
  bool SizeVExit();
  void OpaqueBoxClick(bool checked);
  void FrameBoxClick(bool checked);
  void HorizontalBClick();
  void VerticalBClick();
  void BoldBoxClick(bool checked);
  void ItalicBoxClick(bool checked);
  void UnderlineBoxClick(bool checked);
  void TextColorBoxClick(TColorValue color);
  void FillColorBoxClick(TColorValue color);
  void SubscriptBClick() { WrapSelection("\\d"); }
  void SuperscriptBClick() { WrapSelection("\\u"); }
  // A symbol button pressed, the mouse moved over the grid (cells `s` pixels), released.
  void SymbolMouseDown(int32_t set);
  void SymbolMouseMove(int32_t set, int32_t x, int32_t y, int32_t s);
  void SymbolMouseUp(int32_t set, int32_t x, int32_t y, int32_t s);
  // Paints the grid of SymbolSet in the Symbol font, the cell under the mouse outlined.
  void DrawSymbolGrid(TCanvas& canvas, int32_t s, TColorValue background) const;
  // mrOK closes; mrNone keeps the dialog open (Focus names the edit refused).
  TModalResult OKBtnClick();
  // OK without closing, then a new item of the same kind.
  bool ApplyClick();
  void DeleteBtnClick();
  void CancelBtnClick();

  // The strings of the item's drop-down, in the strings dialog.
  void EditStrings();
  void FillList();
  void SetStringList();
  // The item's place among the inputs of its window (1-based).
  int32_t TabPosition() const;
  void SetTabPosition();

  TDiagramTextRec* ItemRec();

 private:
  void LoadItem();
  void ShowType();
  void ChooseVariableType(TType type);
  void WrapSelection(const std::string& code);
  void ReplaceSelection(const std::string& with);
  bool ReadPosition(const std::string& edit, const char* name, int32_t current, int32_t bound, int16_t& variable,
                    int16_t& coordinate);
  bool FillItem();
  TModalResult MultiItemOK();
  void SelectListEntry();
  int16_t SelectedVariable() const;
};

}  // namespace ombrel
