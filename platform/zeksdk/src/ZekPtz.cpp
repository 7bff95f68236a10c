// PTZ of the platform's cameras.
#include "ZekCamera.h"

#include <simworld/FixedText.h>
#include <simworld/SimCameras.h>

using namespace zek;
using namespace velmora::sim;

namespace {

// Pan and tilt of each direction code (1 .. 8).
constexpr int kDirectionAxes[8][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {-1, 1}, {-1, -1}, {1, 1}, {1, -1}};

// Last step of both PTZ calls. An unknown or offline camera returns its error before a command is
// sent, and *pResult is then left untouched. pResult may be null.
int operate(int handle, const std::string& code, const SimPtzMove& move, int* pResult)
{
    Camera camera;
    const int found = findCamera(handle, code, &camera);
    if (found != ZEKSDK_OK)
        return found;
    SimCameras::instance().command(camera.platformId, camera.code, move);
    if (pResult)
        *pResult = 0;
    return ZEKSDK_OK;
}

} // namespace

ZEKSDK_API int ZEKSDK_PtzOperateDirect(int nHandle, const ZEKSDK_PTZ_DIRECT* pCommand, int* pResult)
{
    const int begun = beginCall("ZEKSDK_PtzOperateDirect", nHandle);
    if (begun != ZEKSDK_OK)
        return begun;
    // The direction range check also guards the table lookup below, which has no check of its own.
    if (!pCommand || pCommand->nDirection < ZEKSDK_PTZ_UP || pCommand->nDirection > ZEKSDK_PTZ_DOWN_RIGHT ||
        (pCommand->nMove != 0 && pCommand->nMove != 1))
        return ZEKSDK_ERR_INVALID_PARAM;
    // Direction codes start at 1 and rows at 0. Code 5 reads row 4, {-1, 1}, which names pan -1 at
    // nPanSpeed and tilt 1 at nTiltSpeed.
    const int* axes = kDirectionAxes[pCommand->nDirection - 1];
    SimPtzMove move;
    // An axis with 0 is not named, so a plain up or down carries no pan part.
    if (axes[0])
        move.name(kPtzPan, axes[0], pCommand->nPanSpeed);
    if (axes[1])
        move.name(kPtzTilt, axes[1], pCommand->nTiltSpeed);
    move.stop = pCommand->nMove == 0;
    return operate(nHandle, readFixed(pCommand->szCameraCode), move, pResult);
}

ZEKSDK_API int ZEKSDK_PtzOperateCamera(int nHandle, const ZEKSDK_PTZ_CAMERA* pCommand, int* pResult)
{
    const int begun = beginCall("ZEKSDK_PtzOperateCamera", nHandle);
    if (begun != ZEKSDK_OK)
        return begun;
    if (!pCommand || (pCommand->nDirection != ZEKSDK_LENS_INCREASE && pCommand->nDirection != ZEKSDK_LENS_DECREASE) ||
        (pCommand->nMove != 0 && pCommand->nMove != 1))
        return ZEKSDK_ERR_INVALID_PARAM;
    // Every path past the switch has set the axis, because an unknown operation returns from it.
    int axis;
    switch (pCommand->nOperation) {
    case ZEKSDK_LENS_FOCUS:
        axis = kPtzFocus;
        break;
    case ZEKSDK_LENS_ZOOM:
        axis = kPtzZoom;
        break;
    case ZEKSDK_LENS_IRIS:
        axis = kPtzIris;
        break;
    default:
        return ZEKSDK_ERR_INVALID_PARAM;
    }
    SimPtzMove move;
    move.name(axis, pCommand->nDirection == ZEKSDK_LENS_INCREASE ? 1 : -1, pCommand->nSpeed);
    // A stop still names its axis, direction and speed; only this flag tells it from a start.
    move.stop = pCommand->nMove == 0;
    return operate(nHandle, readFixed(pCommand->szCameraCode), move, pResult);
}
