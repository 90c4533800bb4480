#include "platform/Memory.h"

#include <cstdlib> // defines __GLIBC__ with the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void returnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void configureHeap() {
#if defined(__GLIBC__)
    // Setting the bound also fixes the trim threshold at its default, so free room at the top of
    // the heap keeps going back as well.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
#endif
}

} // namespace platform
