// Makes the Solution and Residuals windows for the frame and links the engine
// to them and to the Debug window, which is made on demand.
#pragma once

#include <cstdint>

namespace ombrel {

class TMdiHost;
class TSolutionForm;
struct TProgramUnitRec;

TSolutionForm* CreateResultWindows(TMdiHost& frame);
// Shows the Debug window in `mode` (results/DebugWindow.h) for `unit`, made
// when it does not exist; nothing before the result windows are made.
void OpenDebugWindow(uint8_t mode, TProgramUnitRec* unit);

}  // namespace ombrel
