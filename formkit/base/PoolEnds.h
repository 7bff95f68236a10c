#pragma once

// What device calls made on the bus's worker pool share with the GUI-thread
// object that asked for them: whether they still count, whom to tell (null
// once the object is gone) and the ends that wait for the GUI thread. The
// ends cross under this mutex; the owner is only woken, by an empty event of
// its own type, to take them (a function object made on a worker and run on
// the GUI thread would cross with no lock the thread sanitizer knows). That
// event is made on the owner's thread ahead of time, for the same reason: Qt
// hands posted events over under a lock the sanitizer does not see, and every
// event filter of the application reads them.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <mutex>
#include <utility>
#include <vector>

template <class End>
class PoolEnds {
public:
    // `wake`: the event type on which `owner` takes the ends (take()).
    // On the owner's thread.
    PoolEnds(QObject* owner, QEvent::Type wake) : m_owner(owner), m_wake(wake), m_spare(new QEvent(wake)) {}
    ~PoolEnds() { delete m_spare; }
    PoolEnds(const PoolEnds&) = delete;
    PoolEnds& operator=(const PoolEnds&) = delete;

    // False once the owner went or dropped these calls.
    bool live()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_owner && !m_dropped;
    }
    // Any thread: one call's end, for the owner's next take.
    void tell(End end)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_owner || m_dropped)
            return;
        m_ended.push_back(std::move(end));
        // One wake-up for what gathers until the owner takes it; dropped with
        // the owner if it goes first.
        if (m_ended.size() == 1 && m_spare)
            QCoreApplication::postEvent(m_owner, std::exchange(m_spare, nullptr));
    }
    // GUI thread: the ends gathered so far, in the order they came.
    std::vector<End> take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_spare)
            m_spare = new QEvent(m_wake); // the next wake-up
        return std::exchange(m_ended, {});
    }
    // GUI thread: calls not yet made are not made, ends not yet taken are not told.
    void drop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_dropped = true;
        m_ended.clear();
    }
    // GUI thread, from the owner's destructor.
    void ownerGone()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_owner = nullptr;
        m_ended.clear();
    }

private:
    std::mutex m_mutex;
    QObject* m_owner;
    QEvent::Type m_wake;
    QEvent* m_spare; // the next wake-up, made on the owner's thread; null while one is posted
    bool m_dropped = false;
    std::vector<End> m_ended;
};
