// Memory for the model's records. A failed allocation is reported at once
// (message 75 in an error box) and left in ErrorNumber; the caller sees nullptr.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace ombrel {

// The address of a master pointer that holds the block's address. The block
// never moves; the double indirection keeps the records' stored form.
using TMemHandle = void**;

// Set by NewMemHandle when its allocation failed, cleared before each one.
extern bool MemoryErrorFlag;

void* NewPointer(size_t size);
void DisposePointer(void*& block);
// A handle to a zero-filled block of `size` bytes.
TMemHandle NewMemHandle(size_t size);
void DisposeMemHandle(TMemHandle& handle, size_t size = 0);

// Reports a failed allocation: ErrorNumber 75 and message 75 with a beep.
void ReportOutOfMemory();

// Makes the next `count` allocations of this file fail, for tests of the
// out-of-memory paths.
void SimulateAllocationFailures(int count);
bool TakeSimulatedAllocationFailure();

// A record made with the reporting of NewPointer; nullptr on failure.
template <class T, class... Args>
T* NewRecord(Args&&... args) {
  if (TakeSimulatedAllocationFailure()) {
    ReportOutOfMemory();
    return nullptr;
  }
  T* p = new (std::nothrow) T(std::forward<Args>(args)...);
  if (!p) ReportOutOfMemory();
  return p;
}

template <class T>
void DisposeRecord(T*& record) {
  delete record;
  record = nullptr;
}

// Frees every node of a chain linked through `next`, and clears the head.
template <class T>
void FreeNodeList(T*& head) {
  while (head) {
    T* next = head->next;
    delete head;
    head = next;
  }
}

}  // namespace ombrel
