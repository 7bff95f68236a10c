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
#include "GivenUpFixture.h"

#include "settings/DecodePolicyWidget.h"
#include "settings/SliderEx.h"

#include <formkit/base/NxKitTime.h>
#include <simworld/SimControl.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using velmora::sim::SimControl;
using namespace CanvasDriver;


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

// ------------------------------------------------------------------ the decode-policy panel

namespace {

// The decode-policy panel opened by its button on window 0 of the top block,
// for which the decoder holds policy 200. The panel's reads and writes take
// their place in the block's order as the page's do.
class LatePolicyAnswers : public GivenUpRequests {
public:
    // Another console sets window 0's decode policy.
    static bool SetPolicyElsewhere(int policy)
    {
        QJsonObject block;
        for (const QJsonValue& b : QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson("decoder-hall")))
                                       .object()
                                       .value("walls")
                                       .toArray()
                                       .at(0)
                                       .toObject()
                                       .value("blocks")
                                       .toArray())
            if (b.toObject().value("id").toString() == "hall-top")
                block = b.toObject();
        QJsonArray windows;
        for (const QJsonValue& w : block.value("windows").toArray()) {
            QJsonObject window = w.toObject();
            if (window.value("id").toInt() == 0)
                window.insert("decodePolicy", policy);
            windows.append(window);
        }
        block.insert("windows", windows);
        std::string error;
        const bool changed =
            SimControl::changeScene("decoder-hall", 0, QJsonDocument(QJsonArray{block}).toJson().toStdString(), &error);
        EXPECT_TRUE(changed) << error;
        return changed;
    }
    static int DecoderPolicy(int windowId) { return TopWindow(windowId).value("decodePolicy").toInt(-1); }
    void OpenHallWithPolicy200()
    {
        OpenHallSettled();
        ASSERT_TRUE(SetPolicyElsewhere(200));
        ASSERT_TRUE(WaitFor([&] { return DecoderPolicy(0) == 200 && AllSettled(); }));
        QTest::qWait(200); // the scene notice
    }
    // The operator clicks window 0 and presses the panel's button.
    DecodePolicyWidget* OpenPolicyOnWindow0()
    {
        ClickWindow(Top(), Canvas()->FindWindowIndex(Top(), 0));
        EXPECT_TRUE(WaitFor([&] { return AllSettled(); }));
        PressTool("DecodePolicy");
        return m_page->DecodePolicyPanel();
    }
    // The panel's read held past the page's wait, the page given up on it.
    DecodePolicyWidget* OpenPolicyWithItsReadGivenUp()
    {
        QSignalSpy givenUp(Canvas(), &QTvWallOperateWidget::sgnRequestGivenUp);
        NXGUI::SetKitTimeScale(kShortWait);
        SimControl::holdCalls("VQNET_GetDecodePolicy", true, "decoder-hall", 1);
        DecodePolicyWidget* panel = OpenPolicyOnWindow0();
        EXPECT_NE(panel, nullptr);
        EXPECT_TRUE(WaitHeld("VQNET_GetDecodePolicy"));
        EXPECT_TRUE(WaitFor([&] { return givenUp.count() >= 1; }));
        NXGUI::SetKitTimeScale(1.0);
        return panel;
    }
};

} // namespace

// The panel's read of window 0 is held past the page's wait; the operator
// closes the panel, closes the window and drops a camera where it stood (the
// decoder opens it as window 0, with no policy of its own). The read's late
// answer, the old window's 200, is never shown; the panel opened on the new
// window shows what the decoder holds for it.
TEST_F(LatePolicyAnswers, ALateReadNeverShowsOnTheWindowOpenedUnderItsId)
{
    ASSERT_NO_FATAL_FAILURE(OpenHallWithPolicy200());
    DecodePolicyWidget* panel = OpenPolicyWithItsReadGivenUp();
    ASSERT_NE(panel, nullptr);
    QTest::keyClick(panel, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !panel->isVisible() && Settled(); }));
    CloseByTitle(Top(), Canvas()->FindWindowIndex(Top(), 0));
    ASSERT_TRUE(DropCameraTopLeft(4));
    SimControl::releaseCalls("VQNET_GetDecodePolicy");

    ASSERT_TRUE(WaitFor([&] { return TopChannel(0) == 4 && Canvas()->PendingDrops() == 0 && AllSettled(); }))
        << "channel " << TopChannel(0) << "; " << AllTold();
    QTest::qWait(300); // any late answer
    EXPECT_EQ(DecoderPolicy(0), 0);
    EXPECT_FALSE(panel->isVisible()) << "the late answer showed the panel again";
    EXPECT_NE(panel->Slider()->value(), 200) << "the panel shows the closed window's policy";

    ASSERT_EQ(OpenPolicyOnWindow0(), panel);
    EXPECT_TRUE(WaitFor([&] { return panel->isVisible() && AllSettled(); }));
    QTest::qWait(100);
    EXPECT_EQ(panel->Slider()->value(), panel->Slider()->minimum()) << "the decoder holds no policy for the window";
}

// The panel stays open on window 0 while its read, or a write of a step, is
// held past the page's wait; meanwhile another console sets the window's
// policy to 300. The late answer is not applied (a read's tells of 200, a
// write's of the step): the panel reads the decoder again and shows 300,
// and the page reads the wall again.
struct LatePolicyCall {
    const char* name;
    bool write;
};

void PrintTo(const LatePolicyCall& c, std::ostream* os)
{
    *os << c.name;
}

class ALatePolicyAnswer : public LatePolicyAnswers, public ::testing::WithParamInterface<LatePolicyCall> {};

TEST_P(ALatePolicyAnswer, HasTheOpenPanelReadTheDecoderAgain)
{
    ASSERT_NO_FATAL_FAILURE(OpenHallWithPolicy200());
    DecodePolicyWidget* panel = nullptr;
    const char* call = GetParam().write ? "VQNET_SetDecodePolicy" : "VQNET_GetDecodePolicy";
    if (GetParam().write) {
        panel = OpenPolicyOnWindow0();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(WaitFor([&] { return panel->isVisible() && panel->Slider()->value() == 200 && AllSettled(); }));
        NXGUI::SetKitTimeScale(kShortWait);
        SimControl::holdCalls(call, true, "decoder-hall", 1);
        QTest::mouseClick(panel->StepUpButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitHeld(call));
        WaitForTheGiveUp("The device did not answer the decode policy of Window 1 in time.");
        ASSERT_EQ(DecoderPolicy(0), 201);
    } else {
        panel = OpenPolicyWithItsReadGivenUp();
        ASSERT_NE(panel, nullptr);
    }
    ASSERT_TRUE(WaitFor([&] { return Settled(); }));
    ASSERT_TRUE(SetPolicyElsewhere(300));
    ASSERT_TRUE(WaitFor([&] { return DecoderPolicy(0) == 300; }));
    QTest::qWait(200); // the scene notice
    TestSupport::QueuedSignalSpy scenes(m_page.data(), &QTvWallWidget::sgnGetTVWallSceneEvent);
    SimControl::releaseCalls(call);

    EXPECT_TRUE(WaitFor([&] { return panel->Slider()->value() == 300 && AllSettled(); }))
        << "the panel shows " << panel->Slider()->value() << "; " << AllTold();
    // As after any late answer, the page reads the wall again.
    EXPECT_TRUE(WaitFor([&] { return scenes.count() >= 1; }, 3000)) << "the wall was not read again";
    QTest::qWait(200);
    EXPECT_EQ(panel->Slider()->value(), 300);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(DecoderPolicy(0), 300);
    EXPECT_FALSE(Told("Setting the decode policy failed!")) << AllTold();
}

INSTANTIATE_TEST_SUITE_P(Calls, ALatePolicyAnswer,
                         ::testing::Values(LatePolicyCall{"Read", false}, LatePolicyCall{"Write", true}),
                         [](const ::testing::TestParamInfo<LatePolicyCall>& info) {
                             return std::string(info.param.name);
                         });
