// Walls and scenes: capacities, scene read and write, wall state by name,
// the composite-channel list, output numbers, network interfaces, the clock
// and wall-scene subscriptions.
#include "SplitOps.h"
#include "WallRecords.h"

#include <vqnetsdk/VqNetWall.h>

#include <algorithm>

using namespace vqnet;
using velmora::sim::SimDateTime;
using velmora::sim::SimNoticeKind;
using velmora::sim::SimSubscription;

namespace {

// A wall ID is the wall's position in the decoder's list, so this test must come before walls is
// indexed. With 2 walls, 0 and 1 pass while -1 and 2 are refused.
bool wallExists(const SimEdit& e, int wall)
{
    return wall >= 0 && wall < static_cast<int>(e.dec.walls.size());
}

} // namespace

// Reports how many windows each block of a wall may hold, as wallops::windowLimit gives it. Entry
// i belongs to block i of the wall.
VQNET_API int VQNET_GetMonitorWallSceneCaps(long lLoginId, const VQ_IN_MONITORWALL_SCENE* pInParam,
                                            VQ_OUT_MONITORWALL_SCENE_CAPS* pOutParam, int nWaitTime)
{
    return readWalls("VQNET_GetMonitorWallSceneCaps", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !sized(pOutParam))
            return SimStatus::InvalidParam;
        if (!wallExists(e, pInParam->nWallID))
            return SimStatus::NoSuchObject;
        const auto& blocks = e.dec.walls[pInParam->nWallID].blocks;
        // Zeroed first so that entries past the wall's last block read as 0 and not as an old
        // limit.
        std::memset(pOutParam->nMaxWndCount, 0, sizeof pOutParam->nMaxWndCount);
        const int n = std::min<int>(static_cast<int>(blocks.size()), VQ_MAX_SCENE_BLOCKS);
        for (int i = 0; i < n; ++i)
            pOutParam->nMaxWndCount[i] = wallops::windowLimit(blocks[i]);
        pOutParam->nMaxSplitSceneCount = n;
        return SimStatus::Ok;
    });
}

// Reads a whole wall: its description, then one split scene per block. Checks come first and run
// from the outer record inwards, so a refused call has written nothing.
VQNET_API int VQNET_GetMonitorWallScene(long lLoginId, const VQ_IN_MONITORWALL_SCENE* pInParam,
                                        VQ_OUT_MONITORWALL_GET_SCENE* pOutParam, int nWaitTime)
{
    return readWalls("VQNET_GetMonitorWallScene", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !sized(pOutParam) || !sized(&pOutParam->stuScene))
            return SimStatus::InvalidParam;
        VQ_MONITORWALL_SCENE& scene = pOutParam->stuScene;
        if (!validArray(scene.pSplitScenes, scene.nMaxSplitSceneCount))
            return SimStatus::InvalidParam;
        // Each split scene up to the capacity must be prepared, even those beyond the wall's block
        // count: with room for 8 and a wall of 4 blocks, a wrong size in the eighth still refuses
        // the call.
        for (int i = 0; i < scene.nMaxSplitSceneCount; ++i)
            if (!sceneWindowsSized(scene.pSplitScenes[i]))
                return SimStatus::InvalidParam;
        if (!wallExists(e, pInParam->nWallID))
            return SimStatus::NoSuchObject;
        const SimWall& wall = e.dec.walls[pInParam->nWallID];
        // The wall description's size is set here and not checked, in contrast to the scene
        // records. Its block array is optional, since fillWallDescription takes a null pBlocks as
        // no room.
        scene.stuWall.dwSize = sizeof(scene.stuWall);
        fillWallDescription(wall, &scene.stuWall);
        // Both arrays share one index, so pSplitScenes[i] describes wall.blocks[i]; a shorter
        // array loses the last blocks.
        const int n = std::min(static_cast<int>(wall.blocks.size()), scene.nMaxSplitSceneCount);
        for (int i = 0; i < n; ++i)
            fillScene(wall.blocks[i], &scene.pSplitScenes[i]);
        scene.nRetSplitSceneCount = n;
        return SimStatus::Ok;
    });
}

// Turns the caller's scene into blocks and hands them to wallops::writeScene in one go. The list
// is complete before the decoder is touched, so a bad record in the third scene leaves the first
// two unapplied.
VQNET_API int VQNET_SetMonitorWallScene(long lLoginId, const VQ_IN_MONITORWALL_SET_SCENE* pInParam,
                                        VQ_OUT_RESULT* pOutParam, int nWaitTime)
{
    return editWalls("VQNET_SetMonitorWallScene", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !sized(&pInParam->stuScene) || !optionalResult(pOutParam))
            return SimStatus::InvalidParam;
        const VQ_MONITORWALL_SCENE& scene = pInParam->stuScene;
        // On a write the nRet counts say how many entries to take and the nMax counts bound them:
        // a count of 5 with a capacity of 4 is refused, and validArray turns away a negative
        // count.
        const int count = scene.nRetSplitSceneCount;
        if (count > scene.nMaxSplitSceneCount || !validArray(scene.pSplitScenes, count))
            return SimStatus::InvalidParam;
        std::vector<SimBlock> blocks;
        for (int i = 0; i < count; ++i) {
            const VQ_SPLIT_SCENE& s = scene.pSplitScenes[i];
            if (!sceneWindowsSized(s) || s.nRetWndCount < 0 || s.nRetWndCount > s.nMaxWndCount)
                return SimStatus::InvalidParam;
            // The block carries its ID, split mode and windows; other members, such as its
            // rectangle and outputs, keep their defaults because the scene record isn't read for
            // them.
            SimBlock b;
            b.id = fieldText(s.szCompositeID);
            b.splitMode = s.nSplitMode;
            for (int k = 0; k < s.nRetWndCount; ++k)
                b.windows.push_back(windowOf(s.pWindows[k]));
            blocks.push_back(std::move(b));
        }
        return wallops::writeScene(e, pInParam->nWallID, blocks);
    });
}

VQNET_API int VQNET_OperateMonitorWall(long lLoginId, int nType, void* pInParam, void* pOutParam, int nWaitTime)
{
    // A type listed here goes through readWalls, so its case below must not change the decoder. A
    // new reading type belongs in this list as well as in the switch.
    const bool reads =
        nType == VQ_WALL_OPERATE_GET_ENABLE || nType == VQ_WALL_OPERATE_GET_EXIST || nType == VQ_WALL_OPERATE_GET_LOCK;
    return operateWalls("VQNET_OperateMonitorWall", lLoginId, nWaitTime, reads, [&](SimEdit& e) {
        auto& walls = e.dec.walls;
        switch (nType) {
        case VQ_WALL_OPERATE_GET_ENABLE: {
            const auto* in = static_cast<const VQ_IN_WALL_ENABLE*>(pInParam);
            auto* out = static_cast<VQ_OUT_WALL_ENABLE*>(pOutParam);
            if (!sized(in) || !sized(out) || in->nCount < 0 || in->nCount > VQ_MAX_WALL_NAMES)
                return SimStatus::InvalidParam;
            // The sizes are checked in a pass of their own, so an unprepared entry refuses the
            // call before any state has been written.
            for (int i = 0; i < in->nCount; ++i)
                if (!sized(&out->stuStates[i]))
                    return SimStatus::InvalidParam;
            for (int i = 0; i < in->nCount; ++i) {
                const std::string name = fieldText(in->szNames[i]);
                auto it = std::find_if(walls.begin(), walls.end(), [&](const SimWall& w) { return w.name == name; });
                // A name that matches no wall is answered as not enabled and is no error;
                // GET_EXIST can tell it from a disabled wall. If two walls share the name, the
                // first decides.
                out->stuStates[i].bEnable = it != walls.end() && !it->disabled;
                setField(out->stuStates[i].szName, name);
            }
            out->nCount = in->nCount;
            return SimStatus::Ok;
        }
        case VQ_WALL_OPERATE_GET_EXIST: {
            const auto* in = static_cast<const VQ_IN_WALL_EXIST*>(pInParam);
            auto* out = static_cast<VQ_OUT_WALL_EXIST*>(pOutParam);
            if (!sized(in) || !sized(out) || !in->pszName)
                return SimStatus::InvalidParam;
            const std::string name = in->pszName;
            out->bExist = std::any_of(walls.begin(), walls.end(), [&](const SimWall& w) { return w.name == name; });
            return SimStatus::Ok;
        }
        case VQ_WALL_OPERATE_GET_LOCK: {
            const auto* in = static_cast<const VQ_IN_WALL_LOCK*>(pInParam);
            auto* out = static_cast<VQ_OUT_WALL_LOCK*>(pOutParam);
            if (!sized(in) || !sized(out))
                return SimStatus::InvalidParam;
            if (!wallExists(e, in->nWallID))
                return SimStatus::NoSuchObject;
            out->bLocked = walls[in->nWallID].locked ? 1 : 0;
            return SimStatus::Ok;
        }
        case VQ_WALL_OPERATE_SET_LOCK: {
            const auto* in = static_cast<const VQ_IN_WALL_SET_LOCK*>(pInParam);
            // The cast lets optionalResult check the untyped pointer; a null is accepted and
            // nothing is written to the record.
            if (!sized(in) || !optionalResult(static_cast<VQ_OUT_RESULT*>(pOutParam)))
                return SimStatus::InvalidParam;
            if (!wallExists(e, in->nWallID))
                return SimStatus::NoSuchObject;
            walls[in->nWallID].locked = in->bLock != 0;
            return SimStatus::Ok;
        }
        default:
            return SimStatus::Unsupported;
        }
    });
}

// Answers two commands through one raw buffer, which nCommand gives its meaning: an array of
// channel records or a single state record. Other commands return Unsupported.
VQNET_API int VQNET_QueryDevConfig(long lLoginId, int nCommand, char* pBuf, int nBufLen, int* pRetLen, int nWaitTime)
{
    const int wait = nWaitTime;
    return readWalls("VQNET_QueryDevConfig", lLoginId, wait, [&](SimEdit& e) {
        if (!pBuf || nBufLen < 0)
            return SimStatus::InvalidParam;
        if (nCommand == VQ_DEVCONFIG_COMPOSITE_CHANNELS) {
            auto* records = reinterpret_cast<VQ_COMPOSITE_CHANNEL*>(pBuf);
            // Counts whole records by integer division: with records of 100 bytes, a buffer of 250
            // has room for 2 and the last 50 bytes are left alone. A buffer shorter than one
            // record gives an Ok answer with no entries.
            const int room = nBufLen / static_cast<int>(sizeof(VQ_COMPOSITE_CHANNEL));
            // Each record that fits must carry its size beforehand, including those that stay
            // unused. The filling below doesn't set dwSize, so the caller's value remains.
            for (int i = 0; i < room; ++i)
                if (!sized(&records[i]))
                    return SimStatus::InvalidParam;
            int n = 0;
            for (const auto& w : e.dec.walls)
                for (const auto& b : w.blocks) {
                    // The break leaves just the inner loop; for the walls that follow, this test
                    // stops at their first block, so n never passes room.
                    if (n >= room)
                        break;
                    VQ_COMPOSITE_CHANNEL& r = records[n++];
                    setField(r.szName, b.name);
                    setField(r.szCompositeID, b.id);
                    r.nOutputChannel = wallops::blockChannel(b);
                }
            // The length is optional and counts bytes written, not records, so the caller divides
            // by the record size to get the number of channels.
            if (pRetLen)
                *pRetLen = n * static_cast<int>(sizeof(VQ_COMPOSITE_CHANNEL));
            return SimStatus::Ok;
        }
        if (nCommand == VQ_DEVCONFIG_OUTPUT_NUMBER_SHOWN) {
            auto* state = reinterpret_cast<VQ_WALL_OUTPUT_NUMBER_STATE*>(pBuf);
            if (nBufLen < static_cast<int>(sizeof(*state)) || !sized(state))
                return SimStatus::InvalidParam;
            // The record serves as both question and answer: the wall ID is read from the buffer
            // that receives bShown. The ID is merely checked to exist, as the flag is kept once
            // for the whole decoder.
            if (!wallExists(e, state->nWallID))
                return SimStatus::NoSuchObject;
            state->bShown = e.dec.showOutputNumbers ? 1 : 0;
            if (pRetLen)
                *pRetLen = sizeof(*state);
            return SimStatus::Ok;
        }
        return SimStatus::Unsupported;
    });
}

VQNET_API int VQNET_ControlDevice(long lLoginId, int nType, void* pParam, int nWaitTime)
{
    return editWalls("VQNET_ControlDevice", lLoginId, nWaitTime, [&](SimEdit& e) {
        // The type is tested before pParam is cast, since another control type could bring a
        // different record.
        if (nType != VQ_CTRL_SHOW_OUTPUT_NUMBER)
            return SimStatus::Unsupported;
        const auto* p = static_cast<const VQ_CTRL_OUTPUT_NUMBER*>(pParam);
        if (!sized(p))
            return SimStatus::InvalidParam;
        // This is the same decoder-wide flag that VQNET_QueryDevConfig reports as bShown.
        e.dec.showOutputNumbers = p->bShow != 0;
        return SimStatus::Ok;
    });
}

VQNET_API int VQNET_QueryNetInterfaces(long lLoginId, VQ_NET_INTERFACES* pOutParam, int nWaitTime)
{
    return readWalls("VQNET_QueryNetInterfaces", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pOutParam))
            return SimStatus::InvalidParam;
        // Clears every slot, so interfaces from an earlier, longer answer don't linger past
        // nCount.
        std::memset(pOutParam->stuInterfaces, 0, sizeof pOutParam->stuInterfaces);
        const int n = std::min<int>(static_cast<int>(e.dec.netInterfaces.size()), VQ_MAX_NET_INTERFACES);
        for (int i = 0; i < n; ++i) {
            const auto& src = e.dec.netInterfaces[i];
            VQ_NET_INTERFACE& r = pOutParam->stuInterfaces[i];
            r.bEnable = src.enabled ? 1 : 0;
            setField(r.szName, src.name);
            setField(r.szType, src.type);
            setField(r.szIp, src.ip);
            r.nFirstChannel = src.firstChannel;
            r.nLastChannel = src.lastChannel;
        }
        pOutParam->nCount = n;
        return SimStatus::Ok;
    });
}

// Takes the clock from World::decoderTime and so bypasses readWalls, which is why it makes the
// usual start itself and maps the status to an error here.
VQNET_API int VQNET_QueryDeviceTime(long lLoginId, VQ_NET_TIME* pTime, int nWaitTime)
{
    if (!beginCall("VQNET_QueryDeviceTime", lLoginId, nWaitTime, nullptr))
        return 0;
    // Tested after beginCall, so a call that fails to start is reported as such even when pTime is
    // null too.
    if (!pTime)
        return fail(VQ_ERR_INVALID_PARAM);
    SimDateTime t;
    // The time goes into a local first, so the caller's record keeps its old content when the
    // query fails.
    const SimStatus st = World::instance().decoderTime(lLoginId, &t);
    if (st != SimStatus::Ok)
        return fail(errorOf(st, 0));
    *pTime = VQ_NET_TIME{t.year, t.month, t.day, t.hour, t.minute, t.second};
    return ok();
}

// Registers a callback for one wall's scene notices and returns the handle that
// VQNET_DetachMonitorWallScene takes, or 0 if the start fails. With no decoder edit involved, the
// arguments are checked directly here.
VQNET_API long VQNET_AttachMonitorWallScene(long lLoginId, const VQ_IN_ATTACH_WALL_SCENE* pInParam,
                                            VQ_OUT_RESULT* pOutParam, int nWaitTime)
{
    if (!beginCall("VQNET_AttachMonitorWallScene", lLoginId, nWaitTime, nullptr))
        return 0;
    if (!sized(pInParam) || !pInParam->cbNotify || !optionalResult(pOutParam))
        return fail(VQ_ERR_INVALID_PARAM);
    SimSubscription sub;
    sub.kind = SimNoticeKind::WallScene;
    sub.wall = pInParam->nWallID;
    // The cast switches off type checking between the two function types, so the compiler won't
    // notice if their parameters drift apart; change both together.
    sub.callback = reinterpret_cast<velmora::sim::SimCallback>(pInParam->cbNotify);
    sub.user = pInParam->pUser;
    return subscribeNotices("VQNET_AttachMonitorWallScene", lLoginId, sub);
}

// Takes the attach handle, not the login, and leaves the whole call to unsubscribeNotices, passing
// the name for the world's gates.
VQNET_API int VQNET_DetachMonitorWallScene(long lAttachHandle)
{
    return unsubscribeNotices("VQNET_DetachMonitorWallScene", lAttachHandle);
}
