// After the page gives up on a request (its wait ran out and the operator was
// told), the device may still carry it out and answer late. Nothing of it
// may then land on what the operator put in its place: the block takes
// nothing more while the device still holds the request (a press on it waits
// and is told so), a late answer is never applied as if on time (the block is
// read again, so page and device agree once it settled), and a logout of the
// device ends a request it never ends. The page's own reads are never told
// to the operator as if the operator had asked them. Each test makes the
// device late only through the simulator's gates, shortens the page's wait
// for the give-up alone, acts as the operator and judges the device's state
// and the canvas.
#include "RequestAnswersFixture.h"

#include <formkit/base/NxKitTime.h>
#include <simworld/SimControl.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>

using velmora::sim::SimControl;
using namespace CanvasDriver;

namespace {

// The page waits 10 s for a window request: 0.5 s here, for the give-up only.
constexpr double kShortWait = 0.05;

class GivenUpRequests : public RequestAnswers {
public:
    void ClickWindow(int screen, int window)
    {
        QMdiSubWindow* sub = WindowWidget(Canvas(), screen, window);
        ASSERT_NE(sub, nullptr);
        QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->rect().center());
    }
    // The page gives up on the request it holds at the device: told, then
    // the operator's time runs at its own pace again.
    void WaitForTheGiveUp(const QString& told)
    {
        EXPECT_TRUE(WaitFor([&] { return Told(told); })) << AllTold();
        NXGUI::SetKitTimeScale(1.0);
    }
    // A page that lets what the operator asks next reach the device ahead of
    // the request the device holds does it now.
    void LetItOvertakeIfItMay(const std::function<bool()>& done) { WaitFor(done, 500); }
    // Whether any window of the bottom-right block lists that channel in its
    // tour on the decoder.
    static bool DecoderToursChannel(int channel)
    {
        for (const QJsonValue& w : BlockWindows("decoder-hall", "hall-br"))
            for (const QJsonValue& entry : w.toObject().value("tour").toArray())
                if (entry.toObject().value("channel").toInt(-1) == channel)
                    return true;
        return false;
    }
    // A camera 3 dropped on the empty bottom-right block, whose open the
    // decoder does and then holds its answer past the page's wait; the read
    // after the give-up shows the window it opened, and the operator closes it.
    void DropAndCloseWhileTheOpenIsHeld()
    {
        OpenHallSettled();
        NXGUI::SetKitTimeScale(kShortWait);
        SimControl::holdCalls("VQNET_OperateSplit", true, "decoder-hall", 1);
        ASSERT_TRUE(DropCamera(3));
        ASSERT_TRUE(WaitHeld("VQNET_OperateSplit"));
        WaitForTheGiveUp("The device did not answer opening a window in time.");
        ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(Screen()) == 1 && Settled(); })) << AllTold();
        QTest::qWait(200); // the reads that follow the wall's
        CloseByTitle(Screen(), 0);
        EXPECT_TRUE(Told("The device has not yet finished what was asked of this block before: closing Window 1 "
                         "waits for it."))
            << AllTold();
    }
};

} // namespace

// Item 1: the open's late answer never takes the camera dropped for it to
// the window the operator's later drop opened under the same id.
TEST_F(GivenUpRequests, ALateOpenNeverLandsItsCameraOnTheNewerWindow)
{
    ASSERT_NO_FATAL_FAILURE(DropAndCloseWhileTheOpenIsHeld());
    ASSERT_TRUE(DropCamera(5));
    LetItOvertakeIfItMay([&] { return DecoderChannel() == 5; });
    EXPECT_EQ(BlockWindows("decoder-hall", "hall-br").size(), 1) << "the close reached the decoder before the open ended";
    SimControl::releaseCalls("VQNET_OperateSplit");

    EXPECT_TRUE(WaitFor([&] { return DecoderChannel() == 5 && PageChannel() == 5 && AllSettled(); }))
        << "decoder " << DecoderChannel() << ", page " << PageChannel() << "; " << AllTold();
    QTest::qWait(300); // any late answer or notice
    EXPECT_EQ(DecoderChannel(), 5);
    EXPECT_EQ(PageChannel(), 5);
    EXPECT_FALSE(DecoderToursChannel(3)) << velmora::sim::SimControl::wallsJson("decoder-hall");
    EXPECT_FALSE(Told("Set WindowSource failed!")) << AllTold();
}

// Item 2: the same late answer, with nothing dropped after the close, puts
// back no window the decoder no longer holds, and tells no failure.
TEST_F(GivenUpRequests, ALateOpenPutsBackNoWindowTheDecoderClosed)
{
    ASSERT_NO_FATAL_FAILURE(DropAndCloseWhileTheOpenIsHeld());
    LetItOvertakeIfItMay([&] { return BlockWindows("decoder-hall", "hall-br").isEmpty(); });
    SimControl::releaseCalls("VQNET_OperateSplit");

    EXPECT_TRUE(WaitFor([&] {
        return BlockWindows("decoder-hall", "hall-br").isEmpty() && Canvas()->GetWindowCount(Screen()) == 0 &&
               AllSettled();
    })) << "decoder " << BlockWindows("decoder-hall", "hall-br").size() << ", canvas "
        << Canvas()->GetWindowCount(Screen()) << "; " << AllTold();
    QTest::qWait(300);
    EXPECT_TRUE(BlockWindows("decoder-hall", "hall-br").isEmpty());
    EXPECT_EQ(Canvas()->GetWindowCount(Screen()), 0);
    EXPECT_EQ(Canvas()->PendingDrops(), 0);
    EXPECT_FALSE(Told("Set WindowSource failed!")) << AllTold();
}

// Items 3 and 9: window 0's source read (the page's own, made as the
// operator clicks the window) is held past the page's wait; meanwhile the
// operator clicks window 1, whose raise waits behind the read. Neither the
// give-up nor the wait names the read to the operator. Another console then
// shows the hall's camera 7 in window 0; the read's late answer, from before,
// never undoes it on the page.
TEST_F(GivenUpRequests, ALateSourceReadNeverUndoesANewerCameraAndIsNotTold)
{
    OpenHallSettled();
    ASSERT_NO_FATAL_FAILURE(ClickWindow(Top(), Canvas()->FindWindowIndex(Top(), 1)));
    ASSERT_TRUE(WaitFor([&] { return AllSettled(); }));
    QTest::qWait(200);
    QSignalSpy givenUp(Canvas(), &QTvWallOperateWidget::sgnRequestGivenUp);
    NXGUI::SetKitTimeScale(kShortWait);
    SimControl::holdCalls("VQNET_GetSplitSource", true, "decoder-hall", 1);
    ASSERT_NO_FATAL_FAILURE(ClickWindow(Top(), Canvas()->FindWindowIndex(Top(), 0)));
    ASSERT_TRUE(WaitHeld("VQNET_GetSplitSource"));
    ASSERT_NO_FATAL_FAILURE(ClickWindow(Top(), Canvas()->FindWindowIndex(Top(), 1)));
    ASSERT_TRUE(WaitFor([&] { return givenUp.count() >= 1; }));
    QTest::qWait(100); // what the page says of it
    NXGUI::SetKitTimeScale(1.0);
    EXPECT_FALSE(ToldAnything("reading Window")) << AllTold();

    const std::string blocks = R"([{"id": "hall-top", "windows": [
        {"id": 0, "rect": [0, 0, 4096, 8192],
         "source": {"address": "192.168.10.21", "port": 37777, "user": "admin", "password": "admin123",
                    "channel": 7}},
        {"id": 1, "rect": [4096, 0, 8192, 8192],
         "source": {"address": "192.168.10.102", "port": 80, "user": "admin", "password": "cam12345",
                    "channel": 1, "deviceName": "Yard camera"}}]}])";
    std::string error;
    ASSERT_TRUE(SimControl::changeScene("decoder-hall", 0, blocks, &error)) << error;
    auto pageChannel = [&] {
        Panolink::WindowSource_t source;
        m_page->WindowRegistry()->GetWindowSource(m_hall, "hall-top", 0, source);
        return source.enabled ? source.channelB : -1;
    };
    ASSERT_TRUE(WaitFor([&] { return pageChannel() == 7; })) << "the notice never reached the page";
    SimControl::releaseCalls("VQNET_GetSplitSource");

    EXPECT_TRUE(WaitFor([&] { return AllSettled(); })) << AllTold();
    QTest::qWait(300); // any late answer
    EXPECT_EQ(TopChannel(0), 7);
    EXPECT_EQ(pageChannel(), 7) << "the late read put back the camera of before";
    EXPECT_FALSE(ToldAnything("reading Window")) << AllTold();
}

// Item 4: a move the decoder takes only after the page gave it up is made
// on the window it was asked for: the operator's close and the camera
// dropped where the window stood wait for it, and the camera's window stays
// where it was dropped.
TEST_F(GivenUpRequests, ALateMoveNeverMovesTheWindowOpenedUnderItsId)
{
    OpenHallSettled();
    const QJsonArray cell = TopWindow(0).value("rect").toArray();
    ASSERT_EQ(cell, (QJsonArray{0, 0, 4096, 8192}));
    NXGUI::SetKitTimeScale(kShortWait);
    SimControl::holdCalls("VQNET_SetSplitWindowRect", false, "decoder-hall", 1);
    DragWindow(Canvas(), Top(), Canvas()->FindWindowIndex(Top(), 0), QPoint(40, 0));
    ASSERT_TRUE(WaitHeld("VQNET_SetSplitWindowRect"));
    WaitForTheGiveUp("The device did not answer moving Window 1 in time.");
    ASSERT_TRUE(WaitFor([&] { return Canvas()->FindWindowIndex(Top(), 0) >= 0 && Settled(); }));
    QTest::qWait(200); // the reads that follow the wall's
    CloseByTitle(Top(), Canvas()->FindWindowIndex(Top(), 0));
    EXPECT_TRUE(Told("The device has not yet finished what was asked of this block before: closing Window 1 "
                     "waits for it."))
        << AllTold();
    ASSERT_TRUE(DropCameraTopLeft(4));
    LetItOvertakeIfItMay([&] { return TopChannel(0) == 4; });
    SimControl::releaseCalls("VQNET_SetSplitWindowRect");

    EXPECT_TRUE(WaitFor([&] { return TopChannel(0) == 4 && Canvas()->PendingDrops() == 0 && AllSettled(); }))
        << "channel " << TopChannel(0) << "; " << AllTold();
    QTest::qWait(300);
    EXPECT_EQ(TopWindow(0).value("rect").toArray(), cell) << velmora::sim::SimControl::wallsJson("decoder-hall");
    EXPECT_EQ(TopCanvasRect(0), cell);
}

namespace {

class GivenUpOnThePlatform : public OnThePlatform {
public:
    static QJsonObject CityWindow(int windowId)
    {
        for (const QJsonValue& w : CityScreenWindows(3))
            if (w.toObject().value("id").toInt() == windowId)
                return w.toObject();
        return {};
    }
};

} // namespace

// Item 5: the same on the video platform, which sends no scene notice: the
// move held there past the page's wait is made on the window it was asked
// for; the close and the camera dropped in its place wait for it; platform
// and canvas then agree on where the camera's window stands.
TEST_F(GivenUpOnThePlatform, ALateMoveNeverMovesTheWindowOpenedInItsPlace)
{
    ShowCity();
    ASSERT_TRUE(DropCamera(1, 0.25));
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(m_wide) == 1 && AllSettled(); }));
    QTest::qWait(100);
    const QJsonArray cell = PlatformWindow(0).value("rect").toArray();
    ASSERT_EQ(cell.size(), 4);
    const int firstId = Canvas()->GetWindowUserData(m_wide, 0).toInt();
    const std::string move = "ZEKSDK_MapToTVWallEx:6";
    NXGUI::SetKitTimeScale(kShortWait);
    SimControl::holdCalls(move, false, "platform-city", 1);
    DragWindow(Canvas(), m_wide, 0, QPoint(40, 0));
    ASSERT_TRUE(WaitHeld(move));
    EXPECT_TRUE(WaitFor([&] {
        return Told(QString("The device did not answer moving %1 in time.")
                        .arg(QTvWallOperateWidget::WindowLabel(firstId)));
    })) << AllTold();
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(m_wide) == 1 && Settled(); }));
    QTest::qWait(200); // the reads that follow the wall's
    ASSERT_TRUE(ClickTitleButton(Canvas(), m_wide, 0, "pWindowCloseBtn"));
    ASSERT_TRUE(DropCamera(2, 0.25));
    // Still on the short wait: a page that lets the block go once it gave up
    // sends the close and the open now, while the platform holds the move.
    WaitFor([&] { return CityWindow(firstId).value("rect").toArray() != cell; }, 1500);
    NXGUI::SetKitTimeScale(1.0);
    EXPECT_EQ(CityWindow(firstId).value("rect").toArray(), cell) << "the close or the open reached the platform first";
    SimControl::releaseCalls(move);

    EXPECT_TRUE(WaitFor([&] {
        return Canvas()->PendingDrops() == 0 && Canvas()->GetWindowCount(m_wide) == 1 &&
               CityScreenWindows(3).size() == 1 && AllSettled();
    })) << AllTold();
    QTest::qWait(300);
    ASSERT_EQ(CityScreenWindows(3).size(), 1) << velmora::sim::SimControl::platformWallsJson("platform-city");
    const QJsonObject shown = PlatformWindow(0);
    ASSERT_FALSE(shown.isEmpty()) << "the canvas shows a window the platform does not hold";
    EXPECT_EQ(shown.value("rect").toArray(), cell) << velmora::sim::SimControl::platformWallsJson("platform-city");
    NXGUI::StructScaleRect scale;
    Canvas()->GetWindowScale(m_wide, 0, scale);
    EXPECT_NEAR(scale.dLeft, shown.value("rect").toArray().at(0).toDouble() / 100, 0.002);
}
