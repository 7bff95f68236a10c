/*
 * Turns bus events into short texts and keeps them in one list that tests can wait on and compare.
 * The bus handlers build a text, replace login handles by aliases and append the result with the
 * publishing thread, then wake the waiting tests. One mutex guards both the list and the alias
 * table. Waits look at the whole list, so an event recorded before the wait began counts too;
 * taking the events empties the list but keeps the aliases.
 */
#include "EventLog.h"

#include <services/devicemgr/DeviceEvents.h>
#include <simworld/SimControl.h>

#include <chrono>

using namespace DeviceMgr;

// The handlers hold a plain pointer to this log, so it must stay alive as long as the bus can
// publish to it.
EventLog::EventLog(Foundation::CEventBus* pBus)
{
    pBus->Subscribe<tagOrgDevice>([this](const tagOrgDevice& d) {
        // Alias and append happen under one lock here. The mutex is not recursive, so this handler
        // must use AliasLocked and push directly instead of calling Alias or Add.
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string text = "org u" + std::to_string(d.uniqueId) + " on=" + (d.online ? "1" : "0") +
                                 " upd=" + (d.isUpdate ? "1" : "0") + " id=" + AliasLocked(d.deviceId) +
                                 " err=" + std::to_string(d.loginError);
        m_events.push_back({text, std::this_thread::get_id(), velmora::sim::SimControl::onSimulatorThread()});
        m_cond.notify_all();
    });
    pBus->Subscribe<DeviceUpdatedEvent>(
        [this](const DeviceUpdatedEvent& e) { Add("updated " + Alias(e.deviceId)); });
    pBus->Subscribe<AmbixDeviceUpdatedEvent>(
        [this](const AmbixDeviceUpdatedEvent& e) { Add("ambix-updated " + Alias(e.deviceId)); });
    pBus->Subscribe<DeviceRealplayEvent>(
        [this](const DeviceRealplayEvent& e) { Add("realplay " + Alias(e.deviceId)); });
    pBus->Subscribe<DeviceLogoutEvent>([this](const DeviceLogoutEvent& e) {
        Add("logout " + Alias(e.deviceId) + " u" + std::to_string(e.uniqueId));
    });
    pBus->Subscribe<DeviceDeletedEvent>([this](const DeviceDeletedEvent& e) {
        Add("deleted " + Alias(e.deviceId) + " u" + std::to_string(e.uniqueId));
    });
    pBus->Subscribe<AmbixDeviceDeletedEvent>(
        [this](const AmbixDeviceDeletedEvent& e) { Add("ambix-deleted " + Alias(e.deviceId)); });
    pBus->Subscribe<DeviceDisconnectEvent>([this](const DeviceDisconnectEvent& e) {
        Add("disconnect " + e.ip + ":" + std::to_string(e.port));
    });
    pBus->Subscribe<DeviceResconnectEvent>([this](const DeviceResconnectEvent& e) {
        Add("reconnect " + e.ip + ":" + std::to_string(e.port));
    });
    pBus->Subscribe<IDevice::ChannelsUpdatedEvent>([this](const IDevice::ChannelsUpdatedEvent& e) {
        Add("channels " + Alias(e.deviceId) + " u" + std::to_string(e.uniqueId));
    });
}

// The caller must hold m_mutex. The values 0 and -1 are written as digits and use up no alias
// number.
std::string EventLog::AliasLocked(long long handle)
{
    if (handle == 0 || handle == -1)
        return std::to_string(handle);
    auto it = m_aliases.find(handle);
    // The size is read before the insertion: an empty table gives H1, the next new handle H2. A
    // known handle keeps its number.
    if (it == m_aliases.end())
        it = m_aliases.emplace(handle, static_cast<int>(m_aliases.size()) + 1).first;
    return "H" + std::to_string(it->second);
}

std::string EventLog::Alias(long long handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return AliasLocked(handle);
}

// Must run on the publishing thread, since the thread id and the simulator flag are taken from the
// current thread.
void EventLog::Add(std::string text)
{
    const bool simThread = velmora::sim::SimControl::onSimulatorThread();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back({std::move(text), std::this_thread::get_id(), simThread});
    m_cond.notify_all();
}

// Counts what was recorded since the last Take and returns false on timeout.
bool EventLog::WaitForCount(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_events.size() >= count; });
}

// The whole text must match, not a part of it. To wait for a repeat of the same text, call Take
// first.
bool EventLog::WaitForText(const std::string& text, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (const RecordedEvent& e : m_events)
            if (e.text == text)
                return true;
        return false;
    });
}

std::vector<RecordedEvent> EventLog::Snapshot()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

std::vector<RecordedEvent> EventLog::Take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<RecordedEvent> events;
    events.swap(m_events);
    return events;
}

// Keeps the order of the remaining texts. A null channelEvents is allowed and drops the count.
std::vector<std::string> TextsWithoutChannels(const std::vector<RecordedEvent>& events, int* channelEvents)
{
    std::vector<std::string> texts;
    int channels = 0;
    for (const RecordedEvent& e : events) {
        if (e.text.compare(0, 9, "channels ") == 0)
            ++channels;
        else
            texts.push_back(e.text);
    }
    if (channelEvents)
        *channelEvents = channels;
    return texts;
}
