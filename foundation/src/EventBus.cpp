#include <foundation/EventBus.h>

#include <cstdio>

#include <boost/core/demangle.hpp>

namespace Foundation {

CEventBus::CEventBus() : m_nNextId(0), m_dispatchThread(std::thread::id()), m_nReentrantCalls(0) {}

CEventBus::~CEventBus() = default;

CEventBus::Access::Access(CEventBus& bus, const char* pszOperation, const char* pszType)
    : m_bus(bus), m_bOwns(false)
{
    // Only this thread ever stores its own id, so a relaxed read is enough to
    // tell "I am inside a dispatch of this bus" from anything else.
    if (bus.m_dispatchThread.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        bus.ReportReentrantCall(pszOperation, pszType);
        return;
    }
    bus.m_mutex.lock();
    m_bOwns = true;
}

CEventBus::Access::~Access()
{
    if (m_bOwns)
        m_bus.m_mutex.unlock();
}

CEventBus::Dispatching::Dispatching(CEventBus& bus, bool bOutermost) : m_bus(bus), m_bOutermost(bOutermost)
{
    if (m_bOutermost)
        m_bus.m_dispatchThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

CEventBus::Dispatching::~Dispatching()
{
    if (m_bOutermost)
        m_bus.m_dispatchThread.store(std::thread::id(), std::memory_order_relaxed);
}

Internal::CallbackVector* CEventBus::FindList(std::string_view key)
{
    auto it = m_subscribers.find(key);
    return it == m_subscribers.end() ? nullptr : it->second.get();
}

std::unique_ptr<Internal::CallbackVector>& CEventBus::ListSlot(std::string_view key)
{
    auto it = m_subscribers.find(key);
    if (it == m_subscribers.end())
        it = m_subscribers.emplace(std::string(key), nullptr).first;
    return it->second;
}

CEventBus::TypeKey::TypeKey(const std::type_info& info)
{
    const char* pszName = info.name();
    if (!Internal::HasInternalLinkage(info)) {
        m_view = std::string_view(pszName);
        return;
    }
    const int nLength = std::snprintf(m_szBuffer, sizeof(m_szBuffer), "%s@%p", pszName,
                                      static_cast<const void*>(&info));
    if (nLength >= 0 && static_cast<std::size_t>(nLength) < sizeof(m_szBuffer)) {
        m_view = std::string_view(m_szBuffer, static_cast<std::size_t>(nLength));
        return;
    }
    char szAddress[32];
    std::snprintf(szAddress, sizeof(szAddress), "@%p", static_cast<const void*>(&info));
    m_strLong = std::string(pszName) + szAddress;
    m_view = m_strLong;
}

void CEventBus::ClearSubscribers()
{
    std::map<std::string, std::unique_ptr<Internal::CallbackVector>, std::less<>> lists;
    {
        Access access(*this, "ClearSubscribers", "all event types");
        if (!access.Owns()) {
            // Called from a callback: the lists being dispatched must survive.
            return;
        }
        lists.swap(m_subscribers);
    }
    // Callbacks may hold objects whose destructors publish; free them unlocked.
    lists.clear();
}

unsigned CEventBus::ReentrantCallCount() const
{
    return m_nReentrantCalls.load();
}

void CEventBus::ReportReentrantCall(const char* pszOperation, const char* pszType)
{
    m_nReentrantCalls.fetch_add(1);
    std::fprintf(stderr,
                 "[CEventBus] %s of %s called from inside an event callback of the same bus. "
                 "Callbacks must only copy the event and hand it to their own thread; the call is "
                 "carried out on the lock already held (changes apply when the dispatch ends).\n",
                 pszOperation, boost::core::demangle(pszType).c_str());
}

} // namespace Foundation
