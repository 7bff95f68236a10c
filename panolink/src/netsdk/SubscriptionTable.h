#pragma once

// The device SDK's notification subscriptions of one kind, by handle, with
// what each was made for. The SDK calls back on its own threads with the
// handle only, so the table tells the callback whose notification it is.

#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace Panolink {

template <typename Entry>
class CSubscriptionTable {
public:
    // Runs attach() (the SDK's attach call, answering a handle, 0 when
    // refused) and records a handle above 0. The table is not locked during
    // the attach (a device may take seconds to answer, and every other
    // subscription's notifications go on meanwhile); a notification of a
    // handle not recorded yet waits in Find until the attaches in flight have
    // answered, instead of finding nothing. attach must not wait for a
    // notification.
    template <typename AttachCall>
    long Attach(const Entry& entry, AttachCall&& attach)
    {
        return *AttachUnlessHeld(
            entry, [](const Entry&) { return false; }, std::forward<AttachCall>(attach));
    }

    // As Attach, unless an entry that held accepts is recorded or being
    // attached already: then nothing is called and the answer is empty. The
    // test and the claim are one step, so two attaches of one entry subscribe
    // once.
    template <typename Held, typename AttachCall>
    std::optional<long> AttachUnlessHeld(const Entry& entry, Held&& held, AttachCall&& attach)
    {
        typename std::list<Entry>::iterator claim;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const auto& recorded : m_entries)
                if (held(recorded.second))
                    return std::nullopt;
            for (const Entry& attaching : m_attaching)
                if (held(attaching))
                    return std::nullopt;
            claim = m_attaching.insert(m_attaching.end(), entry);
        }
        const long handle = attach();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_attaching.erase(claim);
            if (handle > 0)
                m_entries[handle] = entry;
        }
        m_settled.notify_all();
        return handle;
    }

    // What the handle was made for; false for a handle the table does not
    // hold once no attach is in flight.
    bool Find(long handle, Entry* out) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            auto it = m_entries.find(handle);
            if (it != m_entries.end()) {
                *out = it->second;
                return true;
            }
            if (m_attaching.empty())
                return false;
            m_settled.wait(lock);
        }
    }

    // Removes the first entry, in handle order, that match accepts; its handle,
    // 0 when none. The caller detaches it afterwards, without the table's lock
    // (a detach waits for the handle's running notification, which may wait
    // for this lock).
    template <typename Match>
    long TakeFirst(Match&& match)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (match(it->second)) {
                const long handle = it->first;
                m_entries.erase(it);
                return handle;
            }
        return 0;
    }

    // Forgets the handle's entry (after the SDK ended its subscription).
    void Erase(long handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.erase(handle);
    }

    // Every entry that match accepts, removed, by handle.
    template <typename Match>
    std::map<long, Entry> TakeEvery(Match&& match)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::map<long, Entry> taken;
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (match(it->second)) {
                taken.insert(*it);
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
        return taken;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_settled; // an attach answered
    std::map<long, Entry> m_entries;
    std::list<Entry> m_attaching; // entries whose attach is in flight
};

} // namespace Panolink
