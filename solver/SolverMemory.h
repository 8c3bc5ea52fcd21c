// The solver's work areas grow through standard containers; a failed growth is
// reported the way the allocator reports it (message 75 shown, ErrorNumber 75).
#pragma once

#include <new>

#include "core/Handles.h"

namespace ombrel {

// Runs `grow`, which may throw std::bad_alloc; false after a reported failure.
template <class Grow>
bool GrowReported(Grow grow) {
  if (TakeSimulatedAllocationFailure()) {
    ReportOutOfMemory();
    return false;
  }
  try {
    grow();
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    return false;
  }
  return true;
}

}  // namespace ombrel
