/*
 * Turns device events from the bus into text lines and holds them in a queue until a reader takes
 * them. The constructor subscribes one handler per event type; each formats its event and calls
 * Push, and Next takes the lines out in the order they came. The queue and both counters share
 * m_mutex. The handlers capture this, so the object must outlive the delivery of events.
 */
#include "EventPrinter.h"

#include <services/devicemgr/DeviceEvents.h>

#include <chrono>
#include <sstream>

using namespace DeviceMgr;

EventPrinter::EventPrinter(Foundation::CEventBus* pBus)
{
    pBus->Subscribe<tagOrgDevice>([this](const tagOrgDevice& d) {
        std::ostringstream s;
        s << "tagOrgDevice uniqueId=" << d.uniqueId << " name=\"" << d.name << "\" " << d.ip << ":" << d.port
          << " kind=" << int(d.deviceKind) << " type=" << int(d.deviceType) << " online=" << d.online
          << " deviceId=" << d.deviceId << " loginError=" << d.loginError << " isUpdate=" << d.isUpdate << " version=\""
          << d.versionInfo.softVersion << "\" build=" << d.versionInfo.buildDate
          << " serial=" << d.versionInfo.serialNumber << " model=" << d.versionInfo.deviceModel
          << " videoIn=" << int(d.versionInfo.videoInCount);
        {
            // Unlocked again before Push, which takes the same non-recursive mutex and would
            // deadlock.
            std::lock_guard<std::mutex> lock(m_mutex);
            // Other records are queued as lines but not counted: main waits for this count to
            // reach the number of added devices, and would stop too early.
            if (d.isUpdate)
                ++m_loginAttempts;
        }
        Push(s.str());
    });
    pBus->Subscribe<DeviceUpdatedEvent>(
        [this](const DeviceUpdatedEvent& e) { Push("DeviceUpdatedEvent deviceId=" + std::to_string(e.deviceId)); });
    pBus->Subscribe<DeviceRealplayEvent>(
        [this](const DeviceRealplayEvent& e) { Push("DeviceRealplayEvent deviceId=" + std::to_string(e.deviceId)); });
    pBus->Subscribe<DeviceLogoutEvent>([this](const DeviceLogoutEvent& e) {
        Push("DeviceLogoutEvent deviceId=" + std::to_string(e.deviceId) + " uniqueId=" + std::to_string(e.uniqueId));
    });
    pBus->Subscribe<DeviceDeletedEvent>([this](const DeviceDeletedEvent& e) {
        Push("DeviceDeletedEvent deviceId=" + std::to_string(e.deviceId) + " uniqueId=" + std::to_string(e.uniqueId));
    });
    pBus->Subscribe<DeviceDisconnectEvent>([this](const DeviceDisconnectEvent& e) {
        Push("DeviceDisconnectEvent " + e.ip + ":" + std::to_string(e.port));
    });
    pBus->Subscribe<DeviceResconnectEvent>([this](const DeviceResconnectEvent& e) {
        Push("DeviceResconnectEvent " + e.ip + ":" + std::to_string(e.port));
    });
    pBus->Subscribe<IDevice::ChannelsUpdatedEvent>([this](const IDevice::ChannelsUpdatedEvent& e) {
        {
            // Raised before the line is queued, so whoever reads the line finds it already
            // counted.
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_channelUpdates;
        }
        Push("ChannelsUpdatedEvent deviceId=" + std::to_string(e.deviceId) + " uniqueId=" + std::to_string(e.uniqueId));
    });
}

void EventPrinter::Push(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(line);
    m_cond.notify_all();
}

bool EventPrinter::Next(std::string* pLine, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The queue is tested before any wait, so a line already there comes back at once, even with a
    // timeout of 0 or less. On false *pLine is left as it was.
    if (!m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_lines.empty(); }))
        return false;
    *pLine = m_lines.front();
    m_lines.pop_front();
    return true;
}

int EventPrinter::LoginAttempts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loginAttempts;
}

int EventPrinter::ChannelUpdates()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_channelUpdates;
}
