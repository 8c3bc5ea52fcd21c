// The "Format Text Item" dialog (TPlotTextDlg), engine side: a text item of
// the current plot, a variable's value or a curve's integral, with its font,
// colour, legend symbol, background, frame, orientation and animation frame;
// the formatting-code buttons and the symbol grid that write codes into the
// text; and the preview drawn with the plot's own text drawing. With several
// text items selected it edits their common attributes.
//
// Entry points for the Plot window (the form installs ShowPlotTextDlg; unset,
// nothing is shown and the plot stays as it was):
//   AddPlotText(window)             the "Add text" button: new-text mode.
//   EditPlotText(window, index)     Properties or a double click on text item
//                                   `index` (from 0) of the current plot.
// Both take the undo copy of the texts first; an edit that is not confirmed
// drops it again. They return true when the dialog closed with OK or Delete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/DrawingCanvas.h"
#include "platform/PlatformServices.h"
#include "plots/PlotRecords.h"

namespace ombrel {

class TPlotWindow;

class TPlotTextDlg {
 public:
  explicit TPlotTextDlg(TPlotWindow& window) : Window(window) {}
  TPlotWindow& Window;

  // Set by the caller.
  bool NewTextMode = false;
  int32_t TextIndex = -1;

  int32_t FirstNewIndex = -1;
  int32_t NumSelected = 0;
  TPlotTextRec* TextItem = nullptr;
  TPlotTextRec SavedText;
  bool PendingNew = false;
  bool SizeRejected = false;
  int32_t CurveCount = 0;
  bool BoldOn = false, ItalicOn = false, UnderlineOn = false;
  int32_t SymbolSet = 1;
  TRect HighlightRect{-3, 0, 0, 0};

  // Controls.
  std::string Caption = "Format Text Item";
  int32_t HelpContext = 73;
  enum TKind { kText = 0, kVariable = 1, kIntegral = 2 };
  TKind Kind = kText;  // TextRB, KUVVarRB, IntegralRB
  bool TextInputBoxVisible = true;
  std::string TextEdit = "New Text";
  bool TextEditEnabled = true, TextEditVisible = true;
  // The caret and the selection in TextEdit (characters, from 0).
  int32_t SelStart = 0, SelLength = 0;
  bool VarInfoPanelVisible = false;
  struct TEntry {
    std::string Name;
    int16_t Number = 0;  // the variable, or the curve's index in the plot's list
  };
  std::vector<TEntry> VariableBox;
  int32_t VariableIndex = -1;
  int32_t VariableBoxWidth = 210;
  bool ShowVarNameCB = true, ShowVarUnitsCB = true, AutoUpdateCB = false;
  bool VarChecksVisible = true;  // name and units (hidden for an integral)
  int32_t SFontBox = 0;
  std::string SizeV = "10";
  int32_t ColorBox = 0;
  std::vector<std::string> LegendBox{"None"};
  int32_t LegendIndex = 0;
  bool LegendVisible = true;
  bool OpaqueBox = true, FrameBox = false;
  bool StyleButtonsVisible = true;  // bold, italic, underline, superscript, subscript, new line
  bool CodeButtonsEnabled = true;   // superscript, subscript, new line
  bool BoldCB = false, ItalicCB = false, UnderlineCB = false;
  bool StyleChecksVisible = false;
  int32_t Orientation = 0;  // HorizontalBox, VerticalBox, AngleRB
  int32_t OrientationEdit = 0;  // -90..90
  bool AngleEnabled = true;
  bool SymbolButtonsVisible = true;
  bool Panel1Visible = false;
  std::string Symbol3Caption;
  bool AnimationGroupVisible = false;
  int32_t SpinFrame = 0;
  bool EqualGreater = true;  // ">=" chosen, else " ="
  bool DeleteBtnVisible = false, ApplyBtnVisible = true;
  std::string Focus;  // "TextEdit", "VariableBox", "SizeV"
  bool SizeSelected = false;
  TModalResult ModalResult = mrNone;

  void FormActivate();
  TPlotTextRec* GetNewTextPtr(int32_t& index);
  void HandleTextVar();
  void TextRBClick();
  void KUVVarRBClick();
  void IntegralRBClick();
  void VariableBoxChange();
  void BoldButtonClick() { StyleButton("\\b", BoldOn); }
  void ItalicButtonClick() { StyleButton("\\i", ItalicOn); }
  void UnderlineButtonClick() { StyleButton("\\-", UnderlineOn); }
  void SubscriptBClick() { ScriptButton("\\d"); }
  void SuperscriptBClick() { ScriptButton("\\u"); }
  void NewLineBClick();
  void TextEditChange();
  // The font, colour or legend list changed; with Ctrl held every text item takes the font.
  void SFontBoxChange();
  void CheckInclined();

  // The grid's characters (Symbol-font codes); 0 for the accent cells 22..24 of set 3.
  static uint8_t SymbolCell(int32_t set, int32_t cell);
  // The cell (1..24) under a point of the grid whose cells are `s` pixels; 0 outside.
  static int32_t SymbolCellAt(int32_t x, int32_t y, int32_t s);
  void SymbolMouseDown(int32_t set);
  // Dragged to (x, y) of the grid: the cell under it is framed (HighlightRect).
  void SymbolMouseMove(int32_t set, int32_t x, int32_t y, int32_t s);
  // Released at (x, y) of the grid: inserts the cell's character or accent.
  void SymbolMouseUp(int32_t set, int32_t x, int32_t y, int32_t s);
  // Paints the grid of SymbolSet, cells `s` pixels, in `background`.
  void DrawSymbolGrid(TCanvas& canvas, int32_t s, TColorValue background) const;

  TModalResult OKBtnClick();
  void ApplyBtnClick();
  void DeleteBtnClick();
  void CancelBtnClick();

  // The item the preview draws, from the controls, at (left, top) of the box.
  TPlotTextRec PreviewItem(int32_t left, int32_t top) const;
  // Paints the preview in a box of width × height whose canvas starts
  // kPlotTabHeight pixels above the box's top (the plot text drawing keeps
  // texts below a plot's tab strip).
  void PaintTextPaint(TCanvas& canvas, int32_t width, int32_t height, TColorValue background);
  // The owner-drawn lists: a colour entry and a legend entry (0 "None", n curve n).
  static void ColorBoxDrawItem(TCanvas& canvas, int32_t index, const TRect& rect);
  void LegendBoxDrawItem(TCanvas& canvas, int32_t index, const TRect& rect, bool selectedFocused) const;

 private:
  TPlotRec* Plot() const;
  void StyleButton(const std::string& code, bool& flag);
  void ScriptButton(const std::string& code);
  void ReplaceSelection(const std::string& with, int32_t caretAfter);
  void PrepareText(TPlotTextRec& item);
  void RebuildIntegralText();
  bool StoreInto(TPlotTextRec& item);
  void Freshen();
  void RemoveItemsFrom(size_t first);
};

// The symbol grid of set `set` (1..3) in the Symbol font, cells `s` pixels,
// in `background`; the diagram's text dialog shows the same grid.
void DrawSymbolGridOf(TCanvas& canvas, int32_t set, int32_t s, TColorValue background);

// Shows the dialog modally (the form installs it) and returns its modal result.
extern std::function<TModalResult(TPlotTextDlg&)> ShowPlotTextDlg;

bool AddPlotText(TPlotWindow& window);
bool EditPlotText(TPlotWindow& window, int32_t textIndex);

}  // namespace ombrel
