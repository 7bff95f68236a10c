#pragma once

// The model builds of one source tree on the bus worker pool. A build counts
// as running from the moment it is scheduled until its model has been handed
// over, so two builds of one tree never run at once. A request made while a
// build runs asks that build to stop and waits as the one pending request; it
// is scheduled when the running build ends. Destruction drops a build that
// has not started and waits for the one that has.

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>

namespace Foundation {
class TaskPool;
}
class QStandardItemModel;

class TreeBuilds {
public:
    // The build fills the model (made for it, without parent) and may return
    // early when stopRequested() becomes true; then `deliver` hands the model
    // over on the worker thread (the tree emits it, queued).
    typedef std::function<void(QStandardItemModel* model)> Build;
    typedef std::function<void(QStandardItemModel* model)> Deliver;

    TreeBuilds(Foundation::TaskPool* pool, Deliver deliver);
    ~TreeBuilds();
    TreeBuilds(const TreeBuilds&) = delete;
    TreeBuilds& operator=(const TreeBuilds&) = delete;

    // GUI thread. Runs the build now, or keeps it as the pending one (the
    // latest request wins) and asks the running build to stop.
    void Request(Build build);
    // GUI thread: a delivered model arrived; true when it is the latest
    // request's (older ones are to be dropped). Starts the pending build.
    bool Arrived(QStandardItemModel* model);
    // Asks the running build to stop and forgets the pending one; its model,
    // when it comes, is older than any later request.
    void Cancel();
    bool stopRequested() const { return m_stop.load(); }
    bool running() const { return m_running.load(); }
    // Drops a build not yet started, stops and waits for the running one and
    // deletes models that were delivered but never arrived.
    void Shutdown();

private:
    void Start(Build build);

    Foundation::TaskPool* m_pool;
    Deliver m_deliver;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{true};
    std::atomic<int> m_alive{0}; // tasks scheduled and not yet through their delivery
    quint64 m_generation = 0; // of the latest request (GUI thread)
    Build m_pending;
    bool m_shutDown = false;
    std::mutex m_mutex; // guards m_inFlight
    std::set<QStandardItemModel*> m_inFlight;
};
