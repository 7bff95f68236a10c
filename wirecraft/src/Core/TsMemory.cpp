/*
 * Serves memory blocks from free lists sorted into size classes, falling back to the heap. Each
 * thread may have its own table, used without a lock through TsMalloc and TsFree, while Malloc and
 * Free use one shared table under a mutex. A header before every block records its class, so a
 * free needs only the address. Lists start empty and fill as blocks are freed, up to a limit per
 * class; without a table, blocks go straight to and from the heap.
 */
#include <wirecraft/TsMemory.h>

#include <bedrock/Mutex.h>

#include <cstdlib>
#include <cstring>

namespace Varnak {
namespace Wirecraft {

// One size class: its free list and how many blocks it may keep.
struct mem_head {
    std::int16_t max_count;
    std::int16_t count;
    std::int32_t size;
    void* head;
    void* tail;
};

namespace {

// 16 classes up to 128 bytes, 3 up to 1500, 16 up to 65536 and 10 up to kLargest make 45, plus the
// end entry.
constexpr int kClassCount = 46; // the last one ends the table
constexpr unsigned kLargest = 229376;

// Every block starts with this header; the caller gets the address after it.
struct BlockHeader {
    std::int32_t index; // -1: taken from the heap outside the classes
    std::int32_t size;
    BlockHeader* next; // in a free list; null while in use
};

struct Template {
    mem_head classes[kClassCount];
    Template()
    {
        // The order of the add calls fixes each class's index, and get_index computes the same
        // indexes by arithmetic; change both together.
        int i = 0;
        auto add = [&](int size, int most) {
            classes[i++] = mem_head{static_cast<std::int16_t>(most), 0, size, nullptr, nullptr};
        };
        for (int size = 8; size <= 128; size += 8)
            add(size, 2048);
        add(256, 2048);
        add(512, 2048);
        add(1500, 4096);
        add(4096, 2048);
        add(8192, 2048);
        for (int size = 12288; size <= 65536; size += 4096)
            add(size, 128);
        add(81920, 128);
        add(98304, 128);
        for (int size = 114688; size <= static_cast<int>(kLargest); size += 16384)
            add(size, 64);
        add(0, 0);
    }
};

const Template& memTemplate()
{
    static const Template instance;
    return instance;
}

// The shared table and the thread tables' holder; never destroyed, so blocks
// freed while the library unloads still find them.
struct Shared {
    Bedrock::CMutex poolMutex;
    mem_head* pool = nullptr;
};

Shared& shared()
{
    static Shared* const instance = new Shared;
    return *instance;
}

// A thread's own table, freed with the thread when it never freed it itself.
struct ThreadTable {
    mem_head* table = nullptr;
    ~ThreadTable();
};

thread_local ThreadTable t_table;

mem_head* newTable()
{
    auto* table = new mem_head[kClassCount];
    // The template's lists are empty, so the copy shares no blocks with another table.
    std::memcpy(table, memTemplate().classes, sizeof(mem_head) * kClassCount);
    return table;
}

void* fromHeap(std::int32_t index, std::int32_t size, unsigned bytes)
{
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes));
    if (header == nullptr)
        return nullptr;
    header->index = index;
    header->size = size;
    header->next = nullptr;
    return header + 1;
}

BlockHeader* headerOf(void* block)
{
    return static_cast<BlockHeader*>(block) - 1;
}

void* takeCached(mem_head& cls)
{
    auto* header = static_cast<BlockHeader*>(cls.head);
    if (header == nullptr)
        return nullptr;
    // Blocks leave at the head and return at the tail, so the one freed longest ago is reused
    // first.
    cls.head = header->next;
    // The tail must be null whenever the list is empty, because cache() tells an empty list by it.
    if (cls.head == nullptr)
        cls.tail = nullptr;
    header->next = nullptr;
    --cls.count;
    return header + 1;
}

// False when the class keeps enough already.
bool cache(mem_head& cls, BlockHeader* header)
{
    if (cls.count >= cls.max_count)
        return false;
    header->next = nullptr;
    if (cls.tail == nullptr)
        cls.head = header;
    else
        static_cast<BlockHeader*>(cls.tail)->next = header;
    cls.tail = header;
    ++cls.count;
    return true;
}

void freeTable(mem_head* table)
{
    if (table == nullptr)
        return;
    for (int i = 0; i < kClassCount; ++i) {
        auto* header = static_cast<BlockHeader*>(table[i].head);
        while (header != nullptr) {
            BlockHeader* next = header->next;
            std::free(header);
            header = next;
        }
    }
    delete[] table;
}

ThreadTable::~ThreadTable()
{
    freeTable(table);
    table = nullptr;
}

} // namespace

int CTsMemory::get_index(unsigned size)
{
    // Without this case, size - 1 would wrap round to a huge unsigned value.
    if (size == 0)
        return 0; // served from the smallest class
    if (size <= 128)
        return static_cast<int>((size - 1) / 8);
    if (size <= 256)
        return 16;
    if (size <= 512)
        return 17;
    if (size <= 1500)
        return 18;
    // The offset continues the numbering: 1501 to 4096 gives 0 + 19, and 65536 gives 15 + 19 = 34.
    if (size <= 65536)
        return static_cast<int>((size - 1) / 4096 + 19);
    // 65537 gives 4 + 31 = 35, the 81920 class, and kLargest gives 13 + 31 = 44, the last usable
    // one.
    if (size <= kLargest)
        return static_cast<int>((size - 1) / 16384 + 31);
    return -1;
}

int CTsMemory::class_size(int index)
{
    if (index < 0 || index >= kClassCount)
        return 0;
    return memTemplate().classes[index].size;
}

void CTsMemory::InitStaticVal()
{
    memTemplate();
    shared();
}

void CTsMemory::CreateMemPool()
{
    if (t_table.table == nullptr)
        t_table.table = newTable();
    Shared& s = shared();
    Bedrock::CGuard guard(s.poolMutex);
    if (s.pool == nullptr)
        s.pool = newTable();
}

void CTsMemory::DestroyThreadMemPool()
{
    freeTable(t_table.table);
    // With the pointer null, the destructor at thread exit frees nothing twice, and a later TsFree
    // on this thread uses the heap.
    t_table.table = nullptr;
}

void CTsMemory::DestroyMemPool()
{
    Shared& s = shared();
    mem_head* pool;
    {
        // The table is detached under the mutex and freed outside it. Blocks still in use are in
        // no list, so they stay valid, and Free later returns them to the heap.
        Bedrock::CGuard guard(s.poolMutex);
        pool = s.pool;
        s.pool = nullptr;
    }
    freeTable(pool);
}

// The calling thread's own table: no lock.
void* CTsMemory::do_malloc(mem_head* table, unsigned size)
{
    const int index = get_index(size);
    // Index -1 marks the block so that no table ever caches it, since it has the exact size asked
    // for and not a class's.
    if (table == nullptr || index < 0)
        return fromHeap(-1, static_cast<std::int32_t>(size), size);
    if (void* block = takeCached(table[index]))
        return block;
    const std::int32_t classSize = table[index].size;
    // Allocates the full class size so that the block can serve any later request of its class:
    // 100 bytes has index 12 and gets 104.
    return fromHeap(index, classSize, static_cast<unsigned>(classSize));
}

void CTsMemory::do_free(mem_head* table, void* block)
{
    if (block == nullptr)
        return;
    BlockHeader* header = headerOf(block);
    // The block joins the freeing thread's table, whichever thread allocated it; a full class
    // sends it to the heap.
    if (header->index < 0 || table == nullptr || !cache(table[header->index], header))
        std::free(header);
}

void* CTsMemory::TsMalloc(unsigned size)
{
    return do_malloc(t_table.table, size);
}

void CTsMemory::TsFree(void* block)
{
    do_free(t_table.table, block);
}

// The shared table is looked at only under its mutex: the teardown may free it.
void* CTsMemory::Malloc(unsigned size)
{
    const int index = get_index(size);
    // Stays -1 when the size is too large or there is no shared table; both take the exact size
    // from the heap.
    std::int32_t classSize = -1;
    if (index >= 0) {
        Shared& s = shared();
        Bedrock::CGuard guard(s.poolMutex);
        if (s.pool != nullptr) {
            if (void* block = takeCached(s.pool[index]))
                return block;
            classSize = s.pool[index].size;
        }
    }
    if (classSize < 0)
        return fromHeap(-1, static_cast<std::int32_t>(size), size);
    // Runs after the guard is gone, so other threads do not wait for the heap.
    return fromHeap(index, classSize, static_cast<unsigned>(classSize));
}

void CTsMemory::Free(void* block)
{
    if (block == nullptr)
        return;
    BlockHeader* header = headerOf(block);
    if (header->index >= 0) {
        Shared& s = shared();
        Bedrock::CGuard guard(s.poolMutex);
        if (s.pool != nullptr && cache(s.pool[header->index], header))
            return;
    }
    // Reached by blocks outside the classes, by a full class and after the shared table is gone.
    std::free(header);
}

} // namespace Wirecraft
} // namespace Varnak
