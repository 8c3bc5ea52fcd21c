// The main window's message hook: every message of the application passes here
// before it is delivered. Tab, Enter and the arrows go to the Diagram and Plot
// windows' own handling, Escape cancels a running calculation, the keypad's
// decimal key types the separator in use, and keys reach the print preview.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

enum class TMessageKind { KeyDown, MouseWheel, Other };
enum class THookKey { Tab, Enter, Escape, Left, Up, Right, Down, KeypadDecimal, Other };

struct TKeyHookInput {
  TMessageKind Kind = TMessageKind::Other;
  THookKey Key = THookKey::Other;
  bool Ctrl = false;
  bool Shift = false;
  int32_t FrontTag = 0;
  bool DialogShowing = false;
  bool Calculating = false;
  bool DiagramToolBarVisible = false;    // the Diagram is in edit mode
  std::string DiagramActiveControl;       // class name, upper case; "" none
  bool PreviewPrinting = false;           // the print preview is shown and printing
  char DecimalSeparator = '.';
};

enum class THookAction {
  PassOn,              // delivered as usual
  CancelCalculation,   // Escape during a calculation
  DiagramTextTab,      // sent to the Diagram's formatted-text box, then delivered
  DiagramNextInput,
  PlotCommitEdit,
  DiagramClickButton,
  DiagramKey,          // the Diagram's own key handler, with Shift and Ctrl
  DiagramMoveButton,   // by (Dx, Dy)
  DiagramSizeButton,   // width by Dx, height by Dy
  KeypadSeparator,     // delivered as the comma key
  SendToPreview,
};

struct TKeyHookResult {
  THookAction Action = THookAction::PassOn;
  bool Handled = false;  // the message is not delivered
  int32_t Dx = 0, Dy = 0;
};

// Mouse-wheel messages are passed on: the editor and the result windows scroll
// and select with the wheel themselves.
TKeyHookResult CheckMessage(const TKeyHookInput& in);

}  // namespace ombrel
