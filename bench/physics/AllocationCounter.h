#pragma once
// Counts heap allocations made through operator new and through Bullet's
// aligned allocator, so a benchmark can show that a warm step allocates nothing.
long long AllocationCount();
// Routes Bullet's allocations through the counter; call before any Bullet use.
void CountBulletAllocations();
