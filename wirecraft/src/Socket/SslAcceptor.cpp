#include "SockInternal.h"
#include "TlsSupport.h"

#include "Core/WirecraftLog.h"

#include <bedrock/Time.h>

#include <wirecraft/SockAddr.h>
#include <wirecraft/SslAcceptor.h>
#include <wirecraft/SslStream.h>

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Varnak {
namespace Wirecraft {

// A connection taken from the listening socket whose server handshake runs.
// Its time limit counts from its first step: the time it waited for the
// acceptor to reach it (behind other peers' key exchanges on a busy machine)
// is not its peer's.
struct PendingHandshake {
    SSL* ssl = nullptr;
    CSockStream* plain = nullptr;
    sockaddr_storage peer{};
    int limitMs = 0;            // 0 none
    std::uint64_t deadline = 0; // ms; 0 none. Before the first step, counted from the accept
    bool started = false;       // its first step ran
    bool done = false;          // completed, waiting for an Accept to hand it out
    short events = POLLIN;
};

struct SSslAcceptor {
    CSockAcceptor inner;
    // Handshakes in progress, side by side: each has its own deadline, so a
    // silent or trickling peer never delays another.
    std::mutex pendingMutex; // held by the Accept that waits
    std::mutex ctxMutex;
    std::vector<PendingHandshake> pending;
    int listenFd = -1; // for the failure log; with pendingMutex
    // Ends the handshakes left waiting between Accept calls at their
    // deadlines (an Accept that waits ends them itself); started when the
    // first is left so, and woken with pendingMutex.
    std::thread reaper;
    std::condition_variable reaperWake;
    bool stopping = false;
    std::string pemDir;
    std::string passPhrase;
    int verifyMode = 0;
    SSL_CTX* ctx = nullptr;
    int sessionOption = 0;
    CertHolder cert;
    int bans = 3;
    int cipherType = 0;
    std::string cipher;
    int limitMs = 5000; // the whole handshake; 0 none
};

namespace {

// The session id context servers need before they resume sessions whose
// client presented a certificate.
const unsigned char kSessionContext[] = "Wirecraft_ssl";

// The fixed 2048-bit prime with generator 2 for finite-field key exchange.
const char* const kPrime2048 =
    "f64257b7087f081772a2bad6a942f305e8f95311394fb6f16eb94b3820da01a756a314e98f4055f3d007c6cb43a994adf74c648649f80c8"
    "3bd65e917d4a1d350f8f5595fdc76524f3d3d8ddbce99e1579259cdfdb8ae744fc5fc76bc83c5473061ce7cc966ff15f9bbfd915ec701aad"
    "35b9e8da0a5723ad41af0bf4600582be5f488fd584e49dbcd20b49de49107366b336c380d451d0f7c88b31c7c5b2d8ef6f3c923c043f0a55"
    "b188d8ebb558cb85d38d334fd7c175743a31d186cde33212cb52aff3ce1b1294018118d7c84a70a72d686c40319c807297aca950cd9969fa"
    "bd00a509b0246d3083d66a45d419f9c7cbd894b221926baaba25ec355e9320b3b";

// The parameters as a key object of OpenSSL 3; null when a step fails.
EVP_PKEY* kxParams2048()
{
    BIGNUM* prime = nullptr;
    BIGNUM* generator = BN_new();
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    OSSL_PARAM* params = nullptr;
    EVP_PKEY_CTX* context = nullptr;
    EVP_PKEY* key = nullptr;
    if (BN_hex2bn(&prime, kPrime2048) != 0 && generator != nullptr && BN_set_word(generator, 2) == 1 &&
        builder != nullptr && OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_FFC_P, prime) == 1 &&
        OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_FFC_G, generator) == 1 &&
        (params = OSSL_PARAM_BLD_to_param(builder)) != nullptr &&
        (context = EVP_PKEY_CTX_new_from_name(nullptr, "DH", nullptr)) != nullptr &&
        EVP_PKEY_fromdata_init(context) == 1)
        EVP_PKEY_fromdata(context, &key, EVP_PKEY_KEY_PARAMETERS, params);
    EVP_PKEY_CTX_free(context);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(builder);
    BN_free(generator);
    BN_free(prime);
    return key;
}

} // namespace

CSslAcceptor::CSslAcceptor() : CSock(-1, SOCKTYPE_ACCEPTOR), m_data(new SSslAcceptor) {}

// At most this many handshakes run at once; past it the listening socket
// waits (its backlog holds the rest) until one ends, at the latest by its deadline.
const std::size_t kMaxPendingHandshakes = 512;

void DropHandshake(PendingHandshake& p)
{
    SSL_free(p.ssl);
    delete p.plain;
    p.ssl = nullptr;
    p.plain = nullptr;
}

void ReportFailedHandshake(const void* object, int listenFd, SSL* ssl, int result, int error)
{
    const long verify = SSL_get_verify_result(ssl);
    if (verify != X509_V_OK)
        WC_LOG_OBJ(object, Bedrock::LogWarn, "client certificate refused: %s\n", X509_verify_cert_error_string(verify));
    LogSslErrors(object, "SSL_accept:");
    WC_LOG_OBJ(object, Bedrock::LogError, "SSL_accept failed, fd[%d], error:%d, %s\n", listenFd, error,
               result == SSL_ERROR_SYSCALL && error == ETIMEDOUT ? "handshake time limit passed"
                                                                 : SockErrorText(error));
}

// Takes every connection the listening socket holds (up to the cap) into
// the pending handshakes. False when accept failed for another reason than
// an empty queue or a connection gone before it was taken.
bool TakeConnections(SSslAcceptor& data, int listenFd, SSL_CTX* ctx, const void* object)
{
    while (data.pending.size() < kMaxPendingHandshakes) {
        PendingHandshake p;
        socklen_t length = sizeof p.peer;
        const int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&p.peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            const int error = errno;
            if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ECONNABORTED)
                return true;
            WC_LOG_OBJ(object, Bedrock::LogWarn, "accept failed! fd[%d], error:%d, %s\n", listenFd, error,
                       SockErrorText(error));
            errno = error;
            return false;
        }
        p.plain = new CSockStream;
        p.plain->Attach(fd);
        p.plain->SetBlockOpt(false);
        p.ssl = SSL_new(ctx);
        BIO* bio = p.ssl != nullptr ? NewSocketBio(fd) : nullptr;
        if (bio == nullptr) {
            LogSslErrors(object, "SSL_new:");
            WC_LOG_OBJ(object, Bedrock::LogError, "SSL_new failed, errno:%d, %s\n", errno, SockErrorText(errno));
            DropHandshake(p);
            continue;
        }
        SSL_set_bio(p.ssl, bio, bio);
        p.limitMs = data.limitMs;
        if (p.limitMs > 0)
            p.deadline = Bedrock::CTime::getCurrentMilliSecond() + static_cast<std::uint64_t>(p.limitMs);
        data.pending.push_back(p);
    }
    return true;
}

namespace {

// One step of a pending handshake: 0 done (it is marked so), -1 waiting,
// else the SSL_get_error code with `error` (SSL_ERROR_SYSCALL and ETIMEDOUT
// when it still waits after a step at or past its deadline). A late handshake
// is ended only after such a step: a peer whose answer came is never cut
// because the acceptor was busy elsewhere when its limit passed.
int StepPending(PendingHandshake& p, int& error)
{
    const int result = StepHandshake(p.ssl, true, &p.events);
    error = errno;
    if (result == 0) {
        p.done = true;
        p.deadline = 0;
        return 0;
    }
    if (result > 0)
        return result;
    const std::uint64_t now = Bedrock::CTime::getCurrentMilliSecond();
    if (!p.started) {
        p.started = true;
        p.deadline = p.limitMs > 0 ? now + static_cast<std::uint64_t>(p.limitMs) : 0;
        return -1;
    }
    if (p.deadline != 0 && now >= p.deadline) {
        error = ETIMEDOUT;
        return SSL_ERROR_SYSCALL;
    }
    return -1;
}

// Gives every handshake past its deadline its last step and ends those that
// still wait, each reported as a failure; one that completes stays for the
// next Accept. The nearest deadline left (ms), 0 for none. With pendingMutex
// held.
std::uint64_t EndLateHandshakes(SSslAcceptor& data, const void* object)
{
    std::uint64_t nearest = 0;
    std::vector<PendingHandshake>& pending = data.pending;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->deadline != 0 && Bedrock::CTime::getCurrentMilliSecond() >= it->deadline) {
            int error = 0;
            const int result = StepPending(*it, error);
            if (result > 0) {
                ReportFailedHandshake(object, data.listenFd, it->ssl, result, error);
                DropHandshake(*it);
                it = pending.erase(it);
                continue;
            }
        }
        if (it->deadline != 0 && (nearest == 0 || it->deadline < nearest))
            nearest = it->deadline;
        ++it;
    }
    return nearest;
}

void ReapHandshakes(SSslAcceptor& data, const void* object)
{
    std::unique_lock<std::mutex> lock(data.pendingMutex);
    while (!data.stopping) {
        const std::uint64_t nearest = EndLateHandshakes(data, object);
        if (nearest == 0) {
            data.reaperWake.wait(lock);
            continue;
        }
        const std::uint64_t now = Bedrock::CTime::getCurrentMilliSecond();
        data.reaperWake.wait_for(lock, std::chrono::milliseconds(nearest > now ? nearest - now : 0));
    }
}

// Run as an Accept returns, with pendingMutex held: the handshakes it leaves
// end at their deadlines even if no Accept comes.
void WatchLeftHandshakes(SSslAcceptor& data, const void* object)
{
    const bool bounded = std::any_of(data.pending.begin(), data.pending.end(),
                                     [](const PendingHandshake& p) { return p.deadline != 0; });
    if (!bounded)
        return;
    if (!data.reaper.joinable())
        data.reaper = std::thread([&data, object] { ReapHandshakes(data, object); });
    data.reaperWake.notify_one();
}

} // namespace

CSslAcceptor::~CSslAcceptor()
{
    {
        std::lock_guard<std::mutex> lock(m_data->pendingMutex);
        m_data->stopping = true;
    }
    m_data->reaperWake.notify_all();
    if (m_data->reaper.joinable())
        m_data->reaper.join();
    for (PendingHandshake& p : m_data->pending)
        DropHandshake(p);
    m_data->inner.Detach(); // the descriptor is closed once, below
    SSL_CTX_free(m_data->ctx);
    delete m_data;
    Close();
}

int CSslAcceptor::SetPemPath(const char* dir)
{
    m_data->pemDir = dir != nullptr ? dir : "";
    return 0;
}

void CSslAcceptor::SetCertVerityPeer(bool on)
{
    m_data->verifyMode = on ? 7 : 0;
}

int CSslAcceptor::SetOption(int option, int type, void* value)
{
    return SetOption(option, type, value, -1);
}

int CSslAcceptor::SetOption(int option, int type, void* value, int len)
{
    switch (option) {
    case 0:
        m_data->sessionOption = type;
        break;
    case 1:
        m_data->cert.Set(type, value);
        break;
    case 2:
        m_data->bans |= type;
        break;
    case 3:
        m_data->cipherType = type;
        m_data->cipher = OptionText(value, len);
        break;
    case 4:
        if (type == 1 && value != nullptr)
            m_data->limitMs = *static_cast<int*>(value);
        break;
    case 5:
        m_data->passPhrase = OptionText(value, len);
        break;
    default:
        WC_LOG_FUNC(Bedrock::LogError, "Unknown Option %d Type %d !\n", option, type);
        break;
    }
    return 0;
}

int CSslAcceptor::Open(const CSockAddr& local)
{
    const unsigned type = AddressFamilyType(local);
    if (type != SOCKADDR_TYPE_IPV4 && type != SOCKADDR_TYPE_IPV6) {
        WC_LOG_FUNC(Bedrock::LogError, "invalid local addresst type[%u]!\n", type);
        return -1;
    }
    m_data->inner.Detach();
    if (m_fd >= 0) {
        WC_LOG_FUNC(Bedrock::LogWarn, "socket fd[%d] has opened, close old first\n", m_fd);
        Close();
    }
    if (m_data->inner.Open(local) != 0) {
        const int error = errno;
        WC_LOG_FUNC(Bedrock::LogError, "ssl open error! error:%d, %s\n", error, SockErrorText(error));
        m_data->inner.Close();
        return -1;
    }
    m_fd = m_data->inner.GetHandle();
    return 0;
}

// The server context, made at the first Accept and kept for the acceptor's
// life: its session cache must outlive a failed handshake.
static SSL_CTX* serverContext(SSslAcceptor& data, const void* object)
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (ctx == nullptr) {
        WC_LOG_OBJ(object, Bedrock::LogError, "SSL_CTX_new failed, errno:%d, %s\n", errno, SockErrorText(errno));
        LogSslErrors(object, "SSL_CTX_new:");
        return nullptr;
    }
    CertificateSetup setup;
    setup.object = data.cert.object;
    setup.certType = data.cert.type;
    setup.pemDir = data.pemDir;
    setup.passPhrase = data.passPhrase;
    setup.requirePeer = data.verifyMode != 0;
    if (!SetupCertificates(ctx, setup, object)) {
        SSL_CTX_free(ctx);
        return nullptr;
    }
    // OpenSSL 3 has no SSLv2 left to ban; TLS 1.2 and 1.3 are never banned.
    long options = 0;
    if ((data.bans & 2) != 0)
        options |= SSL_OP_NO_SSLv3;
    if ((data.bans & 4) != 0)
        options |= SSL_OP_NO_TLSv1;
    if ((data.bans & 8) != 0)
        options |= SSL_OP_NO_TLSv1_1;
    if ((data.sessionOption & 2) == 0)
        options |= SSL_OP_NO_TICKET;
    SSL_CTX_set_options(ctx, static_cast<unsigned long>(options));
    // A write OpenSSL left unfinished is retried by the stream with its own
    // copy of the same bytes, at another address.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_session_cache_mode(ctx, data.sessionOption != 0 ? SSL_SESS_CACHE_SERVER : SSL_SESS_CACHE_OFF);
    SSL_CTX_set_session_id_context(ctx, kSessionContext, sizeof kSessionContext - 1);
    EVP_PKEY* kx = kxParams2048();
    if (kx == nullptr || SSL_CTX_set0_tmp_dh_pkey(ctx, kx) != 1) {
        EVP_PKEY_free(kx);
        WC_LOG_OBJ(object, Bedrock::LogWarn, "fixed DH parameters refused, the built-in ones are used\n");
        SSL_CTX_set_dh_auto(ctx, 1);
        ERR_clear_error();
    }
    // Elliptic-curve key exchange (prime256v1 among others) is on by default.
    // The cipher list is read once for the context, not for each connection.
    if (SSL_CTX_set_cipher_list(ctx, data.cipherType == 1 ? data.cipher.c_str() : kDefaultCipherList) != 1) {
        WC_LOG_OBJ(object, Bedrock::LogWarn, "Cipher List Rule Set Wrong!\n");
        ERR_clear_error();
    }
    return ctx;
}

// The context, made once under its own lock (both Accept forms may run at once).
static SSL_CTX* Context(SSslAcceptor& data, const void* object)
{
    if (data.pemDir.empty() && data.cert.object == nullptr) {
        WC_LOG_OBJ(object, Bedrock::LogError, "server need the certificate compulsorily \n");
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(data.ctxMutex);
    if (data.ctx == nullptr)
        data.ctx = serverContext(data, object);
    return data.ctx;
}

int CSslAcceptor::Accept(CSslStream& tls, CSockStream* plain)
{
    if (plain == nullptr) {
        WC_LOG_FUNC(Bedrock::LogError, "stream is NULL\n");
        return -1;
    }
    SSL_CTX* ctx = Context(*m_data, this);
    if (ctx == nullptr) {
        delete plain;
        return -1;
    }
    const int fd = plain->GetHandle();
    // The handshake waits with poll on a non-blocking descriptor, within the
    // time limit as a whole: a silent or trickling peer cannot hold Accept.
    plain->SetBlockOpt(false);
    SSL* ssl = SSL_new(ctx);
    BIO* bio = ssl != nullptr ? NewSocketBio(fd) : nullptr;
    if (bio == nullptr) {
        LogSslErrors(this, "SSL_new:");
        WC_LOG_FUNC(Bedrock::LogError, "SSL_new failed, errno:%d, %s\n", errno, SockErrorText(errno));
        SSL_free(ssl);
        delete plain;
        return -1;
    }
    SSL_set_bio(ssl, bio, bio);
    const int result = RunHandshake(ssl, fd, true, m_data->limitMs);
    if (result != 0) {
        ReportFailedHandshake(this, m_fd, ssl, result, errno);
        SSL_free(ssl);
        delete plain;
        return -1;
    }
    tls.SetSsl(ssl);
    tls.SetStream(plain);
    tls.SetBlockOpt(false);
    return 0;
}

// Waits for the next handshake to end: 0 with the stream when one completed,
// else -1 when some failed or passed their deadlines (each is reported) or
// the listening socket failed. Handshakes still running stay for the next
// call, and end at their deadlines meanwhile.
int CSslAcceptor::Accept(CSslStream& tls, CSockAddr* remote)
{
    SSL_CTX* ctx = Context(*m_data, this);
    if (ctx == nullptr)
        return -1;
    std::lock_guard<std::mutex> lock(m_data->pendingMutex);
    m_data->listenFd = m_fd;
    const int result = acceptPending(tls, remote, ctx);
    WatchLeftHandshakes(*m_data, this);
    return result;
}

// With pendingMutex held. Each turn steps every handshake with input and
// every one past its deadline before anything is returned: a completed one
// comes first; those that failed or ran out of time are ended (each logged),
// and only when none completed is the turn's result -1.
int CSslAcceptor::acceptPending(CSslStream& tls, CSockAddr* remote, SSL_CTX* ctx)
{
    m_data->inner.SetBlockOpt(false); // polled; a connection gone before accept4 must not block it
    std::vector<PendingHandshake>& pending = m_data->pending;
    // Every handshake gets a step on the first turn: data may be waiting.
    std::vector<char> due(pending.size(), 1);
    std::vector<pollfd> watch;
    for (;;) {
        const std::uint64_t now = Bedrock::CTime::getCurrentMilliSecond();
        constexpr std::size_t kNone = SIZE_MAX;
        std::size_t completed = kNone; // the first completed handshake
        bool ended = false;
        for (std::size_t i = 0; i < pending.size();) {
            PendingHandshake& p = pending[i];
            const bool late = p.deadline != 0 && now >= p.deadline;
            if (!p.done && (due[i] || late)) {
                due[i] = 0;
                int error = 0;
                const int result = StepPending(p, error);
                if (result > 0) {
                    ReportFailedHandshake(this, m_fd, p.ssl, result, error);
                    DropHandshake(p);
                    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
                    due.erase(due.begin() + static_cast<std::ptrdiff_t>(i));
                    ended = true;
                    continue;
                }
            }
            if (p.done && completed == kNone)
                completed = i; // handshakes ended later in the turn all lie behind it
            ++i;
        }
        if (completed != kNone) {
            const PendingHandshake done = pending[completed];
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(completed));
            if (remote != nullptr)
                FillAddress(*remote, done.peer);
            tls.SetSsl(done.ssl);
            tls.SetStream(done.plain);
            tls.SetBlockOpt(false);
            return 0;
        }
        if (ended)
            return -1;
        watch.clear();
        int waitMs = -1;
        const std::uint64_t stepped = Bedrock::CTime::getCurrentMilliSecond();
        for (const PendingHandshake& p : pending) {
            watch.push_back(pollfd{p.plain->GetHandle(), p.events, 0});
            if (p.deadline != 0) {
                const int left = p.deadline > stepped ? static_cast<int>(p.deadline - stepped) : 0;
                waitMs = waitMs < 0 ? left : std::min(waitMs, left);
            }
        }
        const bool listening = pending.size() < kMaxPendingHandshakes;
        watch.push_back(pollfd{m_fd, static_cast<short>(listening ? POLLIN : 0), 0});
        const int ready = poll(watch.data(), watch.size(), waitMs);
        if (ready < 0 && errno != EINTR) {
            const int error = errno;
            WC_LOG_FUNC(Bedrock::LogError, "poll failed, fd[%d], error:%d, %s\n", m_fd, error, SockErrorText(error));
            return -1;
        }
        for (std::size_t i = 0; i < pending.size(); ++i)
            due[i] = ready > 0 && watch[i].revents != 0;
        if (ready > 0 && watch.back().revents != 0 && !TakeConnections(*m_data, m_fd, ctx, this))
            return -1;
        due.resize(pending.size(), 1);
    }
}

CSslStream* CSslAcceptor::Accept(CSockAddr* remote)
{
    auto* tls = new CSslStream;
    if (Accept(*tls, remote) != 0) {
        delete tls;
        return nullptr;
    }
    return tls;
}

} // namespace Wirecraft
} // namespace Varnak
