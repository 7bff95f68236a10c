#pragma once
// Live video of the simulated cameras, for the SDK stand-ins. Each stream has
// a thread of its own that sends one access unit of its camera's clip per
// frame (or, while the camera looks away from home, of its picture for that
// view, encoded as it goes; back at home it takes up the clip at its next key
// frame), paced at the frame rate in real time (the world's time scale leaves
// video alone), so a slow receiver delays only its own stream. Delivery starts
// with a key frame once a sink is set; while the session's link is down the
// stream is silent and it starts again with a key frame when the link is back;
// when the session ends the stream ends.

#include <simworld/VideoPattern.h>

#include <cstdint>
#include <string>

namespace velmora {
namespace sim {

struct SimFrame {
    const uint8_t* data;
    int size;
    bool key;         // a key frame with its parameter sets
    int64_t sequence; // frames sent by this stream before this one
};

// Runs on the stream's thread. a and b are the SDK's own values (its
// callback and its user pointer).
typedef void (*FrameSink)(long stream, const SimFrame& frame, void* a, void* b);

class SIMWORLD_API SimStreams {
public:
    static SimStreams& instance();

    // A stream under handle for the session (login handle), showing the
    // channel number shown, of the camera (SimCameras.h) of that device and
    // channel key: its picture follows the camera's pan, tilt and zoom.
    // False when the handle is taken.
    bool start(long handle, long session, const SimVideo& video, int shown, const std::string& deviceId,
               const std::string& cameraKey);
    // Sets or (sink null) clears where frames go. Clearing, or replacing,
    // returns once the old sink is no longer running (unless called from
    // inside it). False for an unknown handle.
    bool setSink(long handle, FrameSink sink, void* a, void* b);
    // Ends the stream: once this returns, its sink never runs again (called
    // from inside the sink, the stream ends after it returns). False for an
    // unknown handle.
    bool stop(long handle);
    // Ends every stream whose handle lies in [first, last).
    void stopRange(long first, long last);
    bool exists(long handle) const;
    // The session a stream belongs to, 0 for an unknown handle.
    long sessionOf(long handle) const;
    int count() const;
    // Streams started since the process began (a stream stopped and started
    // again counts twice).
    int started() const;

private:
    SimStreams();
    ~SimStreams();
    struct Impl;
    Impl* d;
};

} // namespace sim
} // namespace velmora
