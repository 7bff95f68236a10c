// TLS on loopback, Wirecraft's (CSslStream client, CSslAcceptor server) and
// Boost.Asio's ssl stream, with the same certificate chain, TLS 1.3 and the
// cipher OpenSSL chooses for both (printed): full handshakes per second that
// one server thread completes (the same plain OpenSSL clients drive both
// servers), and the throughput of 64 MiB over one connection, client and
// server of each.
// It ends with one line per target, for example:
//   target handshakes vs Boost.Asio: 1.02 x vs 0.8 x -> met
//   target 64 MiB throughput vs Boost.Asio: 0.97 x vs 0.8 x -> met
// (each "-> missed" when below its limit).

#include "TlsPki.h"

#include <BenchTarget.h>
#include <wirecraft/SockAddr.h>
#include <wirecraft/SslAcceptor.h>
#include <wirecraft/SslStream.h>
#include <wirecraft/SslX509.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include <openssl/ssl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Varnak::Wirecraft;
using Clock = std::chrono::steady_clock;
namespace asio = boost::asio;
namespace ssl = boost::asio::ssl;

constexpr auto kHandshakeRun = std::chrono::milliseconds(2000);
// 64 * 1,048,576 = 67,108,864 bytes. This must stay a multiple of kChunk (now 4096 chunks): the
// senders step by whole chunks, and a run scores only when the received count equals kBulk
// exactly.
constexpr std::size_t kBulk = 64u << 20;
// 2^14 bytes, the most plaintext that one TLS record may carry.
constexpr std::size_t kChunk = 16384;
constexpr int kRounds = 3;
constexpr int kClientThreads = 3;

// Goes through a floating-point duration so that fractions survive: 2500 ms gives 2.5, not 2.
double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The same clients for both servers: plain OpenSSL on one shared context,
// verifying the chain, each thread connecting and shaking hands in a loop.
// Handshakes per second; `stop` is set at the end and the server woken.
double driveHandshakes(unsigned short port, std::atomic<bool>& stop)
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL_CTX_load_verify_locations(ctx, WirecraftTest::Pki().caCert.c_str(), nullptr);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    // No session is kept here and none is set on a new SSL, so each connection needs a full
    // handshake instead of a resumption.
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::atomic<int> done{0};
    std::atomic<bool> running{true};
    std::vector<std::thread> clients;
    for (int t = 0; t < kClientThreads; ++t)
        clients.emplace_back([&] {
            while (running) {
                const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                    SSL* ssl = SSL_new(ctx);
                    SSL_set_fd(ssl, fd);
                    // Makes the host name part of certificate verification; with SSL_VERIFY_PEER a
                    // mismatch fails SSL_connect, and that connection is not counted.
                    SSL_set1_host(ssl, "localhost");
                    if (SSL_connect(ssl) == 1 && running)
                        ++done;
                    // SSL_set_fd leaves ownership of the descriptor with the caller, so freeing
                    // the SSL does not close it and the close below is still needed.
                    SSL_free(ssl);
                }
                close(fd);
            }
        });
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(kHandshakeRun);
    // Taken while the clients still run, so the time spent joining them does not lower the rate:
    // 3000 handshakes in 2.0 s give 1500.
    const double rate = done / seconds(Clock::now() - start);
    // The server serves until every client has finished its handshake.
    running = false;
    for (std::thread& client : clients)
        client.join();
    // Must be set before the wake-up connection is made. Otherwise the server could take that
    // connection, still read false and block in its next accept with no client left to release it.
    stop = true;
    // Wakes the server waiting for the next connection.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Closed without a ClientHello, so a server that has begun the handshake meets the end of the
    // stream instead of waiting for data.
    close(fd);
    SSL_CTX_free(ctx);
    return rate;
}

// ---- Wirecraft

CSslX509* serverObject()
{
    const WirecraftTest::TlsPki& pki = WirecraftTest::Pki();
    auto* x509 = new CSslX509;
    x509->SetCert(pki.serverCert.c_str(), pki.serverKey.c_str());
    // The clients load only caCert as their trust anchor, so the intermediate has to come from the
    // server for them to build the chain.
    x509->SetCA(pki.interCert.c_str());
    return x509;
}

CSslX509* clientObject()
{
    auto* x509 = new CSslX509;
    x509->SetTrustCA(WirecraftTest::Pki().caCert.c_str());
    return x509;
}

// A listening acceptor on loopback, ready once constructed. Port 0 lets the kernel pick a free
// port, which is then read back into `port` for the clients; the certificate is set before the
// socket opens.
struct WirecraftServer {
    WirecraftServer()
    {
        acceptor.SetOption(1, 2, serverObject());
        acceptor.Open(CSockAddrIPv4("127.0.0.1", 0));
        CSockAddrIPv4 bound;
        acceptor.GetLocalAddr(&bound);
        port = bound.GetPort();
    }
    CSslAcceptor acceptor;
    unsigned short port = 0;
};

// The server thread builds and destroys one stream per connection, so that cost is part of the
// rate. Accept's result is ignored: after a failed handshake, as after a good one, the loop just
// tests `stop` again.
double wirecraftHandshakes()
{
    WirecraftServer server;
    std::atomic<bool> stop{false};
    std::thread serving([&] {
        while (!stop) {
            CSslStream tls;
            server.acceptor.Accept(tls, static_cast<CSockAddr*>(nullptr));
        }
    });
    const double rate = driveHandshakes(server.port, stop);
    // The thread uses `server` and `stop` by reference, so it must end before they go out of
    // scope.
    serving.join();
    return rate;
}

// Times one bulk transfer from the first send until the server's one-byte acknowledgement arrives.
// Without that byte the clock would stop while data still sat in socket buffers. Returns MiB/s, or
// 0 if the connection fails or the count falls short.
double wirecraftBulk()
{
    WirecraftServer server;
    std::vector<char> data(kChunk, 'w');
    std::atomic<std::size_t> received{0};
    std::thread serving([&] {
        CSslStream tls;
        if (server.acceptor.Accept(tls, static_cast<CSockAddr*>(nullptr)) != 0)
            return;
        std::vector<char> buffer(kChunk);
        std::size_t total = 0;
        while (total < kBulk) {
            const int n = tls.Recv_n(buffer.data(), static_cast<unsigned>(buffer.size()), 1000000);
            // Only a negative result ends the loop; a zero adds nothing and the receive is tried
            // again.
            if (n < 0)
                break;
            total += static_cast<std::size_t>(n);
        }
        // Published even after an early break, so the final comparison sees a short count.
        received = total;
        tls.Send("k", 1);
    });
    CSslStream stream;
    stream.SetOption(1, 1, clientObject());
    if (stream.Connect(CSockAddrIPv4("127.0.0.1", server.port)) != 0) {
        serving.join();
        return 0;
    }
    const Clock::time_point start = Clock::now();
    for (std::size_t sent = 0; sent < kBulk; sent += kChunk)
        if (stream.Send_n(data.data(), kChunk, 5000000) != static_cast<int>(kChunk))
            break;
    char ack = 0;
    // Zero means no byte yet and is retried; the byte or an error ends the wait.
    while (stream.Recv_n(&ack, 1, 1000000) == 0) {
    }
    const double elapsed = seconds(Clock::now() - start);
    serving.join();
    // The division by 1 << 20 turns bytes into MiB: 64 MiB in 0.05 s is 1280.
    return received == kBulk ? static_cast<double>(kBulk) / (1 << 20) / elapsed : 0;
}

// ---- Boost.Asio

void setUpContexts(ssl::context& server, ssl::context& client)
{
    const WirecraftTest::TlsPki& pki = WirecraftTest::Pki();
    // The chain file supplies the intermediate along with the server certificate, since the client
    // context trusts only caCert.
    server.use_certificate_chain_file(pki.serverChain);
    server.use_private_key_file(pki.serverKey, ssl::context::pem);
    // As the acceptor without a session cache: no session tickets either.
    SSL_CTX_set_options(server.native_handle(), SSL_OP_NO_TICKET);
    client.load_verify_file(pki.caCert);
    client.set_verify_mode(ssl::verify_peer);
}

// Counterpart of wirecraftHandshakes, driven by the same clients. All calls block, so the
// io_context is never run.
double asioHandshakes()
{
    asio::io_context serverIo;
    ssl::context serverContext(ssl::context::tls_server);
    ssl::context clientContext(ssl::context::tls_client);
    setUpContexts(serverContext, clientContext);
    asio::ip::tcp::acceptor acceptor(serverIo, {asio::ip::make_address("127.0.0.1"), 0});
    std::atomic<bool> stop{false};
    std::thread serving([&] {
        while (!stop) {
            ssl::stream<asio::ip::tcp::socket> tls(serverIo, serverContext);
            // With an error code, the wake-up connection's failed handshake is a plain result; an
            // exception leaving the thread function would end the process.
            boost::system::error_code error;
            acceptor.accept(tls.lowest_layer(), error);
            if (!error)
                tls.handshake(ssl::stream_base::server, error);
        }
    });
    const double rate = driveHandshakes(acceptor.local_endpoint().port(), stop);
    serving.join();
    return rate;
}

double asioBulk()
{
    asio::io_context serverIo;
    ssl::context serverContext(ssl::context::tls_server);
    ssl::context clientContext(ssl::context::tls_client);
    setUpContexts(serverContext, clientContext);
    asio::ip::tcp::acceptor acceptor(serverIo, {asio::ip::make_address("127.0.0.1"), 0});
    const auto endpoint = acceptor.local_endpoint();
    // Neither this nor `cipher` needs to be atomic: the server thread alone touches them until
    // join, and the main thread reads them afterwards.
    std::size_t received = 0;
    std::string cipher;
    std::thread serving([&] {
        ssl::stream<asio::ip::tcp::socket> tls(serverIo, serverContext);
        acceptor.accept(tls.lowest_layer());
        tls.handshake(ssl::stream_base::server);
        cipher = SSL_CIPHER_get_name(SSL_get_current_cipher(tls.native_handle()));
        std::vector<char> buffer(kChunk);
        boost::system::error_code error;
        // read_some may return less than a full buffer, so progress is counted in bytes, not in
        // calls.
        while (received < kBulk && !error)
            received += tls.read_some(asio::buffer(buffer), error);
        asio::write(tls, asio::buffer("k", 1), error);
    });
    asio::io_context clientIo;
    ssl::stream<asio::ip::tcp::socket> tls(clientIo, clientContext);
    SSL_set1_host(tls.native_handle(), "localhost");
    tls.lowest_layer().connect(endpoint);
    tls.handshake(ssl::stream_base::client);
    std::vector<char> data(kChunk, 'a');
    const Clock::time_point start = Clock::now();
    for (std::size_t sent = 0; sent < kBulk; sent += kChunk)
        asio::write(tls, asio::buffer(data));
    char ack = 0;
    asio::read(tls, asio::buffer(&ack, 1));
    const double elapsed = seconds(Clock::now() - start);
    serving.join();
    // Runs once per round, so best() prints this line kRounds times.
    std::printf("  cipher (both sides use OpenSSL's default choice): %s\n", cipher.c_str());
    return received == kBulk ? static_cast<double>(kBulk) / (1 << 20) / elapsed : 0;
}

// Keeps the highest of kRounds results. A failed round returns 0 and cannot win: 900, 0 and 1100
// give 1100. The result is 0 only if no round succeeded.
double best(double (*measure)())
{
    double value = 0;
    for (int round = 0; round < kRounds; ++round)
        value = std::max(value, measure());
    return value;
}

} // namespace

int main()
{
    std::printf("TLS 1.3 on 127.0.0.1, P-256 server certificate under an intermediate, best of %d rounds\n", kRounds);
    // The measurements run one after another, so the two libraries do not compete for the
    // processor.
    const double ourHandshakes = best(wirecraftHandshakes);
    const double asioHandshakesPerSecond = best(asioHandshakes);
    std::printf("  full handshakes/s of one server thread (%d client threads): Wirecraft %.0f, Boost.Asio %.0f\n",
                kClientThreads, ourHandshakes, asioHandshakesPerSecond);
    const double ourBulk = best(wirecraftBulk);
    const double asioBulkRate = best(asioBulk);
    std::printf("  64 MiB over one connection, MiB/s: Wirecraft %.0f, Boost.Asio %.0f\n", ourBulk, asioBulkRate);
    // The ratio is Wirecraft's rate over Boost.Asio's: 1200 against 1000 gives 1.2. If Boost.Asio
    // has no result the ratio is 0, which avoids a division by zero and stays below the 0.8 limit.
    Bench::PrintTarget("handshakes vs Boost.Asio",
                       asioHandshakesPerSecond > 0 ? ourHandshakes / asioHandshakesPerSecond : 0, Bench::Goal::AtLeast,
                       0.8, "x");
    Bench::PrintTarget("64 MiB throughput vs Boost.Asio", asioBulkRate > 0 ? ourBulk / asioBulkRate : 0,
                       Bench::Goal::AtLeast, 0.8, "x");
    // The exit status does not depend on the ratios; a script has to read the printed target
    // lines.
    return 0;
}
