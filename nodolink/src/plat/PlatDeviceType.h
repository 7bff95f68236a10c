#pragma once

namespace Nodolink {

// A platform's device type (its organisation device records) as E_DEVICE_TYPE.
int MapPlatDeviceType(int platformType);

} // namespace Nodolink
