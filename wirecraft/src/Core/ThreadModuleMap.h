#pragma once

// Which handler each reactor and file-service thread is serving. Every such
// thread enters itself when it starts; a dispatch marks its handler for the
// call. The console prints the map. Entries are never removed.

#include <atomic>
#include <functional>

namespace Varnak {
namespace Wirecraft {

class CNetHandler;

namespace ThreadModuleMap {

// Enters the calling thread with no handler.
void EnterThread();

// Marks the calling thread as serving `handler` for its lifetime.
class Serving {
public:
    explicit Serving(CNetHandler* handler);
    ~Serving();
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;
};

// Every entry in thread-id order, under the mutex: (thread id, handler).
void ForEach(const std::function<void(unsigned long, CNetHandler*)>& visit);
// False when the thread has no entry.
bool Find(unsigned long threadId, CNetHandler*& handler);

} // namespace ThreadModuleMap
} // namespace Wirecraft
} // namespace Varnak
