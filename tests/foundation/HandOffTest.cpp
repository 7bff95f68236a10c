// A value handed from one thread to another through a channel the thread
// sanitizer cannot see (here a relaxed pointer, as Qt's posted-event queue is
// to it) is read and released on the receiving thread with no report: the
// hand-off itself tells the sanitizer the order. Under the thread sanitizer a
// report fails the test; without it the tests check the sharing.
#include <foundation/HandOff.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using Foundation::HandOff;

namespace {

struct Batch {
    long deviceId = 0;
    std::vector<std::string> names;
};

Batch MakeBatch(long deviceId)
{
    Batch batch;
    batch.deviceId = deviceId;
    for (int i = 0; i < 16; ++i)
        batch.names.push_back("channel " + std::to_string(i));
    return batch;
}

// A one-slot channel without ordering: relaxed loads and stores only.
class BlindSlot {
public:
    void Put(HandOff<Batch>* copy) { m_slot.store(copy, std::memory_order_relaxed); }
    bool Busy() const { return m_slot.load(std::memory_order_relaxed) != nullptr; }
    HandOff<Batch>* Take()
    {
        HandOff<Batch>* copy = nullptr;
        while (!(copy = m_slot.exchange(nullptr, std::memory_order_relaxed)))
            std::this_thread::yield();
        return copy;
    }

private:
    std::atomic<HandOff<Batch>*> m_slot{nullptr};
};

} // namespace

TEST(HandOff, CopiesShareTheOneValueMadeOnce)
{
    const HandOff<Batch> made = HandOff<Batch>::Make(MakeBatch(7));
    const HandOff<Batch> copy = made;
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy.get(), made.get());
    EXPECT_EQ(copy->deviceId, 7);
    EXPECT_EQ((*copy).names.size(), 16u);
    HandOff<Batch> moved = HandOff<Batch>(copy);
    EXPECT_EQ(moved.get(), made.get());
    HandOff<Batch> assigned;
    EXPECT_FALSE(assigned);
    assigned = moved;
    EXPECT_EQ(assigned.get(), made.get());
    assigned = std::move(moved);
    EXPECT_EQ(assigned.get(), made.get());
}

// The sender makes each value and lets its own copy go at once, as the bus
// callback does after its signal was queued; the receiver reads the value and
// releases the last copy, freeing it. Both orders of the two releases occur.
TEST(HandOff, AValueMadeOnOneThreadIsReadAndFreedOnAnotherInTheOrderGiven)
{
    constexpr int kValues = 2000;
    BlindSlot slot;
    std::thread sender([&slot] {
        for (int i = 1; i <= kValues; ++i) {
            const HandOff<Batch> made = HandOff<Batch>::Make(MakeBatch(i));
            slot.Put(new HandOff<Batch>(made));
            // Waits until taken, so that the two releases race.
            while (slot.Busy())
                std::this_thread::yield();
        }
    });
    long sum = 0;
    std::size_t names = 0;
    for (int i = 1; i <= kValues; ++i) {
        HandOff<Batch>* taken = slot.Take();
        sum += (*taken)->deviceId;
        names += (*taken)->names.size();
        delete taken;
    }
    sender.join();
    EXPECT_EQ(sum, static_cast<long>(kValues) * (kValues + 1) / 2);
    EXPECT_EQ(names, static_cast<std::size_t>(kValues) * 16);
}
