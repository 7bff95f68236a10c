#pragma once

// Which back end of the TV-wall service serves a device, by the device's class.

namespace Panolink {

enum sdk_type_e {
    SDK_TYPE_NONE = 0,        // no device with that id
    SDK_TYPE_UNSUPPORTED = 1, // a class outside 1..12
    SDK_TYPE_NETSDK = 2,      // classes 1 to 10: the device SDK
    SDK_TYPE_ZEKSDK = 3,      // classes 11 and 12: video platforms
};

inline sdk_type_e SdkTypeOfClass(int deviceClass)
{
    if (deviceClass >= 1 && deviceClass <= 10)
        return SDK_TYPE_NETSDK;
    if (deviceClass == 11 || deviceClass == 12)
        return SDK_TYPE_ZEKSDK;
    return SDK_TYPE_UNSUPPORTED;
}

} // namespace Panolink
