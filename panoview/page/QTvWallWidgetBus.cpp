// The page's bus subscriptions: the 22 answers of the TV-wall service are
// re-emitted as queued signals; the two host events act directly (the main
// window publishes them on the GUI thread).
#include "QTvWallWidget.h"

#include "canvas/QTvWallOperateWidget.h"
#include "preview/QRealPlayWidget.h"

#include <foundation/EventBus.h>
#include <foundation/HostEvents.h>
#include <foundation/Log.h>

namespace {

// Subscribes and keeps the cancellation, so the page can leave the bus first
// when it goes.
template <typename E, typename F>
void Listen(CEventBus* bus, std::vector<std::function<void()>>& cancellations, F&& callback)
{
    const int id = bus->Subscribe<E>(std::forward<F>(callback));
    cancellations.push_back([bus, id] { bus->Unsubscribe<E>(id); });
}

} // namespace

void QTvWallWidget::sltLoadEvent()
{
    if (!m_pContext || !m_pContext->pEventBus || !m_vecSubscriptions.empty())
        return;
    CEventBus* bus = m_pContext->pEventBus;
    auto& subs = m_vecSubscriptions;
    using Panolink::ITVWall;
    Listen<ITVWall::GetTVWallInfoEvent>(bus, subs, [this](const ITVWall::GetTVWallInfoEvent& e) { emit sgnGetTVWallLayoutEvent(e); });
    Listen<ITVWall::GetTVWallSceneEvent>(bus, subs, [this](const ITVWall::GetTVWallSceneEvent& e) { emit sgnGetTVWallSceneEvent(e); });
    Listen<ITVWall::GetSingleTVWallEvent>(bus, subs,
                                          [this](const ITVWall::GetSingleTVWallEvent& e) { emit sgnGetSingleTVWallEvent(e); });
    Listen<ITVWall::OpenWindowEvent>(bus, subs, [this](const ITVWall::OpenWindowEvent& e) { emit sgnOpenWindowEvent(e); });
    Listen<ITVWall::CloseWindowEvent>(bus, subs, [this](const ITVWall::CloseWindowEvent& e) { emit sgnCloseWindowEvent(e); });
    Listen<ITVWall::MoveWindowEvent>(bus, subs, [this](const ITVWall::MoveWindowEvent& e) { emit sgnMoveWindowEvent(e); });
    Listen<ITVWall::SetWindowTopEvent>(bus, subs, [this](const ITVWall::SetWindowTopEvent& e) { emit sgnSetWindowTopEvent(e); });
    Listen<ITVWall::SetWindowBottomEvent>(bus, subs,
                                          [this](const ITVWall::SetWindowBottomEvent& e) { emit sgnSetWindowBottomEvent(e); });
    Listen<ITVWall::SetOSDEvent>(bus, subs, [this](const ITVWall::SetOSDEvent& e) { emit sgnSetOSDEvent(e); });
    Listen<ITVWall::GetOSDEvent>(bus, subs, [this](const ITVWall::GetOSDEvent& e) { emit sgnGetOSDEvent(e); });
    Listen<ITVWall::GetWindowSourceEvent>(bus, subs,
                                          [this](const ITVWall::GetWindowSourceEvent& e) { emit sgnGetWindowSourceEvent(e); });
    Listen<ITVWall::GetWindowTourSourceEvent>(
        bus, subs, [this](const ITVWall::GetWindowTourSourceEvent& e) { emit sgnGetWindowTourSourceEvent(e); });
    Listen<ITVWall::QueryWindowTourStatusEvent>(
        bus, subs, [this](const ITVWall::QueryWindowTourStatusEvent& e) { emit sgnQueryWindowTourStatusEvent(e); });
    Listen<ITVWall::AudioStatusEvent>(bus, subs, [this](const ITVWall::AudioStatusEvent& e) { emit sgnAudioStatusEvent(e); });
    Listen<ITVWall::GetMeetingModeEvent>(bus, subs, [this](const ITVWall::GetMeetingModeEvent& e) { emit sgnGetMeetingModeEvent(e); });
    Listen<ITVWall::WindowTourNotifyEvent>(
        bus, subs, [this](const ITVWall::WindowTourNotifyEvent& e) { emit sgnWindowTourNotifyEvent(e); });
    Listen<ITVWall::GetWindowInfoEvent>(bus, subs, [this](const ITVWall::GetWindowInfoEvent& e) { emit sgnGetWindowInfoEvent(e); });
    Listen<ITVWall::GetLockStatusEvent>(bus, subs, [this](const ITVWall::GetLockStatusEvent& e) { emit sgnGetLockStatusEvent(e); });
    Listen<ITVWall::GetDockStatusEvent>(bus, subs, [this](const ITVWall::GetDockStatusEvent& e) { emit sgnGetDockStatusEvent(e); });
    Listen<ITVWall::GetTvWallLockEvent>(bus, subs, [this](const ITVWall::GetTvWallLockEvent& e) { emit sgnGetTvWallLockEvent(e); });
    Listen<ITVWall::TvWallSplitEvent>(bus, subs, [this](const ITVWall::TvWallSplitEvent& e) { emit sgnTvWallSplitEvent(e); });
    Listen<ITVWall::TVWallSceneNotifyEvent>(
        bus, subs, [this](const ITVWall::TVWallSceneNotifyEvent& e) { emit sgnTVWallSceneNotifyEvent(e); });
    Listen<Panoview::CaptionClickEvent>(bus, subs, [this](const Panoview::CaptionClickEvent&) { ResetToolButtons(); });
    Listen<Panoview::AppExitEvent>(bus, subs, [this](const Panoview::AppExitEvent&) { OnAppExit(); });
}

void QTvWallWidget::OnAppExit()
{
    emit ui.wgtPreview->SignalClose();
    emit ui.wgtPreview->sgnClearPlatWidget();
    if (m_bBackDisplay) {
        Foundation::Console("-----------关闭窗口视频(onCloseVideo)-------------\n");
        ui.pTvWallOperateWidget->SwitchAllWindowVideo(false);
    }
}
