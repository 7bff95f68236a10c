// Main window: module loading and page requests, border hit test and resizing,
// the caption band, page switching, log-out and re-login, exit event.
#include "MainPage/HomePageDlg.h"
#include "MainPage/MainDlg.h"
#include "MainPage/MainMenu.h"
#include "MainPage/ModuleButton.h"
#include "MainPage/TitleBar.h"
#include "MainPage/ToolButton.h"
#include "ProbeLog.h"
#include "ShownWindow.h"
#include "StartupSteps.h"

#include <formkit/base/NxSetting.h>
#include <formkit/inputs/PicButton.h>
#include <host/PlatSvrMgr.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Each test drives one CMainDlg held in m_dlg. The probe modules write what they see to a log file
// named by an environment variable, and the tests compare that log and the window's state after
// sending mouse events straight to the window.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_log = m_dir.filePath("probe.log");
        // Set before any window is built, so every record of the test lands in its own temporary
        // folder and the log starts out empty.
        qputenv("VELMORA_PROBE_LOG", m_log.toUtf8());
        qunsetenv("VELMORA_PROBE_ACTIONS");
    }
    void TearDown() override
    {
        // The window goes while the log variable is still set, because its destruction writes
        // records too.
        Destroy();
        // Two tests install ReloginProbe::Run; clearing it here keeps it from carrying over into
        // the next test.
        SetLoginRunner(nullptr);
        qunsetenv("VELMORA_PROBE_LOG");
    }

    // The program never frees its module loader; a test does, once the window is gone.
    void Destroy()
    {
        // The loader is fetched first, since the window that hands it out is gone after the reset.
        // With no window it stays null and the delete does nothing, so Destroy() may be called
        // repeatedly.
        nsPlatSvrMgr::CPlatSvrMgr* loader = m_dlg ? m_dlg->SvrMgr() : nullptr;
        m_dlg.reset();
        delete loader;
    }

    // The fixture keeps ownership: the returned pointer is good only until the next Build() or
    // Destroy().
    CMainDlg* Build(const QString& moduleDir = QStringLiteral(VELMORA_PROBE_DIR))
    {
        // reset(new ...) alone would construct the new window before deleting the old one, and
        // GetMainDlg() can name only one window.
        Destroy();
        m_dlg.reset(new CMainDlg(nullptr, Qt::WindowFlags(), moduleDir));
        return m_dlg.get();
    }

    // A normal window at a known place, with resizing on.
    CMainDlg* BuildShown()
    {
        CMainDlg* dlg = Build();
        // The minimum comes first because setGeometry() cannot shrink a window below it. 200 x 150
        // leaves the 400 x 300 window room to halve.
        dlg->setMinimumSize(200, 150);
        dlg->setGeometry(100, 100, 400, 300);
        dlg->show();
        dlg->SetResizeEnabled(true);
        return dlg;
    }

    // sendEvent() returns only after the window has handled the event, so a test can check the
    // outcome on its next line. Without buttons this is a hover.
    void Move(const QPoint& local, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent event(QEvent::MouseMove, local, m_dlg->mapToGlobal(local), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_dlg.get(), &event);
    }
    // Takes a screen position, because the window itself may move during a drag and local points
    // would shift with it. The left button is always reported as held.
    void MoveGlobal(const QPoint& global)
    {
        QMouseEvent event(QEvent::MouseMove, m_dlg->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(m_dlg.get(), &event);
    }
    void Press(const QPoint& local, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(QEvent::MouseButtonPress, local, m_dlg->mapToGlobal(local), button, button, Qt::NoModifier);
        QApplication::sendEvent(m_dlg.get(), &event);
    }
    // The held buttons are empty here: Qt leaves the released button out of that state.
    void Release(const QPoint& local, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(QEvent::MouseButtonRelease, local, m_dlg->mapToGlobal(local), button, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(m_dlg.get(), &event);
    }

    // Counts records equal to the whole text, not parts of one, over everything logged since the
    // test began.
    int Count(const QString& record) const { return ProbeTexts(m_log).count(record); }

    QTemporaryDir m_dir;
    QString m_log;
    // Declared last, so it would be destroyed before the folder that holds the log.
    std::unique_ptr<CMainDlg> m_dlg;
};

TEST_F(MainWindowTest, LoadsTheFiveModulesThenRequestsThePagesInOrder)
{
    CMainDlg* dlg = Build();
    ASSERT_NE(dlg->SvrMgr(), nullptr);
    // Comparing the whole list makes an extra, missing or reordered record fail. Construction
    // alone must produce it, as the window is not shown.
    EXPECT_EQ(ProbeTexts(m_log), QStringList({"load Nodolink", "load Nodora", "load Panolink", "load Panoview",
                                              "load Climora", "event SubModuleEvent EnvironmentWidget Open page=2",
                                              "event SubModuleEvent DevManager Open page=4",
                                              "event SubModuleEvent TvWallWidget Open page=1"}));
    // Each module's widget sits in its page's grid at row 0, column 0.
    const struct {
        int page;
        const char* widget;
    } pages[] = {{1, "TvWallWidget"}, {2, "EnvironmentWidget"}, {4, "DevManager"}};
    for (const auto& page : pages) {
        QGridLayout* layout = dlg->PageLayout(page.page);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->spacing(), 0);
        EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
        QLayoutItem* item = layout->itemAtPosition(0, 0);
        ASSERT_NE(item, nullptr) << page.widget;
        EXPECT_EQ(item->widget()->objectName(), page.widget);
    }
    // Pages are numbered 0 to 4. Page 3 gets no widget from a module, so it is missing from the
    // table above.
    EXPECT_EQ(dlg->Pages()->count(), 5);
    EXPECT_EQ(dlg->Pages()->widget(3)->objectName(), "KVMPageDlg");
    EXPECT_EQ(dlg->Pages()->currentIndex(), 0);
    EXPECT_NE(dlg->layout(), nullptr);
    EXPECT_EQ(dlg->size(), QSize(1280, 720));
    EXPECT_TRUE(dlg->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(GetMainDlg(), dlg);
}

TEST_F(MainWindowTest, MissingModulesPublishNoPageRequestAndLeaveTheLayoutUnset)
{
    QTemporaryDir empty;
    CMainDlg* dlg = Build(empty.path());
    // The loader object exists even when its folder holds no modules.
    EXPECT_NE(dlg->SvrMgr(), nullptr);
    EXPECT_TRUE(ProbeTexts(m_log).isEmpty());
    EXPECT_EQ(dlg->layout(), nullptr);
    EXPECT_EQ(dlg->PageLayout(1)->count(), 0);
}

TEST_F(MainWindowTest, DestructionPublishesAppExitEventThenShutsTheTvWallServiceDown)
{
    Build();
    Destroy();
    const QStringList probe = ProbeTexts(m_log);
    // Keeps the start position given to mid() below from going negative.
    ASSERT_GE(probe.size(), 2);
    EXPECT_EQ(probe.mid(probe.size() - 2), QStringList({"event AppExitEvent 1", "unInit"}));
    // The comparison above fixes the order at the end of the log; these counts show that neither
    // record was also written earlier.
    EXPECT_EQ(Count("event AppExitEvent 1"), 1);
    EXPECT_EQ(Count("unInit"), 1);
    EXPECT_EQ(GetMainDlg(), nullptr);
}

TEST_F(MainWindowTest, BorderHitTestTable)
{
    CMainDlg* dlg = BuildShown();
    const int w = dlg->width();
    const int h = dlg->height();
    // The border is three pixels wide. With w = 400, x from 0 to 2 is the left edge and 397 to 399
    // the right one, so 3 and 396 are already inside. A point within two borders at once is a
    // corner.
    const struct {
        QPoint local;
        CMainDlg::E_RESIZE_DIR dir;
        Qt::CursorShape cursor;
    } cases[] = {
        {{1, 1}, CMainDlg::DIR_LEFTTOP, Qt::SizeFDiagCursor}, // the corner wins over the left edge
        {{0, 0}, CMainDlg::DIR_LEFTTOP, Qt::SizeFDiagCursor},
        {{w - 1, h - 1}, CMainDlg::DIR_RIGHTBOTTOM, Qt::SizeFDiagCursor},
        {{w - 3, h - 3}, CMainDlg::DIR_RIGHTBOTTOM, Qt::SizeFDiagCursor},
        {{2, h - 1}, CMainDlg::DIR_LEFTBOTTOM, Qt::SizeBDiagCursor},
        {{w - 1, 2}, CMainDlg::DIR_RIGHTTOP, Qt::SizeBDiagCursor},
        {{2, h / 2}, CMainDlg::DIR_LEFT, Qt::SizeHorCursor},
        {{3, h / 2}, CMainDlg::DIR_NONE, Qt::ArrowCursor},
        {{w - 3, h / 2}, CMainDlg::DIR_RIGHT, Qt::SizeHorCursor},
        {{w - 4, h / 2}, CMainDlg::DIR_NONE, Qt::ArrowCursor},
        {{w / 2, 2}, CMainDlg::DIR_UP, Qt::SizeVerCursor},
        {{w / 2, 3}, CMainDlg::DIR_NONE, Qt::ArrowCursor},
        {{w / 2, h - 3}, CMainDlg::DIR_DOWN, Qt::SizeVerCursor},
        {{w / 2, h / 2}, CMainDlg::DIR_NONE, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        // One window serves all cases, so the rows with no direction also show that the cursor
        // goes back to an arrow after an edge.
        Move(c.local);
        EXPECT_EQ(dlg->Direction(), c.dir) << c.local.x() << "," << c.local.y();
        EXPECT_EQ(dlg->cursor().shape(), c.cursor) << c.local.x() << "," << c.local.y();
    }

    // With resizing off the border is no border.
    dlg->SetResizeEnabled(false);
    Move({1, h / 2});
    EXPECT_EQ(dlg->Direction(), CMainDlg::DIR_NONE);
    EXPECT_EQ(dlg->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MainWindowTest, ResizeTable)
{
    // Window at (100, 100), 400 x 300, minimum 200 x 150: TL (100, 100), BR (499, 399).
    const struct {
        const char* name;
        QPoint start;  // local point on the border
        QPoint target; // global cursor position while dragging
        // A dragged left or top edge goes to the cursor and the far corner stays. A dragged right
        // or bottom edge sets the size to cursor minus top left: x 650 gives a width of 650 - 100
        // = 550. A size below the minimum is refused, not clamped: left at 350 would give 499 -
        // 350 + 1 = 150, so the window stays as it was.
        QRect expected;
    } cases[] = {
        {"up", {200, 1}, {300, 60}, QRect(QPoint(100, 60), QPoint(499, 399))},
        {"up below minimum", {200, 1}, {300, 300}, QRect(100, 100, 400, 300)},
        {"down", {200, 299}, {300, 450}, QRect(100, 100, 400, 350)},
        {"left", {1, 150}, {40, 200}, QRect(QPoint(40, 100), QPoint(499, 399))},
        {"left below minimum", {1, 150}, {350, 200}, QRect(100, 100, 400, 300)},
        {"right", {399, 150}, {650, 200}, QRect(100, 100, 550, 300)},
        {"left top", {1, 1}, {50, 70}, QRect(QPoint(50, 70), QPoint(499, 399))},
        {"left bottom", {1, 299}, {80, 450}, QRect(QPoint(80, 100), QPoint(499, 449))},
        {"right bottom", {399, 299}, {600, 500}, QRect(100, 100, 500, 400)},
        {"right top", {399, 1}, {600, 80}, QRect(QPoint(100, 80), QPoint(599, 399))},
    };
    for (const auto& c : cases) {
        // A new window for each case, so that no case starts from the geometry the last one left.
        CMainDlg* dlg = BuildShown();
        ASSERT_EQ(dlg->geometry(), QRect(100, 100, 400, 300));
        // The hover picks the direction before the button goes down.
        Move(c.start);
        ASSERT_NE(dlg->Direction(), CMainDlg::DIR_NONE) << c.name;
        Press(c.start);
        MoveGlobal(c.target);
        EXPECT_EQ(dlg->geometry(), c.expected) << c.name;
        // The local point is worked out after the resize. Releasing clears the direction even on
        // the border: in "up" the cursor ends at local y 0.
        Release(dlg->mapFromGlobal(c.target));
        EXPECT_EQ(dlg->Direction(), CMainDlg::DIR_NONE) << c.name;
    }
}

TEST_F(MainWindowTest, MaximisedWindowNeitherResizesNorMovesNorUpdatesTheCursor)
{
    CMainDlg* dlg = BuildShown();
    dlg->showMaximized();
    const QRect before = dlg->geometry();
    // In a normal window this point is on the left border.
    Move({1, dlg->height() / 2});
    EXPECT_EQ(dlg->Direction(), CMainDlg::DIR_NONE);
    Press({1, dlg->height() / 2});
    MoveGlobal(dlg->mapToGlobal(QPoint(100, 100)));
    EXPECT_EQ(dlg->geometry(), before);
}

TEST_F(MainWindowTest, CaptionBandIsFiftyPixelsHighAndPublishesCaptionClick)
{
    CMainDlg* dlg = BuildShown();
    dlg->SetCaptionDragOnly(true);

    // Inside the band: the click is published and the window follows the cursor.
    Press({200, 49});
    EXPECT_EQ(Count("event CaptionClickEvent"), 1);
    MoveGlobal(dlg->mapToGlobal(QPoint(230, 69)));
    // The cursor went from (200, 49) to (230, 69), so the window moves by (30, 20) from (100,
    // 100).
    EXPECT_EQ(dlg->pos(), QPoint(130, 120));
    Release({230, 69});

    // Just below the band: nothing is published and the window stays.
    const QPoint before = dlg->pos();
    Press({200, 50});
    // Still the one click from before; row 49 is the last of the band.
    EXPECT_EQ(Count("event CaptionClickEvent"), 1);
    MoveGlobal(dlg->mapToGlobal(QPoint(260, 90)));
    EXPECT_EQ(dlg->pos(), before);
    Release({260, 90});

    // A right press neither drags nor publishes.
    Press({200, 10}, Qt::RightButton);
    EXPECT_EQ(Count("event CaptionClickEvent"), 1);
    // This move reports the left button as held, so the window stays because no drag was begun,
    // not because the button is missing.
    MoveGlobal(dlg->mapToGlobal(QPoint(260, 60)));
    EXPECT_EQ(dlg->pos(), before);
}

TEST_F(MainWindowTest, WithoutCaptionOnlyDraggingTheWholeWindowDrags)
{
    CMainDlg* dlg = BuildShown();
    Press({200, 150});
    EXPECT_EQ(Count("event CaptionClickEvent"), 0);
    MoveGlobal(dlg->mapToGlobal(QPoint(210, 160)));
    // The press is far below the caption band, and the window still follows by (10, 10).
    EXPECT_EQ(dlg->pos(), QPoint(110, 110));
}

TEST_F(MainWindowTest, PageSwitching)
{
    // The home page reads the shipped application list of the application directory.
    const QString oldDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(VELMORA_APP_BIN_DIR));
    CMainDlg* dlg = Build();
    // The directory matters only while the window is built; restoring it at once keeps a failed
    // check below from leaving it changed for later tests.
    QDir::setCurrent(oldDir);
    QStackedWidget* pages = dlg->Pages();

    dlg->sltChangePage(4);
    EXPECT_EQ(pages->currentIndex(), 4);
    ASSERT_NE(dlg->TitleBar()->tab(4), nullptr);
    EXPECT_FALSE(dlg->TitleBar()->tab(4)->name().isEmpty());

    dlg->sltChangePage(-1); // ignored
    EXPECT_EQ(pages->currentIndex(), 4);
    dlg->sltChangePage(9); // no such page: the stack stays
    EXPECT_EQ(pages->currentIndex(), 4);
    dlg->sltChangePage(3); // the empty page
    EXPECT_EQ(pages->currentIndex(), 3);

    // The home page's application button and the title bar's home button.
    auto* tvWall = dlg->findChild<ToolButton*>("TvWall");
    ASSERT_NE(tvWall, nullptr);
    QTest::mouseClick(tvWall, Qt::LeftButton);
    EXPECT_EQ(pages->currentIndex(), 1);
    QTest::mouseClick(dlg->TitleBar()->findChild<PicButton*>("HomeButton"), Qt::LeftButton);
    EXPECT_EQ(pages->currentIndex(), 0);
}

// The members are static because the login runner is a plain function pointer that carries no
// state. They outlive a test, so each test resets calls and result before use.
struct ReloginProbe {
    static int calls;
    static bool lastRelogin;
    static bool visibleDuringLogin;
    static int result;
    static int Run(QWidget* window, bool relogin)
    {
        ++calls;
        lastRelogin = relogin;
        // Sampled during the call, since the window may be shown again once the login returns.
        visibleDuringLogin = window->isVisible();
        return result;
    }
};
int ReloginProbe::calls = 0;
bool ReloginProbe::lastRelogin = false;
// Starts as the opposite of what the test expects, so that check cannot pass unless Run() was
// called.
bool ReloginProbe::visibleDuringLogin = true;
int ReloginProbe::result = 0;

TEST_F(MainWindowTest, LogOutThenReloginShowsTheWindowAgainWithItsPages)
{
    CMainDlg* dlg = Build();
    NXGUI::NxSetting::GetInstance()->WriteValue("MainDlgStatus", "IsMainDlgMax", 0);
    ShowMainWindow(dlg);
    ASSERT_TRUE(dlg->isVisible());
    ASSERT_FALSE(dlg->isMaximized());
    // A page other than the starting page 0, so a rebuilt window would be noticed.
    dlg->sltChangePage(4);

    ReloginProbe::calls = 0;
    ReloginProbe::result = 0;
    SetLoginRunner(&ReloginProbe::Run);
    auto* exit = dlg->Menu()->findChild<QAction*>("ExitAction");
    ASSERT_NE(exit, nullptr);
    // Log-out and login both run inside this call, so the results can be checked right after it.
    exit->trigger();

    EXPECT_EQ(ReloginProbe::calls, 1);
    EXPECT_TRUE(ReloginProbe::lastRelogin);
    EXPECT_FALSE(ReloginProbe::visibleDuringLogin);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->isMaximized());
    EXPECT_EQ(dlg->Pages()->currentIndex(), 4); // nothing rebuilt
    // The default of 1 makes a missing entry fail here as well.
    EXPECT_EQ(NXGUI::NxSetting::GetInstance()->ReadValue("MainDlgStatus", "IsMainDlgMax", 1).toInt(), 0);
}

TEST_F(MainWindowTest, FailedReloginLeavesTheWindowHidden)
{
    CMainDlg* dlg = Build();
    ShowMainWindow(dlg);
    ReloginProbe::calls = 0;
    ReloginProbe::result = -1;
    SetLoginRunner(&ReloginProbe::Run);
    CloseCounter watcher;
    // The watcher is gone before TearDown() destroys the window, and Qt drops a deleted event
    // filter by itself.
    dlg->installEventFilter(&watcher);
    dlg->sltExit();
    EXPECT_EQ(ReloginProbe::calls, 1);
    EXPECT_FALSE(dlg->isVisible());
    // Nobody is logged in and the window cannot come back: it is closed, which ends
    // the program normally.
    EXPECT_EQ(watcher.closes, 1);
}

TEST_F(MainWindowTest, ShowingFollowsTheStoredMaximisedState)
{
    for (int stored : {1, 0}) {
        CMainDlg* dlg = Build();
        // Written between building and showing, so the checks hold only if showing reads the
        // stored value.
        NXGUI::NxSetting::GetInstance()->WriteValue("MainDlgStatus", "IsMainDlgMax", stored);
        ShowMainWindow(dlg);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->isMaximized(), stored == 1);
        // The tool tip names what the button will do next, not the present state.
        EXPECT_EQ(dlg->TitleBar()->MaxButton()->toolTip(), stored == 1 ? "Restore" : "Maximize");
        // Without mouse tracking Qt sends moves only while a button is held, and hovering over the
        // border would go unnoticed.
        EXPECT_TRUE(dlg->hasMouseTracking());
    }
}

TEST_F(MainWindowTest, RestartFlagIsAlsoAProperty)
{
    CMainDlg* dlg = Build();
    EXPECT_FALSE(dlg->IsRestartRequested());
    // Setting an undeclared name would only create a dynamic property and leave the getter false,
    // so this shows that the two are tied together.
    dlg->setProperty("restartRequested", true);
    EXPECT_TRUE(dlg->IsRestartRequested());
}

} // namespace
