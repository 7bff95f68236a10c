// PTZ control: the decoder keeps the last command it was given.
#include "WallCalls.h"

#include <vqnetsdk/VqNetPtz.h>

using namespace vqnet;

namespace {

bool knownCommand(int c)
{
    return (c >= VQ_PTZ_UP && c <= VQ_PTZ_IRIS_CLOSE) || (c >= VQ_PTZ_LEFT_UP && c <= VQ_PTZ_RIGHT_DOWN);
}

} // namespace

VQNET_API int VQNET_PTZControl(long lLoginId, int nChannel, int nCommand, int nParam1, int nParam2, int nParam3,
                               int bStop)
{
    return editWalls("VQNET_PTZControl", lLoginId, -1, [&](SimEdit& e) {
        if (nChannel < 0 || !knownCommand(nCommand))
            return SimStatus::InvalidParam;
        velmora::sim::SimPtzCommand& last = e.dec.lastPtz;
        const long long count = last.count + 1;
        last = velmora::sim::SimPtzCommand{nChannel, nCommand, nParam1, nParam2, nParam3, bStop != 0, count};
        return SimStatus::Ok;
    });
}
