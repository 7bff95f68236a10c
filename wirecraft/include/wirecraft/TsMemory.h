#pragma once

// Pooled memory for the reactor threads: per thread, free lists of blocks in
// fixed size classes reused without a lock; a second, shared set of lists
// under one mutex for memory that moves between threads.

#include <wirecraft/Export.h>

#include <cstdint>

namespace Varnak {
namespace Wirecraft {

struct mem_head;

class WIRECRAFT_API CTsMemory {
public:
    static void InitStaticVal();
    // Gives the calling thread its own table (reactor workers do at start).
    static void CreateMemPool();
    static void DestroyThreadMemPool();
    // Frees the shared table (the framework's teardown).
    static void DestroyMemPool();

    // The calling thread's table; without one, and above the largest class
    // (229376 bytes), the heap.
    static void* TsMalloc(unsigned size);
    static void TsFree(void* block);
    // The shared table.
    static void* Malloc(unsigned size);
    static void Free(void* block);

    // The size class of a request (0 and 1 to 8 bytes share class 0); -1
    // above the largest class.
    static int get_index(unsigned size);
    // Block size of a class, or 0 past the last.
    static int class_size(int index);

private:
    CTsMemory() = delete;
    static void* do_malloc(mem_head* table, unsigned size);
    static void do_free(mem_head* table, void* block);
};

} // namespace Wirecraft
} // namespace Varnak
