#pragma once
// The camera a live-video or PTZ call names by its channel code.

#include "ZekState.h"

#include <string>

namespace zek {

struct Camera {
    std::string platformId;
    std::string code;
    int channelNo = 0;
    velmora::sim::SimVideo video;
};

// ZEKSDK_OK and the camera, or ZEKSDK_ERR_NOT_FOUND, ZEKSDK_ERR_OFFLINE,
// ZEKSDK_ERR_NETWORK, ZEKSDK_ERR_INVALID_HANDLE.
int findCamera(int handle, const std::string& code, Camera* out);

} // namespace zek
