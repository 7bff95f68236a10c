/*
 * Decides whether a socket trace line is logged. The switch, the level and the all-sockets flag
 * are atomics read without a lock; only when they leave the question open is the mutex-guarded set
 * of chosen sockets searched. Trace lines therefore cost little while tracing is off.
 */
#include "SockTrace.h"

#include <bedrock/Mutex.h>

namespace Varnak {
namespace Wirecraft {

std::atomic<bool> SockTraceFilter::sm_sock_on{false};
std::atomic<int> SockTraceFilter::sm_sock_level{SOCK_TRACE_LESS};
std::atomic<bool> SockTraceFilter::sm_all_fd{false};

namespace {

// The chosen sockets; never destroyed, so a trace line written while the
// library unloads still finds them.
struct TracedFds {
    Bedrock::CMutex mutex;
    std::set<int> fds;
};

TracedFds& traced()
{
    static TracedFds* const instance = new TracedFds;
    return *instance;
}

} // namespace

bool SockTraceFilter::Enabled(int threshold, long long fd)
{
    // A line passes when its threshold is at most the level: at level 1, thresholds 0 and 1 pass
    // and 2 does not.
    if (!sm_sock_on.load(std::memory_order_relaxed) || sm_sock_level.load(std::memory_order_relaxed) < threshold)
        return false;
    if (sm_all_fd.load(std::memory_order_relaxed))
        return true;
    TracedFds& t = traced();
    Bedrock::CGuard guard(t.mutex);
    return t.fds.count(static_cast<int>(fd)) != 0;
}

void SockTraceFilter::Reset()
{
    // The switch goes off first, so lines stop before the other settings change.
    sm_sock_on.store(false);
    sm_sock_level.store(SOCK_TRACE_LESS);
    sm_all_fd.store(false);
    SetFds({});
}

void SockTraceFilter::SetFds(const std::set<int>& fds)
{
    TracedFds& t = traced();
    Bedrock::CGuard guard(t.mutex);
    t.fds = fds;
}

std::string SockTraceFilter::FdsText()
{
    std::string text;
    TracedFds& t = traced();
    Bedrock::CGuard guard(t.mutex);
    for (int fd : t.fds)
        text += std::to_string(fd) + " ";
    return text;
}

} // namespace Wirecraft
} // namespace Varnak
