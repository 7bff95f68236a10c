#pragma once

// Records every device and search event of a bus as one short text, in
// publication order, with the publishing thread. Login handles are written as
// H1, H2 ... in the order they first appear, so expectations need not know them.

#include <foundation/EventBus.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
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

class DeviceEventLog {
public:
    // With bDeviceTypes, a device record's text also names its type and kind
    // ("org u1 on=1 upd=1 id=H1 type=22 kind=4 err=0").
    explicit DeviceEventLog(Foundation::CEventBus* pBus, bool bDeviceTypes = false);

    // Waits (bounded) until done holds for the texts recorded from index from on.
    bool WaitUntil(std::size_t from, int timeoutMs, const std::function<bool(const std::vector<std::string>&)>& done);
    // Waits (bounded) until at least count events were recorded.
    bool WaitForCount(std::size_t count, int timeoutMs);
    // Waits (bounded) until an event with this text was recorded.
    bool WaitForText(const std::string& text, int timeoutMs);
    // Waits (bounded) until an event whose text starts with prefix was recorded
    // at or after index from.
    bool WaitForPrefix(const std::string& prefix, std::size_t from, int timeoutMs);

    // The events recorded so far; Take also forgets them.
    std::vector<RecordedEvent> Snapshot();
    std::vector<RecordedEvent> Take();
    std::vector<std::string> Texts(std::size_t from = 0);
    std::string Alias(long long handle);

private:
    // Appends the text made by makeText, which runs under the lock.
    void Add(const std::function<std::string()>& makeText);
    std::string AliasLocked(long long handle);

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<RecordedEvent> m_events;
    std::map<long long, int> m_aliases;
};

// Texts only, without the channel-update events, and the number of those.
std::vector<std::string> TextsWithoutChannels(const std::vector<RecordedEvent>& events, int* channelEvents);
