// The tool bar on the hall decoder of the default world.
#include "CanvasDriver.h"
#include "PageFixture.h"

#include "canvas/QTvWallOperateWidget.h"
#include "map/TVWallEagleEye.h"
#include "popups/EllipsisBtnList.h"
#include "popups/QScenePreviewWidget.h"
#include "popups/QTvMenuButton.h"
#include "selector/QTvWallNavWidget.h"
#include "settings/QScreenSwitchWidget.h"
#include "split/QScreenSplitWidget.h"

#include <formkit/dialogs/NxMessageBox.h>
#include <services/tvwall/SDKTvWallSvr.h>
#include <simworld/SimControl.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <QueuedSignalSpy.h>

#include <algorithm>

using velmora::sim::SimControl;

namespace {

// Clicks the page's tool bar and compares what follows in three places: the page's own widgets,
// the canvas, and the simulated decoder's state read back as JSON. The width set by OpenHallAt
// decides which tools stand in the bar and which in the overflow list, so it comes before a tool
// is pressed there. Expected changes are awaited with WaitFor, while "nothing happened" is checked
// after a short fixed pause. Answers to message boxes are queued before the click that raises the
// question. In scene preview, edits stay on the canvas until the publish button sends them.
class ToolBarTest : public PageFixture {
public:
    // The page 1332 pixels wide gives the tool bar 700 (432 and 200 are fixed).
    void OpenHallAt(int width = 1332)
    {
        OpenHall();
        m_host->resize(width, 800);
        // Runs the event loop so the layout can follow the resize. No result is checked here, so a
        // test that depends on an exact bar width waits for that width itself.
        QTest::qWait(20);
    }
    QTvMenuButton* Tool(const char* key) { return m_page->ToolButton(key); }
    // Suits a tool that stands in the bar at the current width. One that has moved to the overflow
    // list is chosen through the list's entry instead.
    void Press(const char* key) { QTest::mouseClick(Tool(key), Qt::LeftButton); }
    // Parses a fresh snapshot at each call and uses the page's shown wall id as an index into the
    // hall's walls, so it is meant for times when the hall is the shown decoder. An index outside
    // the array yields an empty object, which reads as unlocked and without windows.
    QJsonObject HallWall()
    {
        const QJsonArray walls = QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson("decoder-hall")))
                                     .object()
                                     .value("walls")
                                     .toArray();
        return walls.at(m_page->ShownWallId()).toObject();
    }
    // Sums over the blocks of the wall. The default world gives 6: two windows on "hall-top", four
    // on "hall-bl" and none on "hall-br".
    int HallWindows()
    {
        int count = 0;
        for (const QJsonValue& block : HallWall().value("blocks").toArray())
            count += block.toObject().value("windows").toArray().size();
        return count;
    }
    QStringList BarKeys()
    {
        QStringList keys;
        // isVisible() is also false while a parent is hidden, so the keys come back empty when the
        // page is not on screen.
        for (QTvMenuButton* button : m_page->ToolButtons())
            if (button->isVisible())
                keys << button->GetToolId();
        return keys;
    }
    QStringList OverflowKeys()
    {
        QStringList keys;
        // Reads the entries whether or not the list is open, so tests can ask what has overflowed
        // without clicking the overflow button.
        for (QAbstractButton* entry : m_page->OverflowList()->Buttons())
            keys << entry->property("id").toString();
        return keys;
    }
};

} // namespace

TEST_F(ToolBarTest, SevenHundredPixelsHoldEightButtons)
{
    OpenPage();
    m_host->resize(1332, 800);
    // The split between bar and list depends on this width, so the key checks below mean nothing
    // until the layout has arrived at it.
    ASSERT_TRUE(WaitFor([this] { return m_page->Form().wgtTvWallMenu->width() == 700; }))
        << m_page->Form().wgtTvWallMenu->width();
    // Lists compare element by element, so the order of the buttons is checked along with their
    // presence.
    EXPECT_EQ(BarKeys(), QStringList({"Refresh", "SplitScreen", "ClearScreen", "Preview", "ScreenSwitch", "Lock",
                                      "ScenePreview", "VirtualLED"}));
    EXPECT_EQ(OverflowKeys(), QStringList({"BGPicture", "AutoLayout", "BackDisplay", "DisplayRegion", "WindowMgr",
                                           "DecodePolicy", "ShowNum"}));
    EXPECT_TRUE(m_page->OverflowButton()->isVisible());
    // SignalAdjust has a button object, yet it is in neither the bar nor the overflow list at this
    // width, and the wide bar below leaves it out too.
    EXPECT_FALSE(Tool("SignalAdjust")->isVisible());
    EXPECT_EQ(Tool("SignalAdjust")->objectName(), "pSignalAdjustBtn_N");

    m_host->resize(2400, 800);
    // A loose bound is enough here: what limits the bar at this width is the count of twelve, not
    // the room.
    ASSERT_TRUE(WaitFor([this] { return m_page->Form().wgtTvWallMenu->width() > 1200; }));
    EXPECT_EQ(BarKeys().size(), 12) << "at most twelve in the bar";
    EXPECT_FALSE(BarKeys().contains("SignalAdjust"));
}

TEST_F(ToolBarTest, ToolsNeedAWall)
{
    // The hall is not opened, so the page has no wall for the tools to act on.
    OpenPage();
    for (const char* key : {"Refresh", "SplitScreen", "ClearScreen", "Lock", "ScenePreview", "VirtualLED"}) {
        // Notices add up across the loop. Counting before the press makes sure that last() below
        // belongs to this key and that one press raises exactly one notice.
        const int before = m_toasts.Toasts().size();
        Press(key);
        ASSERT_EQ(m_toasts.Toasts().size(), before + 1) << key;
        EXPECT_EQ(m_toasts.Toasts().last().first, "There is no TvWall!") << key;
        EXPECT_EQ(m_toasts.Toasts().last().second, 1) << key;
    }
}

TEST_F(ToolBarTest, LockAndOutputNumbersReachTheDecoder)
{
    OpenHallAt();
    Press("Lock");
    // The press is answered later, so the button's name is awaited first. The decoder and the
    // canvas are then read without further waiting, which requires the button to change no earlier
    // than they do.
    ASSERT_TRUE(WaitFor([this] { return Tool("Lock")->objectName() == "pLockBtn_S"; }));
    EXPECT_TRUE(HallWall().value("locked").toBool());
    EXPECT_TRUE(Canvas()->GetTVWallLockStatus());
    Press("Lock");
    ASSERT_TRUE(WaitFor([this] { return Tool("Lock")->objectName() == "pLockBtn_N"; }));
    EXPECT_FALSE(HallWall().value("locked").toBool());

    // ShowNum sits in the overflow list at this width: chosen from there.
    const bool shown = m_page->IsShowNum();
    // The starting state is read rather than assumed, and the checks below expect its opposite: if
    // the numbers were shown, the button must end as "_N" and the entry unchecked.
    ASSERT_TRUE(OverflowKeys().contains("ShowNum"));
    QTest::mouseClick(m_page->OverflowButton(), Qt::LeftButton);
    ASSERT_TRUE(m_page->OverflowList()->isVisible());
    QAbstractButton* entry = m_page->OverflowList()->FindButton("ShowNum");
    ASSERT_NE(entry, nullptr);
    entry->click();
    EXPECT_EQ(m_page->IsShowNum(), !shown);
    EXPECT_EQ(Tool("ShowNum")->objectName(), shown ? "pShowNumBtn_N" : "pShowNumBtn_S");
    // The entry is looked up again instead of reusing the pointer from before the click, so the
    // check does not rely on that widget outliving a rebuild of the list.
    EXPECT_EQ(m_page->OverflowList()->FindButton("ShowNum")->isChecked(), !shown);
}

// A tool chosen from the overflow list that opens no panel there (refused, or
// one that acts at once) leaves nothing behind: the next panel opened from the
// bar opens under its own button.
class OverflowChoices : public ToolBarTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OverflowChoices, LeaveTheNextPanelUnderItsButton)
{
    OpenHallAt();
    // Where the switch panel opens from its button.
    Press("ScreenSwitch");
    QWidget* panel = m_page->ScreenSwitchPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    const QPoint underItsButton = panel->pos();
    // Hidden by hand so that the second press has to show and place the panel again. Left open, it
    // would pass the later checks without having been moved.
    panel->hide();

    // The parameter has to be an overflow tool at the default width. If the bar's order or the
    // width changes, this stops the test before it clicks an entry that is not there.
    ASSERT_TRUE(OverflowKeys().contains(GetParam()));
    QTest::mouseClick(m_page->OverflowButton(), Qt::LeftButton);
    ASSERT_TRUE(m_page->OverflowList()->isVisible());
    QAbstractButton* entry = m_page->OverflowList()->FindButton(GetParam());
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_FALSE(m_page->OverflowList()->isVisible()) << "the list closes once a tool is chosen";

    Press("ScreenSwitch");
    ASSERT_TRUE(panel->isVisible());
    // (The headless window system may shift a shown window by its frame's pixels.)
    EXPECT_LE((panel->pos() - underItsButton).manhattanLength(), 4)
        << panel->x() << "," << panel->y() << " instead of " << underItsButton.x() << "," << underItsButton.y();
}

// Display region refused (no window is selected); output numbers and the
// video shown back act at once.
INSTANTIATE_TEST_SUITE_P(Tools, OverflowChoices, ::testing::Values("DisplayRegion", "ShowNum", "BackDisplay"));

// The question's buttons read "Yes" and "No": the first one clears the wall,
// the second one and the title bar's close leave it as it is.
TEST_F(ToolBarTest, ClearScreenAsksAndOnlyTheFirstButtonClears)
{
    using Box = TestSupport::MessageBoxScript;
    OpenHallAt();
    struct Case {
        Box::Button press;
        bool clears;
    };
    // The two refusals come first because they expect the six original windows. After the clearing
    // answer there would be nothing left for them to preserve.
    for (const Case& c : {Case{Box::Second, false}, Case{Box::TitleClose, false}, Case{Box::First, true}}) {
        // Queued before the press, since the press is what opens the question.
        m_boxes.Press(c.press);
        Press("ClearScreen");
        if (c.clears) {
            ASSERT_TRUE(WaitFor([this] { return HallWindows() == 0 && Canvas()->GetTotalWindowCount() == 0; }));
        } else {
            // A refusal gives no event to wait for, so a wrongly sent clear gets 50 ms to reach
            // the decoder and the canvas before both are counted.
            QTest::qWait(50);
            EXPECT_EQ(HallWindows(), 6) << TestSupport::PressName(c.press);
            EXPECT_EQ(Canvas()->GetTotalWindowCount(), 6) << TestSupport::PressName(c.press);
        }
    }
    // One question per case, so the refused presses asked as well.
    ASSERT_EQ(m_boxes.Boxes().size(), 3);
    EXPECT_EQ(m_boxes.Boxes().last().text, "This TvWall will be empty,Are you sure you want to empty?");
    EXPECT_EQ(m_boxes.Boxes().last().buttonTexts, QStringList({"Yes", "No"}));
    // A question, with the icon of the page's other questions.
    EXPECT_EQ(m_boxes.Boxes().last().icon, int(NXGUI::NxMessageBox::Warning));
}

// The shown decoder logs out while the question is open: the page moves to
// the twin's wall, and the answer empties neither wall.
TEST_F(ToolBarTest, ClearScreenAnsweredAfterTheWallWentEmptiesNothing)
{
    OpenHallAt();
    AddTwinDecoder();
    // Counts across all walls of a named decoder. HallWindows would not do here, because it uses
    // the shown wall's id and the page moves to the twin during this test.
    auto windowsOf = [](const char* decoder) {
        int count = 0;
        const QJsonArray walls = QJsonDocument::fromJson(QByteArray::fromStdString(SimControl::wallsJson(decoder)))
                                     .object()
                                     .value("walls")
                                     .toArray();
        for (const QJsonValue& wall : walls)
            for (const QJsonValue& block : wall.toObject().value("blocks").toArray())
                count += block.toObject().value("windows").toArray().size();
        return count;
    };
    const int hall = windowsOf("decoder-hall");
    const int twin = windowsOf("decoder-twin");
    // With an empty twin, "nothing was emptied" would hold whatever the page did.
    ASSERT_GT(twin, 0);
    const long long hallUnique = UniqueIdOf(m_hall);
    // Runs while the question is still open and waits until the twin's wall is shown, so the "Yes"
    // is given over a different wall from the one it was asked about. An ASSERT that fails in here
    // leaves only the lambda; the test body goes on.
    m_boxes.WhileShown([&](const TestSupport::SeenMessageBox&) {
        ASSERT_TRUE(m_devices->LogoutDevice(hallUnique));
        ASSERT_TRUE(WaitFor([&] { return m_page->CurrentDeviceId() == m_twin && WaitShown(); }));
    });
    m_boxes.Press(TestSupport::MessageBoxScript::First);
    Press("ClearScreen");
    ASSERT_EQ(m_boxes.Boxes().size(), 1);
    EXPECT_TRUE(
        WaitFor([this] { return m_toasts.Texts().contains("The TvWall changed meanwhile, nothing was emptied."); }));
    QTest::qWait(50);
    EXPECT_EQ(windowsOf("decoder-twin"), twin);
    EXPECT_EQ(windowsOf("decoder-hall"), hall);
    EXPECT_GT(Canvas()->GetTotalWindowCount(), 0);
}

TEST_F(ToolBarTest, ScenePreviewHoldsFourPanelsAndSendsNothingUntilPublished)
{
    OpenHallAt();
    Press("ScenePreview");
    ASSERT_TRUE(m_page->IsScenePreview());
    EXPECT_EQ(Tool("ScenePreview")->objectName(), "pRealTvBtn_S");
    // In preview these four tools go by names ending in "_D". findChild proves that such a button
    // exists, not that it is visible.
    for (const char* base : {"pBGPictureBtn_D", "pVirtualLEDBtn_D", "pDisplayRegionBtn_D", "pDecodePolicyBtn_D"})
        EXPECT_NE(m_page->findChild<QPushButton*>(base), nullptr) << base;
    for (const char* key : {"BGPicture", "VirtualLED", "DisplayRegion", "DecodePolicy"})
        EXPECT_FALSE(OverflowKeys().contains(key)) << key;
    ASSERT_TRUE(m_page->PublishBar() && m_page->PublishBar()->isVisible());
    // The publish button lies whole inside the wall's view, clear of the eagle eye.
    {
        // The viewport is used rather than the scroll area, so the area under scroll bars does not
        // count as view. All rectangles are mapped to page coordinates before they are compared.
        QWidget* view = m_page->findChild<QScrollArea*>("pScroll")->viewport();
        QPushButton* publish = m_page->PublishBar()->PublishButton();
        const QRect button(publish->mapTo(m_page, QPoint(0, 0)), publish->size());
        EXPECT_TRUE(QRect(view->mapTo(m_page, QPoint(0, 0)), view->size()).contains(button)) << button.x() << ","
                                                                                             << button.y();
        for (QWidget* eye : m_page->findChildren<TVWallEagleEye*>())
            EXPECT_FALSE(QRect(eye->mapTo(m_page, QPoint(0, 0)), eye->size()).intersects(button));
    }

    // A preview edit: the clear lands on the canvas only.
    m_boxes.Press(TestSupport::MessageBoxScript::First);
    Press("ClearScreen");
    // Checked without waiting: in preview the clear is a local edit with no decoder answer to wait
    // for. The decoder's own count is read after the pause.
    EXPECT_EQ(Canvas()->GetTotalWindowCount(), 0);
    QTest::qWait(50);
    EXPECT_EQ(HallWindows(), 6);

    // Leaving without publishing undoes it.
    Press("ScenePreview");
    EXPECT_FALSE(m_page->IsScenePreview());
    // The canvas is refilled some time after preview is left, hence the wait for the six windows
    // to return.
    ASSERT_TRUE(WaitFor([this] { return Canvas()->GetTotalWindowCount() == 6; }));
    EXPECT_EQ(Tool("ScenePreview")->objectName(), "pRealTvBtn_N");
    EXPECT_FALSE(m_page->PublishBar()->isVisible());
    EXPECT_TRUE(OverflowKeys().contains("BGPicture"));

    // Publishing sends the edited scene.
    Press("ScenePreview");
    m_boxes.Press(TestSupport::MessageBoxScript::First);
    Press("ClearScreen");
    QTest::mouseClick(m_page->PublishBar()->PublishButton(), Qt::LeftButton);
    // Publishing also ends the preview by itself; the button is not pressed a second time.
    ASSERT_TRUE(WaitFor([this] { return HallWindows() == 0; }));
    EXPECT_FALSE(m_page->IsScenePreview());
}

// The hall's scene, asked for by a preview the operator left, answers while
// the twin's (emptied) wall is previewed: leaving that preview brings back
// the twin's scene, not the hall's.
TEST_F(ToolBarTest, ScenePreviewKeepsOnlyItsOwnWallsScene)
{
    OpenHallAt();
    AddTwinDecoder();
    std::string error;
    // Emptying the twin makes the two scenes easy to tell apart at the end: 0 windows is the
    // twin's, 6 would be the hall's.
    ASSERT_TRUE(SimControl::changeScene("decoder-twin", 0, "[]", &error)) << error;
    TestSupport::QueuedSignalSpy scenes(m_page.data(), &QTvWallWidget::sgnGetTVWallSceneEvent);
    // Holds the scene request for the hall alone, so the twin's request further down is answered
    // while the hall's is still outstanding.
    SimControl::holdCalls("VQNET_GetMonitorWallScene", false, "decoder-hall");
    Press("ScenePreview");
    ASSERT_TRUE(WaitHeld("VQNET_GetMonitorWallScene"));
    Press("ScenePreview");
    ASSERT_FALSE(m_page->IsScenePreview());

    ASSERT_TRUE(ShowWall(Selector()->FindTvWallNav(m_twin, 0)));
    ASSERT_TRUE(WaitFor([this] { return Canvas()->GetTotalWindowCount() == 0; }));
    const int before = scenes.count();
    Press("ScenePreview");
    ASSERT_TRUE(m_page->IsScenePreview());
    // The first new event is the twin's own scene. The late hall answer is let go after that, when
    // it could replace a scene already kept.
    ASSERT_TRUE(WaitFor([&] { return scenes.count() == before + 1 && m_page->PendingAnswers() == 0; }));
    SimControl::releaseCalls("VQNET_GetMonitorWallScene");
    // Waits until the late answer has been handled. Leaving the preview earlier could let the
    // final check pass before that answer had any chance to do harm.
    ASSERT_TRUE(WaitFor([&] { return scenes.count() == before + 2 && m_page->PendingAnswers() == 0; }));

    Press("ScenePreview");
    ASSERT_FALSE(m_page->IsScenePreview());
    QTest::qWait(50);
    EXPECT_EQ(Canvas()->GetTotalWindowCount(), 0);
}

// The split dialog opens on the block the operator selected on the canvas and
// its question names that block: a split reaches only it.
struct SelectedBlockCase {
    const char* block;
    // The text expected in the dialog's combo box and in its question, whereas the block id is
    // what finds the screen on the canvas and in the JSON.
    const char* name;
    bool byWindow; // selected by a click on one of its windows, else on the empty screen
};

// GoogleTest finds this by argument type and prints the name for a failing case. Without it the
// struct would be shown as raw bytes.
static void PrintTo(const SelectedBlockCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitOnSelectedBlockTest : public ToolBarTest, public ::testing::WithParamInterface<SelectedBlockCase> {};

TEST_P(SplitOnSelectedBlockTest, SplitsTheSelectedBlockNamedInTheQuestion)
{
    const SelectedBlockCase c = GetParam();
    OpenHallAt(2400);
    const int screen = Canvas()->FindScreenIndex(c.block);
    ASSERT_GE(screen, 0);
    // "hall-br" has no windows in the default world, so it can be selected only by its empty area.
    // The cast gives both branches one pointer type.
    QWidget* target = c.byWindow ? static_cast<QWidget*>(CanvasDriver::WindowWidget(Canvas(), screen, 0))
                                 : CanvasDriver::ScreenArea(Canvas(), screen)->viewport();
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    ASSERT_EQ(Canvas()->GetSelectedScreenIndex(), screen);
    // An unknown id gives an empty array, which is why the snapshot of "hall-top" must be
    // non-empty before it serves as the reference.
    auto blockWindows = [this](const char* id) {
        for (const QJsonValue& block : HallWall().value("blocks").toArray())
            if (block.toObject().value("id").toString() == id)
                return block.toObject().value("windows").toArray();
        return QJsonArray();
    };
    const QJsonArray topBefore = blockWindows("hall-top");
    ASSERT_FALSE(topBefore.isEmpty());

    Press("SplitScreen");
    auto* dialog = m_page->findChild<QScreenSplitWidget*>();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(dialog->ScreenCombo()->currentText(), c.name);
    m_boxes.Press(TestSupport::MessageBoxScript::First);
    QTest::mouseClick(dialog->findChild<QPushButton*>("pLayout4Btn"), Qt::LeftButton);
    ASSERT_EQ(m_boxes.Boxes().size(), 1);
    // The size is written with non-breaking spaces around the "x"; ordinary spaces would not
    // compare equal.
    EXPECT_EQ(m_boxes.Boxes().at(0).text,
              QString("Splitting \"%1\" into 2\u00a0x\u00a02 windows will clear its current scene. Are you sure you want "
                      "to split?")
                  .arg(c.name));
    // "hall-bl" holds four windows even before the split, so the count alone would be met at once.
    // Waiting for the pending answers as well makes sure the split has been answered.
    ASSERT_TRUE(WaitFor([&] { return blockWindows(c.block).size() == 4 && m_page->PendingAnswers() == 0; }))
        << blockWindows(c.block).size();
    // Element 2 of a rect is its right edge. With two columns on a scale of 8192 that edge is 4096
    // or 8192, both multiples of 4096.
    for (const QJsonValue& window : blockWindows(c.block))
        EXPECT_EQ(window.toObject().value("rect").toArray().at(2).toInt() % 4096, 0);
    EXPECT_EQ(blockWindows("hall-top"), topBefore) << "the first block keeps its windows";
}

INSTANTIATE_TEST_SUITE_P(Blocks, SplitOnSelectedBlockTest,
                         ::testing::Values(SelectedBlockCase{"hall-bl", "Bottom left", true},
                                           SelectedBlockCase{"hall-br", "Bottom right", false}),
                         [](const ::testing::TestParamInfo<SelectedBlockCase>& info) {
                             // GoogleTest needs unique names of letters, digits and underscores.
                             // byWindow tells the two cases apart; a third case would repeat one
                             // of the names.
                             return info.param.byWindow ? std::string("ByItsWindow") : std::string("ByItsScreen");
                         });

// The split dialog in scene preview puts the grid on the canvas only; the
// published scene then gives the block that grid.
TEST_F(ToolBarTest, ASplitInScenePreviewReachesTheBlockWithThePublish)
{
    OpenHallAt(2400);
    Press("ScenePreview");
    ASSERT_TRUE(m_page->IsScenePreview());
    Press("SplitScreen");
    auto* dialog = m_page->findChild<QScreenSplitWidget*>();
    ASSERT_TRUE(dialog && dialog->isVisible());
    const int entry = dialog->ScreenCombo()->findText("Bottom left");
    ASSERT_GE(entry, 0);
    // Here the block is chosen in the dialog itself, with no selection made on the canvas.
    dialog->ScreenCombo()->setCurrentIndex(entry);
    m_boxes.Press(TestSupport::MessageBoxScript::First);
    QTest::mouseClick(dialog->findChild<QPushButton*>("pLayout1Btn"), Qt::LeftButton);
    const int screen = Canvas()->FindScreenIndex("hall-bl");
    ASSERT_EQ(Canvas()->GetWindowCount(screen), 1);
    NXGUI::StructScaleRect scale;
    ASSERT_TRUE(Canvas()->GetWindowScale(screen, 0, scale));
    // The canvas measures windows as fractions of the screen, so a single window covering it runs
    // from 0 to 1. The decoder gives the same area as 0 to 8192 after the publish.
    EXPECT_EQ(QRectF(QPointF(scale.dLeft, scale.dTop), QPointF(scale.dRight, scale.dBottom)), QRectF(0, 0, 1, 1));
    auto blockWindows = [this] {
        for (const QJsonValue& block : HallWall().value("blocks").toArray())
            if (block.toObject().value("id").toString() == "hall-bl")
                return block.toObject().value("windows").toArray();
        return QJsonArray();
    };
    QTest::qWait(100);
    EXPECT_EQ(blockWindows().size(), 4) << "nothing sent before the publish";
    QTest::mouseClick(m_page->PublishBar()->PublishButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] {
        const QJsonArray windows = blockWindows();
        return windows.size() == 1 &&
               windows.at(0).toObject().value("rect").toArray() == QJsonArray({0, 0, 8192, 8192});
    }));
    // Two windows on "hall-top" plus the single one now on "hall-bl", where there were four.
    EXPECT_EQ(HallWindows(), 3);
}

TEST_F(ToolBarTest, AutoLayoutPlacesTheWindowsOnAGrid)
{
    // AutoLayout sits in the overflow list at the default width. The wide page brings it into the
    // bar, where Press can click it.
    OpenHallAt(2400);
    Press("AutoLayout");
    ASSERT_TRUE(WaitFor([this] {
        const QJsonArray blocks = HallWall().value("blocks").toArray();
        for (const QJsonValue& block : blocks)
            if (block.toObject().value("id").toString() == "hall-top") {
                const QJsonArray windows = block.toObject().value("windows").toArray();
                // Two windows are laid out on a grid of 2 by 2, not as two halves: the second
                // takes the top right cell, and the bottom row stays empty.
                return windows.size() == 2 && windows.at(1).toObject().value("rect").toArray() ==
                                                  QJsonArray({4096, 0, 8192, 4096});
            }
        return false;
    })) << SimControl::wallsJson("decoder-hall");
    // The windows show other devices' cameras: they keep their addresses and logins.
    const std::string walls = SimControl::wallsJson("decoder-hall");
    // The text of the whole snapshot is searched, so one window given the hall decoder's own
    // address in place of its camera's device is enough to fail.
    EXPECT_EQ(walls.find("\"address\":\"192.168.10.21\""), std::string::npos) << walls;
    EXPECT_NE(walls.find("\"address\":\"192.168.10.101\""), std::string::npos);
}

namespace {

// The grid a scene of n windows is laid out on.
struct GridCase {
    int windows;
    int rows;
    int columns;
};

void PrintTo(const GridCase& c, std::ostream* os)
{
    *os << c.windows << " windows";
}

class AutoLayoutGrids : public ToolBarTest, public ::testing::WithParamInterface<GridCase> {};

std::string GridName(const ::testing::TestParamInfo<GridCase>& info)
{
    return std::to_string(info.param.windows) + "Windows";
}

} // namespace

TEST_P(AutoLayoutGrids, PlaceEachWindowInItsCell)
{
    const GridCase grid = GetParam();
    OpenHallAt(2400);
    // The empty bottom-right screen gets n small windows from another client.
    Panolink::SDKTvWallSvr proxy(m_bus->GetContext());
    auto* tvWall = dynamic_cast<Panolink::ITVWall*>(proxy.getFuncMdl(Panolink::SDK_FUNC_TVWALL));
    ASSERT_NE(tvWall, nullptr);
    std::vector<Panolink::TVWallRect_t> rects;
    // The windows overlap along a diagonal, for example 400 to 1400 both ways for i = 4, and none
    // matches a grid cell, so the final check cannot hold before the layout has run.
    for (int i = 0; i < grid.windows; ++i)
        rects.push_back(Panolink::TVWallRect_t{i * 100, i * 100, i * 100 + 1000, i * 100 + 1000});
    tvWall->openWindow(m_hall, "hall-br", 0, {}, rects);
    const int screen = Canvas()->FindScreenIndex("hall-br");
    // The windows were opened past the page, which has to learn of them first. A layout pressed
    // earlier could work on fewer than n windows.
    ASSERT_TRUE(WaitFor([&] { return Canvas()->GetWindowCount(screen) == grid.windows; }));
    auto windowsOf = [this] {
        for (const QJsonValue& block : HallWall().value("blocks").toArray())
            if (block.toObject().value("id").toString() == "hall-br")
                return block.toObject().value("windows").toArray();
        return QJsonArray();
    };
    // Cells fill row by row. For five windows on 2 rows by 3 columns, i = 4 gives row 1 and column
    // 1, so the rect is 2731, 4096, 5461, 8192.
    auto cell = [&grid](int i) {
        const int row = i / grid.columns;
        const int column = i % grid.columns;
        // Rounds to the nearest unit. Neighbouring cells compute their common edge from the same
        // k, so no gap or overlap arises, and the last edge is exactly 8192.
        auto edge = [](int k, int parts) { return static_cast<int>(k * 8192.0 / parts + 0.5); };
        return QJsonArray({edge(column, grid.columns), edge(row, grid.rows), edge(column + 1, grid.columns),
                           edge(row + 1, grid.rows)});
    };
    Press("AutoLayout");
    ASSERT_TRUE(WaitFor([&] {
        const QJsonArray windows = windowsOf();
        if (windows.size() != grid.windows)
            return false;
        // Window i must be in cell i, so the layout also has to keep the order in which the
        // decoder lists the windows.
        for (int i = 0; i < grid.windows; ++i)
            if (windows.at(i).toObject().value("rect").toArray() != cell(i))
                return false;
        return true;
    })) << QJsonDocument(windowsOf()).toJson().toStdString();
}

// Five windows need a grid that is not square; seven leave two cells of the last row empty, with
// the seventh window still one cell wide.
INSTANTIATE_TEST_SUITE_P(Windows, AutoLayoutGrids,
                         ::testing::Values(GridCase{5, 2, 3}, GridCase{7, 3, 3}), GridName);
