#include "SockInternal.h"
#include "TlsSupport.h"

#include "Core/WirecraftLog.h"

#include <wirecraft/SessionCache.h>
#include <wirecraft/SockAddr.h>
#include <wirecraft/SslStream.h>

#include <bedrock/Time.h>

#include <openssl/err.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <vector>

namespace Varnak {
namespace Wirecraft {

CSessionCache CSslStream::s_session_cache_id;
CSessionCache CSslStream::s_session_cache_ticket;

struct SSslStream {
    SSL* ssl = nullptr;
    SSL_CTX* ctx = nullptr;
    std::string pemDir;
    std::string passPhrase;
    bool reused = false;
    int sessionFlags = 0;
    int sessionNumber = 0;
    CertHolder cert;
    int cipherType = 0;
    std::string cipher;
    int limitType = 0;
    int limitMs = 5000;
    std::string serverName;
    std::string sessionKey; // the key of this connection's session, empty: none
    BufferedInputRef input = std::make_shared<CBufferedInput>();
    // Bytes handed to OpenSSL whose write has not been reported to the
    // caller: the start of what the caller must offer next.
    std::vector<char> unreported;
    bool retryOwed = false; // OpenSSL waits for `unreported` to be offered again
    bool broken = false;    // other bytes were offered instead: no more writes
};

namespace {

// The stream a client connection belongs to, for the new-session callback.
int streamIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

CSessionCache& cacheFor(int flags)
{
    return (flags & SSL_SESSION_BY_ID) != 0 ? CSslStream::s_session_cache_id : CSslStream::s_session_cache_ticket;
}

} // namespace

// The session handed over by OpenSSL once the handshake has made it; under
// TLS 1.3 this happens when the server's tickets arrive, after the handshake.
struct SslStreamAccess {
    static int newSession(SSL* ssl, SSL_SESSION* session)
    {
        auto* stream = static_cast<CSslStream*>(SSL_get_ex_data(ssl, streamIndex()));
        if (stream == nullptr)
            return 0;
        SSslStream& data = *stream->m_data;
        if (data.sessionFlags == 0)
            return 0;
        CSessionCache& cache = cacheFor(data.sessionFlags);
        if (data.sessionKey.empty()) {
            if ((data.sessionFlags & SSL_SESSION_BY_NUMBER) == 0)
                return 0;
            data.sessionNumber = cache.NextNumber();
            data.sessionKey = "#" + std::to_string(static_cast<unsigned>(data.sessionNumber));
        }
        // A resumed connection refreshes its entry: TLS 1.3 tickets are meant
        // to be used once.
        cache.Insert(session, data.sessionKey);
        return 0; // the cache took its own reference
    }
    static BufferedInputRef input(CSslStream& stream) { return stream.m_data->input; }
};

BufferedInputRef StreamBufferedInput(CSslStream& stream)
{
    return SslStreamAccess::input(stream);
}

CSslStream::CSslStream() : CSock(-1, SOCKTYPE_SSL_STREAM), m_data(new SSslStream) {}

CSslStream::~CSslStream()
{
    Close();
    delete m_data;
}

int CSslStream::Close()
{
    // What the connection held goes with it: its entry in a reactor is never
    // reported for it again.
    m_data->input->Set(false);
    if (m_data->ssl != nullptr) {
        SSL_set_ex_data(m_data->ssl, streamIndex(), nullptr);
        if (SSL_is_init_finished(m_data->ssl))
            SSL_shutdown(m_data->ssl);
        SSL_free(m_data->ssl);
        m_data->ssl = nullptr;
    }
    SSL_CTX_free(m_data->ctx);
    m_data->ctx = nullptr;
    m_data->unreported.clear();
    m_data->retryOwed = false;
    m_data->broken = false;
    return CSock::Close();
}

int CSslStream::SetPemPath(const char* dir)
{
    m_data->pemDir = dir != nullptr ? dir : "";
    return 0;
}

int CSslStream::SetOption(int option, int type, void* value)
{
    return SetOption(option, type, value, -1);
}

int CSslStream::SetOption(int option, int type, void* value, int len)
{
    switch (option) {
    case 0:
        m_data->sessionFlags = type;
        if ((type & SSL_SESSION_BY_NUMBER) != 0)
            m_data->sessionNumber = value != nullptr ? *static_cast<int*>(value) : 0;
        break;
    case 1:
        m_data->cert.Set(type, value);
        break;
    case 3:
        m_data->cipherType = type;
        m_data->cipher = OptionText(value, len);
        break;
    case 4:
        if (type == 0 && value != nullptr) {
            m_data->limitType = type;
            m_data->limitMs = *static_cast<int*>(value);
        }
        break;
    case 5:
        m_data->passPhrase = OptionText(value, len);
        break;
    case 6:
        m_data->serverName = OptionText(value, -1);
        break;
    default:
        WC_LOG_FUNC(Bedrock::LogError, "Unknown Option %d Type %d !\n", option, type);
        break;
    }
    return 0;
}

int CSslStream::GetOption(int option, int& type, void* value, int&)
{
    if (option != 0) {
        WC_LOG_FUNC(Bedrock::LogError, "Unknown Option %d Type %d !\n", option, type);
        return 0;
    }
    type = m_data->sessionFlags;
    if ((type & SSL_SESSION_BY_NUMBER) != 0 && value != nullptr)
        *static_cast<int*>(value) = m_data->sessionNumber;
    return 0;
}

int CSslStream::Connect(const CSockAddr& remote, CSockAddr* local)
{
    const unsigned type = remote.GetType();
    if (type != SOCKADDR_TYPE_IPV4 && type != SOCKADDR_TYPE_IPV6 && type != SOCKADDR_TYPE_STORAGE) {
        WC_LOG_FUNC(Bedrock::LogError, "connect error, address type[%u] error!\n", type);
        return -1;
    }
    auto* plain = new CSockStream;
    plain->SetBlockOpt(true);
    if (plain->Connect(remote, local) != 0) {
        WC_LOG_FUNC(Bedrock::LogWarn, "connect error!\n");
        delete plain;
        return -1;
    }
    if (Connect(plain) != 0) {
        delete plain;
        return -1;
    }
    return 0;
}

int CSslStream::session_key(CSockStream* plain)
{
    m_data->sessionKey.clear();
    if (m_data->sessionFlags == 0)
        return -1;
    if ((m_data->sessionFlags & SSL_SESSION_BY_NUMBER) != 0) {
        if (m_data->sessionNumber != 0)
            m_data->sessionKey = "#" + std::to_string(static_cast<unsigned>(m_data->sessionNumber));
        return m_data->sessionKey.empty() ? -1 : 0;
    }
    std::string text;
    int port = 0;
    if (!PeerText(plain->GetHandle(), text, port) || text.size() + 7 > 127)
        return -1;
    m_data->sessionKey = text + ":" + std::to_string(port);
    return 0;
}

int CSslStream::set_session(SSL* ssl, CSockStream* plain)
{
    m_data->reused = false;
    if (session_key(plain) != 0)
        return 0;
    SSL_SESSION* session = cacheFor(m_data->sessionFlags).Find(m_data->sessionKey);
    if (session == nullptr)
        return 0;
    SSL_set_session(ssl, session);
    SSL_SESSION_free(session);
    m_data->reused = true;
    return 0;
}

int CSslStream::Connect(CSockStream* plain)
{
    WC_ASSERT(m_data->ctx == nullptr && m_data->ssl == nullptr);
    if (plain == nullptr || !plain->IsValid())
        return -1;
    const int fd = plain->GetHandle();
    // The handshake waits with poll on a non-blocking descriptor, within the
    // time limit as a whole.
    plain->SetBlockOpt(false);

    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    CertificateSetup setup;
    setup.object = m_data->cert.object;
    setup.certType = m_data->cert.type;
    setup.pemDir = m_data->pemDir;
    setup.passPhrase = m_data->passPhrase;
    setup.client = true;
    if (ctx == nullptr || !SetupCertificates(ctx, setup, this)) {
        WC_LOG_FUNC(Bedrock::LogWarn, "init ssl_ctx_st error! errno:%d, %s\n", errno, SockErrorText(errno));
        LogSslErrors(this, "SSL_CTX_new:");
        SSL_CTX_free(ctx);
        plain->SetBlockOpt(true);
        return -1;
    }
    // A write OpenSSL left unfinished is retried by the stream with its own
    // copy of the same bytes, at another address.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (m_data->sessionFlags != 0) {
        SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL);
        SSL_CTX_sess_set_new_cb(ctx, &SslStreamAccess::newSession);
    } else {
        SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
    }
    if ((m_data->sessionFlags & SSL_SESSION_TICKETS) == 0)
        SSL_CTX_set_options(ctx, SSL_OP_NO_TICKET);

    SSL* ssl = SSL_new(ctx);
    BIO* bio = ssl != nullptr ? NewSocketBio(fd) : nullptr;
    if (bio == nullptr) {
        WC_LOG_FUNC(Bedrock::LogWarn, "init ssl_st error! fd[%d], errno:%d,%s\n", fd, errno, SockErrorText(errno));
        SSL_free(ssl);
        SSL_CTX_free(ctx);
        plain->SetBlockOpt(true);
        return -1;
    }
    SSL_set_bio(ssl, bio, bio);
    SSL_set_ex_data(ssl, streamIndex(), this);
    const char* ciphers = m_data->cipherType == 1 ? m_data->cipher.c_str() : kDefaultCipherList;
    if (SSL_set_cipher_list(ssl, ciphers) != 1) {
        WC_LOG_FUNC(Bedrock::LogWarn, "Cipher List Rule Set Wrong! errno:%d, %s\n", errno, SockErrorText(errno));
        ERR_clear_error();
    }
    std::string peerText;
    int peerPort = 0;
    PeerText(fd, peerText, peerPort);
    // Without a name or address to check, only the chain would be verified:
    // any certificate of a trusted CA would pass. The connection fails instead.
    if (!SetExpectedPeer(ssl, m_data->serverName, peerText, this)) {
        WC_LOG_FUNC(Bedrock::LogWarn, "the server's name cannot be checked (no name set, peer address unknown), fd[%d]\n",
                    fd);
        SSL_set_ex_data(ssl, streamIndex(), nullptr);
        SSL_free(ssl);
        SSL_CTX_free(ctx);
        plain->SetBlockOpt(true);
        return -1;
    }
    set_session(ssl, plain);

    const int result = RunHandshake(ssl, fd, false, m_data->limitMs);
    if (result != 0) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogWarn, "SSL_connect failed, fd[%d] return:%d, SSL_get_error: %d, errno:%d, %s\n", fd, -1,
                    result, error, SockErrorText(error));
        WC_LOG_FUNC(Bedrock::LogWarn, "SSL_state_string_long: %s\n", SSL_state_string_long(ssl));
        const long verify = SSL_get_verify_result(ssl);
        if (verify != X509_V_OK)
            WC_LOG_FUNC(Bedrock::LogWarn, "server certificate refused: %s\n", X509_verify_cert_error_string(verify));
        LogSslErrors(this, "SSL_connect:");
        SSL_set_ex_data(ssl, streamIndex(), nullptr);
        SSL_free(ssl);
        SSL_CTX_free(ctx);
        m_data->sessionKey.clear();
        plain->SetBlockOpt(true);
        return -1;
    }
    m_data->ssl = ssl;
    m_data->ctx = ctx;
    Attach(plain->Detach());
    delete plain;
    return 0;
}

int CSslStream::SetSsl(SSL* ssl)
{
    WC_ASSERT(m_data->ctx == nullptr && m_data->ssl == nullptr);
    if (ssl == nullptr)
        return -1;
    m_data->ssl = ssl;
    return 0;
}

int CSslStream::SetStream(CSockStream* plain)
{
    if (plain == nullptr)
        return -1;
    const int result = Attach(plain->Detach());
    if (result != 0)
        WC_LOG_FUNC(Bedrock::LogWarn, "SetStream Attach failed ret = %d!\n", result);
    delete plain;
    return 0;
}

bool CSslStream::SessionReused() const
{
    return m_data->ssl != nullptr && SSL_session_reused(m_data->ssl) == 1;
}

namespace {

// The most one record carries: the connection's negotiated fragment length,
// else the protocol's.
unsigned recordLimit(SSL* ssl)
{
    const SSL_SESSION* session = SSL_get_session(ssl);
    const std::uint8_t code = session != nullptr ? SSL_SESSION_get_max_fragment_length(session) : 0;
    if (code >= TLSEXT_max_fragment_length_512 && code <= TLSEXT_max_fragment_length_4096)
        return 512u << (code - TLSEXT_max_fragment_length_512);
    return SSL3_RT_MAX_PLAIN_LENGTH;
}

} // namespace

// Each SSL_write takes at most one record, so that a write either goes out
// whole or leaves that one record with OpenSSL, and its count is what the
// peer can read. A record left so is part sent already: it is finished, with
// the very bytes it was made of, before anything else goes (OpenSSL takes the
// retry from another address), and only when the caller offers those bytes
// again is it counted, as theirs. Other bytes offered in its place would
// follow a record the caller was told had not gone: the stream is broken
// then and refuses every later write.
int CSslStream::Send(const char* buf, unsigned len)
{
    SSslStream& d = *m_data;
    if (buf == nullptr || len == 0 || d.ssl == nullptr) {
        WC_LOG_FUNC(Bedrock::LogError, "send failed! buf[%p], len[%d], fd[%d]\n", static_cast<const void*>(buf),
                    static_cast<int>(len), m_fd);
        return -1;
    }
    if (d.broken) {
        WC_LOG_FUNC(Bedrock::LogError, "send refused, fd[%d]: the stream was broken by an unfinished record\n", m_fd);
        return -1;
    }
    int code = 0;
    int error = 0;
    if (!d.unreported.empty()) {
        const std::size_t same = std::min<std::size_t>(len, d.unreported.size());
        if (std::memcmp(buf, d.unreported.data(), same) != 0) {
            d.broken = true;
            WC_LOG_FUNC(Bedrock::LogError,
                        "send refused, fd[%d]: %zu bytes of an unfinished record were not offered again; the stream "
                        "takes no more writes\n",
                        m_fd, d.unreported.size());
            return -1;
        }
        if (d.retryOwed) {
            const int sent =
                SslMove(d.ssl, true, d.unreported.data(), static_cast<unsigned>(d.unreported.size()), code, error);
            if (sent == 0)
                return 0;
            if (sent < 0)
                return failedWrite(len, code, error);
            d.retryOwed = false;
            // Within one record it goes whole; anything past a shorter record
            // is no longer OpenSSL's and goes as new bytes.
            d.unreported.resize(std::min<std::size_t>(static_cast<std::size_t>(sent), d.unreported.size()));
        }
        // Gone: the caller's, as far as it offered them.
        const std::size_t counted = std::min<std::size_t>(len, d.unreported.size());
        d.unreported.erase(d.unreported.begin(), d.unreported.begin() + static_cast<std::ptrdiff_t>(counted));
        return static_cast<int>(counted);
    }
    const unsigned chunk = std::min(len, recordLimit(d.ssl));
    const int sent = SslMove(d.ssl, true, const_cast<char*>(buf), chunk, code, error);
    if (sent > 0)
        return sent;
    if (sent < 0)
        return failedWrite(len, code, error);
    d.unreported.assign(buf, buf + chunk);
    d.retryOwed = true;
    return 0;
}

int CSslStream::failedWrite(unsigned len, int code, int error)
{
    WC_LOG_FUNC(Bedrock::LogWarn, "SSL_write error! fd:%d, len:%u, SSL_get_error=%d, errno:%d,%s\n", m_fd, len, code,
                error, SockErrorText(error));
    LogSslErrors(this, "SSL_write error!");
    return -1;
}

int CSslStream::WriteV(const iovec* vec, int count)
{
    if (vec == nullptr || count <= 0) {
        WC_LOG_FUNC(Bedrock::LogError, "send failed! vector[%p], count[%d], fd[%d]\n", static_cast<const void*>(vec),
                    count, m_fd);
        return -1;
    }
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        const int sent = Send(vec[i].iov_base, vec[i].iov_len);
        sum = sent < 0 ? sent : sum + sent;
        if (sent < static_cast<int>(vec[i].iov_len))
            break;
    }
    return sum;
}

int CSslStream::Recv(char* buf, unsigned len)
{
    if (buf == nullptr || len == 0 || m_data->ssl == nullptr) {
        WC_LOG_FUNC(Bedrock::LogError, "recv failed! buf[%p], len[%d], fd[%d]\n", static_cast<void*>(buf),
                    static_cast<int>(len), m_fd);
        return -1;
    }
    int code = 0;
    int error = 0;
    const int received = SslMove(m_data->ssl, false, buf, len, code, error);
    NoteBufferedInput(m_data->ssl, *m_data->input);
    if (received >= 0)
        return received;
    // The peer's close (close_notify or end of stream) included.
    if (code != SSL_ERROR_ZERO_RETURN)
        WC_LOG_FUNC(Bedrock::LogWarn, "SSL_read error! fd:%d, len:%u, SSL_get_error:%d, errno:%d,%s\n", m_fd, len, code,
                    error, SockErrorText(error));
    LogSslErrors(this, "SSL_read error!");
    return -1;
}

int CSslStream::Peek()
{
    if (m_data->ssl == nullptr)
        return -1;
    char byte = 0;
    ERR_clear_error();
    const int peeked = SSL_peek(m_data->ssl, &byte, 1);
    NoteBufferedInput(m_data->ssl, *m_data->input);
    if (peeked > 0)
        return SSL_pending(m_data->ssl);
    const int error = errno;
    const int code = SSL_get_error(m_data->ssl, peeked);
    if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE)
        return 0;
    WC_LOG_FUNC(Bedrock::LogWarn, "SSL_peek error! fd:%d, SSL_get_error:%d, errno:%d,%s\n", m_fd, code, error,
                SockErrorText(error));
    LogSslErrors(this, "SSL_peek error!");
    return -1;
}

namespace {

// Waits for `events` until the deadline (microseconds of CTime): 1 ready,
// 0 timed out, -1 failed.
int waitUntil(int fd, short events, std::uint64_t deadline)
{
    for (;;) {
        const std::uint64_t now = Bedrock::CTime::getCurrentMicroSecond();
        if (now >= deadline)
            return 0;
        const std::uint64_t left = (deadline - now + 999) / 1000;
        pollfd watch{fd, events, 0};
        const int ready = poll(&watch, 1, left > INT_MAX ? INT_MAX : static_cast<int>(left));
        if (ready > 0)
            return (watch.revents & POLLNVAL) != 0 ? -1 : 1;
        if (ready == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

} // namespace

int CSslStream::Send_n(const char* buf, unsigned len, int timeout)
{
    if (buf == nullptr || len == 0) {
        WC_LOG_FUNC(Bedrock::LogError, "Send_n failed! buf[%p], len[%d], timeout:[%d], fd[%d]\n",
                    static_cast<const void*>(buf), static_cast<int>(len), timeout, m_fd);
        return -1;
    }
    int first = Send(buf, len);
    if (first < 0 || timeout <= 0)
        return first;
    unsigned sent = static_cast<unsigned>(first);
    const std::uint64_t deadline = Bedrock::CTime::getCurrentMicroSecond() + static_cast<unsigned>(timeout);
    while (sent < len) {
        const int ready = waitUntil(m_fd, POLLOUT, deadline);
        if (ready == 0)
            return static_cast<int>(sent);
        if (ready < 0) {
            WC_LOG_FUNC(Bedrock::LogError, "Send_n select failed, fd:%d, errno:%d,%s\n", m_fd, errno,
                        SockErrorText(errno));
            return -1;
        }
        const int more = Send(buf + sent, len - sent);
        if (more < 0)
            return -1;
        sent += static_cast<unsigned>(more);
    }
    return static_cast<int>(len);
}

int CSslStream::Recv_n(char* buf, unsigned len, int timeout)
{
    if (buf == nullptr || len == 0) {
        WC_LOG_FUNC(Bedrock::LogError, "recv_n failed! buf[%p], len[%d], timeout:[%d], fd[%d]\n",
                    static_cast<void*>(buf), static_cast<int>(len), timeout, m_fd);
        return -1;
    }
    if (timeout <= 0)
        return 0;
    const std::uint64_t deadline = Bedrock::CTime::getCurrentMicroSecond() + static_cast<unsigned>(timeout);
    for (;;) {
        // A record may be waiting already, in OpenSSL or on the descriptor:
        // read first, wait only when nothing came.
        const int received = Recv(buf, len);
        if (received != 0)
            return received;
        const int ready = waitUntil(m_fd, POLLIN, deadline);
        if (ready == 0)
            return 0;
        if (ready < 0) {
            WC_LOG_FUNC(Bedrock::LogError, "Recv_n select failed, fd:%d, errno:%d,%s\n", m_fd, errno,
                        SockErrorText(errno));
            return -1;
        }
    }
}

int CSslStream::GetPeerCert(CSslX509* cert)
{
    if (m_data->ssl == nullptr || cert == nullptr)
        return -1;
    X509* peer = SSL_get1_peer_certificate(m_data->ssl);
    if (peer == nullptr)
        return -2;
    return cert->SetCert(static_cast<void*>(peer));
}

} // namespace Wirecraft
} // namespace Varnak
