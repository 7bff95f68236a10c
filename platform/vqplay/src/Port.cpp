/*
 * Takes stream bytes from callers, decodes them on a thread of its own and passes the pictures on
 * for capture, callback and drawing. input() queues chunks that run() feeds to the decoder, which
 * calls back into picture(), dropped() and damaged() on that same thread. A chunk of size 0 in the
 * queue marks lost input. m_mutex guards the state and the queue, m_pictureMutex the last picture;
 * closeStream() holds both, m_mutex first. Neither is held while feeding the decoder, in the
 * user's callback or in show().
 */
#include "Port.h"

#include "Bitmap.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace vqplay {

using Clock = std::chrono::steady_clock;

Port::Port(int number) : m_number(number) {}

Port::~Port()
{
    // Goes first: closing an open stream joins the decode thread, which uses m_last.
    release();
    sws_freeContext(m_bitmapScaler);
    av_frame_free(&m_last);
}

int Port::setStreamOpenMode(int mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_released)
        return VQPLAY_ERR_PORT;
    if (m_open)
        return VQPLAY_ERR_ORDER;
    if (mode != VQPLAY_STREAM_REALTIME)
        return VQPLAY_ERR_UNSUPPORTED;
    m_modeSet = true;
    return VQPLAY_NOERROR;
}

int Port::openStream(int poolSize)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_released)
        return VQPLAY_ERR_PORT;
    if (m_open)
        return VQPLAY_ERR_ORDER;
    if (poolSize <= 0)
        return VQPLAY_ERR_PARA;
    auto decoder = std::make_unique<StreamDecoder>();
    if (!decoder->open())
        return VQPLAY_ERR_DECODER;
    m_decoder = std::move(decoder);
    m_open = true;
    m_quit = false;
    m_stopped = false;
    m_redraw = false;
    m_lastWasGap = false;
    m_window = 0;
    m_crop = Crop();
    m_poolSize = poolSize;
    m_queue.clear();
    m_queuedBytes = 0;
    m_openedAt = Clock::now();
    m_pictureIndex = 0;
    m_decoded = m_dropped = m_refused = m_errors = m_drawn = 0;
    m_firstPictureMs = -1;
    m_presenter = std::make_unique<Presenter>(&m_drawn);
    // A new presenter counts its eras from 0; any other value here would make show() turn pictures
    // away until the next discard().
    m_era = 0;
    // Started last, with m_mutex held: run() waits for the lock and then finds the decoder, the
    // presenter and m_thread in place.
    m_thread = std::thread([this] { run(); });
    return VQPLAY_NOERROR;
}

int Port::play(VQPLAY_HWND window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_released)
        return VQPLAY_ERR_PORT;
    if (!m_open)
        return VQPLAY_ERR_ORDER;
    // A picture waiting for the old window, or read for it and not yet
    // handed over, is not drawn there once the window is another's.
    if (window != m_window)
        m_era = m_presenter->discard();
    m_window = window;
    m_stopped = false;
    m_wake.notify_all();
    return VQPLAY_NOERROR;
}

int Port::input(const uint8_t* data, int size)
{
    if (!data || size <= 0)
        return VQPLAY_ERR_PARA;
    // Copied before the port's lock, which the decode thread takes for every
    // access unit. FFmpeg's parser reads a little past the end of what it is
    // given: zeros.
    Chunk chunk;
    chunk.bytes.reserve(static_cast<size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE);
    chunk.bytes.assign(data, data + size);
    chunk.bytes.resize(static_cast<size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    chunk.size = size;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_released)
        return VQPLAY_ERR_PORT;
    if (!m_open || m_stopped)
        return VQPLAY_ERR_ORDER;
    // A chunk that fills the pool exactly is taken: with a pool of 1000 and 900 queued, 100 bytes
    // go in and 101 are refused.
    if (m_queuedBytes + size > m_poolSize) {
        ++m_refused;
        // The stream now misses these bytes: the decoder skips to a key frame.
        if (!m_lastWasGap)
            m_queue.push_back(Chunk());
        // One gap stands for a whole run of refused chunks; the next chunk accepted clears the
        // flag.
        m_lastWasGap = true;
        m_wake.notify_all();
        return VQPLAY_ERR_POOL_FULL;
    }
    m_queue.push_back(std::move(chunk));
    m_queuedBytes += size;
    m_lastWasGap = false;
    m_wake.notify_all();
    return VQPLAY_NOERROR;
}

int Port::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_released)
        return VQPLAY_ERR_PORT;
    if (!m_open)
        return VQPLAY_ERR_ORDER;
    m_stopped = true;
    m_window = 0;
    m_queue.clear();
    m_queuedBytes = 0;
    m_queue.push_back(Chunk()); // what was queued is gone
    m_lastWasGap = true;
    m_era = m_presenter->discard();
    m_wake.notify_all();
    return VQPLAY_NOERROR;
}

int Port::closeStream()
{
    // Closes in three steps: ask the thread to quit under the lock, join it without the lock,
    // which run() needs to get out of its wait, then take the state apart.
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_released)
            return VQPLAY_ERR_PORT;
        if (!m_open)
            return VQPLAY_ERR_ORDER;
        if (std::this_thread::get_id() == m_thread.get_id())
            return VQPLAY_ERR_ORDER; // from a decode callback: the thread cannot wait for itself
        m_quit = true;
        m_wake.notify_all();
        m_presenter->close(); // the decode thread may wait on it for room
        thread = std::move(m_thread);
    }
    thread.join();
    std::unique_ptr<Presenter> presenter;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The decoder and the presenter go after the join, since the decode thread uses both
        // without the lock.
        m_open = false;
        presenter = std::move(m_presenter);
        m_decoder.reset();
        m_queue.clear();
        m_queuedBytes = 0;
        m_window = 0;
        std::lock_guard<std::mutex> pictureLock(m_pictureMutex);
        av_frame_free(&m_last);
    }
    // Its thread may be finishing a picture: waited for outside the lock.
    presenter.reset();
    return VQPLAY_NOERROR;
}

void Port::release()
{
    closeStream();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_released = true;
}

bool Port::released() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_released;
}

int Port::setDisplayRegion(int region, const VQPLAY_RECT* rect, VQPLAY_HWND window, bool enable)
{
    int width = 0, height = 0;
    if (region != 0)
        return VQPLAY_ERR_PARA;
    {
        // Let go again before pictureSize(), which takes m_mutex itself through released() and
        // would deadlock; m_open is therefore checked once more below.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_released)
            return VQPLAY_ERR_PORT;
        if (!m_open)
            return VQPLAY_ERR_ORDER;
    }
    Crop crop;
    if (enable) {
        const int got = pictureSize(&width, &height);
        if (got != VQPLAY_NOERROR)
            return got;
        // right and bottom lie one past the last pixel: for a 1280x720 picture a right of 1280 is
        // accepted and 1281 is not.
        if (!rect || rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
            rect->right > width || rect->bottom > height)
            return VQPLAY_ERR_PARA;
        crop = Crop{true, rect->left, rect->top, rect->right, rect->bottom};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open)
        return VQPLAY_ERR_ORDER;
    m_crop = crop;
    if (window && window != m_window) {
        m_era = m_presenter->discard(); // as in play()
        m_window = window;
    }
    m_redraw = true;
    m_wake.notify_all();
    return VQPLAY_NOERROR;
}

int Port::bitmap(uint8_t* buffer, int size, int* imageSize)
{
    if (released())
        return VQPLAY_ERR_PORT;
    // Held through the conversion: picture() would otherwise replace m_last under it, and calls
    // share m_bitmapScaler.
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    if (!m_last)
        return VQPLAY_ERR_NO_PICTURE;
    const int needed = bitmapSize(m_last->width, m_last->height);
    if (needed < 0)
        return VQPLAY_ERR_UNSUPPORTED;
    // Set before the buffer is checked, so a call with a null buffer still learns the size it
    // needs, though it answers VQPLAY_ERR_PARA.
    if (imageSize)
        *imageSize = needed;
    if (!buffer || size < 0)
        return VQPLAY_ERR_PARA;
    if (size < needed)
        return VQPLAY_ERR_BUF_SMALL;
    return writeBitmap(m_last, buffer, &m_bitmapScaler) ? VQPLAY_NOERROR : VQPLAY_ERR_UNSUPPORTED;
}

int Port::pictureSize(int* width, int* height)
{
    if (!width || !height)
        return VQPLAY_ERR_PARA;
    if (released())
        return VQPLAY_ERR_PORT;
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    if (!m_last)
        return VQPLAY_ERR_NO_PICTURE;
    *width = m_last->width;
    *height = m_last->height;
    return VQPLAY_NOERROR;
}

int Port::refresh()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_released)
        return VQPLAY_ERR_PORT;
    if (!m_open)
        return VQPLAY_ERR_ORDER;
    m_redraw = true;
    m_wake.notify_all();
    return VQPLAY_NOERROR;
}

int Port::statistics(VQPLAY_STATISTICS* out)
{
    if (!out || out->dwSize < sizeof(VQPLAY_STATISTICS))
        return VQPLAY_ERR_PARA;
    if (released())
        return VQPLAY_ERR_PORT;
    // Each counter is read on its own, so they may not belong to the same instant. They outlast
    // closeStream() and start again in openStream().
    out->nDecoded = m_decoded;
    out->nDropped = m_dropped;
    out->nRefused = m_refused;
    out->nErrors = m_errors;
    out->nDrawn = m_drawn;
    out->nFirstPictureMs = m_firstPictureMs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        out->nQueuedBytes = static_cast<int32_t>(m_queuedBytes);
    }
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    out->nWidth = m_last ? m_last->width : 0;
    out->nHeight = m_last ? m_last->height : 0;
    return VQPLAY_NOERROR;
}

int Port::setDecodeCallback(VQPLAY_DECODE_CALLBACK callback, void* user)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_released)
        return VQPLAY_ERR_PORT;
    m_callback = callback;
    m_callbackUser = user;
    // Once the wait is over the old callback is no longer running, so its user data may go. On the
    // decode thread, inside the callback, the wait would never end.
    if (std::this_thread::get_id() != m_thread.get_id())
        m_callbackDone.wait(lock, [&] { return !m_inCallback; });
    return VQPLAY_NOERROR;
}

void Port::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || !m_queue.empty() || m_redraw; });
        // Quitting goes before everything else: input still queued is not decoded.
        if (m_quit)
            break;
        if (m_redraw) {
            m_redraw = false;
            lock.unlock();
            redraw();
            lock.lock();
            continue;
        }
        Chunk chunk = std::move(m_queue.front());
        m_queue.pop_front();
        // Bytes stop counting against the pool when taken out, not when decoded; a gap has size 0
        // and subtracts nothing.
        m_queuedBytes -= chunk.size;
        // Decoding calls back into picture(), which takes m_mutex itself; input() can also go on
        // queuing meanwhile.
        lock.unlock();
        if (chunk.size == 0)
            m_decoder->gap(*this);
        else
            m_decoder->feed(chunk.bytes.data(), chunk.size, *this);
        lock.lock();
    }
}

void Port::picture(const AVFrame* frame, bool key)
{
    if (m_decoded == 0) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_openedAt).count();
        m_firstPictureMs = static_cast<int>(ms);
    }
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        if (!m_last)
            m_last = av_frame_alloc();
        av_frame_unref(m_last);
        // Shares the pixels instead of copying them. If it fails, capture and size answer that
        // there is no picture.
        if (av_frame_ref(m_last, frame) < 0)
            av_frame_free(&m_last);
    }
    VQPLAY_DECODE_CALLBACK callback;
    void* user;
    VQPLAY_HWND window;
    Crop crop;
    uint64_t era;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_callback;
        user = m_callbackUser;
        // Set under the lock that reads the callback, so setDecodeCallback() either comes first
        // and is seen here or waits until the call is over.
        m_inCallback = callback != nullptr;
        window = m_stopped ? 0 : m_window;
        crop = m_crop;
        // Read together with the window: if the window changes after this, show() sees an old era
        // and drops the picture.
        era = m_era;
    }
    const int64_t index = m_pictureIndex++;
    if (callback) {
        const bool planar420 = frame->format == AV_PIX_FMT_YUV420P || frame->format == AV_PIX_FMT_YUVJ420P;
        // Other formats skip the callback but still use up an index and still clear m_inCallback
        // below.
        if (planar420) {
            // Points into the decoder's frame, which is unreferenced after picture() returns, so
            // the callback must copy what it keeps.
            const VQPLAY_FRAME out{frame->width,
                                   frame->height,
                                   {frame->data[0], frame->data[1], frame->data[2]},
                                   {frame->linesize[0], frame->linesize[1], frame->linesize[2]},
                                   index,
                                   key ? 1 : 0};
            callback(m_number, &out, user);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inCallback = false;
        m_callbackDone.notify_all();
    }
    // Counted once capture and the callback have it.
    ++m_decoded;
    if (window)
        m_presenter->show(frame, static_cast<uint32_t>(window), crop, era);
}

void Port::redraw()
{
    // A reference of its own lets m_pictureMutex go before show(), which may wait; capture would
    // have to wait with it otherwise.
    AVFrame* copy = av_frame_alloc();
    if (!copy)
        return;
    bool have;
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        have = m_last && av_frame_ref(copy, m_last) >= 0;
    }
    VQPLAY_HWND window;
    Crop crop;
    uint64_t era;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        window = m_stopped ? 0 : m_window;
        crop = m_crop;
        era = m_era;
    }
    if (have && window)
        m_presenter->show(copy, static_cast<uint32_t>(window), crop, era);
    av_frame_free(&copy);
}

void Port::dropped()
{
    ++m_dropped;
}

void Port::damaged()
{
    ++m_errors;
}

} // namespace vqplay
