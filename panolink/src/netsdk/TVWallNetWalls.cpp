// Walls and scenes of a decoder: the wall list, one wall with its layout,
// lock and scene, scene reads and writes, the wall lock and scene
// notifications.
#include "TVWallNetSDK.h"

#include "../FailedAnswer.h"

#include "MonitorWallConfig.h"
#include "NetLimits.h"
#include "NetLog.h"
#include "NetRecords.h"
#include "ReusedRecords.h"
#include "VendorArray.h"

#include <foundation/Log.h>
#include <toolgrain/Util.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

#include <algorithm>
#include <optional>

using Foundation::LogLevel;
using UTIL::CUtil;

namespace Panolink {

namespace {

// Split mode reported for a block whose split cannot be read.
const int kUnknownSplitMode = 32;

// Asks the device whether it has a wall of this name. A call that fails counts as no such wall, so
// the caller cannot tell the two apart from the result. The log line prints whether the device
// answered, not whether the wall exists.
bool IsTvWallExist(long deviceId, const std::string& name)
{
    VQ_IN_WALL_EXIST in{sizeof(VQ_IN_WALL_EXIST), name.c_str()};
    VQ_OUT_WALL_EXIST out{sizeof(VQ_OUT_WALL_EXIST), 0};
    const bool answered = VQNET_OperateMonitorWall(deviceId, VQ_WALL_OPERATE_GET_EXIST, &in, &out, NetWait::kCall) == 1;
    Foundation::Log(LogLevel::Info,
                    "[Debug][CTVWallNetSDK::IsTvWallExist] return %s, DevID: %ld,tvWallName %s errorCode: [%u].\n",
                    TrueFalse(answered), deviceId, name.c_str(), LastErrorCode());
    return answered && out.bExist != 0;
}

// Asks for the enabled state of one wall by name. Request and answer are lists, used here with one
// entry each, so the state is in stuStates[0]. As in IsTvWallExist, a failed call reads as false
// and the log shows only whether the device answered.
bool IsTvWallEnable(long deviceId, const std::string& name)
{
    VQ_IN_WALL_ENABLE in{};
    in.dwSize = sizeof in;
    in.nCount = 1;
    CUtil::memcpy_x(in.szNames[0], name);
    VQ_OUT_WALL_ENABLE out{};
    out.dwSize = sizeof out;
    out.nCount = 1;
    // The nested state record has a size field of its own, which the zeroing left at 0; the outer
    // size does not cover it.
    out.stuStates[0].dwSize = sizeof out.stuStates[0];
    const bool answered =
        VQNET_OperateMonitorWall(deviceId, VQ_WALL_OPERATE_GET_ENABLE, &in, &out, NetWait::kCall) == 1;
    Foundation::Log(LogLevel::Info,
                    "[Debug][CTVWallNetSDK::IsTvWallEnable] return %s, DevID: %ld,tvWallName %s errorCode: [%u].\n",
                    TrueFalse(answered), deviceId, name.c_str(), LastErrorCode());
    return answered && out.stuStates[0].bEnable != 0;
}

// Reads the lock by wall id, not by name. A wall whose lock cannot be read is reported as
// unlocked.
bool IsTvWallLocked(long deviceId, int tvWallId)
{
    VQ_IN_WALL_LOCK in{sizeof(VQ_IN_WALL_LOCK), tvWallId};
    VQ_OUT_WALL_LOCK out{sizeof(VQ_OUT_WALL_LOCK), 0};
    return VQNET_OperateMonitorWall(deviceId, VQ_WALL_OPERATE_GET_LOCK, &in, &out, NetWait::kCall) && out.bLocked != 0;
}

// The output's state flag and two values of the channel-state query; the
// output stays as it is when the device does not answer.
void ReadOutputState(long deviceId, TVWallOutput_t* output)
{
    VQ_OUTPUT_CHANNEL_STATE state{};
    state.dwSize = sizeof state;
    if (!VQNET_QueryDeviceState(deviceId, VQ_DEVSTATE_OUTPUT_CHANNEL, output->channel, &state, sizeof state, nullptr,
                                NetWait::kCall))
        return;
    output->state = state.bState != 0;
    // bNetworkOutput picks the pair for both values. With a network width of 1920 and a local
    // width of 1280, stateValue1 becomes 1920 when the flag is set and 1280 when it is not.
    output->stateValue1 = state.bNetworkOutput ? state.nNetworkWidth : state.nLocalWidth;
    output->stateValue2 = state.bNetworkOutput ? state.nNetworkHeight : state.nLocalHeight;
}

// Whether an enabled RJ45 interface of the device serves the output channel.
// The 52 KiB answer record is kept between reads: a wall's layout asks once
// per block.
bool IsNetworkOutput(long deviceId, int channel)
{
    ReusedRecords<VQ_NET_INTERFACES> interfaces(1);
    if (!interfaces.ok())
        return false;
    SizeEach(interfaces);
    // A failed query gives the same false as a device without a matching interface.
    if (!VQNET_QueryNetInterfaces(deviceId, interfaces.get(), NetWait::kShortQuery))
        return false;
    const int count = Bounded(interfaces[0].nCount, VQ_MAX_NET_INTERFACES);
    for (int i = 0; i < count; ++i) {
        const VQ_NET_INTERFACE& entry = interfaces[0].stuInterfaces[i];
        // Both ends of the channel range count: an interface with first channel 4 and last channel
        // 7 serves 4 to 7 but not 8. Disabled interfaces and those of another type are passed
        // over, and the first match ends the search.
        if (entry.bEnable && FieldText(entry.szType) == "RJ45" && channel >= entry.nFirstChannel &&
            channel <= entry.nLastChannel)
            return true;
    }
    return false;
}

// Wall query 5492: whether the wall's output numbers show.
bool ReadWallQuery5492(long deviceId, int tvWallId)
{
    VQ_WALL_OUTPUT_NUMBER_STATE state{};
    state.dwSize = sizeof state;
    state.nWallID = tvWallId;
    int returned = 0;
    // A failed query reads as not shown, and of the values a device can return only 1 counts as
    // shown.
    return VQNET_QueryDevConfig(deviceId, VQ_DEVCONFIG_OUTPUT_NUMBER_SHOWN, reinterpret_cast<char*>(&state),
                                sizeof state, &returned, NetWait::kShortQuery) &&
           state.bShown == 1;
}

// One wall of the configuration, with each block's outputs and their state.
TVWallLayout_t LayoutOf(long deviceId, int tvWallId, const AV_CFG_MonitorWall& wall)
{
    // Builds the layout from the configuration record and asks the device for what the record
    // lacks: the state of each output, the network flag of each screen and the wall flag. A query
    // that fails leaves its own value unset or false and does not stop the rest.
    TVWallLayout_t layout;
    layout.tvWallId = tvWallId;
    // The record stores the opposite flag, so 0 there means enabled.
    layout.enabled = wall.bDisable == 0;
    layout.name = FieldText(wall.szName);
    layout.layoutValue1 = wall.nGridColumns;
    layout.layoutValue2 = wall.nGridRows;
    layout.screens.reserve(static_cast<std::size_t>(BlockCount(wall)));
    for (int b = 0; b < BlockCount(wall); ++b) {
        const AV_CFG_MonitorWallBlock& block = wall.stuBlocks[b];
        TVWallScreen_t screen;
        screen.compositeId = FieldText(block.szCompositeID);
        screen.name = FieldText(block.szName);
        screen.blockValue1 = block.nOutputColumns;
        screen.blockValue2 = block.nOutputRows;
        screen.rect = RectOf(block.stuRect);
        screen.outputs.reserve(static_cast<std::size_t>(OutputCount(block)));
        // Each output costs one state query, and the first one also an interface query: a block
        // with 4 outputs makes 5 calls. A large wall therefore takes time in proportion to its
        // outputs.
        for (int k = 0; k < OutputCount(block); ++k) {
            TVWallOutput_t output;
            output.name = FieldText(block.stuOutputs[k].szName);
            output.channel = block.stuOutputs[k].nChannel;
            ReadOutputState(deviceId, &output);
            // The channel of the first output decides for the whole screen. A block without
            // outputs keeps the flag's initial value.
            if (k == 0)
                screen.networkOutput = IsNetworkOutput(deviceId, output.channel);
            screen.outputs.push_back(output);
        }
        layout.screens.push_back(std::move(screen));
    }
    layout.wallFlag = ReadWallQuery5492(deviceId, tvWallId);
    return layout;
}

// The source of an enabled window of a scene read: what its record carries,
// completed by the window-source read (the channel name the decoder reports;
// for a local source also all but channel A). pAnswer: the
// read's record (8 KiB), one for all windows of a scene read; the device
// fills it whole when it returns a source.
void ReadSceneSource(long deviceId, int channel, const VQ_SPLIT_WINDOW& record, VQ_SPLIT_SOURCE* pAnswer,
                     WindowSource_t* source)
{
    // Two records describe the same window: own came with the scene, answer is read separately
    // below. The values copied from own first are what remains when that second read fails.
    const VQ_SPLIT_WINDOW_SOURCE& own = record.stuSource;
    source->enabled = true;
    source->channelB = own.nRemoteChannel;
    source->channelA = own.nVideoChannel;
    source->streamType = own.nStreamType;
    // Not taken from the scene record. Only a local source whose read succeeds gets another value
    // here; a remote source keeps 0.
    source->streamOption = 0;
    VQ_SPLIT_SOURCE& answer = *pAnswer;
    // Set on each call, because the record is shared by all windows of the scene read.
    answer.dwSize = sizeof answer;
    int returned = 0;
    // Both conditions matter: a call that works but returns no source would leave the previous
    // window's data in the shared record, and that must not be copied to this window.
    const bool read =
        VQNET_GetSplitSource(deviceId, channel, record.nWindowID, &answer, 1, &returned, NetWait::kCall) &&
        returned >= 1;
    // For a remote source the scene record already holds address, login and region, so the
    // separate read adds nothing but the channel name. An empty name is not copied.
    if (own.bRemoteDevice) {
        source->device.remoteDevice = true;
        source->device.address = FieldText(own.stuRemoteDevice.szIp);
        source->device.port = own.stuRemoteDevice.nPort;
        source->device.user = FieldText(own.stuRemoteDevice.szUser);
        source->device.password = FieldText(own.stuRemoteDevice.szPassword);
        source->region = RectOf(own.stuRegion);
        if (read && answer.szChannelName[0] != '\0')
            source->device.channelName = FieldText(answer.szChannelName);
        return;
    }
    source->device.remoteDevice = false;
    // Without the separate read a local source keeps the channels and the stream type from the
    // scene record, and its address, login and region are not filled.
    if (!read)
        return;
    // These replace the values taken from the scene record above; channelA is left as it was,
    // since the separate read does not supply it here.
    source->channelB = answer.nRemoteChannelID;
    source->streamType = answer.nStreamType;
    source->streamOption = answer.nStreamOption;
    source->region = RectOf(answer.stuRegion);
    source->device.address = FieldText(answer.szIp);
    source->device.port = answer.nPort;
    source->device.user = FieldText(answer.szUser);
    source->device.password = FieldText(answer.szPassword);
    // The name the decoder gives the channel, as for a remote source and as the
    // window-source read gives it: a window keeps its name whichever read saw it last.
    if (answer.szChannelName[0] != '\0')
        source->device.channelName = FieldText(answer.szChannelName);
}

} // namespace

// Gets the block's current split mode from its capabilities. Returns 0 on success; on failure it
// returns -1 and leaves *splitMode alone, and readWallScene then puts in kUnknownSplitMode.
int CTVWallNetSDK::readBlockSplitMode(long deviceId, const std::string& compositeId, int* splitMode)
{
    VQ_SPLIT_CAPS caps{};
    caps.dwSize = sizeof caps;
    if (!VQNET_GetSplitCaps(deviceId, getCompositeChannel(deviceId, compositeId), &caps, NetWait::kCall))
        return -1;
    *splitMode = caps.nCurMode;
    return 0;
}

// Gives one window its source. Returns 0 on success and otherwise the vendor's error code.
int CTVWallNetSDK::writeWindowSource(long deviceId, int channel, int windowId, const WindowSource_t& source)
{
    VQ_SPLIT_SOURCE record{};
    FillSplitSource(source, &record);
    if (VQNET_SetSplitSource(deviceId, channel, windowId, &record, 1, NetWait::kCall))
        return 0;
    // 0 stands for success in the return value, so a failure for which the vendor reports code 0
    // is returned as -1.
    const int code = VQNET_GetLastError();
    return code != 0 ? code : -1;
}

// Reads a wall in two rounds: the capabilities say how many blocks and windows to make room for,
// then the scene is read into that room. Each block is afterwards completed with its split mode,
// window sources and captions. Scenes are appended to what the vector holds. The -1 returns all
// come before the first append; a split mode or source that cannot be read later does not fail the
// whole read.
int CTVWallNetSDK::readWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t>* scenes)
{
    VQ_IN_MONITORWALL_SCENE in{sizeof(VQ_IN_MONITORWALL_SCENE), tvWallId};
    VQ_OUT_MONITORWALL_SCENE_CAPS caps{};
    caps.dwSize = sizeof caps;
    if (!VQNET_GetMonitorWallSceneCaps(deviceId, &in, &caps, NetWait::kCall))
        return -1;

    // Room for every block the device reports (as far as its answer can
    // list them); windows only for the blocks that are read out, all in one
    // block of records kept between reads.
    const int blockCount = Bounded(caps.nMaxSplitSceneCount, NetRoom::kSceneBlocks);
    VendorArray<VQ_SPLIT_SCENE> blocks(blockCount);
    if (!blocks.ok()) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "new(std::nothrow) VQ_SPLIT_SCENE[stuOutParam.stuScene.nMaxSplitSceneCount] failed\n");
        return -1;
    }
    // Summed first because one allocation serves all blocks: window limits of 4, 0 and 9 give 13
    // records.
    std::size_t windowCount = 0;
    for (int i = 0; i < std::min(blockCount, NetRoom::kBlocks); ++i)
        windowCount += static_cast<std::size_t>(Bounded(caps.nMaxWndCount[i], NetRoom::kWindows));
    ReusedRecords<VQ_SPLIT_WINDOW> windows(windowCount);
    if (!windows.ok()) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "new(std::nothrow) VQ_SPLIT_WINDOW[stuSplit.nMaxWndCount] failed\n");
        return -1;
    }
    // The records are kept between reads and may hold an earlier scene, so they are prepared again
    // before the device gets them.
    SizeWindowRecords(windows.get(), windowCount);
    std::size_t firstWindow = 0;
    for (int i = 0; i < blockCount; ++i) {
        VQ_SPLIT_SCENE& block = blocks[i];
        block.dwSize = sizeof block;
        // Blocks from index kBlocks on are passed to the device without window room. They count in
        // the room for blocks but are not read out below.
        block.nMaxWndCount = i < NetRoom::kBlocks ? Bounded(caps.nMaxWndCount[i], NetRoom::kWindows) : 0;
        // Each block gets its own stretch of the shared records. With limits of 4, 0 and 9 the
        // first starts at 0, the second gets null and the third starts at 4. The null also keeps
        // an empty last block from indexing one past the end. The limits must be bounded here
        // exactly as in the sum above, or the stretches would overrun the allocation.
        block.pWindows = block.nMaxWndCount > 0 ? &windows[firstWindow] : nullptr;
        firstWindow += static_cast<std::size_t>(block.nMaxWndCount);
    }
    VQ_OUT_MONITORWALL_GET_SCENE out{};
    out.dwSize = sizeof out;
    out.stuScene.dwSize = sizeof out.stuScene;
    out.stuScene.stuWall.dwSize = sizeof out.stuScene.stuWall;
    // The block records point into windows, so both arrays have to stay alive until the loop below
    // has copied everything out.
    out.stuScene.pSplitScenes = blocks.get();
    out.stuScene.nMaxSplitSceneCount = blockCount;
    if (!VQNET_GetMonitorWallScene(deviceId, &in, &out, NetWait::kCall))
        return -1;

    // The answer is built in place: a window's entry holds a dozen texts.
    const int returned = Bounded(out.stuScene.nRetSplitSceneCount, std::min(blockCount, NetRoom::kBlocks));
    scenes->reserve(scenes->size() + static_cast<std::size_t>(returned));
    VQ_SPLIT_SOURCE sourceAnswer{};
    for (int i = 0; i < returned; ++i) {
        const VQ_SPLIT_SCENE& block = blocks[i];
        TVWallScene_t& scene = scenes->emplace_back();
        scene.compositeId = FieldText(block.szCompositeID);
        // Comes from the scene record, while splitMode comes from a separate query; a block can
        // thus be known as free while its split mode is reported as unknown.
        scene.freeLayout = block.nSplitMode == VQ_SPLIT_MODE_FREE;
        if (readBlockSplitMode(deviceId, scene.compositeId, &scene.splitMode) != 0)
            scene.splitMode = kUnknownSplitMode;
        const int channel = getCompositeChannel(deviceId, scene.compositeId);
        // Hides the outer total and counts this block's windows only. It cannot exceed the room
        // the block was given, so a block with a null pWindows never enters the loop.
        const int windowCount = Bounded(block.nRetWndCount, block.nMaxWndCount);
        scene.windows.reserve(static_cast<std::size_t>(windowCount));
        for (int k = 0; k < windowCount; ++k) {
            const VQ_SPLIT_WINDOW& record = block.pWindows[k];
            WindowInfo_t& window = scene.windows.emplace_back();
            window.windowId = record.nWindowID;
            window.name = FieldText(record.szWndName);
            window.zOrder = record.nZOrder;
            window.rect = RectOf(record.stuRect);
            // A window without an enabled source keeps its default source and costs no call to the
            // device.
            if (record.stuSource.bEnable)
                ReadSceneSource(deviceId, channel, record, &sourceAnswer, &window.source);
        }
        readSplitCaptions(deviceId, scene.compositeId, &scene.captions);
    }
    return 0;
}

// Reads the wall and wraps the result in an event, both for getTVWallScene and for the read-back
// in setTVWallScene. It sets no request id; a caller that has one adds it afterwards.
ITVWall::GetTVWallSceneEvent CTVWallNetSDK::sceneAnswer(long deviceId, int tvWallId)
{
    auto event = FailedAnswer<ITVWall::GetTVWallSceneEvent>(Asked::Wall(deviceId, tvWallId), 0);
    if (readWallScene(deviceId, tvWallId, &event.scenes) != 0) {
        event.errorCode = LastErrorCode();
        event.scenes.clear();
        // Tells the receiver that the empty list means the scenes could not be read, not that the
        // wall is empty.
        event.scenesKnown = false;
        return event;
    }
    event.success = true;
    return event;
}

// Reads the configuration once and answers with all its walls. Unlike getSingleTVWall it makes no
// further queries for output states, lock or scenes.
int CTVWallNetSDK::getTVWallLayout(long deviceId)
{
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK*, long deviceId) {
            auto event = FailedAnswer<ITVWall::GetTVWallInfoEvent>(Asked::Device(deviceId), 0);
            MonitorWallRead read = ReadMonitorWall(deviceId, NetWait::kWallConfig, "getTVWallLayout");
            switch (read.outcome) {
            case MonitorWallRead::kNoRecordMemory:
                Foundation::Log(
                    LogLevel::Info,
                    "[Debug][CTVWallNetSDK::getTVWallLayout] new AV_CFG_MonitorWall failed! \t DevID: %ld.\n",
                    deviceId);
                return event;
            case MonitorWallRead::kParsed:
                event.success = true;
                AppendWalls(read.walls, &event.walls);
                return event;
            case MonitorWallRead::kBadText:
                // The device did answer, so unusable text counts as a success with no walls added,
                // not as a failed read.
                event.success = true;
                return event; // no walls
            // Takes the failed read and also the missing text memory, which getSingleTVWall treats
            // separately.
            default:
                event.errorCode = LastErrorCode();
                return event;
            }
        },
        deviceId);
}

int CTVWallNetSDK::getTVWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t>)
{
    // The scenes the caller holds are not needed: the device's are read.
    return m_tasks.Post(
        this, [](CTVWallNetSDK* self, long deviceId, int tvWallId) { return self->sceneAnswer(deviceId, tvWallId); },
        deviceId, tvWallId);
}

// Turns the scenes into vendor records and writes the whole wall with one call. NoMemory means
// that the vendor was not called, so there is no error code to read; after Refused the caller can
// fetch one.
CTVWallNetSDK::SceneWrite CTVWallNetSDK::writeWallScene(long deviceId, int tvWallId,
                                                        const std::vector<TVWallScene_t>& scenes)
{
    const int count = static_cast<int>(scenes.size());
    VendorArray<VQ_SPLIT_SCENE> blocks(count);
    if (!blocks.ok()) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "new(std::nothrow) VQ_SPLIT_SCENE[stuInParam.stuScene.nMaxSplitSceneCount] failed\n");
        return SceneWrite::NoMemory;
    }
    // Kept outside the loop because each block record holds a pointer into its array until the
    // write has returned.
    std::vector<VendorArray<VQ_SPLIT_WINDOW>> windows(count);
    for (int i = 0; i < count; ++i) {
        const TVWallScene_t& scene = scenes[i];
        VQ_SPLIT_SCENE& block = blocks[i];
        block.dwSize = sizeof block;
        CUtil::memcpy_x(block.szCompositeID, 128, scene.compositeId);
        // Written as free whatever scene.freeLayout and scene.splitMode say, since each window is
        // sent as a record of its own.
        block.nSplitMode = VQ_SPLIT_MODE_FREE;
        block.nMaxWndCount = static_cast<int>(scene.windows.size());
        // On a write the array is full, so room and used count are equal: 3 windows give 3 and 3.
        // The block counts of the scene follow the same pattern.
        block.nRetWndCount = block.nMaxWndCount;
        windows[i] = VendorArray<VQ_SPLIT_WINDOW>(scene.windows.size());
        if (!windows[i].ok()) {
            Foundation::Log(Foundation::LogLevel::Error,
                            "new(std::nothrow) VQ_SPLIT_WINDOW[pScene->nMaxWndCount] failed\n");
            return SceneWrite::NoMemory;
        }
        for (std::size_t k = 0; k < scene.windows.size(); ++k)
            FillSceneWindow(scene.windows[k], &windows[i][k]);
        block.pWindows = windows[i].get();
    }
    VQ_IN_MONITORWALL_SET_SCENE in{};
    in.dwSize = sizeof in;
    in.nWallID = tvWallId;
    in.stuScene.dwSize = sizeof in.stuScene;
    in.stuScene.stuWall.dwSize = sizeof in.stuScene.stuWall;
    in.stuScene.pSplitScenes = blocks.get();
    in.stuScene.nMaxSplitSceneCount = count;
    in.stuScene.nRetSplitSceneCount = count;
    VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
    return VQNET_SetMonitorWallScene(deviceId, &in, &out, NetWait::kCall) == 1 ? SceneWrite::Written
                                                                               : SceneWrite::Refused;
}

// Replaces the scene of a wall in three steps: write the windows, set the source of each enabled
// one, read the wall back. The answer therefore shows what the device now holds, not a copy of
// what was asked.
int CTVWallNetSDK::setTVWallScene(long deviceId, int tvWallId, std::vector<TVWallScene_t> scenes,
                                  unsigned requestId)
{
    // The wall is written over: after every request about its blocks asked
    // before, and before every one asked after.
    return m_tasks.PostRequest(
        SceneLanes(deviceId, tvWallId, scenes), BlockLanesOf(deviceId), requestId, this,
        [](CTVWallNetSDK* self, long deviceId, int tvWallId, const std::vector<TVWallScene_t>& scenes,
           unsigned requestId) {
            // One block record per scene, each with its windows; none clears the wall.
            const SceneWrite written = self->writeWallScene(deviceId, tvWallId, scenes);
            // Nothing reached the device, so the task ends without a read-back and reports the
            // scenes as unknown.
            if (written == SceneWrite::NoMemory) {
                auto failure =
                    FailedAnswer<ITVWall::GetTVWallSceneEvent>(Asked::Wall(deviceId, tvWallId, requestId), 0);
                failure.scenesKnown = false;
                return failure;
            }
            // Saved before the read-back, whose own vendor calls could replace the last error.
            const unsigned errorCode = written == SceneWrite::Written ? 0 : LastErrorCode();

            // The scene's windows are open: now their sources.
            if (written == SceneWrite::Written)
                for (const TVWallScene_t& scene : scenes) {
                    // Looked up once per scene, as its windows share the block's channel.
                    const int channel = self->getCompositeChannel(deviceId, scene.compositeId);
                    for (const WindowInfo_t& window : scene.windows)
                        if (window.source.enabled)
                            self->writeWindowSource(deviceId, channel, window.windowId, window.source);
                }
            // A refused write is answered with the scene the wall kept.
            ITVWall::GetTVWallSceneEvent answer = self->sceneAnswer(deviceId, tvWallId);
            // sceneAnswer builds its event without a request id, so the caller's is filled in
            // here.
            answer.requestId = requestId;
            // The read-back may have succeeded and marked the answer so. The refused write
            // overrides that and puts in its own error code, while the scenes that were read stay
            // in the answer.
            if (written != SceneWrite::Written) {
                answer.success = false;
                answer.errorCode = errorCode;
            }
            return answer;
        },
        deviceId, tvWallId, scenes, requestId);
}

// Subscribes to the scene notifications of one wall and only logs the outcome. It uses Attach and
// not AttachUnlessHeld, so unlike attachWindowTour it does not look for a subscription already
// held.
int CTVWallNetSDK::attachOnTVWall(long deviceId, int tvWallId)
{
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK* self, long deviceId, int tvWallId) {
            unsigned errorCode = 0;
            // A notification that comes before the handle is recorded waits
            // for the attach to answer.
            const long handle = self->m_wallNotifications.Attach(WallSubscription{deviceId, tvWallId}, [&] {
                // self travels as a raw pointer to the notification, so this object has to outlive
                // the subscription.
                VQ_IN_ATTACH_WALL_SCENE in{sizeof(VQ_IN_ATTACH_WALL_SCENE), tvWallId, &onWallSceneNotify, self};
                VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
                const long attached = VQNET_AttachMonitorWallScene(deviceId, &in, &out, NetWait::kCall);
                // Saved inside the callback, next to the call it belongs to, for the log line
                // after the table has taken the handle.
                errorCode = LastErrorCode();
                return attached;
            });
            Foundation::Log(
                LogLevel::Info,
                "[Debug][CTVWallNetSDK::attachOnTVWall] return %s, DevID: %ld,tvwallId %d errorCode: [%u].\n",
                TrueFalse(handle > 0), deviceId, tvWallId, errorCode);
        },
        deviceId, tvWallId);
}

// Takes one matching subscription out of the table and then detaches it by its handle, outside the
// table call.
int CTVWallNetSDK::detachOnTVWall(long deviceId, int tvWallId)
{
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK* self, long deviceId, int tvWallId) {
            const long handle = self->m_wallNotifications.TakeFirst(
                [&](const WallSubscription& s) { return s.deviceId == deviceId && s.tvWallId == tvWallId; });
            // 0 means that no subscription for this wall was held, so there is nothing to detach
            // or to log.
            if (handle == 0)
                return;
            const bool detached = VQNET_DetachMonitorWallScene(handle) == 1;
            Foundation::Log(
                LogLevel::Info,
                "[Debug][CTVWallNetSDK::detachOnTVWall] return %s, DevID: %ld,tvwallId %d errorCode: [%u].\n",
                TrueFalse(detached), deviceId, tvWallId, LastErrorCode());
        },
        deviceId, tvWallId);
}

// Collects one wall step by step: usable, locked, layout, scenes. success and wallUsable answer
// different questions: a missing or disabled wall gives success true with wallUsable false and
// ends the task before the larger reads. Running out of text memory is the one path that yields no
// event at all.
int CTVWallNetSDK::getSingleTVWall(long deviceId, int tvWallId, std::string tvWallName, unsigned requestId)
{
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK* self, long deviceId, int tvWallId, const std::string& tvWallName,
           unsigned requestId) -> std::optional<ITVWall::GetSingleTVWallEvent> {
            ITVWall::GetSingleTVWallEvent event;
            event.deviceId = deviceId;
            event.tvWallId = tvWallId;
            event.requestId = requestId;
            // Starts as a success, unlike the other answers here; only missing record memory or a
            // failed configuration read takes it back.
            event.success = true;

            // A named wall must exist on the device and be enabled.
            event.wallUsable = tvWallName.empty() || IsTvWallExist(deviceId, tvWallName);
            if (!event.wallUsable)
                return event;
            // An empty name skips both checks without a call to the device, and the wall counts as
            // usable.
            event.wallUsable = tvWallName.empty() || IsTvWallEnable(deviceId, tvWallName);
            if (!event.wallUsable)
                return event;
            event.locked = IsTvWallLocked(deviceId, tvWallId);

            {
                MonitorWallRead read = ReadMonitorWall(deviceId, NetWait::kCall, "getSingleTVWall");
                switch (read.outcome) {
                case MonitorWallRead::kNoTextMemory:
                    return std::nullopt;
                case MonitorWallRead::kNoRecordMemory:
                    Foundation::Log(Foundation::LogLevel::Error,
                                    "[Debug][CTVWallNetSDK::getSingleTVWall] new AV_CFG_MonitorWall failed! \t "
                                    "DevID: %ld,tvwallId: %d.\n",
                                    deviceId, tvWallId);
                    Foundation::Log(LogLevel::Info,
                                    "[Debug][CTVWallNetSDK::getSingleTVWall] new AV_CFG_MonitorWall failed! \t DevID: "
                                    "%ld,tvwallId: %d.\n",
                                    deviceId, tvWallId);
                    event.success = false;
                    return event;
                case MonitorWallRead::kReadFailed:
                    // Leaves the switch and not the task: the scenes are still read, so a failed
                    // answer can carry them without a layout.
                    event.success = false;
                    break;
                case MonitorWallRead::kBadText:
                    break;
                case MonitorWallRead::kParsed:
                    // The wall id is the index into the records, so the range is checked before
                    // the access. An id of -1 or kWalls, or a wall without blocks, leaves the
                    // layout at its default.
                    if (tvWallId >= 0 && tvWallId < NetRoom::kWalls && read.walls[tvWallId].nBlockCount > 0)
                        event.layout = LayoutOf(deviceId, tvWallId, read.walls[tvWallId]);
                    break;
                }
            } // the wall records are freed here

            // Comes before the scene read because readWallScene and readBlockSplitMode turn
            // composite ids into channels, and the refresh lets them work with the device's
            // current ones.
            self->refreshCompositeChannels(deviceId);
            // A failed scene read is logged but does not change success; the event goes out with
            // the layout and lock found so far.
            if (self->readWallScene(deviceId, tvWallId, &event.scenes) != 0) {
                Foundation::Log(Foundation::LogLevel::Warning,
                                "[Debug GetSingleTVWall][CTVWallNetSDK::getSingleTVWall] GetTVWallScene failed! "
                                "DevID: %ld,tvwallId: %d\n",
                                deviceId, tvWallId);
                Foundation::Log(LogLevel::Info,
                                "[Debug GetSingleTVWall] [CTVWallNetSDK::getSingleTVWall] GetTVWallScene failed! "
                                "DevID: %ld,tvwallId: %d\n",
                                deviceId, tvWallId);
            }
            return event;
        },
        deviceId, tvWallId, tvWallName, requestId);
}

// Locks or unlocks a wall and answers with the lock event.
int CTVWallNetSDK::setTVWallLock(long deviceId, int tvWallId, bool lock)
{
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK*, long deviceId, int tvWallId, bool lock) {
            VQ_IN_WALL_SET_LOCK in{sizeof(VQ_IN_WALL_SET_LOCK), tvWallId, lock ? 1 : 0, 0};
            VQ_OUT_RESULT out{sizeof(VQ_OUT_RESULT)};
            auto event = FailedAnswer<ITVWall::GetTvWallLockEvent>(Asked::Wall(deviceId, tvWallId), 0);
            // Holds the state that was asked for, also after a refusal, so a receiver has to look
            // at success before relying on it.
            event.locked = lock;
            event.success = VQNET_OperateMonitorWall(deviceId, VQ_WALL_OPERATE_SET_LOCK, &in, &out, NetWait::kCall);
            if (!event.success)
                event.errorCode = LastErrorCode();
            return event;
        },
        deviceId, tvWallId, lock);
}

} // namespace Panolink
