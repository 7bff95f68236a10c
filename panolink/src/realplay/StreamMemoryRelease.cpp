/*
 * One worker thread sleeps on a condition variable until StreamClosed sets a request flag or the
 * destructor sets the stop flag. Both flags are guarded by m_mutex, which Run lets go while the
 * release function works, so a closing task does not wait for it.
 */
#include "StreamMemoryRelease.h"

#include <foundation/Log.h>

namespace Panolink {

StreamMemoryRelease::StreamMemoryRelease(ReleaseFunction release, Clock::duration pause)
    : m_release(release), m_pause(pause)
{
    m_thread = std::thread(&StreamMemoryRelease::Run, this);
}

StreamMemoryRelease::~StreamMemoryRelease()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Waits for a release already under way to return.
    m_thread.join();
}

void StreamMemoryRelease::StreamClosed()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requested = true;
    }
    m_wake.notify_all();
}

void StreamMemoryRelease::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_requested; });
        if (m_stop)
            return;
        // Closes that come meanwhile join this release.
        if (m_releasedBefore && m_wake.wait_until(lock, m_lastRelease + m_pause, [this] { return m_stop; }))
            return;
        // Cleared before the release starts: a close arriving while m_release() runs sets it again
        // and gets another release after the pause.
        m_requested = false;
        lock.unlock();
        const Clock::time_point start = Clock::now();
        const bool gaveBack = m_release();
        const Clock::time_point end = Clock::now();
        Foundation::Log(
            Foundation::LogLevel::Info, "[RealPlay] after a stream closed: free memory %s (%lld ms)",
            gaveBack ? "given back to the system" : "none to give back",
            static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count()));
        lock.lock();
        m_releasedBefore = true;
        m_lastRelease = end;
    }
}

} // namespace Panolink
