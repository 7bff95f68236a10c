#pragma once
// The allocator's free memory given back to the system. Threads that come and
// go (a live stream's receive and decode threads) allocate in arenas of their
// own; what they free stays resident in those arenas for the next thread, so
// a program that opens and closes video all day keeps the peak of every arena
// it ever used. Memory in use is never touched.

#include <toolgrain/Export.h>

namespace UTIL {

// Returns the free pages of every arena to the system; true when there were
// any. It walks each arena's free lists under that arena's lock (a few
// milliseconds with much free memory): call it from a worker, not the GUI
// thread, and not in a loop.
TOOLGRAIN_API bool ReturnFreeMemory();

} // namespace UTIL
