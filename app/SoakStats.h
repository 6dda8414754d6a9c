#pragma once
// One line of figures for long runs: levels played, resident memory, the heap
// in use, and the object pool's size per key.
#include <cstddef>
#include <string>

namespace inkapp {

// "levels 10: rss 123.4 MB, heap 20.1 MB, pool Coin 12, EnemyItem 70, ...\n"
std::string SoakStatsLine(size_t levels);
// Resident memory of this process in bytes (0 when it cannot be read).
size_t ResidentBytes();
// Bytes the allocator has handed out and not had back (0 where it cannot say).
size_t HeapInUse();

}  // namespace inkapp
