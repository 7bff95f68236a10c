#pragma once

// A stream read that found its socket's queue empty tells the dispatch running
// on its thread: with the socket left empty, the dispatch's end need not ask
// the kernel whether the socket is still readable, since data arriving later
// is reported to the pool's wait anyway.

namespace Varnak {
namespace Wirecraft {
namespace EmptiedSocket {

// Run by a stream read: `fd`'s queue was empty when it returned.
void Note(int fd);
// Run when a dispatch starts on this thread.
void Forget();
// Whether a read during this thread's dispatch left `fd` empty.
bool Was(int fd);

} // namespace EmptiedSocket
} // namespace Wirecraft
} // namespace Varnak
