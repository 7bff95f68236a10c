#pragma once

// Certificate holder handed to the TLS and DTLS sockets: the own certificate
// and key, the chain sent after the certificate, and the CAs trusted when a
// peer's certificate is verified. Not copied; once handed to a socket it
// belongs to that socket.

#include <wirecraft/Export.h>

namespace Varnak {
namespace Wirecraft {

struct CertSubjectMsg {
    char country[4];
    char province[64];
    char city[64];
    char organization[64];
    char unit[64];
    char commonName[128];
    char reserved[128];
};

struct SSslX509;
class CSslStream;
struct SslX509Access;

class WIRECRAFT_API CSslX509 {
public:
    CSslX509();
    ~CSslX509();
    CSslX509(const CSslX509&) = delete;
    CSslX509& operator=(const CSslX509&) = delete;

    // 0; -1 the certificate cannot be read, -2 the key, -3 they do not match
    // (nothing is kept then).
    int SetCert(const char* certFile, const char* keyFile);
    // Appends one certificate to the chain sent after the own certificate.
    int SetCA(const char* file);
    // Appends every certificate of the file to the trusted CAs.
    int SetTrustCA(const char* file);
    // Orders the chain from the certificate's issuer upwards: 0 when it ends
    // with a self-signed certificate, else the linked count + 1; -1 without a
    // certificate, -2 without a chain. Flag 1 drops what could not be linked.
    int CheckCertificateChain(int flags);
    // 1 listed in the CRL file (DER or PEM), 0 not listed, -1 no certificate
    // or no CRL.
    int CheckCertIsRevoked(const char* crlFile);
    // The serial number's bytes (big-endian); `len` becomes their count; -2
    // when the buffer was smaller, -1 without a certificate.
    int GetCertSN(unsigned char* buf, int& len);
    // The subject's entries; the sum of their lengths, -1 when one is missing
    // early enough to make it negative or without a certificate.
    int GetCertSubjectMsg(CertSubjectMsg* msg);

private:
    friend class CSslStream;
    friend struct SslX509Access;
    // Takes over a certificate reference (the peer's).
    int SetCert(void* x509);

    SSslX509* m_data;
};

} // namespace Wirecraft
} // namespace Varnak
