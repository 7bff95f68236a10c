// The wall life cycle: which walls the selector lists, which one the canvas
// shows, the layout and scene requests and their answers, device log-outs and
// deletions, scene changes pushed by a decoder, plan tours and pre-plans.
#include "FailureNotice.h"
#include "QTvWallWidget.h"

#include "PrePlan/PrePlanMgr.h"
#include "canvas/QTvWallManager.h"
#include "canvas/QTvWallOperateWidget.h"
#include "map/QTvWallMapWidget.h"
#include "plantour/QPrePlanTourWidget.h"
#include "popups/EllipsisBtnList.h"
#include "popups/QScenePreviewWidget.h"
#include "popups/QTvMenuButton.h"
#include "preview/QRealPlayWidget.h"
#include "selector/QTvWallNav.h"
#include "selector/QTvWallNavWidget.h"

#include <formkit/dialogs/NxMessageBox.h>
#include <formkit/feedback/NotifyManager.h>
#include <foundation/Log.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QLayoutItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

using Panolink::ITVWall;
using Panolink::TVWallScene_t;
using Panolink::WindowInfo_t;

namespace {

bool IsPlatformClass(int deviceClass)
{
    return deviceClass == 11 || deviceClass == 12;
}

// The automatic layout's grid for n windows: 2 x 3 for five or six, else the
// smallest square that holds them (one cell for none).
void AutoLayoutGrid(int n, int& rows, int& cols)
{
    if (n == 5 || n == 6) {
        rows = 2;
        cols = 3;
        return;
    }
    int a = 1;
    while (a * a < n)
        ++a;
    rows = cols = a;
}

int Clamped(double value)
{
    return std::max(0, std::min(8192, static_cast<int>(value)));
}

} // namespace

void QTvWallWidget::LogDeviceWall(const char* where, long deviceId, const QString& name)
{
    Foundation::Log(Foundation::LogLevel::Info, "[Debug] [QTvWallWidget::%s] DevID: %ld TvWallName:%s.\n", where,
                    deviceId, name.toLocal8Bit().constData());
}

void QTvWallWidget::loadTvWall(long deviceId)
{
    if (ITVWall* pTvWall = TvWall())
        pTvWall->getTVWallLayout(deviceId);
}

void QTvWallWidget::RequestFirstEnabledWall()
{
    m_bWallKept = false;
    ui.wgtTvWall->SelectFirstTvWall();
    long devId = -1;
    int wallId = -1;
    QString name;
    if (!ui.wgtTvWall->GetFirstEnabledTvWall(devId, wallId, name))
        return;
    m_lCurDevId = devId;
    m_iCurWallId = wallId;
    MarkWallRequested();
    AskForWall(devId, wallId, name.toLocal8Bit().toStdString());
}

void QTvWallWidget::sltDealWithLoadTvWall(ITVWall::GetTVWallInfoEvent event)
{
    if (!event.success) {
        FailureNotice::Show(tr("Get TV Wall failed!"), event.errorCode);
        return;
    }
    // The selector lists the walls in the device list's order.
    const std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(event.deviceId).lock();
    const long long deviceOrder = pDevice ? pDevice->GetUniqueId() : std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < event.walls.size(); ++i) {
        const Panolink::TvWallBaseInfo_t& wall = event.walls[i];
        if (!wall.enabled || ui.wgtTvWall->IsTvWallExist(event.deviceId, wall.tvWallId))
            continue;
        TvWallNavInfo_t info;
        info.devId = event.deviceId;
        info.layoutId = wall.tvWallId;
        info.name = wall.name;
        info.enabled = wall.enabled;
        info.deviceOrder = deviceOrder;
        info.wallOrder = static_cast<int>(i);
        ui.wgtTvWall->AddTvWall(info);
        Foundation::Log(Foundation::LogLevel::Info,
                        "[Debug] [QTvWallWidget::sltDealWithLoadTvWall]  \t DevID: %ld TvWallName:%s.\n",
                        event.deviceId, wall.name.c_str());
    }
    FollowFirstWall();
}

void QTvWallWidget::FollowFirstWall()
{
    if (m_bWallKept)
        return;
    long devId = -1;
    int wallId = -1;
    QString name;
    if (!ui.wgtTvWall->GetFirstEnabledTvWall(devId, wallId, name) || (devId == m_lCurDevId && wallId == m_iCurWallId))
        return;
    if (m_lCurDevId == -1 ? m_bReady : !m_bReady) {
        // Nothing shown yet: the request goes to the first wall instead.
        RequestFirstEnabledWall();
    } else if (!m_bModified) {
        // Shown while the operator was elsewhere: the first wall takes its place.
        RequestWall(devId, wallId, name);
    }
}

void QTvWallWidget::KeepWallInSight()
{
    // The first wall as the operator comes to the page; from then on the
    // page changes the wall only when the operator picks one or it goes.
    FollowFirstWall();
    if (m_bReady && HasWall())
        m_bWallKept = true;
}

void QTvWallWidget::OnScreenShow(long devId, int wallId, QString name)
{
    // The press marked its button current; the selector's current wall is the
    // one shown until another wall's layout arrives, so what acts on "the
    // current wall" (clearing, publishing, refreshing, stopping a tour) never
    // reaches a wall whose press was cancelled or undone.
    ui.wgtTvWall->SetCurrentTvWall(m_lSelDevId, m_iSelWallId);
    QTvWallNav* pNav = ui.wgtTvWall->FindTvWallNav(devId, wallId);
    if (!pNav)
        return;
    if (!m_bReady) {
        ui.wgtTvWall->SetSelectedStatus(pNav, false, false);
        return;
    }
    if (devId == m_lSelDevId && wallId == m_iSelWallId)
        return;
    ui.wgtTvWall->SetSelectedStatus(pNav, true, false);
    if (HasWall() && m_bModified && ui.pTvWallOperateWidget->GetTotalWindowCount() > 0 &&
        IsPlatformClass(GetDeviceType(m_lSelDevId))) {
        const int answer = NXGUI::NxMessageBox::ShowInformation(
            this, QString(),
            tr("The current configuration has been modified. Do you want to discard saving the configuration?"),
            NXGUI::NxMessageBox::Ok | NXGUI::NxMessageBox::Cancel);
        // The box ran its own event loop: a device may have logged out (taking
        // the pressed button with it) and a wall request may have started.
        pNav = ui.wgtTvWall->FindTvWallNav(devId, wallId);
        if (answer != NXGUI::NxMessageBox::Ok || !pNav || !m_bReady) {
            ui.wgtTvWall->SetSelectedStatus(pNav, false, false);
            return;
        }
    }
    m_bWallKept = true;
    RequestWall(devId, wallId, name);
}

void QTvWallWidget::RequestWall(long devId, int wallId, const QString& name)
{
    MarkWallRequested();
    m_lCurDevId = devId;
    m_iCurWallId = wallId;
    ui.wgtTvWall->SetSelectedStatus(ui.wgtTvWall->FindTvWallNav(m_lSelDevId, m_iSelWallId), false, false);
    ResetPanelButtons();
    m_bPlanTouring = false;
    m_bModified = false;
    AskForWall(devId, wallId, name.toLocal8Bit().toStdString());
    m_pPrePlanTourWidget->hide();
    m_pCoverWidget->hide();
    ShowWait();
}

void QTvWallWidget::AbandonWallRequest()
{
    const bool bPending = !m_bReady;
    HideWait();
    if (!bPending)
        return;
    // The wall asked for is not shown: its button goes back, the shown one is
    // selected again, and a late answer finds no request and is dropped.
    if (m_lCurDevId != m_lSelDevId || m_iCurWallId != m_iSelWallId)
        ui.wgtTvWall->SetSelectedStatus(ui.wgtTvWall->FindTvWallNav(m_lCurDevId, m_iCurWallId), false, false);
    m_lCurDevId = m_lSelDevId;
    m_iCurWallId = m_iSelWallId;
    ui.wgtTvWall->SetCurrentTvWall(m_lSelDevId, m_iSelWallId);
    ui.wgtTvWall->SetSelectedStatus(ui.wgtTvWall->FindTvWallNav(m_lSelDevId, m_iSelWallId), true, true);
}

void QTvWallWidget::ClearPlanLayout()
{
    while (QLayoutItem* pItem = m_pPlanLayout->takeAt(0)) {
        if (QWidget* pWidget = pItem->widget())
            pWidget->hide();
        delete pItem;
    }
}

void QTvWallWidget::CloseAllWindowVideo(const char* where)
{
    if (!m_bBackDisplay)
        return;
    Foundation::Console("-----------关闭窗口视频(%s)-------------\n", where);
    ui.pTvWallOperateWidget->SwitchAllWindowVideo(false);
}

void QTvWallWidget::sltDealWithLoadSingleTVWall(ITVWall::GetSingleTVWallEvent event)
{
    // An answer nobody waits for any more (its request timed out, was asked
    // again, or its wall went with its device) changes nothing: the shown wall
    // stays attached and shown, and the request out stays pending.
    if (m_bReady || event.requestId != m_wallRequests.last() || event.deviceId != m_lCurDevId ||
        event.tvWallId != m_iCurWallId)
        return;
    QTvWallNav* pNav = ui.wgtTvWall->FindTvWallNav(event.deviceId, event.tvWallId);
    if (!pNav) {
        AbandonWallRequest();
        return;
    }
    ITVWall* pTvWall = TvWall();
    if (m_lSelDevId > 0 && m_iSelWallId >= 0 && pTvWall)
        pTvWall->detachOnTVWall(m_lSelDevId, m_iSelWallId);
    if (m_bScenePreview)
        LeaveScenePreview();
    CloseAllWindowVideo("sltDealWithLoadSingleTVWall");
    m_bAutoLayout = false;
    if (!event.wallUsable || !event.success) {
        NotifyManager::addNotify(tr("Get TV Wall failed!"), 1);
        HideWait();
        const QString name = pNav->GetTvWallName();
        ClearPlanLayout();
        m_pPrePlanMgr->removePrePlan(event.deviceId, name);
        ui.wgtTvWall->RemoveTvWall(event.deviceId, event.tvWallId);
        LogDeviceWall("sltDealWithLoadSingleTVWall", event.deviceId, name);
        m_lSelDevId = -1;
        m_iSelWallId = -1;
        ui.pTvWallOperateWidget->ClearWall();
        m_pTvWallManager->Clear();
        ShowWindowsKnown(ITVWall::GetSingleTVWallEvent::WindowsKnown::Read);
        m_lCurDevId = -1;
        m_iCurWallId = -1;
        RequestFirstEnabledWall();
        if (!m_bReady) {
            m_pPrePlanTourWidget->hide();
            m_pCoverWidget->hide();
            ShowWait();
        }
        return;
    }
    ui.wgtTvWall->SetCurrentTvWall(event.deviceId, event.tvWallId);
    std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(event.deviceId).lock();
    if (!pDevice) {
        HideWait();
        return;
    }
    Foundation::Console("OldDevID: %ld, OldTvWallID: %d, CurDevID: %ld, CurTvWallID: %d\n", m_lSelDevId, m_iSelWallId,
                        m_lCurDevId, m_iCurWallId);
    if (event.deviceId != m_lSelDevId || m_lSelDevId == -1) {
        ApplyDeviceClassTools(pDevice->GetDeviceClass());
        LayoutToolBar();
        emit sgnCurrentDeviceChanged(event.deviceId);
    }
    AdjustForDeviceClass(event.deviceId);

    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    pCanvas->loadTvWall(event.deviceId, event.layout);
    pCanvas->loadTvWallScene(event.deviceId, event.tvWallId, event.scenes, true);
    ShowWindowsKnown(event.windowsKnown);
    pCanvas->SetTVWallLockStatus(event.locked);
    int rows = 1;
    int cols = 1;
    pCanvas->GetGridCount(&rows, &cols);
    ui.pTvWallMapWidget->SetTvWallRowCol(rows, cols);

    SetShowNumLook(event.layout.wallFlag);
    SetButtonLook("Lock", event.locked ? "_S" : "_N");

    if (!m_bPlanTouring) {
        ClearPlanLayout();
        QString error;
        if (QWidget* pPlans = m_pPrePlanMgr->getPrePlanWidget(event.deviceId, event.tvWallId, pNav->GetTvWallName(),
                                                              pDevice->GetDeviceClass(), error)) {
            m_pPlanLayout->addWidget(pPlans);
            pPlans->show();
        }
    }
    // A tour still runs on this wall: its bar comes back.
    if (pNav->IsPlanTouring())
        sltRecivePrePlanInfo(1, m_lCurDevId, m_iCurWallId, QString());
    ui.wgtTvWall->SetSelectedStatus(pNav, true, true);
    m_lSelDevId = m_lCurDevId;
    m_iSelWallId = m_iCurWallId;
    if (pTvWall)
        pTvWall->attachOnTVWall(event.deviceId, event.tvWallId);
    HideWait();
    if (isVisible())
        m_bWallKept = true;
    ForgetClosesShownBy(event.deviceId, m_uWallAskedAt);
    FollowStaleRead(event.deviceId, event.tvWallId, m_uWallAskedAt);
}

void QTvWallWidget::AdjustForDeviceClass(long deviceId)
{
    const int deviceClass = GetDeviceType(deviceId);
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    if (deviceClass == 9 || IsPlatformClass(deviceClass)) {
        SetToolVisible("Lock", false);
        pCanvas->ShowWndLockBtn(false);
        m_bNoLockDevice = true;
        pCanvas->ShowWndAudioBtn(deviceClass != 12);
        pCanvas->ShowWndCircleBtn(deviceClass != 12);
    } else {
        SetToolVisible("Lock", true);
        pCanvas->ShowWndLockBtn(true);
        pCanvas->ShowWndAudioBtn(true);
        pCanvas->ShowWndCircleBtn(true);
        m_bNoLockDevice = false;
    }
    LayoutToolBar();
}

void QTvWallWidget::NoteWindowNews()
{
    ++m_uWindowNews;
}

void QTvWallWidget::FollowStaleRead(long deviceId, int wallId, quint64 askedAt)
{
    // Reads and writes of one wall are answered side by side: a read sent
    // before news that came meanwhile may have read the decoder before it
    // changed (a window opened, its camera set) and now puts that back on
    // the canvas and in the registry. A fresh read follows, a few at most in
    // a row while the wall keeps changing (its notices then keep it right).
    if (askedAt == m_uWindowNews || m_nStaleRereads >= kStaleRereads) {
        m_nStaleRereads = 0;
        return;
    }
    ++m_nStaleRereads;
    RequestScene(deviceId, wallId);
}

void QTvWallWidget::NoteClosedUnnoticed(long deviceId, const QString& compositeId, int windowId)
{
    m_mapClosedUnnoticed[std::make_tuple(deviceId, compositeId, windowId)] = m_uWindowNews;
    m_mapOpenedUnnoticed.erase(std::make_tuple(deviceId, compositeId, windowId));
}

bool QTvWallWidget::IsNoticeOlderThanAnOpen(long deviceId, const TVWallScene_t& scene)
{
    // The same the other way round: until one of its notices lists a window
    // the page opened, a notice that lacks it was sent before the open and
    // would take it off the canvas (and what waits for it with it).
    return IsNoticeOlder(m_mapOpenedUnnoticed, deviceId, scene, false);
}

bool QTvWallWidget::IsNoticeOlderThanAClose(long deviceId, const TVWallScene_t& scene)
{
    // The device tells its changes in the order it makes them: until one of
    // its notices shows the closed window gone, a notice that lists it was
    // sent before the close and would put the window back (and a plan saved
    // meanwhile would store it). The notice that follows shows the block.
    return IsNoticeOlder(m_mapClosedUnnoticed, deviceId, scene, true);
}

bool QTvWallWidget::IsNoticeOlder(std::map<std::tuple<long, QString, int>, quint64>& unnoticed, long deviceId,
                                  const TVWallScene_t& scene, bool olderWhenListed)
{
    // A window of the notice's block whose listing says the notice is older
    // stays noted; the others the notice shows as they are now.
    const QString compositeId = QString::fromLocal8Bit(scene.compositeId.c_str());
    bool older = false;
    for (auto it = unnoticed.begin(); it != unnoticed.end();) {
        if (std::get<0>(it->first) != deviceId || std::get<1>(it->first) != compositeId) {
            ++it;
            continue;
        }
        const int windowId = std::get<2>(it->first);
        const bool listed = std::any_of(scene.windows.begin(), scene.windows.end(),
                                        [windowId](const WindowInfo_t& window) { return window.windowId == windowId; });
        if (listed == olderWhenListed) {
            older = true;
            ++it;
        } else {
            it = unnoticed.erase(it);
        }
    }
    return older;
}

void QTvWallWidget::ForgetClosesShownBy(long deviceId, quint64 askedAt)
{
    for (auto* unnoticed : {&m_mapClosedUnnoticed, &m_mapOpenedUnnoticed})
        for (auto it = unnoticed->begin(); it != unnoticed->end();) {
            if (std::get<0>(it->first) == deviceId && askedAt >= it->second)
                it = unnoticed->erase(it);
            else
                ++it;
        }
}

void QTvWallWidget::RequestScene(long deviceId, int wallId)
{
    m_bAutoLayout = false;
    m_uSceneAskedAt = m_uWindowNews;
    std::vector<TVWallScene_t> current;
    ui.pTvWallOperateWidget->GetCurrentScene(current);
    if (ITVWall* pTvWall = TvWall())
        pTvWall->getTVWallScene(deviceId, wallId, current);
}

void QTvWallWidget::WriteScene(long deviceId, int wallId, const std::vector<TVWallScene_t>& scenes)
{
    m_bAutoLayout = false;
    // Its answer is the scene read back after the write.
    m_uSceneAskedAt = m_uWindowNews;
    if (!TvWall())
        return;
    // Written over every block of the wall: in their order, after what was
    // asked of them before and before what is asked after.
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    BlockOrder::Request request;
    request.kind = WindowRequests::Kind::Scene;
    request.send = [this, deviceId, wallId, scenes](unsigned number) {
        if (ITVWall* pTvWall = TvWall())
            pTvWall->setTVWallScene(deviceId, wallId, scenes, number);
    };
    // Given up through any block it waits in: those it names, or every block
    // of the wall it clears.
    std::vector<std::string> blocks;
    for (const TVWallScene_t& scene : scenes)
        blocks.push_back(scene.compositeId);
    if (blocks.empty() && deviceId == pCanvas->GetDeviceId() && wallId == pCanvas->GetTvWallId()) {
        std::vector<Panolink::TVWallScreen_t> screens;
        pCanvas->GetScreens(screens);
        for (const Panolink::TVWallScreen_t& screen : screens)
            blocks.push_back(screen.compositeId);
    }
    request.givenUp = [this, deviceId, blocks](unsigned number) {
        bool unsent = false;
        if (ITVWall* pTvWall = TvWall())
            for (const std::string& block : blocks)
                unsent = pTvWall->giveUpRequest(deviceId, block.c_str(), number) == ITVWall::kGivenUpUnsent || unsent;
        if (unsent)
            ui.pTvWallOperateWidget->Order()->Unsent(number);
        ReadWallAfterGiveUp(deviceId);
        return false;
    };
    pCanvas->OrderWallRequest(deviceId, wallId, std::move(request));
}

void QTvWallWidget::ReadWallAfterGiveUp(long deviceId)
{
    if (deviceId == m_lSelDevId)
        ReadShownWallAgain();
}

void QTvWallWidget::ReadShownWallAgain()
{
    if (m_lSelDevId != -1 && m_iSelWallId != -1 && !m_bScenePreview)
        RequestScene(m_lSelDevId, m_iSelWallId);
}

void QTvWallWidget::RequestAutoLayout()
{
    RequestScene(m_lCurDevId, m_iCurWallId);
    m_bAutoLayout = true;
    m_lAutoLayoutDevId = m_lCurDevId;
    m_iAutoLayoutWallId = m_iCurWallId;
}

bool QTvWallWidget::IsAutoLayoutAnswer(const ITVWall::GetTVWallSceneEvent& event) const
{
    return m_bAutoLayout && event.deviceId == m_lAutoLayoutDevId && event.tvWallId == m_iAutoLayoutWallId;
}

void QTvWallWidget::sltDealWithLoadScene(ITVWall::GetTVWallSceneEvent event)
{
    // A scene written ends in the wall's order (a read carries no number).
    // Written late, it is not shown (the wall is read again); made, it took
    // the windows of the blocks it wrote away.
    if (SettleInOrder(event.deviceId, event.requestId) == BlockOrder::Answer::Late) {
        if (event.success)
            for (const TVWallScene_t& scene : event.scenes)
                ui.pTvWallOperateWidget->WindowsLeftLate(event.deviceId,
                                                         QString::fromLocal8Bit(scene.compositeId.c_str()));
        return;
    }
    if (event.success && event.requestId != 0)
        NoteWallEdited(event.deviceId, event.tvWallId, true);
    if (!event.success && (IsAutoLayoutAnswer(event) || event.deviceId == m_lSelDevId)) {
        FailureNotice::Show(tr("Wall scene request failed!"), event.errorCode);
        if (IsAutoLayoutAnswer(event))
            m_bAutoLayout = false;
    }
    // Unread, the canvas keeps what it shows; a refused write is answered
    // with the scene the wall kept, shown as any other.
    if (!event.scenesKnown)
        return;
    if (IsAutoLayoutAnswer(event)) {
        std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(event.deviceId).lock();
        for (TVWallScene_t& scene : event.scenes) {
            const int n = static_cast<int>(scene.windows.size());
            int rows = 1;
            int cols = 1;
            AutoLayoutGrid(n, rows, cols);
            for (int i = 0; i < n; ++i) {
                const int row = i / cols;
                const int column = i % cols;
                WindowInfo_t& window = scene.windows[i];
                window.rect.left = Clamped(column * 8192.0 / cols + 0.5);
                window.rect.top = Clamped(row * 8192.0 / rows + 0.5);
                window.rect.right = Clamped((column + 1) * 8192.0 / cols + 0.5);
                window.rect.bottom = Clamped((row + 1) * 8192.0 / rows + 0.5);
                // Only a source that is the wall device's own input takes the
                // device's current login; another device's camera keeps its own.
                Panolink::SourceDevice_t& source = window.source.device;
                if (pDevice && pDevice->GetIP() && source.address == pDevice->GetIP() &&
                    source.port == pDevice->GetPort()) {
                    source.user = pDevice->GetUser() ? pDevice->GetUser() : "";
                    source.password = pDevice->GetPassword() ? pDevice->GetPassword() : "";
                }
            }
        }
        WriteScene(event.deviceId, event.tvWallId, event.scenes);
    } else if (m_bScenePreview) {
        // Only the previewed wall's scene is the preview's starting point.
        if (event.deviceId == m_lSelDevId && event.tvWallId == m_iSelWallId)
            m_vecPreviewScene = event.scenes;
    } else {
        ui.pTvWallOperateWidget->loadTvWallScene(event.deviceId, event.tvWallId, event.scenes, true);
        ForgetClosesShownBy(event.deviceId, m_uSceneAskedAt);
        if (IsShownWall(event.deviceId, event.tvWallId))
            FollowStaleRead(event.deviceId, event.tvWallId, m_uSceneAskedAt);
    }
}

void QTvWallWidget::sltDealWithTVWallSceneNotify(ITVWall::TVWallSceneNotifyEvent event)
{
    Foundation::Console("[QTvWallWidget::sltDealWithTVWallSceneNotify] enter \n");
    ITVWall* pTvWall = TvWall();
    // The wall the canvas shows; while another wall is asked for, this one
    // stays on the canvas (and comes back to the page if the request fails).
    if (event.deviceId != m_lSelDevId || event.tvWallId != m_iSelWallId || m_bScenePreview || !pTvWall)
        return;
    NoteWindowNews();
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(event.deviceId).lock();
    for (const TVWallScene_t& scene : event.scenes) {
        const QString compositeId = QString::fromLocal8Bit(scene.compositeId.c_str());
        const int screen = pCanvas->FindScreenIndex(compositeId);
        // Both looks are made: each forgets what the notice shows.
        const bool olderThanAClose = screen >= 0 && IsNoticeOlderThanAClose(event.deviceId, scene);
        const bool olderThanAnOpen = screen >= 0 && IsNoticeOlderThanAnOpen(event.deviceId, scene);
        if (screen < 0 || olderThanAClose || olderThanAnOpen)
            continue;
        QList<int> toClose = pCanvas->GetAllWindowUserDatas(screen);
        bool bKept = false;
        for (WindowInfo_t window : scene.windows) {
            // Only a channel of the wall device takes its address from the
            // channel; another device's source keeps its own (and is told
            // remote by the registry).
            if (pDevice && window.source.enabled &&
                QTvWallOperateWidget::IsWallDeviceChannel(*pDevice, window.source)) {
                if (std::shared_ptr<DeviceMgr::IChannel> pChannel = pDevice->GetChannel(window.source.channelB)) {
                    auto* pVideoIn = dynamic_cast<DeviceMgr::IChannelVideoIn*>(pChannel.get());
                    const char* pszIp =
                        pVideoIn && !pVideoIn->GetFlag2() && pVideoIn->GetDeviceIP() && *pVideoIn->GetDeviceIP()
                            ? pVideoIn->GetDeviceIP()
                            : pDevice->GetIP();
                    window.source.device.address = pszIp ? pszIp : "";
                }
            }
            int index = pCanvas->FindWindowIndex(screen, window.windowId);
            if (index >= 0) {
                toClose.removeAll(window.windowId);
                bKept = true;
                // A notice sent before the device made the operator's move
                // would put the window back where it stood.
                if (!pCanvas->IsNoticeOlderThanAMove(event.deviceId, compositeId, window.windowId, window.rect))
                    pCanvas->MoveWindowLocal(event.deviceId, window.windowId, compositeId, window.rect.left,
                                             window.rect.top, window.rect.right, window.rect.bottom);
                pCanvas->SetWindowZValue(screen, index, window.zOrder, true);
                Panolink::WindowSource_t previous;
                m_pTvWallManager->GetWindowSource(event.deviceId, compositeId, window.windowId, previous);
                const bool bChanged = previous.enabled != window.source.enabled ||
                                      previous.device.address != window.source.device.address ||
                                      previous.channelB != window.source.channelB ||
                                      previous.streamType != window.source.streamType;
                // The registry keeps the channel's name the notification lacks;
                // the window's text is made from what it holds.
                m_pTvWallManager->SetWindowSource(event.deviceId, compositeId, window.windowId, window.source, false);
                Panolink::WindowSource_t stored;
                m_pTvWallManager->GetWindowSource(event.deviceId, compositeId, window.windowId, stored);
                pCanvas->SetWindowText(screen, index, pCanvas->GetSourceText(stored));
                if (m_bBackDisplay && bChanged)
                    pCanvas->ReopenWindowVideo(screen, index);
            } else {
                pCanvas->OpenWindows(compositeId, {}, {window}, true);
                index = pCanvas->FindWindowIndex(screen, window.windowId);
                pCanvas->SetWindowText(screen, index, pCanvas->GetSourceText(window.source));
                m_pTvWallManager->SetWindowSource(event.deviceId, compositeId, window.windowId, window.source, false);
                // What the new window holds, read in its block's order.
                const long devId = event.deviceId;
                const int windowId = window.windowId;
                pCanvas->OrderBlockRequest(
                    WindowRequests::Kind::Read, devId, compositeId,
                    [devId, compositeId, windowId](ITVWall& tvWall, unsigned number) {
                        tvWall.getWindowInfo(devId, compositeId.toLocal8Bit().constData(), windowId, number);
                    },
                    QString());
                pCanvas->OrderWindowRequest(WindowRequests::Kind::Read, devId, compositeId, windowId,
                                            [devId, compositeId, windowId](ITVWall& tvWall, unsigned number) {
                                                tvWall.getWindowTourSource(devId, compositeId.toLocal8Bit().constData(),
                                                                           windowId, number);
                                            });
                if (m_bBackDisplay && window.source.enabled)
                    pCanvas->openWindowVideo(screen, index);
            }
        }
        if (bKept) {
            int topWindow = -1;
            int topZ = 0;
            pCanvas->GetMaxWindowZValue(screen, topWindow, topZ);
            if (topWindow >= 0)
                pCanvas->SetWindowZValue(screen, topWindow, topZ, true);
        }
        for (int id : toClose)
            pCanvas->CloseWindowLocal(event.deviceId, id, compositeId);
    }
    Foundation::Console("[QTvWallWidget::sltDealWithTVWallSceneNotify] leave \n");
}

void QTvWallWidget::sltDealWithGetTvWallLock(ITVWall::GetTvWallLockEvent event)
{
    // Another wall's answer (another device's, or one asked for before the
    // operator went on) says nothing about the shown wall.
    if (event.deviceId != m_lSelDevId || event.tvWallId != m_iSelWallId)
        return;
    // Refused: the wall keeps the lock it had, and so does the tool.
    if (!event.success) {
        FailureNotice::Show(event.locked ? tr("Locking the wall failed!") : tr("Unlocking the wall failed!"),
                            event.errorCode);
        return;
    }
    ui.pTvWallOperateWidget->SetTVWallLockStatus(event.locked);
    ResetPanelButtons();
    SetButtonLook("Lock", event.locked ? "_S" : "_N");
}

void QTvWallWidget::SetTvWallUpdateStatus(long deviceId, int tvwallId, bool bUpdate)
{
    if (HasWall() && deviceId == m_lCurDevId && tvwallId == m_iCurWallId)
        m_bModified = bUpdate;
    if (bUpdate)
        NoteWallEdited(deviceId, tvwallId, false);
}

void QTvWallWidget::deleteTvWall(long deviceId, int64_t)
{
    Foundation::Log(Foundation::LogLevel::Info, "[Debug] [QTvWallWidget::deleteTvWall] Enter.");
    QList<int> wallIds;
    ui.wgtTvWall->GetLayoutIDs(deviceId, wallIds);
    bool bShownWent = false;
    bool bAskedWent = false;
    for (int wallId : wallIds) {
        // The canvas is cleared only for the wall it shows; a wall still being
        // asked for only ends its request (below).
        if (deviceId == m_lSelDevId && wallId == m_iSelWallId) {
            if (ITVWall* pTvWall = TvWall())
                pTvWall->detachOnTVWall(deviceId, wallId);
            m_lSelDevId = -1;
            m_iSelWallId = -1;
            emit ui.wgtPreview->SignalClose();
            emit ui.wgtPreview->sgnClearPlatWidget();
            CloseAllWindowVideo("deleteTvWall");
            ClearPlanLayout();
            m_pPrePlanTourWidget->hide();
            m_pCoverWidget->hide();
            if (m_pScenePreviewWidget && m_bScenePreview)
                LeaveScenePreview();
            CloseWallPanels();
            ui.pTvWallOperateWidget->ClearWall();
            m_pTvWallManager->Clear();
            ShowWindowsKnown(ITVWall::GetSingleTVWallEvent::WindowsKnown::Read);
            bShownWent = true;
            m_bPlanTouring = false;
            m_bAutoLayout = false;
        }
        if (!m_bReady && deviceId == m_lCurDevId && wallId == m_iCurWallId)
            bAskedWent = true;
        QTvWallNav* pNav = ui.wgtTvWall->FindTvWallNav(deviceId, wallId);
        const QString name = pNav ? pNav->GetTvWallName() : QString();
        m_pPrePlanMgr->removePrePlan(deviceId, name);
        LogDeviceWall("deleteTvWall", deviceId, name);
        ui.wgtTvWall->RemoveTvWall(deviceId, wallId);
    }
    // Neither pair names a wall of the device any more, unless a new request follows.
    if (bAskedWent)
        AbandonWallRequest();
    else if (bShownWent && m_lCurDevId == deviceId) {
        m_lCurDevId = -1;
        m_iCurWallId = -1;
    }
    if (!ui.wgtTvWall->Buttons().isEmpty() && (bShownWent || bAskedWent) && m_bReady && m_lCurDevId == -1) {
        m_lSelDevId = -1;
        m_iSelWallId = -1;
        RequestFirstEnabledWall();
        if (!m_bReady) {
            m_pPrePlanTourWidget->hide();
            ShowWait();
        }
    }
    if (ui.wgtTvWall->Buttons().isEmpty()) {
        m_lCurDevId = -1;
        m_iCurWallId = -1;
        m_bReady = true;
        HideWait();
        ClearPlanLayout();
        m_pPrePlanTourWidget->hide();
        ui.pTvWallOperateWidget->SetGridCount(1, 1);
        ui.pTvWallOperateWidget->FitToParent();
        emit sgnCurrentDeviceChanged(-1);
    }
    Foundation::Log(Foundation::LogLevel::Info, "[Debug] [QTvWallWidget::deleteTvWall] Leave.");
}

void QTvWallWidget::detachWindowTour(long deviceId, int64_t)
{
    if (ITVWall* pTvWall = TvWall())
        pTvWall->detachWindowTour(deviceId);
}

void QTvWallWidget::CloseRealplay(long deviceId)
{
    if (m_bPreviewShown && ui.wgtPreview->GetDeviceID() == deviceId) {
        emit ui.wgtPreview->SignalClose();
        emit ui.wgtPreview->sgnClearPlatWidget();
    }
}

void QTvWallWidget::OnRefreshBtnClicked()
{
    if (!CheckWallShown() || !m_bReady)
        return;
    long devId = -1;
    int wallId = -1;
    QString name;
    if (!ui.wgtTvWall->GetCurrentTvWall(devId, wallId, name))
        return;
    MarkWallRequested();
    ResetPanelButtons();
    AskForWall(devId, wallId, name.toLocal8Bit().toStdString());
    if (std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(devId).lock())
        pDevice->QueryChannelsAsync();
    ShowWait();
}

void QTvWallWidget::sltWallTourInfo(int nStatus, long nDevID, int tvwallID, QString)
{
    if (nStatus != 0)
        return;
    if (QTvWallNav* pNav = ui.wgtTvWall->FindTvWallNav(nDevID, tvwallID))
        pNav->SetPlanTouring(false);
}

void QTvWallWidget::sltRecivePrePlanInfo(int nStatus, long nDevID, int tvwallID, QString strPrePlanName)
{
    if (nDevID != m_lCurDevId || tvwallID != m_iCurWallId) {
        m_bPlanTouring = false;
        m_pPrePlanTourWidget->hide();
        m_pCoverWidget->hide();
        return;
    }
    Foundation::Console("#######status : %d--DevID : %ld--PlanName : %s--########\n", nStatus, nDevID,
                        strPrePlanName.toLocal8Bit().constData());
    if (nStatus == -1) {
        NotifyManager::addNotify(tr("Stop prePlanTour faild."), 1);
        return;
    }
    if (nDevID == m_lTourStopDevId && tvwallID == m_iTourStopWallId) {
        if (nStatus == 2)
            return; // a step sent before the operator's stop
        m_lTourStopDevId = -1;
        m_iTourStopWallId = -1;
    }
    if (nStatus != 0) {
        m_bPlanTouring = true;
        m_pPrePlanTourWidget->setTourInfo(strPrePlanName, IsPlatformClass(GetDeviceType(nDevID)));
        if (m_pPrePlanTourWidget->isHidden()) {
            m_pPrePlanTourWidget->setGeometry(0, ui.widget->height(), width(), height() - ui.widget->height());
            m_pPrePlanTourWidget->show();
            m_pPrePlanTourWidget->raise();
            m_pCoverWidget->setGeometry(ui.wgtTvWallMenu->x(), 0, width() - ui.widget->width(),
                                        ui.wgtTvWallMenu->height());
            m_pCoverWidget->show();
            m_pCoverWidget->raise();
        }
    } else {
        m_bPlanTouring = false;
        m_pPrePlanTourWidget->hide();
        m_pCoverWidget->hide();
    }
    if (!m_bReady)
        return;
    ITVWall* pTvWall = TvWall();
    if (IsPlatformClass(GetDeviceType(nDevID)) || !pTvWall) {
        ui.pTvWallOperateWidget->DeleteAllWindows();
        if (QTvWallNav* pNav = ui.wgtTvWall->FindTvWallNav(nDevID, tvwallID))
            pNav->SetPlanTouring(m_bPlanTouring);
        return;
    }
    long devId = -1;
    int wallId = -1;
    QString name;
    if (ui.wgtTvWall->GetCurrentTvWall(devId, wallId, name)) {
        MarkWallRequested();
        AskForWall(devId, wallId, std::string());
    }
}

void QTvWallWidget::sltStopPrePlan()
{
    long devId = -1;
    int wallId = -1;
    QString name;
    if (ui.wgtTvWall->GetCurrentTvWall(devId, wallId, name)) {
        m_pPrePlanMgr->stopPrePlanTour(devId, name);
        m_lTourStopDevId = devId;
        m_iTourStopWallId = wallId;
        if (QTvWallNav* pNav = ui.wgtTvWall->FindTvWallNav(devId, wallId))
            pNav->SetPlanTouring(false);
    }
    m_bPlanTouring = false;
    m_pPrePlanTourWidget->hide();
    m_pCoverWidget->hide();
}

void QTvWallWidget::sltLoadPrePlan(long deviceID, int tvwallID, std::vector<TVWallScene_t> planScenes)
{
    long devId = -1;
    int wallId = -1;
    QString name;
    ITVWall* pTvWall = TvWall();
    if (!ui.wgtTvWall->GetCurrentTvWall(devId, wallId, name) || devId != deviceID || wallId != tvwallID || !pTvWall)
        return;
    if (!IsPlatformClass(GetDeviceType(deviceID))) {
        RequestScene(deviceID, tvwallID);
        return;
    }
    std::vector<TVWallScene_t> current;
    ui.pTvWallOperateWidget->GetCurrentScene(current);
    std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(deviceID).lock();
    std::vector<TVWallScene_t> merged;
    std::vector<bool> used(planScenes.size(), false);
    for (const TVWallScene_t& screen : current) {
        TVWallScene_t scene;
        scene.compositeId = screen.compositeId;
        scene.splitMode = screen.splitMode;
        scene.freeLayout = screen.freeLayout;
        for (size_t i = 0; i < planScenes.size(); ++i)
            if (!used[i] && planScenes[i].compositeId == screen.compositeId) {
                used[i] = true;
                scene = planScenes[i];
                break;
            }
        merged.push_back(scene);
    }
    // Channel names follow the platform's current organisation.
    if (pDevice) {
        const std::vector<int> channelIds = pDevice->GetVideoInChannelIds();
        auto nameOf = [&](const std::string& deviceCode, const std::string& channelCode, std::string& name) {
            for (int id : channelIds)
                if (std::shared_ptr<DeviceMgr::IChannel> pChannel = pDevice->GetChannel(id))
                    if (pChannel->GetDeviceCode() == deviceCode && pChannel->GetCode() == channelCode) {
                        name = pChannel->GetName() ? pChannel->GetName() : "";
                        return;
                    }
        };
        for (TVWallScene_t& scene : merged)
            for (WindowInfo_t& window : scene.windows) {
                if (window.source.enabled)
                    nameOf(window.source.platform.text1, window.source.platform.text2,
                           window.source.platform.channelName);
                for (Panolink::TourSource_t& entry : window.tourEntries)
                    nameOf(entry.text1, entry.text2, entry.channelName);
            }
    }
    WriteScene(deviceID, tvwallID, merged);
}
