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

// A camera away from home: its pictures drawn for the view of the moment and
// encoded one at a time (no delay: each picture gives its access unit at
// once), with the clip's settings. Null when no H.264 encoder can encode them.
typedef void* (*OpenLiveFn)(const SimVideo* video, int channel);
// Encodes the picture with frame counter counter for view, a key frame with
// its parameter sets when key, and hands its access unit to sink. False when
// it could not.
typedef bool (*EncodeLiveFn)(void* live, const SimView* view, int counter, bool key, ClipSink sink, void* user);
typedef void (*CloseLiveFn)(void* live);

constexpr const char* kClipEncoderLibrary = "libsimclipencoder.so";
constexpr const char* kClipEncoderEntry = "velmora_sim_encode_clip";
constexpr const char* kOpenLiveEntry = "velmora_sim_open_live";
constexpr const char* kEncodeLiveEntry = "velmora_sim_encode_live";
constexpr const char* kCloseLiveEntry = "velmora_sim_close_live";

// The entry point of that name of the encoder library, loaded on first use;
// null when it cannot be (said once on standard error).
void* clipEncoderEntry(const char* name);

} // namespace sim
} // namespace velmora
