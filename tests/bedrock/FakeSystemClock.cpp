/*
 * Stands in for clock_settime in the test program and shares one mutex-guarded state with the
 * static methods through which tests script and inspect it, from whatever thread the call comes.
 */
#include "FakeSystemClock.h"

#include <cerrno>
#include <mutex>

namespace BedrockTest {

namespace {

struct State {
    std::mutex mutex;
    bool refuse = false;
    std::vector<ClockSetting> settings;
};

// Built on first use, so a call made during another file's static initialisation still finds a
// live mutex.
State& state()
{
    static State s;
    return s;
}

} // namespace

void FakeSystemClock::refuse(bool refuse)
{
    std::lock_guard<std::mutex> guard(state().mutex);
    state().refuse = refuse;
}

std::vector<ClockSetting> FakeSystemClock::settings()
{
    std::lock_guard<std::mutex> guard(state().mutex);
    return state().settings;
}

void FakeSystemClock::reset()
{
    std::lock_guard<std::mutex> guard(state().mutex);
    state().refuse = false;
    state().settings.clear();
}

} // namespace BedrockTest

// Found before the C library's definition, for Bedrock as for everyone else
// in the test program.
extern "C" int clock_settime(clockid_t clock, const timespec* value) noexcept
{
    auto& s = BedrockTest::state();
    std::lock_guard<std::mutex> guard(s.mutex);
    // A refused call returns before the push, so settings() holds accepted calls only.
    if (s.refuse) {
        errno = EPERM;
        return -1;
    }
    s.settings.push_back({clock, *value});
    return 0;
}
