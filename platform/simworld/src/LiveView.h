#pragma once
// The pictures of a camera away from home for one stream: drawn for the view
// of the moment and encoded one at a time (ClipEncoderApi.h), so that the
// picture follows the camera's pan, tilt and zoom. A camera at home streams
// its shared clip instead, which costs nothing more per stream.

#include "VideoClip.h"

#include <memory>

namespace velmora {
namespace sim {

class LiveView {
public:
    // Null when no encoder can make them.
    static std::unique_ptr<LiveView> open(const SimVideo& video, int channel);
    ~LiveView();
    LiveView(const LiveView&) = delete;
    LiveView& operator=(const LiveView&) = delete;

    // The picture with that frame counter for view into out: a key frame
    // when key, and always the first. False when it could not be made.
    bool encode(const SimView& view, int counter, bool key, EncodedFrame* out);

private:
    explicit LiveView(void* live) : m_live(live) {}

    void* m_live;
    bool m_started = false;
};

} // namespace sim
} // namespace velmora
