#pragma once

// PTZ of the cameras behind a device's video channels, through the device
// SDK's PTZ control call: 0 when the device took the command, -1 when it
// refused it or the code is outside the panel's (then nothing is sent).

#include <services/tvwall/IPTZ.h>

namespace Panolink {

class PTZNetSDK : public IPTZ {
public:
    int type() override { return SDK_FUNC_PTZ; }
    int ptzOperateDirect(long deviceId, int channel, int direction, int speed, bool stop) override;
    int ptzOperateCamera(long deviceId, int channel, int operation, int speed, bool stop) override;
};

} // namespace Panolink
