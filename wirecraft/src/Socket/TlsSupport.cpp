/*
 * Common ground for TLS and DTLS over OpenSSL: it gives a context its trust, certificate and key,
 * wraps a descriptor in a custom BIO, sets the identity the server must prove, drives the
 * handshake and moves data. Socket calls run in the BIO's callbacks, whose retry flags come back
 * as SSL_ERROR_WANT_READ or SSL_ERROR_WANT_WRITE; the handshake and transfer functions turn those
 * into a wait or a "call again". The thread's OpenSSL error queue is shared state, so it is
 * emptied before a handshake step or transfer. Certificates belong in the context before
 * connections are made from it, because SSL_new copies its settings.
 */
#include "TlsSupport.h"

#include "Core/WirecraftLog.h"

#include <wirecraft/Sock.h>
#include <wirecraft/SslDgram.h>
#include <wirecraft/SslStream.h>

#include <bedrock/File.h>
#include <bedrock/Time.h>

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Varnak {
namespace Wirecraft {

// Each "!" entry removes a group for good, so nothing later in the string can bring it back. aNULL
// stands for suites without authentication, eNULL for those without encryption.
const char* const kDefaultCipherList = "ALL:!EXPORT:!LOW:!aNULL:!eNULL:!SSLv2:!DES:!RC4:!3DES";

CertHolder::~CertHolder()
{
    if (type != 0)
        delete object;
}

void CertHolder::Set(int newType, void* value)
{
    // Setting the object already held must not delete it; then only the type changes, and with it
    // the ownership.
    if (object != value && type != 0)
        delete object;
    type = newType;
    object = static_cast<CSslX509*>(value);
}

int SslMove(SSL* ssl, bool write, char* buf, unsigned len, int& code, int& error)
{
    // SSL_get_error also looks at this thread's error queue, so an entry left by an earlier call
    // could make a plain retry look like a failure.
    ERR_clear_error();
    // OpenSSL takes an int here. A longer request is cut to INT_MAX, and the caller learns from
    // the result how much was moved.
    const int length = len > INT_MAX ? INT_MAX : static_cast<int>(len);
    const int moved = write ? SSL_write(ssl, buf, length) : SSL_read(ssl, buf, length);
    if (moved > 0)
        return moved;
    // Saved at once, before another call can change errno.
    error = errno;
    code = SSL_get_error(ssl, moved);
    if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE)
        return 0;
    // Our BIO reports a full or empty socket as a retry; this is the rest.
    if (code == SSL_ERROR_SYSCALL && moved < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR))
        return 0;
    // The peer's orderly close ends here too, with SSL_ERROR_ZERO_RETURN in code, so a caller has
    // to look at code to tell it from a fault.
    return -1;
}

void NoteBufferedInput(SSL* ssl, CBufferedInput& note)
{
    // A TLS stream may hold part of a record still on its way, which is no
    // input yet; a datagram's records are whole.
    note.Set(SSL_pending(ssl) > 0 || (SSL_is_dtls(ssl) != 0 && SSL_has_pending(ssl) != 0));
}

// Finds the note by the socket's dynamic type; a socket that is neither a TLS stream nor a DTLS
// socket has none and gives null.
BufferedInputRef BufferedInputOf(CSock& sock)
{
    if (auto* stream = dynamic_cast<CSslStream*>(&sock))
        return StreamBufferedInput(*stream);
    if (auto* dgram = dynamic_cast<CSslDgram*>(&sock))
        return DgramBufferedInput(*dgram);
    return nullptr;
}

void LogSslErrors(const void* object, const char* what)
{
    // ERR_get_error takes the oldest entry off the queue and gives 0 once it is empty, which ends
    // the loop.
    while (const unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        WC_LOG_OBJ(object, Bedrock::LogWarn, "%s ERR_error_string:%s\n", what, text);
    }
}

namespace {

struct PassPhrase {
    const char* bytes;
    int length;
};

// OpenSSL calls this while it reads an encrypted key. The result is the phrase's length, so no
// terminating null is needed; -1 reports that there is no phrase to give.
int password_callback(char* buf, int size, int, void* userData)
{
    if (userData == nullptr)
        return -1;
    const auto* phrase = static_cast<const PassPhrase*>(userData);
    const int count = phrase->length < size ? phrase->length : size;
    std::memcpy(buf, phrase->bytes, static_cast<size_t>(count));
    return count;
}

// Both paths of the PEM directory, refused when they would not fit the
// 128 bytes callers have always been held to.
bool pemPaths(const std::string& dir, std::string& cert, std::string& key, const void* object)
{
    cert = dir + "/cacert.pem";
    key = dir + "/privkey.pem";
    // The key's path is one character longer than the certificate's, so testing it covers both.
    // "/privkey.pem" has 12 characters: a directory of 115 gives 127 and passes, one of 116 gives
    // 128 and is refused.
    if (key.size() < 128)
        return true;
    WC_LOG_OBJ(object, Bedrock::LogError, "PEM directory too long (%zu bytes, at most %d): %s\n", dir.size(),
               127 - static_cast<int>(std::strlen("/privkey.pem")), dir.c_str());
    return false;
}

// Applies the certificate object as its type flags ask: trusted CAs go to the context's store,
// then certificate, key and chain are installed. The context takes its own references or copies,
// so the object stays the holder of its data.
bool useObject(SSL_CTX* ctx, const CertificateSetup& setup, const void* object)
{
    SSslX509& data = SslX509Access::data(*setup.object);
    if ((setup.certType & SSL_CERT_TRUST) != 0) {
        X509_STORE* store = SSL_CTX_get_cert_store(ctx);
        // sk_X509_num gives -1 for a null stack, so an object without trusted CAs skips the loop.
        for (int i = 0; i < sk_X509_num(data.trusted); ++i)
            X509_STORE_add_cert(store, sk_X509_value(data.trusted, i));
    }
    if ((setup.certType & SSL_CERT_PRESENT) == 0)
        return true;
    if (SSL_CTX_use_certificate(ctx, data.cert) != 1) {
        WC_LOG_OBJ(object, Bedrock::LogError, "SSL_CTX_use_certificate failed, errno:%d, %s\n", errno,
                   SockErrorText(errno));
        return false;
    }
    if (SSL_CTX_use_PrivateKey(ctx, data.key) != 1) {
        WC_LOG_OBJ(object, Bedrock::LogError, "SSL_CTX_use_PrivateKey failed, errno:%d, %s\n", errno,
                   SockErrorText(errno));
        return false;
    }
    // Certificate and key were accepted one by one; this confirms that they form a pair.
    if (SSL_CTX_check_private_key(ctx) != 1) {
        WC_LOG_OBJ(object, Bedrock::LogError, "SSL_CTX_check_private_key failed, errno:%d, %s\n", errno,
                   SockErrorText(errno));
        return false;
    }
    for (int i = 0; i < sk_X509_num(data.chain); ++i) {
        // SSL_CTX_add_extra_chain_cert takes over the pointer without adding a reference, so it
        // gets a duplicate. When it fails the duplicate is still ours and is freed; X509_free
        // accepts null, which covers a failed X509_dup.
        X509* copy = X509_dup(sk_X509_value(data.chain, i));
        if (copy == nullptr || SSL_CTX_add_extra_chain_cert(ctx, copy) != 1) {
            X509_free(copy);
            return false;
        }
    }
    return true;
}

bool usePemDirectory(SSL_CTX* ctx, const CertificateSetup& setup, const void* object)
{
    std::string certPath;
    std::string keyPath;
    if (!pemPaths(setup.pemDir, certPath, keyPath, object))
        return false;
    // A client can connect without a certificate of its own, so unreadable files only give a
    // warning. A server goes on and fails at the loading below.
    if (setup.client &&
        (!Bedrock::CFile::access(certPath.c_str(), R_OK) || !Bedrock::CFile::access(keyPath.c_str(), R_OK))) {
        WC_LOG_OBJ(object, Bedrock::LogWarn, "cacert.pem or privkey.pem is inexistent!\n");
        return true;
    }
    if (SSL_CTX_use_certificate_chain_file(ctx, certPath.c_str()) != 1) {
        WC_LOG_OBJ(object, Bedrock::LogError, "SSL_CTX_use_certificate_chain_file failed\n");
        return false;
    }
    // The pass phrase lives only for the key's loading; it is never logged.
    PassPhrase phrase{setup.passPhrase.data(), static_cast<int>(setup.passPhrase.size())};
    SSL_CTX_set_default_passwd_cb(ctx, password_callback);
    SSL_CTX_set_default_passwd_cb_userdata(ctx, &phrase);
    const bool loaded = SSL_CTX_use_PrivateKey_file(ctx, keyPath.c_str(), SSL_FILETYPE_PEM) == 1;
    // The callback data points to a local variable, so both settings must be cleared before this
    // function returns, whether or not the key loaded.
    SSL_CTX_set_default_passwd_cb(ctx, nullptr);
    SSL_CTX_set_default_passwd_cb_userdata(ctx, nullptr);
    if (!loaded) {
        WC_LOG_OBJ(object, Bedrock::LogError, "SSL_CTX_use_PrivateKey_file failed\n");
        return false;
    }
    if (SSL_CTX_check_private_key(ctx) != 1) {
        WC_LOG_OBJ(object, Bedrock::LogError, "SSL_CTX_check_private_key failed\n");
        return false;
    }
    return true;
}

} // namespace

bool SetupCertificates(SSL_CTX* ctx, const CertificateSetup& setup, const void* object)
{
    const bool objectTrust = setup.object != nullptr && (setup.certType & SSL_CERT_TRUST) != 0;
    if (setup.client) {
        // A client always checks the server; without CAs of its own it trusts
        // the system's.
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
        if (!objectTrust)
            SSL_CTX_set_default_verify_paths(ctx);
    } else if (objectTrust || setup.requirePeer) {
        // The client's certificate must chain to the object's trusted CAs.
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT | SSL_VERIFY_CLIENT_ONCE, nullptr);
    }
    // The object comes first and the PEM directory fills in only when the object presents no
    // certificate. With type 1 (trust) the CAs come from the object and the certificate from the
    // directory; with type 3 the directory is ignored.
    bool ok = setup.object == nullptr || useObject(ctx, setup, object);
    if (ok && !setup.pemDir.empty() && (setup.object == nullptr || (setup.certType & SSL_CERT_PRESENT) == 0))
        ok = usePemDirectory(ctx, setup, object);
    if (!ok)
        LogSslErrors(object, "certificate set-up:");
    return ok;
}

namespace {

int bioWrite(BIO* bio, const char* data, int length)
{
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    // A retry flag left from an earlier call would make a real error look like a full socket.
    BIO_clear_retry_flags(bio);
    const ssize_t sent = send(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_write(bio);
    return static_cast<int>(sent);
}

int bioRead(BIO* bio, char* data, int length)
{
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    BIO_clear_retry_flags(bio);
    const ssize_t received = recv(fd, data, static_cast<size_t>(length), 0);
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_read(bio);
    // Remembered for BIO_CTRL_EOF, by which OpenSSL can tell that the peer closed the connection
    // from other results of a read.
    if (received == 0)
        BIO_set_flags(bio, BIO_FLAGS_IN_EOF);
    return static_cast<int>(received);
}

int bioPuts(BIO* bio, const char* text)
{
    return bioWrite(bio, text, static_cast<int>(std::strlen(text)));
}

// Answers the few control commands this BIO supports; others get 0, which means unsupported.
long bioCtrl(BIO* bio, int command, long, void* pointer)
{
    switch (command) {
    case BIO_C_GET_FD:
        if (pointer != nullptr)
            *static_cast<int*>(pointer) = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
        return static_cast<long>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    // Nothing is buffered here, but OpenSSL flushes after writing handshake messages and takes a
    // result of 0 or less for a failure.
    case BIO_CTRL_FLUSH:
        return 1;
    case BIO_CTRL_EOF:
        return BIO_test_flags(bio, BIO_FLAGS_IN_EOF) != 0 ? 1 : 0;
    default:
        return 0;
    }
}

BIO_METHOD* socketMethod()
{
    // Built once, on first use, and kept for the life of the process, since every BIO made from it
    // points to it. The descriptor type bit lets SSL_get_fd find this BIO and ask it for the
    // descriptor.
    static BIO_METHOD* method = [] {
        BIO_METHOD* made =
            BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR, "Wirecraft socket");
        BIO_meth_set_write(made, bioWrite);
        BIO_meth_set_read(made, bioRead);
        BIO_meth_set_puts(made, bioPuts);
        BIO_meth_set_ctrl(made, bioCtrl);
        return made;
    }();
    return method;
}

} // namespace

// The descriptor is kept by value in the BIO's data pointer. No destroy callback is set, so
// freeing the BIO does not close the descriptor; that stays with the caller.
BIO* NewSocketBio(int fd)
{
    BIO* bio = BIO_new(socketMethod());
    if (bio == nullptr)
        return nullptr;
    BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(fd)));
    // Until init is set, BIO_read and BIO_write refuse to work.
    BIO_set_init(bio, 1);
    return bio;
}

bool SetExpectedPeer(SSL* ssl, const std::string& name, const std::string& peerAddress, const void* object)
{
    const std::string& expected = name.empty() ? peerAddress : name;
    unsigned char probe[sizeof(in6_addr)];
    // An address is compared with the certificate's IP entries and a host name with its DNS
    // entries, so the text's form decides which check is set. The probe buffer has the IPv6 size,
    // which also holds an IPv4 address.
    const bool isAddress =
        inet_pton(AF_INET, expected.c_str(), probe) == 1 || inet_pton(AF_INET6, expected.c_str(), probe) == 1;
    if (isAddress)
        return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), expected.c_str()) == 1;
    // An empty name would clear OpenSSL's host check and let any valid certificate pass, so it is
    // refused.
    if (expected.empty())
        return false;
    // Only a host name given by the caller goes out as the server name.
    if (!name.empty() && SSL_set_tlsext_host_name(ssl, name.c_str()) != 1)
        WC_LOG_OBJ(object, Bedrock::LogWarn, "Unable to set TLS servername extension.\n");
    return SSL_set1_host(ssl, expected.c_str()) == 1;
}

int StepHandshake(SSL* ssl, bool server, short* events)
{
    ERR_clear_error();
    const int result = server ? SSL_accept(ssl) : SSL_connect(ssl);
    if (result == 1)
        return 0;
    // SSL_get_error gives no 0 for a failed step, and its codes are positive, so they cannot be
    // mistaken for the 0 and -1 of this function's other results.
    const int error = SSL_get_error(ssl, result);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
        return error;
    *events = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
    return -1;
}

int RunHandshake(SSL* ssl, int fd, bool server, int limitMs)
{
    const std::uint64_t start = Bedrock::CTime::getCurrentMilliSecond();
    for (;;) {
        short events = 0;
        const int step = StepHandshake(ssl, server, &events);
        if (step >= 0)
            return step;
        int waitMs = -1;
        if (limitMs > 0) {
            // The time spent is taken from the start on each round, so the limit covers the whole
            // handshake and not each wait. With a limit of 5000 and 1200 spent, poll may wait
            // 3800.
            const std::uint64_t spent = Bedrock::CTime::getCurrentMilliSecond() - start;
            if (spent >= static_cast<std::uint64_t>(limitMs)) {
                errno = ETIMEDOUT;
                return SSL_ERROR_SYSCALL;
            }
            waitMs = limitMs - static_cast<int>(spent);
        }
        // DTLS resends its flight when its own timer runs out.
        timeval dtlsLeft{};
        const bool dtlsTimer = SSL_is_dtls(ssl) && DTLSv1_get_timeout(ssl, &dtlsLeft) == 1;
        if (dtlsTimer) {
            // Microseconds are rounded up: 1 s and 200 us give 1001 ms. Rounded down, poll could
            // return just before the timer is due and the loop would spin with waits of 0.
            const long timerMs = dtlsLeft.tv_sec * 1000 + (dtlsLeft.tv_usec + 999) / 1000;
            if (waitMs < 0 || timerMs < waitMs)
                waitMs = static_cast<int>(timerMs);
        }
        pollfd watch{fd, events, 0};
        const int ready = poll(&watch, 1, waitMs);
        // An interrupted poll goes round again, with the time left worked out anew.
        if (ready < 0 && errno != EINTR)
            return SSL_ERROR_SYSCALL;
        // The wait may also have ended at the overall limit; DTLSv1_handle_timeout does nothing
        // when its timer is not yet due, so calling it then is harmless.
        if (ready == 0 && dtlsTimer && DTLSv1_handle_timeout(ssl) < 0)
            return SSL_ERROR_SSL;
    }
}

// Text and port are left untouched when the family is neither IPv4 nor IPv6. The port is given in
// host byte order.
bool AddressTextOf(const sockaddr_storage& form, std::string& text, int& port)
{
    char buffer[INET6_ADDRSTRLEN] = {};
    if (form.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(form);
        inet_ntop(AF_INET, &v4.sin_addr, buffer, sizeof buffer);
        port = ntohs(v4.sin_port);
    } else if (form.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(form);
        inet_ntop(AF_INET6, &v6.sin6_addr, buffer, sizeof buffer);
        port = ntohs(v6.sin6_port);
    } else {
        return false;
    }
    text = buffer;
    return true;
}

bool PeerText(int fd, std::string& text, int& port)
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && AddressTextOf(peer, text, port);
}

std::string OptionText(const void* value, int len)
{
    if (value == nullptr)
        return std::string();
    const char* text = static_cast<const char*>(value);
    // A negative length means null-terminated text. Otherwise exactly that many bytes are taken,
    // embedded nulls included.
    return len < 0 ? std::string(text) : std::string(text, static_cast<size_t>(len));
}

} // namespace Wirecraft
} // namespace Varnak
