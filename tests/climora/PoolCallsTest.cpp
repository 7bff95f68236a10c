// The GUI-thread side of calls made on the bus's workers: the ends that
// gathered are handed over in one batch, and a batch stops as soon as one
// end's handling (a box whose event loop runs) deleted the owner or dropped
// its calls; the ends left are nobody's.
#include "CaseName.h"
#include <formkit/base/PoolCalls.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Calls that end at once (no pool) with their own value.
class ValueCalls : public PoolCalls<int> {
public:
    using PoolCalls::PoolCalls;
    void call(int value)
    {
        post([value](Ends& ends) { ends.tell(value); });
    }
};

struct BatchCase {
    const char* what;
    // What handling the end `value` does to the calls (nothing, delete, drop).
    std::function<void(ValueCalls*& calls, int value)> onEnd;
    std::vector<int> handled;
};

void PrintTo(const BatchCase& c, std::ostream* os)
{
    *os << c.what;
}

class PoolCallsBatch : public ::testing::TestWithParam<BatchCase> {};

TEST_P(PoolCallsBatch, StopsOnceItsOwnerIsGoneOrItsCallsDropped)
{
    std::vector<int> handled;
    ValueCalls* calls = nullptr;
    calls = new ValueCalls([&](const int& value) {
        handled.push_back(value);
        GetParam().onEnd(calls, value);
    });
    // Three ends gather before the GUI thread takes them: one batch.
    for (int value : {1, 2, 3})
        calls->call(value);
    EXPECT_TRUE(handled.empty()) << "ends are handed over from the event loop";
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(handled, GetParam().handled);
    delete calls;
}

INSTANTIATE_TEST_SUITE_P(Table, PoolCallsBatch,
                         ::testing::Values(BatchCase{"every end is handled", [](ValueCalls*&, int) {}, {1, 2, 3}},
                                           BatchCase{"the owner deleted by the first end's handling",
                                                     [](ValueCalls*& calls, int value) {
                                                         if (value == 1) {
                                                             delete calls;
                                                             calls = nullptr;
                                                         }
                                                     },
                                                     {1}},
                                           BatchCase{"the calls dropped by the second end's handling",
                                                     [](ValueCalls*& calls, int value) {
                                                         if (value == 2)
                                                             calls->dropAll();
                                                     },
                                                     {1, 2}}),
                         [](const ::testing::TestParamInfo<BatchCase>& info) { return CaseName(info.param.what); });

// Calls in order on a pool of several workers (a device's switches): each
// starts once the one before it ended, in the order posted, and one that
// throws ends alone.
class OrderedCalls : public PoolCalls<int> {
public:
    using PoolCalls::PoolCalls;
    void call(std::function<void()> work, int value)
    {
        postInOrder([work = std::move(work), value](Ends& ends) {
            if (!ends.live())
                return;
            work();
            ends.tell(value);
        });
    }
};

TEST(PoolCallsInOrder, RunOneAtATimeInTheOrderPostedAndAThrowEndsAlone)
{
    Foundation::TaskPool pool(4);
    std::vector<int> told;
    OrderedCalls calls([&](const int& value) { told.push_back(value); });
    calls.setPool(&pool);
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    for (int value = 1; value <= 6; ++value)
        calls.call(
            [&, value] {
                const int now = ++running;
                most = std::max(most.load(), now);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    order.push_back(value);
                }
                --running;
                if (value == 3)
                    throw std::runtime_error("the device call failed");
            },
            value);
    QElapsedTimer clock;
    clock.start();
    while (told.size() < 5 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    pool.Wait();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(most.load(), 1) << "two calls ran at once";
    EXPECT_EQ(told, (std::vector<int>{1, 2, 4, 5, 6}));
}

} // namespace
