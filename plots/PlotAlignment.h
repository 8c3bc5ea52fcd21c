// Lining up the Plot window's selected text items and drawn objects; the
// operations are TPlotWindow::DoAlign and TPlotWindow::AlignButtonClick.
#pragma once

#include <cstdint>

namespace ombrel {

// The choices of the Alignment dialog, for each direction.
enum TAlignChoice : int32_t { acNoChange = 0, acLeftsOrTops = 1, acRightsOrBottoms = 2, acCentres = 3, acSpaceEqually = 4 };

}  // namespace ombrel
