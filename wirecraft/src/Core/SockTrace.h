#pragma once

// The socket-event-flow trace: the console switches it on, sets its level and
// chooses the sockets; trace lines go to the log at info level.

#include <bedrock/Log.h>

#include <atomic>
#include <set>
#include <string>

namespace Varnak {
namespace Wirecraft {

enum SockTraceLevel : int {
    SOCK_TRACE_LESS = 0,
    SOCK_TRACE_MID = 1,
    SOCK_TRACE_MORE = 2,
};

struct SockTraceFilter {
    static std::atomic<bool> sm_sock_on;
    static std::atomic<int> sm_sock_level;
    static std::atomic<bool> sm_all_fd;

    // Whether a line of `threshold` is traced for that socket.
    static bool Enabled(int threshold, long long fd);
    // Off, level less, no socket.
    static void Reset();
    // The sockets traced while not all are: replaced as a whole, and listed
    // in ascending order, each followed by a blank.
    static void SetFds(const std::set<int>& fds);
    static std::string FdsText();
};

} // namespace Wirecraft
} // namespace Varnak

// A trace line, formatted only when it is traced.
#define WC_SOCK_TRACE(threshold, fd, format, ...)                                                              \
    do {                                                                                                       \
        if (::Varnak::Wirecraft::SockTraceFilter::Enabled(threshold, fd))                                      \
            ::Varnak::Bedrock::logFilter(::Varnak::Bedrock::LogInfo, "Unknown", __FILE__, __PRETTY_FUNCTION__, \
                                         __LINE__, "Unknown", format, ##__VA_ARGS__);                          \
    } while (0)
