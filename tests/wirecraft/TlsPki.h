#pragma once

// Certificates made at test time with OpenSSL: a root CA, an intermediate, a
// server and a client under it, and the strangers the refusal tests need.
// Everything lives in a temporary folder for the length of the test program;
// no key is ever committed.

#include <string>

namespace WirecraftTest {

struct TlsPki {
    std::string dir;
    std::string caCert;     // root, self-signed
    std::string interCert;  // intermediate under the root
    std::string serverCert; // under the intermediate: localhost, 127.0.0.1, ::1
    std::string serverKey;
    std::string serverChain; // server then intermediate
    std::string clientCert;  // under the intermediate
    std::string clientKey;
    std::string clientChain; // client then intermediate
    std::string expiredCert; // under the root, past its end
    std::string expiredKey;
    std::string selfSignedCert; // its own issuer, same names as the server
    std::string selfSignedKey;
    std::string wrongNameCert; // under the root, for other.example and 192.0.2.7 only
    std::string wrongNameKey;
    std::string foreignCaCert; // a root nobody trusts
    std::string foreignCert;   // a server under the foreign root
    std::string foreignKey;
    std::string foreignClientCert;
    std::string foreignClientKey;
    std::string serial9Cert; // a 9-byte serial, subject without a province
    std::string serial9Key;
    std::string noCountryCert; // subject without a country
    std::string noCountryKey;
    std::string crlDer; // the root's CRL listing the expired certificate, DER
    std::string crlPem; // the same in PEM
    std::string notPem; // a text file
    std::string pemDir; // cacert.pem (server chain) and privkey.pem under a pass phrase
    std::string pemPassPhrase;
};

// Made once per test program.
const TlsPki& Pki();

} // namespace WirecraftTest
