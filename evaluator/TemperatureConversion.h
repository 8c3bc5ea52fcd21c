// CONVERTTEMP: a temperature from one scale to another.
#pragma once

#include "core/Extended.h"

namespace ombrel {

// The scales are StringValues indices of "C", "F", "K" or "R" in any case (less
// 20000 above 20000, the form compiled constants take). Another text gives error
// 496 and -999.
Extended ConvertTemp(Extended fromScale, Extended toScale, Extended t);

}  // namespace ombrel
