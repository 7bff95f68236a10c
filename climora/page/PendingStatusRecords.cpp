/*
 * Keeps waiting records in one list, with a queue per device of iterators into it, so a newer
 * record can replace a covered one without losing its place. List, queues and busy flag change
 * together under the mutex. A true result from push asks for a take, and taking must go on until
 * no more records are reported, because push stays silent until then.
 */
#include "PendingStatusRecords.h"

#include "controls/StatusCover.h"

#include <cstring>

namespace {

std::tuple<long, int, std::string> DeviceKey(long controller, int type, const AmbixStatusRecord& record)
{
    const char* id = record.head.DeviceID;
    return {controller, type, std::string(id, strnlen(id, sizeof record.head.DeviceID))};
}

} // namespace

bool PendingStatusRecords::push(int type, const AmbixStatusRecord& record, long controller)
{
    const Key key = DeviceKey(controller, type, record);
    std::lock_guard<std::mutex> lock(m_mutex);
    std::deque<Slot>& waiting = m_byDevice[key];
    // The new record takes the place of the oldest one it covers, so a
    // device that keeps changing does not move behind the others.
    Slot place = m_entries.end();
    // Goes from the newest back and stops at the first record not covered. With A1, A2, B waiting,
    // an A3 that covers both erases A2 and goes into A1's place, ahead of B.
    while (!waiting.empty() && LaterStatusCovers(type, waiting.back()->record, record)) {
        if (place != m_entries.end())
            m_entries.erase(place);
        place = waiting.back();
        waiting.pop_back();
    }
    if (place == m_entries.end())
        place = m_entries.insert(m_entries.end(), Entry{type, record, controller});
    else
        place->record = record;
    waiting.push_back(place);
    const bool wasIdle = !m_busy;
    m_busy = true;
    return wasIdle;
}

bool PendingStatusRecords::takeFirst(Entry& entry, bool& more)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_entries.empty()) {
        m_busy = false;
        more = false;
        return false;
    }
    entry = m_entries.front();
    // Each listed entry has its slot in the device's queue, so this search finds it.
    const auto device = m_byDevice.find(DeviceKey(entry.controller, entry.type, entry.record));
    // The first entry is the oldest of its device.
    device->second.pop_front();
    if (device->second.empty())
        m_byDevice.erase(device);
    m_entries.pop_front();
    more = !m_entries.empty();
    // Cleared along with the last record, so a push from now on returns true and needs a new take.
    if (!more)
        m_busy = false;
    return true;
}

std::size_t PendingStatusRecords::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}
