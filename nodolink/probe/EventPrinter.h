#pragma once

#include <foundation/EventBus.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

// Subscribes to every device event and queues one text line per event; the
// bus callbacks only queue, the main thread prints.
class EventPrinter {
public:
    explicit EventPrinter(Foundation::CEventBus* pBus);

    // Waits up to timeoutMs for a line; false when none came.
    bool Next(std::string* pLine, int timeoutMs);
    // Lines queued so far, and how many records finished a login attempt.
    int LoginAttempts();
    int ChannelUpdates();

private:
    void Push(const std::string& line);

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<std::string> m_lines;
    int m_loginAttempts = 0;
    int m_channelUpdates = 0;
};
