#pragma once
// One camera's looping clip: the test pattern for a channel number, encoded
// once as H.264 by the clip encoder library (ClipEncoderApi.h; Annex B, closed
// groups of pictures, no B-frames, parameter sets before every key frame).
// Encoding runs on a thread of the clip, frame after frame, so a stream can
// start as soon as the first key frame exists; encoding is far faster than the
// frame rate.

#include <simworld/VideoPattern.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {
namespace sim {

struct EncodedFrame {
    std::vector<uint8_t> data;
    bool key = false;
};

class VideoClip {
public:
    VideoClip(const SimVideo& video, int channel);
    ~VideoClip();
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    // Shared clip of that format and channel, made on first use.
    static std::shared_ptr<VideoClip> get(const SimVideo& video, int channel);

    const SimVideo& video() const { return m_video; }
    int frameCount() const { return clipFrames(m_video); }
    // Frame index (0 .. frameCount - 1), waiting until it is encoded. Null
    // when the encoder failed (no H.264 encoder in this libavcodec).
    const EncodedFrame* frame(int index);
    bool failed() const;

private:
    void encode();

    const SimVideo m_video;
    const int m_channel;
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::unique_ptr<EncodedFrame>> m_frames; // filled in order, never moved
    bool m_failed = false;
    bool m_abort = false;
    std::thread m_thread;
};

} // namespace sim
} // namespace velmora
