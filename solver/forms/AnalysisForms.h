// Links the analysis windows (progress, Solve Table, Min/Max, uncertainty)
// into the engine, and what they ask of windows made elsewhere.
#pragma once

#include <functional>

class QWidget;

namespace ombrel {

struct TAnalysisFormLinks {
  // The Diagram window has input items.
  std::function<bool()> diagramHasInput;
  // The Variable Information window, for the bounds of Min/Max.
  std::function<void()> openVariableInformation;
};
extern TAnalysisFormLinks AnalysisFormLinks;

// Registers the progress window and installs the dialogs' openers, each over `parent`.
void LinkAnalysisWindows(QWidget* parent);

}  // namespace ombrel
