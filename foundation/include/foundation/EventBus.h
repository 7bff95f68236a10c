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
        const TypeKey key(typeid(E));
        Access access(*this, "Subscribe", typeid(E).name());
        const int id = ++m_nNextId;
        std::unique_ptr<Internal::CallbackVector>& slot = ListSlot(key.View());
        if (!slot)
            slot.reset(new Internal::TransactionCallbackVector<E>());
        static_cast<Internal::TransactionCallbackVector<E>*>(slot.get())->Add(id, callback);
        return id;
    }

    template <typename E>
    void Unsubscribe(int id)
    {
        const TypeKey key(typeid(E));
        Access access(*this, "Unsubscribe", typeid(E).name());
        if (Internal::CallbackVector* pList = FindList(key.View()))
            pList->Remove(id);
    }

    template <typename E>
    void Publish(const E& event)
    {
        const TypeKey key(typeid(E));
        Access access(*this, "Publish", typeid(E).name());
        auto* pList = static_cast<Internal::TransactionCallbackVector<E>*>(FindList(key.View()));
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
        const TypeKey key(typeid(E));
        Access access(*this, "SubscriberCount", typeid(E).name());
        auto* pList = static_cast<Internal::TransactionCallbackVector<E>*>(FindList(key.View()));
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
        Access(CEventBus& bus, const char* pszOperation, const char* pszType);
        ~Access();
        bool Owns() const { return m_bOwns; }

    private:
        CEventBus& m_bus;
        bool m_bOwns;
    };

    // Marks this thread as the one running callbacks (outermost dispatch only).
    class Dispatching {
    public:
        Dispatching(CEventBus& bus, bool bOutermost);
        ~Dispatching();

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

    Internal::CallbackVector* FindList(std::string_view key);
    std::unique_ptr<Internal::CallbackVector>& ListSlot(std::string_view key);
    void ReportReentrantCall(const char* pszOperation, const char* pszType);

    int m_nNextId;
    std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<Internal::CallbackVector>, std::less<>> m_subscribers;
    std::atomic<std::thread::id> m_dispatchThread;
    std::atomic<unsigned> m_nReentrantCalls;
};

} // namespace Foundation
