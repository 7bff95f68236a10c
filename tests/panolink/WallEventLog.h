#pragma once

// Records the TV-wall events (walls, scenes, captions, windows, sources,
// tours, sound, window settings, files and backgrounds) in the order
// they are published, with the thread each came on, and the program log's
// lines, both safe to read while modules publish and log.

#include <foundation/EventBus.h>
#include <foundation/TaskPool.h>
#include <services/tvwall/ITVWall.h>

#include <log4cpp/AppenderSkeleton.hh>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

struct RecordedEvent {
    std::variant<Panolink::ITVWall::GetTVWallInfoEvent, Panolink::ITVWall::GetTVWallSceneEvent,
                 Panolink::ITVWall::TVWallSceneNotifyEvent, Panolink::ITVWall::GetSingleTVWallEvent,
                 Panolink::ITVWall::GetTvWallLockEvent, Panolink::ITVWall::GetOSDEvent, Panolink::ITVWall::SetOSDEvent,
                 Panolink::ITVWall::GetScreenSplitCaps, Panolink::ITVWall::SetScreenSplitMode,
                 Panolink::ITVWall::TvWallSplitEvent, Panolink::ITVWall::OpenWindowEvent,
                 Panolink::ITVWall::CloseWindowEvent, Panolink::ITVWall::MoveWindowEvent,
                 Panolink::ITVWall::SetWindowTopEvent, Panolink::ITVWall::SetWindowBottomEvent,
                 Panolink::ITVWall::GetWindowInfoEvent, Panolink::ITVWall::GetWindowSourceEvent,
                 Panolink::ITVWall::GetWindowTourSourceEvent, Panolink::ITVWall::EnableWindowTourEvent,
                 Panolink::ITVWall::QueryWindowTourStatusEvent, Panolink::ITVWall::WindowTourNotifyEvent,
                 Panolink::ITVWall::AudioStatusEvent, Panolink::ITVWall::GetDecodePolicyEvent,
                 Panolink::ITVWall::SetDecodePolicyEvent, Panolink::ITVWall::GetMeetingModeEvent,
                 Panolink::ITVWall::GetLockStatusEvent, Panolink::ITVWall::GetDockStatusEvent,
                 Panolink::ITVWall::ListRemoteFileEvent, Panolink::ITVWall::UploadRemoteFileEvent,
                 Panolink::ITVWall::RemoveRemoteFileEvent, Panolink::ITVWall::SetTvWallBGEvent,
                 Panolink::ITVWall::GetTvWallBGEvent, Panolink::ITVWall::GetSignalAdjustEvent>
        event;
    std::string kind; // the event's name, as "GetOSDEvent"
    bool onPoolWorker = false;
    bool onSimulatorThread = false;
};

class WallEventLog {
public:
    WallEventLog(Foundation::CEventBus* pBus, Foundation::TaskPool* pPool);

    std::vector<RecordedEvent> Events() const;
    std::vector<std::string> Kinds() const;
    // Waits at most timeoutMs until count events were recorded.
    bool WaitFor(std::size_t count, int timeoutMs = 5000) const;
    // Waits at most timeoutMs until the events recorded so far satisfy done.
    bool WaitUntil(const std::function<bool(const std::vector<RecordedEvent>&)>& done, int timeoutMs = 5000) const;
    void Clear();

private:
    template <typename E>
    void Listen(Foundation::CEventBus* pBus, const char* kind);

    Foundation::TaskPool* m_pPool;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<RecordedEvent> m_events;
};

// The program log's messages, kept while it is attached to the "Velmora" category.
class LogCapture : public log4cpp::AppenderSkeleton {
public:
    LogCapture();
    ~LogCapture() override;

    // The messages that contain text.
    std::vector<std::string> Lines(const std::string& text) const;
    bool WaitForLine(const std::string& text, int timeoutMs = 5000) const;

    void close() override {}
    bool requiresLayout() const override { return false; }
    void setLayout(log4cpp::Layout* layout) override;

protected:
    void _append(const log4cpp::LoggingEvent& event) override;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};
