/*
 * Encodes one test clip per format and channel on its own thread and hands out its frames by index
 * while encoding goes on. The encoder's callback appends under the mutex and wakes readers waiting
 * in frame().
 */
#include "VideoClip.h"

#include "ClipEncoderApi.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace velmora {
namespace sim {

VideoClip::VideoClip(const SimVideo& video, int channel) : m_video(video), m_channel(channel)
{
    // Started in the body, once every member the thread uses has been constructed.
    m_thread = std::thread([this] { encode(); });
}

VideoClip::~VideoClip()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_abort = true;
    }
    // Joined after the lock is released: the encoder's callback needs the mutex to see m_abort.
    m_thread.join();
}

std::shared_ptr<VideoClip> VideoClip::get(const SimVideo& video, int channel)
{
    // Clips are small (mostly skipped blocks) and kept for the process; at
    // its end each one stops and joins its encoder.
    struct Cache {
        std::mutex mutex;
        std::map<std::tuple<int, int, int, int>, std::shared_ptr<VideoClip>> clips;
    };
    static Cache cache;
    std::lock_guard<std::mutex> lock(cache.mutex);
    // The channel is part of the key because each channel has its own picture.
    auto& clip = cache.clips[std::make_tuple(video.width, video.height, video.fps, channel)];
    if (!clip)
        clip = std::make_shared<VideoClip>(video, channel);
    return clip;
}

const EncodedFrame* VideoClip::frame(int index)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ready.wait(lock, [&] { return static_cast<int>(m_frames.size()) > index || m_failed; });
    // Frames encoded before a failure are still returned. The pointer outlives the lock, since
    // growing m_frames moves the unique_ptrs, not the frames.
    return static_cast<int>(m_frames.size()) > index ? m_frames[index].get() : nullptr;
}

bool VideoClip::failed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed;
}

void VideoClip::encode()
{
    static const auto encodeClip = reinterpret_cast<EncodeClipFn>(clipEncoderEntry(kClipEncoderEntry));
    const auto sink = [](void* user, const uint8_t* data, int size, bool key) {
        auto* self = static_cast<VideoClip*>(user);
        auto out = std::make_unique<EncodedFrame>();
        out->data.assign(data, data + size);
        out->key = key;
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_frames.push_back(std::move(out));
        self->m_ready.notify_all();
        // False asks the encoder to stop.
        return !self->m_abort;
    };
    const bool ok = encodeClip && encodeClip(&m_video, m_channel, sink, this);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ok) {
        // An aborted clip or a missing encoder entry prints nothing, but both still set m_failed,
        // which releases waiting readers.
        if (!m_abort && encodeClip)
            std::fprintf(stderr, "simulated camera: no H.264 encoder could encode %dx%d at %d fps\n", m_video.width,
                         m_video.height, m_video.fps);
        m_failed = true;
    }
    m_ready.notify_all();
}

} // namespace sim
} // namespace velmora
