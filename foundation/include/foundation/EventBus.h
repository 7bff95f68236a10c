#pragma once

// Typed notifications between modules that do not know each other. Every
// module compiles these templates for its own event types and acts on the one
// event bus the host owns, so the layout below is shared by all libraries.
//
// Callbacks run on the publishing thread with the bus lock held: they copy the
// event and hand it to their own thread. A callback that publishes, subscribes
// or unsubscribes on the same bus is a bug; the bus reports it on standard
// error and carries the call out on the lock it already holds instead of
// deadlocking (additions and removals then take effect when the outermost
// dispatch ends).

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include <foundation/PlainCallback.h>
#include <foundation/Visibility.h>

namespace Foundation VELMORA_SHARED {
namespace Internal {

// Polymorphic base of a subscriber list.
class CallbackVector {
public:
    virtual ~CallbackVector() = default;
    virtual void Remove(int id) = 0;
};

// The subscribers of one event type. Changes made while a dispatch of this
// list runs wait until the outermost dispatch ends.
//
// Callbacks are kept as plain callbacks made by the subscribing library, so a
// publisher in another library never calls into a std::function it did not make.
template <typename E>
class TransactionCallbackVector : public CallbackVector {
public:
    typedef std::function<void(const E&)> Callback;
    typedef std::vector<std::pair<int, PlainCallback<const E&>>> List;

    void Add(int id, const Callback& callback)
    {
        List& target = m_nDepth > 0 ? m_pendingAdd : m_live;
        target.emplace_back(id, PlainCallback<const E&>::Wrap(callback));
    }

    void Remove(int id) override
    {
        if (m_nDepth > 0) {
            m_pendingRemove.push_back(id);
            return;
        }
        for (auto it = m_live.begin(); it != m_live.end();) {
            if (it->first == id)
                it = m_live.erase(it);
            else
                ++it;
        }
    }

    void BeginTransaction() { ++m_nDepth; }

    void EndTransaction()
    {
        if (--m_nDepth > 0)
            return;
        m_nDepth = 0;
        if (!m_pendingAdd.empty()) {
            for (auto& entry : m_pendingAdd)
                m_live.push_back(std::move(entry));
            m_pendingAdd.clear();
        }
        if (!m_pendingRemove.empty()) {
            std::vector<int> ids;
            ids.swap(m_pendingRemove);
            for (int id : ids)
                Remove(id);
        }
    }

    // Calls the live list in subscription order. The live list does not
    // change while the depth is above 0, so indices stay valid.
    void Dispatch(const E& event)
    {
        for (std::size_t i = 0; i < m_live.size(); ++i)
            m_live[i].second(event);
    }

    const List& Live() const { return m_live; }
    int Depth() const { return m_nDepth; }

private:
    List m_live;
    List m_pendingAdd;
    std::vector<int> m_pendingRemove;
    int m_nDepth = 0;
};

// GCC marks the type information of a type with internal linkage with a
// leading '*' in its raw name, which name() hides; the raw name is read
// through a pointer to the protected member.
struct TypeInfoRawName : std::type_info {
    static const char* Of(const std::type_info& info)
    {
#if defined(__GLIBCXX__)
        return info.*(&TypeInfoRawName::__name);
#else
        return info.name();
#endif
    }
};

inline bool HasInternalLinkage(const std::type_info& info)
{
    return TypeInfoRawName::Of(info)[0] == '*';
}

} // namespace Internal

class CEventBus {
public:
    CEventBus();
    ~CEventBus();
    CEventBus(const CEventBus&) = delete;
    CEventBus& operator=(const CEventBus&) = delete;

    template <typename E>
    int Subscribe(const std::function<void(const E&)>& callback)
    {
        Access access(*this, "Subscribe", typeid(E).name());
        const int id = ++m_nNextId;
        Internal::CallbackVector* pList = FindList(typeid(E));
        if (pList == nullptr)
            pList = AddList(typeid(E),
                            std::unique_ptr<Internal::CallbackVector>(new Internal::TransactionCallbackVector<E>()));
        // A callback that throws ends alone: the throw is reported here, in
        // the subscriber's own library, and the publisher and the other
        // subscribers go on as if it had returned.
        static_cast<Internal::TransactionCallbackVector<E>*>(pList)->Add(id, [callback](const E& event) {
            try {
                callback(event);
            } catch (...) {
                ReportThrowingCallback(typeid(E).name());
            }
        });
        return id;
    }

    template <typename E>
    void Unsubscribe(int id)
    {
        Access access(*this, "Unsubscribe", typeid(E).name());
        if (Internal::CallbackVector* pList = FindList(typeid(E)))
            pList->Remove(id);
    }

    template <typename E>
    void Publish(const E& event)
    {
        Access access(*this, "Publish", typeid(E).name());
        auto* pList = static_cast<Internal::TransactionCallbackVector<E>*>(FindList(typeid(E)));
        if (pList == nullptr)
            return;
        Dispatching dispatching(*this, access.Owns());
        Transaction transaction(*pList);
        pList->Dispatch(event);
    }

    // Number of subscriptions of E (for diagnostics and tests).
    template <typename E>
    std::size_t SubscriberCount()
    {
        Access access(*this, "SubscriberCount", typeid(E).name());
        auto* pList = static_cast<Internal::TransactionCallbackVector<E>*>(FindList(typeid(E)));
        return pList ? pList->Live().size() : 0;
    }

    // Drops every subscriber list; the bus stays usable. The host does this
    // before it releases the registered objects, so no callback can reach an
    // object that is gone.
    void ClearSubscribers();

    // How many re-entrant calls from inside a callback were reported.
    unsigned ReentrantCallCount() const;

private:
    // The key of an event type is its mangled name: the same type declared
    // in separately built libraries gives the same key, two types never share
    // one. Types with internal linkage share a mangled name with every other
    // such type of that name, so their key adds the address of their own
    // type information. Built on the stack: no allocation, no static data.
    class TypeKey {
    public:
        explicit TypeKey(const std::type_info& info);
        std::string_view View() const { return m_view; }

    private:
        char m_szBuffer[192];
        std::string m_strLong;
        std::string_view m_view;
    };

    // Takes the bus lock, unless this thread already holds it because it is
    // running callbacks of this bus; that case is reported.
    class Access {
    public:
        Access(CEventBus& bus, const char* pszOperation, const char* pszType) : m_bus(bus), m_bOwns(false)
        {
            // Only this thread ever stores its own id, so a relaxed read tells
            // "I am inside a dispatch of this bus" from anything else; the
            // thread's own id is only asked for while some dispatch runs.
            const std::thread::id dispatchThread = bus.m_dispatchThread.load(std::memory_order_relaxed);
            if (dispatchThread != std::thread::id() && dispatchThread == std::this_thread::get_id()) {
                bus.ReportReentrantCall(pszOperation, pszType);
                return;
            }
            bus.m_mutex.lock();
            m_bOwns = true;
        }
        ~Access()
        {
            if (m_bOwns)
                m_bus.m_mutex.unlock();
        }
        bool Owns() const { return m_bOwns; }

    private:
        CEventBus& m_bus;
        bool m_bOwns;
    };

    // Marks this thread as the one running callbacks (outermost dispatch only).
    class Dispatching {
    public:
        Dispatching(CEventBus& bus, bool bOutermost) : m_bus(bus), m_bOutermost(bOutermost)
        {
            if (m_bOutermost)
                m_bus.m_dispatchThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
        }
        ~Dispatching()
        {
            if (m_bOutermost)
                m_bus.m_dispatchThread.store(std::thread::id(), std::memory_order_relaxed);
        }

    private:
        CEventBus& m_bus;
        bool m_bOutermost;
    };

    // Keeps a list's depth right even when a callback throws.
    template <typename E>
    class Transaction {
    public:
        explicit Transaction(Internal::TransactionCallbackVector<E>& list) : m_list(list) { m_list.BeginTransaction(); }
        ~Transaction() { m_list.EndTransaction(); }

    private:
        Internal::TransactionCallbackVector<E>& m_list;
    };

    // The list of an event type, found by the address of its type information
    // once this library's type information of it has been seen, else by its
    // key. Expects the lock held.
    Internal::CallbackVector* FindList(const std::type_info& info)
    {
        Internal::CallbackVector* pList;
        if (m_cache.Find(&info, pList))
            return pList;
        return FindListByKey(info);
    }
    Internal::CallbackVector* FindListByKey(const std::type_info& info);
    Internal::CallbackVector* AddList(const std::type_info& info, std::unique_ptr<Internal::CallbackVector> pList);
    void ReportReentrantCall(const char* pszOperation, const char* pszType);
    // Called inside the catch block of a callback's throw.
    static void ReportThrowingCallback(const char* pszType);

    // Type information address -> its list, or null while the type has none.
    // Every library has its own type information of a shared event type, so
    // one list may appear under several addresses. Open addressing over a
    // power-of-two table. The addresses belong to the libraries that use the
    // bus, which all stay loaded while it lives.
    class ListCache {
    public:
        ListCache();
        bool Find(const std::type_info* pInfo, Internal::CallbackVector*& pList) const
        {
            for (std::size_t i = IndexOf(pInfo);; i = (i + 1) & m_nMask) {
                const Slot& slot = m_slots[i];
                if (slot.pInfo == pInfo) {
                    pList = slot.pList;
                    return true;
                }
                if (slot.pInfo == nullptr)
                    return false;
            }
        }
        void Insert(const std::type_info* pInfo, Internal::CallbackVector* pList);
        void Clear();

    private:
        struct Slot {
            const std::type_info* pInfo;
            Internal::CallbackVector* pList;
        };
        std::size_t IndexOf(const std::type_info* pInfo) const
        {
            return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(pInfo) * 0x9E3779B97F4A7C15ull) >>
                                            m_nShift);
        }
        void Reset(std::size_t nBits);

        std::vector<Slot> m_slots;
        std::size_t m_nMask;
        unsigned m_nShift;
        std::size_t m_nUsed;
    };

    int m_nNextId;
    std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<Internal::CallbackVector>, std::less<>> m_subscribers;
    ListCache m_cache;
    std::atomic<std::thread::id> m_dispatchThread;
    std::atomic<unsigned> m_nReentrantCalls;
};

} // namespace Foundation
