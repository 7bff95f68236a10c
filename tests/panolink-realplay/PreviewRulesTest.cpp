// How queued preview requests become open and closed previews: batches of at
// most 8 per pass, a run of requests for one window kept once, at most 8
// previews open with the oldest end closed first, a window already open left
// alone, and no pass while the pool is busy.

#include "RealPlayFixture.h"

#include <chrono>
#include <ostream>
#include <thread>

namespace {

std::vector<int> Range(int first, int last)
{
    std::vector<int> v;
    for (int i = first; i <= last; ++i)
        v.push_back(i);
    return v;
}

std::set<int> Set(const std::vector<int>& v)
{
    return std::set<int>(v.begin(), v.end());
}

struct PreviewCase {
    const char* name;
    std::vector<int> open;     // previews open before
    std::vector<int> requests; // then queued between two passes
    std::vector<int> opened;   // previews that open
    std::vector<int> closed;   // previews that close
};

std::ostream& operator<<(std::ostream& out, const PreviewCase& c)
{
    return out << c.name;
}

const PreviewCase kCases[] = {
    {"ten_queued_eight_handled", {}, Range(0, 9), Range(0, 7), {}},
    {"same_window_in_a_row_kept_once", {}, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, Range(0, 4), {}},
    {"eight_open_three_above_close_the_lowest", Range(0, 7), {8, 9, 10}, {8, 9, 10}, {0, 1, 2}},
    {"eight_open_three_below_close_the_highest", Range(4, 11), {0, 1, 2}, {0, 1, 2}, {9, 10, 11}},
    {"seven_open_three_more_give_ten", Range(0, 6), {7, 8, 9}, {7, 8, 9}, {}},
    {"window_already_open_of_eight", Range(0, 7), {3}, {}, {}},
    {"window_already_open_of_three", Range(0, 2), {1}, {}, {}},
};

class PreviewRulesTest : public RealPlayFixture, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewRulesTest, QueuedRequestsOpenAndClosePreviews)
{
    const PreviewCase& c = GetParam();
    OpenPreviews(c.open);
    ASSERT_FALSE(HasFatalFailure());

    HoldPool(2);
    for (int wndIndex : c.requests)
        RequestPreview(wndIndex);
    ReleasePool();

    const int expectedOpen = static_cast<int>(c.open.size() + c.opened.size() - c.closed.size());
    ASSERT_TRUE(WaitFor([&] {
        return OpenedPreviews().size() == c.opened.size() && ClosedPreviews().size() == c.closed.size();
    })) << "opened "
        << OpenedPreviews().size() << ", closed " << ClosedPreviews().size();
    ASSERT_TRUE(WaitForStreamsAndPorts(expectedOpen)) << Streams() << " streams, " << PortsInUse() << " ports";
    // Some passes later nothing else happened: the requests beyond a batch are gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(OpenedPreviews(), Set(c.opened));
    EXPECT_EQ(ClosedPreviews(), Set(c.closed));
    EXPECT_EQ(Streams(), expectedOpen);
}

INSTANTIATE_TEST_SUITE_P(Rules, PreviewRulesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PreviewCase>& info) { return info.param.name; });

using PreviewQueueTest = RealPlayFixture;

// While two workers of the pool are busy no pass runs; afterwards the queue
// is worked off.
TEST_F(PreviewQueueTest, BusyPoolHoldsThePasses)
{
    HoldPool(2);
    RequestPreview(0);
    RequestPreview(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(OpenedPreviews().empty());
    EXPECT_EQ(Streams(), 0);
    ReleasePool();
    ASSERT_TRUE(WaitFor([&] { return OpenedPreviews() == Set({0, 1}); }));
    EXPECT_TRUE(WaitForStreamsAndPorts(2));
}

// closeAllPreview closes every open preview, whatever its arguments, and the
// requests still queued open nothing afterwards.
TEST_F(PreviewQueueTest, CloseAllClosesEveryPreviewAndDropsTheQueue)
{
    OpenPreviews({0, 1, 2});
    ASSERT_FALSE(HasFatalFailure());
    HoldPool(2);
    RequestPreview(3);
    RequestPreview(4);
    EXPECT_TRUE(m_pRealPlay->closeAllPreview(0, -7, 0, 12345));
    ReleasePool();
    EXPECT_TRUE(WaitForStreamsAndPorts(0));
    EXPECT_EQ(ClosedPreviews(), Set({0, 1, 2}));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_TRUE(OpenedPreviews().empty());
    EXPECT_EQ(Streams(), 0);
}

// closePreview closes only the preview of its key (and a request of that key
// still queued): the other previews keep their streams.
TEST_F(PreviewQueueTest, CloseOneClosesOnlyItsKey)
{
    OpenPreviews({0, 1, 2});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(m_pRealPlay->closePreview(m_decoder, 1, 0, 0));
    EXPECT_TRUE(WaitForStreamsAndPorts(2));
    EXPECT_EQ(ClosedPreviews(), Set({1}));
    // Another device's key of the same index is not this one: nothing closes.
    EXPECT_TRUE(m_pRealPlay->closePreview(m_decoder + 1, 2, 0, 0));
    HoldPool(2);
    RequestPreview(5);
    EXPECT_TRUE(m_pRealPlay->closePreview(m_decoder, 5, 0, 0));
    ReleasePool();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(ClosedPreviews(), Set({1}));
    EXPECT_TRUE(OpenedPreviews().empty());
    EXPECT_EQ(Streams(), 2);
}

// Two previews without a window share the handle 0: both close.
TEST_F(PreviewQueueTest, TwoPreviewsOnOneHandleBothClose)
{
    HoldPool(2);
    RequestPreview(0, 0);
    RequestPreview(1, 0);
    ReleasePool();
    ASSERT_TRUE(WaitForStreamsAndPorts(2));
    EXPECT_TRUE(m_pRealPlay->closeAllPreview(m_decoder, 0, 0, 0));
    EXPECT_TRUE(WaitForStreamsAndPorts(0));
    EXPECT_TRUE(m_log->Lines("【未打开预监视频").empty());
}

} // namespace
