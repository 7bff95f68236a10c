#pragma once

// Turns the TV-wall events the probe waits for into printable lines, queued
// from whichever thread publishes them.

#include <foundation/EventBus.h>
#include <services/tvwall/ITVWall.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

class WallEventPrinter {
public:
    explicit WallEventPrinter(Foundation::CEventBus* pBus);

    // The next line, waiting at most timeoutMs.
    bool Next(std::string* line, int timeoutMs);
    // The last single-wall answer, taken once.
    bool TakeWall(Panolink::ITVWall::GetSingleTVWallEvent* wall, int timeoutMs);
    // The last open answer, taken once.
    bool TakeOpen(Panolink::ITVWall::OpenWindowEvent* open, int timeoutMs);

private:
    void Add(const std::string& line);
    template <typename T>
    bool TakeFirst(std::deque<T>& queue, T* out, int timeoutMs);

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<std::string> m_lines;
    std::deque<Panolink::ITVWall::GetSingleTVWallEvent> m_walls;
    std::deque<Panolink::ITVWall::OpenWindowEvent> m_opens;
};

std::string RectText(const Panolink::TVWallRect_t& rect);
