#include <toolgrain/FreeMemory.h>

#include <cstdlib> // says whether the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace UTIL {

bool ReturnFreeMemory()
{
#if defined(__GLIBC__)
    // 0: keep no slack at the top of the main heap either.
    return ::malloc_trim(0) == 1;
#else
    return false;
#endif
}

} // namespace UTIL
