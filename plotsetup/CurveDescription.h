// The one-line text by which a curve is listed: in the Modify Plot dialog, the
// curve-fit dialog's list of plotted curves and the plot-text dialog's choice
// of an integral. It starts with the curve's number and tells what the curve
// shows: a table curve's columns, a colour-band plot's table, or a property
// line's constant with its unit.
#pragma once

#include <cstdint>
#include <string>

#include "core/NumberText.h"

namespace ombrel {

struct TCurveRec;

// "" for no curve; at most 255 characters.
std::string CurveDescription(const TCurveRec* curve);

// The bracketed unit text of a property-line constant of quantity `code`
// (1 temperature, 2 pressure, 3 energy per amount, 5 entropy, 6 volume with
// the formatting codes, -6 volume plain, 13 and 14 none), in the current unit
// settings, and the fixed format the constant is shown in.
std::string IsolineUnitText(int32_t code, TNumberFormat& format);

}  // namespace ombrel
