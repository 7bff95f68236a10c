#pragma once

// What the media buffer and its senders share: the "MediaBufferPrt" trace
// flag, the senders' list link, and how a new sender joins a buffer.

#include <wirecraft/MediaBuffer.h>

#include <cstdint>

namespace Varnak {
namespace Wirecraft {

bool MediaTraceOn();
void SetMediaTrace(int on);

// The link to the next sender of the buffer's list.
CMediaStreamSender*& MediaSenderLink(CMediaStreamSender* sender);

// The frame the sender is on, or null.
CFrame* MediaSenderFrame(CMediaStreamSender* sender);

// A sender added to or removed from a buffer starts anew: whatever it held
// of another run (or of this buffer before it left) may be freed by now.
void MediaSenderRestart(CMediaStreamSender& sender);

// A new sender (nothing sent yet) joins at the current frame unless that
// frame's level is above its channel's lowest: false, skipped this time.
// A sender already positioned returns true.
bool MediaSenderJoin(CMediaStreamSender& sender, CFrame& current, std::int64_t bytesPut, int lowestLevel);

} // namespace Wirecraft
} // namespace Varnak
