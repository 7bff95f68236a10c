/*
 * Turns bus events into texts that a test can read or wait for. The subscribed handlers pass Add a
 * function that builds the text; Add runs it under m_mutex, stores the result with the calling
 * thread and wakes the waiting tests. The WaitFor methods all go through WaitUntil, which judges
 * the texts from an index on. The same mutex guards the events and the alias map and is not
 * recursive, so code that runs under it has to use AliasLocked, never Alias.
 */
#include "DeviceEventLog.h"

#include <services/devicemgr/DeviceEvents.h>
#include <simworld/SimControl.h>

#include <chrono>

using namespace DeviceMgr;

DeviceEventLog::DeviceEventLog(Foundation::CEventBus* pBus, bool bDeviceTypes)
{
    // Each text is made under the lock that appends it, so handle aliases follow
    // the order of the recorded events.
    pBus->Subscribe<tagOrgDevice>([this, bDeviceTypes](const tagOrgDevice& d) {
        Add([&] {
            std::string text = "org u" + std::to_string(d.uniqueId) + " on=" + (d.online ? "1" : "0") +
                               " upd=" + (d.isUpdate ? "1" : "0") + " id=" + AliasLocked(d.deviceId);
            // The two extra fields go before err, so the text still ends with the login error in
            // both forms.
            if (bDeviceTypes)
                text += " type=" + std::to_string(d.deviceType) + " kind=" + std::to_string(d.deviceKind);
            return text + " err=" + std::to_string(d.loginError);
        });
    });
    pBus->Subscribe<DeviceUpdatedEvent>(
        [this](const DeviceUpdatedEvent& e) { Add([&] { return "updated " + AliasLocked(e.deviceId); }); });
    pBus->Subscribe<AmbixDeviceUpdatedEvent>(
        [this](const AmbixDeviceUpdatedEvent& e) { Add([&] { return "ambix-updated " + AliasLocked(e.deviceId); }); });
    pBus->Subscribe<DeviceRealplayEvent>(
        [this](const DeviceRealplayEvent& e) { Add([&] { return "realplay " + AliasLocked(e.deviceId); }); });
    pBus->Subscribe<DeviceLogoutEvent>([this](const DeviceLogoutEvent& e) {
        Add([&] { return "logout " + AliasLocked(e.deviceId) + " u" + std::to_string(e.uniqueId); });
    });
    pBus->Subscribe<DeviceDeletedEvent>([this](const DeviceDeletedEvent& e) {
        Add([&] { return "deleted " + AliasLocked(e.deviceId) + " u" + std::to_string(e.uniqueId); });
    });
    pBus->Subscribe<AmbixDeviceDeletedEvent>(
        [this](const AmbixDeviceDeletedEvent& e) { Add([&] { return "ambix-deleted " + AliasLocked(e.deviceId); }); });
    pBus->Subscribe<DeviceDisconnectEvent>([this](const DeviceDisconnectEvent& e) {
        Add([&] { return "disconnect " + e.ip + ":" + std::to_string(e.port); });
    });
    pBus->Subscribe<DeviceResconnectEvent>([this](const DeviceResconnectEvent& e) {
        Add([&] { return "reconnect " + e.ip + ":" + std::to_string(e.port); });
    });
    pBus->Subscribe<IDevice::ChannelsUpdatedEvent>([this](const IDevice::ChannelsUpdatedEvent& e) {
        Add([&] { return "channels " + AliasLocked(e.deviceId) + " u" + std::to_string(e.uniqueId); });
    });
    pBus->Subscribe<tagSearchDeviceMsg>([this](const tagSearchDeviceMsg& m) {
        Add([&] { return "found " + m.ip + ":" + std::to_string(m.port) + " " + m.deviceType + " " + m.mac; });
    });
    pBus->Subscribe<FinishSearchDeviceByIPs>(
        [this](const FinishSearchDeviceByIPs&) { Add([] { return std::string("search finished"); }); });
}

// The caller must hold m_mutex, since a first lookup adds to the map. 0 and -1 stay as plain
// numbers and use up no alias. With an empty map, handle 5000 becomes H1, then 7000 becomes H2,
// and 5000 again gives H1.
std::string DeviceEventLog::AliasLocked(long long handle)
{
    if (handle == 0 || handle == -1)
        return std::to_string(handle);
    auto it = m_aliases.find(handle);
    if (it == m_aliases.end())
        it = m_aliases.emplace(handle, static_cast<int>(m_aliases.size()) + 1).first;
    return "H" + std::to_string(it->second);
}

// Takes the lock itself, so it must not be called from a makeText or done function. Asking for a
// handle no event has named yet also assigns it the next number.
std::string DeviceEventLog::Alias(long long handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return AliasLocked(handle);
}

void DeviceEventLog::Add(const std::function<std::string()>& makeText)
{
    // Asked here because Add runs on the thread that called the handler; a test reading the log
    // later could not find this out.
    const bool simThread = velmora::sim::SimControl::onSimulatorThread();
    std::lock_guard<std::mutex> lock(m_mutex);
    // The text is built and appended under one lock, so two threads cannot number a new handle in
    // one order and store their events in the other.
    m_events.push_back({makeText(), std::this_thread::get_id(), simThread});
    m_cond.notify_all();
}

// The condition is checked once at the start, again whenever an event arrives, and a last time at
// the timeout, so events recorded before the call count too. done runs with the mutex held and
// must not call back into this log.
bool DeviceEventLog::WaitUntil(std::size_t from, int timeoutMs,
                               const std::function<bool(const std::vector<std::string>&)>& done)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        std::vector<std::string> texts;
        // An index at or past the end gives done an empty list rather than an error.
        for (std::size_t i = from; i < m_events.size(); ++i)
            texts.push_back(m_events[i].text);
        return done(texts);
    });
}

// Counts the events now in the log, so those removed by an earlier Take no longer help to reach
// the number.
bool DeviceEventLog::WaitForCount(std::size_t count, int timeoutMs)
{
    return WaitUntil(0, timeoutMs, [count](const std::vector<std::string>& texts) { return texts.size() >= count; });
}

bool DeviceEventLog::WaitForText(const std::string& text, int timeoutMs)
{
    return WaitUntil(0, timeoutMs, [&](const std::vector<std::string>& texts) {
        for (const std::string& t : texts)
            if (t == text)
                return true;
        return false;
    });
}

bool DeviceEventLog::WaitForPrefix(const std::string& prefix, std::size_t from, int timeoutMs)
{
    return WaitUntil(from, timeoutMs, [&](const std::vector<std::string>& texts) {
        // compare looks only at the first prefix.size() characters: "logout H1" matches "logout H1
        // u3", but also "logout H12 u3". A text shorter than the prefix does not match.
        for (const std::string& t : texts)
            if (t.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    });
}

std::vector<RecordedEvent> DeviceEventLog::Snapshot()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

// The swap leaves the log empty in one step, so no event is lost or returned twice. Indexes start
// again at 0, while the aliases stay: a handle known as H1 is still H1 afterwards.
std::vector<RecordedEvent> DeviceEventLog::Take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<RecordedEvent> events;
    events.swap(m_events);
    return events;
}

std::vector<std::string> DeviceEventLog::Texts(std::size_t from)
{
    std::vector<std::string> texts;
    // Works on a copy, so the lock is not held while the texts are gathered.
    const std::vector<RecordedEvent> events = Snapshot();
    for (std::size_t i = from; i < events.size(); ++i)
        texts.push_back(events[i].text);
    return texts;
}

std::vector<std::string> TextsWithoutChannels(const std::vector<RecordedEvent>& events, int* channelEvents)
{
    std::vector<std::string> texts;
    int channels = 0;
    for (const RecordedEvent& e : events) {
        // The 9 characters are the word and its space, so "channels H1 u1" is counted and left out
        // of the texts.
        if (e.text.compare(0, 9, "channels ") == 0)
            ++channels;
        else
            texts.push_back(e.text);
    }
    // A null pointer is allowed for callers that do not need the number.
    if (channelEvents)
        *channelEvents = channels;
    return texts;
}
