// Counts every allocation of the benchmark executable that includes it, to show
// that a hot path takes no heap memory. Include it in one source file per executable.
#pragma once

#include <cstdlib>
#include <new>

#include "AllocationCount.h"

// The replacements pair malloc with free; g++ cannot see that across them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ombrel::bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }  // pairs with the malloc above
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
