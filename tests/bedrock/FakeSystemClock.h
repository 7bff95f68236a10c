#pragma once

// The test programs answer the system call that sets the wall clock
// themselves, so no test ever changes the machine's time. Every call is
// recorded; the answer is scripted.

#include <ctime>
#include <vector>

namespace BedrockTest {

struct ClockSetting {
    clockid_t clock;
    timespec value;
};

class FakeSystemClock {
public:
    // Refuse (EPERM) or accept the following calls.
    static void refuse(bool refuse);
    static std::vector<ClockSetting> settings();
    static void reset();
};

} // namespace BedrockTest
