/*
 * Runs CSslStream over loopback, as a client against an OpensslPeer and, in the short-send test,
 * as both ends of one connection. Tables of cases feed the parameterised tests: each row picks key
 * material and options, and the test body sets these on the stream before Connect, since they
 * shape the handshake. The peer returns each line reversed, so one exchange shows that data passes
 * both ways. Refusals are checked by the return value and by what a LogRecorder, created before
 * the call under test, has counted.
 */
#include "Support.h"
#include "TlsTestSupport.h"

#include <wirecraft/SessionCache.h>
#include <wirecraft/SockAddr.h>
#include <wirecraft/SslStream.h>
#include <wirecraft/SslX509.h>

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <atomic>
#include <future>
#include <mutex>
#include <netinet/in.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

using namespace WirecraftTest;

namespace {

struct ServerCheckCase {
    const char* name;
    // A pointer to member, so that the table can name a field of the PKI without needing the
    // object; the test resolves it with pki.*c.cert.
    std::string TlsPki::*cert;
    std::string TlsPki::*key;
    // Passed on to serverArguments. The same certificate is accepted with true and refused with
    // false.
    bool chain;
    const char* host;       // where the server listens
    const char* serverName; // option 6, null for none
    bool trust;             // the client trusts the test root
    bool accepted;
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// bytes of the struct.
void PrintTo(const ServerCheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class TlsServerCheck : public testing::TestWithParam<ServerCheckCase> {};

TEST_P(TlsServerCheck, TheClientVerifiesTheServersChainAndName)
{
    const ServerCheckCase& c = GetParam();
    const TlsPki& pki = Pki();
    OpensslPeer server(serverArguments(c.host, pki.*c.cert, pki.*c.key, c.chain));
    const int port = server.AcceptPort();
    // Without a port there is nothing to connect to, so the test ends here and shows what the
    // server printed.
    ASSERT_GT(port, 0) << server.Output();
    CSslStream stream;
    if (c.trust)
        trustRoot(stream);
    if (c.serverName != nullptr)
        stream.SetOption(6, 0, const_cast<char*>(c.serverName));
    CSockAddrStorage remote(std::string(c.host) == "[::1]" ? "::1" : c.host, static_cast<unsigned short>(port));
    LogRecorder log;
    const int result = stream.Connect(remote);
    // A refused server must leave the stream unusable as well as fail the call. The return keeps
    // these cases away from the data exchange below.
    if (!c.accepted) {
        EXPECT_EQ(result, -1);
        EXPECT_FALSE(stream.IsValid());
        EXPECT_GE(log.count("server certificate refused"), 1);
        return;
    }
    ASSERT_EQ(result, 0) << server.Output();
    EXPECT_EQ(stream.GetType(), static_cast<unsigned>(SOCKTYPE_SSL_STREAM));
    // The reversed line can only come back if both directions encrypt and decrypt properly.
    EXPECT_EQ(exchangeLine(stream, "wall one\n"), "eno llaw\n");
    CSslX509 peer;
    ASSERT_EQ(stream.GetPeerCert(&peer), 0);
    CertSubjectMsg subject;
    peer.GetCertSubjectMsg(&subject);
    // The subject is the certificate's own, whatever address or name the client used to reach the
    // server.
    EXPECT_STREQ(subject.commonName, "localhost");
}

// Several rows differ from an accepted one in a single field, so a refusal can be traced to it:
// chain_not_sent and no_trust_of_its_own each change one flag of good, and wrong_name changes only
// the serverName of good_by_name.
INSTANTIATE_TEST_SUITE_P(
    Loopback, TlsServerCheck,
    testing::Values(
        ServerCheckCase{"good", &TlsPki::serverCert, &TlsPki::serverKey, true, "127.0.0.1", nullptr, true, true},
        ServerCheckCase{"good_ipv6", &TlsPki::serverCert, &TlsPki::serverKey, true, "[::1]", nullptr, true, true},
        ServerCheckCase{"good_by_name", &TlsPki::serverCert, &TlsPki::serverKey, true, "127.0.0.1", "localhost", true,
                        true},
        ServerCheckCase{"chain_not_sent", &TlsPki::serverCert, &TlsPki::serverKey, false, "127.0.0.1", nullptr, true,
                        false},
        ServerCheckCase{"expired", &TlsPki::expiredCert, &TlsPki::expiredKey, false, "127.0.0.1", nullptr, true, false},
        ServerCheckCase{"self_signed", &TlsPki::selfSignedCert, &TlsPki::selfSignedKey, false, "127.0.0.1", nullptr,
                        true, false},
        ServerCheckCase{"wrong_address", &TlsPki::wrongNameCert, &TlsPki::wrongNameKey, false, "127.0.0.1", nullptr,
                        true, false},
        ServerCheckCase{"wrong_name", &TlsPki::serverCert, &TlsPki::serverKey, true, "127.0.0.1", "other.example", true,
                        false},
        ServerCheckCase{"other_ca", &TlsPki::foreignCert, &TlsPki::foreignKey, false, "127.0.0.1", nullptr, true,
                        false},
        ServerCheckCase{"no_trust_of_its_own", &TlsPki::serverCert, &TlsPki::serverKey, true, "127.0.0.1", nullptr,
                        false, false}),
    [](const testing::TestParamInfo<ServerCheckCase>& info) { return std::string(info.param.name); });

struct ClientCertCase {
    const char* name;
    // In the table, 3 goes with a certificate loaded into the object, 1 with the PEM directory or
    // with no certificate at all.
    int certType;              // option 1 type
    std::string TlsPki::*cert; // null: none presented
    std::string TlsPki::*key;
    bool pemDir; // the PEM directory instead of the object's certificate
    const char* passPhrase;
    // True only when both the connection and the first exchange succeed.
    bool accepted;
};

void PrintTo(const ClientCertCase& c, std::ostream* os)
{
    *os << c.name;
}

class TlsClientCertificate : public testing::TestWithParam<ClientCertCase> {};

TEST_P(TlsClientCertificate, AServerThatRequiresOneGetsItOrRefuses)
{
    const ClientCertCase& c = GetParam();
    const TlsPki& pki = Pki();
    // For the openssl server, -Verify demands a client certificate, and -verify_return_error makes
    // a failed check end the connection instead of only being reported.
    OpensslPeer server(serverArguments("127.0.0.1", pki.serverCert, pki.serverKey, true,
                                       {"-Verify", "2", "-CAfile", pki.caCert, "-verify_return_error"}));
    const int port = server.AcceptPort();
    ASSERT_GT(port, 0) << server.Output();
    CSslStream stream;
    auto* x509 = new CSslX509;
    // Trust in the server and the client's own certificate travel in the same object here, so
    // trustRoot is not called in this test.
    x509->SetTrustCA(pki.caCert.c_str());
    if (c.cert != nullptr) {
        // Loading must succeed even for the other_ca row, so that its refusal is not just a file
        // that could not be read.
        ASSERT_EQ(x509->SetCert((pki.*c.cert).c_str(), (pki.*c.key).c_str()), 0);
        x509->SetCA(pki.interCert.c_str());
    }
    stream.SetOption(1, c.certType, x509);
    if (c.pemDir)
        stream.SetPemPath(pki.pemDir.c_str());
    if (c.passPhrase != nullptr)
        stream.SetOption(5, 0, const_cast<char*>(c.passPhrase));
    LogRecorder log;
    const int result = stream.Connect(CSockAddrIPv4("127.0.0.1", static_cast<unsigned short>(port)));
    // Under TLS 1.3 the server judges the client's certificate after the
    // client has finished: the refusal then ends the first exchange.
    const bool worked = result == 0 && exchangeLine(stream, "abc\n") == "cba\n";
    // Connect alone may return 0 for a certificate the server then rejects, so the verdict rests
    // on the exchange too.
    EXPECT_EQ(worked, c.accepted) << server.Output();
    EXPECT_EQ(log.count(pki.pemPassPhrase), 0) << "the pass phrase never reaches the log";
}

// The two pem_directory rows differ only in the pass phrase, so the wrong one shows that the
// phrase is really used.
INSTANTIATE_TEST_SUITE_P(
    Loopback, TlsClientCertificate,
    testing::Values(ClientCertCase{"object", 3, &TlsPki::clientCert, &TlsPki::clientKey, false, nullptr, true},
                    ClientCertCase{"pem_directory", 1, nullptr, nullptr, true, "wall-room", true},
                    ClientCertCase{"pem_directory_wrong_phrase", 1, nullptr, nullptr, true, "wrong", false},
                    ClientCertCase{"none", 1, nullptr, nullptr, false, nullptr, false},
                    ClientCertCase{"other_ca", 3, &TlsPki::foreignClientCert, &TlsPki::foreignClientKey, false, nullptr,
                                   false}),
    [](const testing::TestParamInfo<ClientCertCase>& info) { return std::string(info.param.name); });

TEST(TlsStream, APemDirectoryTooLongIsRefused)
{
    const TlsPki& pki = Pki();
    OpensslPeer server(serverArguments("127.0.0.1", pki.serverCert, pki.serverKey, true));
    const int port = server.AcceptPort();
    ASSERT_GT(port, 0);
    CSslStream stream;
    trustRoot(stream);
    // Adds 121 characters, a slash and 120 letters, to a directory that is otherwise valid. The
    // server is good and its root is trusted, so the path is the only thing left to refuse.
    stream.SetPemPath((pki.pemDir + "/" + std::string(120, 'x')).c_str());
    LogRecorder log;
    EXPECT_EQ(stream.Connect(CSockAddrIPv4("127.0.0.1", static_cast<unsigned short>(port))), -1);
    EXPECT_EQ(log.count("PEM directory too long"), 1);
}

struct ResumeCase {
    const char* name;
    int flags;
    // Further server arguments that narrow the protocol version or switch tickets off.
    std::vector<std::string> serverExtra;
};

void PrintTo(const ResumeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TlsResumption : public testing::TestWithParam<ResumeCase> {};

TEST_P(TlsResumption, ASecondConnectionResumesTheFirstSession)
{
    const ResumeCase& c = GetParam();
    const TlsPki& pki = Pki();
    OpensslPeer server(serverArguments("127.0.0.1", pki.serverCert, pki.serverKey, true, c.serverExtra));
    const int port = server.AcceptPort();
    ASSERT_GT(port, 0) << server.Output();
    const CSockAddrIPv4 remote("127.0.0.1", static_cast<unsigned short>(port));
    // Lives outside the loop because each stream is destroyed at the end of its round: only this
    // number and the session cache carry over to the next one.
    int number = 0;
    // Round 0 has nothing to resume and must do a full handshake; rounds 1 and 2 must both resume,
    // so a resumed session has to stay usable for a further connection.
    for (int round = 0; round < 3; ++round) {
        CSslStream stream;
        trustRoot(stream);
        stream.SetOption(0, c.flags, &number);
        ASSERT_EQ(stream.Connect(remote), 0) << "round " << round << server.Output();
        // Needed for more than the echo: under TLS 1.3 the server sends its session tickets after
        // the handshake, and the client takes them in while reading. Without a read the next round
        // could find no session.
        EXPECT_EQ(exchangeLine(stream, "tour\n"), "ruot\n");
        EXPECT_EQ(stream.SessionReused(), round > 0) << "round " << round;
        int type = 0;
        int len = 0;
        int reported = 0;
        stream.GetOption(0, type, &reported, len);
        EXPECT_EQ(type, c.flags);
        // Only the by_number row asks for a number, so for the others the reported value is not
        // looked at.
        if ((c.flags & SSL_SESSION_BY_NUMBER) != 0) {
            EXPECT_GT(reported, 0) << "the first connection takes a number";
            if (round > 0) {
                EXPECT_EQ(reported, number) << "a resumed connection keeps its number";
            }
            // Offered again through option 0 in the next round: if round 0 reports 5, round 1 asks
            // for 5 and must get 5 back.
            number = reported;
        }
    }
}

// With TLS 1.2, -no_ticket leaves the session ID as the only way to resume, which keeps the by_id
// row from passing by means of a ticket.
INSTANTIATE_TEST_SUITE_P(Loopback, TlsResumption,
                         testing::Values(ResumeCase{"by_id_tls13", SSL_SESSION_BY_ID, {}},
                                         ResumeCase{"by_ticket_tls13", SSL_SESSION_TICKETS, {}},
                                         ResumeCase{"by_id_tls12", SSL_SESSION_BY_ID, {"-tls1_2", "-no_ticket"}},
                                         ResumeCase{"by_ticket_tls12", SSL_SESSION_TICKETS, {"-tls1_2"}},
                                         ResumeCase{"by_number", SSL_SESSION_BY_NUMBER | SSL_SESSION_TICKETS, {}}),
                         [](const testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

TEST(TlsStream, NumberedSessionsStartAtTheCachesNextNumber)
{
    // A number of 0 is not looked up: the first connection is full.
    const TlsPki& pki = Pki();
    OpensslPeer server(serverArguments("127.0.0.1", pki.serverCert, pki.serverKey, true));
    const int port = server.AcceptPort();
    ASSERT_GT(port, 0);
    // Asking for the next number is expected to use one up, so the connection gets the one after
    // it: if the call returns 7, the stream must report 8.
    const int next = CSslStream::s_session_cache_ticket.NextNumber() + 1;
    CSslStream stream;
    trustRoot(stream);
    int number = 0;
    stream.SetOption(0, SSL_SESSION_BY_NUMBER | SSL_SESSION_TICKETS, &number);
    ASSERT_EQ(stream.Connect(CSockAddrIPv4("127.0.0.1", static_cast<unsigned short>(port))), 0);
    // This line reads the same reversed. The exchange also gives the client the chance to receive
    // the ticket that is looked up below.
    EXPECT_EQ(exchangeLine(stream, "x\n"), "x\n");
    int type = 0;
    int len = 0;
    stream.GetOption(0, type, &number, len);
    EXPECT_EQ(number, next);
    // Numbered sessions are filed under "#" and the number, for example "#8".
    SSL_SESSION* session = CSslStream::s_session_cache_ticket.Find("#" + std::to_string(next));
    EXPECT_NE(session, nullptr);
    // Releases the session that Find returned. SSL_SESSION_free ignores null, so this line also
    // holds when the expectation above has failed.
    SSL_SESSION_free(session);
}

TEST(TlsStream, DataCallsAnswerLikeThePlainStream)
{
    const TlsPki& pki = Pki();
    OpensslPeer server(serverArguments("127.0.0.1", pki.serverCert, pki.serverKey, true));
    const int port = server.AcceptPort();
    ASSERT_GT(port, 0);
    CSslStream stream;
    char buffer[64];
    EXPECT_EQ(stream.Recv(buffer, sizeof buffer), -1) << "no connection";
    trustRoot(stream);
    const std::string badCiphers = "NO-SUCH-CIPHER";
    // Set before Connect, which must log the bad list once and still succeed.
    stream.SetOption(3, 1, const_cast<char*>(badCiphers.c_str()));
    LogRecorder log;
    ASSERT_EQ(stream.Connect(CSockAddrIPv4("127.0.0.1", static_cast<unsigned short>(port))), 0)
        << "a refused cipher list keeps the context's";
    EXPECT_EQ(log.count("Cipher List Rule Set Wrong!"), 1);
    // A buffer of no size is an error, although the connection is up.
    EXPECT_EQ(stream.Recv(buffer, 0), -1);
    // No time to wait and nothing sent yet gives 0, which callers must keep apart from the -1 of
    // an error.
    EXPECT_EQ(stream.Recv_n(buffer, sizeof buffer, 0), 0);
    char one[] = "ab\n";
    char two[] = "cd\n";
    // This iovec has the length first, unlike the POSIX one. WriteV returns the total over all
    // parts, 3 + 3 = 6.
    Varnak::Wirecraft::iovec parts[] = {{3, one}, {3, two}};
    EXPECT_EQ(stream.WriteV(parts, 2), 6);
    std::string reply;
    // The two reversed lines may arrive in separate reads, so the pieces are gathered until all 6
    // bytes are there; the round limit keeps a silent peer from hanging the test.
    for (int round = 0; round < 50 && reply.size() < 6; ++round) {
        const int received = stream.Recv_n(buffer, sizeof buffer, 100000);
        ASSERT_GE(received, 0);
        reply.append(buffer, static_cast<size_t>(received));
    }
    EXPECT_EQ(reply, "ba\ndc\n");
    // Unlike the POSIX recv, where 0 means that the peer has closed, 0 here means an open
    // connection with no data.
    EXPECT_EQ(stream.Recv(buffer, sizeof buffer), 0) << "nothing to read";
    EXPECT_EQ(stream.Peek(), 0);
    server.Stop();
    int result = 0;
    // The close may take a moment to arrive, and until then a read only runs out of time with 0.
    // The loop waits for the first other result.
    for (int round = 0; round < 100 && result == 0; ++round)
        result = stream.Recv_n(buffer, sizeof buffer, 50000);
    EXPECT_EQ(result, -1) << "the peer has gone";
}

} // namespace

namespace {

// Over a stream whose peer has no IP address (here a local socket pair) and
// with no server name set, nothing names the server: only the chain could be
// checked, so the connection fails before a byte of the handshake goes out.
TEST(TlsStream, NoNameAndNoPeerAddressFailsBeforeTheHandshake)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    auto* plain = new CSockStream;
    plain->Attach(fds[0]);
    CSslStream stream;
    trustRoot(stream);
    int limit = 300;
    stream.SetOption(4, 1, &limit);
    LogRecorder log;
    EXPECT_EQ(stream.Connect(plain), -1);
    EXPECT_GE(log.count("cannot be checked"), 1);
    char byte = 0;
    // MSG_DONTWAIT gives -1 at once on an open but empty socket. One byte of a handshake would
    // give 1, and a closed far end 0.
    EXPECT_EQ(::recv(fds[1], &byte, 1, MSG_DONTWAIT), -1) << "no ClientHello went out";
    EXPECT_TRUE(plain->IsValid()) << "the caller keeps the plain stream on failure";
    delete plain;
    ::close(fds[1]);
}

} // namespace

namespace {

// A megabyte that tells one message from another at every offset.
std::string messageBytes(unsigned seed)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::string bytes(1u << 20, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Reads a TLS stream on its own thread, as a peer that drains what comes.
class Drain {
public:
    explicit Drain(CSslStream& stream)
        : m_thread([this, &stream] {
              std::vector<char> buffer(65536);
              while (!m_stop) {
                  // The limited wait lets the loop look at m_stop again even when no data comes; a
                  // timeout returns 0 and appends nothing.
                  const int n = stream.Recv_n(buffer.data(), static_cast<unsigned>(buffer.size()), 50000);
                  if (n < 0)
                      break;
                  // Taken only after the read has returned, so Size never has to wait for the
                  // network.
                  std::lock_guard<std::mutex> lock(m_mutex);
                  m_got.append(buffer.data(), static_cast<std::size_t>(n));
              }
          })
    {
    }
    // Joins the thread even when a failed ASSERT leaves the test early; destroying a joinable
    // std::thread would end the whole program.
    ~Drain() { Stop(); }
    std::size_t Size()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_got.size();
    }
    // May be called again, as the destructor does: the second call finds nothing to join. After
    // the join no other thread touches m_got, so it is read without the lock.
    std::string Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_got;
    }

private:
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::string m_got;
    // Must stay the last member: members are initialised in this order, and the thread uses the
    // flag, the mutex and the string as soon as it starts.
    std::thread m_thread;
};

// Returns the index of the first differing byte, or the shorter length when one string begins the
// other: "abX" against "abc" gives 2, "ab" against "abc" also 2.
std::size_t firstDifference(const std::string& got, const std::string& expected)
{
    std::size_t i = 0;
    while (i < got.size() && i < expected.size() && got[i] == expected[i])
        ++i;
    return i;
}

// A peer with small socket buffers that does not read at first: Send_n of a
// megabyte runs out of time with a record part sent. The count is what the
// peer can read; the next write either carries on with the rest of the same
// message, finishing that record first, or, offering another message, is
// refused, as is every write after it.
class ShortSend : public testing::TestWithParam<bool> {};

TEST_P(ShortSend, TheCountIsWhatThePeerGetsAndTwoMessagesNeverMix)
{
    const bool carriesOn = GetParam();
    TlsServer server;
    ASSERT_GT(server.port, 0);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int small = 8192;
    // Set before connect, because the receive window is agreed on from the start of the TCP
    // connection.
    ASSERT_EQ(::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(server.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    auto* plain = new CSockStream;
    plain->SetBlockOpt(true);
    plain->Attach(fd);
    CSslStream accepted;
    // The handshake needs both ends to act at once, so the accepting end runs on another thread
    // while this one connects.
    auto serving = std::async(std::launch::async,
                              [&] { return server.acceptor.Accept(accepted, static_cast<CSockAddr*>(nullptr)); });
    CSslStream client;
    trustRoot(client);
    const int connected = client.Connect(plain);
    // A failed Connect leaves the plain stream with the caller. It is deleted before the
    // assertions, which may leave the test.
    if (connected != 0)
        delete plain;
    ASSERT_EQ(serving.get(), 0);
    ASSERT_EQ(connected, 0);
    // With small buffers at both ends the kernel cannot hold the megabyte, so Send_n must run out
    // of time while nobody reads.
    ASSERT_EQ(::setsockopt(accepted.GetHandle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);

    const std::string first = messageBytes(1);
    const std::string second = messageBytes(2);
    const unsigned size = static_cast<unsigned>(first.size());
    const int counted = accepted.Send_n(first.data(), size, 300000);
    ASSERT_GT(counted, 0);
    ASSERT_LT(counted, static_cast<int>(size)) << "the peer took everything: nothing was left unfinished";

    // Declared after the client stream, so it is destroyed first and its thread has ended before
    // the stream goes.
    Drain drain(client);
    if (carriesOn) {
        unsigned total = static_cast<unsigned>(counted);
        for (int round = 0; round < 100 && total < size; ++round) {
            // Goes on right behind what was counted: after a count of 20000 it offers the bytes
            // from offset 20000 on. A timeout may again cut it short, hence the loop.
            const int more = accepted.Send_n(first.data() + total, size - total, 300000);
            ASSERT_GE(more, 0);
            total += static_cast<unsigned>(more);
        }
        ASSERT_EQ(total, size);
        EXPECT_TRUE(eventually([&] { return drain.Size() >= size; })) << drain.Size() << " of " << size;
        const std::string got = drain.Stop();
        EXPECT_EQ(got.size(), first.size());
        // Comparing an offset instead of the strings keeps a failure from printing a megabyte.
        EXPECT_EQ(firstDifference(got, first), first.size());
        return;
    }
    LogRecorder log;
    // The peer is reading by now, so the -1 cannot be put down to a lack of room.
    EXPECT_EQ(accepted.Send_n(second.data(), size, 2000000), -1) << "another message behind an unfinished record";
    EXPECT_EQ(accepted.Send(second.data(), 100), -1) << "the stream stays broken";
    EXPECT_GE(log.count("send refused"), 2);
    EXPECT_TRUE(eventually([&] { return drain.Size() >= static_cast<std::size_t>(counted); }));
    // Anything more would come at once over loopback.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string got = drain.Stop();
    EXPECT_EQ(got.size(), static_cast<std::size_t>(counted)) << "the peer gets what the count said";
    // A first difference at the very end of what arrived means that it is an unbroken beginning of
    // the first message.
    EXPECT_EQ(firstDifference(got, first), got.size()) << "all of it from the first message";
}

INSTANTIATE_TEST_SUITE_P(NextWrite, ShortSend, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "the_rest_of_the_same_message" : "another_message");
});

} // namespace
