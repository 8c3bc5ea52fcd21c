// Samples drawn in the owner-drawn lists of the plot dialogs: line styles,
// plot symbols, bar patterns and colours.
#pragma once

#include <QIcon>

#include <cstdint>

namespace ombrel {

// The samples' size in the lists.
QSize PlotSampleSize();
QIcon LineIcon(int32_t style);
// Symbols 16 and above are the bar patterns, drawn as a filled triangle.
QIcon SymbolIcon(int32_t symbol, int32_t color = 0, int32_t size = 6);
QIcon BarIcon(int32_t kind);
QIcon ColorIcon(int32_t number);

}  // namespace ombrel
