/*
 * Checks how certificates, keys, chains and revocation lists are loaded and judged, and how the
 * session cache stores sessions and hands out numbers. No connection is made: certificates are
 * files from Pki(), and sessions are built by hand with a chosen age. Many tests are tables whose
 * rows pair an input with the exact return code, so the codes themselves are part of what callers
 * may rely on. Sessions are reference counted, and the cache tests release both the sessions they
 * create and those that Find returns.
 */
#include "Support.h"
#include "TlsPki.h"

#include "Socket/SessionNumber.h"

#include <wirecraft/SessionCache.h>
#include <wirecraft/SslX509.h>

#include <openssl/ssl.h>

#include <climits>
#include <ctime>

using namespace WirecraftTest;

namespace {

// The code tells which part was refused: -1 for the certificate file, -2 for the key file, -3 for
// two readable files that do not belong together.
TEST(TlsCertificates, SetCertLoadsMatchingPairsAndRefusesTheRest)
{
    const TlsPki& pki = Pki();
    struct Case {
        std::string cert;
        std::string key;
        int expected;
    };
    const Case cases[] = {
        {pki.serverCert, pki.serverKey, 0},
        {pki.notPem, pki.serverKey, -1},
        {pki.dir + "/missing.pem", pki.serverKey, -1},
        {pki.serverCert, pki.notPem, -2},
        {pki.serverCert, pki.clientKey, -3},
    };
    for (const Case& c : cases) {
        CSslX509 x509;
        EXPECT_EQ(x509.SetCert(c.cert.c_str(), c.key.c_str()), c.expected) << c.cert << " + " << c.key;
        unsigned char serial[16];
        // GetCertSN reads the buffer size from length and can change it, so it is set afresh for
        // every case.
        int length = sizeof serial;
        // A refused pair leaves neither certificate nor key behind.
        EXPECT_EQ(x509.GetCertSN(serial, length), c.expected == 0 ? 0 : -1) << c.cert;
    }
}

// The chain may be added in any order; CheckCertificateChain sorts it, starting from the issuer of
// the loaded certificate.
TEST(TlsCertificates, TheChainIsOrderedFromTheIssuerUpwards)
{
    const TlsPki& pki = Pki();
    {
        CSslX509 empty;
        EXPECT_EQ(empty.CheckCertificateChain(0), -1) << "no certificate";
        CSslX509 noChain;
        ASSERT_EQ(noChain.SetCert(pki.serverCert.c_str(), pki.serverKey.c_str()), 0);
        EXPECT_EQ(noChain.CheckCertificateChain(0), -2) << "no chain";
    }
    struct Case {
        const char* name;
        std::vector<std::string> chain;
        int flags;
        int expected;
    };
    // With flag 1 a certificate outside the chain is dropped and the result is 0. Both rows with a
    // positive result lack caCert: 2 where interCert is there, 1 where it is missing as well.
    const Case cases[] = {
        {"in order", {pki.interCert, pki.caCert}, 0, 0},
        {"reversed", {pki.caCert, pki.interCert}, 0, 0},
        {"stranger at the end, dropped", {pki.caCert, pki.interCert, pki.foreignCaCert}, 1, 0},
        {"stranger first", {pki.foreignCaCert, pki.interCert}, 0, 2},
        {"only strangers", {pki.foreignCaCert}, 0, 1},
    };
    for (const Case& c : cases) {
        CSslX509 x509;
        ASSERT_EQ(x509.SetCert(pki.serverCert.c_str(), pki.serverKey.c_str()), 0);
        // Each SetCA call adds to the chain, so the order of the files is the order the check
        // starts from.
        for (const std::string& file : c.chain)
            ASSERT_EQ(x509.SetCA(file.c_str()), 0);
        EXPECT_EQ(x509.CheckCertificateChain(c.flags), c.expected) << c.name;
    }
    CSslX509 bad;
    EXPECT_EQ(bad.SetCA(pki.notPem.c_str()), -1);
}

// The answer has three values: 1 for revoked, 0 for not listed, -1 when there is no certificate or
// the list cannot be read. A caller that tests only for nonzero would take an unreadable list for
// a revocation.
TEST(TlsCertificates, RevocationReadsDerAndPemLists)
{
    const TlsPki& pki = Pki();
    CSslX509 none;
    EXPECT_EQ(none.CheckCertIsRevoked(pki.crlPem.c_str()), -1) << "no certificate";
    struct Case {
        std::string cert;
        std::string key;
        std::string crl;
        int expected;
    };
    // The list names the expired certificate and not the server's. Each is looked up in the DER
    // and the PEM form, which must agree.
    const Case cases[] = {
        {pki.expiredCert, pki.expiredKey, pki.crlDer, 1}, {pki.expiredCert, pki.expiredKey, pki.crlPem, 1},
        {pki.serverCert, pki.serverKey, pki.crlDer, 0},   {pki.serverCert, pki.serverKey, pki.crlPem, 0},
        {pki.serverCert, pki.serverKey, pki.notPem, -1},  {pki.serverCert, pki.serverKey, pki.dir + "/missing.crl", -1},
    };
    for (const Case& c : cases) {
        CSslX509 x509;
        ASSERT_EQ(x509.SetCert(c.cert.c_str(), c.key.c_str()), 0);
        EXPECT_EQ(x509.CheckCertIsRevoked(c.crl.c_str()), c.expected) << c.cert << " in " << c.crl;
    }
}

TEST(TlsCertificates, SerialNumbersAreCopiedWhole)
{
    const TlsPki& pki = Pki();
    CSslX509 x509;
    ASSERT_EQ(x509.SetCert(pki.serial9Cert.c_str(), pki.serial9Key.c_str()), 0);
    unsigned char serial[16] = {};
    // Too small on purpose: the call fails with -2 and puts the needed size, 9, into length, so a
    // caller can come back with a large enough buffer.
    int length = 2;
    EXPECT_EQ(x509.GetCertSN(serial, length), -2);
    EXPECT_EQ(length, 9);
    // length now holds 9 and is set back to the real buffer size. On success it becomes the number
    // of bytes written.
    length = sizeof serial;
    ASSERT_EQ(x509.GetCertSN(serial, length), 0);
    ASSERT_EQ(length, 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(serial[i], i + 1);
}

TEST(TlsCertificates, SubjectEntriesFillTheirFields)
{
    const TlsPki& pki = Pki();
    CertSubjectMsg msg;
    {
        CSslX509 x509;
        EXPECT_EQ(x509.GetCertSubjectMsg(&msg), -1) << "no certificate";
        ASSERT_EQ(x509.SetCert(pki.serverCert.c_str(), pki.serverKey.c_str()), 0);
        EXPECT_EQ(x509.GetCertSubjectMsg(nullptr), -1);
        // The result is the sum of the entries' lengths, here 43, in the order of the fields
        // checked below.
        EXPECT_EQ(x509.GetCertSubjectMsg(&msg), 2 + 8 + 8 + 12 + 4 + 9);
        EXPECT_STREQ(msg.country, "CN");
        EXPECT_STREQ(msg.province, "Zhejiang");
        EXPECT_STREQ(msg.city, "Hangzhou");
        EXPECT_STREQ(msg.organization, "Velmora Test");
        EXPECT_STREQ(msg.unit, "Wall");
        EXPECT_STREQ(msg.commonName, "localhost");
    }
    {
        // A missing entry counts as -1, so the sum is 2 - 1 - 1 + 12 - 1 + 4 = 15. msg still holds
        // "Zhejiang" from the block above, so the empty province shows that the field is cleared.
        CSslX509 x509; // no province, city or unit
        ASSERT_EQ(x509.SetCert(pki.serial9Cert.c_str(), pki.serial9Key.c_str()), 0);
        EXPECT_EQ(x509.GetCertSubjectMsg(&msg), 2 - 1 - 1 + 12 - 1 + 4);
        EXPECT_STREQ(msg.province, "");
        EXPECT_STREQ(msg.commonName, "nine");
    }
    {
        CSslX509 x509;
        ASSERT_EQ(x509.SetCert(pki.noCountryCert.c_str(), pki.noCountryKey.c_str()), 0);
        EXPECT_EQ(x509.GetCertSubjectMsg(&msg), -1) << "without a country the sum starts negative";
    }
}

TEST(TlsCertificates, TrustedCasAreReadWholeFromAFile)
{
    const TlsPki& pki = Pki();
    LogRecorder log;
    CSslX509 x509;
    EXPECT_EQ(x509.SetTrustCA(pki.serverChain.c_str()), 0);
    // The return value is 0 however many certificates were read; the log line shows that both in
    // the file were taken.
    EXPECT_EQ(log.count("Get [2] x509 from certificate file"), 1);
    EXPECT_EQ(x509.SetTrustCA((pki.dir + "/missing.pem").c_str()), -1);
}

// A session made without a handshake, created `age` seconds ago.
SSL_SESSION* makeSession(long age, long timeout, unsigned char id)
{
    // The caller owns the returned reference and must free it. An age of 600 with a timeout of 300
    // gives a session that ran out 300 seconds ago.
    SSL_SESSION* session = SSL_SESSION_new();
    SSL_SESSION_set1_id(session, &id, 1);
    SSL_SESSION_set_time(session, static_cast<long>(std::time(nullptr)) - age);
    SSL_SESSION_set_timeout(session, timeout);
    return session;
}

// Insert leaves the caller's reference alone and the cache keeps its own, so the test still frees
// all three sessions at the end. Find returns the same object with a further reference, which is
// freed after each hit.
TEST(TlsSessionCache, StoresFindsReplacesAndExpires)
{
    CSessionCache cache;
    SSL_SESSION* fresh = makeSession(0, 300, 1);
    SSL_SESSION* other = makeSession(0, 300, 2);
    SSL_SESSION* stale = makeSession(600, 300, 3);
    EXPECT_EQ(cache.Insert(fresh, "10.0.0.1:443"), 0);
    // Inserting an expired session still succeeds. The explicit length 7 keeps the zero byte and
    // what follows it; without it the key would end at "id".
    EXPECT_EQ(cache.Insert(stale, std::string("id\0zero", 7)), 0);
    EXPECT_EQ(cache.Size(), 1) << "the expired session goes at the next operation";
    EXPECT_EQ(cache.Find(std::string("id\0zero", 7)), nullptr);
    SSL_SESSION* found = cache.Find("10.0.0.1:443");
    EXPECT_EQ(found, fresh);
    SSL_SESSION_free(found);
    EXPECT_EQ(cache.Insert(other, "10.0.0.1:443"), 0);
    found = cache.Find("10.0.0.1:443");
    EXPECT_EQ(found, other) << "a new session replaces the old under its key";
    SSL_SESSION_free(found);
    EXPECT_EQ(cache.Remove("10.0.0.1:443"), 0);
    EXPECT_EQ(cache.Remove("10.0.0.1:443"), -1);
    EXPECT_EQ(cache.Find("10.0.0.1:443"), nullptr);
    SSL_SESSION_free(fresh);
    SSL_SESSION_free(other);
    SSL_SESSION_free(stale);
}

// The two keys differ only after their zero byte. Cut off there, both would be "\x01", the second
// session would replace the first and Size would be 1.
TEST(TlsSessionCache, KeysWithZeroBytesAreKeptWhole)
{
    CSessionCache cache;
    SSL_SESSION* a = makeSession(0, 300, 1);
    SSL_SESSION* b = makeSession(0, 300, 2);
    cache.Insert(a, std::string("\x01\x00\x02", 3));
    cache.Insert(b, std::string("\x01\x00\x03", 3));
    SSL_SESSION* found = cache.Find(std::string("\x01\x00\x03", 3));
    EXPECT_EQ(found, b);
    SSL_SESSION_free(found);
    EXPECT_EQ(cache.Size(), 2);
    SSL_SESSION_free(a);
    SSL_SESSION_free(b);
}

TEST(TlsSessionCache, NumbersCountFromOneAcrossThreads)
{
    CSessionCache cache;
    EXPECT_EQ(cache.NextNumber(), 1);
    EXPECT_EQ(cache.NextNumber(), 2);
    EXPECT_EQ(cache.NextNumber(), 3);
    std::vector<std::thread> threads;
    // Sized before the threads start, so the outer vector never moves, and each thread appends
    // only to its own list. The counter in the cache is all they share.
    std::vector<std::vector<int>> taken(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&cache, &taken, t] {
            for (int i = 0; i < 250; ++i)
                taken[static_cast<size_t>(t)].push_back(cache.NextNumber());
        });
    for (std::thread& thread : threads)
        thread.join();
    // The set drops duplicates, so 4 x 250 numbers give 1000 entries only if none repeats. Numbers
    // 1 to 3 are already taken; with the smallest at 4 and the largest at 1003, there is no gap
    // either.
    std::set<int> all;
    for (const auto& numbers : taken)
        all.insert(numbers.begin(), numbers.end());
    EXPECT_EQ(all.size(), 1000u) << "no number is handed out twice";
    EXPECT_EQ(*all.begin(), 4);
    EXPECT_EQ(*all.rbegin(), 1003);
}

// TakeSessionNumber takes the counter by reference and moves it on. After INT_MAX it goes back to
// 1 without overflowing, and a counter of zero or below also starts at 1, so the numbers stay
// positive.
TEST(TlsSessionCache, NumbersWrapToOneAfterIntMax)
{
    struct Case {
        int next;                  // the counter before
        std::vector<int> expected; // the numbers taken from it, in order
    };
    const Case cases[] = {
        {1, {1, 2, 3}},
        {INT_MAX - 1, {INT_MAX - 1, INT_MAX, 1, 2}},
        {INT_MAX, {INT_MAX, 1}},
        {0, {1, 2}},
        {INT_MIN, {1, 2}},
    };
    for (const Case& c : cases) {
        int next = c.next;
        std::vector<int> taken;
        // Takes as many numbers as the case lists, so INT_MAX - 1 is followed across the wrap to
        // 2.
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            taken.push_back(Varnak::Wirecraft::TakeSessionNumber(next));
        EXPECT_EQ(taken, c.expected) << "from " << c.next;
    }
}

} // namespace
