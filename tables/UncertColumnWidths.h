// Room for the uncertainties of a Parametric table: "±" and a second number
// make cells wider than the columns were sized for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ombrel {

class TTableWindow;

using TTextWidth = std::function<int32_t(const std::string& text)>;

// While the window shows uncertainties, every column narrower than its
// widest text is widened to that width + 20. With `textWidth` the widest text
// is measured again from the column's cells first, since the grid measures
// only what it has drawn.
void SetUncertColWidths(TTableWindow& window, const TTextWidth& textWidth = {});
// How the table grid measures a cell's text; set by the windows.
extern TTextWidth TableCellTextWidth;

}  // namespace ombrel
