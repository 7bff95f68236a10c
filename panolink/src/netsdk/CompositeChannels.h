#pragma once

// Which output channel names each screen block of each decoder in the device
// SDK's block and window calls. Filled per decoder from its composite-channel
// list; a block the table does not hold maps to channel -1, which the decoder
// refuses.

#include <map>
#include <mutex>
#include <string>

namespace Panolink {

class CCompositeChannels {
public:
    // The block's output channel, -1 when the device or the block is unknown.
    int Find(long deviceId, const std::string& compositeId) const;
    // Replaces the entries of that device only; other decoders keep theirs.
    void Replace(long deviceId, std::map<std::string, int> channels);

private:
    mutable std::mutex m_mutex;
    std::map<long, std::map<std::string, int>> m_channels;
};

} // namespace Panolink
