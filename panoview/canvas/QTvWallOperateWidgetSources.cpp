// Sources of the canvas's windows: drops from the source trees and the
// preview strip (on a screen a window is opened first; on a window the source
// is set at once), the page's double-click binding, window tours of up to 16
// sources, clearing a source and the display region of a window's source.
// Drag payloads are tokens of live objects (dragdrop/LiveObjects.h): 0, an
// unknown token or a dead source does nothing, on a screen as on a window.
#include "QTvWallOperateWidget.h"

#include "QTvWallManager.h"
#include "dragdrop/LiveObjects.h"
#include "page/QTvWallWidget.h"
#include "preview/QRealPlayWidget.h"
#include "trees/AbstractTree.h"
#include "trees/TreeRoles.h"

#include <formkit/feedback/NotifyManager.h>
#include <foundation/Log.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

#include <QDropEvent>
#include <QMimeData>
#include <QStandardItem>

#include <algorithm>

using Panolink::WindowSource_t;
using Kind = WindowRequests::Kind;

namespace {

constexpr int kMaxTourSources = 16;
constexpr int kRoleKind = KindRole;
constexpr int kRoleDevice = DeviceIdRole;
constexpr int kRoleChannel = ChannelRole;
constexpr int kKindChannel = SourceKindChannel;

bool HasDragFormat(const QMimeData* mime)
{
    return mime && (mime->hasFormat(Panoview::kTreeDragFormat) || mime->hasFormat(Panoview::kPreviewDragFormat));
}

// A drag enters a screen or a window: taken as a move when it carries a
// source the canvas knows, refused otherwise.
void AnswerDragEnter(QDropEvent* pDrop)
{
    if (HasDragFormat(pDrop->mimeData())) {
        pDrop->setDropAction(Qt::MoveAction);
        pDrop->accept();
    } else {
        pDrop->ignore();
    }
}

void MarkRemote(WindowSource_t& source, long deviceId)
{
    source.spareValue1 = 1;
    source.spareValue2 = static_cast<int>(deviceId);
}

} // namespace

bool QTvWallOperateWidget::BuildSourceFromChannel(long devId, int channelId, WindowSource_t& out)
{
    out.enabled = true;
    out.streamOption = 10;
    std::shared_ptr<DeviceMgr::IDevice> pDevice =
        m_pDeviceMgrSvr ? m_pDeviceMgrSvr->FindDevice(devId).lock() : nullptr;
    if (!pDevice || !pDevice->IsOnline())
        return false;
    std::shared_ptr<DeviceMgr::IChannel> pChannel = pDevice->GetChannel(channelId);
    if (!pChannel) {
        out.enabled = false;
        Foundation::Log(Foundation::LogLevel::Info, "[Find source from unique id error]\t[not exist]\tunique id:%d.",
                        channelId);
        return false;
    }
    auto pVideoIn = std::dynamic_pointer_cast<DeviceMgr::IChannelVideoIn>(pChannel);
    const bool localInput = pVideoIn && pVideoIn->GetFlag2();
    out.streamType = localInput ? 5 : 0;
    out.platform.value5 = localInput ? 5 : 1;
    out.channelB = channelId;
    out.device.address = pDevice->GetIP() ? pDevice->GetIP() : "";
    out.device.port = pDevice->GetPort();
    out.device.user = pDevice->GetUser() ? pDevice->GetUser() : "";
    out.device.password = pDevice->GetPassword() ? pDevice->GetPassword() : "";
    const int deviceClass = pDevice->GetDeviceClass();
    if (deviceClass == 11 || deviceClass == 12) {
        out.platform.lead = 1;
        out.platform.text1 = pChannel->GetDeviceCode();
        out.platform.text2 = pChannel->GetCode();
        out.platform.channelName = pChannel->GetName() ? pChannel->GetName() : "";
        out.platform.value6 = pVideoIn ? pVideoIn->GetChannelNo() : -1;
        out.platform.value2 = 0;
        out.platform.value3 = 1;
        out.platform.value4 = 0;
        out.platform.value7 = 15;
        const int extra = pChannel->GetExtra();
        out.platform.value1 = extra < 0 ? 701 : extra;
    }
    return true;
}

std::vector<WindowSource_t> QTvWallOperateWidget::SourcesOfTreeItem(const QStandardItem* pItem, bool markRemote)
{
    std::vector<WindowSource_t> sources;
    if (!pItem)
        return sources;
    auto add = [&](const QStandardItem* item, bool keepInvalid) {
        WindowSource_t source;
        const long devId = item->data(kRoleDevice).toLongLong();
        if (!BuildSourceFromChannel(devId, item->data(kRoleChannel).toInt(), source))
            return false;
        if (!source.enabled && !keepInvalid)
            return false;
        if (markRemote && devId != m_lDevId)
            MarkRemote(source, devId);
        sources.push_back(source);
        return true;
    };
    const int kind = pItem->data(kRoleKind).toInt();
    if (kind == kKindChannel) {
        add(pItem, true);
    } else if (kind == 0 || kind == 1) {
        for (int row = 0; row < pItem->rowCount() && static_cast<int>(sources.size()) < kMaxTourSources; ++row)
            if (const QStandardItem* child = pItem->child(row))
                add(child, false);
    }
    return sources;
}

bool QTvWallOperateWidget::RefuseWhileTouring(int screen, int window)
{
    if (!GetWindowTourBtnStatus(screen, window))
        return false;
    NotifyManager::addNotify(
        tr("Is Touring, if you want to change the signal, please stop the window tour first!"), 1);
    return true;
}

std::vector<WindowSource_t> QTvWallOperateWidget::SourcesOfDrop(const QMimeData* mime)
{
    if (!DropNamesASource(mime))
        return {};
    std::vector<WindowSource_t> sources;
    if (mime->hasFormat(Panoview::kTreeDragFormat)) {
        if (const auto* pTree = Panoview::FindLiveObject<AbstractTree>(
                Panoview::TokenFromPayload(mime->data(Panoview::kTreeDragFormat))))
            sources = SourcesOfTreeItem(pTree->currentSourceItem(), true);
    } else if (const auto* pStrip = Panoview::FindLiveObject<QRealPlayWidget>(
                   Panoview::TokenFromPayload(mime->data(Panoview::kPreviewDragFormat)))) {
        const PreviewChannel_t channel = pStrip->GetDragChannel();
        WindowSource_t source;
        if (BuildSourceFromChannel(channel.deviceId, channel.channelId, source)) {
            if (channel.deviceId != m_lDevId)
                MarkRemote(source, channel.deviceId);
            sources.push_back(source);
        }
    }
    // The payload named a source, yet it cannot be shown (its device is not
    // logged in): the drop would otherwise end in nothing the operator sees.
    if (sources.empty())
        NotifyManager::addNotify(tr("The dropped source cannot be shown: its device is not online!"), 1);
    return sources;
}

void QTvWallOperateWidget::ApplyDropSources(int screen, int window, const std::vector<WindowSource_t>& sources)
{
    if ((!IsScenePreview() && RefuseWhileClosing(Kind::Source, m_lDevId, ScreenIdOf(screen), WindowIdOf(screen, window))) ||
        RefuseWhileTouring(screen, window))
        return;
    SetWindowSources(screen, window, sources);
}

bool QTvWallOperateWidget::WindowForBinding(int& screen, int& window)
{
    screen = GetSelectedScreenIndex();
    const QList<int> selected = GetSelectedWindowIndexs();
    if (screen < 0 || selected.isEmpty()) {
        NotifyManager::addNotify(tr("Select a window first!"), 1);
        return false;
    }
    window = selected.first();
    if (!IsScenePreview() && RefuseWhileClosing(Kind::Source, m_lDevId, ScreenIdOf(screen), WindowIdOf(screen, window)))
        return false;
    return !RefuseWhileTouring(screen, window);
}

void QTvWallOperateWidget::BindSelectedWindow(int screen, int window, const std::vector<WindowSource_t>& sources)
{
    if (sources.empty())
        return;
    if (IsScenePreview()) {
        ShowSourceLocally(screen, window, sources.front());
        return;
    }
    SendTourList(screen, window, sources);
}

void QTvWallOperateWidget::SendTourList(int screen, int window, const std::vector<WindowSource_t>& sources)
{
    const long devId = m_lDevId;
    const QString compositeId = ScreenIdOf(screen);
    const int windowId = WindowIdOf(screen, window);
    OrderWindowRequest(Kind::TourList, screen, window,
                       [devId, compositeId, windowId, sources](Panolink::ITVWall& tvWall, unsigned number) {
                           tvWall.setWindowTour(devId, compositeId.toLocal8Bit().constData(), windowId, sources, false,
                                                number);
                       });
}

void QTvWallOperateWidget::SendSource(int screen, int window, const WindowSource_t& source)
{
    const long devId = m_lDevId;
    const QString compositeId = ScreenIdOf(screen);
    const int windowId = WindowIdOf(screen, window);
    OrderWindowRequest(Kind::Source, screen, window,
                       [devId, compositeId, windowId, source](Panolink::ITVWall& tvWall, unsigned number) {
                           tvWall.setWindowSource(devId, compositeId.toLocal8Bit().constData(), windowId, &source,
                                                  number);
                       });
}

void QTvWallOperateWidget::SetTreeItemToSelectedWindow(const QStandardItem* pItem)
{
    int screen = -1;
    int window = -1;
    if (WindowForBinding(screen, window))
        BindSelectedWindow(screen, window, SourcesOfTreeItem(pItem, false));
}

void QTvWallOperateWidget::SetPreviewToSelectedWindow(const PreviewChannel_t& channel)
{
    int screen = -1;
    int window = -1;
    if (!WindowForBinding(screen, window))
        return;
    WindowSource_t source;
    if (BuildSourceFromChannel(channel.deviceId, channel.channelId, source))
        BindSelectedWindow(screen, window, {source});
}

void QTvWallOperateWidget::ShowSourceLocally(int screen, int window, const WindowSource_t& source)
{
    if (m_pWindowManager)
        m_pWindowManager->SetWindowSource(m_lDevId, ScreenIdOf(screen), WindowIdOf(screen, window), source, true);
    SetWindowText(screen, window, GetSourceText(source));
    if (IsBackDisplay())
        ReopenWindowVideo(screen, window);
}

bool QTvWallOperateWidget::IsWallDeviceChannel(DeviceMgr::IDevice& device, const WindowSource_t& source)
{
    const char* wallAddress = device.GetIP();
    const bool ownAddress = source.device.address.empty() || (wallAddress && source.device.address == wallAddress);
    return ownAddress && device.GetChannel(source.channelB) != nullptr;
}

// The wall device's own channels take its address (and login); entries of
// other devices take their second channel id: a camera touring on the wall
// must not be rewritten as the decoder's input of the same number.
void QTvWallOperateWidget::RefreshTourEntries(DeviceMgr::IDevice& device, std::vector<WindowSource_t>& tour,
                                              bool withLogin)
{
    const std::string wallAddress = device.GetIP() ? device.GetIP() : "";
    for (WindowSource_t& entry : tour) {
        if (!IsWallDeviceChannel(device, entry)) {
            entry.channelB = entry.channelA;
            continue;
        }
        entry.device.address = wallAddress;
        if (!withLogin)
            continue;
        entry.device.port = device.GetPort();
        entry.device.user = device.GetUser() ? device.GetUser() : "";
        entry.device.password = device.GetPassword() ? device.GetPassword() : "";
    }
}

void QTvWallOperateWidget::SetWindowSources(int screen, int window, const std::vector<WindowSource_t>& sources)
{
    if (sources.empty() || screen < 0 || window < 0)
        return;
    // The window's own screen: a window opened for a drop gets its source
    // when the open is answered, and by then another screen may be selected.
    const QString compositeId = ScreenIdOf(screen);
    const int windowId = WindowIdOf(screen, window);
    if (IsScenePreview()) {
        ShowSourceLocally(screen, window, sources.front());
        return;
    }
    if (!m_pTvWall)
        return;
    if (sources.size() > 1) {
        SendTourList(screen, window, sources);
        return;
    }
    std::vector<WindowSource_t> tour;
    if (m_pWindowManager)
        m_pWindowManager->GetWindowTourSources(m_lDevId, compositeId, windowId, tour);
    if (tour.empty()) {
        SendSource(screen, window, sources.front());
        return;
    }
    if (static_cast<int>(tour.size()) >= kMaxTourSources) {
        NotifyManager::addNotify(tr("The training signal canot exceed 16!"), 1);
        return;
    }
    std::shared_ptr<DeviceMgr::IDevice> pDevice =
        m_pDeviceMgrSvr ? m_pDeviceMgrSvr->FindDevice(m_lDevId).lock() : nullptr;
    if (!pDevice)
        return;
    RefreshTourEntries(*pDevice, tour, true);
    tour.push_back(sources.front());
    SendTourList(screen, window, tour);
}

void QTvWallOperateWidget::ClearWindowSource(int screen, int window)
{
    if (screen < 0 || window < 0)
        return;
    const QString compositeId = ScreenIdOf(screen);
    const int windowId = WindowIdOf(screen, window);
    if (IsScenePreview()) {
        if (m_pWindowManager)
            m_pWindowManager->ClearWindowSource(m_lDevId, compositeId, windowId);
        SetWindowText(screen, window, QString());
        return;
    }
    SendSource(screen, window, WindowSource_t());
}

void QTvWallOperateWidget::SetWindowDisplayRegion(int left, int top, int right, int bottom)
{
    std::shared_ptr<DeviceMgr::IDevice> pDevice =
        m_pDeviceMgrSvr ? m_pDeviceMgrSvr->FindDevice(m_lDevId).lock() : nullptr;
    const int screen = GetSelectedScreenIndex();
    const QList<int> selected = GetSelectedWindowIndexs();
    if (!pDevice || screen < 0 || selected.isEmpty() || !m_pWindowManager || !m_pTvWall)
        return;
    const QString compositeId = ScreenIdOf(screen);
    const int windowId = WindowIdOf(screen, selected.first());
    std::vector<WindowSource_t> tour;
    m_pWindowManager->GetWindowTourSources(m_lDevId, compositeId, windowId, tour);
    if (tour.empty())
        return;
    RefreshTourEntries(*pDevice, tour, false);
    const char* pszModel = pDevice->GetDeviceModel();
    const bool lastEntry = pszModel && std::string(pszModel) == "QUILLON";
    WindowSource_t& target = lastEntry ? tour.back() : tour.front();
    target.region = Panolink::TVWallRect_t{left, top, right, bottom};
    SendTourList(screen, selected.first(), tour);
}

bool QTvWallOperateWidget::DropNamesASource(const QMimeData* mime) const
{
    if (!mime)
        return false;
    if (mime->hasFormat(Panoview::kTreeDragFormat)) {
        const auto* pTree =
            Panoview::FindLiveObject<AbstractTree>(Panoview::TokenFromPayload(mime->data(Panoview::kTreeDragFormat)));
        const QStandardItem* pItem = pTree ? pTree->currentSourceItem() : nullptr;
        if (!pItem)
            return false;
        const int kind = pItem->data(kRoleKind).toInt();
        return kind == kKindChannel || ((kind == 0 || kind == 1) && pItem->rowCount() > 0);
    }
    if (mime->hasFormat(Panoview::kPreviewDragFormat)) {
        const auto* pStrip = Panoview::FindLiveObject<QRealPlayWidget>(
            Panoview::TokenFromPayload(mime->data(Panoview::kPreviewDragFormat)));
        return pStrip && pStrip->GetDragChannel().deviceId != 0;
    }
    return false;
}

// Drops on a screen: a window is opened under the drop point and the source
// follows once it exists (the drop stays pending until the open's answer).
// The payload is resolved first: one that names no live source opens nothing.
void QTvWallOperateWidget::OnScreenEvent(int iScreen, QEvent* pEvent)
{
    if (!pEvent || iScreen < 0)
        return;
    if (pEvent->type() != QEvent::DragEnter && pEvent->type() != QEvent::Drop)
        return;
    if (GetSelectedScreenIndex() != iScreen)
        SetSelectedScreenIndex(iScreen);
    auto* pDrop = static_cast<QDropEvent*>(pEvent);
    const QMimeData* mime = pDrop->mimeData();
    if (pEvent->type() == QEvent::DragEnter) {
        AnswerDragEnter(pDrop);
        return;
    }
    // The sources are fixed now, with the drop: the tree's current item may
    // change before the window is open.
    const std::vector<WindowSource_t> sources = SourcesOfDrop(mime);
    if (sources.empty()) {
        pDrop->ignore();
        return;
    }
    pDrop->setDropAction(Qt::MoveAction);
    pDrop->accept();
    OpenWindowAtPoint(iScreen, pDrop->posF(), sources);
}

void QTvWallOperateWidget::WindowDragEvent(int screen, int window, QDropEvent* pDrop)
{
    if (GetSelectedScreenIndex() != screen)
        SetSelectedScreenIndex(screen);
    const QMimeData* mime = pDrop->mimeData();
    if (pDrop->type() == QEvent::DragEnter) {
        if (!GetSelectedWindowIndexs().contains(window))
            SetSelectedWindowIndexs(screen, window, true);
        AnswerDragEnter(pDrop);
        return;
    }
    // A payload that names no live source changes nothing, not even the
    // window's place in the device's stack. Nor does a drop on a window whose
    // close is asked: it is not taken for that window.
    const std::vector<WindowSource_t> sources = SourcesOfDrop(mime);
    if (sources.empty() ||
        (!IsScenePreview() && RefuseWhileClosing(Kind::Source, m_lDevId, ScreenIdOf(screen), WindowIdOf(screen, window)))) {
        pDrop->ignore();
        return;
    }
    if (!GetSelectedWindowIndexs().contains(window)) {
        SetSelectedWindowIndexs(screen, window, true);
        NXGUI::StructScaleRect scale;
        if (GetWindowScale(screen, window, scale) && scale.bInteractive) {
            StackOnTop(screen, window);
            if (!IsScenePreview())
                SendRaise(screen, window);
        }
    }
    pDrop->setDropAction(Qt::MoveAction);
    pDrop->accept();
    ApplyDropSources(screen, window, sources);
}

// ---- pending drops: each belongs to the open request it started ---------

void QTvWallOperateWidget::sltOpenWindowAnswer(Panolink::ITVWall::OpenWindowEvent event)
{
    // Only the answer of the drop's own request settles it: a window drawn by
    // hand, or another drop's, never takes its camera.
    const QString compositeId = QString::fromLocal8Bit(event.compositeId.c_str());
    const auto answered = std::find_if(m_vecPendingDrops.begin(), m_vecPendingDrops.end(), [&](const PendingDrop& d) {
        return event.requestId != 0 && d.request == event.requestId && d.devId == event.deviceId &&
               d.compositeId == compositeId;
    });
    if (answered == m_vecPendingDrops.end())
        return;
    const std::vector<WindowSource_t> sources = answered->sources;
    m_vecPendingDrops.erase(answered);
    // A refused open has opened nothing for the camera (the page told why).
    if (!event.success || event.windows.empty())
        return;
    const int screen = FindScreenIndex(compositeId);
    const int window = FindWindowIndex(screen, event.windows.front().windowId);
    if (screen < 0 || window < 0)
        return;
    SetSelectedWindowIndexs(screen, window, true);
    ApplyDropSources(screen, window, sources);
}

bool QTvWallOperateWidget::IsLateSourceAnswer(long devId, const QString& compositeId, int windowId,
                                              unsigned requestId) const
{
    // A request nobody here numbered is not the canvas's or the page's.
    return requestId != 0 && HasLeftSince(devId, compositeId, windowId, requestId);
}

bool QTvWallOperateWidget::TakeReplacedSource(unsigned requestId, Panolink::WindowSource_t& source)
{
    const auto it = m_mapReplacedSource.find(requestId);
    if (it == m_mapReplacedSource.end())
        return false;
    source = it->second;
    m_mapReplacedSource.erase(it);
    return true;
}
