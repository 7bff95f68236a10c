/*
 * Translates a platform's device type number into a DEVICE_TYPE value by a chain of tests, where
 * the first match returns and an unlisted number ends as DEVICE_TYPE_NONE.
 */
#include "PlatDeviceType.h"

#include <services/devicemgr/DeviceCodes.h>

namespace Nodolink {

int MapPlatDeviceType(int platformType)
{
    using namespace DeviceMgr;
    if (platformType == 2 || platformType == 26)
        return DEVICE_TYPE_IPC;
    if (platformType == 3)
        return DEVICE_TYPE_NVS;
    if (platformType == 6)
        return DEVICE_TYPE_NVR;
    if (platformType == 10)
        return DEVICE_TYPE_KESTRA;
    if (platformType >= 101 && platformType <= 302)
        return DEVICE_TYPE_MATRIX;
    if (platformType == 43)
        return DEVICE_TYPE_NONE;
    // The gaps are numbers already answered above: 25 and 27 are DVR here, while 26 has returned
    // as IPC.
    if (platformType == 1 || platformType == 4 || platformType == 5 || (platformType >= 7 && platformType <= 9) ||
        (platformType >= 11 && platformType <= 25) || (platformType >= 27 && platformType <= 42) ||
        platformType == 44 || (platformType >= 501 && platformType <= 515))
        return DEVICE_TYPE_DVR;
    return DEVICE_TYPE_NONE;
}

} // namespace Nodolink
