#pragma once
// The benchmark program replaces the global allocation functions to count
// every allocation; benchmarks read the count around their timed loops.
long long AllocationCount();
