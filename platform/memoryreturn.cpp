#include "platform/memoryreturn.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tessarine {

void returnLargeBlocksToTheSystem()
{
#ifdef __GLIBC__
    // glibc's own starting value, fixed: setting it turns the raising off.
    constexpr int largeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
#endif
}

void returnFreedMemoryToTheSystem()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace tessarine
