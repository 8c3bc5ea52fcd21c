// Typing and choosing the values of a diagram's inputs: the one edit box per
// window placed over an input, committing into the item and the model,
// the Tab order, refreshing inputs from the model, and the inputs the
// equation reader takes from the Diagram.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compiler/DiagramInputs.h"
#include "diagram/DiagramRecords.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

// What the engine needs of a diagram window's controls; the window implements it.
class TDiagramWindowControls {
 public:
  virtual ~TDiagramWindowControls() = default;
  virtual int32_t Number() const = 0;
  virtual bool RunMode() const = 0;
  virtual bool Shown() const { return true; }
  // The input edit box.
  virtual std::string EditText() const = 0;
  virtual bool EditVisible() const = 0;
  // Shows the edit at `r` (window coordinates) with `text`, enabled or not;
  // in run mode focused.
  virtual void ShowEdit(const TRect& r, const std::string& text, bool enabled) = 0;
  virtual void HideEdit() = 0;
  // A rejected value: the edit shown with all its text selected and focused.
  virtual void SelectAllInEdit() = 0;
  virtual void BringToFront() {}
  virtual void FocusWindow() {}
  virtual void Invalidate(const TRect& r) = 0;
  // Measures with the item's font at scale 1.
  virtual TCanvas& MeasureCanvas() = 0;
  virtual int32_t ScrollX() const { return 0; }
  virtual int32_t ScrollY() const { return 0; }
};

// The per-window state of typing (indices into Diagram.TextItems; -1 none).
struct TInputEditState {
  int32_t Edited = -1;
  int32_t LastEdited = -1;
  int32_t Hit = -1;
  uint32_t LastMessageTick = 0;
  bool ValueRejected = false;
  bool Filling = false;  // the system sets the edit's text: no change event
};

// Hooks the program wires: a quiet compile-and-solve after a drop-down choice
// that carries equations, and a repaint of every diagram window.
struct TDiagramLinks {
  std::function<void()> doDiagramUpdate;
  std::function<void()> invalidateAllWindows;
  // The main window's diagram as a JPEG file (the report writer's picture).
  std::function<bool(const std::string& path, int32_t quality)> makeJpg;
  // Prints the main window's diagram into the open print job.
  std::function<void(bool lastPart)> print;
};
extern TDiagramLinks DiagramLinks;

// The Diagram window's part in the calculation commands: they commit what is
// typed there first and refresh it after. Empty without the window.
struct TDiagramCommandLinks {
  std::function<bool()> commit;  // false: the typed value was refused
  std::function<bool()> inFront;
  std::function<bool()> hasInput;
  std::function<bool()> hasInputOrOutput;
  std::function<void()> activate;       // reloads its inputs from their variables
  // A run ended: its outputs are current when it solved; it and its child windows are repainted.
  std::function<void()> afterRun;
  std::function<void()> bringToFront;
  std::function<bool()> hasChildWindows;
  std::function<bool()> toolBarShown;
  std::function<void(bool show)> doToolBars;
  // A model was read: the diagram's controls are made and its inputs take their variables' values.
  std::function<void()> modelRead;
  // The Edit menu's Undo, Delete and Select All on the diagram window in front.
  std::function<void()> undo, deleteSelection, selectAll;
};
extern TDiagramCommandLinks DiagramCommandLinks;

// Binds the edit (or the drop-down) to the hit item and places it.
void LoadShow(TDiagramWindowControls& window, TInputEditState& state);

// Commits the edited input; false when the typed value was rejected (the edit
// stays open with its text selected).
bool UnloadHide(TDiagramWindowControls& window, TInputEditState& state);

// The window is shown and holds an input (of any window).
bool HasInput(bool shown);
// The window is shown and its items hold an input or an output.
bool HasInputorOutput(bool shown, int32_t window);

// Where Tab goes: an input (index into TextItems) or a button (its position in
// the window's list of buttons that can take the focus).
struct TTabStop {
  enum TKind { None, Input, Button } Kind = None;
  int32_t Index = -1;
};
// `focus` is what holds the focus now; `buttonCount` the buttons that can take
// it, in component order. Nothing in edit mode.
TTabStop NextTabStop(int32_t window, bool runMode, const TTabStop& focus, int32_t buttonCount);
// Tab in a window: commits the typed value first; a rejected value moves nothing.
TTabStop RespondtoTabKey(TDiagramWindowControls& window, TInputEditState& state, const TTabStop& focus,
                         int32_t buttonCount);

// Activation's refresh of the inputs of one window: an input bound to no
// variable goes; the others show their variable's value. The number of
// inputs that went: the places of later items moved (first selections are
// forgotten here; the caller forgets the places it keeps).
int32_t RefreshWindowInputs(int32_t window);

// After a model is read or inputs are loaded: every input and output takes its
// variable's value, drop-downs re-apply their stored choice. ResultsCurrent ends 0.
// `restoring` is set while the choices are applied.
void UpdateInputs(bool* restoring = nullptr);

// The Diagram as the equation reader sees it.
class TDiagramInputList : public TDiagramInputSource {
 public:
  bool InputsEnabled() const override;
  bool Updating() const override { return updating; }
  std::vector<TDiagramStringControl> StringControls() const override;
  int32_t InputCount() const override;
  TDiagramInputItem& Input(int32_t index) override;
  bool Shown() const override { return shown; }
  bool UpdatingInputs() const override { return updatingInputs; }
  // Copies the inputs out before the reader walks them and the chosen entries back after.
  void Refresh();
  void WriteBack();

  bool updating = false;
  bool shown = false;
  bool updatingInputs = false;

 private:
  std::vector<TDiagramInputItem> items_;
  std::vector<int32_t> indices_;
};
TDiagramInputList& DiagramInputList();

}  // namespace ombrel
