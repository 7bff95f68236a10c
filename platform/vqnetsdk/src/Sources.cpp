// What windows show: their sources, their tour lists, tours switched on and
// off, and window-tour subscriptions.
#include "SplitOps.h"
#include "WallRecords.h"

#include <vqnetsdk/VqNetWall.h>

#include <algorithm>

using namespace vqnet;
using velmora::sim::SimNoticeKind;
using velmora::sim::SimSubscription;

namespace {

// Gives null both for a channel without a block and for a window the block lacks; callers report
// either as NoSuchObject. The pointer leads into e.dec.
SimWindow* windowAt(SimEdit& e, int channel, int windowId)
{
    SimBlockRef b = wallops::blockByChannel(e.dec, channel);
    return b ? wallops::window(*b.block, windowId) : nullptr;
}

// Compares raw bytes rather than fields, so a record whose dwSize was never set can be examined. A
// single nonzero byte makes it a used record.
bool allZero(const VQ_SPLIT_SOURCE& r)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&r);
    return std::all_of(p, p + sizeof r, [](unsigned char c) { return c == 0; });
}

} // namespace

namespace vqnet {

// Two operations behind untyped pointers: VQ_SPLIT_OPERATE_SET_TOUR starts or pauses a tour, and
// any other type is read as a status request. The caller must therefore pass only these two types,
// with the records that belong to them.
SimStatus operateWindowTour(SimEdit& e, int type, void* in, void* out)
{
    if (type == VQ_SPLIT_OPERATE_SET_TOUR) {
        const auto* req = static_cast<const VQ_IN_SPLIT_SET_TOUR*>(in);
        // Only start and pause are let through, so comparing with VQ_TOUR_START below is enough to
        // tell them apart.
        if (!sized(req) || !optionalResult(out) || (req->nAction != VQ_TOUR_START && req->nAction != VQ_TOUR_PAUSE))
            return SimStatus::InvalidParam;
        return wallops::switchWindowTour(e, wallops::blockByChannel(e.dec, req->nChannel), req->nWindowID,
                                         req->nAction == VQ_TOUR_START);
    }
    const auto* req = static_cast<const VQ_IN_SPLIT_GET_TOUR_STATUS*>(in);
    auto* ans = static_cast<VQ_OUT_SPLIT_GET_TOUR_STATUS*>(out);
    if (!sized(req) || !sized(ans) || !validArray(ans->pStatus, ans->nMaxStatusCount))
        return SimStatus::InvalidParam;
    // Every slot offered must carry its size, even those that stay unfilled, and all are checked
    // before the first is written. A refused call leaves the array unchanged.
    for (int i = 0; i < ans->nMaxStatusCount; ++i)
        if (!sized(&ans->pStatus[i]))
            return SimStatus::InvalidParam;
    SimBlockRef b = wallops::blockByChannel(e.dec, req->nChannel);
    if (!b)
        return SimStatus::NoSuchObject;
    // With 6 windows and room for 4, the first 4 are reported and nRetStatusCount is 4.
    const int n = std::min(static_cast<int>(b.block->windows.size()), ans->nMaxStatusCount);
    for (int i = 0; i < n; ++i) {
        ans->pStatus[i].nWindowID = b.block->windows[i].id;
        ans->pStatus[i].nStatus = b.block->windows[i].touring ? 1 : 0;
    }
    ans->nRetStatusCount = n;
    return SimStatus::Ok;
}

} // namespace vqnet

VQNET_API int VQNET_GetSplitSource(long lLoginId, int nChannel, int nWindow, VQ_SPLIT_SOURCE* pSources, int nMaxCount,
                                   int* pnRetCount, int nWaitTime)
{
    return readWalls("VQNET_GetSplitSource", lLoginId, nWaitTime, [&](SimEdit& e) {
        // A window has one current source, so only the first record is checked and filled,
        // whatever nMaxCount allows, and the returned count is 1.
        if (!pSources || nMaxCount < 1 || !sized(&pSources[0]))
            return SimStatus::InvalidParam;
        const SimWindow* w = windowAt(e, nChannel, nWindow);
        if (!w)
            return SimStatus::NoSuchObject;
        fillSplitSource(w->source, &pSources[0]);
        if (pnRetCount)
            *pnRetCount = 1;
        return SimStatus::Ok;
    });
}

VQNET_API int VQNET_SetSplitSource(long lLoginId, int nChannel, int nWindow, const VQ_SPLIT_SOURCE* pSources,
                                   int nCount, int nWaitTime)
{
    return editWalls("VQNET_SetSplitSource", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!pSources || nCount < 1 || !sized(&pSources[0]))
            return SimStatus::InvalidParam;
        // Only the first record is used; further ones are neither checked nor read. The block and
        // window are left for setSource to check.
        return wallops::setSource(e, wallops::blockByChannel(e.dec, nChannel), nWindow, sourceOf(pSources[0]));
    });
}

VQNET_API int VQNET_GetSplitTourSource(long lLoginId, const VQ_IN_SPLIT_GET_TOUR_SOURCE* pInParam,
                                       VQ_OUT_SPLIT_GET_TOUR_SOURCE* pOutParam, int nWaitTime)
{
    return readWalls("VQNET_GetSplitTourSource", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !sized(pOutParam) || pOutParam->nCount < 1 || !sized(pOutParam->pTourSources))
            return SimStatus::InvalidParam;
        // Just the first list is answered, even when nCount announces more.
        VQ_SPLIT_TOUR_SOURCE& list = pOutParam->pTourSources[0];
        if (!validArray(list.pSources, list.nMaxSrcCount))
            return SimStatus::InvalidParam;
        // As with the tour status, all offered records are checked up front so that the list is
        // not left half filled.
        for (int i = 0; i < list.nMaxSrcCount; ++i)
            if (!sized(&list.pSources[i]))
                return SimStatus::InvalidParam;
        const SimWindow* w = windowAt(e, pInParam->nChannel, pInParam->nWindowID);
        if (!w)
            return SimStatus::NoSuchObject;
        const int n = std::min(static_cast<int>(w->tour.size()), list.nMaxSrcCount);
        for (int i = 0; i < n; ++i)
            fillSplitSource(w->tour[i], &list.pSources[i]);
        // The number copied, which is 0 for a window without a tour list and never more than the
        // room offered.
        list.nRetSrcCount = n;
        return SimStatus::Ok;
    });
}

VQNET_API int VQNET_SetSplitTourSource(long lLoginId, const VQ_IN_SPLIT_SET_TOUR_SOURCE* pInParam,
                                       VQ_OUT_RESULT* pOutParam, int nWaitTime)
{
    return editWalls("VQNET_SetSplitTourSource", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !optionalResult(pOutParam) || !validArray(pInParam->pSources, pInParam->nSrcCount))
            return SimStatus::InvalidParam;
        // The list is collected here first, so a bad record anywhere rejects the call before the
        // window's tour is touched. Enabled, zeroed, disabled, enabled gives a tour of 2 sources
        // in their given order.
        std::vector<velmora::sim::SimSource> tour;
        for (int i = 0; i < pInParam->nSrcCount; ++i) {
            const VQ_SPLIT_SOURCE& r = pInParam->pSources[i];
            // Has to come before the size check, which a zeroed record would fail because its
            // dwSize is 0.
            if (allZero(r))
                continue; // an empty slot
            if (!sized(&r))
                return SimStatus::InvalidParam;
            if (!r.bEnable)
                continue; // a disabled record is no source: alone, it clears the list
            tour.push_back(sourceOf(r));
        }
        return wallops::setTourList(e, wallops::blockByChannel(e.dec, pInParam->nChannel), pInParam->nWindowID, tour);
    });
}

VQNET_API long VQNET_AttachSplitTour(long lLoginId, const VQ_IN_ATTACH_SPLIT_TOUR* pInParam, VQ_OUT_RESULT* pOutParam,
                                     int nWaitTime)
{
    // The decoder's state is not needed, so none is asked for. This is also the entry check that
    // subscribeNotices relies on.
    if (!beginCall("VQNET_AttachSplitTour", lLoginId, nWaitTime, nullptr))
        return 0;
    if (!sized(pInParam) || !pInParam->cbNotify || !optionalResult(pOutParam))
        return fail(VQ_ERR_INVALID_PARAM);
    SimSubscription sub;
    // The kind must go with the callback's type: deliverWindowTour casts the stored pointer back
    // to VQ_WINDOW_TOUR_CALLBACK before calling it.
    sub.kind = SimNoticeKind::WindowTour;
    sub.channel = pInParam->nChannel;
    sub.callback = reinterpret_cast<velmora::sim::SimCallback>(pInParam->cbNotify);
    // Stored as given and handed back with each notice, so what it points to must stay alive as
    // long as the subscription.
    sub.user = pInParam->pUser;
    return subscribeNotices("VQNET_AttachSplitTour", lLoginId, sub);
}

VQNET_API int VQNET_DetachSplitTour(long lAttachHandle)
{
    // Takes the handle from VQNET_AttachSplitTour; no login is needed, because the handle alone
    // identifies the subscription.
    return unsubscribeNotices("VQNET_DetachSplitTour", lAttachHandle);
}
