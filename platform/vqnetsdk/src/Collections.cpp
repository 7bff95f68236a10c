// Stored wall layouts (collections): listing with their full content,
// loading, saving, renaming and deleting, control ids, collection tours and
// their subscriptions.
#include "SplitOps.h"
#include "WallRecords.h"

#include <vqnetsdk/VqNetWall.h>

#include <simworld/RecordBytes.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

using namespace vqnet;
using velmora::sim::SimCollection;
using velmora::sim::clearBetween;
using velmora::sim::SimNoticeKind;
using velmora::sim::SimSubscription;

namespace {

// Every use of a caller's wall number as an index into dec.walls must pass this check first: with
// 2 walls, 0 and 1 pass, while -1 and 2 do not.
bool wallExists(const SimDecoder& dec, int wall)
{
    return wall >= 0 && wall < static_cast<int>(dec.walls.size());
}

bool wallExists(const SimEdit& e, int wall)
{
    return wallExists(e.dec, wall);
}

// The caller's block and output arrays of a collection's layout, if any.
bool layoutSized(const VQ_MONITORWALL_COLLECTION_SCENE& scene)
{
    // Without a block array the caller wants no layout, so neither the scene's size field nor its
    // capacity is looked at.
    if (!scene.pBlocks)
        return true;
    if (!sized(&scene) || scene.nMaxBlockCount < 0)
        return false;
    // The walk goes by the caller's capacities, not by what will be filled, because the number of
    // blocks and outputs to write is not known yet at this point.
    for (int i = 0; i < scene.nMaxBlockCount; ++i) {
        const VQ_MONITORWALL_BLOCK& b = scene.pBlocks[i];
        if (!sized(&b) || !validArray(b.pOutputs, b.nMaxOutputCount))
            return false;
        for (int k = 0; k < b.nMaxOutputCount; ++k)
            if (!sized(&b.pOutputs[k]))
                return false;
    }
    return true;
}

// A list answer clears and writes what it holds: a screen entry's own fields
// and its windows and captions up to their counts, which are all the caller
// reads, not the 32 KiB of every entry (nor the 1 MiB of every collection).
void fillSplit(const SimBlock& b, VQ_COLLECTION_SPLIT* out)
{
    const int windows = std::min<int>(static_cast<int>(b.windows.size()), VQ_MAX_COLLECTION_WINDOWS);
    const int captions = std::min<int>(static_cast<int>(b.captions.size()), VQ_MAX_COLLECTION_OSD);
    // The three ranges go around stuWindows and stuOSD, whose entries are written one by one
    // below. They depend on the order of fields in the struct: a field placed between an array and
    // the next named offset would no longer be cleared.
    clearBetween(out, 0, offsetof(VQ_COLLECTION_SPLIT, stuWindows));
    clearBetween(out, offsetof(VQ_COLLECTION_SPLIT, nWindowCount), offsetof(VQ_COLLECTION_SPLIT, stuOSD));
    clearBetween(out, offsetof(VQ_COLLECTION_SPLIT, bBackground), sizeof *out);
    out->dwSize = sizeof *out;
    out->nSplitMode = b.splitMode;
    for (int i = 0; i < windows; ++i) {
        VQ_COLLECTION_WINDOW& w = out->stuWindows[i];
        // The range clears skipped this array, so each used entry is cleared here; entries past
        // nWindowCount keep their old bytes.
        std::memset(&w, 0, sizeof w);
        w.dwSize = sizeof w;
        w.nWindowID = b.windows[i].id;
        w.stuRect = rectRecord(b.windows[i].rect);
        w.nZOrder = b.windows[i].zOrder;
    }
    out->nWindowCount = windows;
    setField(out->szCompositeID, b.id);
    for (int i = 0; i < captions; ++i) {
        // The sizes of these nested entries are not checked on the way in, so the size is written
        // here instead of being expected from the caller.
        out->stuOSD[i].dwSize = sizeof(VQ_SPLIT_OSD);
        fillCaption(b.captions[i], &out->stuOSD[i]);
    }
    out->nOSDCount = captions;
    out->bBackground = b.backgroundOn ? 1 : 0;
}

// Writes one stored collection into the caller's record. The blocks come from the collection,
// while the wall's name and disabled flag come from the wall as it is now.
void fillCollection(const SimWall& wall, const SimCollection& c, VQ_MONITORWALL_COLLECTION* out)
{
    // Keep the caller's layout arrays; every field of the record's own is
    // written here, the screen entries up to their count.
    VQ_MONITORWALL_BLOCK* blocks = out->stuScene.pBlocks;
    const int maxBlocks = out->stuScene.nMaxBlockCount;
    clearBetween(out, 0, offsetof(VQ_MONITORWALL_COLLECTION, stuSplits));
    clearBetween(out, offsetof(VQ_MONITORWALL_COLLECTION, nSplitCount), sizeof *out);
    out->dwSize = sizeof *out;
    setField(out->szName, c.name);
    // Blocks beyond the record's fixed array are left out, and nSplitCount gives the number
    // written, not the number stored.
    const int splits = std::min<int>(static_cast<int>(c.blocks.size()), VQ_MAX_COLLECTION_SPLITS);
    for (int i = 0; i < splits; ++i)
        fillSplit(c.blocks[i], &out->stuSplits[i]);
    out->nSplitCount = splits;
    setField(out->szControlID, c.controlId);
    // The pointer and capacity go back before fillWallDescription gets the scene; after the clears
    // above they would be null and 0, and the caller's layout arrays would be lost.
    out->stuScene.dwSize = sizeof out->stuScene;
    out->stuScene.pBlocks = blocks;
    out->stuScene.nMaxBlockCount = maxBlocks;
    fillWallDescription(wall.name, wall.disabled, c.blocks, &out->stuScene);
    out->nType = c.type;
}

} // namespace

namespace vqnet {

// Both records arrive untyped, so the cast is only a claim by the caller; sized() has to accept
// the input before its fields are read. The collection to change is found by wall number and name.
SimStatus operateControlId(SimEdit& e, void* in, void* out)
{
    const auto* req = static_cast<const VQ_IN_SPLIT_SET_CONTROL_ID*>(in);
    if (!sized(req) || !optionalResult(out))
        return SimStatus::InvalidParam;
    return wallops::setCollectionControlId(e, req->nWallID, fieldText(req->szName), fieldText(req->szControlID));
}

} // namespace vqnet

VQNET_API int VQNET_GetMonitorWallCollections(long lLoginId, const VQ_IN_WALL_COLLECTIONS* pInParam,
                                              VQ_OUT_WALL_COLLECTIONS* pOutParam, int nWaitTime)
{
    return readWalls("VQNET_GetMonitorWallCollections", lLoginId, nWaitTime, [&](const SimDecoder& dec) {
        if (!sized(pInParam) || !sized(pOutParam) ||
            !validArray(pOutParam->pCollections, pOutParam->nMaxCollectionsCount))
            return SimStatus::InvalidParam;
        // Every entry up to the capacity must be well formed, even if fewer collections exist.
        // With room for 10 and 2 stored, all 10 are checked, 2 are filled and nCollectionsCount is
        // 2.
        for (int i = 0; i < pOutParam->nMaxCollectionsCount; ++i)
            if (!sized(&pOutParam->pCollections[i]) || !layoutSized(pOutParam->pCollections[i].stuScene))
                return SimStatus::InvalidParam;
        // The wall is looked up only after the arguments are checked, so a malformed request for a
        // missing wall reports the bad parameter.
        if (!wallExists(dec, pInParam->nWallID))
            return SimStatus::NoSuchObject;
        const SimWall& wall = dec.walls[pInParam->nWallID];
        const int n = std::min(static_cast<int>(wall.collections.size()), pOutParam->nMaxCollectionsCount);
        for (int i = 0; i < n; ++i)
            fillCollection(wall, wall.collections[i], &pOutParam->pCollections[i]);
        pOutParam->nCollectionsCount = n;
        return SimStatus::Ok;
    });
}

VQNET_API int VQNET_LoadMonitorWallCollection(long lLoginId, const VQ_IN_LOAD_COLLECTION* pInParam,
                                              VQ_OUT_RESULT* pOutParam, int nWaitTime)
{
    return editWalls("VQNET_LoadMonitorWallCollection", lLoginId, nWaitTime, [&](SimEdit& e) {
        // The name is required and is tested for null before it is passed on.
        if (!sized(pInParam) || !optionalResult(pOutParam) || !pInParam->pszName)
            return SimStatus::InvalidParam;
        return wallops::loadCollection(e, pInParam->nWallID, pInParam->pszName);
    });
}

VQNET_API int VQNET_SaveMonitorWallCollection(long lLoginId, const VQ_IN_SAVE_COLLECTION* pInParam,
                                              VQ_OUT_RESULT* pOutParam, int nWaitTime)
{
    return editWalls("VQNET_SaveMonitorWallCollection", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !optionalResult(pOutParam) || !pInParam->pszName)
            return SimStatus::InvalidParam;
        // Only the name is required here. The control id has no null check and goes through
        // textOf, so leaving it out does not fail the call.
        return wallops::saveCollection(e, pInParam->nWallID, pInParam->pszName, textOf(pInParam->pszControlID),
                                       pInParam->nType);
    });
}

VQNET_API int VQNET_RenameMonitorWallCollection(long lLoginId, const VQ_IN_RENAME_COLLECTION* pInParam,
                                                VQ_OUT_RESULT* pOutParam, int nWaitTime)
{
    return editWalls("VQNET_RenameMonitorWallCollection", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !optionalResult(pOutParam) || !pInParam->pszName)
            return SimStatus::InvalidParam;
        // The text is made even when no new name was given, but then a null pointer is passed on
        // instead, so that renameCollection can tell a missing name from an empty one. The local
        // string outlives the call that points to it.
        const std::string newName = textOf(pInParam->pszNewName);
        return wallops::renameCollection(e, pInParam->nWallID, pInParam->pszName,
                                         pInParam->pszNewName ? &newName : nullptr);
    });
}

VQNET_API int VQNET_OperateCollectionTour(long lLoginId, int nType, void* pInParam, void* pOutParam, int nWaitTime)
{
    // Only the state query counts as a read. Enabling, and any unknown type, goes in as an edit,
    // and the unknown type is then refused as unsupported inside the callback.
    const bool reads = nType == VQ_COLLECTION_TOUR_STATE;
    return operateWalls("VQNET_OperateCollectionTour", lLoginId, nWaitTime, reads, [&](SimEdit& e) {
        if (nType == VQ_COLLECTION_TOUR_ENABLE) {
            const auto* in = static_cast<const VQ_IN_COLLECTION_TOUR_ENABLE*>(pInParam);
            if (!sized(in) || !optionalResult(pOutParam))
                return SimStatus::InvalidParam;
            return wallops::switchCollectionTour(e, in->nWallID, in->bEnable != 0);
        }
        if (nType != VQ_COLLECTION_TOUR_STATE)
            return SimStatus::Unsupported;
        const auto* in = static_cast<const VQ_IN_COLLECTION_TOUR_STATE*>(pInParam);
        auto* out = static_cast<VQ_OUT_COLLECTION_TOUR_STATE*>(pOutParam);
        // The nested info record carries a size of its own and is checked apart from the record
        // around it.
        if (!sized(in) || !sized(out) || !sized(&out->stuInfo))
            return SimStatus::InvalidParam;
        if (!wallExists(e, in->nWallID))
            return SimStatus::NoSuchObject;
        const SimWall& wall = e.dec.walls[in->nWallID];
        VQ_COLLECTION_TOUR_INFO& info = out->stuInfo;
        // Only the name table is cleared, which leaves the caller's size field in info intact and
        // makes the rows past nCollectionCount read as empty.
        std::memset(info.szCollections, 0, sizeof info.szCollections);
        out->nState = wall.touring ? 1 : 0;
        info.nInterval = wall.tourInterval;
        // A longer tour is cut to the rows of the table, so nCollectionCount is the number of
        // names shown and may be below the tour's length.
        const int n = std::min<int>(static_cast<int>(wall.tourCollections.size()), VQ_MAX_TOUR_COLLECTIONS_SHOWN);
        for (int i = 0; i < n; ++i)
            velmora::sim::copyFixed(info.szCollections[i], sizeof info.szCollections[i], wall.tourCollections[i]);
        info.nCollectionCount = n;
        setField(info.szCurrent, wall.currentCollection);
        return SimStatus::Ok;
    });
}

VQNET_API long VQNET_AttachCollectionTour(long lLoginId, const VQ_IN_ATTACH_COLLECTION_TOUR* pInParam,
                                          VQ_OUT_RESULT* pOutParam, int nWaitTime)
{
    // No decoder state is needed to subscribe, so null is passed and no copy of the walls is made.
    if (!beginCall("VQNET_AttachCollectionTour", lLoginId, nWaitTime, nullptr))
        return 0;
    // fail() returns 0, which here also means that there is no handle.
    if (!sized(pInParam) || !pInParam->cbNotify || !optionalResult(pOutParam))
        return fail(VQ_ERR_INVALID_PARAM);
    SimSubscription sub;
    sub.kind = SimNoticeKind::CollectionTour;
    sub.wall = pInParam->nWallID;
    // The callback is kept under a general function type. It has to be cast back to the type of
    // cbNotify before it is called, since calling it through another type is undefined.
    sub.callback = reinterpret_cast<velmora::sim::SimCallback>(pInParam->cbNotify);
    sub.user = pInParam->pUser;
    return subscribeNotices("VQNET_AttachCollectionTour", lLoginId, sub);
}

VQNET_API int VQNET_DetachCollectionTour(long lAttachHandle)
{
    return unsubscribeNotices("VQNET_DetachCollectionTour", lAttachHandle);
}
