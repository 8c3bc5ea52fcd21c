// The stop criteria of every solve: the working copy that the Stop Criteria
// page and the STOPCRIT macro change and the model file stores.
#pragma once

#include <cstdint>

#include "core/Extended.h"

namespace ombrel {

// 28 bytes as stored: two 10-byte extended values and two 32-bit integers.
struct TStopCriteriaRec {
  Extended ResidualTolerance = 0;   // "Relative Residuals < "
  Extended ChangeTolerance = 0;     // "Change in Variables < "
  int32_t MaxIterations = 0;        // "No. of Iterations > "
  int32_t ElapsedTimeLimit = 0;     // "Elapsed Time (sec) > "
};

// The working copy; the defaults file and the preferences file fill it at start.
extern TStopCriteriaRec StopCriteria;

}  // namespace ombrel
