#pragma once

// Records every device event of the bus as one short text, in publication
// order, with the publishing thread. Login handles are written as H1, H2 ...
// in the order they first appear, so expectations need not know them.

#include <foundation/EventBus.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct RecordedEvent {
    std::string text;
    std::thread::id thread;
    bool onSimulatorThread = false;
};

class EventLog {
public:
    explicit EventLog(Foundation::CEventBus* pBus);

    // Waits (bounded) until at least count events were recorded.
    bool WaitForCount(size_t count, int timeoutMs);
    // Waits (bounded) until an event with this text was recorded.
    bool WaitForText(const std::string& text, int timeoutMs);
    // The events recorded so far; Take also forgets them.
    std::vector<RecordedEvent> Snapshot();
    std::vector<RecordedEvent> Take();
    std::string Alias(long long handle);

private:
    void Add(std::string text);
    std::string AliasLocked(long long handle);

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<RecordedEvent> m_events;
    std::map<long long, int> m_aliases;
};

// Texts only, without the channel-update events, and the number of those.
std::vector<std::string> TextsWithoutChannels(const std::vector<RecordedEvent>& events, int* channelEvents);
