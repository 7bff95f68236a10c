#pragma once

// Times of the framework that test programs may shorten.

namespace Varnak {
namespace Wirecraft {

struct FrameworkTiming {
    int sockTimerTickMs; // the socket time-outs' tick: 500 ms
};

FrameworkTiming Timing();

} // namespace Wirecraft
} // namespace Varnak
