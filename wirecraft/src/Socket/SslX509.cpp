/*
 * Loads X.509 certificates, a private key and CA certificates from PEM files into one object that
 * owns them, and answers questions about the certificate it holds. The setters fill four slots:
 * certificate, key, chain and trusted set. The chain check, the CRL lookup and the serial and
 * subject getters work on the held certificate and return -1 while there is none. OpenSSL's error
 * queue is emptied after failed reads, since leftovers on the thread could make a later
 * SSL_get_error misreport an unrelated connection.
 */
#include "TlsSupport.h"

#include "Core/WirecraftLog.h"

#include <wirecraft/Sock.h>

#include <openssl/err.h>
#include <openssl/pem.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Varnak {
namespace Wirecraft {

namespace {

// "%s" with errno in the messages shows the last error and its text.
#define X509_LOG(level, format, ...)                                                                       \
    WC_LOG_THIS(level, "%s " format, ::Varnak::Wirecraft::Detail::QualifiedName(__PRETTY_FUNCTION__).text, \
                ##__VA_ARGS__)

// A null path gives a null BIO, so callers handle it like a file that cannot be opened.
BIO* openFile(const char* path)
{
    return path != nullptr ? BIO_new_file(path, "r") : nullptr;
}

} // namespace

// Both stacks start empty rather than null, so the setters can push at once and the chain check
// can count them.
CSslX509::CSslX509() : m_data(new SSslX509)
{
    m_data->chain = sk_X509_new_null();
    m_data->trusted = sk_X509_new_null();
}

// The stacks own their certificates: sk_X509_pop_free releases each element and then the stack.
// The OpenSSL free functions accept null, so an object that was never filled needs no special
// case.
CSslX509::~CSslX509()
{
    sk_X509_pop_free(m_data->chain, X509_free);
    sk_X509_pop_free(m_data->trusted, X509_free);
    EVP_PKEY_free(m_data->key);
    X509_free(m_data->cert);
    delete m_data;
}

// One PEM certificate from a file; null (logged for `object`) when there is none.
static X509* readCertificate(const void* object, const char* path)
{
    BIO* bio = openFile(path);
    if (bio == nullptr) {
        // Copied first, because the calls made for the log line may change errno.
        const int error = errno;
        WC_LOG_OBJ(object, Bedrock::LogError, "CSslX509 Read the certificate file[%s]failed! errno:%d, %s\n",
                      path != nullptr ? path : "", error, SockErrorText(error));
        ERR_clear_error();
        return nullptr;
    }
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (cert == nullptr) {
        WC_LOG_OBJ(object, Bedrock::LogError, "CSslX509 Get x509 from certificate file failed! errno:%d, %s\n",
                      errno, SockErrorText(errno));
        ERR_clear_error();
    }
    return cert;
}

// Returns -1 for the certificate file, -2 for the key file and -3 when the two do not belong
// together. The old pair is dropped before anything is read, so after a failure the object holds
// neither; the new pair is stored only once it has passed the match.
int CSslX509::SetCert(const char* certFile, const char* keyFile)
{
    X509_free(m_data->cert);
    m_data->cert = nullptr;
    EVP_PKEY_free(m_data->key);
    m_data->key = nullptr;
    X509* cert = readCertificate(this, certFile);
    if (cert == nullptr)
        return -1;
    BIO* bio = openFile(keyFile);
    // No pass phrase callback: an empty pass phrase is tried, never a prompt.
    EVP_PKEY* key = bio != nullptr ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, const_cast<char*>("")) : nullptr;
    BIO_free(bio);
    if (key == nullptr) {
        X509_LOG(Bedrock::LogError, "Get key from key file failed! errno:%d, %s\n", errno, SockErrorText(errno));
        ERR_clear_error();
        X509_free(cert);
        return -2;
    }
    if (X509_check_private_key(cert, key) != 1) {
        X509_LOG(Bedrock::LogError, "CERT and KEY does not match!\n");
        ERR_clear_error();
        X509_free(cert);
        EVP_PKEY_free(key);
        return -3;
    }
    m_data->cert = cert;
    m_data->key = key;
    return 0;
}

// Takes over the caller's reference without adding one: CSslStream::GetPeerCert hands in what
// SSL_get1_peer_certificate returned and does not free it. The key and both stacks stay as they
// are.
int CSslX509::SetCert(void* x509)
{
    X509_free(m_data->cert);
    m_data->cert = static_cast<X509*>(x509);
    return 0;
}

// Appends the first certificate of the file only, so a chain needs one call per issuer. The order
// of calls does not matter to CheckCertificateChain, which sorts the stack.
int CSslX509::SetCA(const char* file)
{
    X509* cert = readCertificate(this, file);
    if (cert == nullptr)
        return -1;
    sk_X509_push(m_data->chain, cert);
    return 0;
}

int CSslX509::SetTrustCA(const char* file)
{
    BIO* bio = openFile(file);
    if (bio == nullptr) {
        const int error = errno;
        X509_LOG(Bedrock::LogError, "Read the certificate file[%s]failed! errno:%d, %s\n", file != nullptr ? file : "",
                 error, SockErrorText(error));
        ERR_clear_error();
        return -1;
    }
    int count = 0;
    // Reads until no further certificate can be parsed, so a bundle is taken in whole. The count
    // goes only to the log: the result is 0 even when nothing was read.
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        sk_X509_push(m_data->trusted, cert);
        ++count;
    }
    ERR_clear_error(); // the end of the file
    BIO_free(bio);
    X509_LOG(Bedrock::LogInfo, "Get [%d] x509 from certificate file [%s]! errno:%d, %s\n", count, file, errno,
             SockErrorText(errno));
    return 0;
}

// Sorts the chain in place so that each entry is the issuer of the one before, starting from the
// held certificate; links are judged by names alone. Returns 0 when the last link is self-issued,
// otherwise the number of linked certificates including the held one, -2 for an empty chain. With
// a certificate issued by B and the stack [Root, B], B moves to the front, Root follows, and the
// result is 0; with [B] alone it is 2.
int CSslX509::CheckCertificateChain(int flags)
{
    if (m_data->cert == nullptr)
        return -1;
    STACK_OF(X509)* chain = m_data->chain;
    const int length = sk_X509_num(chain);
    if (length == 0)
        return -2;
    const X509_NAME* name = X509_get_issuer_name(m_data->cert);
    int i = 0;
    // Entries before i are already linked, and name is the issuer wanted at position i.
    for (; i < sk_X509_num(chain); ++i) {
        if (X509_NAME_cmp(X509_get_subject_name(sk_X509_value(chain, i)), name) != 0) {
            int found = -1;
            for (int j = i + 1; j < sk_X509_num(chain) && found < 0; ++j)
                if (X509_NAME_cmp(X509_get_subject_name(sk_X509_value(chain, j)), name) == 0)
                    found = j;
            if (found < 0)
                break;
            // sk_X509_delete only unlinks the element, so ownership passes back with the insert.
            // As found is greater than i, the linked part keeps its positions.
            X509* moved = sk_X509_delete(chain, found);
            sk_X509_insert(chain, moved, i);
        }
        name = X509_get_issuer_name(sk_X509_value(chain, i));
    }
    // Bit 0 of flags discards the entries that found no place. If nothing linked, this empties the
    // chain, and a second call returns -2.
    if ((flags & 1) != 0)
        while (sk_X509_num(chain) > i)
            X509_free(sk_X509_pop(chain));
    if (i == 0)
        return 1;
    X509* last = sk_X509_value(chain, i - 1);
    return X509_NAME_cmp(X509_get_subject_name(last), X509_get_issuer_name(last)) == 0 ? 0 : i + 1;
}

// Returns 1 when the CRL lists the certificate, 0 when it does not, and -1 when there is no
// certificate or no readable CRL; callers must keep -1 apart from 0.
int CSslX509::CheckCertIsRevoked(const char* crlFile)
{
    if (m_data->cert == nullptr)
        return -1;
    FILE* file = crlFile != nullptr ? std::fopen(crlFile, "rb") : nullptr;
    if (file == nullptr) {
        const int error = errno;
        X509_LOG(Bedrock::LogError, "Open CRL file %s failed. errno:%d, %s\n", crlFile != nullptr ? crlFile : "", error,
                 SockErrorText(error));
        return -1;
    }
    X509_CRL* crl = d2i_X509_CRL_fp(file, nullptr);
    if (crl == nullptr) {
        // The DER attempt has consumed input, so the PEM attempt must start again from the
        // beginning.
        std::rewind(file);
        crl = PEM_read_X509_CRL(file, nullptr, nullptr, nullptr);
        X509_LOG(Bedrock::LogInfo, "Read CRL file from pem format. crlst addr = %p, errno:%d, %s\n",
                 static_cast<void*>(crl), errno, SockErrorText(errno));
    }
    std::fclose(file);
    ERR_clear_error();
    if (crl == nullptr) {
        X509_LOG(Bedrock::LogError, "CRL file is neither DER format nor PEM format.\n");
        return -1;
    }
    X509_REVOKED* entry = nullptr;
    const int listed = X509_CRL_get0_by_cert(crl, &entry, m_data->cert);
    X509_CRL_free(crl);
    // X509_CRL_get0_by_cert can also return 2, for an entry marked removeFromCRL; that counts as
    // not revoked. The entry belongs to the freed CRL and must not be used here.
    return listed == 1 ? 1 : 0;
}

// On entry len is the room in buf, on return the length of the serial, even when the result is -2.
// A null buf therefore asks for the size: a 20-byte serial offered 8 bytes gives -2 and len 20.
int CSslX509::GetCertSN(unsigned char* buf, int& len)
{
    if (m_data->cert == nullptr)
        return -1;
    const ASN1_INTEGER* serial = X509_get0_serialNumber(m_data->cert);
    const int length = ASN1_STRING_length(serial);
    const int given = len;
    len = length;
    if (given < length || buf == nullptr)
        return -2;
    std::memcpy(buf, ASN1_STRING_get0_data(serial), static_cast<size_t>(length));
    return 0;
}

int CSslX509::GetCertSubjectMsg(CertSubjectMsg* msg)
{
    if (m_data->cert == nullptr || msg == nullptr)
        return -1;
    X509_NAME* subject = X509_get_subject_name(m_data->cert);
    if (subject == nullptr)
        return -1;
    // Attributes missing from the subject are left as empty strings.
    std::memset(msg, 0, sizeof *msg);
    struct Entry {
        int nid;
        char* field;
        size_t size;
    };
    const Entry entries[] = {
        {NID_countryName, msg->country, sizeof msg->country},
        {NID_stateOrProvinceName, msg->province, sizeof msg->province},
        {NID_localityName, msg->city, sizeof msg->city},
        {NID_organizationName, msg->organization, sizeof msg->organization},
        {NID_organizationalUnitName, msg->unit, sizeof msg->unit},
        {NID_commonName, msg->commonName, sizeof msg->commonName},
    };
    int sum = 0;
    for (const Entry& entry : entries) {
        char text[256] = {};
        const int length = X509_NAME_get_text_by_NID(subject, entry.nid, text, sizeof text);
        if (length > 0) {
            // Longer text is cut to fit the field; strncpy writes no terminator then, hence the
            // next line.
            std::strncpy(entry.field, text, entry.size - 1);
            entry.field[entry.size - 1] = '\0';
        }
        sum += length;
        if (sum < 0)
            return -1;
    }
    return sum;
}

} // namespace Wirecraft
} // namespace Varnak
