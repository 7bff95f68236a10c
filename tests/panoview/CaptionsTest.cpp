// Captions on the hall decoder (model QUILLON: six captions of each kind a
// screen) through the page's caption slots and the decoder's real answers.
#include "PageFixture.h"

#include "canvas/QTvWallOperateWidget.h"

#include <foundation/EventBus.h>
#include <simworld/SimControl.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using velmora::sim::SimControl;

namespace {

class CaptionsTest : public PageFixture {
public:
    QJsonArray TopCaptions() { return HallBlock("hall-top").value("captions").toArray(); }
};

Panolink::OSDInfo_t Caption(int left, int top, int right, int bottom, int kind = 0)
{
    Panolink::OSDInfo_t caption;
    caption.enable = true;
    caption.text = "Notice";
    caption.type = static_cast<unsigned char>(kind);
    caption.backRect = {left, top, right, bottom};
    caption.fontRect = caption.backRect;
    return caption;
}

} // namespace

TEST_F(CaptionsTest, TheDecodersLimitsRefuseWithToasts)
{
    OpenHall();
    struct Case {
        std::vector<Panolink::OSDInfo_t> captions;
        const char* toast;
    };
    const Case cases[] = {
        {std::vector<Panolink::OSDInfo_t>(7, Caption(0, 0, 1000, 1000)), "Exceed max led count."},
        {{Caption(2000, 0, 6000, 2000, 2)}, "Time led should in 1 screen"},
    };
    for (const Case& c : cases) {
        const QJsonArray before = TopCaptions();
        const int toasts = m_toasts.Toasts().size();
        m_page->OnOSDChanged("hall-top", c.captions);
        ASSERT_EQ(m_toasts.Toasts().size(), toasts + 1) << c.toast;
        EXPECT_EQ(m_toasts.Toasts().last().first, c.toast);
        QTest::qWait(50);
        EXPECT_EQ(TopCaptions(), before) << c.toast;
    }
}

// A wall device the device manager no longer knows (deleted while shown)
// takes eight captions of each kind.
TEST_F(CaptionsTest, AnUnknownDeviceTakesEightCaptions)
{
    OpenHall();
    auto device = m_devices->FindDevice(m_hall).lock();
    ASSERT_TRUE(device);
    const long long uniqueId = device->GetUniqueId();
    device.reset();
    ASSERT_TRUE(m_devices->DeleteDevice(uniqueId));
    ASSERT_TRUE(WaitFor([this] { return !m_devices->FindDevice(m_hall).lock(); }));
    QTest::qWait(50);
    const int toasts = m_toasts.Toasts().size();
    m_page->OnOSDChanged("hall-top", std::vector<Panolink::OSDInfo_t>(9, Caption(0, 0, 1000, 1000)));
    ASSERT_EQ(m_toasts.Toasts().size(), toasts + 1);
    EXPECT_EQ(m_toasts.Toasts().last().first, "Exceed max led count.");
    m_page->OnOSDChanged("hall-top", std::vector<Panolink::OSDInfo_t>(8, Caption(0, 0, 1000, 1000)));
    // Eight time captions, each inside one cell, pass too.
    m_page->OnOSDChanged("hall-top", std::vector<Panolink::OSDInfo_t>(8, Caption(0, 0, 1000, 1000, 2)));
    m_page->OnOSDChanged("hall-top", std::vector<Panolink::OSDInfo_t>(9, Caption(0, 0, 1000, 1000, 2)));
    EXPECT_EQ(m_toasts.Toasts().size(), toasts + 2);
    EXPECT_EQ(m_toasts.Toasts().last().first, "Exceed max led count.");
}

TEST_F(CaptionsTest, AnEdgePastTheScreenIsSentAsTheScreensEdge)
{
    OpenHall();
    m_page->OnOSDChanged("hall-top", {Caption(100, 100, 9000, 9000)});
    ASSERT_TRUE(WaitFor([this] {
        // The decoder keeps six caption places; the first holds the caption, its
        // edge at the screen's edge (the decoder's own last unit is 8191).
        const QJsonArray rect = TopCaptions().at(0).toObject().value("backRect").toArray();
        return rect.size() == 4 && rect.at(0).toInt() == 100 && rect.at(2).toInt() >= 8191 && rect.at(2).toInt() <= 8192;
    })) << SimControl::wallsJson("decoder-hall");
    // The answer is read back onto the canvas.
    std::vector<Panolink::OSDInfo_t> shown;
    ASSERT_TRUE(WaitFor([&] {
        shown.clear();
        return Canvas()->GetScreenCaptions("hall-top", shown) && !shown.empty() && shown[0].backRect.left == 100 &&
               shown[0].backRect.right <= 8192;
    }));
}

TEST_F(CaptionsTest, ClosingACaptionOfTenDoesNothing)
{
    OpenHall();
    Panolink::ITVWall::GetOSDEvent ten;
    ten.deviceId = m_hall;
    ten.compositeId = "hall-top";
    ten.success = true;
    ten.captions = std::vector<Panolink::OSDInfo_t>(10, Caption(0, 0, 1000, 1000));
    m_bus->GetEventBus()->Publish(ten);
    std::vector<Panolink::OSDInfo_t> shown;
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetScreenCaptions("hall-top", shown) && shown.size() == 10; }));
    const QJsonArray before = TopCaptions();
    m_page->OnOSDEvent(Canvas()->FindScreenIndex("hall-top"), 0, 0);
    QTest::qWait(50);
    EXPECT_EQ(TopCaptions(), before);
    Canvas()->GetScreenCaptions("hall-top", shown);
    EXPECT_EQ(shown.size(), 10u);
}
