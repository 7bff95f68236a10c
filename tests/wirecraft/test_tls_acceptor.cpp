/*
 * Runs the TLS acceptor against peers on the loopback address: openssl s_client processes, raw
 * sockets that stall or break the handshake, and the library's own client stream. Where the peer
 * is a process or a raw socket, it is started first and Accept then runs on the test's thread.
 * Where both TLS ends live in this process they need a thread each, because each end waits for the
 * other during the handshake. Certificates and keys come from Pki(), and the acceptor is tuned
 * through numbered options before its first Accept. Log lines are counted where a return code
 * alone would not tell why a peer was refused.
 */
#include "Support.h"
#include "TlsTestSupport.h"

#include <wirecraft/SockAddr.h>
#include <wirecraft/SslAcceptor.h>
#include <wirecraft/SslStream.h>
#include <wirecraft/SslX509.h>

#include <bedrock/Time.h>

#include <fcntl.h>
#include <future>
#include <poll.h>
#include <thread>

using namespace WirecraftTest;
using Varnak::Bedrock::CTime;

namespace {

// The s_client command line shared by the tests, with extra options appended last. With
// -verify_return_error the client breaks off when the server's certificate fails verification, so
// a successful Accept also speaks for the certificate the acceptor sent.
std::vector<std::string> clientArguments(const std::string& address, const std::vector<std::string>& extra = {})
{
    std::vector<std::string> arguments{"s_client",         "-connect",   address,
                                       "-CAfile",          Pki().caCert, "-verify_return_error",
                                       "-verify_hostname", "localhost"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

TEST(TlsAcceptor, AcceptsOpensslClientsOverBothFamilies)
{
    // The server is built anew for each family. For "::1" the first character is a colon, which
    // selects the bracketed form, so port 4433 would give "[::1]:4433"; without brackets the port
    // could not be told from the address.
    for (const char* host : {"127.0.0.1", "::1"}) {
        TlsServer server(false, host);
        ASSERT_GT(server.port, 0);
        const std::string address = (host[0] == ':' ? "[::1]:" : "127.0.0.1:") + std::to_string(server.port);
        OpensslPeer client(clientArguments(address));
        CSslStream tls;
        CSockAddrStorage remote;
        ASSERT_EQ(server.acceptor.Accept(tls, &remote), 0) << client.Output();
        EXPECT_EQ(tls.GetType(), static_cast<unsigned>(SOCKTYPE_SSL_STREAM));
        EXPECT_FALSE(tls.GetBlockOpt()) << "an accepted stream is non-blocking";
        const std::string greeting = "wall ready\n";
        EXPECT_EQ(tls.Send_n(greeting.data(), static_cast<unsigned>(greeting.size()), 2000000),
                  static_cast<int>(greeting.size()));
        EXPECT_TRUE(client.WaitFor("wall ready")) << client.Output();
        EXPECT_NE(client.Output().find("Verify return code: 0 (ok)"), std::string::npos) << client.Output();
        client.Write("operator here\n");
        char buffer[64] = {};
        int received = 0;
        // The line is 14 bytes and the buffer 64, so the loop asks again only while nothing has
        // come. A negative result ends it too, and is then compared as an empty string, which
        // fails the check without using a negative length.
        for (int round = 0; round < 50 && received == 0; ++round)
            received = tls.Recv_n(buffer, sizeof buffer, 100000);
        EXPECT_EQ(std::string(buffer, received > 0 ? static_cast<size_t>(received) : 0), "operator here\n");
    }
}

// A peer of the refusal table: an openssl client, or a raw socket that acts
// badly on its own.
enum class Raw {
    // No raw socket: the peer is an openssl process, and the case is about its certificate.
    None,
    // Connects and sends nothing, so it needs no branch of its own in the test.
    Silent,
    Garbage,
    Abort,
    // Sends single bytes with pauses, so the connection is never idle for long while the handshake
    // gets nowhere.
    Trickle
};

struct HostileCase {
    const char* name;
    bool requireClient;
    // Pointers to members let the table name a certificate without calling Pki(); the path is
    // looked up with pki.*c.cert when the test runs. Both are set or both are null, as only cert
    // is tested before the two are used.
    std::string TlsPki::*cert; // the client's certificate, null: none
    std::string TlsPki::*key;
    Raw raw;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class TlsAcceptorRefusal : public testing::TestWithParam<HostileCase> {};

// Each case goes through two accepts on one acceptor: the hostile peer has to be refused within a
// bounded time, and a good client has to get through afterwards. The second half shows that a
// refusal leaves nothing behind that blocks the acceptor.
TEST_P(TlsAcceptorRefusal, AHostilePeerFailsCleanlyAndTheNextIsAccepted)
{
    const HostileCase& c = GetParam();
    const TlsPki& pki = Pki();
    TlsServer server(c.requireClient);
    ASSERT_GT(server.port, 0);
    int limit = 400;
    // Option 4 takes the handshake limit through a pointer. It has to be in place before Accept,
    // since the silent peer would otherwise give it no early reason to return.
    server.acceptor.SetOption(4, 1, &limit);

    std::unique_ptr<OpensslPeer> client;
    CSockStream raw;
    // The thread uses raw and stop by reference and must be joined before this scope ends, as
    // destroying a joinable std::thread terminates the program. Between its start and the join
    // there are only EXPECT checks, which do not return early; an ASSERT there would break this.
    std::thread trickler;
    std::atomic<bool> stop{false};
    if (c.raw == Raw::None) {
        std::vector<std::string> extra;
        if (c.cert != nullptr)
            extra = {"-cert", pki.*c.cert, "-key", pki.*c.key};
        client = std::make_unique<OpensslPeer>(clientArguments(server.Address(), extra));
    } else {
        // Connect can finish before anyone calls Accept, because the kernel completes connections
        // to a listening socket on its own. Whatever is sent below waits in the socket until the
        // acceptor reads it.
        raw.SetBlockOpt(true);
        ASSERT_EQ(raw.Connect(CSockAddrIPv4("127.0.0.1", static_cast<unsigned short>(server.port))), 0);
        if (c.raw == Raw::Garbage)
            raw.Send("GET / HTTP/1.0\r\n\r\n", 18);
        if (c.raw == Raw::Abort) {
            // The start of a ClientHello, then the connection goes.
            const char start[] = {0x16, 0x03, 0x01, 0x02, 0x00, 0x01, 0x00};
            raw.Send(start, sizeof start);
            raw.Close();
        }
        if (c.raw == Raw::Trickle)
            trickler = std::thread([&raw, &stop] {
                const char hello[] = {0x16, 0x03, 0x01, 0x02, 0x00, 0x01, 0x00, 0x01, static_cast<char>(0xfc),
                                      0x03, 0x03};
                // Eleven bytes at 100 ms each take about 1.1 s, longer than the limit of 400, so
                // the limit passes while bytes are still arriving. Checking stop on each turn
                // keeps the join below from waiting for the rest.
                for (size_t i = 0; i < sizeof hello && !stop; ++i) {
                    raw.Send(hello + i, 1);
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            });
    }
    LogRecorder log;
    CSslStream refused;
    const std::uint64_t start = CTime::getCurrentMilliSecond();
    // The cast picks the overload that takes an address; a bare nullptr would fit the CSockStream*
    // overload as well.
    EXPECT_EQ(server.acceptor.Accept(refused, static_cast<CSockAddr*>(nullptr)), -1);
    // Taken before the join, so the trickling thread's last sleep does not count towards the time
    // Accept needed.
    const std::uint64_t spent = CTime::getCurrentMilliSecond() - start;
    stop = true;
    if (trickler.joinable())
        trickler.join();
    EXPECT_FALSE(refused.IsValid());
    EXPECT_LT(spent, 3000u) << "the handshake limit bounds the whole handshake";
    EXPECT_GE(log.count("SSL_accept failed"), 1);

    // The acceptor is free again and takes the next, well-behaved client.
    std::vector<std::string> good;
    // A server that demands a client certificate demands it of the good client too. The
    // intermediate is sent along so that the chain from the client's certificate to its root can
    // be built.
    if (c.requireClient)
        good = {"-cert", pki.clientCert, "-key", pki.clientKey, "-cert_chain", pki.interCert};
    OpensslPeer next(clientArguments(server.Address(), good));
    CSslStream accepted;
    ASSERT_EQ(server.acceptor.Accept(accepted, static_cast<CSockAddr*>(nullptr)), 0) << next.Output();
    EXPECT_EQ(accepted.Send("ok\n", 3), 3);
    EXPECT_TRUE(next.WaitFor("ok")) << next.Output();
}

// The first four rows demand a client certificate and vary what openssl presents; the last four
// demand none and vary how a raw socket misbehaves. The row names become part of the test names,
// so they must be unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Loopback, TlsAcceptorRefusal,
    testing::Values(HostileCase{"no_client_certificate", true, nullptr, nullptr, Raw::None},
                    HostileCase{"client_of_another_ca", true, &TlsPki::foreignClientCert, &TlsPki::foreignClientKey,
                                Raw::None},
                    HostileCase{"expired_client", true, &TlsPki::expiredCert, &TlsPki::expiredKey, Raw::None},
                    HostileCase{"self_signed_client", true, &TlsPki::selfSignedCert, &TlsPki::selfSignedKey, Raw::None},
                    HostileCase{"silent", false, nullptr, nullptr, Raw::Silent},
                    HostileCase{"trickling", false, nullptr, nullptr, Raw::Trickle},
                    HostileCase{"garbage", false, nullptr, nullptr, Raw::Garbage},
                    HostileCase{"aborted_handshake", false, nullptr, nullptr, Raw::Abort}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// The positive counterpart of the certificate refusals: the handshake succeeds, and the client's
// certificate can then be read from the accepted stream, its common name showing whose it is.
TEST(TlsAcceptor, AClientCertificateOfTheTrustedRootIsAccepted)
{
    const TlsPki& pki = Pki();
    TlsServer server(true);
    OpensslPeer client(clientArguments(server.Address(),
                                       {"-cert", pki.clientCert, "-key", pki.clientKey, "-cert_chain", pki.interCert}));
    CSslStream tls;
    ASSERT_EQ(server.acceptor.Accept(tls, static_cast<CSockAddr*>(nullptr)), 0) << client.Output();
    CSslX509 peer;
    ASSERT_EQ(tls.GetPeerCert(&peer), 0);
    CertSubjectMsg subject;
    peer.GetCertSubjectMsg(&subject);
    EXPECT_STREQ(subject.commonName, "operator");
}

// Uses the overload that wraps a connected plain stream. It takes over the heap object even when
// it fails, so the test neither deletes plain nor closes a.
TEST(TlsAcceptor, WithoutACertificateNothingIsAccepted)
{
    CSslAcceptor acceptor;
    LogRecorder log;
    auto [a, b] = tcpPair();
    auto* plain = new CSockStream;
    plain->Attach(a);
    CSslStream tls;
    EXPECT_EQ(acceptor.Accept(tls, plain), -1) << "the plain stream is consumed";
    EXPECT_EQ(log.count("server need the certificate compulsorily"), 1);
    // F_GETFD fails on a closed descriptor. Nothing may open a descriptor between Accept and this
    // check, since the kernel could hand out the same number again and the call would succeed.
    EXPECT_EQ(fcntl(a, F_GETFD), -1) << "and closed";
    close(b);
    EXPECT_EQ(acceptor.Accept(tls, static_cast<CSockStream*>(nullptr)), -1);
}

TEST(TlsAcceptor, APemDirectoryWithAPassPhraseServes)
{
    const TlsPki& pki = Pki();
    CSslAcceptor acceptor;
    // The directory and the pass phrase are both set before Open. Port 0 lets the kernel choose a
    // free port, which is read back with GetLocalAddr for the client's address.
    acceptor.SetPemPath(pki.pemDir.c_str());
    acceptor.SetOption(5, 0, const_cast<char*>(pki.pemPassPhrase.c_str()));
    ASSERT_EQ(acceptor.Open(CSockAddrIPv4("127.0.0.1", 0)), 0);
    CSockAddrIPv4 bound;
    acceptor.GetLocalAddr(&bound);
    LogRecorder log;
    OpensslPeer client(clientArguments("127.0.0.1:" + std::to_string(bound.GetPort())));
    CSslStream tls;
    ASSERT_EQ(acceptor.Accept(tls, static_cast<CSockAddr*>(nullptr)), 0) << client.Output();
    // The pass phrase must not turn up in the log while a client is being accepted.
    EXPECT_EQ(log.count(pki.pemPassPhrase), 0);
}

struct AcceptorResumeCase {
    const char* name;
    int serverSessions; // acceptor option 0
    int clientFlags;    // stream option 0
};

void PrintTo(const AcceptorResumeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case pairs a server session mode with the client flag that goes with it, and expects the
// same outcome from both pairs.
class TlsAcceptorResumption : public testing::TestWithParam<AcceptorResumeCase> {};

// Our client against our acceptor, each on its own thread.
TEST_P(TlsAcceptorResumption, OurClientResumesWithOurServer)
{
    const AcceptorResumeCase& c = GetParam();
    TlsServer server;
    server.acceptor.SetOption(0, c.serverSessions, nullptr);
    std::atomic<int> accepted{0};
    std::thread serving([&server, &accepted] {
        // One turn for each client round. A failed Accept uses up its turn, so the count checked
        // at the end stays below three.
        for (int i = 0; i < 3; ++i) {
            CSslStream tls;
            if (server.acceptor.Accept(tls, static_cast<CSockAddr*>(nullptr)) != 0)
                continue;
            accepted++;
            echoOnce(tls);
        }
    });
    // Each round has a new stream, so the session has to outlive the stream that made it. Round 0
    // has nothing to resume and does a full handshake; rounds 1 and 2 must report reuse.
    for (int round = 0; round < 3; ++round) {
        CSslStream stream;
        trustRoot(stream);
        stream.SetOption(0, c.clientFlags, nullptr);
        ASSERT_EQ(stream.Connect(CSockAddrIPv4("127.0.0.1", static_cast<unsigned short>(server.port))), 0);
        EXPECT_EQ(exchangeLine(stream, "echo\n"), "echo\n");
        EXPECT_EQ(stream.SessionReused(), round > 0) << "round " << round;
    }
    serving.join();
    EXPECT_EQ(accepted.load(), 3);
}

INSTANTIATE_TEST_SUITE_P(Loopback, TlsAcceptorResumption,
                         testing::Values(AcceptorResumeCase{"server_cache", 1, SSL_SESSION_BY_ID},
                                         AcceptorResumeCase{"tickets", 2, SSL_SESSION_TICKETS}),
                         [](const testing::TestParamInfo<AcceptorResumeCase>& info) {
                             return std::string(info.param.name);
                         });

// OpenSSL clients resume through the server's cache; a failed handshake in
// between (a plain HTTP request) leaves the server context, and with it the
// cache, as it was.
class TlsAcceptorCache : public testing::TestWithParam<bool> {};

TEST_P(TlsAcceptorCache, OpensslClientsResumeThroughTheServerCache)
{
    const bool failedBetween = GetParam();
    TlsServer server;
    server.acceptor.SetOption(0, 1, nullptr);
    // Each variant has its own file, so a session saved by one is never offered by the other.
    const std::string sessionFile = Pki().dir + (failedBetween ? "/acceptor-session-kept.pem" : "/acceptor-session.pem");
    for (int round = 0; round < 2; ++round) {
        // Round 0 saves the session to the file and round 1 offers it. Finish ends the first
        // client before the second one reads what it wrote.
        OpensslPeer client(clientArguments(server.Address(), {round == 0 ? "-sess_out" : "-sess_in", sessionFile}));
        CSslStream tls;
        ASSERT_EQ(server.acceptor.Accept(tls, static_cast<CSockAddr*>(nullptr)), 0) << client.Output();
        EXPECT_EQ(tls.SessionReused(), round == 1);
        tls.Send("x\n", 2);
        EXPECT_TRUE(client.WaitFor("x")) << client.Output();
        client.Finish(2000);
        if (round == 0 && failedBetween) {
            CSockStream raw;
            raw.SetBlockOpt(true);
            ASSERT_EQ(raw.Connect(CSockAddrIPv4("127.0.0.1", static_cast<unsigned short>(server.port))), 0);
            // The 18 bytes are the 14 of the request line and two CR LF pairs. They are no TLS
            // record, so the handshake fails on the same acceptor whose cache round 1 depends on.
            raw.Send("GET / HTTP/1.0\r\n\r\n", 18);
            CSslStream refused;
            EXPECT_EQ(server.acceptor.Accept(refused, static_cast<CSockAddr*>(nullptr)), -1);
        }
    }
}

// Bool() yields false and true, which gives the names "plain" and "after_a_failed_handshake".
INSTANTIATE_TEST_SUITE_P(Loopback, TlsAcceptorCache, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "after_a_failed_handshake" : "plain");
                         });

// Peers that send the start of a ClientHello and go silent, their handshakes
// without a time limit: they wait side by side, so a good client that comes
// after all of them is the first handshake to end while every one of them
// still waits. An acceptor serving one at a time would wait on the first of
// them until it closes: the client gives up, the silent peers are closed
// then, and the first failure ends the acceptor's wait.
TEST(TlsAcceptor, SilentPeersNeverDelayAGoodClient)
{
    TlsServer server;
    ASSERT_GT(server.port, 0);
    // A limit of 0 means none, so no silent peer can be removed by a timeout and make room for the
    // good client.
    int none = 0;
    server.acceptor.SetOption(4, 1, &none);
    const int kSilent = 200;
    std::vector<std::unique_ptr<CSockStream>> silent;
    for (int i = 0; i < kSilent; ++i) {
        auto peer = std::make_unique<CSockStream>();
        peer->SetBlockOpt(true);
        ASSERT_EQ(peer->Connect(CSockAddrIPv4("127.0.0.1", static_cast<unsigned short>(server.port))), 0);
        const char start[] = {0x16, 0x03, 0x01, 0x02, 0x00, 0x01, 0x00, 0x01, static_cast<char>(0xfc), 0x03, 0x03};
        peer->Send(start, sizeof start);
        silent.push_back(std::move(peer));
    }
    CSslStream served;
    // Accept needs its own thread because Connect below waits for its answers. std::launch::async
    // forces that; a deferred task would not start until get(), after Connect had already given
    // up.
    auto serving = std::async(std::launch::async, [&] {
        return server.acceptor.Accept(served, static_cast<CSockAddr*>(nullptr));
    });
    CSslStream client;
    trustRoot(client);
    // Ends the test if the acceptor is stuck on a silent peer: Connect then fails after a minute
    // instead of waiting for good.
    int giveUpMs = 60000;
    client.SetOption(4, 0, &giveUpMs);
    const int connected = client.Connect(CSockAddrIPv4("127.0.0.1", static_cast<unsigned short>(server.port)));
    // The client is through before the acceptor has read its last message:
    // the silent peers stay until the acceptor is done with it.
    if (connected != 0)
        silent.clear();
    EXPECT_EQ(serving.get(), 0) << "the first handshake to end is the good client's";
    EXPECT_EQ(connected, 0);
}

} // namespace

namespace {

// Two silent peers are taken in with a good client, and left waiting when
// Accept returns with it. Nobody calls Accept again: each is still ended at
// its time limit, closing its connection.
TEST(TlsAcceptor, SilentPeersEndAtTheLimitWithoutAnotherAccept)
{
    TlsServer server;
    ASSERT_GT(server.port, 0);
    const int limit = 800;
    server.SetHandshakeLimit(limit);
    LogRecorder log;
    // Taken before the first peer connects, so the time measured at the end includes the peers'
    // whole limit.
    const std::uint64_t start = CTime::getCurrentMilliSecond();
    std::vector<std::unique_ptr<CSockStream>> silent;
    for (int i = 0; i < 2; ++i) {
        auto peer = std::make_unique<CSockStream>();
        peer->SetBlockOpt(true);
        ASSERT_EQ(peer->Connect(CSockAddrIPv4("127.0.0.1", static_cast<unsigned short>(server.port))), 0);
        silent.push_back(std::move(peer));
    }
    CSslStream client;
    CSslStream served;
    ASSERT_TRUE(server.Connect(client, served));
    for (auto& peer : silent) {
        // A closed connection counts as readable, so poll returns 1 and recv then gives 0, or -1
        // after a reset. A peer still connected would run poll into its timeout of 800 + 3000 ms
        // and return 0.
        pollfd watch{peer->GetHandle(), POLLIN, 0};
        ASSERT_EQ(poll(&watch, 1, limit + 3000), 1) << "still connected";
        char byte = 0;
        EXPECT_LE(::recv(peer->GetHandle(), &byte, 1, 0), 0) << "the acceptor closed it";
    }
    const std::uint64_t spent = CTime::getCurrentMilliSecond() - start;
    // The 50 ms are slack for the clocks: anything under 750 ms means a peer was cut off early.
    EXPECT_GE(spent, static_cast<std::uint64_t>(limit - 50)) << "ended before its limit";
    // One failure for each silent peer and none for the good client.
    EXPECT_EQ(log.count("SSL_accept failed"), 2);
    // The good client was served all along.
    EXPECT_EQ(served.Send("ok\n", 3), 3);
    char reply[8] = {};
    EXPECT_EQ(client.Recv_n(reply, 3, 2000000), 3);
}

} // namespace
