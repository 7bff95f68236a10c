#include "SockTrace.h"

#include "ThreadModuleMap.h"

namespace Varnak {
namespace Wirecraft {

std::atomic<bool> SockTraceFilter::sm_sock_on{false};
std::atomic<int> SockTraceFilter::sm_sock_level{SOCK_TRACE_LESS};
std::atomic<bool> SockTraceFilter::sm_all_fd{false};
std::set<int> SockTraceFilter::sm_sock_fd;

bool SockTraceFilter::Enabled(int threshold, long long fd)
{
    if (!sm_sock_on.load(std::memory_order_relaxed) || sm_sock_level.load(std::memory_order_relaxed) < threshold)
        return false;
    if (sm_all_fd.load(std::memory_order_relaxed))
        return true;
    Bedrock::CGuard guard(ThreadModuleMap::Mutex());
    return sm_sock_fd.count(static_cast<int>(fd)) != 0;
}

void SockTraceFilter::Reset()
{
    sm_sock_on.store(false);
    sm_sock_level.store(SOCK_TRACE_LESS);
    sm_all_fd.store(false);
    Bedrock::CGuard guard(ThreadModuleMap::Mutex());
    sm_sock_fd.clear();
}

} // namespace Wirecraft
} // namespace Varnak
