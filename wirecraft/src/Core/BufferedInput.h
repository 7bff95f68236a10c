#pragma once

// A TLS or DTLS read tells the dispatch running on its thread whether the
// connection still holds input of its own (decrypted, or whole records read
// ahead) once it returns. The socket may be empty then, so the kernel reports
// nothing more: the dispatch's end reports such an entry again itself, as it
// would a socket still readable.

namespace Varnak {
namespace Wirecraft {
namespace BufferedInput {

// Run by a TLS or DTLS read on `fd`.
void Note(int fd, bool buffered);
// Run when a dispatch starts on this thread.
void Forget();
// Whether a read during this thread's dispatch looked at `fd`, and then what
// it left.
bool Seen(int fd, bool& buffered);

} // namespace BufferedInput
} // namespace Wirecraft
} // namespace Varnak
