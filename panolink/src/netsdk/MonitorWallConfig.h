#pragma once

// The walls of a decoder as its "MonitorWall" configuration describes them:
// the text read from the device into 1 MiB, parsed by the configuration SDK
// into 16 wall records, both kept between reads (ReusedRecords.h).

#include "ReusedRecords.h"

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
    // When parsed: 16 walls; those the text does not hold have no blocks.
    ReusedRecords<AV_CFG_MonitorWall> walls;
};

// operation names the caller in the log line of a text that does not parse.
MonitorWallRead ReadMonitorWall(long deviceId, int waitMs, const char* operation);

} // namespace Panolink
