#pragma once

// Timing of a benchmark body: the best of several rounds, so that a busy
// moment of a shared machine does not count.

#include <algorithm>
#include <chrono>

namespace Bench {

// Runs body(ops) rounds times; the best round, in nanoseconds per operation.
template <typename F>
double NsPerOp(long ops, F&& body, int rounds = 7)
{
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        const Clock::time_point start = Clock::now();
        body(ops);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        best = std::min(best, ns / static_cast<double>(ops));
    }
    return best;
}

} // namespace Bench
