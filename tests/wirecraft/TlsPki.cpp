/*
 * Builds a small set of test certificates, keys and revocation lists on first use and hands out
 * their paths. Pki() creates one static Holder whose build() makes every certificate in memory
 * through make(), writes them out as files in a fresh temporary folder and then frees the OpenSSL
 * objects. Issuers have to be made before the certificates they sign, and the folder has to exist
 * before any path is formed. The Holder's destructor removes the folder when the program exits, so
 * the returned paths hold until then.
 */
#include "TlsPki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace WirecraftTest {

namespace {

// A certificate with its private key, as raw OpenSSL pointers. There is no destructor and copies
// share the objects, so build() frees each pair once, at its end.
struct Made {
    X509* cert = nullptr;
    EVP_PKEY* key = nullptr;
};

// What make() needs to know about one certificate. Members left out of a braced list keep these
// defaults: the client gives no ca or altNames, so it is an end certificate without alternative
// names, valid from yesterday for 30 days ahead.
struct Spec {
    std::vector<std::pair<const char*, const char*>> subject; // field, value
    // Big-endian bytes of the serial number: {0x01, 0x02} would be 258.
    std::vector<unsigned char> serial{0x01};
    // Both limits are whole days counted from now, so -30 and -1 describe a certificate that ended
    // yesterday.
    long notBeforeDays = -1;
    long notAfterDays = 30;
    bool ca = false;
    const char* altNames = nullptr; // "DNS:localhost,IP:127.0.0.1"
};

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

// Makes a fresh P-256 key and a certificate for it. With an issuer, the issuer's name and key are
// used for signing; with null the certificate signs itself. The caller owns both returned objects.
Made make(const Spec& spec, const Made* issuer)
{
    Made made;
    made.key = EVP_EC_gen("P-256");
    check(made.key != nullptr, "key");
    made.cert = X509_new();
    // X.509 counts versions from zero, so 2 means version 3, the one that allows the extensions
    // added below.
    X509_set_version(made.cert, 2);
    BIGNUM* serial = BN_bin2bn(spec.serial.data(), static_cast<int>(spec.serial.size()), nullptr);
    BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(made.cert));
    BN_free(serial);
    // A null base time means the current time, to which the days are added.
    X509_time_adj_ex(X509_getm_notBefore(made.cert), static_cast<int>(spec.notBeforeDays), 0, nullptr);
    X509_time_adj_ex(X509_getm_notAfter(made.cert), static_cast<int>(spec.notAfterDays), 0, nullptr);
    X509_NAME* name = X509_get_subject_name(made.cert);
    for (const auto& field : spec.subject)
        X509_NAME_add_entry_by_txt(name, field.first, MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(field.second), -1, -1, 0);
    // The name is copied here, so the subject must be complete by now; a self-signed certificate
    // would otherwise carry an unfinished issuer name.
    X509_set_issuer_name(made.cert, issuer != nullptr ? X509_get_subject_name(issuer->cert) : name);
    X509_set_pubkey(made.cert, made.key);
    X509V3_CTX context;
    // The context tells the extension code where to look: "hash" reads the subject's public key,
    // which is why the key is set first, and "keyid" reads the issuer's subject key identifier,
    // which make() gave the issuer earlier.
    X509V3_set_ctx(&context, issuer != nullptr ? issuer->cert : made.cert, made.cert, nullptr, nullptr, 0);
    auto extend = [&](int nid, const char* value) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        check(extension != nullptr, value);
        // X509_add_ext stores a copy, so the extension made here still has to be freed.
        X509_add_ext(made.cert, extension, -1);
        X509_EXTENSION_free(extension);
    };
    extend(NID_basic_constraints, spec.ca ? "critical,CA:TRUE" : "CA:FALSE");
    extend(NID_subject_key_identifier, "hash");
    if (issuer != nullptr)
        extend(NID_authority_key_identifier, "keyid");
    // An issuer needs keyCertSign to sign the certificates below it and cRLSign for the list that
    // writeCrl() signs with the root.
    if (spec.ca)
        extend(NID_key_usage, "critical,keyCertSign,cRLSign");
    if (spec.altNames != nullptr)
        extend(NID_subject_alt_name, spec.altNames);
    // Signing comes last because the signature covers all the fields and extensions set above.
    // X509_sign returns the signature's size, or 0 on failure.
    check(X509_sign(made.cert, issuer != nullptr ? issuer->key : made.key, EVP_sha256()) > 0, "sign");
    return made;
}

// Writes the certificates one after another in the order given. A chain file therefore lists the
// end certificate first and then its issuer.
void writeCert(const std::string& path, std::initializer_list<X509*> certs)
{
    FILE* file = std::fopen(path.c_str(), "w");
    check(file != nullptr, path.c_str());
    for (X509* cert : certs)
        PEM_write_X509(file, cert);
    std::fclose(file);
}

void writeKey(const std::string& path, EVP_PKEY* key, const std::string& passPhrase = std::string())
{
    FILE* file = std::fopen(path.c_str(), "w");
    check(file != nullptr, path.c_str());
    // An empty pass phrase writes the key unencrypted.
    if (passPhrase.empty())
        PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
    else
        PEM_write_PrivateKey(file, key, EVP_aes_128_cbc(), nullptr, 0, nullptr, const_cast<char*>(passPhrase.c_str()));
    std::fclose(file);
}

// Writes one revocation list, signed by the issuer and naming a single revoked serial, in DER and
// in PEM. Both crl paths in pki must be set before the call.
void writeCrl(const TlsPki& pki, const Made& issuer, X509* revoked)
{
    X509_CRL* crl = X509_CRL_new();
    // Counted from zero as for certificates: 1 means version 2.
    X509_CRL_set_version(crl, 1);
    X509_CRL_set_issuer_name(crl, X509_get_subject_name(issuer.cert));
    ASN1_TIME* now = X509_time_adj_ex(nullptr, 0, 0, nullptr);
    X509_CRL_set1_lastUpdate(crl, now);
    X509_REVOKED* entry = X509_REVOKED_new();
    X509_REVOKED_set_serialNumber(entry, X509_get_serialNumber(revoked));
    X509_REVOKED_set_revocationDate(entry, now);
    // The list takes ownership of the entry, so it is freed along with crl and not by itself. The
    // date was copied into both places, which is why now is freed separately.
    X509_CRL_add0_revoked(crl, entry);
    X509_CRL_sort(crl);
    X509_CRL_sign(crl, issuer.key, EVP_sha256());
    ASN1_TIME_free(now);
    FILE* der = std::fopen(pki.crlDer.c_str(), "wb");
    i2d_X509_CRL_fp(der, crl);
    std::fclose(der);
    FILE* pem = std::fopen(pki.crlPem.c_str(), "w");
    PEM_write_X509_CRL(pem, crl);
    std::fclose(pem);
    X509_CRL_free(crl);
}

// Shared by the server, expired, self-signed and foreign certificates. Their names all match
// localhost, so a refusal of one of the last three has to come from something other than the name.
const char* kServerNames = "DNS:localhost,IP:127.0.0.1,IP:::1";

TlsPki build()
{
    TlsPki pki;
    std::string base =
        std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") + "/wirecraft-pki-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated copy
    // of the template.
    std::vector<char> name(base.begin(), base.end());
    name.push_back('\0');
    check(mkdtemp(name.data()) != nullptr, "temporary folder");
    pki.dir = name.data();
    // Reads pki.dir at each call, so it is usable from here on, once the folder's name is known.
    auto at = [&](const char* file) { return pki.dir + "/" + file; };

    Made ca = make({{{"C", "CN"}, {"O", "Velmora Test"}, {"CN", "Velmora Test Root"}}, {0x10}, -1, 365, true}, nullptr);
    Made inter =
        make({{{"C", "CN"}, {"O", "Velmora Test"}, {"CN", "Velmora Test Intermediate"}}, {0x11}, -1, 365, true}, &ca);
    Made server = make({{{"C", "CN"},
                         {"ST", "Zhejiang"},
                         {"L", "Hangzhou"},
                         {"O", "Velmora Test"},
                         {"OU", "Wall"},
                         {"CN", "localhost"}},
                        {0x20},
                        -1,
                        30,
                        false,
                        kServerNames},
                       &inter);
    Made client = make({{{"C", "CN"}, {"O", "Velmora Test"}, {"CN", "operator"}}, {0x21}, -1, 30}, &inter);
    Made expired =
        make({{{"C", "CN"}, {"O", "Velmora Test"}, {"CN", "localhost"}}, {0x22}, -30, -1, false, kServerNames}, &ca);
    Made selfSigned = make({{{"C", "CN"}, {"CN", "localhost"}}, {0x23}, -1, 30, false, kServerNames}, nullptr);
    Made wrongName =
        make({{{"C", "CN"}, {"CN", "other.example"}}, {0x24}, -1, 30, false, "DNS:other.example,IP:192.0.2.7"}, &ca);
    Made foreignCa = make({{{"C", "CN"}, {"O", "Stranger"}, {"CN", "Stranger Root"}}, {0x30}, -1, 365, true}, nullptr);
    Made foreign =
        make({{{"C", "CN"}, {"O", "Stranger"}, {"CN", "localhost"}}, {0x31}, -1, 30, false, kServerNames}, &foreignCa);
    Made foreignClient = make({{{"C", "CN"}, {"O", "Stranger"}, {"CN", "operator"}}, {0x32}, -1, 30}, &foreignCa);
    // Nine bytes make a serial of 0x010203040506070809, one byte more than a 64-bit integer can
    // hold.
    Made serial9 = make(
        {{{"C", "CN"}, {"O", "Velmora Test"}, {"CN", "nine"}}, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09}},
        &ca);
    Made noCountry = make({{{"O", "Velmora Test"}, {"CN", "nowhere"}}, {0x25}}, &ca);

    pki.caCert = at("ca.pem");
    writeCert(pki.caCert, {ca.cert});
    pki.interCert = at("inter.pem");
    writeCert(pki.interCert, {inter.cert});
    pki.serverCert = at("server.pem");
    writeCert(pki.serverCert, {server.cert});
    pki.serverKey = at("server.key");
    writeKey(pki.serverKey, server.key);
    pki.serverChain = at("server-chain.pem");
    writeCert(pki.serverChain, {server.cert, inter.cert});
    pki.clientCert = at("client.pem");
    writeCert(pki.clientCert, {client.cert});
    pki.clientKey = at("client.key");
    writeKey(pki.clientKey, client.key);
    pki.clientChain = at("client-chain.pem");
    writeCert(pki.clientChain, {client.cert, inter.cert});
    pki.expiredCert = at("expired.pem");
    writeCert(pki.expiredCert, {expired.cert});
    pki.expiredKey = at("expired.key");
    writeKey(pki.expiredKey, expired.key);
    pki.selfSignedCert = at("self.pem");
    writeCert(pki.selfSignedCert, {selfSigned.cert});
    pki.selfSignedKey = at("self.key");
    writeKey(pki.selfSignedKey, selfSigned.key);
    pki.wrongNameCert = at("wrongname.pem");
    writeCert(pki.wrongNameCert, {wrongName.cert});
    pki.wrongNameKey = at("wrongname.key");
    writeKey(pki.wrongNameKey, wrongName.key);
    pki.foreignCaCert = at("foreign-ca.pem");
    writeCert(pki.foreignCaCert, {foreignCa.cert});
    pki.foreignCert = at("foreign.pem");
    writeCert(pki.foreignCert, {foreign.cert});
    pki.foreignKey = at("foreign.key");
    writeKey(pki.foreignKey, foreign.key);
    pki.foreignClientCert = at("foreign-client.pem");
    writeCert(pki.foreignClientCert, {foreignClient.cert});
    pki.foreignClientKey = at("foreign-client.key");
    writeKey(pki.foreignClientKey, foreignClient.key);
    pki.serial9Cert = at("serial9.pem");
    writeCert(pki.serial9Cert, {serial9.cert});
    pki.serial9Key = at("serial9.key");
    writeKey(pki.serial9Key, serial9.key);
    pki.noCountryCert = at("nocountry.pem");
    writeCert(pki.noCountryCert, {noCountry.cert});
    pki.noCountryKey = at("nocountry.key");
    writeKey(pki.noCountryKey, noCountry.key);
    pki.crlDer = at("root.crl.der");
    pki.crlPem = at("root.crl.pem");
    // The expired certificate was signed by the root, so the root is the right issuer for a list
    // that revokes its serial, 0x22.
    writeCrl(pki, ca, expired.cert);
    pki.notPem = at("notes.txt");
    std::ofstream(pki.notPem) << "not a certificate\n";
    pki.pemDir = at("pemdir");
    mkdir(pki.pemDir.c_str(), 0700);
    pki.pemPassPhrase = "wall-room";
    // The same server key as in server.key, here encrypted, next to a bundle of the server
    // certificate and its intermediate.
    writeCert(pki.pemDir + "/cacert.pem", {server.cert, inter.cert});
    writeKey(pki.pemDir + "/privkey.pem", server.key, pki.pemPassPhrase);

    // Everything is on disk by now, and no later step uses the objects. A certificate added above
    // must be added to this list too.
    for (Made* made : {&ca, &inter, &server, &client, &expired, &selfSigned, &wrongName, &foreignCa, &foreign,
                       &foreignClient, &serial9, &noCountry}) {
        X509_free(made->cert);
        EVP_PKEY_free(made->key);
    }
    return pki;
}

// Ties the folder's life to the static object in Pki(). The single quotes keep a path with spaces
// as one shell word.
struct Holder {
    TlsPki pki = build();
    ~Holder() { std::system(("rm -rf '" + pki.dir + "'").c_str()); }
};

} // namespace

const TlsPki& Pki()
{
    // Built at the first call, with initialisation guarded by the language against concurrent
    // callers. If build() throws, the object does not count as initialised and the next call tries
    // again.
    static Holder holder;
    return holder.pki;
}

} // namespace WirecraftTest
