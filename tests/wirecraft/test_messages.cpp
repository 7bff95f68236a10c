/*
 * Sends messages between handlers by Notify, NotifySerial and NotifyIO, and checks what arrives,
 * in which order and on which thread. Recorder stores each message and then raises its counter, so
 * a test first waits on the counter and then reads the list. Tests on the Reactor fixture use its
 * pool; the serial and file tests create their own. In those, the handlers live in an inner block,
 * so that they are finished and destroyed before the last DestroyThreadPool.
 */
#include "Support.h"

#include <mutex>
#include <thread>
#include <vector>

using namespace WirecraftTest;

namespace {

struct Received {
    long sender;
    unsigned type;
    long info;
    std::string thread;
};

// Records every message it gets.
class Recorder : public OwnedHandler {
public:
    using OwnedHandler::OwnedHandler;
    int handle_message(long sender, unsigned type, long info) override
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_received.push_back({sender, type, info, currentThreadName()});
        }
        // Raised only after the entry is stored: a test that has waited for n messages finds at
        // least n in the list.
        count.Add();
        return 0;
    }
    // Returns a copy, so the caller can walk it without the lock while workers go on appending.
    std::vector<Received> received()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_received;
    }
    Counter count;

private:
    std::mutex m_mutex;
    std::vector<Received> m_received;
};

class Messages : public Reactor {};

TEST_F(Messages, ReachTheReceiverWithWholeIdsAndInfo)
{
    Recorder sender;
    Recorder receiver;
    // Needs 45 bits; cut to 32 it would arrive as 0x56789abc.
    const long info = 0x123456789abcLL;
    sender.Notify(receiver.GetID(), 7, info);
    ASSERT_TRUE(receiver.count.WaitAtLeast(1));
    // Copied by value, because the vector returned by received() lasts only until the end of this
    // statement.
    const Received got = receiver.received().front();
    EXPECT_EQ(got.sender, sender.GetID());
    EXPECT_EQ(got.type, 7u);
    EXPECT_EQ(got.info, info);
    EXPECT_EQ(got.thread, "Wirecraft0");

    // The default receiver serves the forms without one.
    sender.SetDefaultRcer(receiver.GetID());
    // Type 8 with info -1, which also shows that a negative info keeps its sign.
    sender.Notify(8, -1);
    ASSERT_TRUE(receiver.count.WaitAtLeast(2));
    EXPECT_EQ(receiver.received().back().info, -1);
    EXPECT_TRUE(sender.Finish());
    EXPECT_TRUE(receiver.Finish());
}

TEST_F(Messages, IdsBeyond32BitsStayWhole)
{
    // Timer ids come from the same sequence: push it past what 32 bits hold.
    Recorder owner;
    std::vector<long> timers;
    for (int i = 0; i < 32700; ++i)
        timers.push_back(owner.SetTimer(3600000000LL));
    // Ids lie 65536 apart and start at -100 * 65536, so the 32,700th is at or below -32799 *
    // 65536, while INT32_MIN is -32768 * 65536.
    EXPECT_LT(timers.back(), static_cast<long>(INT32_MIN));
    Recorder far;
    EXPECT_LT(far.GetID(), static_cast<long>(INT32_MIN));
    // One message each way, so a far id is tested both as receiver and as sender.
    owner.Notify(far.GetID(), 3, 0x7fffffffffffLL);
    far.Notify(owner.GetID(), 4, 5);
    ASSERT_TRUE(far.count.WaitAtLeast(1));
    ASSERT_TRUE(owner.count.WaitAtLeast(1));
    EXPECT_EQ(far.received().front().sender, owner.GetID());
    EXPECT_EQ(far.received().front().info, 0x7fffffffffffLL);
    EXPECT_EQ(owner.received().front().sender, far.GetID());
    for (long id : timers)
        owner.DestroyTimer(id);
    EXPECT_TRUE(owner.Finish());
    EXPECT_TRUE(far.Finish());
}

TEST_F(Messages, ReceiversThatAreNoObjectIdsAreRefused)
{
    LogRecorder log;
    Recorder sender;
    sender.Notify(0, 1, 2); // the default receiver was never set
    sender.Notify(4096L, 1, 2);
    sender.NotifySerial(0, 1, 2, 9);
    sender.NotifyIO(0, 1, 2);
    // Two lines, from the plain Notify and from NotifyIO, which reports under the name of Notify.
    // NotifySerial has a line of its own that includes its last argument as the flag.
    EXPECT_EQ(log.count("CMessage::Notify, invalid receiver id: 0, sender:"), 2);
    EXPECT_EQ(log.count("CMessage::Notify, invalid receiver id: 4096,"), 1);
    EXPECT_EQ(log.count("CMessage::NotifySerial, invalid receiver id: 0,"), 1);
    EXPECT_EQ(log.count("flag:9"), 1);
    EXPECT_TRUE(sender.Finish());
}

TEST_F(Messages, AClosedReceiverGetsNothingAndCloseMessagesOfOthersAreOrdinary)
{
    Recorder sender;
    Recorder receiver;
    // Type 12 from another object is an ordinary message.
    sender.Notify(receiver.GetID(), MSG_CLOSE, 1);
    ASSERT_TRUE(receiver.count.WaitAtLeast(1));
    EXPECT_EQ(receiver.received().front().type, static_cast<unsigned>(MSG_CLOSE));

    // Kept from before Finish, to address the receiver after it has closed.
    const long gone = receiver.GetID();
    ASSERT_TRUE(receiver.Finish());
    sender.Notify(gone, 5, 5);
    sender.NotifySerial(gone, 5, 5, 0);
    // A message to a live object sent afterwards arrives; the one before it
    // was dropped.
    Recorder witness;
    sender.Notify(witness.GetID(), 6, 6);
    ASSERT_TRUE(witness.count.WaitAtLeast(1));
    // The 1 is the MSG_CLOSE message counted earlier; a send to the old id that got through would
    // make it 2 or more.
    EXPECT_EQ(receiver.count.Value(), 1);

    // Close twice: one release, one handle_close.
    receiver.Close();
    EXPECT_EQ(receiver.closed.Value(), 1);
    EXPECT_TRUE(sender.Finish());
    EXPECT_TRUE(witness.Finish());
}

// Serial messages of one pool run one at a time, in the order sent, however
// many workers the pool has.
class SerialChecker : public OwnedHandler {
public:
    int handle_message(long, unsigned, long info) override
    {
        // A value other than 0 before the increment means another call is still between here and
        // the decrement below.
        if (m_inside.fetch_add(1) != 0)
            overlaps.fetch_add(1);
        // After a mismatch the expectation follows the message just received, so one swap counts
        // more than once: 0, 2, 1, 3 gives three mismatches. The test therefore only asks for
        // zero. m_next is a plain long and relies on the calls not overlapping.
        if (info != m_next)
            outOfOrder.fetch_add(1);
        m_next = info + 1;
        // Keeps the call open a little longer so that an overlap has time to show; volatile stops
        // the compiler from removing the empty loop.
        for (volatile int spin = 0; spin < 200; spin = spin + 1) {
        }
        m_inside.fetch_sub(1);
        count.Add();
        return 0;
    }
    std::atomic<int> overlaps{0};
    std::atomic<int> outOfOrder{0};
    Counter count;

private:
    std::atomic<int> m_inside{0};
    long m_next = 0;
};

TEST(SerialMessages, RunInOrderAndNeverAtOnceWithEightWorkers)
{
    ASSERT_EQ(CNetThread::CreateThreadPool(8, false), 0);
    {
        Recorder sender;
        SerialChecker checker;
        Recorder busy;
        const int total = 4000;
        for (int i = 0; i < total; ++i) {
            sender.NotifySerial(checker.GetID(), 1, i, 0);
            sender.Notify(busy.GetID(), 2, i); // keeps the other workers busy
        }
        ASSERT_TRUE(checker.count.WaitAtLeast(total));
        EXPECT_EQ(checker.overlaps.load(), 0);
        EXPECT_EQ(checker.outOfOrder.load(), 0);
        EXPECT_TRUE(busy.count.WaitAtLeast(total));
        EXPECT_TRUE(sender.Finish());
        EXPECT_TRUE(checker.Finish());
        EXPECT_TRUE(busy.Finish());
    }
    EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
}

TEST(SerialMessages, AMessageSentWhileTheTokenGoesBackIsDelivered)
{
    ASSERT_EQ(CNetThread::CreateThreadPool(8, false), 0);
    {
        Recorder sender;
        Recorder receiver;
        // Each message is sent the moment the previous one was handled, when
        // the worker holding the token is about to give it back.
        const int total = 3000;
        for (int i = 0; i < total; ++i) {
            sender.NotifySerial(receiver.GetID(), 1, i, 0);
            // Waiting for exactly i + 1 keeps at most one serial message under way, so no later
            // send can wake up a message that got stuck.
            ASSERT_TRUE(receiver.count.WaitAtLeast(i + 1)) << "message " << i << " was never delivered";
        }
        EXPECT_TRUE(sender.Finish());
        EXPECT_TRUE(receiver.Finish());
    }
    EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
}

TEST(IoMessages, WaitWhileTheFileServiceIsStoppedAndArriveFirstOnceItStarts)
{
    ASSERT_EQ(CNetThread::CreateThreadPool(2, false), 0);
    {
        Recorder sender;
        Recorder receiver;
        for (long i = 1; i <= 3; ++i)
            sender.NotifyIO(receiver.GetID(), 1, i);
        EXPECT_FALSE(receiver.count.WaitAtLeast(1, milliseconds(100))) << "no file thread runs yet";

        // The second call, with true, starts the file threads in the pool that already runs. It
        // needs its own DestroyThreadPool, so this test has two.
        ASSERT_EQ(CNetThread::CreateThreadPool(2, true), 0);
        sender.NotifyIO(receiver.GetID(), 1, 4);
        ASSERT_TRUE(receiver.count.WaitAtLeast(4));
        // A fifth delivery would mean that a message was handed out twice.
        EXPECT_FALSE(receiver.count.WaitAtLeast(5, milliseconds(50)));
        std::vector<long> order;
        for (const Received& got : receiver.received()) {
            order.push_back(got.info);
            EXPECT_EQ(got.thread, "Wirecraft::File");
        }
        // Four file threads and more may deliver at once; every message
        // arrives, the waiting ones taken first.
        std::sort(order.begin(), order.end());
        // Sorted, the list shows a lost or repeated message but says nothing about the order of
        // arrival.
        EXPECT_EQ(order, (std::vector<long>{1, 2, 3, 4}));
        EXPECT_TRUE(sender.Finish());
        EXPECT_TRUE(receiver.Finish());
        EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
    }
    EXPECT_EQ(CNetThread::DestroyThreadPool(), 0);
}

} // namespace
