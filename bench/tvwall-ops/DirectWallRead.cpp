/*
 * Reads one monitor wall straight through the SDK on an existing login and counts the calls this
 * takes. The read runs in two stages: the layout stage takes the lock state, the wall
 * configuration, output states and composite channels, and the scene stage then walks the blocks
 * and windows. The order matters because the scene stage finds each block's channel in the map
 * that the layout stage fills. Buffers belong to the object and are reused from one read to the
 * next.
 */
#include "DirectWallRead.h"

#include <vqconfigsdk/VqConfigSdk.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

#include <algorithm>
#include <cstring>

namespace {

const int kWaitMs = 5000;
const int kTextBytes = 1048576;
const int kWalls = 16;
const int kCompositeChannels = 80;

template <std::size_t N>
std::string Field(const char (&field)[N])
{
    // The length is bounded by the array, so a field filled to its last byte without a terminator
    // is still read correctly.
    return std::string(field, strnlen(field, N));
}

} // namespace

// Grows only, and drops the old contents instead of copying them: after a request for 4, a request
// for 6 gives six zeroed records, and a later request for 3 keeps those six. A failed allocation
// leaves the count at 0, so loops over the count do nothing.
template <typename T>
void DirectWallRead::Records<T>::Resize(std::size_t n)
{
    if (n <= count)
        return;
    p.reset(static_cast<T*>(std::calloc(n, sizeof(T))));
    count = p ? n : 0;
}

// Allocates the fixed buffers and stamps the size fields of their nested structures once; the
// reads do not stamp these again.
DirectWallRead::DirectWallRead(long login) : m_login(login), m_text(kTextBytes)
{
    m_walls.Resize(kWalls);
    for (std::size_t i = 0; i < m_walls.count; ++i) {
        AV_CFG_MonitorWall& wall = m_walls.get()[i];
        wall.dwSize = sizeof wall;
        for (AV_CFG_MonitorWallBlock& block : wall.stuBlocks) {
            block.dwSize = sizeof block;
            block.stuRect.dwSize = sizeof block.stuRect;
            for (AV_CFG_MonitorWallOutput& output : block.stuOutputs)
                output.dwSize = sizeof output;
        }
    }
    m_interfaces.Resize(1);
    m_interfaces.get()->dwSize = sizeof(VQ_NET_INTERFACES);
    m_composite.Resize(kCompositeChannels);
    for (std::size_t i = 0; i < m_composite.count; ++i)
        m_composite.get()[i].dwSize = sizeof(VQ_COMPOSITE_CHANNEL);
}

bool DirectWallRead::Read(int wall, int* calls)
{
    int made = 0;
    const bool ok = ReadLayout(wall, &made) && ReadScene(wall, &made);
    // The count is handed over even when a stage failed, and then covers the calls up to that
    // point.
    if (calls)
        *calls = made;
    return ok;
}

bool DirectWallRead::ReadLayout(int wall, int* calls)
{
    VQ_IN_WALL_LOCK lockIn{sizeof(VQ_IN_WALL_LOCK), wall};
    VQ_OUT_WALL_LOCK lockOut{sizeof(VQ_OUT_WALL_LOCK), 0};
    ++*calls;
    if (!VQNET_OperateMonitorWall(m_login, VQ_WALL_OPERATE_GET_LOCK, &lockIn, &lockOut, kWaitMs))
        return false;

    *calls += 2;
    if (!VQNET_GetDevConfig(m_login, VQ_CFG_MONITOR_WALL, -1, m_text.data(), kTextBytes, nullptr, kWaitMs) ||
        !VQNET_ParseData(VQ_CFG_MONITOR_WALL, m_text.data(), m_walls.get(),
                         static_cast<uint32_t>(m_walls.count * sizeof(AV_CFG_MonitorWall)), nullptr))
        return false;
    const AV_CFG_MonitorWall& layout = m_walls.get()[wall];
    // The reported counts are capped at the array sizes. State is asked for each output, but the
    // interfaces only at a block's first one: two blocks of three outputs make 6 + 2 = 8 calls.
    // Their results are not checked, so a failure here does not end the read.
    for (int b = 0; b < std::min(layout.nBlockCount, VQ_CFG_MAX_WALL_BLOCKS); ++b) {
        const AV_CFG_MonitorWallBlock& block = layout.stuBlocks[b];
        for (int k = 0; k < std::min(block.nOutputCount, VQ_CFG_MAX_BLOCK_OUTPUTS); ++k) {
            VQ_OUTPUT_CHANNEL_STATE state{};
            state.dwSize = sizeof state;
            ++*calls;
            VQNET_QueryDeviceState(m_login, VQ_DEVSTATE_OUTPUT_CHANNEL, block.stuOutputs[k].nChannel, &state,
                                   sizeof state, nullptr, kWaitMs);
            if (k == 0) {
                ++*calls;
                VQNET_QueryNetInterfaces(m_login, m_interfaces.get(), kWaitMs);
            }
        }
    }
    VQ_WALL_OUTPUT_NUMBER_STATE shown{};
    shown.dwSize = sizeof shown;
    shown.nWallID = wall;
    int returned = 0;
    ++*calls;
    VQNET_QueryDevConfig(m_login, VQ_DEVCONFIG_OUTPUT_NUMBER_SHOWN, reinterpret_cast<char*>(&shown), sizeof shown,
                         &returned, kWaitMs);

    ++*calls;
    if (!VQNET_QueryDevConfig(m_login, VQ_DEVCONFIG_COMPOSITE_CHANNELS, reinterpret_cast<char*>(m_composite.get()),
                              static_cast<int>(m_composite.count * sizeof(VQ_COMPOSITE_CHANNEL)), &returned, kWaitMs))
        return false;
    // The SDK reports bytes, so whole records are counted by division and capped at the buffer's
    // 80.
    const int channels = std::min<int>(returned / static_cast<int>(sizeof(VQ_COMPOSITE_CHANNEL)), kCompositeChannels);
    // Cleared first, so that composites from an earlier read cannot be matched to a block of this
    // one.
    m_channels.clear();
    for (int i = 0; i < channels; ++i)
        m_channels[Field(m_composite.get()[i].szCompositeID)] = m_composite.get()[i].nOutputChannel;
    return true;
}

bool DirectWallRead::ReadScene(int wall, int* calls)
{
    VQ_IN_MONITORWALL_SCENE in{sizeof(VQ_IN_MONITORWALL_SCENE), wall};
    VQ_OUT_MONITORWALL_SCENE_CAPS caps{};
    caps.dwSize = sizeof caps;
    ++*calls;
    if (!VQNET_GetMonitorWallSceneCaps(m_login, &in, &caps, kWaitMs))
        return false;
    const int blockCount = std::clamp(caps.nMaxSplitSceneCount, 0, VQ_MAX_SCENE_BLOCKS);
    m_blocks.Resize(static_cast<std::size_t>(blockCount));
    m_windows.resize(std::max(m_windows.size(), static_cast<std::size_t>(blockCount)));
    for (int i = 0; i < blockCount; ++i) {
        VQ_SPLIT_SCENE& block = m_blocks.get()[i];
        Records<VQ_SPLIT_WINDOW>& windows = m_windows[i];
        const std::size_t had = windows.count;
        windows.Resize(static_cast<std::size_t>(std::max(caps.nMaxWndCount[i], 0)));
        // A changed count means a new zeroed buffer, whose size fields must be stamped again; a
        // kept buffer still has them.
        if (windows.count != had)
            for (std::size_t k = 0; k < windows.count; ++k) {
                VQ_SPLIT_WINDOW& window = windows.get()[k];
                window.dwSize = sizeof window;
                window.stuSource.dwSize = sizeof window.stuSource;
                window.stuSource.stuRemoteDevice.dwSize = sizeof window.stuSource.stuRemoteDevice;
            }
        block.dwSize = sizeof block;
        // Linked again on each read, because growing either buffer moves it.
        block.pWindows = windows.get();
        // This is the buffer's capacity, which can exceed the current caps after an earlier,
        // larger read.
        block.nMaxWndCount = static_cast<int>(windows.count);
    }
    VQ_OUT_MONITORWALL_GET_SCENE out{};
    out.dwSize = sizeof out;
    out.stuScene.dwSize = sizeof out.stuScene;
    out.stuScene.stuWall.dwSize = sizeof out.stuScene.stuWall;
    out.stuScene.pSplitScenes = m_blocks.get();
    out.stuScene.nMaxSplitSceneCount = blockCount;
    ++*calls;
    if (!VQNET_GetMonitorWallScene(m_login, &in, &out, kWaitMs))
        return false;

    const int returned = std::clamp(out.stuScene.nRetSplitSceneCount, 0, blockCount);
    for (int i = 0; i < returned; ++i) {
        const VQ_SPLIT_SCENE& block = m_blocks.get()[i];
        const auto found = m_channels.find(Field(block.szCompositeID));
        // A block whose composite is not in the map gets channel -1, and its queries are still
        // made.
        const int channel = found == m_channels.end() ? -1 : found->second;
        VQ_SPLIT_CAPS splitCaps{};
        splitCaps.dwSize = sizeof splitCaps;
        ++*calls;
        VQNET_GetSplitCaps(m_login, channel, &splitCaps, kWaitMs);
        // For each block there is one caps query, one source query per enabled window and one OSD
        // query: four windows with three enabled make 1 + 3 + 1 = 5 calls.
        for (int k = 0; k < std::clamp(block.nRetWndCount, 0, block.nMaxWndCount); ++k) {
            const VQ_SPLIT_WINDOW& window = block.pWindows[k];
            if (!window.stuSource.bEnable)
                continue;
            VQ_SPLIT_SOURCE source{};
            source.dwSize = sizeof source;
            int sources = 0;
            ++*calls;
            VQNET_GetSplitSource(m_login, channel, window.nWindowID, &source, 1, &sources, kWaitMs);
        }
        VQ_IN_SPLIT_GET_OSD osdIn{sizeof(VQ_IN_SPLIT_GET_OSD), channel, -1};
        VQ_OUT_SPLIT_GET_OSD osdOut{};
        osdOut.dwSize = sizeof osdOut;
        for (VQ_SPLIT_OSD& entry : osdOut.stuOSD)
            entry.dwSize = sizeof entry;
        ++*calls;
        VQNET_GetSplitOSD(m_login, &osdIn, &osdOut, kWaitMs);
    }
    return true;
}
