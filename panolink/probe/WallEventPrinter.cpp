/*
 * Subscribes to four TV-wall events on the bus and keeps what arrives in three queues: printable
 * lines, whole single-wall answers and whole open answers. The handlers fill the queues under one
 * mutex and signal one condition variable. The reader's methods all go through TakeFirst, which
 * waits on that variable with a time-out and removes the oldest entry.
 */
#include "WallEventPrinter.h"

#include <chrono>

using namespace Panolink;

std::string RectText(const TVWallRect_t& rect)
{
    return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom) + ")";
}

namespace {

// Window 3 at 0,0,4096,4096 adds " 3(0,0,4096,4096)"; an empty list gives an empty text.
std::string WindowsText(const std::vector<WindowInfo_t>& windows)
{
    std::string text;
    for (const WindowInfo_t& w : windows)
        text += " " + std::to_string(w.windowId) + RectText(w.rect);
    return text;
}

} // namespace

WallEventPrinter::WallEventPrinter(Foundation::CEventBus* pBus)
{
    pBus->Subscribe<ITVWall::GetSingleTVWallEvent>([this](const ITVWall::GetSingleTVWallEvent& e) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_walls.push_back(e);
        m_cond.notify_all();
    });
    pBus->Subscribe<ITVWall::OpenWindowEvent>([this](const ITVWall::OpenWindowEvent& e) {
        // Add locks the mutex itself, so it must finish before this handler locks: std::mutex is
        // not recursive. Queuing the line first also means that a reader who has the event finds
        // its line already there.
        Add("event OpenWindow \"" + e.compositeId + "\" windows" + WindowsText(e.windows) +
            " belowLimit=" + (e.belowLimit ? "1" : "0"));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_opens.push_back(e);
        m_cond.notify_all();
    });
    pBus->Subscribe<ITVWall::MoveWindowEvent>([this](const ITVWall::MoveWindowEvent& e) {
        Add("event MoveWindow \"" + e.compositeId + "\" window " + std::to_string(e.windowId) + " " + RectText(e.rect));
    });
    pBus->Subscribe<ITVWall::CloseWindowEvent>([this](const ITVWall::CloseWindowEvent& e) {
        Add("event CloseWindow \"" + e.compositeId + "\" window " + std::to_string(e.windowId));
    });
}

void WallEventPrinter::Add(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(line);
    m_cond.notify_all();
}

template <typename T>
bool WallEventPrinter::TakeFirst(std::deque<T>& queue, T* out, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The queue is tested before the first wait, so time-out 0 still returns an entry already
    // there, and a wake-up for another queue does not end the wait.
    if (!m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&queue] { return !queue.empty(); }))
        return false;
    *out = std::move(queue.front());
    queue.pop_front();
    return true;
}

bool WallEventPrinter::Next(std::string* line, int timeoutMs)
{
    return TakeFirst(m_lines, line, timeoutMs);
}

bool WallEventPrinter::TakeWall(ITVWall::GetSingleTVWallEvent* wall, int timeoutMs)
{
    return TakeFirst(m_walls, wall, timeoutMs);
}

bool WallEventPrinter::TakeOpen(ITVWall::OpenWindowEvent* open, int timeoutMs)
{
    return TakeFirst(m_opens, open, timeoutMs);
}
