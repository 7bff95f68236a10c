/*
 * Subscribes one recorder to the event kinds of the TV-wall variant, and turns a log4cpp appender
 * into a searchable list in memory. A logging thread enters through _append, which stores the
 * message and wakes the waiters; a test thread reads through Lines or WaitForLine. Both sides
 * share m_lines under m_mutex. The capture holds only what is logged between its construction and
 * its destruction.
 */
#include "WallEventLog.h"

#include <log4cpp/Category.hh>
#include <log4cpp/Layout.hh>

using namespace Panolink;

WallEventLog::WallEventLog(Foundation::CEventBus* pBus, Foundation::TaskPool* pPool) : EventLog(pPool)
{
    // These are the alternatives of WallEvent in the same order, and each string spells its type's
    // name without the namespaces; keep the two lists in step.
    Listen<ITVWall::GetTVWallInfoEvent>(pBus, "GetTVWallInfoEvent");
    Listen<ITVWall::GetTVWallSceneEvent>(pBus, "GetTVWallSceneEvent");
    Listen<ITVWall::TVWallSceneNotifyEvent>(pBus, "TVWallSceneNotifyEvent");
    Listen<ITVWall::GetSingleTVWallEvent>(pBus, "GetSingleTVWallEvent");
    Listen<ITVWall::GetTvWallLockEvent>(pBus, "GetTvWallLockEvent");
    Listen<ITVWall::GetOSDEvent>(pBus, "GetOSDEvent");
    Listen<ITVWall::SetOSDEvent>(pBus, "SetOSDEvent");
    Listen<ITVWall::GetScreenSplitCaps>(pBus, "GetScreenSplitCaps");
    Listen<ITVWall::SetScreenSplitMode>(pBus, "SetScreenSplitMode");
    Listen<ITVWall::TvWallSplitEvent>(pBus, "TvWallSplitEvent");
    Listen<ITVWall::OpenWindowEvent>(pBus, "OpenWindowEvent");
    Listen<ITVWall::CloseWindowEvent>(pBus, "CloseWindowEvent");
    Listen<ITVWall::MoveWindowEvent>(pBus, "MoveWindowEvent");
    Listen<ITVWall::SetWindowTopEvent>(pBus, "SetWindowTopEvent");
    Listen<ITVWall::SetWindowBottomEvent>(pBus, "SetWindowBottomEvent");
    Listen<ITVWall::GetWindowInfoEvent>(pBus, "GetWindowInfoEvent");
    Listen<ITVWall::GetWindowSourceEvent>(pBus, "GetWindowSourceEvent");
    Listen<ITVWall::GetWindowTourSourceEvent>(pBus, "GetWindowTourSourceEvent");
    Listen<ITVWall::EnableWindowTourEvent>(pBus, "EnableWindowTourEvent");
    Listen<ITVWall::QueryWindowTourStatusEvent>(pBus, "QueryWindowTourStatusEvent");
    Listen<ITVWall::WindowTourNotifyEvent>(pBus, "WindowTourNotifyEvent");
    Listen<ITVWall::AudioStatusEvent>(pBus, "AudioStatusEvent");
    Listen<ITVWall::GetDecodePolicyEvent>(pBus, "GetDecodePolicyEvent");
    Listen<ITVWall::SetDecodePolicyEvent>(pBus, "SetDecodePolicyEvent");
    Listen<ITVWall::GetMeetingModeEvent>(pBus, "GetMeetingModeEvent");
    Listen<ITVWall::GetLockStatusEvent>(pBus, "GetLockStatusEvent");
    Listen<ITVWall::GetDockStatusEvent>(pBus, "GetDockStatusEvent");
    Listen<ITVWall::ListRemoteFileEvent>(pBus, "ListRemoteFileEvent");
    Listen<ITVWall::UploadRemoteFileEvent>(pBus, "UploadRemoteFileEvent");
    Listen<ITVWall::RemoveRemoteFileEvent>(pBus, "RemoveRemoteFileEvent");
    Listen<ITVWall::SetTvWallBGEvent>(pBus, "SetTvWallBGEvent");
    Listen<ITVWall::GetTvWallBGEvent>(pBus, "GetTvWallBGEvent");
    Listen<ITVWall::GetSignalAdjustEvent>(pBus, "GetSignalAdjustEvent");
}

LogCapture::LogCapture() : log4cpp::AppenderSkeleton("panolink-wall-tests")
{
    // Attached in the body, once the mutex and the list exist, because another thread may log into
    // _append at once.
    log4cpp::Category::getInstance("Velmora").addAppender(*this); // not owned by the category
}

LogCapture::~LogCapture()
{
    // Detached while the members still live: the category holds a bare pointer, and a later log
    // call would reach a dead object.
    log4cpp::Category::getInstance("Velmora").removeAppender(this);
}

void LogCapture::setLayout(log4cpp::Layout* layout)
{
    // log4cpp passes ownership of the layout to the appender; nothing here formats with it, so it
    // is deleted at once and the caller must not use it again.
    delete layout;
}

void LogCapture::_append(const log4cpp::LoggingEvent& event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(event.message);
    // Wakes every waiter, since each may look for a different text and this line may satisfy only
    // one of them.
    m_changed.notify_all();
}

std::vector<std::string> LogCapture::Lines(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> lines;
    for (const std::string& line : m_lines)
        if (line.find(text) != std::string::npos)
            lines.push_back(line);
    return lines;
}

bool LogCapture::WaitForLine(const std::string& text, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The kept lines are searched before the first wait, so a message logged before the call
    // counts too. At the timeout the result is one last search.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (const std::string& line : m_lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    });
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}
