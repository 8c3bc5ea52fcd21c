// The macro commands for plots (NEWPLOT, OVERLAYPLOT, MODIFYAXIS, MODIFYPLOT,
// PROPPLOT, DELETEPLOT); their handlers stand in the dispatch table.
#pragma once

#include <cstdint>

namespace ombrel {

// MODIFYPLOT's screen pixels per inch; 0 asks the screen.
extern int32_t MacroScreenPixelsPerInch;

}  // namespace ombrel
