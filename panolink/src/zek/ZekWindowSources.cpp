/*
 * Keeps the sources last written to each window, and the walls remade, under one mutex, so calls
 * may come from different threads. A write carries the number from Generation to Wrote, and Forget
 * raises that number, which makes writes still out come back stale.
 */
#include "ZekWindowSources.h"

namespace Panolink {

unsigned long CZekWindowSources::Generation(long deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_generations[deviceId];
}

void CZekWindowSources::Wrote(long deviceId, unsigned long generation, const std::string& compositeId, int windowId,
                              const std::vector<TourSource_t>& sources)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A write asked at generation 4 is dropped if Forget has made it 5 meanwhile.
    if (m_generations[deviceId] == generation)
        m_written[WindowKey(deviceId, compositeId, windowId)] = sources;
}

void CZekWindowSources::Forget(long deviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_generations[deviceId];
    // Keys sort by device first, so a device's entries lie together from this lowest key on.
    auto it = m_written.lower_bound(WindowKey(deviceId, std::string(), INT_MIN));
    while (it != m_written.end() && std::get<0>(it->first) == deviceId)
        it = m_written.erase(it);
}

void CZekWindowSources::TakeInto(long deviceId, std::vector<TVWallScene_t>* scenes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (TVWallScene_t& scene : *scenes)
        for (WindowInfo_t& window : scene.windows) {
            const auto it = m_written.find(WindowKey(deviceId, scene.compositeId, window.windowId));
            if (it == m_written.end())
                continue;
            window.tourEntries = it->second;
            // An empty list is a recorded clear and disables the source; a window without a record
            // keeps what it had.
            window.source.enabled = !it->second.empty();
            if (window.source.enabled)
                window.source.platform = it->second.front();
        }
}

void CZekWindowSources::Remade(long deviceId, int tvWallId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_remade.insert({deviceId, tvWallId});
}

bool CZekWindowSources::TakeRemade(long deviceId, int tvWallId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_remade.erase({deviceId, tvWallId}) > 0;
}

} // namespace Panolink
