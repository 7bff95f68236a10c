#pragma once

// Everything a caller of the device-manager service needs: codes, records,
// device and channel interfaces, and the bus events.
#include "AmbixDeviceInfo.h"
#include "DecoderAbility.h"
#include "DeviceCodes.h"
#include "DeviceEvents.h"
#include "IChannel.h"
#include "IDevice.h"
#include "OrgRecords.h"
