#pragma once

// Helpers of the TLS tests: openssl servers with the test certificates, and a
// line exchanged with a reversing peer.

#include "OpensslPeer.h"
#include "TlsPki.h"

#include <wirecraft/SslStream.h>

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
