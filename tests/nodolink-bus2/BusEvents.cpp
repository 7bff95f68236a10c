/*
 * Each bus event becomes one line of text, appended with its thread to a list that tests can wait
 * on, copy and compare. Handlers can run on several threads, so one mutex guards both the list and
 * the table of handle aliases. Every append wakes the waiters, which then check their own
 * condition against the list again.
 */
#include "BusEvents.h"

#include <services/devicemgr/DeviceEvents.h>
#include <simworld/SimControl.h>

#include <chrono>

using namespace DeviceMgr;

BusEvents::BusEvents(Foundation::CEventBus* pBus)
{
    pBus->Subscribe<tagOrgDevice>([this](const tagOrgDevice& d) {
        std::string text;
        {
            // This lock must end before Add is called: Add takes the same non-recursive mutex and
            // would deadlock.
            std::lock_guard<std::mutex> lock(m_mutex);
            text = "org u" + std::to_string(d.uniqueId) + " on=" + (d.online ? "1" : "0") +
                   " upd=" + (d.isUpdate ? "1" : "0") + " id=" + AliasLocked(d.deviceId) +
                   " type=" + std::to_string(d.deviceType) + " kind=" + std::to_string(d.deviceKind) +
                   " err=" + std::to_string(d.loginError);
        }
        Add(text);
    });
    // Alias has locked and released the mutex by the time Add locks it, so the two calls can share
    // one expression.
    pBus->Subscribe<DeviceUpdatedEvent>([this](const DeviceUpdatedEvent& e) { Add("updated " + Alias(e.deviceId)); });
    pBus->Subscribe<DeviceRealplayEvent>(
        [this](const DeviceRealplayEvent& e) { Add("realplay " + Alias(e.deviceId)); });
    pBus->Subscribe<DeviceLogoutEvent>([this](const DeviceLogoutEvent& e) {
        Add("logout " + Alias(e.deviceId) + " u" + std::to_string(e.uniqueId));
    });
    pBus->Subscribe<DeviceDisconnectEvent>([this](const DeviceDisconnectEvent& e) {
        Add("disconnect " + e.ip + ":" + std::to_string(e.port));
    });
    pBus->Subscribe<DeviceResconnectEvent>([this](const DeviceResconnectEvent& e) {
        Add("reconnect " + e.ip + ":" + std::to_string(e.port));
    });
    pBus->Subscribe<tagSearchDeviceMsg>([this](const tagSearchDeviceMsg& m) {
        Add("found " + m.ip + ":" + std::to_string(m.port) + " " + m.deviceType + " " + m.mac);
    });
    pBus->Subscribe<FinishSearchDeviceByIPs>([this](const FinishSearchDeviceByIPs&) { Add("search finished"); });
}

void BusEvents::Add(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The thread id and the simulator flag describe the thread running this line, so Add has to be
    // called directly from the handler, not handed to another thread.
    m_events.push_back(BusEvent{text, std::this_thread::get_id(), velmora::sim::SimControl::onSimulatorThread()});
    m_cond.notify_all();
}

// The caller must hold m_mutex. Aliases are never removed, so a handle keeps its number for the
// life of the recorder.
std::string BusEvents::AliasLocked(long long handle)
{
    // The values 0 and -1 are written as they are and use up no number, so the first real handle
    // is still H1 after failed logins.
    if (handle == 0 || handle == -1)
        return std::to_string(handle);
    auto it = m_aliases.find(handle);
    // The number is the table size before insertion plus one: with two handles known, the third
    // becomes H3.
    if (it == m_aliases.end())
        it = m_aliases.emplace(handle, static_cast<int>(m_aliases.size()) + 1).first;
    return "H" + std::to_string(it->second);
}

std::string BusEvents::Alias(long long handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return AliasLocked(handle);
}

// Events already recorded at or after from count too, so an event that arrived before the call is
// not missed. Returns false on timeout.
bool BusEvents::WaitForPrefix(const std::string& prefix, size_t from, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (size_t i = from; i < m_events.size(); ++i) {
            if (m_events[i].text.compare(0, prefix.size(), prefix) == 0)
                return true;
        }
        return false;
    });
}

// The count covers the whole recording since construction, not just events that arrive during the
// wait.
bool BusEvents::WaitForCount(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_events.size() >= count; });
}

std::vector<BusEvent> BusEvents::Snapshot()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

// Works on a copy, so publishers are not held up; a start index past the end gives an empty list.
std::vector<std::string> BusEvents::Texts(size_t from)
{
    std::vector<std::string> texts;
    const std::vector<BusEvent> events = Snapshot();
    for (size_t i = from; i < events.size(); ++i)
        texts.push_back(events[i].text);
    return texts;
}
