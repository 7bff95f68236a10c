#pragma once
// The buffers pictures are scaled into before they go to the X server: shared
// memory attached to the server when it offers MIT-SHM, else plain memory
// sent in the requests.
//
// A painter that lets its buffers go (its port closed, its window resized)
// leaves the shared ones here for the next painter, mapped, attached and
// with their pages in place: a new segment's pages come one fault at a time
// as the first pictures are scaled into it, 900 of them for a 1280x720
// picture, and a port reopened (a tour's step, a new source) would pay them
// again for every window. What is kept is bounded; the oldest go first.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <xcb/xcb.h>

namespace vqplay {

struct PictureBuffer {
    uint8_t* pixels = nullptr;
    uint32_t segment = 0; // shared memory segment, when the server takes it
    bool shared = false;
    size_t capacity = 0; // bytes at pixels
    // The request sent after its last picture: once its reply is in, the
    // server has read the buffer.
    unsigned fence = 0;
    bool fencePending = false;
};

// A buffer of at least that many bytes: a kept one that fits, once the server
// has read it, else a new one (in shared memory while *shm holds; a server
// that refuses the attach clears it). False when no memory is left.
bool takePictureBuffer(xcb_connection_t* conn, std::atomic<bool>* shm, size_t bytes, PictureBuffer* out);

// Keeps a shared buffer for the next painter, or frees it; out is emptied.
void givePictureBuffer(xcb_connection_t* conn, PictureBuffer* buffer);

// Kept buffers, and their bytes (for tests).
size_t keptPictureBuffers(size_t* bytes = nullptr);

} // namespace vqplay
