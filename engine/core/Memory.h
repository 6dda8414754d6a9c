#pragma once
// The process's memory as the system sees it.

namespace ink {

// Hands the free blocks kept by block pools (BlockPool.h) and the allocator's
// wholly free pages back to the system, so that memory freed after a busy
// stretch (a level's army) stops counting as resident.
// Does nothing where the allocator offers no such call.
void ReturnFreeMemory();

}  // namespace ink
