// The simulator's hooks for tests that need a device to stand still or talk
// nonsense: call gates at a call's start and after its work, configuration
// texts answered in place of the decoder's own, and the count of
// notifications handed to callbacks.
#include "WallTestSupport.h"

#include <atomic>
#include <cstring>
#include <thread>

using simtest::SimControl;
using simtest::sizedRecord;
using simtest::WallFixture;

namespace {

// Does nothing: the tests see notifications through the simulator's own count.
void onScene(long, const VQ_MONITORWALL_SCENE_NOTIFY*, void*) {}

long attachScene(long login)
{
    auto in = sizedRecord<VQ_IN_ATTACH_WALL_SCENE>();
    in.cbNotify = &onScene;
    return VQNET_AttachMonitorWallScene(login, &in, nullptr, 5000);
}

} // namespace

using TestHooks = WallFixture;

// The second argument of holdCalls picks the place of the gate: false stops the call before its
// work, true after the work but before it returns. The device's state, read while the call is
// held, tells the two apart.
TEST_F(TestHooks, AGateAtTheStartHoldsTheCallBeforeItDoesAnything)
{
    SimControl::holdCalls("VQNET_SetWallPower", false, "dec");
    auto power = sizedRecord<VQ_IN_WALL_POWER>();
    power.pszCompositeID = "big";
    power.nUnitIndex = -1;
    int result = -1;
    // Made on a second thread because the call blocks at the gate. result is a plain int, which is
    // fine as it is read only after the join.
    std::thread caller([&] { result = VQNET_SetWallPower(m_login, &power, nullptr, 5000); });
    ASSERT_TRUE(SimControl::waitForHeldCalls("VQNET_SetWallPower", 1, 3000));
    velmora::sim::SimDecoder dec;
    ASSERT_TRUE(SimControl::decoder("dec", &dec));
    EXPECT_TRUE(dec.walls[0].blocks[0].outputs[0].powered) << "nothing done while held";
    SimControl::releaseCalls("VQNET_SetWallPower");
    caller.join();
    EXPECT_EQ(result, 1);
    // dec is a copy of the decoder's state, so it has to be fetched again to show the change.
    ASSERT_TRUE(SimControl::decoder("dec", &dec));
    EXPECT_FALSE(dec.walls[0].blocks[0].outputs[0].powered);
}

// A logout ends every call out on the session, held or not: the held call
// fails without doing its work, and the gate no longer holds it.
TEST_F(TestHooks, ALogoutEndsACallHeldAtItsStart)
{
    SimControl::holdCalls("VQNET_SetWallPower", false, "dec");
    auto power = sizedRecord<VQ_IN_WALL_POWER>();
    power.pszCompositeID = "big";
    power.nUnitIndex = -1;
    // Atomic, unlike in the test above, because it is polled while the caller thread still runs.
    // -1 stands for "not returned yet"; the call itself gives 0 or 1.
    std::atomic<int> result{-1};
    std::thread caller([&] { result = VQNET_SetWallPower(m_login, &power, nullptr, 5000); });
    ASSERT_TRUE(SimControl::waitForHeldCalls("VQNET_SetWallPower", 1, 3000));
    EXPECT_EQ(VQNET_Logout(m_login), 1);
    const bool ended = simtest::waitFor([&] { return result.load() != -1; });
    // If the logout did not end the call, the join below would wait for ever, so the gate is
    // opened first and the failure is reported afterwards.
    if (!ended)
        SimControl::releaseCalls("VQNET_SetWallPower");
    caller.join();
    EXPECT_TRUE(ended) << "the call stayed held after its session ended";
    EXPECT_EQ(result.load(), 0);
    // With a limit of 0 this asks about the present moment: no call is at the gate any more.
    EXPECT_FALSE(SimControl::waitForHeldCalls("VQNET_SetWallPower", 1, 0));
    velmora::sim::SimDecoder dec;
    ASSERT_TRUE(SimControl::decoder("dec", &dec));
    EXPECT_TRUE(dec.walls[0].blocks[0].outputs[0].powered) << "the ended call did its work";
    SimControl::releaseCalls("VQNET_SetWallPower");
}

// The attach has made its subscription but has not yet given its handle to the caller. A
// notification can thus reach the callback before the client knows the handle.
TEST_F(TestHooks, AGateAfterWorkHoldsAnAttachThatAlreadySubscribed)
{
    SimControl::holdCalls("VQNET_AttachMonitorWallScene", true);
    long handle = 0;
    std::thread caller([&] { handle = attachScene(m_login); });
    ASSERT_TRUE(SimControl::waitForHeldCalls("VQNET_AttachMonitorWallScene", 1, 3000));
    EXPECT_EQ(SimControl::subscriptionCount("dec"), 1) << "subscribed before it answers";

    // A notification of the new subscription reaches its callback meanwhile.
    const int before = SimControl::noticesBegun("dec");
    // The count is taken before the change, so exactly one more notification is expected, whatever
    // came earlier.
    std::string error;
    ASSERT_TRUE(SimControl::changeScene("dec", 0, "[]", &error)) << error;
    EXPECT_TRUE(simtest::waitFor([&] { return SimControl::noticesBegun("dec") == before + 1; }));

    SimControl::releaseCalls("VQNET_AttachMonitorWallScene");
    caller.join();
    // Read only after the join, which makes the plain long visible to this thread.
    EXPECT_GT(handle, 0);
    EXPECT_EQ(VQNET_DetachMonitorWallScene(handle), 1);
}

namespace {

// A window switch that a gate of its own name holds once done.
struct HeldSwitch {
    // Names the operation after a colon, so only that one is held and other calls of
    // VQNET_OperateSplit pass.
    const char* gate;
    int type;
    // A member pointer, so one test body can check bLocked in one row and bDocked in the other.
    int32_t VQ_SPLIT_WINDOW::*flag;
};

void PrintTo(const HeldSwitch& c, std::ostream* os)
{
    *os << c.gate;
}

class ASwitchHeldOnceDone : public WallFixture, public ::testing::WithParamInterface<HeldSwitch> {};

} // namespace

// The raise and the window read of the same call pass while the switch is
// held, and the read already shows what the switch did.
TEST_P(ASwitchHeldOnceDone, LetsTheBlocksOtherOperationsPass)
{
    const HeldSwitch& row = GetParam();
    // Held after its work: the flag must already be set in the device although the caller has no
    // answer.
    SimControl::holdCalls(row.gate, true, "dec", 1);
    auto in = sizedRecord<VQ_IN_SPLIT_WINDOW_PROPERTY>();
    std::strcpy(in.szCompositeID, "big");
    in.nValue = 1;
    std::atomic<int> result{-1};
    std::thread caller([&] { result = VQNET_OperateSplit(m_login, row.type, &in, nullptr, 5000); });
    ASSERT_TRUE(SimControl::waitForHeldCalls(row.gate, 1, 3000));

    // Goes through VQNET_OperateSplit like the held call, but with another operation. It runs on
    // the test thread, so the test would hang here if the gate held it too.
    auto raise = sizedRecord<VQ_IN_SPLIT_SET_TOP_WINDOW>();
    raise.nAction = VQ_WINDOW_RAISE;
    VQ_WND_ZORDER orders[8] = {};
    auto stacked = sizedRecord<VQ_OUT_SPLIT_SET_TOP_WINDOW>();
    stacked.pZOrders = orders;
    stacked.nMaxWndCount = 8;
    EXPECT_EQ(VQNET_OperateSplit(m_login, VQ_SPLIT_OPERATE_SET_TOP_WINDOW, &raise, &stacked, 5000), 1)
        << VQNET_GetLastError();
    // Reads the member chosen by the row from the first window of wall 0, while the switch is
    // still at its gate.
    EXPECT_EQ(windows(0).at(0).*row.flag, 1) << "done before it answers";
    // Checked after the raise and the read, which shows that both were done while the switch was
    // still out.
    EXPECT_EQ(result, -1) << "still held";

    SimControl::releaseCalls(row.gate);
    caller.join();
    EXPECT_EQ(result, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, ASwitchHeldOnceDone,
    ::testing::Values(HeldSwitch{"VQNET_OperateSplit:SetLock", VQ_SPLIT_OPERATE_SET_LOCK, &VQ_SPLIT_WINDOW::bLocked},
                      HeldSwitch{"VQNET_OperateSplit:SetDock", VQ_SPLIT_OPERATE_SET_DOCK, &VQ_SPLIT_WINDOW::bDocked}),
    [](const ::testing::TestParamInfo<HeldSwitch>& info) {
        // The gate name cannot serve as a test name, since googletest does not allow its colon.
        return info.param.type == VQ_SPLIT_OPERATE_SET_LOCK ? "Lock" : "Dock";
    });

// Opens the gate with clearFaults instead of releaseCalls, so a test that resets the faults leaves
// no caller blocked. The held call then does its work and answers 1.
TEST_F(TestHooks, ClearingFaultsReleasesEveryGate)
{
    SimControl::holdCalls("VQNET_GetSplitOSD");
    auto in = sizedRecord<VQ_IN_SPLIT_GET_OSD>();
    in.nChannel = 2;
    in.nWindow = -1;
    auto out = sizedRecord<VQ_OUT_SPLIT_GET_OSD>();
    // Each caption entry has a dwSize of its own, which the caller fills in before the call.
    for (auto& entry : out.stuOSD)
        entry.dwSize = sizeof entry;
    int result = 0;
    std::thread caller([&] { result = VQNET_GetSplitOSD(m_login, &in, &out, 5000); });
    ASSERT_TRUE(SimControl::waitForHeldCalls("VQNET_GetSplitOSD", 1, 3000));
    SimControl::clearFaults();
    caller.join();
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(SimControl::waitForHeldCalls("VQNET_GetSplitOSD", 1, 0));
}

TEST_F(TestHooks, ADecoderAnswersTheTextItIsGivenUntilItIsTakenBack)
{
    // The decoder hands the text out as it stands, without parsing it; it is the client's parser
    // that refuses it below.
    ASSERT_TRUE(SimControl::setConfigAnswer("dec", "MonitorWall", "{not json"));
    EXPECT_EQ(configText("MonitorWall", -1), "{not json");
    // In a vector, because a wall record is too large to put on the stack without care.
    std::vector<AV_CFG_MonitorWall> walls(1);
    walls[0].dwSize = sizeof walls[0];
    EXPECT_EQ(VQNET_ParseData("MonitorWall", "{not json", walls.data(), sizeof walls[0], nullptr), 0);

    ASSERT_TRUE(SimControl::setConfigAnswer("dec", "MonitorWall", ""));
    // The decoder's own configuration is back, known by its wall "Main". A device id that is not
    // in the world is refused in the last check.
    EXPECT_NE(configText("MonitorWall", -1).find("\"Main\""), std::string::npos);
    EXPECT_FALSE(SimControl::setConfigAnswer("nobody", "MonitorWall", "[]"));
}
