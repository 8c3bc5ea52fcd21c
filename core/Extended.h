// The model's number type: the 80-bit x87 extended real. Model values, tables and
// files use it, and the marker values need its exponent range.
#pragma once

#include <limits>

namespace ombrel {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64 &&
                  std::numeric_limits<Extended>::max_exponent == 16384,
              "Extended must be the 80-bit x87 format (amd64)");

}  // namespace ombrel
