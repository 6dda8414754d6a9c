#pragma once
// Counts heap allocations made through operator new, so a benchmark can show
// that a warm operation allocates nothing. Link common/AllocationCounter.cpp
// into the benchmark program (it replaces the global operators).
long long AllocationCount();
// Adds one allocation made by another allocator (a library's own hook).
void CountAllocation();
