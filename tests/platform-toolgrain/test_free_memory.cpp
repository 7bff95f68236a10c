// The allocator's free memory given back to the system: what a thread that has
// ended freed in its own arena leaves the resident set once it is returned.
#include <toolgrain/FreeMemory.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The process's resident set in bytes, -1 when it cannot be read.
long long ResidentBytes()
{
    long long pages = -1, resident = -1;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    const int read = std::fscanf(statm, "%lld %lld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

TEST(FreeMemory, WhatAnEndedThreadFreedLeavesTheResidentSet)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator keeps the memory, not the system allocator";
#endif
    // 32 MiB in blocks below the size the allocator maps on its own, all
    // written, freed but the last, which keeps the arena from shrinking at
    // its top: the freed pages stay resident until they are given back.
    const std::size_t kBlock = 16 * 1024, kBlocks = 2048;
    void* pinned = nullptr;
    long long afterFree = -1;
    std::thread worker([&] {
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < kBlocks; ++i) {
            blocks.push_back(std::malloc(kBlock));
            ASSERT_NE(blocks.back(), nullptr);
            std::memset(blocks.back(), 0x5a, kBlock);
        }
        pinned = blocks.back();
        blocks.pop_back();
        for (void* block : blocks)
            std::free(block);
        afterFree = ResidentBytes();
    });
    worker.join();
    ASSERT_GT(afterFree, 0);

    EXPECT_TRUE(UTIL::ReturnFreeMemory());
    const long long afterRelease = ResidentBytes();
    EXPECT_LT(afterRelease, afterFree - static_cast<long long>(kBlock * kBlocks / 2))
        << "resident " << afterFree << " bytes before, " << afterRelease << " after";
    // Nothing in use was touched.
    EXPECT_EQ(static_cast<unsigned char*>(pinned)[kBlock - 1], 0x5a);
    std::free(pinned);
}

} // namespace
