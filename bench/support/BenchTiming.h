#pragma once

// Timing of a benchmark body: the best of several rounds, so that a busy
// moment of a shared machine does not count.

#include <algorithm>
#include <chrono>
#include <vector>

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

// Milliseconds since start, for timing one run of a body by hand.
inline double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The middle sample (the upper one of an even count); samples must not be empty.
inline double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace Bench
