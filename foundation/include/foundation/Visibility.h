#pragma once

// Types that cross library boundaries (the bus context, invokers, the event
// bus, the worker pool, records and events) keep default visibility even in
// modules built with hidden visibility, so their type information compares
// equal in every library.
#define VELMORA_SHARED __attribute__((visibility("default")))

// Things that must stay private to the library they are compiled into.
#define VELMORA_PRIVATE __attribute__((visibility("hidden")))
