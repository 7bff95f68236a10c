#pragma once
// A port's pictures are drawn on a thread of its own: while one picture is
// scaled and sent to the X server, the decode thread decodes the next. Every
// picture handed in is drawn, in order; with one already waiting the decode
// thread waits for room rather than let pictures go undrawn. Each picture
// waiting holds one of the decoder's frames, so no more wait than that.
//
// The painter belongs to this thread, which lets it go when it ends.

#include "X11Output.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

struct AVFrame;

namespace vqplay {

class Presenter {
public:
    // Each picture that reaches its window counts in *drawn.
    explicit Presenter(std::atomic<int64_t>* drawn);
    // Ends the thread; pictures still waiting are not drawn.
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Queues a reference to the picture for the window, waiting while the
    // queue is full; once closing, or once the era the caller read with the
    // window has passed (it may wait for room across a discard), nothing
    // more is queued.
    void show(const AVFrame* picture, uint32_t window, const Crop& crop, uint64_t era);
    // Forgets the pictures still waiting (the port stopped or took another
    // window) and those read for the old window that are still to come:
    // answers the new era.
    uint64_t discard();
    // Stops taking pictures, so a decode thread waiting in show() goes on.
    void close();

private:
    struct Job {
        AVFrame* picture = nullptr;
        uint32_t window = 0;
        Crop crop;
    };

    void run();
    void dropWaiting(); // under m_mutex

    // One waits while one is drawn: enough to keep both threads busy.
    static constexpr std::size_t kWaiting = 1;

    std::atomic<int64_t>* const m_drawn;
    std::mutex m_mutex;
    std::condition_variable m_work, m_room;
    std::deque<Job> m_jobs;
    uint64_t m_era = 0;
    bool m_closing = false;
    WindowPainter m_painter; // the thread's
    std::thread m_thread;    // last: starts once the rest is made
};

} // namespace vqplay
