// What the function modules answer for a device no back end serves: an id
// without a device, devices of classes outside 1..12, and (for the slots only
// decoders implement) a video platform. A window's source, a device's walls,
// a combined plan, captions, a window's settings, pictures and backgrounds and
// the output numbers asked of none are answered as failed; nothing else is
// answered.

#include "PanolinkFixture.h"

#include <foundation/EventBus.h>
#include <services/tvwall/IPTZ.h>
#include <services/tvwall/IPrePlan.h>
#include <services/tvwall/ITVWall.h>

#include <atomic>

using namespace Panolink;

namespace {

struct Row {
    const char* name;
    const char* device; // world id, empty for an id no device has
    int kind;           // 4 for a video platform
};

std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << row.name;
}

class NoBackEndTest : public PanolinkFixture, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        PanolinkFixture::SetUp();
        Foundation::CEventBus* pEvents = m_bus->GetEventBus();
        auto count = [this](const auto&) { ++m_events; };
        pEvents->Subscribe<ITVWall::GetTVWallInfoEvent>([this](const ITVWall::GetTVWallInfoEvent& e) {
            ++(!e.success && e.errorCode == 0 && e.walls.empty() ? m_wallFailures : m_events);
        });
        using W = ITVWall;
        CountFailures<W::GetOSDEvent>([](const W::GetOSDEvent& e) { return e.compositeId == "block"; });
        CountFailures<W::SetOSDEvent>(
            [](const W::SetOSDEvent& e) { return e.compositeId == "block" && e.captions.size() == 1; });
        CountFailures<W::GetDecodePolicyEvent>([](const W::GetDecodePolicyEvent& e) { return e.windowId == 1; });
        CountFailures<W::SetDecodePolicyEvent>(
            [](const W::SetDecodePolicyEvent& e) { return e.windowId == 1 && e.policy == 200; });
        CountFailures<W::GetMeetingModeEvent>([](const W::GetMeetingModeEvent& e) { return e.enabled; });
        CountFailures<W::GetLockStatusEvent>([](const W::GetLockStatusEvent& e) { return e.locked; });
        CountFailures<W::GetDockStatusEvent>([](const W::GetDockStatusEvent& e) { return e.docked; });
        CountFailures<W::UploadRemoteFileEvent>([](const W::UploadRemoteFileEvent&) { return true; });
        CountFailures<W::SetTvWallBGEvent>(
            [](const W::SetTvWallBGEvent& e) { return e.enable && e.fileName == "a.jpg"; });
        CountFailures<W::GetTvWallBGEvent>([](const W::GetTvWallBGEvent& e) { return e.compositeId == "block"; });
        CountFailures<W::DisplayOutputScreenEvent>([](const W::DisplayOutputScreenEvent& e) { return e.show; });
        pEvents->Subscribe<ITVWall::GetWindowSourceEvent>([this](const ITVWall::GetWindowSourceEvent& e) {
            const bool failed = !e.success && !e.sourceKnown && !e.afterSet && e.requestId == kRequest;
            ++(failed ? m_sourceFailures : m_events);
        });
        pEvents->Subscribe<IPrePlan::GetPrePlanDetailsEvent>(count);
        pEvents->Subscribe<IPrePlan::AddCombinePrePlanEvent>([this](const IPrePlan::AddCombinePrePlanEvent& e) {
            ++(!e.success && e.errorCode == 0 && e.planName == "plan" ? m_combineFailures : m_events);
        });
    }

    // A setting or file request's answer: the failure with no reason's code,
    // naming what was asked, or else an answer this test takes for wrong.
    template <typename E, typename Tied>
    void CountFailures(Tied tied)
    {
        m_bus->GetEventBus()->Subscribe<E>([this, tied](const E& e) {
            ++(!e.success && e.errorCode == 0 && tied(e) ? m_settingFailures : m_events);
        });
    }

    long DeviceId(const Row& row)
    {
        if (!*row.device)
            return 0x0fffff00L;
        return row.kind == 4 ? LoginPlatform(row.device) : LoginDecoder(row.device, row.kind);
    }

    static constexpr unsigned kRequest = 41;
    std::atomic<int> m_events{0};
    std::atomic<int> m_sourceFailures{0}; // a window's source asked of no back end is answered as failed
    std::atomic<int> m_wallFailures{0};
    std::atomic<int> m_combineFailures{0};
    std::atomic<int> m_settingFailures{0}; // window settings, captions, pictures and output numbers
};

TEST_P(NoBackEndTest, AnswersAsIfNothingApplied)
{
    const Row& row = GetParam();
    const long deviceId = DeviceId(row);
    const bool platform = row.kind == 4;
    auto* pTVWall = dynamic_cast<ITVWall*>(m_tvWall->getFuncMdl(SDK_FUNC_TVWALL));
    auto* pPrePlan = dynamic_cast<IPrePlan*>(m_tvWall->getFuncMdl(SDK_FUNC_PREPLAN));
    auto* pPTZ = dynamic_cast<IPTZ*>(m_tvWall->getFuncMdl(SDK_FUNC_PTZ));
    ASSERT_TRUE(pTVWall && pPrePlan && pPTZ);

    // Slots that only decoders implement, on every row.
    EXPECT_EQ(pTVWall->setOSD(deviceId, "block", -1, {OSDInfo_t()}), 0);
    EXPECT_EQ(pTVWall->getWindowSource(deviceId, "block", 1, kRequest), 0);
    EXPECT_EQ(pTVWall->displayOutputScreen(deviceId, true), 0);
    EXPECT_EQ(pTVWall->getOSD(deviceId, "block", -1), 0);
    EXPECT_EQ(pTVWall->getDecodePolicy(deviceId, "block", 1), 0);
    EXPECT_EQ(pTVWall->setDecodePolicy(deviceId, "block", 1, 200), 0);
    EXPECT_EQ(pTVWall->setMeetingMode(deviceId, "block", 1, true), 0);
    EXPECT_EQ(pTVWall->setWindowLock(deviceId, "block", 1, true), 0);
    EXPECT_EQ(pTVWall->setWindowDock(deviceId, "block", 1, true), 0);
    EXPECT_EQ(pTVWall->uploadRemoteFile(deviceId, "/tmp/a.jpg", "a.jpg", nullptr), 0);
    EXPECT_EQ(pTVWall->setTvWallBG(deviceId, "block", "a.jpg", true), 0);
    EXPECT_EQ(pTVWall->getTvWallBG(deviceId, "block"), 0);
    EXPECT_FALSE(pTVWall->syncGetTvWallBG(deviceId, "block"));
    ScreenPowerSchedule_t schedule;
    schedule.days[0][0][0] = 7;
    const int power = platform ? 0 : -1; // nothing to do on a platform
    EXPECT_EQ(pTVWall->setScreenPower(deviceId, "", 0, -1, true), power);
    EXPECT_EQ(pTVWall->getScreenPowerSchedule(deviceId, "block", 0, &schedule), power);
    EXPECT_EQ(schedule.days[0][0][0], 7) << "left untouched";
    EXPECT_EQ(pTVWall->setScreenPowerSchedule(deviceId, "block", 0, schedule), power);
    EXPECT_EQ(pPrePlan->addCombinePrePlan(3, deviceId, 0, "plan", "1", "video", "extra"), 0);
    long long handle = 99;
    EXPECT_EQ(pPrePlan->attachPrePlanTour(deviceId, 0, nullptr, nullptr, &handle), 0);
    EXPECT_EQ(handle, 99);

    if (!platform) {
        // Every back end is out of reach of these rows.
        EXPECT_EQ(pTVWall->getTVWallLayout(deviceId), 0);
        std::vector<TvWallBaseInfo_t> walls(1);
        EXPECT_EQ(pTVWall->getAllTvWallBaseInfo(deviceId, &walls), -1);
        EXPECT_EQ(walls.size(), 1u);
        EXPECT_EQ(pPrePlan->getPrePlanDetails(deviceId, 0), 0);
        std::vector<PrePlanBasicInfo_t> plans;
        EXPECT_EQ(pPrePlan->syncGetPrePlanBasicInfos(deviceId, 0, &plans), 0);
        EXPECT_TRUE(plans.empty());
        EXPECT_EQ(pPrePlan->syncLoadPrePlan(deviceId, 0, "plan", 0), 0);
        EXPECT_EQ(pPTZ->ptzOperateDirect(deviceId, 1, 0, 4, false), -1);
        EXPECT_EQ(pPTZ->ptzOperateCamera(deviceId, 1, 0, 4, true), -1);
    }

    Settle();
    EXPECT_EQ(m_events.load(), 0);
    EXPECT_EQ(m_sourceFailures.load(), 1);
    EXPECT_EQ(m_wallFailures.load(), platform ? 0 : 1);
    EXPECT_EQ(m_combineFailures.load(), 1);
    EXPECT_EQ(m_settingFailures.load(), 11);
}

INSTANTIATE_TEST_SUITE_P(Devices, NoBackEndTest,
                         ::testing::Values(Row{"unknown_id", "", 0}, Row{"class_15_device", "10.2.0.2", kNetDevice},
                                           Row{"class_0_device", "10.2.0.3", kNetDevice},
                                           Row{"video_platform", "10.2.0.50", 4}),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace
