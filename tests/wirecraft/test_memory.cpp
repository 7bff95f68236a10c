/*
 * Checks which size class CTsMemory gives a request, and that freed blocks come back for later
 * requests of the same class. A test recognises a reused block by its address, so it depends on
 * what its thread has cached before. For that reason most of the thread cases run inside
 * onThreadWithTable, which gives the body a thread with its own table and removes the table
 * afterwards. The last test moves a block between threads through Malloc and Free, on the Reactor
 * fixture.
 */
#include "Support.h"

#include <wirecraft/TsMemory.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

using namespace WirecraftTest;

namespace {

// For a size above the largest class, index is -1 and blockSize is 0.
struct ClassCase {
    unsigned size;
    int index;
    int blockSize;
};

void PrintTo(const ClassCase& c, std::ostream* os)
{
    *os << c.size << " bytes";
}

class SizeClasses : public testing::TestWithParam<ClassCase> {};

TEST_P(SizeClasses, MapRequestsToTheirClass)
{
    EXPECT_EQ(CTsMemory::get_index(GetParam().size), GetParam().index);
    EXPECT_EQ(CTsMemory::class_size(GetParam().index), GetParam().blockSize);
}

// The sizes sit on both sides of class limits: 128 still fits class 15, while 129 moves to class
// 16 and its 256-byte blocks. A request of 100 rounds up to 13 * 8 = 104, which is index 12.
INSTANTIATE_TEST_SUITE_P(Cases, SizeClasses,
                         testing::Values(ClassCase{0, 0, 8}, ClassCase{1, 0, 8}, ClassCase{8, 0, 8},
                                         ClassCase{9, 1, 16}, ClassCase{100, 12, 104}, ClassCase{128, 15, 128},
                                         ClassCase{129, 16, 256}, ClassCase{257, 17, 512}, ClassCase{513, 18, 1500},
                                         ClassCase{1500, 18, 1500}, ClassCase{1501, 19, 4096},
                                         ClassCase{4097, 20, 8192}, ClassCase{8193, 21, 12288},
                                         ClassCase{65536, 34, 65536}, ClassCase{65537, 35, 81920},
                                         ClassCase{81921, 36, 98304}, ClassCase{98305, 37, 114688},
                                         ClassCase{229376, 44, 229376}, ClassCase{229377, -1, 0}));

// Runs `body` on a thread of its own that has a memory table.
template <class F>
void onThreadWithTable(F body)
{
    std::thread thread([&] {
        CTsMemory::CreateMemPool();
        body();
        CTsMemory::DestroyThreadMemPool();
    });
    // Joining here keeps the references captured by the thread and by the body valid, and means
    // the table is gone before the next call starts.
    thread.join();
}

TEST(ThreadMemory, AFreedBlockServesTheNextRequestOfItsClass)
{
    onThreadWithTable([] {
        void* block = CTsMemory::TsMalloc(100);
        ASSERT_NE(block, nullptr);
        std::memset(block, 0xab, 104); // the whole class block is usable
        CTsMemory::TsFree(block);
        // 97 rounds up to 104 just as 100 does, so both requests draw on the same class.
        EXPECT_EQ(CTsMemory::TsMalloc(97), block);
        CTsMemory::TsFree(block);

        void* empty = CTsMemory::TsMalloc(0);
        ASSERT_NE(empty, nullptr);
        std::memset(empty, 0, 8);
        CTsMemory::TsFree(empty);

        // One byte more than the largest class holds.
        void* large = CTsMemory::TsMalloc(229377);
        ASSERT_NE(large, nullptr);
        std::memset(large, 1, 229377);
        CTsMemory::TsFree(large); // back to the heap (the sanitizer checks)
    });
}

TEST(ThreadMemory, ClassesKeepTheirMostAndReuseOldestFirst)
{
    onThreadWithTable([] {
        std::vector<void*> blocks;
        for (int i = 0; i < 2049; ++i)
            blocks.push_back(CTsMemory::TsMalloc(8));
        for (void* block : blocks)
            CTsMemory::TsFree(block); // the 2049th goes to the heap
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ(CTsMemory::TsMalloc(8), blocks[static_cast<std::size_t>(i)]) << "block " << i;
        // Stops at index 2047: the last block already went to the heap, and freeing it again would
        // be a double free.
        for (int i = 0; i < 2048; ++i)
            CTsMemory::TsFree(blocks[static_cast<std::size_t>(i)]);
    });
}

TEST(ThreadMemory, ABlockFreedOnAnotherThreadIsCachedThere)
{
    void* block = nullptr;
    onThreadWithTable([&] { block = CTsMemory::TsMalloc(1500); });
    onThreadWithTable([&] {
        CTsMemory::TsFree(block);
        // 1400 and 1500 both lie in the class for 514 to 1500 bytes.
        EXPECT_EQ(CTsMemory::TsMalloc(1400), block);
        CTsMemory::TsFree(block);
    });
    // A thread without a table takes from and gives to the heap.
    std::thread plain([] {
        void* heap = CTsMemory::TsMalloc(64);
        ASSERT_NE(heap, nullptr);
        std::memset(heap, 2, 64);
        CTsMemory::TsFree(heap);
    });
    plain.join();
}

TEST_F(Reactor, SharedMemoryMovesBetweenThreads)
{
    void* block = CTsMemory::Malloc(3000);
    ASSERT_NE(block, nullptr);
    // The other thread frees the block and takes it again, so the Free after the join is the only
    // one outstanding.
    std::thread other([&] {
        CTsMemory::Free(block);
        EXPECT_EQ(CTsMemory::Malloc(4000), block);
    });
    other.join();
    CTsMemory::Free(block);
}

} // namespace
