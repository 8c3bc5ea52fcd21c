// The count of allocations that AllocationCounter.h keeps, for the other
// source files of an executable that includes that header once.
#pragma once

#include <atomic>

namespace ombrel::bench {
inline std::atomic<long> allocations{0};
}  // namespace ombrel::bench
