// The Plot window's animation panel: start, pause, stop, loop and close,
// driving the engine's TPlotAnimation on one single-shot timer.
#pragma once

namespace ombrel {

class TPlotForm;

// Fills the form's AnimatePanel with its buttons and links the animation to the window.
void FillAnimatePanel(TPlotForm& form);

}  // namespace ombrel
