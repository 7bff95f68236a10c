// The TLS acceptor on a busy machine: an echo server whose handshakes have
// 250 ms each, peers that send a whole ClientHello and go silent, and a good
// client that comes after them and must always get its echo, round after
// round, while processor hogs keep every core busy.

#include "SanitizerSlowdown.h"
#include "Support.h"
#include "TlsTestSupport.h"

#include <wirecraft/SockAddr.h>
#include <wirecraft/SslAcceptor.h>
#include <wirecraft/SslStream.h>

#include <openssl/ssl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace WirecraftTest;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLimitMs = 250 * kSanitizerSlowdown;
constexpr int kSilentPeers = 200;
constexpr int kRounds = 10;
constexpr auto kTestBudget = std::chrono::seconds(30 * kSanitizerSlowdown);

// A client's first flight, made in memory once: every silent peer sends
// these bytes, and the acceptor answers each with its key exchange and
// signature, which on a busy machine keeps it at work for a while.
std::string clientHello()
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL* ssl = SSL_new(ctx);
    SSL_set_bio(ssl, BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
    SSL_set_connect_state(ssl);
    SSL_do_handshake(ssl);
    char* bytes = nullptr;
    const long length = BIO_get_mem_data(SSL_get_wbio(ssl), &bytes);
    std::string hello(bytes, length > 0 ? static_cast<std::size_t>(length) : 0);
    SSL_free(ssl);
    SSL_CTX_free(ctx);
    return hello;
}

int connectLoopback(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

// One spinning thread per processor this process may run on, until it goes
// (a minute at most).
class ProcessorHogs {
public:
    ProcessorHogs()
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        const int allowed = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
        const unsigned count = static_cast<unsigned>(std::max(2, allowed));
        const auto end = Clock::now() + std::chrono::minutes(1);
        for (unsigned i = 0; i < count; ++i)
            m_threads.emplace_back([this, end] {
                volatile unsigned spin = 0;
                while (!m_stop.load(std::memory_order_relaxed) && Clock::now() < end)
                    for (int k = 0; k < 10000; ++k)
                        spin = spin + 1;
            });
    }
    ~ProcessorHogs()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// Accept in a loop; each good stream gets its first line back.
class EchoServer {
public:
    explicit EchoServer(TlsServer& server) : m_server(server)
    {
        m_server.SetHandshakeLimit(kLimitMs);
        m_thread = std::thread([this] {
            while (!m_stop) {
                CSslStream tls;
                if (m_server.acceptor.Accept(tls, static_cast<CSockAddr*>(nullptr)) == 0)
                    echoOnce(tls);
            }
        });
    }
    ~EchoServer()
    {
        m_stop = true;
        // A connection that closes at once ends the acceptor's wait.
        const int fd = connectLoopback(m_server.port);
        if (fd >= 0)
            close(fd);
        m_thread.join();
    }

private:
    TlsServer& m_server;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The good client, on OpenSSL's own: what it got back for "ping\n", or what
// went wrong.
std::string pingOnce(int port)
{
    const int fd = connectLoopback(port);
    if (fd < 0)
        return "<no connection>";
    const timeval wait{5 * kSanitizerSlowdown, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL_CTX_load_verify_locations(ctx, Pki().caCert.c_str(), nullptr);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    SSL_set1_host(ssl, "localhost");
    std::string reply;
    if (SSL_connect(ssl) != 1) {
        reply = "<handshake failed>";
    } else if (SSL_write(ssl, "ping\n", 5) != 5) {
        reply = "<write failed>";
    } else {
        char buffer[64];
        while (reply.find('\n') == std::string::npos) {
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0) {
                reply += n == 0 || SSL_get_error(ssl, n) == SSL_ERROR_ZERO_RETURN ? "<closed>" : "<read failed>";
                break;
            }
            reply.append(buffer, static_cast<std::size_t>(n));
        }
    }
    SSL_free(ssl);
    SSL_CTX_free(ctx);
    close(fd);
    return reply;
}

TEST(TlsAcceptorBusy, AGoodClientAfterSilentHellosIsAlwaysAnswered)
{
    const std::string hello = clientHello();
    ASSERT_GT(hello.size(), 100u);
    TlsServer server;
    ASSERT_GT(server.port, 0);
    ProcessorHogs hogs;
    EchoServer echo(server);
    const auto end = Clock::now() + kTestBudget;
    std::vector<std::string> failures;
    int rounds = 0;
    for (; rounds < kRounds && Clock::now() < end; ++rounds) {
        std::vector<int> silent;
        for (int i = 0; i < kSilentPeers; ++i) {
            const int fd = connectLoopback(server.port);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(send(fd, hello.data(), hello.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hello.size()));
            silent.push_back(fd);
        }
        const std::string reply = pingOnce(server.port);
        if (reply != "ping\n")
            failures.push_back("round " + std::to_string(rounds) + ": " + reply);
        // The silent peers have had their limit; the next round starts afresh.
        std::this_thread::sleep_for(std::chrono::milliseconds(kLimitMs));
        for (int fd : silent)
            close(fd);
    }
    EXPECT_GE(rounds, 3);
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << rounds << " rounds without the echo, first: "
                                  << failures.front();
}

// Two clients shake hands together; Accept hands out one and nobody calls
// it again until the other's limit has passed. That one's peer answered in
// time: it is handed out by the next Accept, and its connection works.
TEST(TlsAcceptorBusy, AHandshakeWhosePeerAnsweredOutlivesItsLimitUntilTheNextAccept)
{
    TlsServer server;
    ASSERT_GT(server.port, 0);
    const int limit = 300;
    server.SetHandshakeLimit(limit);
    CSslStream clients[2];
    std::vector<std::future<int>> connecting;
    for (CSslStream& client : clients) {
        trustRoot(client);
        connecting.push_back(std::async(std::launch::async, [&client, &server] {
            return client.Connect(CSockAddrIPv4("127.0.0.1", static_cast<unsigned short>(server.port)));
        }));
    }
    // Both hellos are on their way before the acceptor looks.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    CSslStream first;
    ASSERT_EQ(server.acceptor.Accept(first, static_cast<CSockAddr*>(nullptr)), 0);
    for (auto& connected : connecting)
        ASSERT_EQ(connected.get(), 0) << "each client is through its handshake";
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * limit));

    CSslStream second;
    auto serving = std::async(std::launch::async, [&] {
        return server.acceptor.Accept(second, static_cast<CSockAddr*>(nullptr));
    });
    if (serving.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        // A connection that closes at once ends the wait.
        const int fd = connectLoopback(server.port);
        if (fd >= 0)
            close(fd);
    }
    ASSERT_EQ(serving.get(), 0) << "the second handshake was dropped at its limit";
    EXPECT_EQ(first.Send("one\n", 4), 4);
    EXPECT_EQ(second.Send("two\n", 4), 4);
    std::string replies;
    for (CSslStream& client : clients) {
        char line[8] = {};
        const int received = client.Recv_n(line, 4, 2000000);
        replies += std::string(line, received > 0 ? static_cast<std::size_t>(received) : 0);
    }
    EXPECT_TRUE(replies == "one\ntwo\n" || replies == "two\none\n") << replies;
}

} // namespace
