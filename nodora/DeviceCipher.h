#pragma once

// AES-128-CBC over byte buffers with the page's key and initialisation
// vector, shared by the password attribute of the organisation device file
// and the encrypted device-list export. No padding: callers hand whole blocks
// (the last one filled with zero bytes).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <utility>

// Key and vector, 16 bytes each. Read from the settings file (group
// "DeviceManage", keys "CipherKey" and "CipherIV"); a missing or malformed
// value gives the built-in one, so files written before stay readable.
struct CipherKey {
    CipherKey() = default;
    CipherKey(QByteArray k, QByteArray v, QString unread = QString())
        : key(std::move(k)), iv(std::move(v)), unreadSettings(std::move(unread))
    {
    }

    QByteArray key;
    QByteArray iv;
    // Set (the reason) when the settings file was there but could not be
    // read: the key is then the built-in one, maybe not the file's.
    QString unreadSettings;

    static CipherKey Default();
    static CipherKey FromSettings();
};

// Encrypts or decrypts `length` bytes (a multiple of 16) from `in` into `out`,
// chaining from `iv`, which is updated in place (pass a fresh copy for every
// run). 0, or a negative value when the key or the length is refused (`out`
// is then untouched).
int EncryptBuffer(const QByteArray& key, unsigned char iv[16], const unsigned char* in, std::size_t length,
                  unsigned char* out);
int DecryptBuffer(const QByteArray& key, unsigned char iv[16], const unsigned char* in, std::size_t length,
                  unsigned char* out);

// Whole-buffer forms over a fresh copy of the key's vector; false on failure.
bool EncryptBytes(const CipherKey& key, const QByteArray& plain, QByteArray* cipher);
bool DecryptBytes(const CipherKey& key, const QByteArray& cipher, QByteArray* plain);

// The "password" attribute: at most this many plain bytes (UTF-8) are kept,
// and an attribute of more characters, or of a length that is not a whole
// number of blocks, is refused.
constexpr int kMaxPasswordBytes = 256;

// One character per cipher byte. Bytes XML 1.0 does not allow in an attribute
// (0x00-0x08, 0x0B, 0x0C, 0x0E-0x1F) are written as U+E000 + byte, tab, line
// feed and carriage return as themselves (the writer escapes them); reading
// takes each character's low 8 bits, so both forms give the byte back.
QString CipherBytesToAttribute(const QByteArray& cipher);
QByteArray AttributeToCipherBytes(const QString& attribute);
QString EncodePasswordAttribute(const CipherKey& key, const QString& plain);
enum class PasswordRead {
    Read,
    Refused,    // a length no encryption gives
    NotThisKey, // decrypts to no password: written under another key
};
// The password (empty unless Read). A password is printable UTF-8 followed by
// nothing but the zero bytes that fill its last block; what another key
// decrypts is random bytes, which all but never look so.
PasswordRead DecodePasswordAttribute(const CipherKey& key, const QString& attribute, QString* plain);
