/*
 * Sets up the one manager through which packets get, copy and free their memory, with malloc, free
 * and memcpy behind it. instance() creates it on first use under a lock, and later calls need only
 * an atomic load.
 */
#include "PacketManager.h"

#include "PacketLog.h"

#include <bedrock/Mutex.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Varnak {
namespace Memory {

namespace {

constexpr std::size_t kMinimumAlignment = 4;

std::atomic<PacketManagerInternal*> g_instance{nullptr};

Bedrock::CMutex& creationMutex()
{
    // Never deleted, so the mutex stays usable during static destruction at exit.
    static Bedrock::CMutex* const mutex = new Bedrock::CMutex;
    return *mutex;
}

} // namespace

PacketManagerInternal::PacketManagerInternal()
    : m_alignment(kMinimumAlignment), m_allocate(&std::malloc), m_free(&std::free), m_copy(&std::memcpy)
{
}

PacketManagerInternal* PacketManagerInternal::instance()
{
    PacketManagerInternal* manager = g_instance.load(std::memory_order_acquire);
    if (manager != nullptr)
        return manager;
    Bedrock::CGuard guard(creationMutex());
    // Checked again under the lock, as another thread may have created the manager while this one
    // waited.
    manager = g_instance.load(std::memory_order_relaxed);
    if (manager == nullptr) {
        manager = new PacketManagerInternal;
        // The release store pairs with the acquire load above, so a thread that sees the pointer
        // also sees the constructed fields.
        g_instance.store(manager, std::memory_order_release);
        PACKET_LOG(Bedrock::LogInfo, ".\\Src\\Memory\\PacketManager", "Varnak::Memory::PacketManagerInternal::instance",
                   "CPacketManager: System Policy\n");
    }
    return manager;
}

} // namespace Memory
} // namespace Varnak
