/*
 * Allocates and frees zero-filled blocks and handles, turning a failure into the out-of-memory
 * report and nullptr. One countdown, shared with NewRecord, makes coming allocations fail on
 * request.
 */
#include "core/Handles.h"

#include <cstdlib>

#include "core/ErrorState.h"

namespace ombrel {

bool MemoryErrorFlag = false;

namespace {
int simulatedFailures = 0;
}

void SimulateAllocationFailures(int count) { simulatedFailures = count; }

bool TakeSimulatedAllocationFailure() {
  if (simulatedFailures <= 0) return false;
  --simulatedFailures;
  return true;
}

void ReportOutOfMemory() {
  ErrorNumber = kErrOutOfMemory;
  ShowAlert(GetMessageText(kErrOutOfMemory), akErrorOK, true);
}

void* NewPointer(size_t size) {
  // Zero bytes become one, since calloc(1, 0) may return null and would be reported as a failure.
  void* p = TakeSimulatedAllocationFailure() ? nullptr : std::calloc(1, size ? size : 1);
  if (!p) ReportOutOfMemory();
  return p;
}

void DisposePointer(void*& block) {
  std::free(block);
  block = nullptr;
}

TMemHandle NewMemHandle(size_t size) {
  MemoryErrorFlag = false;
  void* block = TakeSimulatedAllocationFailure() ? nullptr : std::calloc(1, size ? size : 1);
  void** master = block ? static_cast<void**>(std::malloc(sizeof(void*))) : nullptr;
  if (!master) {
    // Reached when either allocation failed; freeing a null block does nothing.
    std::free(block);
    MemoryErrorFlag = true;
    ReportOutOfMemory();
    return nullptr;
  }
  *master = block;
  return master;
}

void DisposeMemHandle(TMemHandle& handle, size_t) {
  if (handle) {
    std::free(*handle);
    std::free(handle);
  }
  handle = nullptr;
}

}  // namespace ombrel
