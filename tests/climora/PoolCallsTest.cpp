// The GUI-thread side of calls made on the bus's workers: the ends that
// gathered are handed over in one batch, and a batch stops as soon as one
// end's handling (a box whose event loop runs) deleted the owner or dropped
// its calls; the ends left are nobody's.
#include "CaseName.h"
#include <formkit/base/PoolCalls.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <ostream>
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

INSTANTIATE_TEST_SUITE_P(
    Table, PoolCallsBatch,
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

} // namespace
