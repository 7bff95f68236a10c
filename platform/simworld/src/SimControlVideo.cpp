/*
 * Answers questions about simulated video by asking the shared SimCameras, SimStreams and
 * VideoClip objects directly, without going through World.
 */
#include <simworld/SimControl.h>

#include <simworld/SimStreams.h>

#include "VideoClip.h"

#include <string>

namespace velmora {
namespace sim {

SimCamera SimControl::decoderCamera(const std::string& decoderId, int channel)
{
    // Cameras are keyed by text, so channel 3 is looked up as "3".
    return SimCameras::instance().camera(decoderId, std::to_string(channel));
}

SimCamera SimControl::platformCamera(const std::string& platformId, const std::string& channelCode)
{
    return SimCameras::instance().camera(platformId, channelCode);
}

int SimControl::streamCount()
{
    return SimStreams::instance().count();
}

int SimControl::streamsStarted()
{
    return SimStreams::instance().started();
}

// Copies the whole clip, blocking until each frame is encoded. On false, frames holds those
// encoded before the failure.
bool SimControl::cameraClip(const SimVideo& video, int channel, std::vector<std::vector<uint8_t>>* frames)
{
    const std::shared_ptr<VideoClip> clip = VideoClip::get(video, channel);
    frames->clear();
    for (int i = 0; i < clip->frameCount(); ++i) {
        const EncodedFrame* f = clip->frame(i);
        if (!f)
            return false;
        frames->push_back(f->data);
    }
    return true;
}

} // namespace sim
} // namespace velmora
