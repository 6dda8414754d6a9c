/*
 * Builds a one-line memory report from the kernel's page counts, the allocator's totals and the
 * object pool's sizes.
 */
#include "app/SoakStats.h"

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdio>
#include <fstream>

#include "src/support/SceneObjectPool.h"

namespace inkapp {

size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    // The second figure is the resident one, counted in pages: 25600 pages of 4096 bytes make 100
    // MB.
    size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

size_t HeapInUse() {
#ifdef __GLIBC__
    const struct mallinfo2 m = mallinfo2();
    // Large blocks that the allocator maps on their own are not part of the first figure, so they
    // are added.
    return m.uordblks + m.hblkhd;
#else
    return 0;
#endif
}

std::string SoakStatsLine(size_t levels) {
    constexpr double kMB = 1024.0 * 1024.0;
    char head[96];
    std::snprintf(head, sizeof head, "levels %zu: rss %.1f MB, heap %.1f MB, pool", levels,
                  static_cast<double>(ResidentBytes()) / kMB, static_cast<double>(HeapInUse()) / kMB);
    std::string line = head;
    // Asks only for an existing pool; without one the line ends after "pool".
    if (SceneObjectPool* pool = SceneObjectPool::InstanceIfAny()) {
        bool first = true;
        for (const auto& [key, size] : pool->Sizes()) {
            line += (first ? " " : ", ") + key + " " + std::to_string(size);
            first = false;
        }
    }
    return line + "\n";
}

}  // namespace inkapp
