/*
 * Runs a retry loop on a worker thread. Start and Stop both raise the stop flag, wake the waiting
 * loop and join it, so no two loops run side by side.
 */
#include "PacedRetry.h"

#include <algorithm>
#include <utility>

namespace Nodolink {

PacedRetry::~PacedRetry()
{
    Stop();
}

void PacedRetry::Start(std::function<bool()> attempt, std::chrono::milliseconds first,
                       std::chrono::milliseconds longest)
{
    std::lock_guard<std::mutex> start(m_startMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared only after the join; earlier, the old loop could miss its stop.
        m_stop = false;
    }
    m_thread = std::thread(&PacedRetry::Run, this, std::move(attempt), first, longest);
}

void PacedRetry::Stop()
{
    std::lock_guard<std::mutex> start(m_startMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void PacedRetry::Run(std::function<bool()> attempt, std::chrono::milliseconds first,
                     std::chrono::milliseconds longest)
{
    // At least 1 ms, since doubling zero would stay zero.
    std::chrono::milliseconds wait = std::max(first, std::chrono::milliseconds(1));
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_wake.wait_for(lock, wait, [this] { return m_stop; }))
                return;
        }
        if (attempt())
            return;
        // With first 100 and longest 350 the waits are 100, 200, 350, 350.
        wait = std::min(wait * 2, std::max(longest, first));
    }
}

} // namespace Nodolink
