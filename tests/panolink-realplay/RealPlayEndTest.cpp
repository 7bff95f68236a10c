// The end of the real-play module (the service's unInit) and the closes that
// cannot be matched: streams still open are stopped and their ports released
// at once, only the module's own queued tasks are dropped, and a close that no
// open scheduled ends at once.

#include "RealPlayFixture.h"

#include <chrono>
#include <thread>

namespace {

using RealPlayEndTest = RealPlayFixture;

const WId kWindowBase = 0x6000;

// Sixteen wall windows left open, half on the decoder, half on the platform:
// unInit stops every stream and releases every port without waiting for
// closes that never come.
TEST_F(RealPlayEndTest, UnInitWithOpenStreamsReturnsPromptly)
{
    const int windows = 16;
    // A stream object that waited for its close would wait 5 s, one object
    // after another: the bound catches an end that waits for even one of
    // them, and is far from anything a loaded machine makes of the work
    // itself (a fraction of a second).
    const auto bound = std::chrono::seconds(5);
    for (int i = 0; i < windows; ++i) {
        const bool onDecoder = i < windows / 2;
        ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(onDecoder ? m_decoder : m_platform, i % 4, 3, kWindowBase + i, 1, i,
                                               onDecoder ? "" : "cam-a", 100 + i));
    }
    ASSERT_TRUE(WaitForFrames(windows));
    ASSERT_EQ(Streams(), windows);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_tvWall->unInit());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, bound) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_EQ(Streams(), 0);
    EXPECT_EQ(PortsInUse(), 0);
    EXPECT_EQ(m_log->Lines("[~CRealImp()]完成退出").size(), static_cast<std::size_t>(windows / 2));
    EXPECT_EQ(m_log->Lines("[~RealImpZEKSDK()]完成退出").size(), static_cast<std::size_t>(windows / 2));
}

// Opens and closes queued behind busy workers are dropped by unInit; a task
// of another service queued among them still runs. (A window's close waits
// behind its open in the window's own queue, not in the pool's.)
TEST_F(RealPlayEndTest, UnInitDropsOnlyItsOwnTasks)
{
    Foundation::TaskPool* pPool = m_bus->GetTaskPool();
    HoldPool(static_cast<int>(pPool->ThreadCount()));
    auto otherRan = std::make_shared<std::atomic<bool>>(false);
    pPool->Schedule([otherRan] { *otherRan = true; });
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_decoder, 0, 3, kWindowBase, 1, 1, "", 1));
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_platform, 2, 3, kWindowBase + 1, 1, 2, "cam-a", 2));
    ASSERT_TRUE(m_pRealPlay->ClosePlayVideo(m_decoder, 1, 1, kWindowBase, 1));
    // Opens of one pool may wait in a shared lane behind one queued runner:
    // what counts is that ours are queued beside the other task, and gone after.
    EXPECT_GT(pPool->PendingCount(), 1u);

    EXPECT_TRUE(m_tvWall->unInit());
    EXPECT_EQ(pPool->PendingCount(), 1u);
    ReleasePool();
    Settle();
    EXPECT_TRUE(*otherRan);
    EXPECT_EQ(Streams(), 0);
    EXPECT_EQ(PortsInUse(), 0);
}

// A close with an nSeq that no open scheduled ends at once with a log line
// and holds no worker: previews still open, and the real closes work.
TEST_F(RealPlayEndTest, CloseOfUnknownSeqEndsAtOnce)
{
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_decoder, 0, 3, kWindowBase, 1, 1, "", 1));
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_platform, 2, 3, kWindowBase + 1, 1, 2, "cam-a", 2));
    ASSERT_TRUE(WaitForFrames(2));
    EXPECT_FALSE(m_pRealPlay->ClosePlayVideo(m_decoder, 1, 1, kWindowBase, 77));
    EXPECT_FALSE(m_pRealPlay->ClosePlayVideo(m_platform, 1, 2, kWindowBase + 1, 78));
    EXPECT_EQ(m_log->Lines("no open with nSeq=77").size(), 1u);
    EXPECT_EQ(m_log->Lines("no open with nSeq=78").size(), 1u);
    Settle(); // nothing waits on the pool

    RequestPreview(0);
    EXPECT_TRUE(WaitFor([&] { return OpenedPreviews() == std::set<int>{0}; }));
    EXPECT_TRUE(WaitForStreamsAndPorts(3));

    // A second close of a closed open is unknown as well.
    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(m_decoder, 1, 1, kWindowBase, 1));
    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(m_platform, 1, 2, kWindowBase + 1, 2));
    EXPECT_TRUE(WaitForStreamsAndPorts(1));
    EXPECT_FALSE(m_pRealPlay->ClosePlayVideo(m_decoder, 1, 1, kWindowBase, 1));
}

// Two wall windows without a native window share the handle 0: both close.
TEST_F(RealPlayEndTest, TwoWallWindowsOnOneHandleBothClose)
{
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_decoder, 0, 3, 0, 1, 1, "", 1));
    ASSERT_TRUE(m_pRealPlay->OpenPlayVideo(m_decoder, 1, 3, 0, 1, 2, "", 2));
    ASSERT_TRUE(WaitForFrames(2));
    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(m_decoder, 1, 1, 0, 1));
    EXPECT_TRUE(m_pRealPlay->ClosePlayVideo(m_decoder, 1, 2, 0, 2));
    EXPECT_TRUE(WaitForStreamsAndPorts(0));
}

} // namespace
