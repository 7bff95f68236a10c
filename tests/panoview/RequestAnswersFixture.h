#pragma once

// The page on the hall decoder, or on the city platform, where a test holds
// or fails the device's calls and then judges the page by what the device
// holds: the windows of a decoder's block and of a platform's screen as the
// simulator keeps them, the channel each shows, and cameras dropped as the
// operator drops them.
#include "CanvasDriver.h"
#include "PageFixture.h"

#include "canvas/QTvWallManager.h"
#include "canvas/QTvWallOperateWidget.h"
#include "dragdrop/LiveObjects.h"
#include "selector/QTvWallNavWidget.h"

#include <simworld/SimControl.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiSubWindow>
#include <QTest>

#include <QueuedSignalSpy.h>

inline QJsonArray BlockWindows(const std::string& decoderId, const char* block)
{
    const QJsonArray walls =
        QJsonDocument::fromJson(QByteArray::fromStdString(velmora::sim::SimControl::wallsJson(decoderId)))
            .object()
            .value("walls")
            .toArray();
    for (const QJsonValue& b : walls.at(0).toObject().value("blocks").toArray())
        if (b.toObject().value("id").toString() == block)
            return b.toObject().value("windows").toArray();
    return {};
}

class RequestAnswers : public PageFixture {
public:
    void OpenHallSettled()
    {
        OpenHallWithService();
        // The loaded wall's follow-up reads (window records) go to the decoder
        // too: a fault set for the next call must not meet one of them.
        ASSERT_TRUE(WaitFor([&] { return Settled(); }));
        QTest::qWait(300);
    }
    int Screen() { return Canvas()->FindScreenIndex("hall-br"); }
    // The channel the decoder shows in the bottom-right block's only window
    // (-1: no source; -2: not one window).
    int DecoderChannel()
    {
        const QJsonArray windows = BlockWindows("decoder-hall", "hall-br");
        if (windows.size() != 1)
            return -2;
        return windows.at(0).toObject().value("source").toObject().value("channel").toInt(-1);
    }
    // The channel the page holds for that window, by the same rule.
    int PageChannel()
    {
        if (Canvas()->GetWindowCount(Screen()) != 1)
            return -2;
        Panolink::WindowSource_t source;
        m_page->WindowRegistry()->GetWindowSource(m_hall, "hall-br", Canvas()->GetWindowUserData(Screen(), 0).toInt(),
                                                  source);
        return source.enabled ? source.channelB : -1;
    }
    // A camera of the hall decoder dropped on the middle of the bottom-right screen.
    bool DropCamera(int channel)
    {
        CanvasDriver::TestTree tree;
        tree.Choose(tree.AddChannel(m_hall, channel));
        const auto mime = CanvasDriver::Mime(Panoview::kTreeDragFormat, tree.Payload());
        return CanvasDriver::DropOnScreen(
            Canvas(), Screen(), CanvasDriver::ScreenArea(Canvas(), Screen())->viewport()->rect().center(), mime.get());
    }
    bool Settled() { return m_page->PendingAnswers() == 0 && m_page->IsReady(); }
    // Settled, and nothing of the page is out at the device or waits in a block's order.
    bool AllSettled() { return Settled() && Canvas()->Order()->Pending() == 0; }
    // What the operator was told: a text that starts so, one that holds that part, all of it.
    bool Told(const QString& start) const
    {
        for (const QString& text : m_toasts.Texts())
            if (text.startsWith(start))
                return true;
        return false;
    }
    bool ToldAnything(const QString& part) const
    {
        for (const QString& text : m_toasts.Texts())
            if (text.contains(part))
                return true;
        return false;
    }
    std::string AllTold() const { return m_toasts.Texts().join(" | ").toStdString(); }

    // Camera 3 shown in the bottom-right block's window, then that window
    // clicked (from a window of another block) with the decoder holding the
    // answer to its source read. The window's id.
    int HoldTheSourceReadOfACamerasWindow()
    {
        if (!DropCamera(3) || !WaitFor([&] { return DecoderChannel() == 3 && PageChannel() == 3 && Settled(); }))
            return -1;
        QTest::qWait(200); // the decoder's notices of the open
        QMdiSubWindow* other = CanvasDriver::WindowWidget(Canvas(), Top(), 0);
        QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, other->rect().center());
        if (!WaitFor([&] { return Settled() && Canvas()->Order()->Pending() == 0; }))
            return -1;
        QTest::qWait(200);
        const int windowId = Canvas()->GetWindowUserData(Screen(), 0).toInt();
        velmora::sim::SimControl::holdCalls("VQNET_GetSplitSource", true, "decoder-hall", 1);
        QMdiSubWindow* window = CanvasDriver::WindowWidget(Canvas(), Screen(), 0);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, window->rect().center());
        return WaitHeld("VQNET_GetSplitSource") ? windowId : -1;
    }
    // The held source read let go: its answer reaches neither the decoder's
    // window now under that id nor the page's.
    void ReleaseTheSourceReadAndExpectNoSource()
    {
        TestSupport::QueuedSignalSpy sources(m_page.data(), &QTvWallWidget::sgnGetWindowSourceEvent);
        velmora::sim::SimControl::releaseCalls("VQNET_GetSplitSource");
        ASSERT_TRUE(WaitFor([&] { return sources.count() >= 1 && Settled(); }))
            << sources.count() << " answers, " << m_page->PendingAnswers() << " pending, ready " << m_page->IsReady();
        QTest::qWait(200);
        EXPECT_EQ(DecoderChannel(), -1);
        EXPECT_EQ(PageChannel(), -1);
    }

    // The hall's top block: windows 0 (left half) and 1 (right half).
    int Top() { return Canvas()->FindScreenIndex("hall-top"); }
    // The decoder's record of the top block's window of that id.
    static QJsonObject TopWindow(int windowId)
    {
        for (const QJsonValue& w : BlockWindows("decoder-hall", "hall-top"))
            if (w.toObject().value("id").toInt() == windowId)
                return w.toObject();
        return {};
    }
    // Where the canvas shows the top block's window of that id, in the
    // decoder's 8192-unit coordinates.
    QJsonArray TopCanvasRect(int windowId)
    {
        NXGUI::StructScaleRect scale;
        Canvas()->GetWindowScale(Top(), Canvas()->FindWindowIndex(Top(), windowId), scale);
        return QJsonArray{static_cast<int>(scale.dLeft * 8192 + 0.5), static_cast<int>(scale.dTop * 8192 + 0.5),
                          static_cast<int>(scale.dRight * 8192 + 0.5), static_cast<int>(scale.dBottom * 8192 + 0.5)};
    }
    static int TopChannel(int windowId)
    {
        return TopWindow(windowId).value("source").toObject().value("channel").toInt(-1);
    }
    // The operator closes the window at that index by its title button.
    void CloseByTitle(int screen, int window)
    {
        ASSERT_TRUE(CanvasDriver::ClickTitleButton(Canvas(), screen, window, "pWindowCloseBtn"));
    }
    // A camera of the hall decoder dropped on the left half of the top block.
    bool DropCameraTopLeft(int channel)
    {
        CanvasDriver::TestTree tree;
        tree.Choose(tree.AddChannel(m_hall, channel));
        const auto mime = CanvasDriver::Mime(Panoview::kTreeDragFormat, tree.Payload());
        const QRect area = CanvasDriver::ScreenArea(Canvas(), Top())->viewport()->rect();
        return CanvasDriver::DropOnScreen(Canvas(), Top(), QPoint(area.width() / 4, area.height() / 2), mime.get());
    }
};

inline QJsonArray CityScreenWindows(int screenId)
{
    const QJsonObject city =
        QJsonDocument::fromJson(QByteArray::fromStdString(velmora::sim::SimControl::platformWallsJson("platform-city")))
            .object();
    for (const QJsonValue& s : city.value("walls").toArray().at(0).toObject().value("screens").toArray())
        if (s.toObject().value("id").toInt() == screenId)
            return s.toObject().value("windows").toArray();
    return {};
}

// The city platform's wall shown, with the canvas's index of its wide screen
// (platform screen 3), which holds no window yet.
class OnThePlatform : public RequestAnswers {
public:
    void ShowCity()
    {
        OpenPage();
        ASSERT_TRUE(m_devices->AddDevice("City platform", kCityIp, 443, "system", "platform123", 4));
        ASSERT_TRUE(WaitFor([this] { return Selector()->Buttons().size() == 1 && DeviceIdOf(kCityIp) > 0; }));
        m_city = DeviceIdOf(kCityIp);
        ASSERT_TRUE(ShowWall(Selector()->Buttons().front()));
        for (int i = 0; i < Canvas()->GetScreenCount(); ++i) {
            NXGUI::StructScaleRect scale;
            if (Canvas()->GetScreenScale(i, scale) && scale.dRight - scale.dLeft > 0.75)
                m_wide = i;
        }
        ASSERT_GE(m_wide, 0);
        ASSERT_EQ(Canvas()->GetWindowCount(m_wide), 0);
    }
    // A platform camera dropped on the wide screen, at that share of its width.
    bool DropCamera(int channel, double across)
    {
        CanvasDriver::TestTree tree;
        tree.Choose(tree.AddChannel(m_city, channel));
        const auto mime = CanvasDriver::Mime(Panoview::kTreeDragFormat, tree.Payload());
        const QRect area = CanvasDriver::ScreenArea(Canvas(), m_wide)->viewport()->rect();
        return CanvasDriver::DropOnScreen(
            Canvas(), m_wide, QPoint(static_cast<int>(area.width() * across), area.height() / 2), mime.get());
    }
    // The platform's record of the window the canvas shows at that index.
    QJsonObject PlatformWindow(int window)
    {
        const int id = Canvas()->GetWindowUserData(m_wide, window).toInt();
        for (const QJsonValue& w : CityScreenWindows(3))
            if (w.toObject().value("id").toInt() == id)
                return w.toObject();
        return {};
    }

    long m_city = 0;
    int m_wide = -1;
};
