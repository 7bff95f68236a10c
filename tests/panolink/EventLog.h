#pragma once

// Records the bus events of one contract in the order they are published,
// each with its name and the thread it came on, safe to read while modules
// publish. A log lists its events in the variant it records and subscribes
// to each by name in its constructor.

#include <foundation/EventBus.h>
#include <foundation/TaskPool.h>
#include <simworld/SimControl.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

template <typename Variant>
struct RecordedOf {
    Variant event;
    std::string kind; // the event's name, as "GetOSDEvent"
    bool onPoolWorker = false;
    bool onSimulatorThread = false;
    std::thread::id thread;
};

// A recorded event as its type.
template <typename E, typename Variant>
const E& As(const RecordedOf<Variant>& recorded)
{
    return std::get<E>(recorded.event);
}

template <typename Variant>
class EventLog {
public:
    using Recorded = RecordedOf<Variant>;

    std::vector<Recorded> Events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    std::vector<std::string> Kinds() const
    {
        std::vector<std::string> kinds;
        for (const Recorded& e : Events())
            kinds.push_back(e.kind);
        return kinds;
    }

    // Waits at most timeoutMs until count events were recorded.
    bool WaitFor(std::size_t count, int timeoutMs = 5000) const
    {
        return WaitUntil([count](const std::vector<Recorded>& events) { return events.size() >= count; }, timeoutMs);
    }

    // Waits at most timeoutMs until the events recorded so far satisfy done.
    bool WaitUntil(const std::function<bool(const std::vector<Recorded>&)>& done, int timeoutMs = 5000) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(m_events); });
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }

protected:
    explicit EventLog(Foundation::TaskPool* pPool) : m_pPool(pPool) {}

    template <typename E>
    void Listen(Foundation::CEventBus* pBus, const char* kind)
    {
        pBus->Subscribe<E>([this, kind](const E& event) {
            Recorded recorded{event, kind, m_pPool->IsWorkerThread(), velmora::sim::SimControl::onSimulatorThread(),
                              std::this_thread::get_id()};
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(std::move(recorded));
            m_changed.notify_all();
        });
    }

private:
    Foundation::TaskPool* m_pPool;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Recorded> m_events;
};
