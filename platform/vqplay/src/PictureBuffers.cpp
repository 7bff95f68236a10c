#include "PictureBuffers.h"

#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <deque>
#include <mutex>

namespace vqplay {

namespace {

// Room for both buffers of sixteen quarter-HD windows, or of two full-HD ones.
constexpr size_t kKeptBytes = 32u << 20;

// Kept buffers, the most recently given last.
struct Kept {
    std::mutex mutex;
    std::deque<PictureBuffer> buffers;
    size_t bytes = 0;
};

Kept& kept()
{
    // Left in place at exit: decode threads may still give buffers back.
    static Kept* k = new Kept;
    return *k;
}

void waitForRead(xcb_connection_t* conn, PictureBuffer* b)
{
    if (!b->fencePending)
        return;
    xcb_generic_error_t* error = nullptr;
    std::free(xcb_wait_for_reply(conn, b->fence, &error));
    std::free(error); // a window gone since: the read is over all the same
    b->fencePending = false;
}

void release(xcb_connection_t* conn, PictureBuffer* b)
{
    if (b->fencePending)
        xcb_discard_reply(conn, b->fence);
    if (b->segment)
        xcb_shm_detach(conn, b->segment);
    // The server keeps its own attachment until the detach, so our mapping
    // may go at once.
    if (b->shared)
        shmdt(b->pixels);
    else
        std::free(b->pixels);
    *b = PictureBuffer();
}

bool allocateShared(xcb_connection_t* conn, std::atomic<bool>* shm, size_t bytes, PictureBuffer* b)
{
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* mem = shmat(id, nullptr, 0);
    const bool mapped = mem != reinterpret_cast<void*>(-1);
    const uint32_t segment = xcb_generate_id(conn);
    xcb_generic_error_t* err = mapped ? xcb_request_check(conn, xcb_shm_attach_checked(conn, segment, id, 0)) : nullptr;
    // Marked for removal at once: it goes away with its last user.
    shmctl(id, IPC_RMID, nullptr);
    if (mapped && !err) {
        b->pixels = static_cast<uint8_t*>(mem);
        b->segment = segment;
        b->shared = true;
        b->capacity = bytes;
        return true;
    }
    std::free(err);
    if (mapped)
        shmdt(mem);
    *shm = false; // a server far away: plain requests from now on
    return false;
}

} // namespace

bool takePictureBuffer(xcb_connection_t* conn, std::atomic<bool>* shm, size_t bytes, PictureBuffer* out)
{
    {
        // The smallest that fits, unless it would hold more than twice the bytes.
        Kept& k = kept();
        std::unique_lock<std::mutex> lock(k.mutex);
        auto best = k.buffers.end();
        for (auto it = k.buffers.begin(); it != k.buffers.end(); ++it)
            if (it->capacity >= bytes && it->capacity / 2 <= bytes &&
                (best == k.buffers.end() || it->capacity < best->capacity))
                best = it;
        if (best != k.buffers.end()) {
            *out = *best;
            k.bytes -= best->capacity;
            k.buffers.erase(best);
            lock.unlock();
            waitForRead(conn, out);
            return true;
        }
    }
    if (*shm && allocateShared(conn, shm, bytes, out))
        return true;
    out->pixels = static_cast<uint8_t*>(std::malloc(bytes));
    out->capacity = bytes;
    return out->pixels != nullptr;
}

void givePictureBuffer(xcb_connection_t* conn, PictureBuffer* buffer)
{
    if (!buffer->pixels)
        return;
    if (!buffer->shared || buffer->capacity > kKeptBytes) {
        release(conn, buffer);
        return;
    }
    std::deque<PictureBuffer> gone;
    {
        Kept& k = kept();
        std::lock_guard<std::mutex> lock(k.mutex);
        k.buffers.push_back(*buffer);
        k.bytes += buffer->capacity;
        while (k.bytes > kKeptBytes) {
            k.bytes -= k.buffers.front().capacity;
            gone.push_back(k.buffers.front());
            k.buffers.pop_front();
        }
    }
    *buffer = PictureBuffer();
    for (PictureBuffer& b : gone)
        release(conn, &b);
}

size_t keptPictureBuffers(size_t* bytes)
{
    Kept& k = kept();
    std::lock_guard<std::mutex> lock(k.mutex);
    if (bytes)
        *bytes = k.bytes;
    return k.buffers.size();
}

} // namespace vqplay
