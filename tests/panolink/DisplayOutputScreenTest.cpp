// Showing the output numbers on a decoder's walls: one event from a pool
// worker for every request; on a device the device SDK does not serve it is
// the failure, with no device asked.

#include "PanolinkFixture.h"

#include <foundation/EventBus.h>
#include <foundation/TaskPool.h>
#include <services/tvwall/ITVWall.h>
#include <simworld/SimControl.h>
#include <vqnetsdk/VqNetErrors.h>

#include <log4cpp/Category.hh>
#include <log4cpp/StringQueueAppender.hh>

#include <mutex>
#include <vector>

using namespace Panolink;
using velmora::sim::SimControl;

namespace {

struct Answer {
    ITVWall::DisplayOutputScreenEvent event;
    bool onPoolWorker = false;
};

struct Case {
    const char* name;
    const char* device; // world id, or empty for an id no device has
    int kind;           // how it is logged in
    bool refused;       // the control call fails by injection
    bool show;
    bool served; // the device SDK serves the device
    bool success;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.name;
}

const int kPlatformKind = 4;

class DisplayOutputScreenTest : public PanolinkFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        PanolinkFixture::SetUp();
        Foundation::TaskPool* pPool = m_bus->GetTaskPool();
        m_bus->GetEventBus()->Subscribe<ITVWall::DisplayOutputScreenEvent>(
            [this, pPool](const ITVWall::DisplayOutputScreenEvent& event) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_answers.push_back({event, pPool->IsWorkerThread()});
            });
        m_pLog = new log4cpp::StringQueueAppender("panolink-test");
        log4cpp::Category::getInstance("Velmora").addAppender(m_pLog); // owned by the category
    }

    void TearDown() override
    {
        log4cpp::Category::getInstance("Velmora").removeAppender(m_pLog);
        PanolinkFixture::TearDown();
    }

    // The program log's lines that mention the text.
    std::vector<std::string> LogLines(const std::string& text)
    {
        std::vector<std::string> lines;
        for (auto queue = m_pLog->getQueue(); !queue.empty(); queue.pop())
            if (queue.front().find(text) != std::string::npos)
                lines.push_back(queue.front());
        return lines;
    }

    std::vector<Answer> Answers()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_answers;
    }

    bool NumbersShown(const std::string& device)
    {
        velmora::sim::SimDecoder decoder;
        EXPECT_TRUE(SimControl::decoder(device, &decoder));
        return decoder.showOutputNumbers;
    }

    std::mutex m_mutex;
    std::vector<Answer> m_answers;
    log4cpp::StringQueueAppender* m_pLog = nullptr;
};

TEST_P(DisplayOutputScreenTest, AnswersOnceWhenTheDeviceSdkServes)
{
    const Case& c = GetParam();
    long deviceId = 0x0fffff00L; // no device has it
    if (*c.device)
        deviceId = c.kind == kPlatformKind ? LoginPlatform(c.device) : LoginDecoder(c.device, c.kind);
    auto* pTVWall = dynamic_cast<ITVWall*>(m_tvWall->getFuncMdl(SDK_FUNC_TVWALL));
    ASSERT_NE(pTVWall, nullptr);
    if (!c.show && c.served) {
        // Hiding is seen only on numbers that were shown.
        pTVWall->displayOutputScreen(deviceId, true);
        Settle();
        ASSERT_TRUE(NumbersShown(c.device));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.clear();
    }
    if (c.refused)
        SimControl::failCall("VQNET_ControlDevice", VQ_ERR_BUSY, 1, c.device);
    const bool shownBefore = c.kind != kPlatformKind && *c.device && NumbersShown(c.device);

    EXPECT_EQ(pTVWall->displayOutputScreen(deviceId, c.show), 0);
    Settle(); // every task has run and published

    const std::vector<Answer> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].onPoolWorker);
    EXPECT_EQ(answers[0].event.success, c.success);
    EXPECT_EQ(answers[0].event.deviceId, deviceId);
    EXPECT_EQ(answers[0].event.show, c.show);
    EXPECT_EQ(answers[0].event.errorCode, c.refused ? static_cast<unsigned>(VQ_ERR_BUSY) : 0u);
    if (!c.served) {
        EXPECT_TRUE(LogLines("[CTVWallNetSDK::displayOutputScreen]").empty());
        return;
    }
    EXPECT_EQ(NumbersShown(c.device), c.success ? c.show : shownBefore);
    // A refusal is logged with the device's id and the SDK's error code.
    const std::vector<std::string> failures = LogLines("[CTVWallNetSDK::displayOutputScreen]");
    if (c.success) {
        EXPECT_TRUE(failures.empty());
    } else {
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find("return FALSE, DevID: " + std::to_string(deviceId) + ",show 1 errorCode: [" +
                                   std::to_string(VQ_ERR_BUSY) + "]."),
                  std::string::npos)
            << failures[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, DisplayOutputScreenTest,
                         ::testing::Values(Case{"decoder_shows", "10.2.0.1", kWallDevice, false, true, true, true},
                                           Case{"decoder_hides", "10.2.0.1", kWallDevice, false, false, true, true},
                                           Case{"control_refused", "10.2.0.1", kWallDevice, true, true, true, false},
                                           Case{"unknown_id", "", 0, false, true, false, false},
                                           Case{"class_15_device", "10.2.0.2", kNetDevice, false, true, false, false},
                                           Case{"class_0_device", "10.2.0.3", kNetDevice, false, true, false, false},
                                           Case{"video_platform", "10.2.0.50", kPlatformKind, false, true, false,
                                                false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
