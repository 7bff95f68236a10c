/*
 * Builds the main window, loads the module libraries and handles page changes, log-out, and moving
 * and resizing without a system frame. Init makes the pages and their layouts first, because
 * LoadSvrs sends layouts to the modules in events on the bus. The mouse handlers share state: a
 * move with no button held sets m_eDirection from the border under the cursor, a press starts a
 * resize or a drag, and later moves carry it out until the release. A page number is a position in
 * the stack, and the home page and the title bar use the same numbers.
 */
#include "MainDlg.h"

#include "../ModuleNames.h"
#include "../StartupSteps.h"
#include "HomePageDlg.h"
#include "MainMenu.h"
#include "TitleBar.h"

#include <formkit/base/CommonFun.h>
#include <foundation/EventBus.h>
#include <foundation/ExceptionName.h>
#include <foundation/HostEvents.h>
#include <foundation/Log.h>
#include <host/PlatSvrMgr.h>
#include <host/SvrBus.h>
#include <services/tvwall/SDKTvWallSvr.h>

#include <boost/exception/exception.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>

#include <QCoreApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <new>

namespace {
CMainDlg* g_pMainDlg = nullptr;

// Returns the layout and hands the page back through the reference. Without spacing and margins,
// what a module puts into the layout reaches the edges of the page.
QGridLayout* MakePage(QWidget* window, QWidget*& page)
{
    page = new QWidget(window);
    auto* layout = new QGridLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    page->setLayout(layout);
    return layout;
}
} // namespace

CMainDlg* GetMainDlg()
{
    return g_pMainDlg;
}

CMainDlg::CMainDlg(QWidget* parent, Qt::WindowFlags f, const QString& moduleDir)
    : QWidget(parent, f), m_strModuleDir(moduleDir)
{
    // Set before Init, so code that runs while the modules load already gets this window from
    // GetMainDlg(), though it is not fully built then.
    g_pMainDlg = this;
    setObjectName("CMainDlg");
    Init();
}

CMainDlg::~CMainDlg()
{
    // Deleting a layout does not delete the widgets it arranges; those go with their parent
    // widgets. m_pMainLayout is null when the modules failed to load, and deleting null does
    // nothing.
    delete m_pMainLayout;
    delete m_pTvWallLayout;
    delete m_pEnvironmentLayout;
    delete m_pKvmLayout;
    delete m_pDevManagerLayout;
    if (m_pSvrMgr) {
        try {
            if (nsPlatSvrMgr::CSvrBus* bus = m_pSvrMgr->GetSvrBus()) {
                // The exit is announced while the window's child widgets still exist: Qt deletes
                // them only after this body, in the base class destructor.
                bus->GetEventBus()->Publish<Panoview::AppExitEvent>(true);
                SDKTvWallSvr(bus->GetContext()).unInit();
            }
        } catch (const boost::bad_weak_ptr&) {
            // The exception is caught and logged here because one that left a destructor would end
            // the program.
            Foundation::Log(Foundation::LogLevel::Error, "[maindlg]throw %s",
                            Foundation::CaughtExceptionName().c_str());
        }
    }
    // Cleared only if it still names this window, so the end of an older window does not hide a
    // newer one.
    if (g_pMainDlg == this)
        g_pMainDlg = nullptr;
}

void CMainDlg::Init()
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);

    m_pTitleBar = new CTitleBar(this);
    m_pTitleBar->setFixedHeight(kTitleBarHeight);
    m_pTitleBar->setObjectName("titlebar");

    m_pMainMenu = new MainMenu(this);
    m_pMainMenu->setFixedWidth(120);

    m_pStackedWidget = new QStackedWidget(this);
    QPalette palette = m_pStackedWidget->palette();
    palette.setBrush(QPalette::Window, QBrush(Qt::white));
    m_pStackedWidget->setPalette(palette);
    m_pStackedWidget->setAutoFillBackground(true);

    m_pHomePage = new HomePageDlg(this, "./Config/Apps.xml", true);
    // The insertion positions fix the page numbers: 0 home, 1 TV wall, 2 environment, 3 KVM, 4
    // device management. PageLayout uses the same numbers, so a change here must be made there
    // too.
    m_pStackedWidget->insertWidget(0, m_pHomePage);

    m_pTvWallLayout = MakePage(this, m_pTvWallPage);
    m_pEnvironmentLayout = MakePage(this, m_pEnvironmentPage);
    m_pKvmLayout = MakePage(this, m_pKvmPage);
    m_pKvmPage->setObjectName("KVMPageDlg");
    m_pDevManagerLayout = MakePage(this, m_pDevManagerPage);
    m_pStackedWidget->insertWidget(1, m_pTvWallPage);
    m_pStackedWidget->insertWidget(2, m_pEnvironmentPage);
    m_pStackedWidget->insertWidget(3, m_pKvmPage);
    m_pStackedWidget->insertWidget(4, m_pDevManagerPage);
    m_pStackedWidget->setCurrentIndex(0);

    connect(m_pTitleBar, &CTitleBar::showMainMenu, this, &CMainDlg::sltShowMainMenu);
    connect(m_pTitleBar, &CTitleBar::sgShowHomePage, this, &CMainDlg::sltChangePage);
    connect(m_pHomePage, &HomePageDlg::sgTransAppIndex, this, &CMainDlg::sltChangePage);
    connect(m_pTitleBar, &CTitleBar::sgnchangePage, this, &CMainDlg::sltChangePage);
    connect(m_pMainMenu, &MainMenu::sgExit, this, &CMainDlg::sltExit);

    QString error;
    // After a failed load the window gets neither the pre-plan area nor its main layout, and
    // m_pMainLayout stays null.
    if (!LoadSvrs(error))
        return;

    m_pHomePage->initPrePlanDlg(m_pSvrMgr);
    m_pMainLayout = new QVBoxLayout(this);
    m_pMainLayout->addWidget(m_pTitleBar);
    m_pMainLayout->addWidget(m_pStackedWidget);
    m_pMainLayout->setSpacing(0);
    m_pMainLayout->setContentsMargins(6, 0, 6, 6);
    resize(1280, 720);
}

bool CMainDlg::LoadSvrs(QString& error)
{
    m_pSvrMgr = new (std::nothrow) nsPlatSvrMgr::CPlatSvrMgr("./FoundationDll");
    if (!m_pSvrMgr) {
        error = "new nsPlatSvrMgr::CPlatSvrMgr failed";
        return false;
    }
    m_pSvrMgr->SetSvrDir(m_strModuleDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_strModuleDir);

    bool ok = true;
    // The call stands to the left of &&, so each module is tried even after one has failed. With
    // the results true, false, true, ok goes true, false, false.
    for (const char* name : kProgramModules)
        ok = m_pSvrMgr->LoadSvr(ModuleFileName(name)) && ok;
    if (!ok) {
        error = "loadModule failed";
        Foundation::Log(Foundation::LogLevel::Error, "[ERR][%s][%d] - LoadSvrs failed:%d", __FILE__, __LINE__, errno);
        return false;
    }

    // The pages are asked for only after the whole list has loaded, since a module cannot answer
    // before it is there. Each request carries the layout of the page meant for that module; the
    // KVM page is not among them.
    CEventBus* eventBus = m_pSvrMgr->GetSvrBus()->GetEventBus();
    const struct {
        const char* name;
        QGridLayout* layout;
    } requests[] = {{"EnvironmentWidget", m_pEnvironmentLayout},
                    {"DevManager", m_pDevManagerLayout},
                    {"TvWallWidget", m_pTvWallLayout}};
    for (const auto& request : requests) {
        Panoview::SubModuleEvent event;
        event.strModuleName = request.name;
        event.strAction = "Open";
        event.pLayout = request.layout;
        eventBus->Publish(event);
    }
    return true;
}

// Page 0 and unknown numbers give null, so the caller has to check the result.
QGridLayout* CMainDlg::PageLayout(int index) const
{
    switch (index) {
    case 1:
        return m_pTvWallLayout;
    case 2:
        return m_pEnvironmentLayout;
    case 3:
        return m_pKvmLayout;
    case 4:
        return m_pDevManagerLayout;
    default:
        return nullptr;
    }
}

void CMainDlg::SetResizeEnabled(bool on)
{
    m_bResizeEnabled = on;
    // Without mouse tracking Qt sends moves only while a button is held, and UpdateRegion could
    // not show the border cursor before a press.
    setMouseTracking(on);
}

void CMainDlg::RestoreShowState()
{
    m_pTitleBar->RestoreShowState();
}

void CMainDlg::sltShowMainMenu()
{
    QPoint corner = rect().topRight();
    // At a width of 1280 the right edge is x 1279, so the menu, 120 wide, opens at 1157 and ends
    // at 1276, just inside the window.
    corner.setX(corner.x() - 122);
    corner.setY(corner.y() + 35);
    m_pMainMenu->exec(mapToGlobal(corner));
}

void CMainDlg::sltChangePage(int nPage)
{
    if (nPage < 0)
        return;
    // The title bar is told even when the stack has no such page. With the five pages from Init,
    // number 7 changes the title bar while the stack keeps its current page.
    m_pTitleBar->ChangePage(nPage, m_pHomePage->getAppName(nPage), m_pHomePage->getAppLogo(nPage));
    if (nPage < m_pStackedWidget->count())
        m_pStackedWidget->setCurrentIndex(nPage);
}

void CMainDlg::sltExit()
{
    hide();
    // Hiding keeps the window's maximised flag, so it can still be read and saved here.
    m_pTitleBar->SaveMaxState(isMaximized());
    if (LoginRunner()(this, true) != -1) {
        ShowMainWindow(this);
        return;
    }
    // No operator is logged in and the window offers no way back: close it, which ends
    // the program normally, rather than leave it running unseen.
    close();
}

void CMainDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bLeftPressed = true;
    m_bDragging = true;
    // The direction was set by the last move before the press. On a border the press begins a
    // resize and needs no drag offset.
    if (m_eDirection == DIR_NONE) {
        // With the window at (100, 50) and a press at (300, 70) the offset is (200, 20); a move to
        // (310, 75) then puts the window at (110, 55). The same spot stays under the cursor.
        m_ptDragOffset = event->globalPos() - frameGeometry().topLeft();
        const QRect band(0, 0, width(), kCaptionHeight);
        const bool inBand = band.contains(event->pos());
        // With caption-only dragging, a press below rows 0 to 49 must not move the window.
        if (m_bCaptionDragOnly && !inBand)
            m_bDragging = false;
        if (inBand && m_pSvrMgr) {
            if (nsPlatSvrMgr::CSvrBus* bus = m_pSvrMgr->GetSvrBus())
                bus->GetEventBus()->Publish(Panoview::CaptionClickEvent());
        }
    }
    QWidget::mousePressEvent(event);
}

void CMainDlg::mouseReleaseEvent(QMouseEvent* event)
{
    m_bLeftPressed = false;
    m_bDragging = false;
    if (m_bResizeEnabled && event->button() == Qt::LeftButton && m_eDirection != DIR_NONE) {
        // The next move with no button held finds the direction anew through UpdateRegion.
        m_eDirection = DIR_NONE;
        releaseMouse();
        setCursor(Qt::ArrowCursor);
    }
    QWidget::mouseReleaseEvent(event);
}

void CMainDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (isMaximized())
        return;
    const QPoint p = event->globalPos();
    // The border is looked up only while the left button is up. During a resize the direction
    // stays fixed, so a quick cursor that leaves the thin border does not lose the edge.
    if (!m_bLeftPressed) {
        m_bDragging = false;
        UpdateRegion(p);
        return;
    }
    if (m_bResizeEnabled && m_eDirection != DIR_NONE) {
        const QPoint tl = mapToGlobal(rect().topLeft());
        const QPoint br = mapToGlobal(rect().bottomRight());
        QRect r(tl, br);
        // The edge follows the cursor only while the remaining size exceeds the minimum, otherwise
        // it stays where it was. With the bottom at 800 and a minimum height of 200, a cursor at
        // 500 leaves 300 and moves the top there; at 650 only 150 would be left, so the top stays.
        const auto top = [&] { r.setTop(br.y() - p.y() > minimumHeight() ? p.y() : tl.y()); };
        const auto left = [&] { r.setLeft(br.x() - p.x() > minimumWidth() ? p.x() : tl.x()); };
        switch (m_eDirection) {
        case DIR_UP:
            top();
            break;
        case DIR_DOWN:
            // The top stays fixed. If the height falls below the minimum, setGeometry raises it to
            // the minimum.
            r.setHeight(p.y() - tl.y());
            break;
        case DIR_LEFT:
            left();
            break;
        case DIR_RIGHT:
            r.setWidth(p.x() - tl.x());
            break;
        case DIR_LEFTTOP:
            left();
            top();
            break;
        case DIR_LEFTBOTTOM:
            r.setLeft(p.x());
            r.setHeight(p.y() - tl.y());
            break;
        case DIR_RIGHTBOTTOM:
            r.setWidth(p.x() - tl.x());
            r.setHeight(p.y() - tl.y());
            break;
        case DIR_RIGHTTOP:
            r.setWidth(p.x() - tl.x());
            r.setTop(p.y());
            break;
        case DIR_NONE:
            break;
        }
        setGeometry(r);
        return;
    }
    if (m_bDragging)
        move(p - m_ptDragOffset);
}

void CMainDlg::UpdateRegion(const QPoint& p)
{
    if (!m_bResizeEnabled) {
        // With resizing off the direction is always none, so a press can only move the window.
        m_eDirection = DIR_NONE;
        setCursor(Qt::ArrowCursor);
        return;
    }
    const QPoint tl = mapToGlobal(rect().topLeft());
    const QPoint br = mapToGlobal(rect().bottomRight());
    // Both bounds are included, so a border width of 2 covers three pixels: a left edge at 100
    // takes x 100 to 102.
    const bool atLeft = tl.x() <= p.x() && p.x() <= tl.x() + kBorderWidth;
    const bool atRight = br.x() - kBorderWidth <= p.x() && p.x() <= br.x();
    const bool atTop = tl.y() <= p.y() && p.y() <= tl.y() + kBorderWidth;
    const bool atBottom = br.y() - kBorderWidth <= p.y() && p.y() <= br.y();

    Qt::CursorShape shape = Qt::ArrowCursor;
    // Corners are tested before sides, because at a corner two of the flags hold and a side test
    // would win too early.
    if (atLeft && atTop) {
        m_eDirection = DIR_LEFTTOP;
        shape = Qt::SizeFDiagCursor;
    } else if (atRight && atBottom) {
        m_eDirection = DIR_RIGHTBOTTOM;
        shape = Qt::SizeFDiagCursor;
    } else if (atLeft && atBottom) {
        m_eDirection = DIR_LEFTBOTTOM;
        shape = Qt::SizeBDiagCursor;
    } else if (atRight && atTop) {
        m_eDirection = DIR_RIGHTTOP;
        shape = Qt::SizeBDiagCursor;
    } else if (atLeft) {
        m_eDirection = DIR_LEFT;
        shape = Qt::SizeHorCursor;
    } else if (atRight) {
        m_eDirection = DIR_RIGHT;
        shape = Qt::SizeHorCursor;
    } else if (atTop) {
        m_eDirection = DIR_UP;
        shape = Qt::SizeVerCursor;
    } else if (atBottom) {
        m_eDirection = DIR_DOWN;
        shape = Qt::SizeVerCursor;
    } else {
        m_eDirection = DIR_NONE;
    }
    setCursor(shape);
}

void CMainDlg::leaveEvent(QEvent* event)
{
    // Otherwise the border last seen would stay set after the cursor has left, and a press could
    // start from an outdated direction.
    m_eDirection = DIR_NONE;
    setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

void CMainDlg::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.fillRect(QRect(0, 0, width(), kTitleBarHeight), QColor("#292929"));
    const bool dark = NXGUI::CommonFun::GetSkinType() == NXGUI::SKIN_TYPE_DARK;
    // The rectangle runs past the bottom of the window, but painting is clipped to the widget. The
    // colour shows in the 6 pixel margins that the main layout leaves at the sides and the bottom.
    painter.fillRect(QRect(0, kTitleBarHeight, width(), height()), dark ? QColor("#1d1d1d") : QColor(Qt::white));
    painter.end();
    QWidget::paintEvent(event);
}
