// Scales proposed for plot axes from the data they show: round limits, a
// number of divisions that divides them evenly, and the label digits. The
// Plot Setup dialog proposes them when columns are chosen; curves bound to
// tables take them when their data change.
#pragma once

#include <cstdint>

#include "core/Extended.h"
#include "core/NumberText.h"

namespace ombrel {

// The proposal of the Plot Setup dialog for data from min to max (UnsetValue
// for no data): min and max become the scale, `format` the label format
// (left as given on a log axis) and digits and divisions are set.
// `exact` (the X-Y-Z set-up's rule) trims by whole divisions without the
// relative allowance and steps log limits down to above 0 rather than 1E-99.
void ProposeAxisScale(bool log, Extended& min, Extended& max, TNumberFormat& format, int32_t& digits,
                      int32_t& divisions, bool exact = false);
// The scale an automatically scaled axis takes for new data from min to max.
void ChooseNiceScale(bool log, Extended& min, Extended& max, int32_t& divisions);

}  // namespace ombrel
