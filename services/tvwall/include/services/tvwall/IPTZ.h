#pragma once

// Function module 1 of the TV-wall service: steering the camera behind a wall
// window. Synchronous; -1 for a device the service does not serve.

#include <services/tvwall/ISDKFuncBase.h>

namespace Panolink VELMORA_SHARED {

class IPTZ : public ISDKFuncBase {
public:
    // type() answers SDK_FUNC_PTZ.
    // direction 0 up, 1 down, 2 left, 3 right, 4 up-left, 5 down-left,
    // 6 up-right, 7 down-right; stop is false on press, true on release.
    virtual int ptzOperateDirect(long deviceId, int channel, int direction, int speed, bool stop) = 0;
    // operation 0 zoom in, 1 focus in, 2 iris open, 3 zoom out, 4 focus out, 5 iris close.
    virtual int ptzOperateCamera(long deviceId, int channel, int operation, int speed, bool stop) = 0;
};

} // namespace Panolink
