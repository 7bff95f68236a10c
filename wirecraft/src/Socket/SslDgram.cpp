/*
 * Runs DTLS over a UDP socket for either end of a connection, with session resumption shared
 * across the process. Connect or Accept opens an inner datagram socket, builds an SSL_CTX and an
 * SSL for this one connection, runs the handshake in non-blocking mode and then returns the socket
 * to blocking for Send and Recv. Because a context lives only as long as its connection, whatever
 * must outlast it is static: the session caches, the ticket keys and the cookie secret. Options
 * are read while the connection is being set up, so they have to be set before Connect, Accept or
 * AcceptX.
 */
#include "SockInternal.h"
#include "TlsSupport.h"

#include "Core/WirecraftLog.h"

#include <wirecraft/SessionCache.h>
#include <wirecraft/SockAddr.h>
#include <wirecraft/SslDgram.h>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

namespace Varnak {
namespace Wirecraft {

// The two client caches are keyed by the server's address text and port, the server cache by the
// raw session id. They are static because a session must survive the object whose handshake
// created it.
CSessionCache CSslDgram::s_cli_sess_cache_id;
CSessionCache CSslDgram::s_cli_sess_cache_ticket;
CSessionCache CSslDgram::s_srv_sess_cache;

struct SSslDgram {
    SSL* ssl = nullptr;
    SSL_CTX* ctx = nullptr;
    CSockDgram* inner = nullptr;
    bool reused = false;
    // Bits: 1 selects the id cache on a client, 2 permits tickets; 0 turns resumption off.
    int sessionMode = 0;
    // Bit 1 leaves the port out of the client's cache key, see Connect.
    int keyFlags = 0;
    CertHolder cert;
    int cipherType = 0;
    std::string cipher;
    // Tells whether OpenSSL still holds input already taken from the socket. It is shared, so code
    // that waits on the descriptor can look at it without going through this object.
    BufferedInputRef input = std::make_shared<CBufferedInput>();
};

struct SslDgramAccess {
    static BufferedInputRef input(CSslDgram& dgram) { return dgram.m_data->input; }
};

BufferedInputRef DgramBufferedInput(CSslDgram& dgram)
{
    return SslDgramAccess::input(dgram);
}

namespace {

// Made once per process at run time, never stored: the ticket keys every DTLS
// server of the process shares, and the secret its cookies are made with.
struct ProcessSecrets {
    // The first 16 bytes of a ticket carry this name; ticketKeys compares it to tell whether the
    // ticket was made with the keys below.
    unsigned char keyName[16];
    unsigned char hmacSecret[16];
    unsigned char aesKey[16];
    unsigned char cookieSecret[32];
    // Set once all four arrays are filled. They do not change after that, so the callbacks read
    // them without taking the mutex.
    std::atomic<bool> made{false};
    std::mutex mutex;
};

ProcessSecrets& secrets()
{
    // Constructed on first use, which C++ makes thread-safe. The arrays get their random content
    // from CSslDgram::Init, so that has to succeed before a callback reads them.
    static ProcessSecrets value;
    return value;
}

// The same session id context on every DTLS server, so that they resume each
// other's sessions from the shared cache.
const unsigned char kSessionContext[] = "Wirecraft_dtls";

// Limit in milliseconds for Connect's whole handshake; accept passes 0, which means no limit.
constexpr int kClientHandshakeMs = 5000;

std::string sessionIdKey(const SSL_SESSION* session)
{
    unsigned length = 0;
    const unsigned char* id = SSL_SESSION_get_id(session, &length);
    // The explicit length matters: an id is binary and may contain zero bytes, at which a plain C
    // string would end. findServerSession builds its key the same way, so both sides match.
    return std::string(reinterpret_cast<const char*>(id), length);
}

int newServerSession(SSL*, SSL_SESSION* session)
{
    CSslDgram::s_srv_sess_cache.Insert(session, sessionIdKey(session));
    return 0; // OpenSSL keeps its own reference
}

// Called by OpenSSL when it gives a session up as no longer resumable, so that no other server of
// the process finds it in the shared cache.
void removeServerSession(SSL_CTX*, SSL_SESSION* session)
{
    CSslDgram::s_srv_sess_cache.Remove(sessionIdKey(session));
}

SSL_SESSION* findServerSession(SSL*, const unsigned char* id, int length, int* copy)
{
    *copy = 0; // the reference Find took goes to OpenSSL
    return CSslDgram::s_srv_sess_cache.Find(
        std::string(reinterpret_cast<const char*>(id), static_cast<size_t>(length)));
}

// OpenSSL calls this with encrypt 1 to seal a new ticket and 0 to open one a client sent.
// Returning 1 means the cipher and MAC contexts are ready, 0 that the ticket is not recognised and
// the handshake goes on without it, and -1 that an error ends it.
int ticketKeys(SSL*, unsigned char* name, unsigned char* iv, EVP_CIPHER_CTX* cipher, EVP_MAC_CTX* mac, int encrypt)
{
    ProcessSecrets& keys = secrets();
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_MAC_PARAM_KEY, keys.hmacSecret, sizeof keys.hmacSecret),
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>("SHA256"), 0),
        OSSL_PARAM_construct_end(),
    };
    if (encrypt == 1) {
        std::memcpy(name, keys.keyName, sizeof keys.keyName);
        // A fresh random IV for each ticket, since the AES key is the same for all of them.
        // OpenSSL writes name and iv into the ticket and hands them back here when it is opened.
        if (RAND_bytes(iv, EVP_MAX_IV_LENGTH) != 1 ||
            EVP_EncryptInit_ex(cipher, EVP_aes_128_cbc(), nullptr, keys.aesKey, iv) != 1 ||
            EVP_MAC_CTX_set_params(mac, params) != 1)
            return -1;
        return 1;
    }
    if (std::memcmp(name, keys.keyName, sizeof keys.keyName) != 0)
        return 0; // not ours: a full handshake
    if (EVP_DecryptInit_ex(cipher, EVP_aes_128_cbc(), nullptr, keys.aesKey, iv) != 1 ||
        EVP_MAC_CTX_set_params(mac, params) != 1)
        return -1;
    return 1;
}

// The cookie of a peer: HMAC-SHA256 of its family, port and address under
// the process secret.
bool cookieFor(SSL* ssl, unsigned char* cookie, unsigned* length)
{
    // The peer comes from the BIO: either the address set as connected in dgramBio or the sender
    // of the datagram just read. Without one there is nothing to bind a cookie to, so the call
    // fails.
    BIO_ADDR* peer = BIO_ADDR_new();
    if (peer == nullptr || BIO_dgram_get_peer(SSL_get_rbio(ssl), peer) <= 0) {
        BIO_ADDR_free(peer);
        return false;
    }
    // Layout: family in byte 0, byte 1 left zero, port in bytes 2 and 3 as the BIO holds it,
    // address from byte 4. An IPv4 peer thus hashes 4 + 4 = 8 bytes and an IPv6 peer 4 + 16 = 20.
    unsigned char input[2 + 2 + 16] = {};
    const int family = BIO_ADDR_family(peer);
    input[0] = static_cast<unsigned char>(family);
    const unsigned short port = BIO_ADDR_rawport(peer);
    std::memcpy(input + 2, &port, sizeof port);
    size_t addressLength = 0;
    // With a null buffer this only reports the length, so an address longer than the 16 bytes
    // reserved is turned away before anything is copied.
    BIO_ADDR_rawaddress(peer, nullptr, &addressLength);
    if (addressLength > 16) {
        BIO_ADDR_free(peer);
        return false;
    }
    BIO_ADDR_rawaddress(peer, input + 4, &addressLength);
    BIO_ADDR_free(peer);
    const ProcessSecrets& keys = secrets();
    return HMAC(EVP_sha256(), keys.cookieSecret, sizeof keys.cookieSecret, input, 4 + addressLength, cookie, length) !=
           nullptr;
}

int generateCookie(SSL* ssl, unsigned char* cookie, unsigned* length)
{
    return cookieFor(ssl, cookie, length) ? 1 : 0;
}

// No cookie is stored: the expected one is computed again from the sender's address, so a cookie
// returned from another address or port does not match. The lengths are compared first, which
// keeps CRYPTO_memcmp within both buffers, and its run time does not depend on where the bytes
// differ.
int verifyCookie(SSL* ssl, const unsigned char* cookie, unsigned length)
{
    unsigned char expected[EVP_MAX_MD_SIZE];
    unsigned expectedLength = 0;
    return cookieFor(ssl, expected, &expectedLength) && expectedLength == length &&
                   CRYPTO_memcmp(expected, cookie, length) == 0
               ? 1
               : 0;
}

// The numeric text and port of an address object; false when it has none.
bool addressText(const CSockAddr& address, std::string& text, int& port, sockaddr_storage& form)
{
    form = sockaddr_storage{};
    if (address.GetAddr(reinterpret_cast<sockaddr*>(&form)) == nullptr)
        return false;
    return AddressTextOf(form, text, port);
}

CSessionCache& clientCache(int mode)
{
    // Bit 1 wins when both are set: modes 1 and 3 use the id cache, mode 2 the ticket cache.
    // Connect asks only when the mode is not 0.
    return (mode & 1) != 0 ? CSslDgram::s_cli_sess_cache_id : CSslDgram::s_cli_sess_cache_ticket;
}

} // namespace

// May be called any number of times and from several threads: the first success fills the secrets
// and later calls return 0 at once. After a failure `made` stays false, so the next call draws all
// four again.
int CSslDgram::Init()
{
    ProcessSecrets& keys = secrets();
    std::lock_guard<std::mutex> guard(keys.mutex);
    if (keys.made.load())
        return 0;
    if (RAND_bytes(keys.keyName, sizeof keys.keyName) != 1 ||
        RAND_bytes(keys.hmacSecret, sizeof keys.hmacSecret) != 1 || RAND_bytes(keys.aesKey, sizeof keys.aesKey) != 1 ||
        RAND_bytes(keys.cookieSecret, sizeof keys.cookieSecret) != 1) {
        WC_LOG(Bedrock::LogError, "%s : Generate SESSION TICKET KEY  failed\n", "Varnak::Wirecraft::CSslDgram::Init");
        return -1;
    }
    keys.made.store(true);
    return 0;
}

CSslDgram::CSslDgram() : CSock(-1, SOCKTYPE_SSL_DGRAM), m_data(new SSslDgram) {}

CSslDgram::~CSslDgram()
{
    // The SSL goes before the inner socket because its BIO uses that socket's descriptor without
    // owning it. The closing alert is sent only after a finished handshake; OpenSSL treats
    // SSL_shutdown during one as an error.
    if (m_data->ssl != nullptr) {
        if (SSL_is_init_finished(m_data->ssl))
            SSL_shutdown(m_data->ssl);
        SSL_free(m_data->ssl);
    }
    SSL_CTX_free(m_data->ctx);
    drop_inner();
    delete m_data;
}

void CSslDgram::drop_inner()
{
    // The inner socket holds the descriptor this one shows.
    m_fd = -1;
    delete m_data->inner;
    m_data->inner = nullptr;
}

// Stores settings for the next connection. Option 0 takes the session mode in `type` and optional
// key flags through an int pointer, null meaning 0; option 1 the certificate, whose type bits also
// decide whether a server demands one from its client; option 3 the cipher list, used only when
// `type` is 1. An unknown option is logged and the result is still 0.
int CSslDgram::SetOption(int option, int type, void* value)
{
    switch (option) {
    case 0:
        m_data->sessionMode = type;
        m_data->keyFlags = value != nullptr ? *static_cast<int*>(value) : 0;
        break;
    case 1:
        m_data->cert.Set(type, value);
        break;
    case 3:
        m_data->cipherType = type;
        m_data->cipher = OptionText(value, -1);
        break;
    default:
        WC_LOG_FUNC(Bedrock::LogError, "Unknown Option %d Type %d !\n", option, type);
        break;
    }
    return 0;
}

// Creates the inner socket and shows its descriptor in m_fd. An object that already has one is
// refused, so a second Open or Connect leaves the existing socket untouched; on failure nothing is
// kept.
int CSslDgram::open(const CSockAddr* local, bool reuseaddr)
{
    if (m_data->inner != nullptr) {
        WC_LOG_FUNC(Bedrock::LogWarn, "DTLS connection had been build, open failed!\n");
        return -1;
    }
    auto* inner = new CSockDgram;
    if (inner->Open(local, reuseaddr) != 0) {
        delete inner;
        return -1;
    }
    m_data->inner = inner;
    m_fd = inner->GetHandle();
    return 0;
}

int CSslDgram::Open(const CSockAddr* local, bool reuseaddr)
{
    return open(local, reuseaddr);
}

// The context of one connection: certificates, read-ahead, sessions and, for
// servers, the shared ticket keys and the cookie exchange.
static SSL_CTX* dtlsContext(SSslDgram& data, bool server, const void* object)
{
    SSL_CTX* ctx = SSL_CTX_new(DTLS_method());
    if (ctx == nullptr) {
        WC_LOG_OBJ(object, Bedrock::LogWarn, "SSL_CTX_new failed! errno:%d, %s\n", errno, SockErrorText(errno));
        return nullptr;
    }
    CertificateSetup setup;
    setup.object = data.cert.object;
    setup.certType = data.cert.type;
    setup.client = !server;
    // The trust flag makes a server insist on a client certificate; on a client it does not set
    // requirePeer.
    setup.requirePeer = server && (data.cert.type & SSL_CERT_TRUST) != 0;
    if (!SetupCertificates(ctx, setup, object)) {
        WC_LOG_OBJ(object, Bedrock::LogWarn, "certificate_setup failed! errno:%d, %s\n", errno, SockErrorText(errno));
        SSL_CTX_free(ctx);
        return nullptr;
    }
    // A datagram has to be read whole: what a short read leaves behind is discarded by the kernel.
    // Read-ahead makes OpenSSL take it all into its buffer, which is also why input can be waiting
    // there while the descriptor looks idle.
    SSL_CTX_set_read_ahead(ctx, 1);
    if (data.sessionMode == 0) {
        SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
    } else if (server) {
        // NO_INTERNAL keeps sessions out of the context's own cache, which would vanish with this
        // connection. The three callbacks store, drop and look them up in the static server cache
        // instead.
        SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_SERVER | SSL_SESS_CACHE_NO_INTERNAL);
        SSL_CTX_sess_set_new_cb(ctx, newServerSession);
        SSL_CTX_sess_set_remove_cb(ctx, removeServerSession);
        SSL_CTX_sess_set_get_cb(ctx, findServerSession);
    } else {
        // No callbacks here: Connect looks the session up before its handshake and stores it
        // afterwards.
        SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL);
    }
    // Mode 1 resumes by session id alone, while modes 2 and 3 leave tickets on. If the keys cannot
    // be made the context is still returned, only without the shared ticket callback.
    if ((data.sessionMode & 2) == 0) {
        SSL_CTX_set_options(ctx, SSL_OP_NO_TICKET);
    } else if (server) {
        if (CSslDgram::Init() != 0)
            WC_LOG_OBJ(object, Bedrock::LogError, "session-ticket mechanism failed with the initial ticket-keys\n");
        else
            SSL_CTX_set_tlsext_ticket_key_evp_cb(ctx, ticketKeys);
    }
    if (server) {
        // OpenSSL resumes a session only under the context id it was created with, and a server
        // that verifies client certificates needs one set. The length leaves out the terminating
        // zero.
        SSL_CTX_set_session_id_context(ctx, kSessionContext, sizeof kSessionContext - 1);
        // With the cookie exchange a client must first send back a cookie delivered to its
        // address, before the server does the costly part of the handshake or sends its large
        // replies.
        SSL_CTX_set_options(ctx, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_COOKIE_EXCHANGE);
        SSL_CTX_set_cookie_generate_cb(ctx, generateCookie);
        SSL_CTX_set_cookie_verify_cb(ctx, verifyCookie);
    }
    return ctx;
}

// A datagram BIO on the inner descriptor (which it never closes), marked
// connected to the peer when the socket is.
static BIO* dgramBio(int fd)
{
    BIO* bio = BIO_new_dgram(fd, BIO_NOCLOSE);
    if (bio == nullptr)
        return nullptr;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    // On an unconnected socket getpeername fails and the BIO stays unmarked; it then takes its
    // peer from the datagrams it receives and sends to that address.
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0)
        BIO_ctrl(bio, BIO_CTRL_DGRAM_SET_CONNECTED, 0, &peer);
    return bio;
}

void CSslDgram::logFailure(const char* what, int result)
{
    // Saved first, as the logging calls below may change errno. Callers run this before
    // free_connection, since the state and the verify result are read from the live SSL.
    const int error = errno;
    WC_LOG_FUNC(Bedrock::LogWarn, "%s error:%d, fd[%d], errno:%d, %s\n", what, result, m_fd, error,
                SockErrorText(error));
    if (m_data->ssl != nullptr) {
        WC_LOG_THIS(Bedrock::LogWarn, "%s\n", SSL_state_string_long(m_data->ssl));
        const long verify = SSL_get_verify_result(m_data->ssl);
        if (verify != X509_V_OK)
            WC_LOG_FUNC(Bedrock::LogWarn, "peer certificate refused: %s\n", X509_verify_cert_error_string(verify));
    }
    LogSslErrors(this, what);
}

// Returns the object to the state before a handshake but keeps the inner socket. It also works on
// a half-built connection, as both OpenSSL free functions accept null.
void CSslDgram::free_connection()
{
    SSL_free(m_data->ssl);
    m_data->ssl = nullptr;
    SSL_CTX_free(m_data->ctx);
    m_data->ctx = nullptr;
    m_data->input->Set(false); // what it held went with it
}

// The server handshake on the socket already opened. On failure the SSL and its context are
// released but the inner socket stays; whether to drop that too is left to the caller.
int CSslDgram::accept(const CSockAddr* remote)
{
    if (m_data->cert.object == nullptr) {
        WC_LOG_FUNC(Bedrock::LogError, "server need the certificate compulsorily \n");
        return -1;
    }
    if (remote != nullptr && m_data->inner->SetRemote(remote) != 0) {
        WC_LOG_FUNC(Bedrock::LogError, "DTLS Server SetRemote failed!\n");
        return -1;
    }
    // Needed whatever the session mode is, because the cookie callbacks read the process secret as
    // well.
    if (CSslDgram::Init() != 0)
        return -1;
    m_data->ctx = dtlsContext(*m_data, true, this);
    if (m_data->ctx == nullptr)
        return -1;
    m_data->ssl = SSL_new(m_data->ctx);
    BIO* bio = m_data->ssl != nullptr ? dgramBio(m_fd) : nullptr;
    if (bio == nullptr) {
        WC_LOG_FUNC(Bedrock::LogWarn, "SSL_new failed, fd[%d], error:%d, %s\n", m_fd, errno, SockErrorText(errno));
        free_connection();
        return -1;
    }
    // Passing the same BIO for both directions hands over one reference, so from here SSL_free
    // releases it too.
    SSL_set_bio(m_data->ssl, bio, bio);
    SSL_set_accept_state(m_data->ssl);
    if (m_data->cipherType == 1 && SSL_set_cipher_list(m_data->ssl, m_data->cipher.c_str()) != 1) {
        WC_LOG_FUNC(Bedrock::LogWarn, "Cipher List Rule Set Wrong!\n");
        ERR_clear_error();
    }
    // Waits for a client as long as it takes; DTLS resends on its own timer.
    m_data->inner->SetBlockOpt(false);
    const int result = RunHandshake(m_data->ssl, m_fd, true, 0);
    if (result != 0) {
        logFailure("SSL_accept", result);
        free_connection();
        return -1;
    }
    m_data->reused = SSL_session_reused(m_data->ssl) == 1;
    // Send and Recv work on a blocking socket; only the handshake needed it non-blocking.
    m_data->inner->SetBlockOpt(true);
    return 0;
}

// Requires an earlier Open. Unlike Accept it leaves that socket open when the handshake fails, so
// it can be called again without another Open.
int CSslDgram::AcceptX(const CSockAddr* remote)
{
    if (m_data->inner == nullptr) {
        WC_LOG_FUNC(Bedrock::LogWarn, "Before invoking AcceptX(), you need to invoke Open() at first!\n");
        return -1;
    }
    return accept(remote);
}

int CSslDgram::Accept(const CSockAddr* local, bool reuseaddr, const CSockAddr* remote)
{
    if (open(local, reuseaddr) != 0)
        return -1;
    // The socket was opened by this very call, so it is dropped again; otherwise the next Accept
    // would be refused by open.
    if (accept(remote) != 0) {
        drop_inner();
        return -1;
    }
    return 0;
}

int CSslDgram::Connect(const CSockAddr* remote, const CSockAddr* local)
{
    std::string remoteText;
    int remotePort = 0;
    sockaddr_storage remoteForm{};
    if (remote == nullptr || !addressText(*remote, remoteText, remotePort, remoteForm)) {
        WC_LOG_FUNC(Bedrock::LogWarn, " DTLS GetIpStr from remote failed!\n");
        return -1;
    }
    // Without a local address the socket takes the remote's family.
    const CSockAddrIPv6 anyV6("::", 0);
    // An IPv6 remote gets the IPv6 wildcard with port 0, letting the system pick the port; for
    // IPv4 the null is passed on to the inner Open.
    if (open(local != nullptr ? local : (remoteForm.ss_family == AF_INET6 ? &anyV6 : nullptr), false) != 0)
        return -1;
    if (m_data->inner->SetRemote(remote) != 0) {
        WC_LOG_FUNC(Bedrock::LogWarn, " DTLS Client SetRemote address failed!\n");
        drop_inner();
        return -1;
    }
    m_data->ctx = dtlsContext(*m_data, false, this);
    m_data->ssl = m_data->ctx != nullptr ? SSL_new(m_data->ctx) : nullptr;
    BIO* bio = m_data->ssl != nullptr ? dgramBio(m_fd) : nullptr;
    if (bio == nullptr) {
        WC_LOG_FUNC(Bedrock::LogWarn, "SSL_new failed, fd[%d], error:%d, %s\n", m_fd, errno, SockErrorText(errno));
        // The order used on the failure paths below as well: first the SSL, whose BIO refers to
        // the descriptor, then the socket. Dropping the socket lets Connect be called again on the
        // same object.
        free_connection();
        drop_inner();
        return -1;
    }
    // Turns on path MTU discovery for the socket, so that oversized datagrams are reported instead
    // of being fragmented. The result is not checked; the handshake goes ahead either way.
    BIO_ctrl(bio, BIO_CTRL_DGRAM_MTU_DISCOVER, 0, nullptr);
    SSL_set_bio(m_data->ssl, bio, bio);
    if (m_data->cipherType == 1 && SSL_set_cipher_list(m_data->ssl, m_data->cipher.c_str()) != 1) {
        WC_LOG_FUNC(Bedrock::LogWarn, "Cipher List Rule Set Wrong\xef\xbc\x8c"
                                      "but the procedure will keep on!\n");
        ERR_clear_error();
    }
    // The server's certificate must name the address connected to; a check
    // that cannot be set up fails the connection.
    if (!SetExpectedPeer(m_data->ssl, std::string(), remoteText, this)) {
        WC_LOG_FUNC(Bedrock::LogWarn, "the server's address cannot be checked, fd[%d]\n", m_fd);
        free_connection();
        drop_inner();
        return -1;
    }
    // For port 4433 the key ends in ":4433", or in ":-1" when bit 1 of the key flags is set. In
    // the second case servers on ports 4433 and 4434 of one address share an entry, and a session
    // from one is offered to the other.
    const std::string key = remoteText + ":" + std::to_string((m_data->keyFlags & 1) != 0 ? -1 : remotePort);
    m_data->reused = false;
    if (m_data->sessionMode != 0) {
        if (SSL_SESSION* session = clientCache(m_data->sessionMode).Find(key)) {
            // SSL_set_session takes a reference of its own, so the one Find returned is released
            // right after. The session is only an offer: the server may decline it and run a full
            // handshake.
            SSL_set_session(m_data->ssl, session);
            SSL_SESSION_free(session);
            m_data->reused = true;
        }
    }
    m_data->inner->SetBlockOpt(false);
    const int result = RunHandshake(m_data->ssl, m_fd, false, kClientHandshakeMs);
    if (result != 0) {
        logFailure("SSL_connect", result);
        free_connection();
        drop_inner();
        return -1;
    }
    m_data->inner->SetBlockOpt(true);
    // Only a full handshake yields a session to store; after a resumed one the cache entry is left
    // as it is.
    if (m_data->sessionMode != 0 && SSL_session_reused(m_data->ssl) != 1)
        clientCache(m_data->sessionMode).Insert(SSL_get_session(m_data->ssl), key);
    return 0;
}

bool CSslDgram::SessionReused() const
{
    // Asks the SSL for the outcome, so a session that was offered but declined counts as not
    // reused. False when there is no connection.
    return m_data->ssl != nullptr && SSL_session_reused(m_data->ssl) == 1;
}

int CSslDgram::Send(const char* buf, unsigned len)
{
    if (buf == nullptr || len == 0 || m_data->ssl == nullptr) {
        WC_LOG_FUNC(Bedrock::LogError, "send failed! buf[%p], len[%d], fd[%d]\n", static_cast<const void*>(buf),
                    static_cast<int>(len), m_fd);
        return -1;
    }
    int code = 0;
    int error = 0;
    // SslMove only reads from the buffer when sending; the cast is there because it serves both
    // directions with one pointer type.
    const int sent = SslMove(m_data->ssl, true, const_cast<char*>(buf), len, code, error);
    if (sent >= 0)
        return sent;
    WC_LOG_FUNC(Bedrock::LogWarn, "ssl send error!, fd[%d], buf:%p, len:%u, error:%d, %s, SSL:%d\n", m_fd,
                static_cast<const void*>(buf), len, error, SockErrorText(error), code);
    LogSslErrors(this, "ssl send error!");
    return -1;
}

int CSslDgram::Recv(char* buf, unsigned len)
{
    if (buf == nullptr || len == 0 || m_data->ssl == nullptr) {
        WC_LOG_FUNC(Bedrock::LogError, "recv failed! buf[%p], len[%d], fd[%d]\n", static_cast<void*>(buf),
                    static_cast<int>(len), m_fd);
        return -1;
    }
    int code = 0;
    int error = 0;
    const int received = SslMove(m_data->ssl, false, buf, len, code, error);
    // Runs before the result is looked at, so the shared flag is brought up to date after a failed
    // read too. A caller that polled the descriptor alone could otherwise wait although OpenSSL
    // still holds data.
    NoteBufferedInput(m_data->ssl, *m_data->input);
    if (received >= 0)
        return received;
    WC_LOG_FUNC(Bedrock::LogWarn, "ssl recv error! fd[%d], buf:%p, len:%u, error:%d, %s, SSL:%d\n", m_fd,
                static_cast<void*>(buf), len, error, SockErrorText(error), code);
    LogSslErrors(this, "ssl recv error!");
    return -1;
}

} // namespace Wirecraft
} // namespace Varnak
