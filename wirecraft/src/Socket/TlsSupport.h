#pragma once

// What the TLS stream, the TLS acceptor and the DTLS socket share: the
// certificate object's insides, context set-up from it or from a PEM
// directory, our socket BIO, the handshake driver and the error queue's log.

#include "Core/BufferedInput.h"

#include <wirecraft/SslX509.h>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <sys/socket.h>

#include <string>

namespace Varnak {
namespace Wirecraft {

class CSslDgram;
class CSslStream;

struct SSslX509 {
    X509* cert = nullptr;
    EVP_PKEY* key = nullptr;
    STACK_OF(X509) * chain = nullptr;
    STACK_OF(X509) * trusted = nullptr;
};

struct SslX509Access {
    static SSslX509& data(CSslX509& object) { return *object.m_data; }
};

// Certificate type flags of option 1.
enum SslCertFlags : int {
    SSL_CERT_TRUST = 1,   // trust the object's CAs and verify the peer
    SSL_CERT_PRESENT = 2, // present the object's certificate
};

extern const char* const kDefaultCipherList;

// The certificate object of a socket's option 1: owned, and deleted with the
// socket or when replaced, unless its type is 0.
struct CertHolder {
    int type = 0;
    CSslX509* object = nullptr;
    CertHolder() = default;
    CertHolder(const CertHolder&) = delete;
    CertHolder& operator=(const CertHolder&) = delete;
    ~CertHolder();
    void Set(int newType, void* value);
};

// One SSL_write (or SSL_read): the bytes moved, 0 when OpenSSL asks to be
// called again, -1 on failure with `code` (SSL_get_error) and `error` (errno)
// for the caller's message.
int SslMove(SSL* ssl, bool write, char* buf, unsigned len, int& code, int& error);
// After a read: whether the connection still holds input (decrypted bytes of
// a TLS record; for DTLS also whole records read ahead with their datagram).
void NoteBufferedInput(SSL* ssl, CBufferedInput& note);
// The notes of the two kinds of connection (kept with their private data).
BufferedInputRef StreamBufferedInput(CSslStream& stream);
BufferedInputRef DgramBufferedInput(CSslDgram& dgram);

// The inputs of a context's certificate set-up.
struct CertificateSetup {
    CSslX509* object = nullptr;
    int certType = 0;
    std::string pemDir;       // empty: none
    std::string passPhrase;   // empty: none
    bool requirePeer = false; // a server asking for the client's certificate
    bool client = false;      // a client verifies the server
};

// Trust, own certificate and key of a new context; false (logged for
// `object`) when something is refused. A client verifies the server with the
// object's trusted CAs, else the system's; a server that requires a client
// certificate verifies it with the object's trusted CAs.
bool SetupCertificates(SSL_CTX* ctx, const CertificateSetup& setup, const void* object);

// Our BIO over a socket: sends with MSG_NOSIGNAL, so a closed peer is an error
// and never a signal.
BIO* NewSocketBio(int fd);

// Verification of the server's name: `name` when given (a host name, sent as
// the server name too, or an address text), else `peerAddress`. A refused
// server name is logged for `object`.
bool SetExpectedPeer(SSL* ssl, const std::string& name, const std::string& peerAddress, const void* object);

// Runs SSL_connect or SSL_accept on a non-blocking descriptor, waiting with
// poll; `limitMs` bounds the whole handshake (0 or less: none). DTLS
// retransmits on its own timer. 0 done, else the SSL_get_error code (or
// SSL_ERROR_SYSCALL with errno ETIMEDOUT when the limit passed).
int RunHandshake(SSL* ssl, int fd, bool server, int limitMs);

// One step of SSL_connect or SSL_accept without waiting: 0 done, -1 waiting
// for `*events` (POLLIN or POLLOUT) on the descriptor, else the
// SSL_get_error code.
int StepHandshake(SSL* ssl, bool server, short* events);

// Logs every queued OpenSSL error at level 3 after `what` and empties the
// queue.
void LogSslErrors(const void* object, const char* what);

// The numeric text and port of an IPv4 or IPv6 address; false for any other
// family.
bool AddressTextOf(const sockaddr_storage& form, std::string& text, int& port);

// The numeric text and port of a socket's peer; false without one.
bool PeerText(int fd, std::string& text, int& port);

// Copies a text option into an owned string; null gives an empty one.
std::string OptionText(const void* value, int len);

} // namespace Wirecraft
} // namespace Varnak
