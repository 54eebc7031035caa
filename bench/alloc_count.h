#pragma once
#include <cstdint>

// Heap allocations through operator new since the start, on every thread:
// the benchmark binary replaces the global operator new to count them.
uint64_t AllocationCount();
