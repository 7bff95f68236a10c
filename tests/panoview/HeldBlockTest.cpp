// What the operator asks of a block while the device holds a request the
// page gave up on waits, told so, whether asked from the window list or a
// window's title bar. Once the device answers late, a request that waited
// reaches only the window it was asked for: one whose window left meanwhile
// (the held split made the block anew, a notice took it away) is not sent,
// and the operator hears why, never a failure of a window that is not there
// nor a change of a window the device opened under its id. A late answer is
// never applied: the wall is read again. Each test makes the device late
// through the simulator's gates, shortens the page's wait for the give-up
// alone, acts as the operator and judges the device's state and the canvas.
#include "GivenUpFixture.h"

#include "split/QScreenSplitWidget.h"
#include "windowlist/QWndMgrWidget.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QPushButton>

#include <ostream>
#include <string>

using velmora::sim::SimControl;

namespace {

constexpr char kSceneWrite[] = "VQNET_SetMonitorWallScene";

class HeldBlock : public GivenUpRequests {
public:
    // The operator chooses the top block (a click on its window 0) and
    // splits it 2x2 from the split tool; the decoder holds the split before
    // making it until the page gives up and has read the wall again.
    void SplitTheTopBlockHeld()
    {
        OpenHallSettled();
        ASSERT_NO_FATAL_FAILURE(ClickWindow(Top(), Canvas()->FindWindowIndex(Top(), 0)));
        ASSERT_TRUE(WaitFor([&] { return AllSettled(); }));
        QTest::qWait(200);
        NXGUI::SetKitTimeScale(kShortWait);
        SimControl::holdCalls(kSceneWrite, false, "decoder-hall", 1);
        PressTool("SplitScreen");
        QScreenSplitWidget* dialog = m_page->SplitDialog();
        ASSERT_TRUE(dialog && dialog->isVisible());
        ASSERT_EQ(dialog->ScreenCombo()->currentText(), "Top");
        m_boxes.Press(TestSupport::MessageBoxScript::First);
        QTest::mouseClick(dialog->findChild<QPushButton*>("pLayout4Btn"), Qt::LeftButton);
        ASSERT_TRUE(WaitHeld(kSceneWrite));
        WaitForTheGiveUp("The device did not answer splitting the block in time.");
        ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(Top()) == 2 && Settled(); })) << AllTold();
        QTest::qWait(200); // the reads that follow the wall's
    }
    // Another console leaves window 0 alone on the top block, on its left
    // half, showing the hall's camera 7; the page shows it.
    void AnotherConsoleLeavesCamera7InWindow0()
    {
        const std::string blocks = R"([{"id": "hall-top", "windows": [
            {"id": 0, "rect": [0, 0, 4096, 8192],
             "source": {"address": "192.168.10.21", "port": 37777, "user": "admin", "password": "admin123",
                        "channel": 7}}]}])";
        std::string error;
        ASSERT_TRUE(SimControl::changeScene("decoder-hall", 0, blocks, &error)) << error;
        ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(Top()) == 1 && RegistryChannel(0) == 7; }))
            << "the notice never reached the page";
    }
    int RegistryChannel(int windowId)
    {
        Panolink::WindowSource_t source;
        m_page->WindowRegistry()->GetWindowSource(m_hall, "hall-top", windowId, source);
        return source.enabled ? source.channelB : -1;
    }
    // The window list's close button of the top block's window of that id.
    void CloseFromTheWindowList(int windowId)
    {
        PressTool("WindowMgr");
        QWndMgrWidget* list = m_page->findChild<QWndMgrWidget*>();
        ASSERT_TRUE(list && list->isVisible());
        const int block = list->ScreenChooser()->findData("hall-top");
        ASSERT_GE(block, 0);
        list->ScreenChooser()->setCurrentIndex(block);
        int row = -1;
        const std::vector<Panolink::WindowInfo_t>& windows = list->ShownScene().windows;
        for (size_t i = 0; i < windows.size(); ++i)
            if (windows[i].windowId == windowId)
                row = static_cast<int>(i);
        ASSERT_GE(row, 0);
        QPushButton* close = list->RowButton(row, "btnDel");
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
    }
    // A camera of the hall decoder dropped on the right half of the top block.
    bool DropCameraTopRight(int channel)
    {
        CanvasDriver::TestTree tree;
        tree.Choose(tree.AddChannel(m_hall, channel));
        const auto mime = CanvasDriver::Mime(Panoview::kTreeDragFormat, tree.Payload());
        const QRect area = CanvasDriver::ScreenArea(Canvas(), Top())->viewport()->rect();
        return CanvasDriver::DropOnScreen(Canvas(), Top(), QPoint(area.width() * 3 / 4, area.height() / 2),
                                          mime.get());
    }
    static bool DecoderShowsChannel(int channel)
    {
        for (const QJsonValue& w : BlockWindows("decoder-hall", "hall-top"))
            if (w.toObject().value("source").toObject().value("channel").toInt(-1) == channel)
                return true;
        return false;
    }
    static std::string TopJson()
    {
        return QJsonDocument(BlockWindows("decoder-hall", "hall-top")).toJson(QJsonDocument::Compact).toStdString();
    }
    static QString Waits(const QString& what)
    {
        return QString("The device has not yet finished what was asked of this block before: %1 waits for it.")
            .arg(what);
    }
    static QString NotSent(const QString& what)
    {
        return QString("The window has left the wall meanwhile: %1 is not sent.").arg(what);
    }
};

// Where the operator closes the camera-7 window while the split is held.
struct CloseWhileHeld {
    const char* name;
    bool titleBar; // its title bar's close button; else the window list's
};

void PrintTo(const CloseWhileHeld& row, std::ostream* os)
{
    *os << row.name;
}

class ACloseBehindAHeldSplit : public HeldBlock, public ::testing::WithParamInterface<CloseWhileHeld> {};

} // namespace

// The split held past the page's wait; another console leaves window 0 with
// camera 7; the operator closes that window and drops camera 5 on the empty
// right half; both wait, told so. The decoder then makes the split: the
// close, asked for the camera-7 window the split took away, is not sent
// (told), so the four cells the split made stay, and camera 5 opens beside
// them.
TEST_P(ACloseBehindAHeldSplit, NeverClosesACellTheSplitMade)
{
    ASSERT_NO_FATAL_FAILURE(SplitTheTopBlockHeld());
    ASSERT_NO_FATAL_FAILURE(AnotherConsoleLeavesCamera7InWindow0());
    if (GetParam().titleBar)
        ASSERT_NO_FATAL_FAILURE(CloseByTitle(Top(), Canvas()->FindWindowIndex(Top(), 0)));
    else
        ASSERT_NO_FATAL_FAILURE(CloseFromTheWindowList(0));
    EXPECT_TRUE(WaitFor([&] { return Told(Waits("closing Window 1")); }, 2000)) << AllTold();
    ASSERT_TRUE(DropCameraTopRight(5));
    EXPECT_TRUE(Told(Waits("opening a window"))) << AllTold();
    SimControl::releaseCalls(kSceneWrite);

    EXPECT_TRUE(WaitFor([&] {
        return BlockWindows("decoder-hall", "hall-top").size() == 5 && Canvas()->GetWindowCount(Top()) == 5 &&
               Canvas()->PendingDrops() == 0 && AllSettled();
    })) << TopJson() << "; " << AllTold();
    QTest::qWait(300); // anything still on its way
    EXPECT_EQ(BlockWindows("decoder-hall", "hall-top").size(), 5) << TopJson();
    EXPECT_EQ(Canvas()->GetWindowCount(Top()), 5);
    EXPECT_TRUE(DecoderShowsChannel(5)) << TopJson();
    EXPECT_FALSE(DecoderShowsChannel(7)) << TopJson();
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_FALSE(TopWindow(cell).isEmpty()) << "cell " << cell << " of the split is gone: " << TopJson();
    EXPECT_TRUE(Told(NotSent("closing Window 1"))) << AllTold();
    EXPECT_FALSE(Told("Close window failed!")) << AllTold();
}

INSTANTIATE_TEST_SUITE_P(Presses, ACloseBehindAHeldSplit,
                         ::testing::Values(CloseWhileHeld{"FromTheWindowList", false},
                                           CloseWhileHeld{"FromTheTitleBar", true}),
                         [](const ::testing::TestParamInfo<CloseWhileHeld>& info) {
                             return std::string(info.param.name);
                         });

// The same split held: a click on window 1 selects it (its title bar shows)
// and its raise waits, told so, as its close does; once the split is made,
// the close is not sent to the cell that took its id.
TEST_F(HeldBlock, AWindowOfABlockWhoseSplitIsHeldTakesPressesThatWait)
{
    ASSERT_NO_FATAL_FAILURE(SplitTheTopBlockHeld());
    const int window = Canvas()->FindWindowIndex(Top(), 1);
    ASSERT_NO_FATAL_FAILURE(ClickWindow(Top(), window));
    EXPECT_TRUE(Canvas()->GetSelectedWindowIndexs().contains(window));
    EXPECT_TRUE(Told(Waits("raising Window 2"))) << AllTold();
    EXPECT_FALSE(ToldAnything("is closing")) << AllTold();
    ASSERT_NO_FATAL_FAILURE(CloseByTitle(Top(), window));
    EXPECT_TRUE(Told(Waits("closing Window 2"))) << AllTold();
    SimControl::releaseCalls(kSceneWrite);

    EXPECT_TRUE(WaitFor([&] {
        return BlockWindows("decoder-hall", "hall-top").size() == 4 && Canvas()->GetWindowCount(Top()) == 4 &&
               AllSettled();
    })) << TopJson() << "; " << AllTold();
    QTest::qWait(300);
    EXPECT_EQ(BlockWindows("decoder-hall", "hall-top").size(), 4) << TopJson();
    // The raise was not needed once the close was asked; the close is not sent.
    EXPECT_TRUE(Told(NotSent("closing Window 2"))) << AllTold();
}

// A move of window 0 held past the page's wait; the operator clicks window 1,
// whose raise waits, as the page's own reads of the windows (made as it read
// the wall after the give-up) do. Another console leaves window 0 alone: the
// notice takes window 1 away. Once the move is answered, neither the raise
// nor the reads go to the departed id 1: no failure is told, and the
// operator hears the raise was not sent.
TEST_F(HeldBlock, RequestsForAWindowANoticeTookAwayAreNotSent)
{
    OpenHallSettled();
    NXGUI::SetKitTimeScale(kShortWait);
    const char* move = "VQNET_SetSplitWindowRect";
    SimControl::holdCalls(move, false, "decoder-hall", 1);
    CanvasDriver::DragWindow(Canvas(), Top(), Canvas()->FindWindowIndex(Top(), 0), QPoint(40, 0));
    ASSERT_TRUE(WaitHeld(move));
    WaitForTheGiveUp("The device did not answer moving Window 1 in time.");
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(Top()) == 2 && Settled(); }));
    QTest::qWait(200); // the reads that follow the wall's
    ASSERT_NO_FATAL_FAILURE(ClickWindow(Top(), Canvas()->FindWindowIndex(Top(), 1)));
    EXPECT_TRUE(Told(Waits("raising Window 2"))) << AllTold();
    ASSERT_NO_FATAL_FAILURE(AnotherConsoleLeavesCamera7InWindow0());
    SimControl::releaseCalls(move);

    EXPECT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(Top()) == 1 && AllSettled(); })) << AllTold();
    QTest::qWait(300);
    EXPECT_EQ(BlockWindows("decoder-hall", "hall-top").size(), 1) << TopJson();
    EXPECT_EQ(Canvas()->GetWindowCount(Top()), 1);
    EXPECT_EQ(RegistryChannel(0), 7);
    EXPECT_FALSE(Told("Raising the window failed!")) << AllTold();
    EXPECT_FALSE(ToldAnything("(error code 18)")) << AllTold();
    EXPECT_TRUE(Told(NotSent("raising Window 2"))) << AllTold();
}

// A scene written by the automatic layout is held by the decoder before it
// writes it, past the page's wait; the operator clicks window 1, whose raise
// waits. The decoder then writes the scene, which replaces the wall's
// windows, and answers late: the answer is not shown, the raise asked of the
// window the scene replaced is not sent (told), and the wall is read again,
// so the page ends as the decoder holds it.
TEST_F(HeldBlock, ALateSceneWriteIsNotShownAndWhatWaitedForItsWindowsIsNotSent)
{
    OpenHallSettled();
    NXGUI::SetKitTimeScale(kShortWait);
    SimControl::holdCalls(kSceneWrite, false, "decoder-hall", 1);
    PressTool("AutoLayout");
    ASSERT_TRUE(WaitHeld(kSceneWrite));
    WaitForTheGiveUp("The device did not answer writing the wall's scene in time.");
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(Top()) == 2 && Settled(); }));
    QTest::qWait(200); // the read after the give-up
    ASSERT_NO_FATAL_FAILURE(ClickWindow(Top(), Canvas()->FindWindowIndex(Top(), 1)));
    EXPECT_TRUE(Told(Waits("raising Window 2"))) << AllTold();
    TestSupport::QueuedSignalSpy scenes(m_page.data(), &QTvWallWidget::sgnGetTVWallSceneEvent);
    SimControl::releaseCalls(kSceneWrite);

    ASSERT_TRUE(WaitFor([&] { return scenes.count() >= 2 && AllSettled(); }))
        << scenes.count() << " scene answers; " << AllTold();
    QTest::qWait(300);
    EXPECT_TRUE(Told(NotSent("raising Window 2"))) << AllTold();
    const QJsonArray decoder = BlockWindows("decoder-hall", "hall-top");
    ASSERT_EQ(Canvas()->GetWindowCount(Top()), decoder.size()) << TopJson();
    for (const QJsonValue& w : decoder) {
        const int id = w.toObject().value("id").toInt();
        EXPECT_EQ(TopCanvasRect(id), w.toObject().value("rect").toArray()) << "window " << id;
    }
}
