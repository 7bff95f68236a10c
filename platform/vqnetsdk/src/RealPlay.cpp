// Live video of a device's channels, from the simulated cameras.
#include "NetState.h"

#include <simworld/SimStreams.h>

#include <QJsonObject>

#include <algorithm>

using namespace vqnet;
using velmora::sim::SimFrame;
using velmora::sim::SimStreams;

namespace {

void deliver(long stream, const SimFrame& frame, void* callback, void* user)
{
    reinterpret_cast<VQ_REALDATA_CALLBACK>(callback)(stream, VQ_REALDATA_RAW, frame.data, frame.size, frame.key ? 1 : 0,
                                                     user);
}

// Start of a call on a stream handle: initialised, injected faults, a stream
// of this SDK.
bool beginStreamCall(const char* call, long stream)
{
    if (!initialised())
        return fail(VQ_ERR_NOINIT);
    const bool ours = stream >= World::kDeviceHandleBase && stream < World::kPlatformHandleBase;
    const long session = ours ? SimStreams::instance().sessionOf(stream) : 0;
    World& world = World::instance();
    int injected = 0;
    const SimStatus st = world.enterCall(call, session ? world.deviceTarget(session) : std::string(), -1, &injected);
    if (st != SimStatus::Ok)
        return fail(errorOf(st, injected));
    if (session == 0)
        return fail(VQ_ERR_INVALID_HANDLE);
    velmora::sim::setLastDeviceError(VQ_NOERROR);
    return true;
}

// Channels that have a camera: the decoder's own, then one per video input of
// each remote device it lists, numbered on from there (as the matrix camera
// query numbers them), so a remote source previews like a local one.
int videoSources(const SimDecoder& dec)
{
    int count = dec.channels;
    const auto it = dec.configs.find("RemoteDevice");
    if (it == dec.configs.end())
        return count;
    for (const auto& value : it->second)
        count += std::max(1, value.toObject().value("VideoInputs").toInt(1));
    return count;
}

} // namespace

VQNET_API long VQNET_RealPlayEx(long lLoginId, int nChannel, VQ_HWND hWnd, int rType)
{
    SimDecoder dec;
    if (!beginCall("VQNET_RealPlayEx", lLoginId, -1, &dec))
        return 0;
    if (hWnd != 0)
        return fail(VQ_ERR_UNSUPPORTED);
    if (nChannel < 0 || nChannel >= videoSources(dec))
        return fail(VQ_ERR_BAD_CHANNEL);
    if (rType < VQ_RTYPE_REALPLAY || rType > VQ_RTYPE_EXTRA2)
        return fail(VQ_ERR_BAD_STREAM_TYPE);
    const long handle = World::instance().newHandle(false);
    if (handle == 0 || !SimStreams::instance().start(handle, lLoginId, dec.video, nChannel, dec.id,
                                                        std::to_string(nChannel)))
        return fail(VQ_ERR_HANDLES);
    return handle;
}

VQNET_API int VQNET_SetRealDataCallBack(long lRealHandle, VQ_REALDATA_CALLBACK pfnData, void* pUser, int dwFlag)
{
    if (!beginStreamCall("VQNET_SetRealDataCallBack", lRealHandle))
        return 0;
    if (pfnData && !(dwFlag & VQ_REALDATA_FLAG_RAW))
        return fail(VQ_ERR_INVALID_PARAM);
    const bool set =
        pfnData ? SimStreams::instance().setSink(lRealHandle, &deliver, reinterpret_cast<void*>(pfnData), pUser)
                : SimStreams::instance().setSink(lRealHandle, nullptr, nullptr, nullptr);
    return set ? 1 : fail(VQ_ERR_INVALID_HANDLE);
}

VQNET_API int VQNET_StopRealPlay(long lRealHandle)
{
    if (!beginStreamCall("VQNET_StopRealPlay", lRealHandle))
        return 0;
    return SimStreams::instance().stop(lRealHandle) ? 1 : fail(VQ_ERR_INVALID_HANDLE);
}
