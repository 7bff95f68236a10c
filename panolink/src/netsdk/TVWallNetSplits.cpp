// Splits and windows of a decoder's screen blocks.
#include "TVWallNetSDK.h"

#include "NetLimits.h"
#include "NetLog.h"

#include <foundation/Log.h>
#include <vqnetsdk/VqNetSdk.h>
#include <vqnetsdk/VqNetWall.h>

namespace Panolink {

int CTVWallNetSDK::displayOutputScreen(long deviceId, bool show)
{
    return m_tasks.Post(
        this,
        [](CTVWallNetSDK*, long deviceId, bool show) {
            VQ_CTRL_OUTPUT_NUMBER request = {};
            request.dwSize = sizeof request;
            request.bShow = show ? 1 : 0;
            ITVWall::DisplayOutputScreenEvent event;
            event.success = VQNET_ControlDevice(deviceId, VQ_CTRL_SHOW_OUTPUT_NUMBER, &request, NetWait::kCall) == 1;
            event.deviceId = deviceId;
            event.show = show;
            if (!event.success)
                Foundation::Log(
                    Foundation::LogLevel::Info,
                    "[Debug][CTVWallNetSDK::displayOutputScreen] return %s, DevID: %ld,show %d errorCode: [%u].\n",
                    TrueFalse(false), deviceId, show ? 1 : 0, LastErrorCode());
            return event;
        },
        deviceId, show);
}

} // namespace Panolink
