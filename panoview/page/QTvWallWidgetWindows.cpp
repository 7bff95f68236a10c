// The service's answers to window operations, mirrored on the canvas, in the
// window registry and in window video; the page's small window commands.
#include "FailureNotice.h"
#include "QTvWallWidget.h"

#include "canvas/QTvWallManager.h"
#include "canvas/QTvWallOperateWidget.h"
#include "preview/QRealPlayWidget.h"
#include "trees/AbstractTree.h"
#include "windowlist/QWndMgrWidget.h"

#include <formkit/feedback/NotifyManager.h>
#include <foundation/Log.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>
#include <services/tvwall/IPTZ.h>
#include <services/tvwall/SDKTvWallSvr.h>

using Panolink::ITVWall;
using Panolink::WindowSource_t;
using Kind = WindowRequests::Kind;

namespace {

bool IsPlatformClass(int deviceClass)
{
    return deviceClass == 11 || deviceClass == 12;
}

} // namespace

void QTvWallWidget::sltDealWithOpenWindow(ITVWall::OpenWindowEvent event)
{
    // A replace named the window it replaces: the number is taken with the answer.
    bool late = false;
    const bool answer = IsWindowAnswer(event.deviceId, event.requestId, &late);
    WindowSource_t replaced;
    const bool remembered = ui.pTvWallOperateWidget->TakeReplacedSource(event.requestId, replaced);
    if (!IsShownDevice(event.deviceId))
        return;
    // An open the page gave up on (or one it never asked under that number)
    // opens nothing here: the block is read from the device again, and the
    // camera dropped for it went to no window (dropped at the give-up). The
    // decoder's windows it replaced have left all the same.
    if (!answer) {
        if (late && !IsPlatformClass(GetDeviceType(event.deviceId)) && !event.closedWindowIds.empty())
            ui.pTvWallOperateWidget->WindowsLeftLate(event.deviceId, QString::fromLocal8Bit(event.compositeId.c_str()),
                                                     event.closedWindowIds);
        return;
    }
    NoteWindowNews();
    // A window closed here and opened again under its id: the notices that list
    // it now tell of the new window, and the block's news is shown again.
    if (event.success) {
        const QString compositeId = QString::fromLocal8Bit(event.compositeId.c_str());
        for (const Panolink::WindowInfo_t& window : event.windows) {
            m_mapClosedUnnoticed.erase(std::make_tuple(event.deviceId, compositeId, window.windowId));
            m_mapOpenedUnnoticed[std::make_tuple(event.deviceId, compositeId, window.windowId)] = m_uWindowNews;
        }
    }
    ShowOpenedWindows(event, remembered ? &replaced : nullptr);
    // The canvas's pending drop goes to the window just opened.
    ui.pTvWallOperateWidget->sltOpenWindowAnswer(event);
}

void QTvWallWidget::ShowOpenedWindows(const ITVWall::OpenWindowEvent& event, const WindowSource_t* replaced)
{
    if (!event.belowLimit) {
        NotifyManager::addNotify(tr("The number of open windows has reached the upper limit!"), 1);
        return;
    }
    if (!event.success) {
        NotifyManager::addNotify(tr("Open window failed! (error code %1)").arg(event.errorCode), 1);
        // A replace that failed may have closed some of the windows it was
        // to replace: the shown wall is read again to show what is left.
        if (!event.closedWindowIds.empty() && event.deviceId == m_lCurDevId && m_bReady && !m_bScenePreview)
            RequestScene(m_lCurDevId, m_iCurWallId);
        // A platform's windows moved before its open failed are where it put them.
        if (event.windows.empty())
            return;
    }
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const QString compositeId = QString::fromLocal8Bit(event.compositeId.c_str());
    const bool bPlatform = IsPlatformClass(GetDeviceType(event.deviceId));
    WindowSource_t inherited;
    if (!event.closedWindowIds.empty() && !bPlatform) {
        const int oldId = event.closedWindowIds.front();
        if (replaced)
            inherited = *replaced;
        else
            m_pTvWallManager->GetWindowSource(event.deviceId, compositeId, oldId, inherited);
        m_pTvWallManager->ClearWindowSource(event.deviceId, compositeId, oldId);
        if (inherited.enabled) {
            std::shared_ptr<DeviceMgr::IDevice> pDevice = m_pDeviceMgrSvr->FindDevice(event.deviceId).lock();
            // A source from another device keeps its own address and login.
            if (pDevice && pDevice->GetChannel(inherited.channelB) && pDevice->GetIP() &&
                inherited.device.address == pDevice->GetIP() && inherited.device.port == pDevice->GetPort()) {
                inherited.device.user = pDevice->GetUser() ? pDevice->GetUser() : "";
                inherited.device.password = pDevice->GetPassword() ? pDevice->GetPassword() : "";
            }
        }
        const int screen = pCanvas->FindScreenIndex(compositeId);
        const int window = pCanvas->FindWindowIndex(screen, oldId);
        if (m_bBackDisplay)
            pCanvas->closeWindowVideo(screen, window);
        pCanvas->SetWindowText(screen, window, QString());
    }
    // The replaced windows left: nothing asked for them before reaches the
    // windows opened under their ids now.
    if (!bPlatform)
        for (int closedId : event.closedWindowIds)
            pCanvas->NoteWindowLeft(event.deviceId, compositeId, closedId);
    pCanvas->OpenWindows(compositeId, event.closedWindowIds, event.windows, true);
    if (!event.closedWindowIds.empty() && !event.windows.empty() && !bPlatform) {
        // The first new window's source, in the block's order behind its open.
        const long devId = event.deviceId;
        const int firstId = event.windows.front().windowId;
        if (!event.openedSingly)
            pCanvas->OrderWindowRequest(Kind::Read, devId, compositeId, firstId,
                                        [devId, compositeId, firstId](ITVWall& tvWall, unsigned number) {
                                            tvWall.getWindowSource(devId, compositeId.toLocal8Bit().constData(),
                                                                   firstId, number);
                                        });
        else if (inherited.enabled)
            pCanvas->OrderWindowRequest(Kind::Source, devId, compositeId, firstId,
                                        [devId, compositeId, firstId, inherited](ITVWall& tvWall, unsigned number) {
                                            tvWall.setWindowSource(devId, compositeId.toLocal8Bit().constData(),
                                                                   firstId, &inherited, number);
                                        });
    }
}

BlockOrder::Answer QTvWallWidget::SettleInOrder(long deviceId, unsigned requestId)
{
    return ui.pTvWallOperateWidget->SettleAnswer(deviceId, requestId);
}

void QTvWallWidget::ReadAgainAfterLateAnswer(long deviceId, unsigned requestId)
{
    // A late answer tells of the device as it was when it did the request:
    // never applied, it has the block read again, so that page and device
    // agree once the request settled.
    if (IsShownDevice(deviceId)) {
        Foundation::Log(Foundation::LogLevel::Info,
                        "[QTvWallWidget] request %u of device %ld answered after the page gave it up: read again",
                        requestId, deviceId);
        ReadShownWallAgain();
    }
}

bool QTvWallWidget::IsOrderedAnswer(long deviceId, unsigned requestId)
{
    // Answered in the block's order, or nobody's here (another caller's):
    // the block held nothing else of the page meanwhile, the window ids are
    // the ones the canvas shows. A late answer to a request given up on
    // tells nothing sure of the block now.
    const bool inOrder = SettleInOrder(deviceId, requestId) == BlockOrder::Answer::OnTime;
    return IsShownDevice(deviceId) && (inOrder || requestId == 0);
}

bool QTvWallWidget::IsWindowAnswer(long deviceId, unsigned requestId, bool* late)
{
    // In the block's order nothing else of the page reached the block
    // meanwhile: the ids on the canvas are the device's (a read of the wall
    // may have drawn the window anew). A late answer, to a request given up
    // on, is applied to no window, not even the one that asked: it is as old
    // as the request, and the block is read again. An answer nobody here
    // numbered (another caller's) names its window by id.
    const QTvWallOperateWidget::WindowAnswer answer =
        ui.pTvWallOperateWidget->SettleWindowAnswer(deviceId, requestId);
    if (late)
        *late = answer.order == BlockOrder::Answer::Late;
    return IsShownDevice(deviceId) && answer.Applies();
}

void QTvWallWidget::sltDealWithCloseWindow(ITVWall::CloseWindowEvent event)
{
    bool late = false;
    if (!IsWindowAnswer(event.deviceId, event.requestId, &late)) {
        // Closed late, the window has left all the same.
        if (late && event.success)
            ui.pTvWallOperateWidget->WindowsLeftLate(event.deviceId, QString::fromLocal8Bit(event.compositeId.c_str()),
                                                     {event.windowId});
        return;
    }
    // A window the device did not close stays, and takes requests again.
    if (!event.success) {
        ui.pTvWallOperateWidget->CloseEnded(event.deviceId, QString::fromLocal8Bit(event.compositeId.c_str()),
                                            event.windowId);
        FailureNotice::Show(tr("Close window failed!"), event.errorCode);
        return;
    }
    NoteWindowNews();
    const QString compositeId = QString::fromLocal8Bit(event.compositeId.c_str());
    NoteClosedUnnoticed(event.deviceId, compositeId, event.windowId);
    ui.pTvWallOperateWidget->CloseWindowLocal(event.deviceId, event.windowId, compositeId);
}

void QTvWallWidget::sltDealWithMoveWindow(ITVWall::MoveWindowEvent event)
{
    if (!IsWindowAnswer(event.deviceId, event.requestId))
        return;
    if (!event.success)
        FailureNotice::Show(tr("Move window failed!"), event.errorCode);
    ui.pTvWallOperateWidget->NoteMoveAnswered(event.deviceId, QString::fromLocal8Bit(event.compositeId.c_str()),
                                              event.windowId, event.success, event.rectKnown ? &event.rect : nullptr);
    // The canvas already shows the operator's move: where the device does
    // not say where the window stands, the wall is read again.
    if (!event.rectKnown) {
        ReadShownWallAgain();
        return;
    }
    NoteWindowNews();
    // A later move of the window waits behind this one (the rest of a drag):
    // the window stays where the operator left it, and that move's answer
    // places it.
    const QString compositeId = QString::fromLocal8Bit(event.compositeId.c_str());
    if (ui.pTvWallOperateWidget->Order()->Holds(Kind::Move, event.deviceId, compositeId, event.windowId))
        return;
    ui.pTvWallOperateWidget->MoveWindowLocal(event.deviceId, event.windowId, compositeId, event.rect.left,
                                             event.rect.top, event.rect.right, event.rect.bottom);
}

void QTvWallWidget::sltDealWithSetWindowTop(ITVWall::SetWindowTopEvent event)
{
    if (!IsWindowAnswer(event.deviceId, event.requestId))
        return;
    if (!event.success)
        FailureNotice::Show(tr("Raising the window failed!"), event.errorCode);
    TakeWindowsZOrder(event.deviceId, event.compositeId, event.success, event.zOrders);
}

void QTvWallWidget::sltDealWithSetWindowBottom(ITVWall::SetWindowBottomEvent event)
{
    if (!IsWindowAnswer(event.deviceId, event.requestId))
        return;
    if (!event.success)
        FailureNotice::Show(tr("Lowering the window failed!"), event.errorCode);
    TakeWindowsZOrder(event.deviceId, event.compositeId, event.success, event.zOrders);
}

void QTvWallWidget::TakeWindowsZOrder(long deviceId, const std::string& compositeId, bool success,
                                      const std::vector<Panolink::WindowZOrder>& zOrders)
{
    // The canvas restacked at the operator's press. Refused, it takes the
    // order the device kept, or reads the wall again where none was told
    // (a window the device no longer holds then goes).
    if (!success && zOrders.empty()) {
        ReadShownWallAgain();
        return;
    }
    NoteWindowNews();
    ui.pTvWallOperateWidget->SetWindowsZOrder(deviceId, QString::fromLocal8Bit(compositeId.c_str()), zOrders);
}

void QTvWallWidget::sltDealWithGetWindowSource(ITVWall::GetWindowSourceEvent event)
{
    // Its window is found by the number below (a source read or written
    // before that window left tells of it, not of a newer one); a late one
    // is not applied (the block is read again).
    if (!IsWindowAnswer(event.deviceId, event.requestId))
        return;
    NoteWindowNews();
    Foundation::Console("[Debug WindowCycle][QTvWallWidget::sltDealWithGetWindowSource] Enter, m_bBackDisplay:%d.\n",
                        m_bBackDisplay ? 1 : 0);
    const QString compositeId = QString::fromLocal8Bit(event.compositeId.c_str());
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    if (pCanvas->IsLateSourceAnswer(event.deviceId, compositeId, event.windowId, event.requestId)) {
        // It tells of a window closed since; one opened under its id may or
        // may not have taken that source meanwhile: it is read again.
        const int screen = pCanvas->FindScreenIndex(compositeId);
        const long devId = event.deviceId;
        const int windowId = event.windowId;
        if (pCanvas->FindWindowIndex(screen, windowId) >= 0)
            pCanvas->OrderWindowRequest(Kind::Read, devId, compositeId, windowId,
                                        [devId, compositeId, windowId](ITVWall& tvWall, unsigned number) {
                                            tvWall.getWindowSource(devId, compositeId.toLocal8Bit().constData(),
                                                                   windowId, number);
                                        });
        return;
    }
    if (event.afterSet && !event.success)
        NotifyManager::addNotify(tr("Set WindowSource failed!"), 1);
    // A failure that left the source unread: the window keeps what it shows.
    if (!event.sourceKnown)
        return;
    if (event.source.enabled) {
        std::vector<WindowSource_t> tour;
        m_pTvWallManager->GetWindowTourSources(event.deviceId, compositeId, event.windowId, tour);
        m_pTvWallManager->SetWindowSource(event.deviceId, compositeId, event.windowId, event.source, tour.empty());
    } else {
        m_pTvWallManager->ClearWindowSource(event.deviceId, compositeId, event.windowId);
        m_pTvWallManager->SetWindowSource(event.deviceId, compositeId, event.windowId, event.source, false);
    }
    const int screen = pCanvas->FindScreenIndex(compositeId);
    const int window = pCanvas->FindWindowIndex(screen, event.windowId);
    pCanvas->SetWindowText(screen, window, pCanvas->GetSourceText(event.source));
    if (m_bBackDisplay) {
        Foundation::Log(Foundation::LogLevel::Info, "ScreenId=%d,windowId=%d,iWindow=%d\n", screen, event.windowId,
                        window);
        pCanvas->ReopenWindowVideo(screen, window);
    }
}

void QTvWallWidget::sltDealWithGetWindowTourSource(ITVWall::GetWindowTourSourceEvent event)
{
    if (!IsWindowAnswer(event.deviceId, event.requestId))
        return;
    NoteWindowNews();
    if (event.afterSet && !event.success)
        NotifyManager::addNotify(tr("Set WindowSource failed!"), 1);
    else if (!event.success)
        FailureNotice::Show(tr("Reading the window's tour list failed!"), event.errorCode);
    if (!event.listKnown)
        return;
    const QString compositeId = QString::fromLocal8Bit(event.compositeId.c_str());
    // An empty tour list empties only the list: the decoder's answer to a
    // query carries no current source, and the window keeps the one it shows.
    m_pTvWallManager->SetWindowTourSources(event.deviceId, compositeId, event.windowId, event.tourSources);
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const int screen = pCanvas->FindScreenIndex(compositeId);
    const int window = pCanvas->FindWindowIndex(screen, event.windowId);
    if (!event.source.device.address.empty()) {
        m_pTvWallManager->SetWindowSource(event.deviceId, compositeId, event.windowId, event.source, false);
        pCanvas->SetWindowText(screen, window, pCanvas->GetSourceText(event.source));
    }
    if (m_bBackDisplay && event.afterSet)
        pCanvas->ReopenWindowVideo(screen, window);
}

void QTvWallWidget::sltQueryWindowTourStatusEvent(ITVWall::QueryWindowTourStatusEvent event)
{
    if (!IsWindowAnswer(event.deviceId, event.requestId))
        return;
    // Unread, the window keeps the tour mark it has.
    if (!event.success) {
        FailureNotice::Show(tr("Reading the window's tour state failed!"), event.errorCode);
        return;
    }
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const QString compositeId = QString::fromLocal8Bit(event.compositeId.c_str());
    const int screen = pCanvas->FindScreenIndex(compositeId);
    pCanvas->SetWindowTourBtn(screen, pCanvas->FindWindowIndex(screen, event.windowId), event.touring);
    if (event.touring)
        if (ITVWall* pTvWall = TvWall())
            pTvWall->attachWindowTour(event.deviceId, event.compositeId.c_str());
    m_pTvWallManager->SetWindowTouring(event.deviceId, compositeId, event.windowId, event.touring);
}

void QTvWallWidget::sltDealWithEnableWindowTour(ITVWall::EnableWindowTourEvent event)
{
    if (!IsWindowAnswer(event.deviceId, event.requestId) || event.success)
        return;
    FailureNotice::Show(tr("Switching the window's tour failed!"), event.errorCode);
    // The tour button switched at the press: the window tours as it did before.
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const QString compositeId = QString::fromLocal8Bit(event.compositeId.c_str());
    const int screen = pCanvas->FindScreenIndex(compositeId);
    pCanvas->SetWindowTourBtn(screen, pCanvas->FindWindowIndex(screen, event.windowId), !event.enable);
    m_pTvWallManager->SetWindowTouring(event.deviceId, compositeId, event.windowId, !event.enable);
}

void QTvWallWidget::sltDealWithWindowTourNotifyEvent(ITVWall::WindowTourNotifyEvent event)
{
    if (!IsShownDevice(event.deviceId))
        return;
    Foundation::Console("[QTvWallWidget::sltDealWithWindowTourNotifyEvent]\n");
    const long devId = event.deviceId;
    const QString compositeId = QString::fromLocal8Bit(event.compositeId.c_str());
    const int windowId = event.windowId;
    ui.pTvWallOperateWidget->OrderWindowRequest(
        Kind::Read, devId, compositeId, windowId, [devId, compositeId, windowId](ITVWall& tvWall, unsigned number) {
            tvWall.getWindowSource(devId, compositeId.toLocal8Bit().constData(), windowId, number);
        });
}

void QTvWallWidget::sltDealWithAudioStatus(ITVWall::AudioStatusEvent event)
{
    // A switch answered late reaches the window that asked only; a late read
    // of the block's sound tells nothing sure of it now.
    if (!(event.afterSet ? IsWindowAnswer(event.deviceId, event.requestId)
                         : IsOrderedAnswer(event.deviceId, event.requestId)))
        return;
    // The windows keep the sound marks they have.
    if (!event.success) {
        FailureNotice::Show(event.afterSet ? tr("Switching the window's sound failed!")
                                           : tr("Reading the windows' sound failed!"),
                            event.errorCode);
        return;
    }
    const QString compositeId = QString::fromLocal8Bit(event.compositeId.c_str());
    for (const Panolink::WindowAudio& audio : event.windows)
        ui.pTvWallOperateWidget->SetWindowAudio(event.deviceId, compositeId, audio.windowId, audio.on);
}

void QTvWallWidget::sltDealWithGetMeetingMode(ITVWall::GetMeetingModeEvent event)
{
    if (!IsWindowAnswer(event.deviceId, event.requestId))
        return;
    // Refused, the window keeps its mode and its button.
    if (!event.success) {
        FailureNotice::Show(tr("Switching the meeting mode failed!"), event.errorCode);
        return;
    }
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const int screen = pCanvas->FindScreenIndex(QString::fromLocal8Bit(event.compositeId.c_str()));
    pCanvas->SetWindowMeetingBtn(screen, pCanvas->FindWindowIndex(screen, event.windowId), event.enabled);
}

void QTvWallWidget::sltDealWithGetWindowInfo(ITVWall::GetWindowInfoEvent event)
{
    if (!IsOrderedAnswer(event.deviceId, event.requestId))
        return;
    if (!event.success) {
        FailureNotice::Show(tr("Reading the windows failed!"), event.errorCode);
        return;
    }
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const int screen = pCanvas->FindScreenIndex(QString::fromLocal8Bit(event.compositeId.c_str()));
    for (const Panolink::WindowInfo_t& window : event.windows) {
        const int index = pCanvas->FindWindowIndex(screen, window.windowId);
        // The device's window record: locked, meeting, docked.
        pCanvas->SetWindowLockBtn(screen, index, window.flag1);
        pCanvas->SetWindowDockBtn(screen, index, window.flag3);
        pCanvas->SetWindowMeetingBtn(screen, index, window.flag2);
    }
}

void QTvWallWidget::sltDealWithGetLockStatus(ITVWall::GetLockStatusEvent event)
{
    if (!IsWindowAnswer(event.deviceId, event.requestId))
        return;
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const int screen = pCanvas->FindScreenIndex(QString::fromLocal8Bit(event.compositeId.c_str()));
    const int window = pCanvas->FindWindowIndex(screen, event.windowId);
    // Refused, the window keeps its lock and its button.
    if (event.success)
        pCanvas->SetWindowLockBtn(screen, window, event.locked);
    else
        FailureNotice::Show(event.locked ? tr("Locking the window failed!") : tr("Unlocking the window failed!"),
                            event.errorCode);
    if (m_pWndMgrWidget && window >= 0)
        m_pWndMgrWidget->ShowWindowLock(event.deviceId, event.compositeId, event.windowId,
                                        pCanvas->GetWindowLockBtnStatus(screen, window));
}

void QTvWallWidget::sltDealWithGetDockStatus(ITVWall::GetDockStatusEvent event)
{
    if (!IsWindowAnswer(event.deviceId, event.requestId))
        return;
    if (!event.success) {
        FailureNotice::Show(tr("Switching the window's dock failed!"), event.errorCode);
        return;
    }
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const int screen = pCanvas->FindScreenIndex(QString::fromLocal8Bit(event.compositeId.c_str()));
    pCanvas->SetWindowDockBtn(screen, pCanvas->FindWindowIndex(screen, event.windowId), event.docked);
}

void QTvWallWidget::sltDealWithTvWallSplit(ITVWall::TvWallSplitEvent event)
{
    // A split answered after the page gave it up is not applied: the wall
    // is read again. Made, it took every window of the block away: nothing
    // that waited for one of them reaches the windows it made.
    const QString compositeId = QString::fromLocal8Bit(event.compositeId.c_str());
    if (SettleInOrder(event.deviceId, event.requestId) == BlockOrder::Answer::Late) {
        if (event.success)
            ui.pTvWallOperateWidget->WindowsLeftLate(event.deviceId, compositeId);
        return;
    }
    if (!IsShownDevice(event.deviceId))
        return;
    NoteWindowNews();
    if (!event.success)
        FailureNotice::Show(tr("Split failed!"), event.errorCode);
    // A refused split is answered with the windows the block kept, when read.
    if (!event.windowsKnown) {
        ReadShownWallAgain();
        return;
    }
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const int screen = pCanvas->FindScreenIndex(compositeId);
    if (m_bBackDisplay)
        pCanvas->SwitchAllWindowVideo(false);
    for (int windowId : pCanvas->GetAllWindowUserDatas(screen)) {
        pCanvas->NoteWindowLeft(event.deviceId, compositeId, windowId);
        m_mapOpenedUnnoticed.erase(std::make_tuple(event.deviceId, compositeId, windowId));
    }
    pCanvas->DeleteAllWindows(screen);
    m_pTvWallManager->RemoveScreen(event.deviceId, compositeId);
    pCanvas->OpenWindows(compositeId, {}, event.windows, true);
    if (m_bBackDisplay)
        pCanvas->SwitchAllWindowVideo(true);
}

void QTvWallWidget::OnWindowBindSource()
{
    if (auto* pTree = qobject_cast<AbstractTree*>(sender()))
        ui.pTvWallOperateWidget->SetTreeItemToSelectedWindow(pTree->currentSourceItem());
}

void QTvWallWidget::OnWindowBindPreviewSource()
{
    if (sender() == ui.wgtPreview)
        ui.pTvWallOperateWidget->SetPreviewToSelectedWindow(ui.wgtPreview->GetDragChannel());
}

void QTvWallWidget::OnWndMgrLockBtnClicked(long lDevID, QString strComsiteID, int iWindowID, bool bLock)
{
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    if (m_bScenePreview) {
        const int screen = pCanvas->FindScreenIndex(strComsiteID);
        pCanvas->SetWindowLockBtn(screen, pCanvas->FindWindowIndex(screen, iWindowID), bLock);
        return;
    }
    pCanvas->OrderWindowRequest(Kind::Lock, lDevID, strComsiteID, iWindowID,
                                [lDevID, strComsiteID, iWindowID, bLock](ITVWall& tvWall, unsigned number) {
                                    tvWall.setWindowLock(lDevID, strComsiteID.toLocal8Bit().constData(), iWindowID,
                                                         bLock, number);
                                });
}

void QTvWallWidget::OnWndMgrDelBtnClicked(long lDevID, QString strComsiteID, int iWindowID)
{
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    if (m_bScenePreview) {
        pCanvas->CloseWindowLocal(lDevID, iWindowID, strComsiteID);
        return;
    }
    // The window's close still asked (from its title bar or here) is the same close.
    if (pCanvas->Order()->Holds(Kind::Close, lDevID, strComsiteID, iWindowID))
        return;
    pCanvas->OrderWindowRequest(Kind::Close, lDevID, strComsiteID, iWindowID,
                                [lDevID, strComsiteID, iWindowID](ITVWall& tvWall, unsigned number) {
                                    tvWall.closeWindow(lDevID, strComsiteID.toLocal8Bit().constData(), iWindowID,
                                                       number);
                                });
}

void QTvWallWidget::OnUpdateScreenState(long lDevID, QString strComsiteID, int iWindowID)
{
    if (lDevID != m_lCurDevId)
        return;
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    const int screen = pCanvas->FindScreenIndex(strComsiteID);
    pCanvas->SelectWindow(screen, pCanvas->FindWindowIndex(screen, iWindowID));
}

void QTvWallWidget::OnPTZEvent(int iScreen, int iWindow, int type, int step, bool stop)
{
    QTvWallOperateWidget* pCanvas = ui.pTvWallOperateWidget;
    long deviceId = pCanvas->GetDeviceId();
    const QString compositeId = pCanvas->GetScreenUserData(iScreen).toString();
    const int windowId = pCanvas->GetWindowUserData(iScreen, iWindow).toInt();
    WindowSource_t source;
    m_pTvWallManager->GetWindowSource(deviceId, compositeId, windowId, source);
    if (IsRemoteSource(source))
        deviceId = RemoteDeviceId(source);
    auto* pPtz =
        m_pTvWallSvr ? dynamic_cast<Panolink::IPTZ*>(m_pTvWallSvr->getFuncMdl(Panolink::SDK_FUNC_PTZ)) : nullptr;
    if (!pPtz)
        return;
    if (type >= 0 && type <= 7)
        pPtz->ptzOperateDirect(deviceId, source.channelB, type, step, stop);
    else if (type >= 8 && type <= 13)
        pPtz->ptzOperateCamera(deviceId, source.channelB, type - 8, step, stop);
}
