#include "engine/core/Memory.h"

#include "engine/core/BlockPool.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace ink {

void ReturnFreeMemory() {
    BlockPool::TrimAll();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace ink
