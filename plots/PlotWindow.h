// The Plot window's engine side: the working copy of the plot shown, the tab
// strip's captions and the places of its panels, and every operation on plots
// that needs no widget. The window (plots/forms) shows this state and reports
// its own geometry back; headless, the state alone is kept.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "plots/PlotObjectEditing.h"
#include "plots/PlotRecords.h"

namespace ombrel {

// What the Diagram window does for the Plot window: its plot buttons.
struct TPlotDiagramLink {
  // Removes the buttons that showed plot `number` and lowers the numbers of later ones.
  std::function<void(int32_t number)> deletePlotButtons;
  // Gives each button showing an old plot number the new one (each button once).
  std::function<void(const std::map<int32_t, int32_t>& oldToNew)> renumberPlotButtons;
  // The window a plot button opened the Plot window from; the return button goes back to it.
  std::function<void()> returnToDiagram;
};
extern TPlotDiagramLink PlotDiagramLink;

// What the tab information dialog shows for a plot and gives back.
struct TPlotTabInformation {
  enum TResult { Cancel, OK, Duplicate, Delete };
  std::string Caption;  // "Information for Plot " and the number
  std::string Title, Description;
  uint32_t TabColor = kButtonFaceColor;
  bool PrintDescription = false;
  int32_t Position = 1, Positions = 1;  // the position box is disabled with one tab
  uint8_t AnimationMode = 0;
  int16_t AnimationSpeed = 0;
  std::string PictureFileName;  // the tab caption: the name Save proposes
  bool ThreeD = false;          // a 3-D plot is never animated
  TResult Result = Cancel;
};
// Filled by the dialog's window: shows it, modal, and fills in what it returns.
extern std::function<void(TPlotTabInformation&)> ShowPlotTabInformation;

class TPlotWindow {
 public:
  TPlotWindow();

  // Working copy (mirrors the TPlotRec of the plot shown); Settings.PlotRect is the frame.
  TPlotSettingsRec Settings;
  TPlotSettingsRec UndoSettings;
  int32_t PlotNumber = 0;  // 0 when none
  std::string Title;
  int32_t DragStartRight = 0, DragStartBottom = 0;
  int32_t AlignAnchorIndex = -1;
  uint8_t AlignAnchorKind = 0;
  uint8_t UndoFlags = 0;
  int32_t UndoSettingsData = 0;
  int32_t SelectedTextIndex = -1;
  std::array<std::optional<TFontDescription>, 4> AxisFonts;

  // The window: tab strip, caption, geometry, panels.
  std::vector<std::string> TabCaptions;
  int32_t TabIndex = -1;
  std::string Caption;
  bool Shown = false;
  bool Minimised = false, Maximised = false;
  int32_t ClientWidth = 0, ClientHeight = 0;
  int32_t WindowWidth = 0, WindowHeight = 0;
  int32_t ScrollX = 0, ScrollY = 0;
  bool ToolBarShown = false;
  int32_t ToolBarLeft = 0, ToolBarTop = 0;
  int32_t ToolBarWidth = 0, ToolBarHeight = 0;  // as the window lays it out
  // The frame the tool bar's place was last set beside.
  TShortRect ToolBarFrame{};
  // After a drawing: the tool bar moves as the frame's right and top edges
  // moved since, and off the colour-band legend (`legend`, empty when none).
  void FollowFrameWithToolBar(const TRect& legend);
  int32_t AnimatePanelLeft = 0, AnimatePanelTop = 0, AnimatePanelWidth = 120, AnimatePanelHeight = 30;
  bool AnimatePanelShown = false;
  // Opened by a Diagram plot button: the return button shows.
  bool ReturnButtonShown = false;
  // Called when the state changed so that the window shows it again.
  std::function<void()> changed;

  TPlotRec* Current() const;
  TPlotRec* CreateMPRPtr();
  TPlotTextRec* NewText(int32_t plotNumber, const std::string& text, uint8_t orientation, int16_t legendCurve,
                        int16_t fontFace, int16_t fontSize, int16_t fontStyle, int16_t colorNo, uint8_t opaque);
  void MPRFreshen(int32_t n);
  void PlotTabControlChange();
  // Selects tab `index` (from 0) and loads it, storing the plot shown first.
  void SelectTab(int32_t index);
  void DisposePlot(int32_t n);
  void DisposeAll();
  // Moves the current plot to 1-based position `to`, renumbering plots and Diagram buttons.
  void MovePlot(int32_t to);
  // Copies the current plot behind the last one and shows the copy.
  void DuplicatePlot();
  // The tab information dialog's Delete.
  void DeleteCurrentPlot();
  // A right-click on tab `index` (from 0): the plot is shown and its tab information dialog opened.
  void TabInformation(int32_t index);
  void SetCaption(const std::string& title);
  // Curves bound to their tables take the tables' points, self-scaling axes
  // the data's scale and integral texts the new integrals (plots/HotWire).
  void CheckHotWire();
  // Undo copies of the current plot: 1 text items, 2 drawn objects, 4 the
  // settings and curves. Callers clear first; the lists are only appended to.
  enum : uint8_t { kUndoTexts = 1, kUndoObjects = 2, kUndoSettingsAndCurves = 4 };
  void MakeUndo(uint8_t flags);
  // Forgets the undo copies and stores the working copy.
  void ClearUndo();
  // Edit, Undo: exchanges the plot with its copies, so a second call redoes.
  void doUndo();
  // Clears every selection mark of the current plot's texts and objects.
  void UnselectAll();
  // Editing the plot's items (plots/PlotObjectEditing.cpp, plots/PlotAlignment.cpp).
  // 0 nothing selected, 1 text items, 2 a line, 3 a rectangle, 4 an ellipse, 5 a picture.
  uint8_t SelectionKind = 0;
  TPlotTool PressedTool = TPlotTool::None;
  TRubberBand RubberBand;
  int32_t NTextItemsSelected() const;
  int32_t NObjectItemsSelected() const;
  void SetFirstSelectedText();
  // Edit, Select All: the text items whose top-left corner lies in the frame.
  void SelectAllText();
  void CutText();
  void CutObject();
  // Edit, Delete: the selected text items, else the selected objects.
  void CuttoClip();
  // Edit, Copy of selected items: texts, else objects; false when none is selected.
  bool CopyItemsToClip();
  // Writes the cut lists to the clipboard and empties them.
  void FlushCutLists();
  void PasteText();
  // Objects of the private format; a picture on the clipboard is pasted elsewhere.
  void PasteObject();
  // Edit, Cut and Paste as the main window dispatches them.
  void EditCut();
  void EditPaste();
  // The tool bar.
  void TextButtonClick();
  void LineButtonClick();
  void BoxButtonClick();
  void CircleButtonClick();
  void AlignButtonClick();
  void CloseToolBarClick();
  // Drawing a new line, or a box of kind 1 (rectangle) or 2 (ellipse): the
  // mode waits for the left button; the press starts the band, moves drag
  // it and the release ends it (window coordinates; shift: Shift held).
  void AddLine();
  void AddBox(uint8_t kind);
  bool DrawingPress(int32_t x, int32_t y);
  bool DrawingMove(int32_t x, int32_t y, bool shift);
  bool DrawingRelease(int32_t x, int32_t y, bool shift);
  // Lines up the selection by the anchor (choices as the Alignment dialog gives them).
  void DoAlign(int32_t horizontal, int32_t vertical);
  // Moves plot `plot`'s rectangle with its text items and drawn objects.
  void MovePlot(TPlotRec& plot, int32_t dx, int32_t dy);
  // A curve after the first uses the upper X (right Y) axis.
  bool X2ScaleExists() const { return Current() && Current()->SecondScaleExists(true); }
  bool Y2ScaleExists() const { return Current() && Current()->SecondScaleExists(false); }
  // Shows the window with a current plot (activation), and closes (hides) it.
  void Show();
  void Close();

 private:
  void NewPlotSettings(TPlotSettingsRec& s, int32_t tabHeight) const;
  void ClampAnimatePanel();
  void StartDrawing(uint8_t kind);
  void Changed() {
    if (changed) changed();
  }
};

// The program's one Plot window (made hidden at start, as every model needs it).
TPlotWindow& PlotWindow();
// Frees every plot; the model reset calls it.
void InstallPlotsResetHook();

}  // namespace ombrel
