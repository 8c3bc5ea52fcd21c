// The stop criteria of every solve: the working copy that the Stop Criteria
// page and the STOPCRIT macro change and the model file stores.
#pragma once

#include <cstdint>

#include "core/Extended.h"

namespace ombrel {

// 28 bytes as stored: two extended values, then two int32.
struct TStopCriteriaRec {
  Extended RelativeResidual = 1E-6L;   // "Relative Residuals < "
  Extended ChangeInVariables = 1E-9L;  // "Change in Variables < "
  int32_t MaxIterations = 250;         // "No. of Iterations > "
  int32_t MaxElapsedSeconds = 3600;    // "Elapsed Time (sec) > "
};

// The criteria every solve uses; the defaults file and the preferences file fill it.
extern TStopCriteriaRec StopCriteria;

}  // namespace ombrel
