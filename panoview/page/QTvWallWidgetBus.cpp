// The page's bus subscriptions: the 22 answers of the TV-wall service are
// re-emitted as queued signals; the two host events act directly (the main
// window publishes them on the GUI thread). The answers are handled in the
// order they came, in bounded slices of the GUI thread.
#include "QTvWallWidget.h"

#include "canvas/QTvWallOperateWidget.h"
#include "preview/QRealPlayWidget.h"

#include <foundation/EventBus.h>
#include <foundation/HostEvents.h>
#include <foundation/Log.h>

#include <QElapsedTimer>
#include <QPointer>

namespace {

// Most of the GUI thread one turn of its event loop gives to the service's
// answers. A wall of 64 screens of 16 windows asks for some 2,200 follow-up
// answers at once (window records, tour lists and states, audio); handled in
// one go they would hold up painting and input for that long.
constexpr qint64 kAnswerSliceNs = 4 * 1000 * 1000;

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
    Listen<ITVWall::EnableWindowTourEvent>(
        bus, subs, [this](const ITVWall::EnableWindowTourEvent& e) { emit sgnEnableWindowTourEvent(e); });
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
    Listen<ITVWall::DisplayOutputScreenEvent>(
        bus, subs, [this](const ITVWall::DisplayOutputScreenEvent& e) { emit sgnDisplayOutputScreenEvent(e); });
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

void QTvWallWidget::HandleAnswer(std::function<void()> handle)
{
    // Once one answer waits, the later ones wait behind it: their order stays.
    if (m_answerQueue.empty() && !AnswerSliceSpent()) {
        QElapsedTimer work;
        work.start();
        const QPointer<QTvWallWidget> alive(this);
        handle();
        // A handler may run a nested event loop (a question) in which the page goes.
        if (alive)
            m_answerWorkNs += work.nsecsElapsed();
        return;
    }
    m_answerQueue.push_back(std::move(handle));
    PostAnswerDrain();
}

void QTvWallWidget::PostAnswerDrain()
{
    if (m_bAnswerDrainPosted)
        return;
    m_bAnswerDrainPosted = true;
    QMetaObject::invokeMethod(this, &QTvWallWidget::DrainAnswers, Qt::QueuedConnection);
}

bool QTvWallWidget::AnswerSliceSpent()
{
    if (!m_bAnswerSliceOpen) {
        // The slice lasts until the event loop has handled what was posted before it.
        m_bAnswerSliceOpen = true;
        m_answerWorkNs = 0;
        QMetaObject::invokeMethod(this, [this] { m_bAnswerSliceOpen = false; }, Qt::QueuedConnection);
        return false;
    }
    return m_answerWorkNs >= kAnswerSliceNs;
}

void QTvWallWidget::DrainAnswers()
{
    m_bAnswerDrainPosted = false;
    QElapsedTimer slice;
    slice.start();
    const QPointer<QTvWallWidget> alive(this);
    while (!m_answerQueue.empty() && slice.nsecsElapsed() < kAnswerSliceNs) {
        const std::function<void()> handle = std::move(m_answerQueue.front());
        m_answerQueue.pop_front();
        handle();
        // A handler may run a nested event loop (a question) in which the page goes.
        if (!alive)
            return;
    }
    if (!m_answerQueue.empty())
        PostAnswerDrain();
}
