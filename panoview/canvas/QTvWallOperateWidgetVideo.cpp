// Window video of the canvas (back display): every window plays the live
// video of its source through real play into its video host's native window.
// The host carries the request state ("request", "play", "timeout", "empty",
// or "offline" and "unknown" when the platform refused the stream and said
// why) and the repaint hook; a one-second timer turns a request into "play"
// once its first frame arrived, or into "timeout" after 10 s of the kit's clock.
#include "QTvWallOperateWidget.h"

#include "QTvWallManager.h"
#include "dragdrop/LiveObjects.h"

#include <formkit/TVWall/NxVideoRefreshRegistry.h>
#include <formkit/base/NxKitTime.h>
#include <foundation/Log.h>
#include <services/tvwall/SDKTvWallSvr.h>

#include <QPointer>
#include <QStringList>
#include <QTimerEvent>
#include <QVariant>

#include <vector>

namespace {

// State lives in dynamic properties of the host widget itself, so it goes when the host is deleted
// and a new host starts with none.
constexpr char kState[] = "state";
constexpr char kRequestTime[] = "request-time";
// The request time does double duty: a real value is seconds since the epoch, while 0 and 1 are
// markers that no current clock reading can equal. 0 means a frame came and the timer has yet to
// act on it, 1 means the timer has nothing left to do.
constexpr qint64 kFrameArrived = 0;
constexpr qint64 kSettled = 1;
// Compared with a strict "greater than" on whole seconds: a request stamped 1000 is still waiting
// at 1010 and times out at 1011.
constexpr qint64 kTimeoutSeconds = 10;

// Stamps and the timer's comparison must both come from this clock, or the timeout would measure
// the gap between two clocks.
qint64 NowSeconds()
{
    return NXGUI::KitCurrentDateTime().toSecsSinceEpoch();
}

unsigned long long Handle(WId window)
{
    return static_cast<unsigned long long>(window);
}

} // namespace

// The host calls this on every repaint with the text of its
// "refresh-callback-param": canvas token, device id, screen, window id and
// window handle, one per line. The canvas is found by its token only.
void RefreshWindowVideo(const char* param)
{
    if (!param)
        return;
    // The text KeepHost leaves behind is empty and cannot split into five parts, so a repaint of a
    // switched-off host ends at the size check.
    const QStringList parts = QString::fromLocal8Bit(param).split('\n');
    if (parts.size() != 5)
        return;
    // The text outlives nothing by itself: it carries a token instead of a pointer, so a canvas
    // that is no longer found ends the call here.
    auto* pCanvas = Panoview::FindLiveObject<QTvWallOperateWidget>(parts[0].toULongLong());
    if (!pCanvas)
        return;
    Panolink::IRealPlay* pRealPlay = pCanvas->RealPlay();
    if (!pRealPlay)
        return;
    pRealPlay->refreshPlayVideo(parts[1].toLongLong(), parts[2].toInt(), parts[3].toInt(),
                                static_cast<WId>(parts[4].toULongLong()));
}

// Null when there is no wall service, no such module, or the module lacks this interface. It is
// looked up anew on each call, and callers must check the result.
Panolink::IRealPlay* QTvWallOperateWidget::RealPlay() const
{
    if (!m_pTvWallSvr)
        return nullptr;
    return dynamic_cast<Panolink::IRealPlay*>(m_pTvWallSvr->getFuncMdl(Panolink::SDK_FUNC_REALPLAY));
}

// Numbers the opens of one window. A pair not seen before starts at 0, so its first open gets 1,
// the next 2; the number rises even if the open then fails.
int QTvWallOperateWidget::NextPlayKey(int screen, int windowId)
{
    int& key = m_mapPlayKey[std::make_pair(screen, windowId)];
    return ++key;
}

// Reads without adding an entry; 0 therefore means the window was never opened here.
int QTvWallOperateWidget::PlayKey(int screen, int windowId) const
{
    const auto found = m_mapPlayKey.find(std::make_pair(screen, windowId));
    return found == m_mapPlayKey.end() ? 0 : found->second;
}

// Expects the caller to have stamped the request time. When the open fails, the state stays
// "request" and the timer later turns it into "timeout". logHandle only chooses which log line is
// written.
bool QTvWallOperateWidget::PlayWindow(int screen, int windowId, QWidget* pHost,
                                      const Panolink::WindowSource_t& source, bool logHandle)
{
    Panolink::IRealPlay* pRealPlay = RealPlay();
    if (!pRealPlay)
        return false;
    // Set before the open, because sltStreamRefusedEvent accepts a refusal only while the state is
    // "request".
    pHost->setProperty(kState, "request");
    const int key = NextPlayKey(screen, windowId);
    // winId() makes the widget a native window if it is not one yet, which is the costly part
    // SwitchAllWindowVideo moves ahead of the opens.
    const WId handle = pHost->winId();
    const bool played = pRealPlay->OpenPlayVideo(m_lDevId, source.channelB, 3, handle, screen, windowId,
                                                 source.platform.text2.c_str(), key);
    const char* outcome = played ? "成功" : "失败";
    if (logHandle)
        Foundation::Log(Foundation::LogLevel::Info,
                        "[DUBEG][信号源]打开设备号%ld_电视墙ID%d_视频屏号%d_窗口%d_窗口WID%llu通道ID:%s%s", m_lDevId,
                        m_iTvWallId, screen, windowId, Handle(handle), source.platform.text2.c_str(), outcome);
    else
        Foundation::Log(Foundation::LogLevel::Info, "[DUBEG][信号源]打开设备号%ld_电视墙ID%d_视频屏号%d_窗口%d通道ID:%s%s",
                        m_lDevId, m_iTvWallId, screen, windowId, source.platform.text2.c_str(), outcome);
    if (played) {
        // One registration serves all windows of this canvas; the parameter text tells them apart.
        // 0 stands for "not registered yet".
        if (m_uRefreshToken == 0)
            m_uRefreshToken = NXGUI::RegisterVideoRefreshCallback(&RefreshWindowVideo);
        pHost->setProperty("refresh-callback", QVariant::fromValue<quint64>(m_uRefreshToken));
        // The order must match what RefreshWindowVideo parses. Token 7, device 12, screen 0,
        // window id 3 and handle 4194310 give "7\n12\n0\n3\n4194310".
        pHost->setProperty("refresh-callback-param", QString("%1\n%2\n%3\n%4\n%5")
                                                         .arg(Panoview::LiveObjectToken(this))
                                                         .arg(m_lDevId)
                                                         .arg(screen)
                                                         .arg(windowId)
                                                         .arg(Handle(handle)));
    }
    return played;
}

// Takes both numbers of the window: the stream is closed by windowId, the canvas is changed by the
// index. The host is hidden or deleted even when the close fails or real play is absent.
void QTvWallOperateWidget::StopWindow(int screen, int window, int windowId, QWidget* pHost, bool keepHost)
{
    Panolink::IRealPlay* pRealPlay = RealPlay();
    const int key = PlayKey(screen, windowId);
    // The close comes before the host is hidden or deleted, since it needs the host's handle, and
    // it passes the key of the latest open.
    const bool closed =
        pRealPlay && pRealPlay->ClosePlayVideo(m_lDevId, screen, windowId, pHost->winId(), key);
    Foundation::Log(Foundation::LogLevel::Info, "[DUBEG][信号源]关闭设备号%ld_电视墙ID%d_视频屏号%d_窗口%d%s", m_lDevId,
                    m_iTvWallId, screen, windowId, closed ? "成功" : "失败");
    if (keepHost)
        KeepHost(screen, window, pHost);
    else
        DeleteWindowWidget(screen, window);
}

void QTvWallOperateWidget::KeepHost(int screen, int window, QWidget* pHost)
{
    // Hidden, it asks for nothing: no timer step, no refresh of a closed stream.
    pHost->setProperty(kRequestTime, QVariant());
    // An empty state is what makes IsWindowVideoOn answer false for a host that still exists.
    pHost->setProperty(kState, QString());
    pHost->setProperty("refresh-callback", QVariant::fromValue<quint64>(0));
    pHost->setProperty("refresh-callback-param", QString());
    HideWindowWidget(screen, window);
}

// Gets the widget from the canvas and records it under its window id, so that VideoHost can find
// it later. The opening and closing paths come through here.
QWidget* QTvWallOperateWidget::HostOf(int screen, int window)
{
    QWidget* pHost = GetWindowWidget(screen, window);
    if (pHost)
        m_mapHosts[std::make_pair(screen, WindowIdOf(screen, window))] = pHost;
    return pHost;
}

// Looks only at hosts HostOf has recorded and never asks the canvas for one, so timer ticks and
// stream events cannot bring a host into being.
QWidget* QTvWallOperateWidget::VideoHost(int screen, int window) const
{
    const auto found = m_mapHosts.find(std::make_pair(screen, WindowIdOf(screen, window)));
    return found == m_mapHosts.end() ? nullptr : found->second.data();
}

bool QTvWallOperateWidget::IsWindowVideoOn(int screen, int window) const
{
    // Switched off (KeepHost) or never opened, a host has no state.
    const QWidget* pHost = VideoHost(screen, window);
    // "On" means switched on, not playing: "empty", "timeout" and "offline" count as on too.
    return pHost && !pHost->property(kState).toString().isEmpty();
}

// The registry is asked by the screen's text id, whereas real play is given the screen index.
// Without a window manager the source comes back as constructed.
Panolink::WindowSource_t QTvWallOperateWidget::RegisteredSource(int screen, int windowId)
{
    Panolink::WindowSource_t source;
    if (m_pWindowManager)
        m_pWindowManager->GetWindowSource(m_lDevId, ScreenIdOf(screen), windowId, source);
    return source;
}

void QTvWallOperateWidget::openWindowVideo(int screen, int window)
{
    if (!IsBackDisplay() || window == -1 || screen < 0)
        return;
    Foundation::Log(Foundation::LogLevel::Info, "[DUBEG]-----------打开窗口视频(openWindowVideo)-------------");
    const int windowId = WindowIdOf(screen, window);
    const Panolink::WindowSource_t source = RegisteredSource(screen, windowId);
    // Checked before HostOf, so no host is fetched when nothing could play in it.
    if (!RealPlay())
        return;
    QWidget* pHost = HostOf(screen, window);
    // Updates stay enabled while the window waits; timerEvent turns them off once the first frame
    // has arrived.
    SetWindowUpdateEnable(screen, window, true);
    if (!pHost)
        return;
    pHost->setProperty(kRequestTime, NowSeconds());
    if (!source.enabled) {
        pHost->setProperty(kState, "empty");
        return;
    }
    PlayWindow(screen, windowId, pHost, source, false);
}

// Deletes the host, unlike switching all windows off, which keeps it hidden.
void QTvWallOperateWidget::closeWindowVideo(int screen, int window)
{
    if (!IsBackDisplay() || screen < 0 || window < 0)
        return;
    Foundation::Log(Foundation::LogLevel::Info, "[DUBEG]-----------关闭窗口视频(closeWindowVideo)-------------");
    const int windowId = WindowIdOf(screen, window);
    QWidget* pHost = HostOf(screen, window);
    if (!pHost) {
        Foundation::Log(Foundation::LogLevel::Info, "[DUBEG][信号源closeWindowVideo]设备号%ld_电视墙ID%d_视频屏号%d_窗口%d为空",
                        m_lDevId, m_iTvWallId, screen, windowId);
        return;
    }
    StopWindow(screen, window, windowId, pHost, false);
}

// The close deletes the host, so the open works on a fresh one and under a higher key. If the old
// stream had key 4 the new one has 5, and a late refusal carrying 4 is ignored.
void QTvWallOperateWidget::ReopenWindowVideo(int screen, int window)
{
    closeWindowVideo(screen, window);
    openWindowVideo(screen, window);
}

void QTvWallOperateWidget::SwitchAllWindowVideo(bool open)
{
    // Switching off keeps the hosts' native windows, hidden: switched on
    // again, the streams start without making them anew.
    // Switching on makes every window's host first and starts the streams
    // after, all at once. A host is a native window, and making one waits on
    // the display server several times; made between the opens, the hosts
    // held back every later window's stream, and the streams already drawing
    // slowed the display server for the hosts still to come.
    struct PendingPlay {
        int screen;
        int windowId;
        // Guarded, because a host may be destroyed while the remaining ones are being made; the
        // second pass then skips it.
        QPointer<QWidget> host;
        Panolink::WindowSource_t source;
    };
    std::vector<PendingPlay> plays;
    for (const Panolink::TVWallScreen_t& layoutScreen : m_vecScreens) {
        // A screen of the layout that the canvas does not show has a negative index and is passed
        // over.
        const int screen = FindScreenIndex(QString::fromStdString(layoutScreen.compositeId));
        if (screen < 0)
            continue;
        const QList<int> windows = GetAllWindowIndexs(screen);
        for (int window : windows) {
            QWidget* pHost = HostOf(screen, window);
            if (!pHost) {
                Foundation::Console("nScreenID=%d,iWindow=%d is error\n", screen, window);
                continue;
            }
            SetWindowUpdateEnable(screen, window, true);
            // The ten seconds run from here, not from the open in the second pass: if the other
            // hosts take 3 s to make, about 7 s remain for the first frame.
            pHost->setProperty(kRequestTime, NowSeconds());
            const int windowId = WindowIdOf(screen, window);
            const Panolink::WindowSource_t source = RegisteredSource(screen, windowId);
            if (!source.enabled) {
                Foundation::Console("nScreenID=%d,iWindow=%d has not video source\n", screen, window);
                // With no source there is no stream to close, so switching off only clears and
                // hides the host.
                if (open)
                    pHost->setProperty(kState, "empty");
                else
                    KeepHost(screen, window, pHost);
                continue;
            }
            pHost->setProperty(kState, "request");
            if (open)
                plays.push_back({screen, windowId, pHost, source});
            else
                StopWindow(screen, window, windowId, pHost, true);
        }
        // A single window has nothing to be stacked against.
        if (open && windows.size() > 1) {
            // The video hosts are native windows: put the top window back on top.
            int top = -1;
            int z = -1;
            GetMaxWindowZValue(screen, top, z);
            if (top != -1 && z != -1)
                SetWindowZValue(screen, top, z, true);
        }
    }
    for (const PendingPlay& play : plays)
        if (play.host)
            PlayWindow(play.screen, play.windowId, play.host, play.source, true);
}

void QTvWallOperateWidget::timerEvent(QTimerEvent* event)
{
    // The base class runs timers of its own, and their ticks must reach it.
    if (event->timerId() != m_iTimerId) {
        NxTVWallOperateWnd::timerEvent(event);
        return;
    }
    if (!IsBackDisplay())
        return;
    const qint64 now = NowSeconds();
    for (const Panolink::TVWallScreen_t& layoutScreen : m_vecScreens) {
        const int screen = FindScreenIndex(QString::fromStdString(layoutScreen.compositeId));
        if (screen < 0)
            continue;
        for (int window : GetAllWindowIndexs(screen)) {
            QWidget* pHost = VideoHost(screen, window);
            if (!pHost)
                continue;
            const QVariant requested = pHost->property(kRequestTime);
            // No request time means KeepHost switched the host off. An "empty" host does carry a
            // stamp, so it is excluded by state or it would time out.
            if (!requested.isValid() || pHost->property(kState).toString() == QLatin1String("empty"))
                continue;
            const qint64 t = requested.toLongLong();
            // Must be tested before the timeout: 0 read as a time lies far more than 10 s back and
            // would count as expired.
            if (t == kFrameArrived) {
                SetWindowUpdateEnable(screen, window, false);
                pHost->setProperty(kRequestTime, kSettled);
                pHost->setProperty(kState, "play");
            } else if (t != kSettled && now - t > kTimeoutSeconds) {
                // Settled, so later ticks leave it alone. A frame that comes after all still
                // writes 0, and the next tick turns "timeout" into "play".
                pHost->setProperty(kRequestTime, kSettled);
                pHost->setProperty(kState, "timeout");
                pHost->update();
            }
        }
    }
}

// Only leaves the marker; the state and the update switch change at the next timer tick.
void QTvWallOperateWidget::sltFirstFrameEvent(Panolink::IRealPlay::FirstFrameEvent event)
{
    const int window = FindWindowIndex(event.screenId, event.windowId);
    QWidget* pHost = window < 0 ? nullptr : VideoHost(event.screenId, window);
    // The handle must match, so a frame meant for an earlier host of the same window id does not
    // mark the present one.
    if (pHost && pHost->winId() == event.windowHandle)
        pHost->setProperty(kRequestTime, kFrameArrived);
}

void QTvWallOperateWidget::sltStreamRefusedEvent(Panolink::IRealPlay::StreamRefusedEvent event)
{
    const int window = FindWindowIndex(event.screenId, event.windowId);
    QWidget* pHost = window < 0 ? nullptr : VideoHost(event.screenId, window);
    // The handle alone is not enough: a kept host has the same one when switched on again, so the
    // key tells an earlier open's refusal from the current one's.
    if (!pHost || pHost->winId() != event.windowHandle || PlayKey(event.screenId, event.windowId) != event.nSeq)
        return;
    // Once the window plays, has timed out or is switched off, a refusal no longer changes what it
    // shows.
    if (pHost->property(kState).toString() != QLatin1String("request"))
        return;
    // Settling stops the timer from replacing the reason with "timeout" later.
    pHost->setProperty(kRequestTime, kSettled);
    pHost->setProperty(kState, event.reason == Panolink::IRealPlay::CameraOffline ? "offline" : "unknown");
    pHost->update();
}
