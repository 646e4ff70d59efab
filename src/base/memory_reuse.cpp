#include "base/memory_reuse.h"

#include <cstdlib>  // defines __GLIBC__ under glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvessa {

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Blocks below 32 MB come from the heap rather than from a mapping of their own, and up to
    // 64 MB of free heap stay mapped; a larger block (a big file read whole) is still mapped and
    // returned on its own.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace orvessa
