// A camera dropped on the hall decoder's empty bottom-right screen while the
// wall is read again (the operator's refresh): the read and the drop's
// requests answer side by side, and the decoder's notices come between them.
// Whatever order they come in, the new window ends showing the camera on the
// canvas and in the page's registry (its menu offers "Close Channel" and
// "Channel List"), as the decoder holds it.
#include "CanvasDriver.h"
#include "PageFixture.h"

#include "canvas/QTvWallManager.h"
#include "canvas/QTvWallOperateWidget.h"
#include "dragdrop/LiveObjects.h"

#include <simworld/SimControl.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

using velmora::sim::SimControl;
using namespace CanvasDriver;

namespace {

constexpr int kCamera = 6;

// Which of the drop's calls the decoder holds while the wall is read again.
struct HeldDrop {
    const char* name;
    const char* call;    // the drop's call held
    bool afterWork;        // held once done on the decoder, before its answer
    bool readAnswersFirst; // the refresh's answer comes before the held call's
};

void PrintTo(const HeldDrop& c, std::ostream* os)
{
    *os << c.name;
}

class DropDuringRead : public PageFixture, public ::testing::WithParamInterface<HeldDrop> {
public:
    void TearDown() override
    {
        for (const char* call : {"VQNET_OperateSplit", "VQNET_SetSplitSource", "VQNET_GetMonitorWallScene"})
            SimControl::releaseCalls(call);
        PageFixture::TearDown();
    }
    int Screen() { return Canvas()->FindScreenIndex("hall-br"); }
    // The channel the decoder shows in the bottom-right block's only window (-1: none).
    int DecoderChannel()
    {
        const QJsonArray walls = QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson("decoder-hall")))
                                     .object()
                                     .value("walls")
                                     .toArray();
        for (const QJsonValue& b : walls.at(0).toObject().value("blocks").toArray())
            if (b.toObject().value("id").toString() == "hall-br") {
                const QJsonArray windows = b.toObject().value("windows").toArray();
                return windows.size() == 1
                           ? windows.at(0).toObject().value("source").toObject().value("channel").toInt(-1)
                           : -1;
            }
        return -1;
    }
    // What the page holds of the new window: its registry's channel and its text on the canvas.
    int PageChannel()
    {
        if (Canvas()->GetWindowCount(Screen()) != 1)
            return -1;
        Panolink::WindowSource_t source;
        m_page->WindowRegistry()->GetWindowSource(m_hall, "hall-br", Canvas()->GetWindowUserData(Screen(), 0).toInt(),
                                                  source);
        return source.enabled ? source.channelB : -1;
    }
    QString PageText()
    {
        // The kit gives a window the text it draws as its tip too (its window
        // class has no type information outside the kit to cast to).
        QMdiSubWindow* window = WindowWidget(Canvas(), Screen(), 0);
        return window ? window->toolTip() : QString();
    }
};

TEST_P(DropDuringRead, TheNewWindowShowsTheDroppedCameraAsTheDecoderDoes)
{
    OpenHall();
    const HeldDrop& held = GetParam();
    SimControl::holdCalls(held.call, held.afterWork, "decoder-hall", 1);
    TestTree tree;
    tree.Choose(tree.AddChannel(m_hall, kCamera));
    const auto mime = Mime(Panoview::kTreeDragFormat, tree.Payload());
    ASSERT_TRUE(DropOnScreen(Canvas(), Screen(), ScreenArea(Canvas(), Screen())->viewport()->rect().center(), mime.get()));
    // The set is asked for only once the page has the open's answer: the page's events go on meanwhile.
    ASSERT_TRUE(WaitFor([&] { return SimControl::waitForHeldCalls(held.call, 1, 0); }));

    // The refresh reads the wall as the decoder holds it now, and waits with
    // what it read until the drop's call has answered; the page meanwhile
    // shows its busy indicator (a loop of its own, in which this runs).
    SimControl::holdCalls("VQNET_GetMonitorWallScene", true, "decoder-hall", 1);
    bool read = false;
    bool taken = false;
    QTimer::singleShot(0, m_page, [&] {
        read = SimControl::waitForHeldCalls("VQNET_GetMonitorWallScene", 1, kWaitMs);
        if (!held.readAnswersFirst) {
            SimControl::releaseCalls(held.call);
            taken = WaitFor([&] { return DecoderChannel() == kCamera; });
            QTest::qWait(150); // the answers and the decoder's notices of the drop
        }
        SimControl::releaseCalls("VQNET_GetMonitorWallScene");
    });
    PressTool("Refresh");
    ASSERT_TRUE(read) << "the refresh did not read the wall";
    if (held.readAnswersFirst) {
        SimControl::releaseCalls(held.call);
        taken = WaitFor([&] { return DecoderChannel() == kCamera; });
    }
    ASSERT_TRUE(taken) << "the decoder never took the camera";
    ASSERT_TRUE(WaitShown());

    EXPECT_TRUE(WaitFor([&] { return PageChannel() == kCamera && !PageText().isEmpty(); }))
        << "the page holds channel " << PageChannel() << ", text \"" << PageText().toStdString() << '"';
    QTest::qWait(150);
    EXPECT_EQ(PageChannel(), DecoderChannel());
    EXPECT_FALSE(PageText().isEmpty());
    EXPECT_EQ(Canvas()->PendingDrops(), 0);
    if (Canvas()->GetWindowCount(Screen()) == 1) {
        for (const auto& [number, enabled] : WindowMenuRows(Canvas(), Screen(), 0))
            EXPECT_TRUE(enabled) << "menu row " << number;
    }
}

INSTANTIATE_TEST_SUITE_P(
    DropDuringRead, DropDuringRead,
    ::testing::Values(
        // The window is open on the decoder, its camera not yet set: the read
        // sees it empty and answers after the camera was set.
        HeldDrop{"ReadBeforeTheCameraIsSet", "VQNET_SetSplitSource", false, false},
        // The same while the open's answer is held: the camera is set after
        // the open's answer, before the read's.
        HeldDrop{"ReadBeforeTheOpenAnswers", "VQNET_OperateSplit", true, false},
        // The read answers first and shows the window empty; the open's
        // answer after it still brings the dropped camera.
        HeldDrop{"OpenAnswersAfterTheRead", "VQNET_OperateSplit", true, true}),
    [](const ::testing::TestParamInfo<HeldDrop>& info) { return std::string(info.param.name); });

} // namespace
