/*
 * Resolves a channel code to a camera through the simulated world, refuses one that is offline,
 * and turns simulator statuses into SDK error codes.
 */
#include "ZekCamera.h"

namespace zek {

int findCamera(int handle, const std::string& code, Camera* out)
{
    velmora::sim::SimPlatformChannel channel;
    const SimStatus st = World::instance().platformChannel(handle, code, &channel, &out->platformId, &out->video);
    if (st != SimStatus::Ok)
        return errorOf(st, 0);
    if (!channel.online)
        return ZEKSDK_ERR_OFFLINE;
    out->code = channel.code;
    out->channelNo = channel.channelNo;
    return ZEKSDK_OK;
}

} // namespace zek
