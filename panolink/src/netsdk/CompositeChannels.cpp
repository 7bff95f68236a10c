/*
 * Keeps a table from device to block name to output channel behind one mutex, so a lookup meets a
 * device's list either wholly before or wholly after a Replace.
 */
#include "CompositeChannels.h"

namespace Panolink {

int CCompositeChannels::Find(long deviceId, const std::string& compositeId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto device = m_channels.find(deviceId);
    if (device == m_channels.end())
        return -1;
    auto block = device->second.find(compositeId);
    return block == device->second.end() ? -1 : block->second;
}

void CCompositeChannels::Replace(long deviceId, std::map<std::string, int> channels)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty map leaves every block of the device at -1.
    m_channels[deviceId] = std::move(channels);
}

} // namespace Panolink
