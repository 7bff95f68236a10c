#pragma once

// The free memory live video leaves behind, given back to the system after a
// stream closes: its receive and decode threads free its packets and pictures
// into the allocator's arenas, which would otherwise keep them resident for
// good (UTIL::ReturnFreeMemory). The release runs on a thread of its own, never
// on the closing task or the GUI thread, and at most once a pause: the closes
// within a pause (a whole wall closed, a tour's step) share one release at its
// end, so none is lost and a burst costs one.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Panolink {

class StreamMemoryRelease {
public:
    typedef bool (*ReleaseFunction)(); // true when memory went back
    typedef std::chrono::steady_clock Clock;

    // Starts the release thread.
    StreamMemoryRelease(ReleaseFunction release, Clock::duration pause);
    // Ends the thread; a release still waiting for its pause is dropped.
    ~StreamMemoryRelease();
    StreamMemoryRelease(const StreamMemoryRelease&) = delete;
    StreamMemoryRelease& operator=(const StreamMemoryRelease&) = delete;

    // A stream was closed (its decode port given back): a release follows,
    // at once or at the end of the pause after the last one. Never blocks
    // beyond the object's lock.
    void StreamClosed();

private:
    void Run();

    const ReleaseFunction m_release;
    const Clock::duration m_pause;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stop = false;
    bool m_releasedBefore = false;
    Clock::time_point m_lastRelease;
    std::thread m_thread;
};

} // namespace Panolink
