#pragma once
// The camera clips' encoder, a library of its own (encoder/) that the world
// loads when a camera first streams: it pulls in libavcodec and libx264 with
// their long chains of libraries, which a process that never streams does not
// need to map.

#include <simworld/VideoPattern.h>

#include <cstdint>

namespace velmora {
namespace sim {

// Gets each encoded access unit in order; false stops the encoding.
typedef bool (*ClipSink)(void* user, const uint8_t* data, int size, bool key);

// Encodes the clip of a camera: clipFrames(video) pictures of the test pattern
// for that channel number, a key frame with its parameter sets every
// gopFrames(video), no B-frames. True once every frame went to sink; false
// when no H.264 encoder could encode it or sink stopped it.
typedef bool (*EncodeClipFn)(const SimVideo* video, int channel, ClipSink sink, void* user);

constexpr const char* kClipEncoderLibrary = "libsimclipencoder.so";
constexpr const char* kClipEncoderEntry = "velmora_sim_encode_clip";

} // namespace sim
} // namespace velmora
