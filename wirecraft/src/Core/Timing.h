#pragma once

// Times of the framework that test programs may shorten.

namespace Varnak {
namespace Wirecraft {

struct FrameworkTiming {
    int sockTimerTickMs;         // the socket time-outs' tick: 500 ms
    long long sendTimeoutUnitUs; // one second of the media senders' send time-out
};

FrameworkTiming Timing();

} // namespace Wirecraft
} // namespace Varnak
