/*
 * Declares the closed set of event types a wall recording can hold, the recorder built on it, and
 * a log4cpp appender that keeps messages for tests to search. The recorder takes its storage from
 * the EventLog base and adds only its subscriptions. The appender attaches itself when constructed
 * and detaches when destroyed, so its lifetime bounds what it captures.
 */
#pragma once

// Records the TV-wall events (walls, scenes, captions, windows, sources,
// tours, sound, window settings, files and backgrounds), and the program
// log's lines, both safe to read while modules publish and log.

#include "EventLog.h"

#include <services/tvwall/ITVWall.h>

#include <log4cpp/AppenderSkeleton.hh>

#include <condition_variable>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

using WallEvent =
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
                 Panolink::ITVWall::GetTvWallBGEvent, Panolink::ITVWall::GetSignalAdjustEvent>;

class WallEventLog : public EventLog<WallEvent> {
public:
    // The recorded kinds are chosen here, at construction; no other method of this class adds one.
    WallEventLog(Foundation::CEventBus* pBus, Foundation::TaskPool* pPool);
};

using RecordedEvent = WallEventLog::Recorded;

// The program log's messages, kept while it is attached to the "Velmora" category.
class LogCapture : public log4cpp::AppenderSkeleton {
public:
    LogCapture();
    ~LogCapture() override;

    // The messages that contain text.
    std::vector<std::string> Lines(const std::string& text) const;
    // Blocks the caller until some kept message contains text, or returns false after timeoutMs (5
    // seconds by default). An old match satisfies it at once, so call Clear first to wait for a
    // new one.
    bool WaitForLine(const std::string& text, int timeoutMs = 5000) const;
    void Clear();

    // Nothing to release: the messages stay in memory and can still be read.
    void close() override {}
    // Messages are stored as logged, so log4cpp need not supply a layout.
    bool requiresLayout() const override { return false; }
    void setLayout(log4cpp::Layout* layout) override;

protected:
    void _append(const log4cpp::LoggingEvent& event) override;

private:
    // Mutable so that the const readers can lock and wait.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    // In order of arrival, guarded by m_mutex; grows until Clear.
    std::vector<std::string> m_lines;
};
