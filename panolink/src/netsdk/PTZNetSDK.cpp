/*
 * Checks a direction or camera operation code, looks up the device SDK's command for it in a table
 * and sends it with speed and stop flag; the check must come first, because the code is the
 * table's index.
 */
#include "PTZNetSDK.h"

#include "../PtzCodes.h"

#include <vqnetsdk/VqNetPtz.h>

namespace Panolink {

namespace {

// By direction code 0..7.
const int kDirectionCommands[] = {VQ_PTZ_UP,      VQ_PTZ_DOWN,      VQ_PTZ_LEFT,     VQ_PTZ_RIGHT,
                                  VQ_PTZ_LEFT_UP, VQ_PTZ_LEFT_DOWN, VQ_PTZ_RIGHT_UP, VQ_PTZ_RIGHT_DOWN};
// By operation code 0..5.
const int kCameraCommands[] = {VQ_PTZ_ZOOM_IN,  VQ_PTZ_FOCUS_NEAR, VQ_PTZ_IRIS_OPEN,
                               VQ_PTZ_ZOOM_OUT, VQ_PTZ_FOCUS_FAR,  VQ_PTZ_IRIS_CLOSE};

// The device SDK answers 1 when the device took the command.
int Sent(long deviceId, int channel, int command, int param1, int param2, bool stop)
{
    const int taken = VQNET_PTZControl(deviceId, channel, command, param1, param2, 0, stop ? 1 : 0);
    return taken ? 0 : kPtzRefused;
}

} // namespace

int PTZNetSDK::ptzOperateDirect(long deviceId, int channel, int direction, int speed, bool stop)
{
    if (!IsPtzDirection(direction))
        return kPtzRefused;
    return Sent(deviceId, channel, kDirectionCommands[direction], speed, speed, stop);
}

int PTZNetSDK::ptzOperateCamera(long deviceId, int channel, int operation, int speed, bool stop)
{
    if (!IsPtzOperation(operation))
        return kPtzRefused;
    // Zoom, focus and iris carry the speed in the second parameter, with 0 in the first; a
    // direction passes it in both.
    return Sent(deviceId, channel, kCameraCommands[operation], 0, speed, stop);
}

} // namespace Panolink
