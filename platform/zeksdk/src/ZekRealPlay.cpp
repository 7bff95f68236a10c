// Live video of the platform's cameras.
#include "ZekCamera.h"

#include <simworld/FixedText.h>
#include <simworld/SimStreams.h>

#include <map>
#include <mutex>

using namespace zek;
using velmora::sim::SimFrame;
using velmora::sim::SimStreams;

namespace {

// Adapts the stream sink to the caller's callback type. The cast is valid because
// ZEKSDK_StartRealPlay stores a pointer of exactly this type.
void deliver(long stream, const SimFrame& frame, void* callback, void* user)
{
    reinterpret_cast<ZEKSDK_REALDATA_CALLBACK>(callback)(static_cast<int>(stream),
                                                         reinterpret_cast<const char*>(frame.data), frame.size, user);
}

bool validStreamType(int type)
{
    return type == ZEKSDK_STREAM_MAIN || type == ZEKSDK_STREAM_ASSISTANT || type == ZEKSDK_STREAM_PREVIEW;
}

} // namespace

ZEKSDK_API int ZEKSDK_StartRealPlay(int nHandle, const ZEKSDK_REALPLAY_REQUEST* pRequest, int* pRealHandle)
{
    const int begun = beginCall("ZEKSDK_StartRealPlay", nHandle);
    if (begun != ZEKSDK_OK)
        return begun;
    if (!pRequest || !pRealHandle || !pRequest->pfnData)
        return ZEKSDK_ERR_INVALID_PARAM;
    if (pRequest->nTransport != ZEKSDK_TRANSPORT_TCP && pRequest->nTransport != ZEKSDK_TRANSPORT_UDP)
        return ZEKSDK_ERR_INVALID_PARAM;
    Camera camera;
    const int found = findCamera(nHandle, velmora::sim::readFixed(pRequest->szChannelCode), &camera);
    if (found != ZEKSDK_OK)
        return found;
    // Checked after the camera lookup, so a request with both an unknown camera and a bad stream
    // type reports the camera.
    if (!validStreamType(pRequest->nStreamType))
        return ZEKSDK_ERR_STREAM_TYPE;
    const long handle = World::instance().newHandle(true);
    SimStreams& streams = SimStreams::instance();
    // A handle of 0 means none was available. A stream that fails to start is reported with the
    // same error code.
    if (handle == 0 || !streams.start(handle, nHandle, camera.video, camera.channelNo, camera.platformId, camera.code))
        return ZEKSDK_ERR_HANDLES;
    *pRealHandle = static_cast<int>(handle);
    // The sink is attached last, after *pRealHandle is written, so a callback that compares its
    // stream handle with the caller's variable finds it already set.
    streams.setSink(handle, &deliver, reinterpret_cast<void*>(pRequest->pfnData), pRequest->pUser);
    return ZEKSDK_OK;
}

// Stops a stream only for the session that started it; a stream handle paired with another
// session's handle is refused as invalid.
ZEKSDK_API int ZEKSDK_StopRealPlay(int nHandle, int nRealHandle)
{
    const int begun = beginCall("ZEKSDK_StopRealPlay", nHandle);
    if (begun != ZEKSDK_OK)
        return begun;
    SimStreams& streams = SimStreams::instance();
    // A stream of this SDK and of that session.
    if (nRealHandle < World::kPlatformHandleBase || nHandle == 0 || streams.sessionOf(nRealHandle) != nHandle)
        return ZEKSDK_ERR_INVALID_HANDLE;
    return streams.stop(nRealHandle) ? ZEKSDK_OK : ZEKSDK_ERR_INVALID_HANDLE;
}
