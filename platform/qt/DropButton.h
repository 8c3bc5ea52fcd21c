// A drop button (a tool button that opens its menu when pressed) draws its
// arrow inside, beside its caption: it is kept wide enough for the longest
// choice of its menu and the arrow.
#pragma once

class QToolButton;

namespace ombrel {

// Call once the button's menu holds its choices.
void FitDropButtonToChoices(QToolButton* button);

}  // namespace ombrel
