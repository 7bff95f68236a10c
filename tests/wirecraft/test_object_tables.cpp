/*
 * Tests the two containers behind object ids: CIdPool, which hands out and recycles ids, and
 * CBTree, which maps ids to pointers. An id holds a falling sequence number from bit 16 up, the
 * pool index in bits 8 to 15 and a reuse generation in bits 0 to 7. Freed ids wait in a ring and
 * come back oldest first, but only once enough of them are waiting. The tree is compared with a
 * std::map that goes through the same operations.
 */
#include "BTree.h"
#include "IdPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

using Varnak::Wirecraft::CBTree;
using Varnak::Wirecraft::CIdPool;

namespace {

constexpr std::int64_t kIdStep = 65536; // one sequence step: << 8 twice

TEST(IdPool, FreshIdsCountDownFromMinus100WithThePoolInBits8To15)
{
    CIdPool pool0(0);
    EXPECT_EQ(pool0.GetId(), -100 * kIdStep);
    EXPECT_EQ(pool0.GetId(), -101 * kIdStep);
    CIdPool pool1(1);
    const std::int64_t id = pool1.GetId();
    // -6553600 + 256 = -6553344. Shifted right by 8 that is -25599, whose low byte is 1, so the
    // index reads back correctly from a negative id.
    EXPECT_EQ(id, -100 * kIdStep + 256);
    EXPECT_EQ((id >> 8) & 0xff, 1);
    CIdPool pool63(63);
    EXPECT_EQ((pool63.GetId() >> 8) & 0xff, 63);
}

TEST(IdPool, IdsPass32BitsWhole)
{
    // 32,669 fresh ids fit in 32 bits; the next ones do not and must stay whole.
    CIdPool pool(0);
    std::int64_t id = 0;
    for (int i = 0; i < 32670; ++i)
        id = pool.GetId();
    // The first id has sequence -100, so the 32,670th has -100 - 32669 = -32769.
    EXPECT_EQ(id, -32769 * kIdStep);
    EXPECT_LT(id, static_cast<std::int64_t>(INT32_MIN));
    const long asLong = id; // the framework's `long` carries it whole
    EXPECT_EQ(asLong, id);
}

TEST(IdPool, AFreedIdComesBackAfter1025FreesWithTheNextGeneration)
{
    CIdPool pool(2);
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 1025; ++i)
        ids.push_back(pool.GetId());
    for (int i = 0; i < 1024; ++i)
        pool.FreeId(ids[static_cast<std::size_t>(i)]);
    const std::int64_t fresh = pool.GetId();
    // The 1025 ids taken so far used sequences -100 to -1124.
    EXPECT_EQ(fresh, -1125 * kIdStep + 2 * 256) << "1024 waiting ids are not enough for reuse";
    pool.FreeId(ids[1024]);
    pool.FreeId(fresh); // 1026 waiting now
    const std::int64_t reused = pool.GetId();
    EXPECT_EQ(reused, ids[0] + 1) << "the oldest freed id, generation + 1";
    // 1026 were waiting and one was taken.
    EXPECT_EQ(pool.Waiting(), 1025);
}

TEST(IdPool, TheGenerationWrapsWithoutTouchingThePoolIndex)
{
    CIdPool pool(5);
    std::int64_t id = pool.GetId();
    const std::int64_t base = id;
    // Keep more than 1024 other ids waiting, then cycle the same id through
    // 256 reuses.
    for (int i = 0; i < 1025; ++i)
        pool.FreeId(pool.GetId());
    for (int generation = 1; generation <= 256; ++generation) {
        pool.FreeId(id);
        // Take ids until ours comes back.
        std::int64_t next;
        // A foreign id goes to the back of the ring when freed again, so the number waiting stays
        // high enough for reuse and ours moves to the front. The mask drops the generation, which
        // differs on each return.
        do {
            next = pool.GetId();
            if ((next & ~static_cast<std::int64_t>(0xff)) != (base & ~static_cast<std::int64_t>(0xff)))
                pool.FreeId(next);
        } while ((next & ~static_cast<std::int64_t>(0xff)) != (base & ~static_cast<std::int64_t>(0xff)));
        // The 256th reuse must read 0 again. A carry out of the low byte would turn pool index 5
        // into 6, which the next check would catch.
        EXPECT_EQ(next & 0xff, generation % 256);
        EXPECT_EQ((next >> 8) & 0xff, 5);
        id = next;
    }
}

TEST(IdPool, TheRingGrowsKeepingTheOrderAndStopsAt204800)
{
    CIdPool pool(0);
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 2049; ++i)
        ids.push_back(pool.GetId());
    for (std::int64_t id : ids)
        pool.FreeId(id);
    EXPECT_EQ(pool.Capacity(), 4096u);
    // The loop below takes 1024 ids, so at least 1026 are waiting before each take and a recycled
    // id is expected every time.
    EXPECT_EQ(pool.Waiting(), 2049);
    // Reused oldest first, across the growth.
    for (int i = 0; i < 2049 - 1025; ++i)
        EXPECT_EQ(pool.GetId(), ids[static_cast<std::size_t>(i)] + 1);

    CIdPool full(1);
    // These ids were never handed out by this pool; FreeId is expected to queue them all the same.
    for (int i = 0; i < 204801; ++i)
        full.FreeId(-(static_cast<std::int64_t>(i) + 1000) * kIdStep);
    EXPECT_EQ(full.Capacity(), 204800u);
    EXPECT_EQ(full.Waiting(), 204800) << "an id beyond a full ring is dropped";
}

TEST(BTree, MatchesAMapUnderRandomInsertsAndRemovals)
{
    CBTree tree(7);
    // An order of 7 is asked for and 8 is expected.
    EXPECT_EQ(tree.Order(), 8);
    std::map<std::int64_t, void*> model;
    // The fixed seed makes a failing step repeatable.
    std::mt19937_64 random(20240314);
    std::uniform_int_distribution<std::int64_t> keys(-3000, 3000);
    for (int step = 0; step < 40000; ++step) {
        // The range has only 6001 values, so keys repeat and both duplicate inserts and successful
        // removals occur. Every third step spreads its key to the spacing of real ids.
        const std::int64_t key = keys(random) * (step % 3 == 0 ? 65536 : 1);
        // Starts at 1 so that no stored value is null, since Remove returns null for a missing
        // key.
        void* value = reinterpret_cast<void*>(static_cast<std::intptr_t>(step + 1));
        if (random() % 5 < 3) {
            const bool inserted = tree.Insert(key, value);
            // On a duplicate key emplace returns false and keeps the old value; the tree must do
            // the same, or the walk below would differ.
            EXPECT_EQ(inserted, model.emplace(key, value).second);
        } else {
            auto it = model.find(key);
            void* removed = tree.Remove(key);
            EXPECT_EQ(removed, it == model.end() ? nullptr : it->second);
            if (it != model.end())
                model.erase(it);
        }
        if (step % 997 == 0) {
            ASSERT_TRUE(tree.CheckInvariants()) << "step " << step;
            std::vector<std::pair<std::int64_t, void*>> walked;
            tree.ForEach([&walked](std::int64_t k, void* v) { walked.emplace_back(k, v); });
            const std::vector<std::pair<std::int64_t, void*>> expected(model.begin(), model.end());
            // The map iterates in ascending key order, so this checks the order of ForEach as well
            // as its contents.
            ASSERT_EQ(walked, expected);
        }
    }
    for (const auto& entry : model)
        EXPECT_EQ(tree.Find(entry.first), entry.second);
    // Empty it completely, checking the structure as it shrinks.
    std::vector<std::int64_t> left;
    for (const auto& entry : model)
        left.push_back(entry.first);
    std::shuffle(left.begin(), left.end(), random);
    for (std::size_t i = 0; i < left.size(); ++i) {
        // Each key occurs once in the list and is still in the tree, so null here means an earlier
        // removal lost it.
        ASSERT_NE(tree.Remove(left[i]), nullptr);
        if (i % 101 == 0) {
            ASSERT_TRUE(tree.CheckInvariants());
        }
    }
    EXPECT_EQ(tree.Size(), 0u);
    EXPECT_TRUE(tree.CheckInvariants());
}

} // namespace
