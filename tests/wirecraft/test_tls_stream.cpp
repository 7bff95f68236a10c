#include "Support.h"
#include "TlsTestSupport.h"

#include <wirecraft/SessionCache.h>
#include <wirecraft/SockAddr.h>
#include <wirecraft/SslStream.h>
#include <wirecraft/SslX509.h>

#include <openssl/ssl.h>

using namespace WirecraftTest;

namespace {

struct ServerCheckCase {
    const char* name;
    std::string TlsPki::*cert;
    std::string TlsPki::*key;
    bool chain;
    const char* host;       // where the server listens
    const char* serverName; // option 6, null for none
    bool trust;             // the client trusts the test root
    bool accepted;
};

class TlsServerCheck : public testing::TestWithParam<ServerCheckCase> {};

TEST_P(TlsServerCheck, TheClientVerifiesTheServersChainAndName)
{
    const ServerCheckCase& c = GetParam();
    const TlsPki& pki = Pki();
    OpensslPeer server(serverArguments(c.host, pki.*c.cert, pki.*c.key, c.chain));
    const int port = server.AcceptPort();
    ASSERT_GT(port, 0) << server.Output();
    CSslStream stream;
    if (c.trust)
        trustRoot(stream);
    if (c.serverName != nullptr)
        stream.SetOption(6, 0, const_cast<char*>(c.serverName));
    CSockAddrStorage remote(std::string(c.host) == "[::1]" ? "::1" : c.host, static_cast<unsigned short>(port));
    LogRecorder log;
    const int result = stream.Connect(remote);
    if (!c.accepted) {
        EXPECT_EQ(result, -1);
        EXPECT_FALSE(stream.IsValid());
        EXPECT_GE(log.count("server certificate refused"), 1);
        return;
    }
    ASSERT_EQ(result, 0) << server.Output();
    EXPECT_EQ(stream.GetType(), static_cast<unsigned>(SOCKTYPE_SSL_STREAM));
    EXPECT_EQ(exchangeLine(stream, "wall one\n"), "eno llaw\n");
    CSslX509 peer;
    ASSERT_EQ(stream.GetPeerCert(&peer), 0);
    CertSubjectMsg subject;
    peer.GetCertSubjectMsg(&subject);
    EXPECT_STREQ(subject.commonName, "localhost");
}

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
    int certType;              // option 1 type
    std::string TlsPki::*cert; // null: none presented
    std::string TlsPki::*key;
    bool pemDir; // the PEM directory instead of the object's certificate
    const char* passPhrase;
    bool accepted;
};

class TlsClientCertificate : public testing::TestWithParam<ClientCertCase> {};

TEST_P(TlsClientCertificate, AServerThatRequiresOneGetsItOrRefuses)
{
    const ClientCertCase& c = GetParam();
    const TlsPki& pki = Pki();
    OpensslPeer server(serverArguments("127.0.0.1", pki.serverCert, pki.serverKey, true,
                                       {"-Verify", "2", "-CAfile", pki.caCert, "-verify_return_error"}));
    const int port = server.AcceptPort();
    ASSERT_GT(port, 0) << server.Output();
    CSslStream stream;
    auto* x509 = new CSslX509;
    x509->SetTrustCA(pki.caCert.c_str());
    if (c.cert != nullptr) {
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
    EXPECT_EQ(worked, c.accepted) << server.Output();
    EXPECT_EQ(log.count(pki.pemPassPhrase), 0) << "the pass phrase never reaches the log";
}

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
    stream.SetPemPath((pki.pemDir + "/" + std::string(120, 'x')).c_str());
    LogRecorder log;
    EXPECT_EQ(stream.Connect(CSockAddrIPv4("127.0.0.1", static_cast<unsigned short>(port))), -1);
    EXPECT_EQ(log.count("PEM directory too long"), 1);
}

struct ResumeCase {
    const char* name;
    int flags;
    std::vector<std::string> serverExtra;
};

class TlsResumption : public testing::TestWithParam<ResumeCase> {};

TEST_P(TlsResumption, ASecondConnectionResumesTheFirstSession)
{
    const ResumeCase& c = GetParam();
    const TlsPki& pki = Pki();
    OpensslPeer server(serverArguments("127.0.0.1", pki.serverCert, pki.serverKey, true, c.serverExtra));
    const int port = server.AcceptPort();
    ASSERT_GT(port, 0) << server.Output();
    const CSockAddrIPv4 remote("127.0.0.1", static_cast<unsigned short>(port));
    int number = 0;
    for (int round = 0; round < 3; ++round) {
        CSslStream stream;
        trustRoot(stream);
        stream.SetOption(0, c.flags, &number);
        ASSERT_EQ(stream.Connect(remote), 0) << "round " << round << server.Output();
        EXPECT_EQ(exchangeLine(stream, "tour\n"), "ruot\n");
        EXPECT_EQ(stream.SessionReused(), round > 0) << "round " << round;
        int type = 0;
        int len = 0;
        int reported = 0;
        stream.GetOption(0, type, &reported, len);
        EXPECT_EQ(type, c.flags);
        if ((c.flags & SSL_SESSION_BY_NUMBER) != 0) {
            EXPECT_GT(reported, 0) << "the first connection takes a number";
            if (round > 0) {
                EXPECT_EQ(reported, number) << "a resumed connection keeps its number";
            }
            number = reported;
        }
    }
}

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
    const int next = CSslStream::s_session_cache_ticket.NextNumber() + 1;
    CSslStream stream;
    trustRoot(stream);
    int number = 0;
    stream.SetOption(0, SSL_SESSION_BY_NUMBER | SSL_SESSION_TICKETS, &number);
    ASSERT_EQ(stream.Connect(CSockAddrIPv4("127.0.0.1", static_cast<unsigned short>(port))), 0);
    EXPECT_EQ(exchangeLine(stream, "x\n"), "x\n");
    int type = 0;
    int len = 0;
    stream.GetOption(0, type, &number, len);
    EXPECT_EQ(number, next);
    SSL_SESSION* session = CSslStream::s_session_cache_ticket.Find("#" + std::to_string(next));
    EXPECT_NE(session, nullptr);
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
    stream.SetOption(3, 1, const_cast<char*>(badCiphers.c_str()));
    LogRecorder log;
    ASSERT_EQ(stream.Connect(CSockAddrIPv4("127.0.0.1", static_cast<unsigned short>(port))), 0)
        << "a refused cipher list keeps the context's";
    EXPECT_EQ(log.count("Cipher List Rule Set Wrong!"), 1);
    EXPECT_EQ(stream.Recv(buffer, 0), -1);
    EXPECT_EQ(stream.Recv_n(buffer, sizeof buffer, 0), 0);
    char one[] = "ab\n";
    char two[] = "cd\n";
    Varnak::Wirecraft::iovec parts[] = {{3, one}, {3, two}};
    EXPECT_EQ(stream.WriteV(parts, 2), 6);
    std::string reply;
    for (int round = 0; round < 50 && reply.size() < 6; ++round) {
        const int received = stream.Recv_n(buffer, sizeof buffer, 100000);
        ASSERT_GE(received, 0);
        reply.append(buffer, static_cast<size_t>(received));
    }
    EXPECT_EQ(reply, "ba\ndc\n");
    EXPECT_EQ(stream.Recv(buffer, sizeof buffer), 0) << "nothing to read";
    EXPECT_EQ(stream.Peek(), 0);
    server.Stop();
    int result = 0;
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
    EXPECT_EQ(::recv(fds[1], &byte, 1, MSG_DONTWAIT), -1) << "no ClientHello went out";
    EXPECT_TRUE(plain->IsValid()) << "the caller keeps the plain stream on failure";
    delete plain;
    ::close(fds[1]);
}

} // namespace
