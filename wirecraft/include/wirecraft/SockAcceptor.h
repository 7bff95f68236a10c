#pragma once

// TCP listening socket.

#include <wirecraft/SockStream.h>

namespace Varnak {
namespace Wirecraft {

class WIRECRAFT_API CSockAcceptor : public CSock {
public:
    CSockAcceptor();
    ~CSockAcceptor() override;

    // Binds with SO_REUSEADDR and listens (backlog 1024).
    int Open(const CSockAddr& local);
    // One waiting connection into `stream`, which must not hold a descriptor;
    // -1 also when none is waiting on a non-blocking listener.
    int Accept(CSockStream& stream, CSockAddr* remote = nullptr);
    // The same into a new stream the caller owns; null on failure.
    CSockStream* Accept(CSockAddr* remote);

protected:
    CSockAcceptor(int fd, unsigned type);
};

} // namespace Wirecraft
} // namespace Varnak
