// The buttons placed on diagram windows: what a click does in run mode (plot,
// link, print and calculate buttons), the tools that add them, and what their
// properties dialogs change. The windows hand clicks and presses here; what
// lies above the diagram (the main window's commands, the macro language,
// the model file) is reached through DiagramButtonLinks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "diagram/DiagramRecords.h"

namespace ombrel {

// Numbered messages of the buttons.
constexpr int32_t kMsgIllegalName = 16;
constexpr int32_t kMsgFileNotFound = 374;
constexpr int32_t kMsgRunVariableOutOfRange = 479;
constexpr int32_t kMsgDistributableOnly = 611;
constexpr int32_t kMsgMacroNeedsEmf = 625;
constexpr int32_t kHelpMacroNeedsEmf = 221;
constexpr int32_t kMsgCaptionPrompt = 631;
constexpr int32_t kMsgPrintCaption = 634;
// A link button's target that is a program, and the same unattended.
constexpr int32_t kMsgLinkStartQuestion = 965;
constexpr int32_t kMsgLinkStartUnattended = 966;

struct TDiagramButtonLinks {
  // The main window's calculation commands.
  std::function<void()> solve, solveTable, minMax, minMaxTable;
  // May the model be discarded? Then opening a model file.
  std::function<bool()> canClear;
  std::function<void(const std::string& path)> openModel;
  // A distributable program's model n becomes the current one.
  std::function<void(int32_t n)> openDistributedModel;
  // Plays a macro file with the button's arguments.
  std::function<void(const std::string& file, const std::vector<std::string>& args)> playMacro;
  std::function<std::string()> modelFileName;
  // The window prints itself into the running job.
  std::function<void(int32_t window)> printWindow;
  // Diagram window n is shown and brought to the front; closed (hidden).
  std::function<void(int32_t window)> showWindow, closeWindow;
  std::function<void(int32_t window)> repaint;
  // The window's controls follow the records (buttons made, moved, removed).
  std::function<void(int32_t window)> syncButtons;
  // The width a caption needs (SizeButtonCaption).
  std::function<int32_t(const std::string& caption, bool noGlyph)> captionWidth;
  // The client size of window n.
  std::function<void(int32_t window, int32_t& width, int32_t& height)> clientSize;
  // The Plot window is shown in front with its return button.
  std::function<void()> showPlotWindow;
};
extern TDiagramButtonLinks DiagramButtonLinks;

// The window is in run mode (its tool bar hidden, or a distributable program).
bool DiagramRunMode(int32_t window);
int32_t ButtonCaptionWidth(const std::string& caption, bool noGlyph);
// A button's rectangle at (left, top), each edge kept to the records' 16-bit fields.
TShortRect ButtonBounds(int32_t left, int32_t top, int32_t width, int32_t height);
// Moves the right edge out until the button is at least `width` wide.
void WidenButton(TShortRect& bounds, int32_t width);

// A left-button release on button `index` of Diagram.Buttons: a drag ends
// (clearing ModelSaved); in run mode the button acts.
void ButtonReleased(int32_t index, bool dragged);
// What each kind does in run mode.
void PlotButtonAction(const TPlotButtonRec& button);
void LinkButtonAction(const TPlotButtonRec& button);
void PrintButtonAction(int32_t window);
void doCalcButtonSolve(int32_t window, int32_t calculation, int32_t tableNumber, bool skipConfirmations);

// The window a plot button opened the Plot window from (-1: none).
extern int32_t PlotReturnWindow;
// Plot buttons after plot `number` was deleted, and after the plots moved.
void DeleteDiagramPlotButtons(int32_t number);
void RenumberDiagramPlotButtons(const std::map<int32_t, int32_t>& oldToNew);

// Solves the current Parametric table for a calculate button (Solve Table or,
// with minMax, Min/Max Table) over the range of its run variables. False when
// it stopped before solving.
bool SolveTableForButton(bool minMax);
// The run range from the table's run variables; false when the user stops.
bool RunRangeFromVariables(int32_t runs, int16_t firstVariable, int16_t lastVariable, int32_t& first, int32_t& last);

// Link action 5: "FILE.EMF arguments". Arguments are split at blanks or the
// argument separator outside brackets; one naming a Main variable passes its
// formatted value. False (the message shown) when nothing was played.
bool PlayButtonMacro(const std::string& target);
// The splitting alone: false after message 16 for a "(" or ")".
bool SplitMacroArguments(const std::string& rest, std::vector<std::string>& args);

// Link action 1. A program (not a document) starts only after a question
// naming it and its arguments, asked once per target while the program runs.
bool StartLinkTarget(const std::string& target);
// Forgets the confirmed targets.
void ForgetConfirmedLinkTargets();

// The tools of the tool bar.
void MakeCalcButtonClick(int32_t window);
void PlotButtonClick(int32_t window);
void KUVLinkClick(int32_t window);
void MakePrintButtonClick(int32_t window);
void MakeSaveButtonClick(int32_t window);
void MakeLoadButtonClick(int32_t window);
void AddHelpBtnClick(int32_t window);

// A right press in edit mode: the button's properties dialog or caption.
void EditButton(int32_t index);

// The last-placed button's rectangle and the remembered print button of a window (memory only).
struct TWindowButtonMemory {
  TShortRect LastPlaced{};
  int32_t PrintLeft = 0, PrintTop = 0;
  std::string PrintCaption = "Print";
};
TWindowButtonMemory& ButtonMemoryOf(int32_t window);
void ForgetButtonMemory();

// Installs the Plot window's links to the diagram's plot buttons.
void InstallPlotButtonLinks();

}  // namespace ombrel
