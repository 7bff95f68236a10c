/*
 * Passes pictures from the decode thread to a drawing thread through a short queue. show() waits
 * for room and queues a reference, and run() takes it out and draws it. discard() empties the
 * queue and moves the era on, so show() turns away a picture read under an earlier one. m_mutex
 * guards all this and is let go while drawing.
 */
#include "Presenter.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace vqplay {

Presenter::Presenter(std::atomic<int64_t>* drawn) : m_drawn(drawn), m_thread([this] { run(); }) {}

Presenter::~Presenter()
{
    // Must come before the join: run() leaves its loop only on m_closing.
    close();
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    dropWaiting();
}

void Presenter::show(const AVFrame* picture, uint32_t window, const Crop& crop, uint64_t era)
{
    // The caller may drop its frame once show() returns, so the job holds its own reference.
    AVFrame* ref = av_frame_alloc();
    if (!ref)
        return;
    if (av_frame_ref(ref, picture) < 0) {
        av_frame_free(&ref);
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_room.wait(lock, [&] { return m_closing || m_jobs.size() < kWaiting; });
    if (m_closing || era != m_era) {
        lock.unlock();
        av_frame_free(&ref);
        return;
    }
    m_jobs.push_back(Job{ref, window, crop});
    m_work.notify_one();
}

uint64_t Presenter::discard()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    dropWaiting();
    return ++m_era;
}

void Presenter::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closing = true;
    m_work.notify_all();
    m_room.notify_all();
}

void Presenter::dropWaiting()
{
    for (Job& job : m_jobs)
        av_frame_free(&job.picture);
    m_jobs.clear();
    m_room.notify_all();
}

void Presenter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [&] { return m_closing || !m_jobs.empty(); });
        if (m_closing)
            break;
        Job job = m_jobs.front();
        m_jobs.pop_front();
        m_room.notify_one();
        lock.unlock();
        if (m_painter.draw(job.picture, job.window, job.crop))
            ++*m_drawn;
        av_frame_free(&job.picture);
        lock.lock();
    }
    lock.unlock();
    m_painter.release();
}

} // namespace vqplay
