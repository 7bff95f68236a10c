#pragma once

// What a TLS or DTLS connection holds of its own input once a read returns
// (decrypted bytes, or whole records read ahead with their datagram). The
// socket may be empty then, so the kernel reports nothing more: the reactor
// reports such a connection again itself, at the end of a dispatch and when
// it is registered, as it would a socket still readable. The note belongs to
// the connection, which every read updates, whoever reads; the socket's
// entry in the reactor shares it. A read made outside the entry's own
// dispatch (another handler's call, the owner's thread) that leaves input
// held asks the entry's pool to report it, so it never waits for the peer's
// next record.

#include <atomic>
#include <cstdint>
#include <memory>

namespace Varnak {
namespace Wirecraft {

class CSock;

class CBufferedInput : public std::enable_shared_from_this<CBufferedInput> {
public:
    // Run by every read of the connection, on any thread.
    void Set(bool held);
    bool Held() const { return m_held.load(); }

    // The reactor's side: the entry the connection is registered with (its
    // pool and socket number), and no longer.
    void Watch(int pool, int fd);
    void Unwatch(int pool, int fd);
    // The pool took the report a read asked for: later reads may ask again.
    void ReportTaken() { m_reportAsked.store(false); }

private:
    // Sequentially consistent throughout: a read that stores `m_held` and
    // then looks for a watcher, against a registration (or a pool taking a
    // report) that stores its side and then looks at `m_held`, leaves at
    // least one of them seeing the other.
    std::atomic<bool> m_held{false};
    std::atomic<std::int64_t> m_where{-1}; // pool << 32 | socket number; -1 none
    std::atomic<bool> m_reportAsked{false};
};

using BufferedInputRef = std::shared_ptr<CBufferedInput>;

// The note of the connection behind `sock`; null for a socket that keeps no
// input of its own.
BufferedInputRef BufferedInputOf(CSock& sock);

// Marks the calling worker as dispatching the entry of `fd` in `pool` for its
// lifetime: what a read of that connection leaves now is reported by the
// dispatch's end, with no report asked for.
class CDispatchingEntry {
public:
    CDispatchingEntry(int pool, int fd);
    ~CDispatchingEntry();
    CDispatchingEntry(const CDispatchingEntry&) = delete;
    CDispatchingEntry& operator=(const CDispatchingEntry&) = delete;

private:
    std::int64_t m_previous;
};

} // namespace Wirecraft
} // namespace Varnak
