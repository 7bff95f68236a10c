/*
 * Tests DTLS sockets over loopback, against OpenSSL's command-line tools and against each other. A
 * case usually gives a CSslDgram a trust root or a certificate, connects or accepts, checks the
 * result and then passes a short record each way through recvWithin, which keeps a lost datagram
 * from hanging the run. The peer is either an OpensslPeer process, whose output is searched for
 * evidence, or an OurServer accepting on a thread of this process. Client sessions outlive the
 * sockets that made them, so the resumption cases depend on the order of their rounds, and one of
 * them clears the static caches first.
 */
#include "OneReadPerCall.h"
#include "Support.h"
#include "TlsTestSupport.h"

#include <wirecraft/SessionCache.h>
#include <wirecraft/SockAddr.h>
#include <wirecraft/SslDgram.h>
#include <wirecraft/SslX509.h>

#include <algorithm>
#include <future>
#include <poll.h>
#include <thread>

using namespace WirecraftTest;

namespace {

// Waits (bounded) for a record, then receives it (Recv blocks).
std::string recvWithin(CSslDgram& socket, int limitMs = 3000)
{
    pollfd watch{socket.GetHandle(), POLLIN, 0};
    // A timeout gives 0 and an error gives -1, and both end here, before the blocking Recv. The
    // bracketed texts differ from every line the tests send, so a comparison fails and shows which
    // of the two went wrong.
    if (poll(&watch, 1, limitMs) != 1)
        return "<nothing>";
    char buffer[256];
    const int received = socket.Recv(buffer, sizeof buffer);
    return received > 0 ? std::string(buffer, static_cast<size_t>(received)) : "<failed>";
}

// Each call makes a new object. Callers hand it straight to SetOption(1, 1, ...) before connecting
// and do not delete it.
CSslX509* trustingRoot()
{
    auto* x509 = new CSslX509;
    x509->SetTrustCA(Pki().caCert.c_str());
    return x509;
}

// The server side of the trust set up above: the leaf with its key, plus the intermediate, because
// clients are given only the root and need the link between the two. Passed with SetOption(1, 2,
// ...) before Open.
CSslX509* serverCertificate()
{
    const TlsPki& pki = Pki();
    auto* x509 = new CSslX509;
    x509->SetCert(pki.serverCert.c_str(), pki.serverKey.c_str());
    x509->SetCA(pki.interCert.c_str());
    return x509;
}

// s_server over DTLS (which cannot reverse lines): it prints what it gets and
// sends what is written to it.
std::vector<std::string> dtlsServerArguments(const std::string& host, const std::string& cert, const std::string& key,
                                             bool chain)
{
    std::vector<std::string> arguments = serverArguments(host, cert, key, chain, {"-dtls"});
    // erase needs an iterator to a real element, so serverArguments must have put "-rev" in the
    // list; without it find would return end().
    arguments.erase(std::find(arguments.begin(), arguments.end(), "-rev"));
    return arguments;
}

// One record each way with an s_server: false (logged) when either is lost.
bool exchangeWith(OpensslPeer& server, CSslDgram& client, const std::string& line)
{
    if (client.Send(line.data(), static_cast<unsigned>(line.size())) != static_cast<int>(line.size()))
        return false;
    // The reply is written only after the line has shown up in the server's output, so a failure
    // can be told apart by direction. The line brings its own newline: "screen 4\n" comes back as
    // "ack screen 4\n".
    if (!server.WaitFor(line))
        return false;
    server.Write("ack " + line);
    return recvWithin(client) == "ack " + line;
}

std::string bracketed(const std::string& host)
{
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

// The certificate and key are pointers to members of TlsPki, so the table of cases can be built
// without calling Pki(); the test body applies them to the real object.
struct DtlsServerCase {
    const char* name;
    const char* host;
    std::string TlsPki::*cert;
    std::string TlsPki::*key;
    bool chain;
    bool accepted;
};

// GoogleTest picks this up to describe a parameter; otherwise it would print the raw bytes of the
// struct.
void PrintTo(const DtlsServerCase& c, std::ostream* os)
{
    *os << c.name;
}

class DtlsClient : public testing::TestWithParam<DtlsServerCase> {};

TEST_P(DtlsClient, ConnectsToOpensslServersItTrusts)
{
    const DtlsServerCase& c = GetParam();
    const TlsPki& pki = Pki();
    OpensslPeer server(dtlsServerArguments(bracketed(c.host), pki.*c.cert, pki.*c.key, c.chain));
    const int port = server.AcceptPort();
    ASSERT_GT(port, 0) << server.Output();
    CSslDgram dtls;
    EXPECT_EQ(dtls.GetType(), static_cast<unsigned>(SOCKTYPE_SSL_DGRAM)) << "not taken for a plain datagram socket";
    dtls.SetOption(1, 1, trustingRoot());
    CSockAddrStorage remote(c.host, static_cast<unsigned short>(port));
    // Must exist before Connect, since the refusal is logged during the handshake.
    LogRecorder log;
    const int result = dtls.Connect(&remote, nullptr);
    // A refused certificate must fail the whole connect, leave no usable socket behind and say why
    // in the log. There is no connection to exchange a record on, so the case ends here.
    if (!c.accepted) {
        EXPECT_EQ(result, -1);
        EXPECT_FALSE(dtls.IsValid());
        EXPECT_GE(log.count("peer certificate refused"), 1);
        return;
    }
    ASSERT_EQ(result, 0) << server.Output();
    EXPECT_TRUE(exchangeWith(server, dtls, "screen 4\n")) << server.Output();
}

INSTANTIATE_TEST_SUITE_P(
    Loopback, DtlsClient,
    testing::Values(
        DtlsServerCase{"ipv4", "127.0.0.1", &TlsPki::serverCert, &TlsPki::serverKey, true, true},
        DtlsServerCase{"ipv6", "::1", &TlsPki::serverCert, &TlsPki::serverKey, true, true},
        DtlsServerCase{"self_signed", "127.0.0.1", &TlsPki::selfSignedCert, &TlsPki::selfSignedKey, false, false},
        DtlsServerCase{"other_ca", "127.0.0.1", &TlsPki::foreignCert, &TlsPki::foreignKey, false, false},
        DtlsServerCase{"wrong_address", "127.0.0.1", &TlsPki::wrongNameCert, &TlsPki::wrongNameKey, false, false}),
    [](const testing::TestParamInfo<DtlsServerCase>& info) { return std::string(info.param.name); });

class DtlsServer : public testing::TestWithParam<const char*> {};

TEST_P(DtlsServer, AnswersOpensslClientsAfterTheCookieExchange)
{
    const std::string host = GetParam();
    CSslDgram dtls;
    dtls.SetOption(1, 2, serverCertificate());
    // Port 0 lets the system choose a free one; GetLocalAddr reads back the number that the client
    // is told to connect to.
    CSockAddrStorage local(host.c_str(), 0);
    ASSERT_EQ(dtls.Open(&local, false), 0);
    EXPECT_EQ(dtls.Open(&local, false), -1) << "opened once";
    CSockAddrStorage bound;
    ASSERT_EQ(dtls.GetLocalAddr(&bound), 0);
    // With -verify_return_error the client gives up on a certificate it cannot verify, instead of
    // carrying on. The -trace option prints the handshake messages, which is what lets
    // HelloVerifyRequest be counted below.
    OpensslPeer client({"s_client", "-dtls", "-connect", bracketed(host) + ":" + std::to_string(bound.GetPort()),
                        "-CAfile", Pki().caCert, "-verify_return_error", "-trace"});
    ASSERT_EQ(dtls.AcceptX(nullptr), 0) << client.Output();
    EXPECT_GE(client.Count("HelloVerifyRequest"), 1) << client.Output();
    ASSERT_EQ(dtls.Send("tour on\n", 8), 8);
    EXPECT_TRUE(client.WaitFor("tour on")) << client.Output();
    client.Write("tour off\n");
    EXPECT_EQ(recvWithin(dtls), "tour off\n");
}

INSTANTIATE_TEST_SUITE_P(Loopback, DtlsServer, testing::Values("127.0.0.1", "::1"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names may not contain dots or colons, so the address cannot
                             // serve as one; a leading ':' tells "::1" from the IPv4 address.
                             return std::string(info.param[0] == ':' ? "ipv6" : "ipv4");
                         });

TEST(Dtls, StepsOutOfOrderFailWithTheirMessages)
{
    LogRecorder log;
    CSslDgram dtls;
    CSockAddrIPv4 any("127.0.0.1", 0);
    EXPECT_EQ(dtls.AcceptX(nullptr), -1);
    EXPECT_EQ(log.count("Before invoking AcceptX(), you need to invoke Open() at first!"), 1);
    EXPECT_EQ(dtls.Accept(&any, false, nullptr), -1) << "no certificate";
    EXPECT_EQ(log.count("server need the certificate compulsorily"), 1);
    EXPECT_FALSE(dtls.IsValid()) << "the failed accept leaves the socket empty";

    // A failed connect leaves it empty too, and it may connect again.
    const TlsPki& pki = Pki();
    OpensslPeer strange(dtlsServerArguments("127.0.0.1", pki.selfSignedCert, pki.selfSignedKey, false));
    const int strangePort = strange.AcceptPort();
    ASSERT_GT(strangePort, 0);
    CSslDgram client;
    // Set once for both connects: the second one, after the refusal, relies on the same trust root
    // still being in place.
    client.SetOption(1, 1, trustingRoot());
    CSockAddrIPv4 strangeAddress("127.0.0.1", static_cast<unsigned short>(strangePort));
    EXPECT_EQ(client.Connect(&strangeAddress, nullptr), -1);
    EXPECT_FALSE(client.IsValid());
    OpensslPeer server(dtlsServerArguments("127.0.0.1", pki.serverCert, pki.serverKey, true));
    const int port = server.AcceptPort();
    ASSERT_GT(port, 0);
    CSockAddrIPv4 address("127.0.0.1", static_cast<unsigned short>(port));
    ASSERT_EQ(client.Connect(&address, nullptr), 0) << server.Output();
    EXPECT_TRUE(exchangeWith(server, client, "x\n"));
}

TEST(Dtls, AClientResumesWithAnOpensslServer)
{
    const TlsPki& pki = Pki();
    OpensslPeer server(dtlsServerArguments("127.0.0.1", pki.serverCert, pki.serverKey, true));
    const int port = server.AcceptPort();
    ASSERT_GT(port, 0);
    CSockAddrIPv4 address("127.0.0.1", static_cast<unsigned short>(port));
    // The socket is new in each round, so whatever makes round 1 resume has to be kept outside it.
    // Round 0 must be a full handshake and stores the session; the server process stays the same
    // throughout.
    for (int round = 0; round < 2; ++round) {
        CSslDgram client;
        client.SetOption(1, 1, trustingRoot());
        int keyFlags = 0;
        client.SetOption(0, 1, &keyFlags);
        ASSERT_EQ(client.Connect(&address, nullptr), 0) << server.Output();
        EXPECT_EQ(client.SessionReused(), round == 1);
        EXPECT_TRUE(exchangeWith(server, client, "round " + std::to_string(round) + "\n"));
    }
}

// DTLS servers of this process, one socket per connection, each bound to
// its own port and accepting on a thread of its own.
class OurServer {
public:
    // Finds a free port by opening a socket on port 0 and keeping only the number; the probe goes
    // away with the constructor, and AcceptOne opens the port anew.
    explicit OurServer(int sessionMode) : m_mode(sessionMode)
    {
        CSslDgram probe;
        CSockAddrIPv4 any("127.0.0.1", 0);
        probe.Open(&any, false);
        CSockAddrIPv4 bound;
        probe.GetLocalAddr(&bound);
        port = bound.GetPort();
    }
    // Accepts one client on the port; `ready` is set once it listens.
    std::future<bool> AcceptOne(std::promise<void>& ready)
    {
        // The thread uses both this object and the promise by reference, so they must outlive it.
        // The future's destructor waits for the thread, hence a caller should declare the future
        // after the promise.
        return std::async(std::launch::async, [this, &ready] {
            CSslDgram dtls;
            dtls.SetOption(1, 2, serverCertificate());
            int none = 0;
            dtls.SetOption(0, m_mode, &none);
            CSockAddrIPv4 local("127.0.0.1", static_cast<unsigned short>(port));
            const bool opened = dtls.Open(&local, true) == 0;
            // Set even when Open failed, or the waiting test would hang; the failure is reported
            // through the future instead.
            ready.set_value();
            if (!opened || dtls.AcceptX(nullptr) != 0)
                return false;
            const std::string line = recvWithin(dtls);
            return dtls.Send(line.data(), static_cast<unsigned>(line.size())) > 0;
        });
    }
    unsigned short port = 0;

private:
    int m_mode;
};

struct SharedCase {
    const char* name;
    int mode; // server and client session mode
};

void PrintTo(const SharedCase& c, std::ostream* os)
{
    *os << c.name;
}

class DtlsSharedSessions : public testing::TestWithParam<SharedCase> {};

// A client keyed without the port resumes with a second server of the same
// process: through the shared server cache, or a ticket under the shared keys.
TEST_P(DtlsSharedSessions, TwoServersResumeEachOthersSessions)
{
    const SharedCase& c = GetParam();
    ASSERT_EQ(CSslDgram::Init(), 0);
    // A session of an earlier run of this test would make the first round short.
    CSslDgram::s_cli_sess_cache_id.Remove("127.0.0.1:-1");
    // The key has -1 where the port would stand, matching the keyFlags of 1 used below. Both
    // caches are cleared because the mode decides which one a case uses.
    CSslDgram::s_cli_sess_cache_ticket.Remove("127.0.0.1:-1");
    OurServer first(c.mode);
    OurServer second(c.mode);
    int round = 0;
    // Round 0 makes the session on the first server, round 1 must resume it on the second, and
    // round 2 goes back to the first with what the second left.
    for (OurServer* server : {&first, &second, &first}) {
        std::promise<void> ready;
        std::future<bool> served = server->AcceptOne(ready);
        // Connecting earlier could send the first datagram to a port nobody has opened yet.
        ready.get_future().wait();
        CSslDgram client;
        client.SetOption(1, 1, trustingRoot());
        int keyFlags = 1; // the key leaves the port out
        client.SetOption(0, c.mode, &keyFlags);
        CSockAddrIPv4 address("127.0.0.1", server->port);
        ASSERT_EQ(client.Connect(&address, nullptr), 0) << "round " << round;
        EXPECT_EQ(client.SessionReused(), round > 0) << "round " << round;
        EXPECT_EQ(client.Send("shared\n", 7), 7);
        EXPECT_EQ(recvWithin(client), "shared\n");
        // Waits for the server thread to end, so its socket is gone before a later round opens the
        // same port.
        EXPECT_TRUE(served.get());
        ++round;
    }
}

INSTANTIATE_TEST_SUITE_P(Loopback, DtlsSharedSessions,
                         testing::Values(SharedCase{"server_cache", 1}, SharedCase{"tickets", 2}),
                         [](const testing::TestParamInfo<SharedCase>& info) { return std::string(info.param.name); });

class DtlsReactor : public Reactor {};

// A record is decrypted whole at the first read of its datagram: the rest of
// it waits inside the connection while the socket is empty, and must reach
// the handler as if the socket were still readable.
TEST_F(DtlsReactor, ARecordReadInSmallPiecesReachesTheHandlerWhole)
{
    // Small enough to travel as one datagram, yet far larger than a read: in pieces of 64 bytes it
    // takes 18 full reads and a last one of 48.
    constexpr unsigned kRecord = 1200;
    // A temporary used just for its search for a free port; it never accepts, so its mode does not
    // matter.
    const unsigned short port = OurServer(0).port;
    OneReadPerCallOn<CSslDgram> reader(64);
    reader.stream.SetOption(1, 2, serverCertificate());
    int none = 0;
    reader.stream.SetOption(0, 0, &none);
    CSockAddrIPv4 local("127.0.0.1", port);
    ASSERT_EQ(reader.stream.Open(&local, true), 0);
    // AcceptX blocks until the handshake is done, and the client that completes it runs on this
    // thread.
    auto accepted = std::async(std::launch::async, [&reader] { return reader.stream.AcceptX(nullptr); });
    CSslDgram client;
    client.SetOption(1, 1, trustingRoot());
    client.SetOption(0, 0, &none);
    CSockAddrIPv4 address("127.0.0.1", port);
    ASSERT_EQ(client.Connect(&address, nullptr), 0);
    ASSERT_EQ(accepted.get(), 0);
    // Registered only after both ends have finished the handshake, so the reactor's reads cannot
    // take datagrams that AcceptX is waiting for.
    ASSERT_EQ(reader.Register(), 0);
    const std::string record(kRecord, 'd');
    ASSERT_EQ(client.Send(record.data(), kRecord), static_cast<int>(kRecord));
    // Only one record is sent, so no later datagram can make the socket readable again: if the
    // rest were left inside the connection, the count would stall below 1200 and this wait would
    // run out.
    EXPECT_TRUE(reader.bytes.WaitAtLeast(static_cast<int>(kRecord), milliseconds(5000)))
        << reader.bytes.Value() << " of " << kRecord << " bytes";
    EXPECT_EQ(reader.text(), record);
    EXPECT_EQ(reader.Remove(), 0);
    EXPECT_TRUE(reader.Finish());
}

} // namespace
