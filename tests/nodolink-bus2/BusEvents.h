#pragma once

// Records the device and search events of a bus as short texts, in
// publication order, with the publishing thread. Login handles are written
// as H1, H2 ... in order of appearance.

#include <foundation/EventBus.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct BusEvent {
    std::string text;
    std::thread::id thread;
    bool onSimulatorThread = false;
};

class BusEvents {
public:
    explicit BusEvents(Foundation::CEventBus* pBus);

    // Waits (bounded) until an event whose text starts with prefix was
    // recorded at or after index from.
    bool WaitForPrefix(const std::string& prefix, size_t from, int timeoutMs);
    bool WaitForCount(size_t count, int timeoutMs);
    std::vector<BusEvent> Snapshot();
    std::vector<std::string> Texts(size_t from = 0);
    std::string Alias(long long handle);

private:
    void Add(const std::string& text);
    std::string AliasLocked(long long handle);

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<BusEvent> m_events;
    std::map<long long, int> m_aliases;
};
