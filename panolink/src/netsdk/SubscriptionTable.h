#pragma once

// The device SDK's notification subscriptions of one kind, by handle, with
// what each was made for. The SDK calls back on its own threads with the
// handle only, so the table tells the callback whose notification it is.

#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace Panolink {

template <typename Entry>
class CSubscriptionTable {
public:
    // Runs attach() (the SDK's attach call, answering a handle, 0 when
    // refused) with the table locked and records a handle above 0: a
    // notification that arrives before the handle is recorded waits for it
    // instead of finding nothing. attach must not wait for a notification.
    template <typename Attach>
    long AttachLocked(const Entry& entry, Attach&& attach)
    {
        return *AttachUnlessHeld(
            entry, [](const Entry&) { return false; }, std::forward<Attach>(attach));
    }

    // As AttachLocked, unless an entry that held accepts is recorded already:
    // then nothing is called and the answer is empty. The test and the
    // insertion are one step, so two attaches of one entry subscribe once.
    template <typename Held, typename Attach>
    std::optional<long> AttachUnlessHeld(const Entry& entry, Held&& held, Attach&& attach)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& recorded : m_entries)
            if (held(recorded.second))
                return std::nullopt;
        const long handle = attach();
        if (handle > 0)
            m_entries[handle] = entry;
        return handle;
    }

    // What the handle was made for; false for a handle the table does not hold.
    bool Find(long handle, Entry* out) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(handle);
        if (it == m_entries.end())
            return false;
        *out = it->second;
        return true;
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
    std::map<long, Entry> m_entries;
};

} // namespace Panolink
