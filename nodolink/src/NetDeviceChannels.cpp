// Channel objects and group trees of a network device, rebuilt on its
// channel thread after every login.

#include "NetDevice.h"

#include "ChannelVideoIn.h"
#include "SdkText.h"

#include <foundation/Log.h>
#include <services/devicemgr/DeviceCodes.h>
#include <vqconfigsdk/VqConfigSdk.h>
#include <vqnetsdk/VqNetSdk.h>

#include <cstdio>
#include <new>

namespace Nodolink {

using Foundation::Console;
using Foundation::Log;
using Foundation::LogLevel;

using namespace DeviceMgr;

namespace {

// Also bounds the fixed-width name list read by BuildChannelList, so changing it changes how many
// names fit.
const int kJsonBufferLen = 1024 * 1024;
const int kRemoteDeviceBufferLen = 102400;
const int kVideoInputGroupBufferLen = 327680;
const int kRemoteStatusBufferLen = 32767;
// Used both as the capacity told to the SDK and as the clamp on the count it returns; the two must
// stay equal.
const int kMaxCameras = 10000;
const int kMaxDirectoryEntries = 1000;
const int kMaxRemoteDevices = 128;
const int kMaxRemoteStates = 256;
// A device answering an endless or ever wider directory cannot hold the thread.
const int kMaxDirectoryDepth = 64;
// Counted over the whole walk, not per level.
const int kMaxDirectoryQueries = 4096;

// A caller-owned text buffer; empty when it cannot be had.
std::unique_ptr<char[]> TextBuffer(size_t size)
{
    // nothrow turns a failed allocation into a null pointer, so callers must test the result
    // before use.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (buffer)
        std::memset(buffer.get(), 0, size);
    return buffer;
}

// A text shorter than the prefix does not match: "Loc" fails against "Local", while "Local" and
// "Local3" pass.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// These spellings must equal the ones QueryMatrixCameras writes into a camera's text, since
// RemoteNameOf compares the two.
bool IsKnownProtocol(const std::string& protocol)
{
    return protocol == "General" || protocol == "Onvif";
}

} // namespace

// ---------------------------------------------------------------- ordinary devices

CNetDevice::ChannelList CNetDevice::BuildChannelList(long handle, int count, int deviceClass)
{
    // The list stays empty for handle 0, for DEVICE_CLASS_NONE and when the buffer cannot be
    // allocated. count must not be negative, as it becomes the size of the title array.
    ChannelList channels;
    if (handle == 0 || deviceClass == DEVICE_CLASS_NONE)
        return channels;
    std::unique_ptr<char[]> buffer = TextBuffer(kJsonBufferLen);
    if (!buffer) {
        Foundation::Log(Foundation::LogLevel::Error, "new(std::nothrow) char[JSON_BUFFER_LEN] failed\n");
        return channels;
    }

    // Names from the channel titles; a device without readable titles
    // answers the plain channel-name query instead.
    int error = 0;
    // Set only after a successful parse, so a failed query and an unparsable answer both lead to
    // the name query.
    bool named = false;
    if (VQNET_GetDevConfig(handle, VQ_CFG_CHANNEL_TITLE, -1, buffer.get(), kJsonBufferLen, &error, kWaitTime)) {
        std::vector<VQ_CFG_CHANNEL_TITLE_INFO> titles(static_cast<size_t>(count));
        std::memset(titles.data(), 0, titles.size() * sizeof(VQ_CFG_CHANNEL_TITLE_INFO));
        // The sizes are written after the memset, which would otherwise wipe them.
        for (auto& title : titles)
            title.dwSize = sizeof title;
        if (VQNET_ParseData(VQ_CFG_CHANNEL_TITLE, buffer.get(), titles.data(),
                            static_cast<uint32_t>(titles.size() * sizeof(VQ_CFG_CHANNEL_TITLE_INFO)), nullptr)) {
            // Makes exactly count channels, numbered from 0; a title left blank by the parse still
            // gives a channel, with an empty name.
            for (int i = 0; i < count; ++i) {
                auto channel = std::make_shared<ChannelVideoIn>();
                channel->id = i;
                channel->name = FixedText(titles[static_cast<size_t>(i)].szName, sizeof titles[0].szName);
                channels.push_back(channel);
            }
            named = true;
        } else {
            Log(LogLevel::Info,
                "[Debug Channel] [CNetDevice::QueryChannels] ChannelTitle of DevID %ld cannot be parsed.", handle);
        }
    }
    if (!named) {
        // The buffer may still hold the title answer that could not be parsed.
        std::memset(buffer.get(), 0, kJsonBufferLen);
        int names = 0;
        if (VQNET_QueryChannelName(handle, buffer.get(), kJsonBufferLen, &names, kWaitTime)) {
            // Here the device's answer, not count, decides how many channels there are. The clamp
            // keeps the last slot read inside the buffer and turns a negative number into none.
            names = std::min(std::max(names, 0), kJsonBufferLen / VQ_CHANNEL_NAME_LEN);
            for (int k = 0; k < names; ++k) {
                auto channel = std::make_shared<ChannelVideoIn>();
                channel->id = k;
                // Names lie in slots of equal width, so name 2 starts at 2 * VQ_CHANNEL_NAME_LEN.
                // FixedText stops at the slot's end, so a name filling its slot does not run into
                // the next one.
                channel->name = FixedText(buffer.get() + VQ_CHANNEL_NAME_LEN * k, VQ_CHANNEL_NAME_LEN);
                channels.push_back(channel);
            }
        }
    }

    bool remoteChannelsRead = false;
    if (deviceClass == DEVICE_CLASS_NVR || deviceClass == DEVICE_CLASS_KESTRA || deviceClass == DEVICE_CLASS_PC_NVR) {
        std::memset(buffer.get(), 0, kJsonBufferLen);
        remoteChannelsRead =
            VQNET_GetDevConfig(handle, VQ_CFG_REMOTE_CHANNEL, -1, buffer.get(), kJsonBufferLen, &error, kWaitTime) != 0;
        std::memset(buffer.get(), 0, kJsonBufferLen);
        VQNET_GetDevConfig(handle, VQ_CFG_REMOTE_DEVICE, -1, buffer.get(), kJsonBufferLen, &error, kWaitTime);
    }
    // Runs for non-IPC classes whose remote-channel query was not made or failed. When that query
    // succeeded, flag4 keeps the value the channel was constructed with.
    if (deviceClass != DEVICE_CLASS_IPC && !remoteChannelsRead)
        ReadChannelStates(handle, channels);
    return channels;
}

// Updates flag4 in place, matching byChannel against the channel id; the first matching state
// wins. Channels without a state, and the whole list when the allocation or query fails, stay as
// they were.
void CNetDevice::ReadChannelStates(long handle, ChannelList& channels)
{
    std::unique_ptr<VQ_REMOTE_CHANNEL_STATES> states(new (std::nothrow) VQ_REMOTE_CHANNEL_STATES);
    if (!states)
        return;
    std::memset(states.get(), 0, sizeof *states);
    states->dwSize = sizeof *states;
    int retLen = 0;
    if (!VQNET_QueryDeviceState(handle, VQ_DEVSTATE_REMOTE_CHANNEL, -1, states.get(), sizeof *states, &retLen,
                                kWaitTime))
        return;
    const int count = std::min(std::max(states->nCount, 0), VQ_MAX_REMOTE_CHANNEL_STATES);
    for (auto& item : channels) {
        // The cast holds because BuildChannelList puts only ChannelVideoIn objects into the list.
        auto* channel = static_cast<ChannelVideoIn*>(item.get());
        for (int i = 0; i < count; ++i) {
            if (states->stStates[i].byChannel == channel->id) {
                channel->flag4 = states->stStates[i].byConnected != 0;
                break;
            }
        }
    }
}

// ---------------------------------------------------------------- wall devices

CNetDevice::ChannelList CNetDevice::BuildWallDevice(long handle)
{
    // Held through the device queries below, so a reader that takes this mutex sees no half-built
    // tree but may have to wait for several device timeouts.
    std::lock_guard<std::mutex> treeLock(m_groupTreeMutex);
    m_groupTree = tagOrgGroup();

    std::vector<std::shared_ptr<ChannelVideoIn>> cameras = QueryMatrixCameras(handle);
    // Copies the pointers, not the cameras: the device names set below through cameras are also
    // seen through channels.
    ChannelList channels(cameras.begin(), cameras.end());
    {
        // Covers the map rebuild and the name lookups, which expect the lock to be held. The scope
        // must end before the group builders run, because ResolveEntry locks the same
        // non-recursive mutex.
        std::lock_guard<std::mutex> remoteLock(m_remoteMutex);
        RebuildRemoteMap(handle);
        for (auto& camera : cameras) {
            // flag2 marks a camera that is not on a remote device. For the others the name from
            // the camera record is replaced by the one in the remote map, or by an empty text when
            // nothing matches.
            if (!camera->flag2)
                camera->deviceName = RemoteNameOf(*camera);
        }
    }

    // Must follow the map rebuild: both builders resolve remote keys through m_remoteDevices.
    tagOrgGroup directory = BuildDirectoryGroup(handle, channels);
    tagOrgGroup inputGroups = BuildVideoInputGroups(handle, channels);
    // The directory comes first, the input groups second. Both nodes are added even when their
    // queries failed, and are then without children.
    m_groupTree.subGroups.push_back(std::move(directory));
    m_groupTree.subGroups.push_back(std::move(inputGroups));
    return channels;
}

// Fetches the cameras in one call and turns the records into channel objects. Remote cameras take
// address and protocol from the record; local ones need one more query for their signal type. A
// failed allocation or camera query gives an empty list.
std::vector<std::shared_ptr<ChannelVideoIn>> CNetDevice::QueryMatrixCameras(long handle)
{
    std::vector<std::shared_ptr<ChannelVideoIn>> cameras;
    std::unique_ptr<VQ_MATRIX_CAMERA_INFO[]> records(new (std::nothrow) VQ_MATRIX_CAMERA_INFO[kMaxCameras]);
    if (!records) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "new(std::nothrow) VQ_MATRIX_CAMERA_INFO[nMaxCameraCount] failed\n");
        return cameras;
    }
    std::memset(records.get(), 0, sizeof(VQ_MATRIX_CAMERA_INFO) * kMaxCameras);
    // Outer and nested records carry a size field of their own, and both are set after the
    // clearing.
    for (int i = 0; i < kMaxCameras; ++i) {
        records[i].dwSize = sizeof(VQ_MATRIX_CAMERA_INFO);
        records[i].stRemote.dwSize = sizeof(VQ_REMOTE_DEVICE_INFO);
    }
    VQ_IN_MATRIX_GET_CAMERAS in;
    in.dwSize = sizeof in;
    VQ_OUT_MATRIX_GET_CAMERAS out;
    std::memset(&out, 0, sizeof out);
    out.dwSize = sizeof out;
    out.pCameras = records.get();
    out.nMaxCameraCount = kMaxCameras;
    if (!VQNET_MatrixGetCameras(handle, &in, &out, kWaitTime))
        return cameras;

    // Stays null until the first local camera needs it and is then reused, so a list of purely
    // remote cameras does without this allocation.
    std::unique_ptr<char[]> buffer;
    // Keeps the index inside the array: -1 becomes 0 and 12000 becomes 10000.
    const int count = std::min(std::max(out.nRetCameraCount, 0), kMaxCameras);
    for (int i = 0; i < count; ++i) {
        const VQ_MATRIX_CAMERA_INFO& record = records[i];
        auto camera = std::make_shared<ChannelVideoIn>();
        // This id is what GetId lookups and a remote entry's index use. channelNo, set below, is
        // the number ResolveEntry compares together with the device address.
        camera->id = record.nUniqueChannel;
        camera->name = FixedText(record.szName, sizeof record.szName);
        camera->flag2 = record.bRemoteDevice == 0;
        camera->flag3 = record.nUsage == 2;
        camera->flag4 = true;
        camera->channelNo = record.nChannelNo;
        // Holds for local cameras; a remote one gets its record's enable flag instead.
        camera->flag1 = true;
        if (record.bRemoteDevice != 0) {
            const VQ_REMOTE_DEVICE_INFO& remote = record.stRemote;
            camera->flag1 = remote.bEnable != 0;
            camera->deviceIp = FixedText(remote.szIp, sizeof remote.szIp);
            camera->devicePort = remote.nPort;
            camera->deviceName = FixedText(remote.szName, sizeof remote.szName);
            // The protocol becomes text so that RemoteNameOf can compare it with the map's
            // protocol names. Other protocols leave the field as constructed.
            if (remote.nProtocol == VQ_PROTOCOL_ONVIF)
                camera->text = "Onvif";
            else if (remote.nProtocol == VQ_PROTOCOL_GENERAL)
                camera->text = "General";
            Log(LogLevel::Info, "[Debug GroupTree] [CNetDevice::QueryMatrixCameraInfo] channel ip: %s, protocal: %d",
                camera->deviceIp.c_str(), static_cast<int>(remote.nProtocol));
        } else {
            if (!buffer)
                buffer = TextBuffer(kJsonBufferLen);
            if (!buffer)
                continue;
            std::memset(buffer.get(), 0, kJsonBufferLen);
            int error = 0;
            // A failed query or parse leaves inputProperty as constructed, and the camera is still
            // listed. The query is made per local camera, so waits add up: 100 cameras that do not
            // answer within 500 ms cost 50 seconds.
            if (VQNET_GetDevConfig(handle, VQ_CFG_VIDEO_IN, camera->id, buffer.get(), kJsonBufferLen, &error, 500)) {
                VQ_CFG_VIDEO_IN_INFO videoIn;
                std::memset(&videoIn, 0, sizeof videoIn);
                videoIn.dwSize = sizeof videoIn;
                if (VQNET_ParseData(VQ_CFG_VIDEO_IN, buffer.get(), &videoIn, sizeof videoIn, nullptr))
                    camera->inputProperty = videoIn.nSignalType;
            }
        }
        cameras.push_back(camera);
    }
    return cameras;
}

// The caller must hold m_remoteMutex. The map is cleared first, so an early return leaves it empty
// rather than filled with records of an earlier rebuild.
void CNetDevice::RebuildRemoteMap(long handle)
{
    m_remoteDevices.clear();
    std::unique_ptr<char[]> buffer = TextBuffer(kRemoteDeviceBufferLen);
    if (!buffer)
        return;
    int error = 0;
    // Both the return value and the error code must report success here; a nonzero error discards
    // the answer.
    if (!VQNET_GetDevConfig(handle, VQ_CFG_REMOTE_DEVICE, -1, buffer.get(), kRemoteDeviceBufferLen, &error,
                            kWaitTime) ||
        error != 0)
        return;
    std::vector<VQ_CFG_REMOTE_DEVICE_INFO> devices(kMaxRemoteDevices);
    std::memset(devices.data(), 0, devices.size() * sizeof(VQ_CFG_REMOTE_DEVICE_INFO));
    for (auto& device : devices)
        device.dwSize = sizeof device;
    int deviceCount = 0;
    if (!VQNET_ParseDataEx(VQ_CFG_REMOTE_DEVICE, buffer.get(), devices.data(),
                           static_cast<uint32_t>(devices.size() * sizeof(VQ_CFG_REMOTE_DEVICE_INFO)), &deviceCount))
        return;
    deviceCount = std::min(std::max(deviceCount, 0), kMaxRemoteDevices);

    // Online states; a device without a state counts as online.
    std::map<std::string, bool> states;
    std::unique_ptr<char[]> answer = TextBuffer(kRemoteStatusBufferLen);
    // This step is optional: if the buffer, the call or the parse fails, states stays empty and
    // the devices below are taken as online.
    if (answer && VQNET_InvokeMethod(handle, VQ_METHOD_REMOTE_DEVICE_STATUS, nullptr, answer.get(),
                                     kRemoteStatusBufferLen, 1000)) {
        std::vector<VQ_REMOTE_DEVICE_STATUS> status(kMaxRemoteStates);
        std::memset(status.data(), 0, status.size() * sizeof(VQ_REMOTE_DEVICE_STATUS));
        int statusCount = 0;
        if (VQNET_ParseDataEx(VQ_METHOD_REMOTE_DEVICE_STATUS, answer.get(), status.data(),
                              static_cast<uint32_t>(status.size() * sizeof(VQ_REMOTE_DEVICE_STATUS)), &statusCount)) {
            statusCount = std::min(std::max(statusCount, 0), kMaxRemoteStates);
            for (int i = 0; i < statusCount; ++i) {
                const std::string id = FixedText(status[i].szDeviceId, sizeof status[i].szDeviceId);
                // The first state reported for an id wins. Only the value 1 means online; 0 or 2
                // gives offline.
                if (!states.count(id))
                    states[id] = status[i].byOnline == 1;
            }
        }
    }

    for (int i = 0; i < deviceCount; ++i) {
        const VQ_CFG_REMOTE_DEVICE_INFO& info = devices[i];
        const std::string id = FixedText(info.szId, sizeof info.szId);
        // With duplicate ids the first record is kept, in line with the states above.
        if (m_remoteDevices.count(id))
            continue;
        tagOrgDevice remote;
        remote.ip = FixedText(info.szIp, sizeof info.szIp);
        remote.port = static_cast<unsigned short>(info.nPort);
        remote.user = FixedText(info.szUser, sizeof info.szUser);
        remote.password = FixedText(info.szPassword, sizeof info.szPassword);
        remote.name = FixedText(info.szName, sizeof info.szName);
        remote.platformType = FixedText(info.szProtocol, sizeof info.szProtocol);
        auto state = states.find(id);
        remote.online = state == states.end() ? true : state->second;
        // Logged before the move below, after which the strings of remote must not be relied on.
        Log(LogLevel::Info, "[Debug GroupTree] [CNetDevice::QueryCameras] query camera ip: %s, protocal: %s",
            remote.ip.c_str(), remote.platformType.c_str());
        m_remoteDevices.emplace(id, std::move(remote));
    }
}

// The caller must hold m_remoteMutex. The map is walked in id order, so when several records fit,
// the one with the lowest id gives the name; without a fit the result is empty.
std::string CNetDevice::RemoteNameOf(const ChannelVideoIn& camera) const
{
    for (const auto& entry : m_remoteDevices) {
        const tagOrgDevice& remote = entry.second;
        if (remote.ip != camera.deviceIp || static_cast<int>(remote.port) != camera.devicePort)
            continue;
        const std::string& protocol = remote.platformType;
        // Protocols must agree as soon as either side is a known one: "Onvif" against "General" or
        // against an empty text is rejected. If neither is known, address and port alone decide,
        // even when the texts differ.
        if ((IsKnownProtocol(protocol) || IsKnownProtocol(camera.text)) && protocol != camera.text)
            continue;
        return remote.name;
    }
    return std::string();
}

// Fills isRemote and index from deviceKey and channelNo, which the caller must have set, and
// replaces the name on request.
void CNetDevice::ResolveEntry(tagOrgChannel& entry, const ChannelList& channels, bool takeName) const
{
    const ChannelVideoIn* found = nullptr;
    // For a local key, channelNo itself becomes the index: channel 3 gives index 3 even if no
    // channel has that id. The search then matters only for the name.
    if (StartsWith(entry.deviceKey, "Local")) {
        entry.isRemote = 0;
        entry.index = entry.channelNo;
        for (const auto& item : channels) {
            if (item->GetId() == entry.channelNo) {
                found = static_cast<const ChannelVideoIn*>(item.get());
                break;
            }
        }
    } else {
        entry.isRemote = 1;
        // Stays -1 unless both the key and a channel are found. For example, a key whose record
        // matches a channel with channelNo 2 and id 1005 gives index 1005.
        entry.index = -1;
        std::lock_guard<std::mutex> lock(m_remoteMutex);
        auto remote = m_remoteDevices.find(entry.deviceKey);
        if (remote != m_remoteDevices.end()) {
            // Address and port alone are not enough, since several channels can belong to one
            // remote device; channelNo tells them apart.
            for (const auto& item : channels) {
                const auto* channel = static_cast<const ChannelVideoIn*>(item.get());
                if (channel->deviceIp == remote->second.ip && channel->devicePort == remote->second.port &&
                    channel->channelNo == entry.channelNo) {
                    found = channel;
                    entry.index = channel->id;
                    break;
                }
            }
        }
    }
    // Directory entries bring their own name and pass false. Input-group members pass true and get
    // the channel's name, or an empty one when unresolved.
    if (takeName)
        entry.name = found ? found->name : std::string();
}

// Walks the device's directory with an explicit stack and one reused entry array. A group's code
// doubles as the path for querying it, the root's "." standing for the empty path. Whatever was
// gathered is returned when the walk ends early.
tagOrgGroup CNetDevice::BuildDirectoryGroup(long handle, const ChannelList& channels)
{
    tagOrgGroup root;
    root.code = ".";
    std::unique_ptr<VQ_VIDEOIN_DIR_ENTRY[]> entries(new (std::nothrow) VQ_VIDEOIN_DIR_ENTRY[kMaxDirectoryEntries]);
    if (!entries) {
        Foundation::Log(Foundation::LogLevel::Error, "new(std::nothrow) VQ_VIDEOIN_DIR_ENTRY[nMaxCount] failed\n");
        return root;
    }

    // Depth first over the sub-directories, while no stop is requested.
    struct Frame {
        tagOrgGroup* group;
        int depth;
    };
    // Frames point into the tree under root, so results are attached in place without copying
    // groups.
    std::vector<Frame> pending{{&root, 0}};
    int queries = 0;
    // The stop flag is read between queries, so a query under way is still waited for.
    while (!pending.empty() && !m_stop) {
        // Query 4096 is still made; the next one ends the walk and the groups still pending stay
        // empty.
        if (++queries > kMaxDirectoryQueries) {
            Log(LogLevel::Info,
                "[Debug GroupTree] [CNetDevice::QueryVideoInDirectory] more than %d directories, walk ended. "
                "DevID: %ld",
                kMaxDirectoryQueries, handle);
            break;
        }
        Frame frame = pending.back();
        // Taken from the back; as sub-groups are pushed in reverse, index 0 is visited before
        // index 1.
        pending.pop_back();
        tagOrgGroup& group = *frame.group;
        // Without this case the codes of the root's children would start with two dots.
        const std::string path = group.code == "." ? std::string() : group.code;

        std::memset(entries.get(), 0, sizeof(VQ_VIDEOIN_DIR_ENTRY) * kMaxDirectoryEntries);
        for (int i = 0; i < kMaxDirectoryEntries; ++i) {
            entries[i].dwSize = sizeof(VQ_VIDEOIN_DIR_ENTRY);
            entries[i].stChannel.dwSize = sizeof(VQ_VIDEOIN_DIR_CHANNEL);
            entries[i].stSubDir.dwSize = sizeof(VQ_VIDEOIN_DIR_SUBDIR);
        }
        VQ_IN_VIDEOIN_DIRECTORY in;
        in.dwSize = sizeof in;
        // Points into path, which must therefore outlive the call below.
        in.pszPath = path.c_str();
        in.bWithChannels = 1;
        VQ_OUT_VIDEOIN_DIRECTORY out;
        std::memset(&out, 0, sizeof out);
        out.dwSize = sizeof out;
        out.pEntries = entries.get();
        out.nMaxCount = kMaxDirectoryEntries;
        // On failure this group stays empty and the walk goes on with the remaining ones.
        if (!VQNET_QueryVideoInDirectory(handle, &in, &out, 30000))
            continue;

        const int count = std::min(std::max(out.nRetCount, 0), kMaxDirectoryEntries);
        int subDirectories = 0;
        for (int i = 0; i < count; ++i) {
            const VQ_VIDEOIN_DIR_ENTRY& entry = entries[i];
            if (entry.nType == VQ_VIDEOIN_ENTRY_SUBDIR) {
                tagOrgGroup sub;
                sub.name = FixedText(entry.stSubDir.szName, sizeof entry.stSubDir.szName);
                char code[64];
                // Only sub-directories are counted, so channels between them do not shift the
                // index. Child 2 of the root's first child gets the code
                // .SubDirectorys[0].SubDirectorys[2].
                std::snprintf(code, sizeof code, ".SubDirectorys[%d]", subDirectories++);
                sub.code = path + code;
                group.subGroups.push_back(std::move(sub));
            } else {
                tagOrgChannel channel;
                channel.name = FixedText(entry.stChannel.szName, sizeof entry.stChannel.szName);
                channel.deviceKey = FixedText(entry.stChannel.szDeviceKey, sizeof entry.stChannel.szDeviceKey);
                channel.channelNo = entry.stChannel.nChannel;
                ResolveEntry(channel, channels, false);
                group.channels.push_back(std::move(channel));
            }
        }
        // The root has depth 0, so groups at depth 63 are still queried; their sub-groups are
        // listed but not entered.
        if (frame.depth + 1 >= kMaxDirectoryDepth)
            continue;
        // The sub-groups are complete now, so pointers into them stay valid.
        for (auto it = group.subGroups.rbegin(); it != group.subGroups.rend(); ++it)
            pending.push_back(Frame{&*it, frame.depth + 1});
    }
    return root;
}

// Returns a holder node with one sub-group per configured input group. If a buffer, the query or
// the parse fails, the holder comes back without sub-groups.
tagOrgGroup CNetDevice::BuildVideoInputGroups(long handle, const ChannelList& channels)
{
    tagOrgGroup holder;
    holder.name = VQ_CFG_VIDEO_INPUT_GROUP;
    holder.code = VQ_CFG_VIDEO_INPUT_GROUP;
    std::unique_ptr<char[]> buffer = TextBuffer(kVideoInputGroupBufferLen);
    if (!buffer)
        return holder;
    int error = 0;
    if (!VQNET_GetDevConfig(handle, VQ_CFG_VIDEO_INPUT_GROUP, -1, buffer.get(), kVideoInputGroupBufferLen, &error, 500))
        return holder;
    std::unique_ptr<VQ_CFG_VIDEO_INPUT_GROUP_INFO[]> groups(
        new (std::nothrow) VQ_CFG_VIDEO_INPUT_GROUP_INFO[VQ_MAX_VIDEO_INPUT_GROUPS]);
    if (!groups) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "new(std::nothrow) VQ_CFG_VIDEO_INPUT_GROUP_INFO[nMaxGroupCount] failed\n");
        return holder;
    }
    const uint32_t size = sizeof(VQ_CFG_VIDEO_INPUT_GROUP_INFO) * VQ_MAX_VIDEO_INPUT_GROUPS;
    std::memset(groups.get(), 0, size);
    int count = 0;
    if (!VQNET_ParseDataEx(VQ_CFG_VIDEO_INPUT_GROUP, buffer.get(), groups.get(), size, &count))
        return holder;
    count = std::min(std::max(count, 0), VQ_MAX_VIDEO_INPUT_GROUPS);
    for (int g = 0; g < count; ++g) {
        const VQ_CFG_VIDEO_INPUT_GROUP_INFO& info = groups[g];
        tagOrgGroup group;
        group.name = FixedText(info.szName, sizeof info.szName);
        // Clamped per group, because the count comes from the parsed answer and indexes a fixed
        // array.
        const int members = std::min(std::max(info.nMemberCount, 0), VQ_MAX_VIDEO_INPUT_GROUP_MEMBERS);
        for (int m = 0; m < members; ++m) {
            const VQ_CFG_VIDEO_INPUT_GROUP_MEMBER& member = info.stMembers[m];
            tagOrgChannel channel;
            channel.deviceKey = FixedText(member.szDeviceKey, sizeof member.szDeviceKey);
            channel.channelNo = member.nChannel;
            // The member record supplies just key and number here, so the name is taken from the
            // matching channel.
            ResolveEntry(channel, channels, true);
            group.channels.push_back(std::move(channel));
        }
        holder.subGroups.push_back(std::move(group));
    }
    return holder;
}

} // namespace Nodolink
