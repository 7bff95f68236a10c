#pragma once

// The walls of a decoder as its "MonitorWall" configuration describes them:
// the text read from the device into 1 MiB, parsed by the configuration SDK
// into 16 wall records.

#include "VendorArray.h"

#include <vqconfigsdk/VqConfigTypes.h>

namespace Panolink {

struct MonitorWallRead {
    enum Outcome {
        kNoTextMemory,   // the text buffer could not be had (printed here)
        kReadFailed,     // the device refused or did not answer
        kNoRecordMemory, // the wall records could not be had
        kBadText,        // the text does not parse (logged here with the device id)
        kParsed,
    };
    Outcome outcome = kReadFailed;
    VendorArray<AV_CFG_MonitorWall> walls; // when parsed
};

// operation names the caller in the log line of a text that does not parse.
MonitorWallRead ReadMonitorWall(long deviceId, int waitMs, const char* operation);

} // namespace Panolink
