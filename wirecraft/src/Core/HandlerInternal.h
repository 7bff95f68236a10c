#pragma once

// The private record of a CNetHandler. The id and handler pointer are the
// handler's entry in its pool's handler table.

#include <wirecraft/NetHandler.h>

#include <bedrock/Mutex.h>

#include <atomic>
#include <cstdint>

namespace Varnak {
namespace Wirecraft {

constexpr std::uint16_t kHandlerOpen = 0x0101;
constexpr std::uint16_t kHandlerClosed = 0x0202;

struct SNetHandlerInternal {
    std::uint16_t __m_magic = kHandlerOpen; // guarded by `mutex`
    std::uint16_t closeNotified = 0;        // guarded by `mutex`
    std::int64_t id = 0;
    CNetHandler* handler = nullptr;
    Bedrock::CMutex mutex;
    std::atomic<int> refs{0};
    std::atomic<int> socks{0};
    std::atomic<std::int64_t> defaultReceiver{0};

    static SNetHandlerInternal* Of(CNetHandler* handler) { return handler->m_internal; }
    bool IsOpen()
    {
        Bedrock::CGuard guard(mutex);
        return __m_magic == kHandlerOpen;
    }
};

} // namespace Wirecraft
} // namespace Varnak
