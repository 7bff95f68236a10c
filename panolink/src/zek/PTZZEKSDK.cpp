/*
 * Turns the panel's direction and lens operations into platform SDK requests. Both calls check the
 * code first, look up the camera code through the device manager, fill a zeroed request and return
 * the SDK's result. A device or channel that is gone leaves the camera code empty, and the request
 * is still sent.
 */
#include "PTZZEKSDK.h"

#include "../PtzCodes.h"
#include "ZekRecords.h"

#include <toolgrain/Util.h>

#include <cstring>
#include <memory>

namespace Panolink {

namespace {

// The lens axis of operations 0..5: zoom, focus, iris, zoom, focus, iris.
const int kLensAxes[] = {ZEKSDK_LENS_ZOOM, ZEKSDK_LENS_FOCUS, ZEKSDK_LENS_IRIS,
                         ZEKSDK_LENS_ZOOM, ZEKSDK_LENS_FOCUS, ZEKSDK_LENS_IRIS};

} // namespace

std::string PTZZEKSDK::CameraCode(long deviceId, int channel)
{
    const std::shared_ptr<DeviceMgr::IDevice> device = m_pDevices->FindDevice(deviceId).lock();
    if (!device)
        return std::string();
    const std::shared_ptr<DeviceMgr::IChannel> pChannel = device->GetChannel(channel);
    return pChannel ? pChannel->GetCode() : std::string();
}

int PTZZEKSDK::ptzOperateDirect(long deviceId, int channel, int direction, int speed, bool stop)
{
    if (!IsPtzDirection(direction))
        return kPtzRefused;
    ZEKSDK_PTZ_DIRECT request;
    std::memset(&request, 0, sizeof request);
    UTIL::CUtil::memcpy_x(request.szCameraCode, CameraCode(deviceId, channel));
    request.nPanSpeed = speed;
    request.nTiltSpeed = speed;
    request.nDirection = direction + 1; // ZEKSDK_PTZ_UP .. ZEKSDK_PTZ_DOWN_RIGHT in the panel's order
    request.nMove = stop ? 0 : 1;
    int unused = 0;
    return ZEKSDK_PtzOperateDirect(zekHandle(deviceId), &request, &unused);
}

int PTZZEKSDK::ptzOperateCamera(long deviceId, int channel, int operation, int speed, bool stop)
{
    if (!IsPtzOperation(operation))
        return kPtzRefused;
    ZEKSDK_PTZ_CAMERA request;
    std::memset(&request, 0, sizeof request);
    UTIL::CUtil::memcpy_x(request.szCameraCode, CameraCode(deviceId, channel));
    // The operation carries both axis and sense: 0 and 3 both pick zoom from kLensAxes, and
    // IsPtzIncrease decides which way the lens moves. The check above must come before operation
    // is used as an index.
    request.nDirection = IsPtzIncrease(operation) ? ZEKSDK_LENS_INCREASE : ZEKSDK_LENS_DECREASE;
    request.nMove = stop ? 0 : 1;
    request.nSpeed = speed;
    request.nOperation = kLensAxes[operation];
    int unused = 0;
    return ZEKSDK_PtzOperateCamera(zekHandle(deviceId), &request, &unused);
}

} // namespace Panolink
