// The page shell: construction, the getters the other pieces read, the small
// view slots, the page's events and the busy indicator.
#include "QTvWallWidget.h"

#include "PrePlan/PrePlanMgr.h"
#include "plantour/QPrePlanTourWidget.h"
#include "canvas/QTvWallManager.h"
#include "canvas/QTvWallOperateWidget.h"
#include "map/QTvWallMapWidget.h"
#include "module/QPanoview.h"
#include "popups/EllipsisBtnList.h"
#include "popups/QScenePreviewWidget.h"
#include "popups/QTvMenuButton.h"
#include "preview/QRealPlayWidget.h"
#include "selector/QTvWallNavWidget.h"
#include "settings/DecodePolicyWidget.h"
#include "settings/DisplayRegionWidget.h"
#include "settings/ImageManageWidget.h"
#include "settings/QScreenSwitchWidget.h"
#include "settings/SignalAdjustWidget.h"
#include "trees/FavoriteTree.h"
#include "trees/GroupTree.h"

#include <formkit/base/CommonFun.h>
#include <formkit/base/NxKitTime.h>
#include <formkit/base/ShadowEffect.h>
#include <formkit/feedback/NotifyManager.h>
#include <formkit/feedback/WaitWidget.h>
#include <formkit/inputs/FolderBar.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/SDKTvWallSvr.h>

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Written by the constructor and cleared by the destructor, which leaves it alone when it already
// points to another page.
QTvWallWidget* g_pTvWallWidget = nullptr;

constexpr int kWaitSeconds = 20;

} // namespace

// Null before a page is built and after it is destroyed. During the constructor it answers from
// the assignment on, while parts made further down, such as the service proxies, are still null.
QTvWallWidget* QTvWallWidget::GetInstance()
{
    return g_pTvWallWidget;
}

// The steps depend on their order: the form and the scroll area, the tool bar, the proxies, then
// what takes them, such as the window registry, the canvas and the source trees. The proxies and
// the plan manager have no parent and are deleted by hand in the destructor.
QTvWallWidget::QTvWallWidget(SvrBusContext* pContext, QWidget* parent) : QWidget(parent), m_pContext(pContext)
{
    // Queued signals carry copies of their arguments through Qt's meta types, and Qt cannot queue
    // a type it does not know, so this comes before the first queued delivery.
    Panoview::RegisterPanoviewMetaTypes();
    ui.setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    ui.pTvWallOperateWidget->SetShowMode(1);
    ui.pTvWallOperateWidget->SetWindowTitleShow(true);

    m_pScrollArea = new QScrollArea(ui.pWidget);
    m_pScrollArea->setObjectName("pScroll");
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    m_pScrollArea->horizontalScrollBar()->setObjectName("pTvWallHorScroll");
    m_pScrollArea->verticalScrollBar()->setObjectName("pTvWallVerScroll");
    m_pScrollArea->setWidget(ui.pTvWallMapWidget);
    ui.pTvWallMapWidget->SetContent(ui.pTvWallOperateWidget);
    // Over the wall: what the page cannot know of a platform's windows.
    m_pWindowsNotice = new QLabel(ui.pWidget);
    m_pWindowsNotice->setObjectName("pWallWindowsNotice");
    m_pWindowsNotice->setWordWrap(true);
    m_pWindowsNotice->setAutoFillBackground(true);
    m_pWindowsNotice->hide();
    auto* areaLayout = new QVBoxLayout(ui.pWidget);
    areaLayout->addWidget(m_pWindowsNotice);
    areaLayout->addWidget(m_pScrollArea);
    areaLayout->setContentsMargins(0, 0, 6, 0);
    areaLayout->setSpacing(0);

    ui.wgtPreview->hide();
    ui.signSourceBtn->setCheckable(true);
    ui.signSourceBtn->setChecked(true);
    ui.signSourceBtn->setText(tr("SignalSource"));
    ui.prePlanBtn->setCheckable(true);
    ui.prePlanBtn->setText(tr("Tasks"));

    // The map takes the view's size when the view changes: the size the map
    // itself bounds its zoom by, so a zoom in and out ends where it began.
    m_pScrollArea->installEventFilter(this);
    ui.wgtTvWallMenu->installEventFilter(this);
    ui.tvWallListBtn->setEnabled(false);
    ui.tvWallListBtn_3->setEnabled(false);

    g_pTvWallWidget = this;
    BuildToolBar();

    m_pTvWallSvr = new Panolink::SDKTvWallSvr(pContext);
    m_pDeviceMgrSvr = new DeviceMgr::SDKDeviceMgrSvr(pContext);
    m_pTvWallManager = new QTvWallManager(this, m_pDeviceMgrSvr);
    m_pPrePlanMgr = new CTVWallPrePlanMgr();
    // The plan modules get bare pointers, not ownership: the destructor deletes both objects and
    // makes this call again with nulls. With a null context no task pool is passed.
    initPrePlanModules(m_pTvWallSvr, m_pPrePlanMgr, pContext ? pContext->pTaskPool : nullptr);
    m_pPrePlanTourWidget = new QPrePlanTourWidget(this);
    m_pPrePlanTourWidget->setObjectName("pPrePlanTourWidget");
    m_pPrePlanTourWidget->hide();
    m_pCoverWidget = new QWidget(this);
    m_pCoverWidget->setObjectName("pCoverWidget");
    m_pCoverWidget->hide();

    if (Panoview::QPanoview* pModule = Panoview::g_pPanoview) {
        connect(pModule, &Panoview::QPanoview::sgDeviceUpdatedEvent, this, &QTvWallWidget::loadTvWall,
                Qt::QueuedConnection);
        // A signal calls its receivers in the order they were connected, and queued calls keep
        // that order. On a logout deleteTvWall therefore runs first, then DeviceSessionEnded, then
        // detachWindowTour; the deletion signal below is wired in the same sequence.
        connect(pModule, &Panoview::QPanoview::sgDeviceLogoutEvent, this, &QTvWallWidget::deleteTvWall,
                Qt::QueuedConnection);
        // A logout ends every call out on the device's session: the requests
        // the page gave up on no longer hold their blocks.
        connect(
            pModule, &Panoview::QPanoview::sgDeviceLogoutEvent, this,
            [this](long deviceId, int64_t) { ui.pTvWallOperateWidget->DeviceSessionEnded(deviceId); },
            Qt::QueuedConnection);
        connect(pModule, &Panoview::QPanoview::sgDeviceLogoutEvent, this, &QTvWallWidget::detachWindowTour,
                Qt::QueuedConnection);
        connect(pModule, &Panoview::QPanoview::sgDeviceDeletedEvent, this, &QTvWallWidget::deleteTvWall,
                Qt::QueuedConnection);
        connect(
            pModule, &Panoview::QPanoview::sgDeviceDeletedEvent, this,
            [this](long deviceId, int64_t) { ui.pTvWallOperateWidget->DeviceSessionEnded(deviceId); },
            Qt::QueuedConnection);
        connect(pModule, &Panoview::QPanoview::sgDeviceDeletedEvent, this, &QTvWallWidget::detachWindowTour,
                Qt::QueuedConnection);
        // Connected without a queue type: Qt calls the slot at once when the signal comes from the
        // page's own thread and queues it otherwise, so it may run ahead of queued calls already
        // waiting.
        connect(pModule, &Panoview::QPanoview::sgDeviceRealplayEvent, this, &QTvWallWidget::CloseRealplay);
        connect(pModule, &Panoview::QPanoview::sgGetTvWallUpdateStatus, this, &QTvWallWidget::SetTvWallUpdateStatus,
                Qt::QueuedConnection);
    }

    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    connect(ui.wgtTvWall, &QTvWallNavWidget::sgnTVWallShow, this, &QTvWallWidget::OnScreenShow);
    connect(ui.wgtTvWall, &QTvWallNavWidget::sgnTVWallExistStatus, this, &QTvWallWidget::SetTvWallListBtnStatus);
    connect(pCanvas, &QTvWallOperateWidget::SignalWindowEvent, this, &QTvWallWidget::OnWindowEvent);
    connect(pCanvas, &QTvWallOperateWidget::SignalOSDGeoChanged, this, &QTvWallWidget::OnOSDGeoChanged);
    connect(pCanvas, &QTvWallOperateWidget::SignalOSDEvent, this, &QTvWallWidget::OnOSDEvent);
    connect(pCanvas, &QTvWallOperateWidget::SignalPTZEvent, this, &QTvWallWidget::OnPTZEvent);
    connect(pCanvas, &QTvWallOperateWidget::sgnRequestGivenUp, this, &QTvWallWidget::ReadWallAfterGiveUp);
    // Queued: the late answer's handler first takes off the canvas the
    // windows the answer says left, then the wall is read.
    connect(pCanvas, &QTvWallOperateWidget::sgnLateAnswer, this, &QTvWallWidget::ReadAgainAfterLateAnswer,
            Qt::QueuedConnection);
    connect(ui.pTvWallMapWidget, &QTvWallMapWidget::sgnWheelEvent, this, &QTvWallWidget::OnWheelEvent);
    connect(ui.pTvWallMapWidget, &QTvWallMapWidget::sgnResizeEvent, this, &QTvWallWidget::OnResizeEvent);
    connect(ui.pTvWallMapWidget, &QTvWallMapWidget::sgnEagleEyeLocated, this, &QTvWallWidget::OnEagleEyeLocated);
    connect(ui.tvWallListBtn, &QPushButton::clicked, this, &QTvWallWidget::OnTvWallListBtnNextClicked);
    connect(ui.tvWallListBtn_3, &QPushButton::clicked, this, &QTvWallWidget::OnTvWallListBtnPrevClicked);
    connect(ui.signSourceBtn, &QPushButton::clicked, this, &QTvWallWidget::OnSignPlanBtnClicked);
    connect(ui.prePlanBtn, &QPushButton::clicked, this, &QTvWallWidget::OnSignPlanBtnClicked);
    connect(m_pScrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this, &QTvWallWidget::OnScrollBarChanged);
    connect(m_pScrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &QTvWallWidget::OnScrollBarChanged);
    connect(m_pPrePlanMgr, &CTVWallPrePlanMgr::sgSendTourInfo, this, &QTvWallWidget::sltRecivePrePlanInfo);
    connect(m_pPrePlanMgr, &CTVWallPrePlanMgr::sgWallTourInfo, this, &QTvWallWidget::sltWallTourInfo);
    connect(m_pPrePlanMgr, &CTVWallPrePlanMgr::sgnLoadPrePlan, this, &QTvWallWidget::sltLoadPrePlan);
    connect(m_pPrePlanTourWidget, &QPrePlanTourWidget::stopPrePlan, this, &QTvWallWidget::sltStopPrePlan);

    // The service's answers reach their handlers on the GUI thread, in the
    // order they came and in bounded slices (QTvWallWidgetBus.cpp).
    RelayAnswer(&QTvWallWidget::sgnGetTVWallLayoutEvent, &QTvWallWidget::sltDealWithLoadTvWall);
    RelayAnswer(&QTvWallWidget::sgnGetTVWallSceneEvent, &QTvWallWidget::sltDealWithLoadScene);
    RelayAnswer(&QTvWallWidget::sgnGetSingleTVWallEvent, &QTvWallWidget::sltDealWithLoadSingleTVWall);
    RelayAnswer(&QTvWallWidget::sgnOpenWindowEvent, &QTvWallWidget::sltDealWithOpenWindow);
    RelayAnswer(&QTvWallWidget::sgnCloseWindowEvent, &QTvWallWidget::sltDealWithCloseWindow);
    RelayAnswer(&QTvWallWidget::sgnMoveWindowEvent, &QTvWallWidget::sltDealWithMoveWindow);
    RelayAnswer(&QTvWallWidget::sgnSetWindowTopEvent, &QTvWallWidget::sltDealWithSetWindowTop);
    RelayAnswer(&QTvWallWidget::sgnSetWindowBottomEvent, &QTvWallWidget::sltDealWithSetWindowBottom);
    RelayAnswer(&QTvWallWidget::sgnSetOSDEvent, &QTvWallWidget::sltDealWithSetOSDEvent);
    RelayAnswer(&QTvWallWidget::sgnGetOSDEvent, &QTvWallWidget::sltDealWithGetOSDEvent);
    RelayAnswer(&QTvWallWidget::sgnGetWindowSourceEvent, &QTvWallWidget::sltDealWithGetWindowSource);
    RelayAnswer(&QTvWallWidget::sgnGetWindowTourSourceEvent, &QTvWallWidget::sltDealWithGetWindowTourSource);
    RelayAnswer(&QTvWallWidget::sgnQueryWindowTourStatusEvent, &QTvWallWidget::sltQueryWindowTourStatusEvent);
    RelayAnswer(&QTvWallWidget::sgnEnableWindowTourEvent, &QTvWallWidget::sltDealWithEnableWindowTour);
    RelayAnswer(&QTvWallWidget::sgnAudioStatusEvent, &QTvWallWidget::sltDealWithAudioStatus);
    RelayAnswer(&QTvWallWidget::sgnGetMeetingModeEvent, &QTvWallWidget::sltDealWithGetMeetingMode);
    RelayAnswer(&QTvWallWidget::sgnWindowTourNotifyEvent, &QTvWallWidget::sltDealWithWindowTourNotifyEvent);
    RelayAnswer(&QTvWallWidget::sgnGetWindowInfoEvent, &QTvWallWidget::sltDealWithGetWindowInfo);
    RelayAnswer(&QTvWallWidget::sgnGetLockStatusEvent, &QTvWallWidget::sltDealWithGetLockStatus);
    RelayAnswer(&QTvWallWidget::sgnGetDockStatusEvent, &QTvWallWidget::sltDealWithGetDockStatus);
    RelayAnswer(&QTvWallWidget::sgnGetTvWallLockEvent, &QTvWallWidget::sltDealWithGetTvWallLock);
    RelayAnswer(&QTvWallWidget::sgnTvWallSplitEvent, &QTvWallWidget::sltDealWithTvWallSplit);
    RelayAnswer(&QTvWallWidget::sgnTVWallSceneNotifyEvent, &QTvWallWidget::sltDealWithTVWallSceneNotify);
    RelayAnswer(&QTvWallWidget::sgnDisplayOutputScreenEvent, &QTvWallWidget::sltDealWithDisplayOutputScreen);

    pCanvas->Init(m_pDeviceMgrSvr, m_pTvWallManager);
    ui.pStackedWidget->setCurrentIndex(0);

    const QString sourceTitles[] = {tr("Signal Source"), tr("Signal Group")};
    // Builds the two source tabs with one set of connections, since both trees are used through
    // AbstractTree: i = 0 gives the group tree under searchEdit0, i = 1 the favourites tree under
    // searchEdit1.
    for (int i = 0; i < 2; ++i) {
        auto* page = new QWidget();
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        auto* search = new QLineEdit(page);
        search->setObjectName(QString("searchEdit%1").arg(i));
        search->setFixedHeight(23);
        search->setTextMargins(25, 1, 1, 1);
        AbstractTree* tree = i == 0 ? static_cast<AbstractTree*>(new GroupTree(pContext, m_pDeviceMgrSvr, page))
                                    : new FavoriteTree(pContext, m_pDeviceMgrSvr, page);
        column->addWidget(search);
        column->addWidget(tree);
        connect(search, &QLineEdit::textChanged, tree, &AbstractTree::sltSetFilter);
        connect(tree, &AbstractTree::sgItemDbClicked, this, &QTvWallWidget::OnWindowBindSource);
        connect(tree, &AbstractTree::sgPressed, this, &QTvWallWidget::sltOnTreePressed);
        connect(this, &QTvWallWidget::sgnCurrentDeviceChanged, tree, &AbstractTree::sltTvWallDeviceChanged);
        ui.signFolderBar->addItem(page, sourceTitles[i]);
    }
    connect(this, &QTvWallWidget::sgnCurrentDeviceChanged, ui.wgtPreview, &QRealPlayWidget::sltTvWallDeviceChanged);

    m_pPlanLayout = new QVBoxLayout(ui.planFolderBar);
    m_pPlanLayout->setContentsMargins(0, 0, 0, 0);
    m_pPlanLayout->setSpacing(0);
    ui.widget_2->raise();
    const QColor shadow = NXGUI::CommonFun::GetSkinType() == 1 ? QColor(Qt::black) : QColor(160, 160, 160);
    auto* panelShadow = new ShadowEffect(shadow, 5, ShadowEffect::Frame(1), false, 80);
    panelShadow->attachWidget(ui.widget_2);
    m_pPanelShadow = panelShadow;
    if (QTvMenuButton* pShowNum = ToolButton("ShowNum")) {
        pShowNum->setCheckable(true);
        pShowNum->setChecked(false);
    }

    m_pCoverWidget2 = new QWidget(this);
    m_pCoverWidget2->setObjectName("pCoverWidget_2");
    m_pCoverWidget2->hide();
    m_pWaitWidget = new NXGUI::WaitWidget(m_pCoverWidget2);
    // An answer that never comes: the time-out ends the request, so presses
    // and Refresh work again; the page goes back to the wall it shows.
    connect(m_pWaitWidget, &NXGUI::WaitWidget::sgnUnNormalExit, this, &QTvWallWidget::EndTimedOutRequest);
    // One shot per request: MarkWallRequested starts it again from zero, HideWait stops it. It
    // also limits requests sent while no indicator shows.
    m_pRequestTimer = new QTimer(this);
    m_pRequestTimer->setSingleShot(true);
    connect(m_pRequestTimer, &QTimer::timeout, this, &QTvWallWidget::OnWallRequestTimedOut);
    ui.wgtPreview->Init(m_pDeviceMgrSvr, m_pTvWallSvr, pContext, this);
    connect(ui.wgtPreview, &QRealPlayWidget::sgnItemDbClicked, this, &QTvWallWidget::OnWindowBindPreviewSource);
    NXGUI::CommonFun::SetStyleSheet(this, "TvWallWidget", "QTvWallWidget.css", "TvWall");
}

// QWidget deletes its children only after this body has run, so a tree or settings panel left to
// it would outlive the proxies deleted below. Anything new that uses a proxy while being destroyed
// has to go above those deletes.
QTvWallWidget::~QTvWallWidget()
{
    // The bus may still publish (the services outlive the main window): no
    // callback may reach a page that is being taken apart.
    for (const std::function<void()>& cancel : m_vecSubscriptions)
        cancel();
    m_vecSubscriptions.clear();
    if (g_pTvWallWidget == this)
        g_pTvWallWidget = nullptr;
    // The source trees build their models on the bus pool through the device
    // manager's proxy: they stop and wait for a running build before it goes.
    qDeleteAll(findChildren<AbstractTree*>());
    // The settings panels hold the service proxies (the region panel closes its
    // preview as it goes): they go first.
    delete m_pDisplayRegionWidget;
    // The pointer is nulled as soon as its object is gone, so a getter used later in the teardown
    // returns null instead of a stale address.
    m_pDisplayRegionWidget = nullptr;
    delete m_pImageManageWidget;
    m_pImageManageWidget = nullptr;
    delete m_pScreenSwitchWidget;
    m_pScreenSwitchWidget = nullptr;
    delete m_pDecodePolicyWidget;
    m_pDecodePolicyWidget = nullptr;
    delete m_pSignalAdjustWidget;
    m_pSignalAdjustWidget = nullptr;
    delete m_pTvWallSvr;
    m_pTvWallSvr = nullptr;
    delete m_pDeviceMgrSvr;
    m_pDeviceMgrSvr = nullptr;
    delete m_pPrePlanMgr;
    m_pPrePlanMgr = nullptr;
    initPrePlanModules(nullptr, nullptr, nullptr);
}

// Looks the interface up on each call and keeps nothing. The result is null when the proxy is
// gone, and also when the function module is missing or of another type, as dynamic_cast yields
// null for both; callers test it, as AskForWall does.
Panolink::ITVWall* QTvWallWidget::TvWall() const
{
    if (!m_pTvWallSvr)
        return nullptr;
    return dynamic_cast<Panolink::ITVWall*>(m_pTvWallSvr->getFuncMdl(Panolink::SDK_FUNC_TVWALL));
}

// Answers from the selector, not from the page's own wall fields, so it need not match them. A
// null pointer means the caller does not want that part. Ids the selector leaves untouched stay
// -1, and the name is converted to the local 8-bit encoding.
void QTvWallWidget::GetCurTvWallInfo(long* devId, int* wallId, std::string* wallName) const
{
    long lDevId = -1;
    int iWallId = -1;
    QString name;
    ui.wgtTvWall->GetCurrentTvWall(lDevId, iWallId, name);
    if (devId)
        *devId = lDevId;
    if (wallId)
        *wallId = iWallId;
    if (wallName)
        *wallName = name.toLocal8Bit().toStdString();
}

void QTvWallWidget::GetScreens(std::vector<Panolink::TVWallScreen_t>& out) const
{
    ui.pTvWallOperateWidget->GetScreens(out);
}

void QTvWallWidget::GetCurrentScene(std::vector<Panolink::TVWallScene_t>& out) const
{
    ui.pTvWallOperateWidget->GetCurrentScene(out);
}

// Finds the screen by comparing ids in the local 8-bit encoding. An unknown id gives false. The
// loop does not stop at a match, so if an id were listed twice the last entry would decide.
bool QTvWallWidget::GetScreenNetOutputFlag(const QString& compositeId) const
{
    std::vector<Panolink::TVWallScreen_t> screens;
    ui.pTvWallOperateWidget->GetScreens(screens);
    const std::string id = compositeId.toLocal8Bit().toStdString();
    bool bFlag = false;
    for (const Panolink::TVWallScreen_t& screen : screens)
        if (screen.compositeId == id)
            bFlag = screen.networkOutput;
    return bFlag;
}

// 0 stands for no proxy as well as for a device the manager does not find. Locking the weak
// pointer keeps the device alive while its class is read, even if it is removed meanwhile.
int QTvWallWidget::GetDeviceType(long deviceId) const
{
    if (!m_pDeviceMgrSvr)
        return 0;
    std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(deviceId).lock();
    return pDevice ? pDevice->GetDeviceClass() : 0;
}

// -1 marks an unset id, and both have to be set. Goes by m_lCurDevId, whereas IsShownDevice goes
// by m_lSelDevId.
bool QTvWallWidget::HasWall() const
{
    return m_lCurDevId != -1 && m_iCurWallId != -1;
}

// The first test keeps a device id of -1 from matching while nothing is selected, when m_lSelDevId
// is -1 too.
bool QTvWallWidget::IsShownDevice(long deviceId) const
{
    return m_lSelDevId != -1 && deviceId == m_lSelDevId;
}

// True when the Sel pair and the Cur pair both name this wall. With Sel at device 3, wall 1 and
// Cur at device 3, wall 2, it is false for either wall, though IsShownDevice(3) is true.
bool QTvWallWidget::IsShownWall(long deviceId, int wallId) const
{
    return IsShownDevice(deviceId) && wallId == m_iSelWallId && deviceId == m_lCurDevId && wallId == m_iCurWallId;
}

bool QTvWallWidget::CheckWallShown()
{
    if (HasWall())
        return true;
    NotifyManager::addNotify(tr("There is no TvWall!"), 1);
    return false;
}

// A hidden page shows no indicator, and the call then does nothing. It neither marks nor sends a
// request: MarkWallRequested does the first, AskForWall the second.
void QTvWallWidget::ShowWait()
{
    if (!isVisible())
        return;
    m_pCoverWidget2->setGeometry(rect());
    m_pCoverWidget2->show();
    m_pCoverWidget2->raise();
    m_pWaitWidget->raise();
    m_pWaitWidget->SetTimeOut(kWaitSeconds);
    m_pWaitWidget->StartWaiting();
}

// Ends the request's waiting state as well as the display: the timer stops and m_bReady turns true
// even when no indicator was up. Calling it merely to clear the screen would therefore make a
// request still out count as finished.
void QTvWallWidget::HideWait()
{
    // Visible or waiting, since an indicator on a page hidden meanwhile is no longer visible but
    // may still be running down.
    if (m_pWaitWidget->isVisible() || m_pWaitWidget->isWaiting()) {
        m_pWaitWidget->StopWaiting(true);
        m_pWaitWidget->SetTimeOut(-1);
    }
    if (m_pCoverWidget2->isVisible())
        m_pCoverWidget2->hide();
    m_pRequestTimer->stop();
    m_bReady = true;
}

// Takes a new number at each send, which makes earlier requests out of date. Without a service
// nothing leaves and no number is used; a request already marked then ends by its timer.
void QTvWallWidget::AskForWall(long devId, int wallId, const std::string& name)
{
    if (Panolink::ITVWall* pTvWall = TvWall())
        pTvWall->getSingleTVWall(devId, wallId, name, m_wallRequests.next());
}

void QTvWallWidget::MarkWallRequested()
{
    m_bReady = false;
    // The count of window news as the request leaves. Say it is 7 now and 8 when the answer is
    // applied: something changed in between, the answer may predate it, and FollowStaleRead can
    // ask for the scene again.
    m_uWallAskedAt = m_uWindowNews;
    // Starting a running timer restarts it, so the limit counts from the latest request: 20 * 1000
    // = 20000 ms before KitScaledMs is applied.
    m_pRequestTimer->start(NXGUI::KitScaledMs(kWaitSeconds * 1000));
}

// Two clocks can watch one request, this timer and the indicator's own. Both lead to
// EndTimedOutRequest, directly or by sgnUnNormalExit, and taking just one of the branches avoids
// ending the request twice.
void QTvWallWidget::OnWallRequestTimedOut()
{
    // The indicator, when it waits, ends as at its own time-out (and ends the
    // request through it).
    if (m_pWaitWidget->isWaiting() && m_pWaitWidget->isVisible())
        m_pWaitWidget->StopWaiting(false);
    else
        EndTimedOutRequest();
}

void QTvWallWidget::EndTimedOutRequest()
{
    if (m_bReady)
        return;
    NotifyManager::addNotify(tr("The wall's device did not answer in time."), 1);
    AbandonWallRequest();
}

// Serves both buttons and tells them apart by sender(), so it works as a slot of their clicked
// signals; a call from elsewhere returns without effect.
void QTvWallWidget::OnSignPlanBtnClicked()
{
    QObject* pSender = sender();
    if (pSender != ui.signSourceBtn && pSender != ui.prePlanBtn)
        return;
    const bool bSources = pSender == ui.signSourceBtn;
    // A checkable button flips itself when clicked, so a second press on the active one would
    // leave it unchecked. Setting both restores exactly one checked button, the one that was
    // pressed.
    ui.signSourceBtn->setChecked(bSources);
    ui.prePlanBtn->setChecked(!bSources);
    ui.pStackedWidget->setCurrentIndex(bSources ? 0 : 1);
}

void QTvWallWidget::OnTvWallListBtnNextClicked()
{
    ui.wgtTvWall->nextPage();
}

void QTvWallWidget::OnTvWallListBtnPrevClicked()
{
    ui.wgtTvWall->prePage();
}

void QTvWallWidget::SetTvWallListBtnStatus(bool bExist)
{
    ui.tvWallListBtn->setEnabled(bExist);
    ui.tvWallListBtn_3->setEnabled(bExist);
}

void QTvWallWidget::OnWheelEvent(int h, int v)
{
    ui.pTvWallOperateWidget->FitToParent();
    ScrollMapTo(h, v);
}

// Sets the bars, then places the map by what they accepted. With a horizontal range of 0 to 300
// and h = 450 the bar keeps 300, the map goes to x = -300 and its horizontal offset becomes 300.
void QTvWallWidget::ScrollMapTo(int h, int v)
{
    QScrollBar* pHorizontal = m_pScrollArea->horizontalScrollBar();
    QScrollBar* pVertical = m_pScrollArea->verticalScrollBar();
    // A changed value also runs OnScrollBarChanged, for the horizontal bar while the vertical one
    // still has its old value; the SetOffset at the end leaves the right pair.
    pHorizontal->setValue(h);
    pVertical->setValue(v);
    // The bars keep what their range allows; the map stands where they say,
    // whether or not a value changed (the map may have moved itself).
    ui.pTvWallMapWidget->move(-pHorizontal->value(), -pVertical->value());
    ui.pTvWallMapWidget->SetOffset(pHorizontal->value(), pVertical->value());
}

void QTvWallWidget::OnResizeEvent()
{
    ui.pTvWallOperateWidget->FitToParent();
}

void QTvWallWidget::OnEagleEyeLocated(float fX, float fY)
{
    ScrollMapTo(static_cast<int>(fX), static_cast<int>(fY));
}

void QTvWallWidget::OnScrollBarChanged(int)
{
    ui.pTvWallMapWidget->SetOffset(m_pScrollArea->horizontalScrollBar()->value(),
                                         m_pScrollArea->verticalScrollBar()->value());
}

void QTvWallWidget::sltOnTreePressed()
{
    ResetToolButtons();
}

// Clears the tool pop-ups as mousePressEvent does, since a press the canvas handles itself does
// not reach the page, and folds the eagle eye as well.
void QTvWallWidget::OnWindowEvent()
{
    ResetPanelButtons();
    if (m_pEllipsisBtnList->isVisible())
        m_pEllipsisBtnList->hide();
    m_pEllipsisBtnList->UncheckExclusive();
    ui.pTvWallMapWidget->CollapseEagleEye();
}

void QTvWallWidget::mousePressEvent(QMouseEvent* event)
{
    ResetPanelButtons();
    if (m_pEllipsisBtnList->isVisible())
        m_pEllipsisBtnList->hide();
    m_pEllipsisBtnList->UncheckExclusive();
    QWidget::mousePressEvent(event);
}

// The branches do their work before QWidget sees the event, and none of them consumes it: the base
// class handles every event afterwards.
bool QTvWallWidget::event(QEvent* event)
{
    if (event->type() == QEvent::Hide) {
        // The background panel is a window of its own: it would float over
        // the page shown next and take its clicks.
        CloseBackgroundPanel();
        if (m_pEllipsisBtnList && m_pEllipsisBtnList->isVisible())
            m_pEllipsisBtnList->hide();
    } else if (event->type() == QEvent::Show) {
        // Runs for a restored window too, unlike the scene read below, which leaves out
        // spontaneous shows, a request still out, a page without a wall and the scene preview.
        KeepWallInSight();
        // Back on the page (not a window restored): while the operator was
        // away another client (a home-page plan) may have changed the wall,
        // and its notice cannot say how a block is split and may reach the
        // page only after the operator is back. The scene read, sent after
        // any such change, tells each block's split and its windows' kind.
        if (!event->spontaneous() && m_bReady && HasWall() && !m_bScenePreview)
            RequestScene(m_lSelDevId, m_iSelWallId);
    } else if (event->type() == QEvent::Resize) {
        NotifyManager::setNotifyArea(ui.pWidget, 0, 0, 240, ui.pWidget->height());
    }
    return QWidget::event(event);
}

// Watches the menu and the scroll area for resizes, and the tool panels for being hidden. Nothing
// is consumed, as the base class's answer is returned.
bool QTvWallWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide) {
        const auto panel = m_mapPanelTools.find(watched);
        if (panel != m_mapPanelTools.end() && m_mapSelected[panel->second]) {
            SetButtonLook(panel->second, "_N");
            if (QAbstractButton* pEntry = m_pEllipsisBtnList->FindButton(panel->second))
                pEntry->setChecked(false);
        }
    }
    // maximumViewportSize is the viewport as it would be without scroll bars, so bars that are
    // showing take nothing off the size given to the map.
    if (event->type() == QEvent::Resize) {
        if (watched == ui.wgtTvWallMenu)
            LayoutToolBar();
        else if (watched == m_pScrollArea)
            ui.pTvWallMapWidget->setFixedSize(m_pScrollArea->maximumViewportSize());
    }
    return QWidget::eventFilter(watched, event);
}

// The overlays stand outside the layouts, so they are placed by hand, and only while visible. The
// code that shows one has to set its geometry itself, as ShowWait does.
void QTvWallWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlacePublishBar();
    if (m_pPrePlanTourWidget->isVisible()) {
        // Covers the page below ui.widget: on a page of 1600 by 900 with ui.widget 60 high, it
        // starts at y = 60 and is 1600 by 840.
        m_pPrePlanTourWidget->setGeometry(0, ui.widget->height(), width(), height() - ui.widget->height());
        m_pPrePlanTourWidget->raise();
    }
    if (m_pCoverWidget->isVisible()) {
        m_pCoverWidget->setGeometry(ui.wgtTvWallMenu->x(), 0, width() - ui.wgtTvWallMenu->x(),
                                    ui.wgtTvWallMenu->height());
        m_pCoverWidget->raise();
    }
    // Raised last, so the wait cover stays above the tour widget and the menu cover when several
    // show at once.
    if (m_pCoverWidget2->isVisible()) {
        m_pCoverWidget2->setGeometry(rect());
        m_pCoverWidget2->raise();
    }
}
