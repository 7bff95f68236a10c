#pragma once

#include <cstdint>

namespace Varnak {
namespace Component {

// How often "ClientCheck" looks for idle clients, and how long a client may
// stay idle: 60 ms and 300 s.
struct ComponentTiming {
    int checkPeriodMs;
    std::uint64_t idleLimitMs;
};

ComponentTiming componentTiming();

} // namespace Component
} // namespace Varnak
