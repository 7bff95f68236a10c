#pragma once

// What a TLS or DTLS connection holds of its own input once a read returns
// (decrypted bytes, or whole records read ahead with their datagram). The
// socket may be empty then, so the kernel reports nothing more: the reactor
// reports such a connection again itself, at the end of a dispatch and when
// it is registered, as it would a socket still readable. The note belongs to
// the connection, which every read updates, whoever reads; the socket's
// entry in the reactor shares it.

#include <atomic>
#include <memory>

namespace Varnak {
namespace Wirecraft {

class CSock;

class CBufferedInput {
public:
    void Set(bool held) { m_held.store(held, std::memory_order_release); }
    bool Held() const { return m_held.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_held{false};
};

using BufferedInputRef = std::shared_ptr<CBufferedInput>;

// The note of the connection behind `sock`; null for a socket that keeps no
// input of its own.
BufferedInputRef BufferedInputOf(CSock& sock);

} // namespace Wirecraft
} // namespace Varnak
