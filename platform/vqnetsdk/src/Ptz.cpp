// PTZ control: the decoder keeps the last command it was given, and the
// camera behind the channel moves until the command is stopped.
#include "WallCalls.h"

#include <simworld/SimCameras.h>

#include <vqnetsdk/VqNetPtz.h>

using namespace vqnet;
using namespace velmora::sim;

namespace {

// The axes a command moves: pan at speed 1, tilt at speed 2, the lens at
// speed 2. False for a command this SDK does not know.
bool moveOf(int command, int speed1, int speed2, SimPtzMove* move)
{
    struct Row {
        int command;
        int pan, tilt, lensAxis, lens;
    };
    static const Row rows[] = {
        {VQ_PTZ_UP, 0, 1, 0, 0},
        {VQ_PTZ_DOWN, 0, -1, 0, 0},
        {VQ_PTZ_LEFT, -1, 0, 0, 0},
        {VQ_PTZ_RIGHT, 1, 0, 0, 0},
        {VQ_PTZ_LEFT_UP, -1, 1, 0, 0},
        {VQ_PTZ_RIGHT_UP, 1, 1, 0, 0},
        {VQ_PTZ_LEFT_DOWN, -1, -1, 0, 0},
        {VQ_PTZ_RIGHT_DOWN, 1, -1, 0, 0},
        {VQ_PTZ_ZOOM_IN, 0, 0, kPtzZoom, 1},
        {VQ_PTZ_ZOOM_OUT, 0, 0, kPtzZoom, -1},
        {VQ_PTZ_FOCUS_NEAR, 0, 0, kPtzFocus, 1},
        {VQ_PTZ_FOCUS_FAR, 0, 0, kPtzFocus, -1},
        {VQ_PTZ_IRIS_OPEN, 0, 0, kPtzIris, 1},
        {VQ_PTZ_IRIS_CLOSE, 0, 0, kPtzIris, -1},
    };
    for (const Row& r : rows) {
        if (r.command != command)
            continue;
        if (r.pan)
            move->name(kPtzPan, r.pan, speed1);
        if (r.tilt)
            move->name(kPtzTilt, r.tilt, speed2);
        if (r.lens)
            move->name(r.lensAxis, r.lens, speed2);
        return true;
    }
    return false;
}

} // namespace

VQNET_API int VQNET_PTZControl(long lLoginId, int nChannel, int nCommand, int nParam1, int nParam2, int nParam3,
                               int bStop)
{
    SimPtzMove move;
    const bool known = moveOf(nCommand, nParam1, nParam2, &move);
    move.stop = bStop != 0;
    std::string decoder;
    const int done = editWalls("VQNET_PTZControl", lLoginId, -1, [&](SimEdit& e) {
        if (nChannel < 0 || nChannel >= e.dec.channels || !known)
            return SimStatus::InvalidParam;
        SimPtzCommand& last = e.dec.lastPtz;
        const long long count = last.count + 1;
        last = SimPtzCommand{nChannel, nCommand, nParam1, nParam2, nParam3, bStop != 0, count};
        decoder = e.dec.id;
        return SimStatus::Ok;
    });
    if (done)
        SimCameras::instance().command(decoder, std::to_string(nChannel), move);
    return done;
}
