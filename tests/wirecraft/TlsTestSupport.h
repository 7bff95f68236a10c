#pragma once

// Helpers of the TLS tests: openssl servers with the test certificates, our
// own acceptor and a client of it, and a line exchanged with a reversing peer.

#include "OpensslPeer.h"
#include "TlsPki.h"

#include <wirecraft/SockAddr.h>
#include <wirecraft/SslAcceptor.h>
#include <wirecraft/SslStream.h>
#include <wirecraft/SslX509.h>

#include <future>
#include <string>
#include <vector>

namespace WirecraftTest {

// s_server on `host` ("127.0.0.1" or "[::1]") presenting `cert` (with the
// intermediate when `chain`), reversing each line it gets, plus `extra`.
inline std::vector<std::string> serverArguments(const std::string& host, const std::string& cert,
                                                const std::string& key, bool chain,
                                                const std::vector<std::string>& extra = {})
{
    std::vector<std::string> arguments{"s_server", "-accept", host + ":0", "-cert", cert, "-key", key, "-rev"};
    if (chain) {
        arguments.push_back("-cert_chain");
        arguments.push_back(Pki().interCert);
    }
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

// A client that trusts the test root (option 1, type 1).
inline void trustRoot(Varnak::Wirecraft::CSslStream& stream)
{
    auto* x509 = new Varnak::Wirecraft::CSslX509;
    x509->SetTrustCA(Pki().caCert.c_str());
    stream.SetOption(1, 1, x509);
}

// An acceptor of ours on `host` presenting the test server's chain;
// `requireClient` asks for client certificates from the test root.
struct TlsServer {
    explicit TlsServer(bool requireClient = false, const char* host = "127.0.0.1")
    {
        using namespace Varnak::Wirecraft;
        const TlsPki& pki = Pki();
        auto* x509 = new CSslX509;
        x509->SetCert(pki.serverCert.c_str(), pki.serverKey.c_str());
        x509->SetCA(pki.interCert.c_str());
        x509->SetTrustCA(pki.caCert.c_str());
        acceptor.SetOption(1, requireClient ? 3 : 2, x509);
        acceptor.SetCertVerityPeer(requireClient);
        CSockAddrStorage local(host, 0);
        if (acceptor.Open(local) == 0) {
            CSockAddrStorage bound;
            acceptor.GetLocalAddr(&bound);
            port = bound.GetPort();
        }
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port); }
    // Option 4: each handshake's time limit (0 none).
    void SetHandshakeLimit(int ms) { acceptor.SetOption(4, 1, &ms); }

    // Connects `client` (trusting the test root) to this acceptor on
    // 127.0.0.1 and accepts it into `accepted`: false when either side fails.
    bool Connect(Varnak::Wirecraft::CSslStream& client, Varnak::Wirecraft::CSslStream& accepted)
    {
        using namespace Varnak::Wirecraft;
        auto serving = std::async(std::launch::async, [this, &accepted] {
            return acceptor.Accept(accepted, static_cast<CSockAddr*>(nullptr));
        });
        trustRoot(client);
        const int connected = client.Connect(CSockAddrIPv4("127.0.0.1", static_cast<unsigned short>(port)));
        if (connected != 0)
            client.Close(); // the acceptor's handshake then fails at once
        return serving.get() == 0 && connected == 0;
    }

    Varnak::Wirecraft::CSslAcceptor acceptor;
    int port = 0;
};

// The server side of an echo: what comes first (waited for up to 5 s) goes
// back; false when nothing came.
inline bool echoOnce(Varnak::Wirecraft::CSslStream& stream)
{
    char line[64];
    int received = 0;
    for (int round = 0; round < 50 && received == 0; ++round)
        received = stream.Recv_n(line, sizeof line, 100000);
    if (received <= 0)
        return false;
    stream.Send_n(line, static_cast<unsigned>(received), 1000000);
    return true;
}

// Sends `line` and reads until a line feed (bounded): what came back.
inline std::string exchangeLine(Varnak::Wirecraft::CSslStream& stream, const std::string& line)
{
    if (stream.Send_n(line.data(), static_cast<unsigned>(line.size()), 3000000) != static_cast<int>(line.size()))
        return "<send failed>";
    std::string reply;
    for (int round = 0; round < 100 && reply.find('\n') == std::string::npos; ++round) {
        char buffer[256];
        const int received = stream.Recv_n(buffer, sizeof buffer, 100000);
        if (received < 0)
            return reply + "<closed>";
        reply.append(buffer, static_cast<size_t>(received));
    }
    return reply;
}

} // namespace WirecraftTest
