/*
 * Runs model builds as pool tasks, one at a time, and numbers the requests so that an outdated
 * model can be told from the latest. Request starts a build or parks it; the task fills a model,
 * moves it to the GUI thread and delivers it; Arrived must then be called, since that starts the
 * parked build. The generation and the parked build belong to the GUI thread and need no lock,
 * unlike what the worker shares.
 */
#include "TreeBuilds.h"

#include <foundation/TaskPool.h>

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QThread>

#include <chrono>
#include <thread>

namespace {

// The request a delivered model was built for.
constexpr char kGenerationProperty[] = "treeBuildGeneration";

} // namespace

TreeBuilds::TreeBuilds(Foundation::TaskPool* pool, Deliver deliver) : m_pool(pool), m_deliver(std::move(deliver)) {}

TreeBuilds::~TreeBuilds()
{
    Shutdown();
}

void TreeBuilds::Request(Build build)
{
    if (m_shutDown || !build)
        return;
    ++m_generation;
    if (m_running.load()) {
        m_stop = true;
        m_pending = std::move(build);
        return;
    }
    m_pending = nullptr;
    Start(std::move(build));
}

void TreeBuilds::Start(Build build)
{
    m_running = true;
    m_stop = false;
    ++m_alive;
    const quint64 generation = m_generation;
    QThread* gui = QCoreApplication::instance() ? QCoreApplication::instance()->thread() : QThread::currentThread();
    auto task = [this, build, generation, gui]() {
        auto* model = new QStandardItemModel();
        build(model);
        m_stop = true;
        model->setProperty(kGenerationProperty, generation);
        model->moveToThread(gui);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_inFlight.insert(model);
        }
        // Over before the model arrives, so that its arrival can start the
        // pending build.
        m_running = false;
        m_deliver(model);
        // Has to stay the last use of this: once the count reaches zero, Shutdown can return and
        // the object be destroyed.
        --m_alive;
    };
    if (m_pool) {
        m_pool->Schedule(task, this);
    } else {
        task();
    }
}

bool TreeBuilds::Arrived(QStandardItemModel* model)
{
    const quint64 generation = model->property(kGenerationProperty).toULongLong();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inFlight.erase(model);
    }
    if (m_pending && !m_running.load() && !m_shutDown) {
        Build next = std::move(m_pending);
        m_pending = nullptr;
        Start(std::move(next));
    }
    return generation == m_generation;
}

void TreeBuilds::Cancel()
{
    ++m_generation;
    m_pending = nullptr;
    m_stop = true;
}

void TreeBuilds::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_pending = nullptr;
    m_stop = true;
    // A task dropped from the queue never runs its own closing steps, so they are done for it
    // here; otherwise the wait below would not end.
    if (m_pool && m_pool->ClearPending(this) > 0) {
        m_running = false;
        --m_alive;
    }
    while (m_alive.load() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::lock_guard<std::mutex> lock(m_mutex);
    for (QStandardItemModel* model : m_inFlight)
        delete model;
    m_inFlight.clear();
}
