// Settings of a window or block: meeting mode, lock, dock, background
// picture, sound and decode policy.
#include "SplitOps.h"

#include <simworld/Keepable.h>
#include <vqnetsdk/VqNetWall.h>

#include <algorithm>

using namespace vqnet;
using wallops::WindowFlag;

namespace {

// One handler serves three flags. The type picks the flag, and anything that is neither the
// meeting nor the lock type counts as dock, so a new operation type needs its own case in
// operateWindowSetting before it can reach this default.
SimStatus setProperty(SimEdit& e, int type, void* in, void* out)
{
    const auto* req = static_cast<const VQ_IN_SPLIT_WINDOW_PROPERTY*>(in);
    // The request is checked before any field of it is read; out is only checked here and never
    // filled in.
    if (!sized(req) || !optionalResult(out))
        return SimStatus::InvalidParam;
    const WindowFlag flag = type == VQ_SPLIT_OPERATE_SET_MEETING ? WindowFlag::Meeting
                            : type == VQ_SPLIT_OPERATE_SET_LOCK  ? WindowFlag::Lock
                                                                 : WindowFlag::Dock;
    // Any nonzero nValue switches the flag on. The block lookup is passed on untested, so the
    // status for an unknown channel is the one setWindowFlag returns.
    return wallops::setWindowFlag(e, wallops::blockByChannel(e.dec, req->nChannel), req->nWindowID, flag,
                                  req->nValue != 0);
}

SimStatus setBackground(SimEdit& e, void* in, void* out)
{
    const auto* req = static_cast<const VQ_IN_SPLIT_SET_BACKGROUND*>(in);
    if (!sized(req) || !optionalResult(out))
        return SimStatus::InvalidParam;
    return wallops::setBackground(e, wallops::blockByChannel(e.dec, req->nChannel), req->bEnable != 0,
                                  textOf(req->pszFileName));
}

// Unlike the setters, this needs an output structure, so ans goes through the same size check as
// the request. On a failure status nothing has been written to it.
SimStatus getBackground(SimEdit& e, void* in, void* out)
{
    const auto* req = static_cast<const VQ_IN_SPLIT_GET_BACKGROUND*>(in);
    auto* ans = static_cast<VQ_OUT_SPLIT_GET_BACKGROUND*>(out);
    if (!sized(req) || !sized(ans))
        return SimStatus::InvalidParam;
    // The reference can be empty, so it is tested before b.block is followed.
    SimBlockRef b = wallops::blockByChannel(e.dec, req->nChannel);
    if (!b)
        return SimStatus::NoSuchObject;
    ans->bEnable = b.block->backgroundOn ? 1 : 0;
    // The file name is reported even while the background is switched off.
    setField(ans->szFileName, b.block->backgroundFile);
    return SimStatus::Ok;
}

// Gives null both for an unknown channel and when the block lookup succeeds but wallops::window
// finds nothing, so callers answer NoSuchObject for either. The pointer leads to the window held
// by the block, not to a copy: writing through it changes the wall.
SimWindow* windowAt(SimEdit& e, int channel, int windowId)
{
    SimBlockRef b = wallops::blockByChannel(e.dec, channel);
    return b ? wallops::window(*b.block, windowId) : nullptr;
}

} // namespace

namespace vqnet {

// Passes the untyped buffers to the handler that knows their structures. The type alone decides
// how in and out are cast, so it must match what the caller really passed.
SimStatus operateWindowSetting(SimEdit& e, int type, void* in, void* out)
{
    switch (type) {
    case VQ_SPLIT_OPERATE_SET_BACKGROUND:
        return setBackground(e, in, out);
    case VQ_SPLIT_OPERATE_GET_BACKGROUND:
        return getBackground(e, in, out);
    default:
        return setProperty(e, type, in, out);
    }
}

} // namespace vqnet

VQNET_API int VQNET_GetSplitAudio(long lLoginId, const VQ_IN_SPLIT_GET_AUDIO* pInParam,
                                  VQ_OUT_SPLIT_GET_AUDIO* pOutParam, int nWaitTime)
{
    return readWalls("VQNET_GetSplitAudio", lLoginId, nWaitTime, [&](SimEdit& e) {
        // The order matters: the array fields lie inside pOutParam, so they are read only after
        // its size check has passed.
        if (!sized(pInParam) || !sized(pOutParam) ||
            !validArray(pOutParam->pWindowIDs, pOutParam->nMaxMultiWindowCount))
            return SimStatus::InvalidParam;
        SimBlockRef b = wallops::blockByChannel(e.dec, pInParam->nChannel);
        if (!b)
            return SimStatus::NoSuchObject;
        int n = 0;
        // Ids beyond the caller's capacity are dropped silently. With sound on in windows 3, 5 and
        // 8 and room for 2, the array gets 3 and 5 and the returned count is 2.
        for (const auto& w : b.block->windows)
            if (w.audio && n < pOutParam->nMaxMultiWindowCount)
                pOutParam->pWindowIDs[n++] = w.id;
        // Looks at the windows themselves instead of testing n, which the capacity limits and
        // which therefore says nothing certain about windows that did not fit.
        const bool any =
            std::any_of(b.block->windows.begin(), b.block->windows.end(), [](const SimWindow& w) { return w.audio; });
        pOutParam->nAudioMode = any ? VQ_SPLIT_AUDIO_WINDOWS : VQ_SPLIT_AUDIO_NONE;
        pOutParam->nRetMultiWindowCount = n;
        return SimStatus::Ok;
    });
}

VQNET_API int VQNET_SetSplitAudio(long lLoginId, const VQ_IN_SPLIT_SET_AUDIO* pInParam, VQ_OUT_RESULT* pOutParam,
                                  int nWaitTime)
{
    return editWalls("VQNET_SetSplitAudio", lLoginId, nWaitTime, [&](SimEdit& e) {
        // The mode must be one of the two switch values, because the call below treats everything
        // other than WINDOW_ON as off.
        if (!sized(pInParam) || !optionalResult(pOutParam) ||
            (pInParam->nAudioMode != VQ_SPLIT_AUDIO_WINDOW_ON && pInParam->nAudioMode != VQ_SPLIT_AUDIO_WINDOW_OFF))
            return SimStatus::InvalidParam;
        return wallops::setWindowFlag(e, wallops::blockByChannel(e.dec, pInParam->nChannel), pInParam->nWindowID,
                                      WindowFlag::Audio, pInParam->nAudioMode == VQ_SPLIT_AUDIO_WINDOW_ON);
    });
}

VQNET_API int VQNET_GetDecodePolicy(long lLoginId, const VQ_IN_GET_DECODE_POLICY* pInParam,
                                    VQ_OUT_GET_DECODE_POLICY* pOutParam, int nWaitTime)
{
    return readWalls("VQNET_GetDecodePolicy", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !sized(pOutParam))
            return SimStatus::InvalidParam;
        const SimWindow* w = windowAt(e, pInParam->nChannel, pInParam->nWindowID);
        if (!w)
            return SimStatus::NoSuchObject;
        pOutParam->nPolicy = w->decodePolicy;
        return SimStatus::Ok;
    });
}

VQNET_API int VQNET_SetDecodePolicy(long lLoginId, const VQ_IN_SET_DECODE_POLICY* pInParam, VQ_OUT_RESULT* pOutParam,
                                    int nWaitTime)
{
    return editWalls("VQNET_SetDecodePolicy", lLoginId, nWaitTime, [&](SimEdit& e) {
        if (!sized(pInParam) || !optionalResult(pOutParam))
            return SimStatus::InvalidParam;
        SimWindow* w = windowAt(e, pInParam->nChannel, pInParam->nWindowID);
        if (!w)
            return SimStatus::NoSuchObject;
        // The new policy is tried on a copy first, so a value that keepableWindow rejects leaves
        // the wall's window as it was.
        SimWindow changed = *w;
        changed.decodePolicy = pInParam->nPolicy;
        if (!velmora::sim::keepableWindow(changed))
            return SimStatus::InvalidParam;
        w->decodePolicy = pInParam->nPolicy;
        return SimStatus::Ok;
    });
}
