#pragma once

// The TV-wall back end for devices of classes 1 to 10 (decoders and video-wall
// controllers), reached through the device SDK. Every operation is a front
// that posts a task and returns 0; the task calls the device and answers with
// one event.

#include "../TVWallBackEnd.h"
#include "../TaskPoster.h"

#include <foundation/SvrBusContext.h>
#include <services/devicemgr/SDKDeviceMgrSvr.h>

namespace Panolink {

class CTVWallNetSDK : public CTVWallBackEnd {
public:
    CTVWallNetSDK(SDKDeviceMgrSvr* pDevices, const SvrBusContext& context);
    // Drops the tasks not yet started and waits for the running ones.
    ~CTVWallNetSDK() override;

    // Splits and windows.
    int displayOutputScreen(long deviceId, bool show) override;

private:
    SvrBusContext m_context;     // copy of the bus context
    SDKDeviceMgrSvr* m_pDevices; // device lookups (class, decoder ability)
    CTaskPoster m_tasks;         // last: its end waits for the tasks that use the members above
};

} // namespace Panolink
