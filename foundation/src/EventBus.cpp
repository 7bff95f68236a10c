/*
 * Finds the subscriber list for an event type, empties all lists, and logs callbacks that call
 * back into the bus or throw. A map owns the lists, keyed by type name text, so equal names at
 * different type_info addresses share a list; a type with internal linkage has its address added
 * to the key. In front of the map, a hash table keyed by type_info address also remembers types
 * without a list. It holds bare pointers to the lists, so adding a list or emptying the map clears
 * it.
 */
#include <foundation/EventBus.h>

#include <cstdio>

#include <boost/core/demangle.hpp>

#include <foundation/ExceptionName.h>
#include <foundation/Log.h>

#include <exception>
#include <string>

namespace Foundation {

CEventBus::CEventBus() : m_nNextId(0), m_dispatchThread(std::thread::id()), m_nReentrantCalls(0) {}

CEventBus::~CEventBus() = default;

Internal::CallbackVector* CEventBus::FindListByKey(const std::type_info& info)
{
    const TypeKey key(info);
    auto it = m_subscribers.find(key.View());
    Internal::CallbackVector* pList = it == m_subscribers.end() ? nullptr : it->second.get();
    m_cache.Insert(&info, pList);
    return pList;
}

Internal::CallbackVector* CEventBus::AddList(const std::type_info& info,
                                             std::unique_ptr<Internal::CallbackVector> pList)
{
    const TypeKey key(info);
    std::unique_ptr<Internal::CallbackVector>& slot = m_subscribers[std::string(key.View())];
    // A list already there stays and is returned; the one passed in is then freed with pList.
    if (!slot)
        slot = std::move(pList);
    // Addresses remembered as having no list may belong to this type.
    m_cache.Clear();
    m_cache.Insert(&info, slot.get());
    return slot.get();
}

CEventBus::ListCache::ListCache()
{
    Reset(6);
}

void CEventBus::ListCache::Reset(std::size_t nBits)
{
    m_slots.assign(std::size_t(1) << nBits, Slot{nullptr, nullptr});
    m_nMask = m_slots.size() - 1;
    m_nShift = static_cast<unsigned>(64 - nBits);
    m_nUsed = 0;
}

void CEventBus::ListCache::Insert(const std::type_info* pInfo, Internal::CallbackVector* pList)
{
    // Keeps the table at most half full, so the probe below always meets an empty slot and ends.
    // With 64 slots, 32 entries fit; the next insert sees 66 > 64 and rebuilds with 128.
    if (2 * (m_nUsed + 1) > m_slots.size()) {
        std::vector<Slot> old;
        old.swap(m_slots);
        std::size_t nBits = 0;
        while ((std::size_t(1) << nBits) < 2 * old.size())
            ++nBits;
        Reset(nBits);
        for (const Slot& slot : old)
            if (slot.pInfo != nullptr)
                Insert(slot.pInfo, slot.pList);
    }
    std::size_t i = IndexOf(pInfo);
    while (m_slots[i].pInfo != nullptr && m_slots[i].pInfo != pInfo)
        i = (i + 1) & m_nMask;
    if (m_slots[i].pInfo == nullptr)
        ++m_nUsed;
    m_slots[i] = Slot{pInfo, pList};
}

void CEventBus::ListCache::Clear()
{
    if (m_nUsed == 0)
        return;
    for (Slot& slot : m_slots)
        slot = Slot{nullptr, nullptr};
    m_nUsed = 0;
}

// m_view refers to the type's own name or to storage inside this key, so it must not outlive the
// key; AddList stores a string copy.
CEventBus::TypeKey::TypeKey(const std::type_info& info)
{
    const char* pszName = info.name();
    if (!Internal::HasInternalLinkage(info)) {
        m_view = std::string_view(pszName);
        return;
    }
    const int nLength =
        std::snprintf(m_szBuffer, sizeof(m_szBuffer), "%s@%p", pszName, static_cast<const void*>(&info));
    // snprintf returns the length the whole text needs, so a result equal to the buffer size
    // already means a cut key.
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
        // The cached pointers go under the same lock as the lists, or a later lookup could return
        // a list freed below.
        lists.swap(m_subscribers);
        m_cache.Clear();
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
    Log(LogLevel::Fault,
        "[CEventBus] %s of %s called from inside an event callback of the same bus. "
        "Callbacks must only copy the event and hand it to their own thread; the call is "
        "carried out on the lock already held (changes apply when the dispatch ends).",
        pszOperation, boost::core::demangle(pszType).c_str());
}

void CEventBus::ReportThrowingCallback(const char* pszType)
{
    std::string what;
    try {
        // Rethrows the exception being handled to read its text, so this must be called from a
        // catch block; with none active, throw ends in std::terminate.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log(LogLevel::Fault,
        "[CEventBus] a callback of %s threw %s%s%s; the publisher and the other callbacks went on without it.",
        boost::core::demangle(pszType).c_str(), CaughtExceptionName().c_str(), what.empty() ? "" : ": ",
        what.c_str());
}

} // namespace Foundation
