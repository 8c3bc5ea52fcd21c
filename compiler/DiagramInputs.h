// What the reader takes from the Diagram window: its input items and its
// string drop-down controls become equations read with the model. The window
// implements TDiagramInputSource and registers itself; with none registered
// the Diagram adds nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

// One input item of the Diagram.
struct TDiagramInputItem {
  int32_t Variable = 0;               // its number in the current unit
  Extended Value = 0;
  std::string Text;
  std::vector<std::string> Entries;   // its drop-down list; empty: none. An entry
                                      // may carry equations after "//".
  int32_t Selected = -1;              // the chosen entry
};

// A drop-down control of the string kind: its text names a string variable
// (without the "$"), and its current text is the variable's value.
struct TDiagramStringControl {
  std::string Name;
  std::string CurrentText;
};

class TDiagramInputSource {
 public:
  virtual ~TDiagramInputSource() = default;
  // The Diagram-inputs option: the inputs take part in the compile.
  virtual bool InputsEnabled() const = 0;
  // A Diagram update started this compile (no compile progress window then).
  virtual bool Updating() const = 0;
  virtual std::vector<TDiagramStringControl> StringControls() const = 0;
  virtual int32_t InputCount() const = 0;
  // The window's own record: the reader writes the chosen entry back into it.
  virtual TDiagramInputItem& Input(int32_t index) = 0;
  // The window is shown ($IF DIAGRAMWINDOW).
  virtual bool Shown() const { return false; }
  // Its inputs are being brought up to date: $OPENLOOKUP ? then asks for no file.
  virtual bool UpdatingInputs() const { return false; }
  // A file chosen for "$OPENLOOKUP ?" in an input's drop-down list: the entry
  // whose text occurs in `directiveLine` gets `chosen` in place of its " ?".
  virtual void ReplaceListPlaceholder(const std::string& directiveLine, const std::string& chosen) {}
};

void RegisterDiagramInputSource(TDiagramInputSource* source);
TDiagramInputSource* DiagramInputSource();

// The equations made from the Diagram's inputs, read after the first equation
// of the main program, or at the end of the text.
extern std::vector<std::string> DiagramInputQueue;

// Empties the queue and fills it again from the Diagram: the string controls
// (unless CompileOnlyMode) and the equations of chosen drop-down entries. Each
// input fixes its variable; one already fixed is error 177, with ErrorText
// holding the message.
void QueueDiagramInputs();

}  // namespace ombrel
