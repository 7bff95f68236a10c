/*
 * Encrypts and decrypts whole blocks with AES-128-CBC and turns passwords into XML attribute text
 * and back. Every cipher run goes through RunCipher: the buffer functions hand it the caller's
 * vector, the byte-array functions a copy. Encoding cuts the password, fills it with zero bytes,
 * encrypts it and maps bytes to characters. Decoding reverses this and then checks that the result
 * looks like a password, since CBC itself does not report a wrong key.
 */
#include "DeviceCipher.h"

#include <formkit/base/NxSetting.h>
#include <foundation/Log.h>

#include <openssl/evp.h>

#include <memory>

namespace {

// The built-in key and vector: the values every earlier file was written with.
const char kDefaultKey[] = "Vm8rA#DevMgr2024";
const char kDefaultIv[] = "OrgDev!ce@Velmor";
// The sizes include the closing zero: 16 characters plus 1 gives 17.
static_assert(sizeof(kDefaultKey) == 17 && sizeof(kDefaultIv) == 17, "16 characters each");

constexpr std::size_t kBlock = 16;

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Returns -1 for a refused key or failed set-up, -2 for a length that is not whole blocks and -3
// for a failure while processing. Length 0 succeeds and leaves iv as it is. iv is written only
// after full success, so a failed run does not move the caller's chain on.
int RunCipher(bool encrypt, const QByteArray& key, unsigned char iv[16], const unsigned char* in, std::size_t length,
              unsigned char* out)
{
    // 8 bits per key character: only a 16-character key makes a 128-bit key.
    if (key.size() != 16)
        return -1;
    if (length % kBlock != 0)
        return -2;
    if (length == 0)
        return 0;
    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr,
                                  reinterpret_cast<const unsigned char*>(key.constData()), iv, encrypt ? 1 : 0) != 1)
        return -1;
    // With padding on, encryption would write an extra block past the end of out, and decryption
    // would hold back the last block.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // The vector of the next run is the last cipher block.
    unsigned char nextIv[kBlock] = {};
    const unsigned char* lastCipher = encrypt ? nullptr : in + length - kBlock;
    // Saved before the loop, because decrypting into the same buffer would overwrite the last
    // cipher block.
    if (lastCipher)
        std::copy(lastCipher, lastCipher + kBlock, nextIv);
    std::size_t done = 0;
    // EVP counts in int: feed at most 1 GiB at a time.
    while (done < length) {
        // 1 << 30 is a multiple of 16, so without padding each call writes as many bytes as it is
        // given, and a different count is treated as an error.
        const int chunk = static_cast<int>(std::min<std::size_t>(length - done, std::size_t(1) << 30));
        int written = 0;
        if (EVP_CipherUpdate(ctx.get(), out + done, &written, in + done, chunk) != 1 || written != chunk)
            return -3;
        done += static_cast<std::size_t>(written);
    }
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx.get(), out + done, &tail) != 1)
        return -3;
    // When encrypting, the last cipher block exists only now, at the end of out.
    if (encrypt)
        std::copy(out + length - kBlock, out + length, nextIv);
    std::copy(nextIv, nextIv + kBlock, iv);
    return 0;
}

// The size is counted in UTF-8 bytes, not characters: 15 ASCII letters and one two-byte letter
// make 17 bytes and are turned down.
QByteArray SettingOr(const char* name, const char* fallback)
{
    const QVariant value = NXGUI::NxSetting::GetInstance()->ReadValue(
        QStringLiteral("DeviceManage"), QString::fromLatin1(name), QString::fromLatin1(fallback));
    const QByteArray bytes = value.toString().toUtf8();
    if (bytes.size() == 16)
        return bytes;
    Foundation::Log(Foundation::LogLevel::Warning,
                    "[DeviceCipher] setting DeviceManage/%s is not 16 bytes long; the built-in value is used", name);
    return QByteArray(fallback);
}

} // namespace

CipherKey CipherKey::Default()
{
    return CipherKey{QByteArray(kDefaultKey), QByteArray(kDefaultIv)};
}

// Key and vector fall back separately, so a malformed CipherIV does not discard a good CipherKey.
CipherKey CipherKey::FromSettings()
{
    CipherKey read{SettingOr("CipherKey", kDefaultKey), SettingOr("CipherIV", kDefaultIv), QString()};
    NXGUI::NxSetting::GetInstance()->Unreadable(&read.unreadSettings);
    return read;
}

int EncryptBuffer(const QByteArray& key, unsigned char iv[16], const unsigned char* in, std::size_t length,
                  unsigned char* out)
{
    return RunCipher(true, key, iv, in, length, out);
}

int DecryptBuffer(const QByteArray& key, unsigned char iv[16], const unsigned char* in, std::size_t length,
                  unsigned char* out)
{
    return RunCipher(false, key, iv, in, length, out);
}

namespace {

// Works in a separate result and assigns out only on success, so a failure leaves the old content
// there and both arguments may be the same object.
bool RunBytes(bool encrypt, const CipherKey& key, const QByteArray& in, QByteArray* out)
{
    if (key.iv.size() != 16)
        return false;
    unsigned char iv[16];
    std::copy(key.iv.constBegin(), key.iv.constEnd(), iv);
    QByteArray result(in.size(), '\0');
    const int rc = RunCipher(encrypt, key.key, iv, reinterpret_cast<const unsigned char*>(in.constData()),
                             static_cast<std::size_t>(in.size()), reinterpret_cast<unsigned char*>(result.data()));
    if (rc != 0)
        return false;
    *out = result;
    return true;
}

bool IsXmlForbidden(unsigned char byte)
{
    return byte < 0x20 && byte != 0x09 && byte != 0x0A && byte != 0x0D;
}

// The byte at cut is the first one dropped. With a limit of 256 and a three-byte character
// starting at 255, byte 256 is a continuation, so the cut moves back to 255 and the whole
// character goes.
QByteArray CutToCharacter(const QByteArray& utf8, int maxBytes)
{
    if (utf8.size() <= maxBytes)
        return utf8;
    int cut = maxBytes;
    // Step back over continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    return utf8.left(cut);
}

} // namespace

bool EncryptBytes(const CipherKey& key, const QByteArray& plain, QByteArray* cipher)
{
    return RunBytes(true, key, plain, cipher);
}

bool DecryptBytes(const CipherKey& key, const QByteArray& cipher, QByteArray* plain)
{
    return RunBytes(false, key, cipher, plain);
}

QString CipherBytesToAttribute(const QByteArray& cipher)
{
    QString attribute;
    attribute.reserve(cipher.size());
    for (char c : cipher) {
        const unsigned char byte = static_cast<unsigned char>(c);
        attribute.append(QChar(static_cast<ushort>(IsXmlForbidden(byte) ? 0xE000 + byte : byte)));
    }
    return attribute;
}

QByteArray AttributeToCipherBytes(const QString& attribute)
{
    QByteArray cipher(attribute.size(), '\0');
    for (int i = 0; i < attribute.size(); ++i)
        cipher[i] = static_cast<char>(attribute.at(i).unicode() & 0xFF);
    return cipher;
}

QString EncodePasswordAttribute(const CipherKey& key, const QString& plain)
{
    QByteArray bytes = CutToCharacter(plain.toUtf8(), kMaxPasswordBytes);
    if (bytes.isEmpty())
        return QString();
    // Fills the last block: 5 bytes get (16 - 5) % 16 = 11 zeros, while 16 bytes get (16 - 0) % 16
    // = 0. As kMaxPasswordBytes is itself a multiple of 16, the filled length cannot exceed it.
    bytes.append(QByteArray((kBlock - bytes.size() % kBlock) % kBlock, '\0'));
    QByteArray cipher;
    if (!EncryptBytes(key, bytes, &cipher))
        return QString();
    return CipherBytesToAttribute(cipher);
}

namespace {

bool IsPassword(const QByteArray& bytes)
{
    const int end = bytes.indexOf('\0');
    if (end == 0)
        return false; // an empty password has no cipher bytes
    // After the first zero byte only zeros may follow. Without a zero the password fills its
    // blocks exactly and the loop does not run.
    for (int i = end < 0 ? bytes.size() : end; i < bytes.size(); ++i)
        if (bytes[i] != '\0')
            return false;
    const QByteArray utf8 = end < 0 ? bytes : bytes.left(end);
    const QString text = QString::fromUtf8(utf8);
    // Invalid UTF-8 decodes to replacement characters, which encode to other bytes, so comparing
    // the round trip finds it.
    if (text.toUtf8() != utf8)
        return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

} // namespace

PasswordRead DecodePasswordAttribute(const CipherKey& key, const QString& attribute, QString* plain)
{
    plain->clear();
    if (attribute.isEmpty())
        return PasswordRead::Read;
    // One character stands for one cipher byte, so the block rule can be checked on the text
    // before anything is decrypted.
    if (attribute.size() % static_cast<int>(kBlock) != 0 || attribute.size() > kMaxPasswordBytes)
        return PasswordRead::Refused;
    QByteArray bytes;
    if (!DecryptBytes(key, AttributeToCipherBytes(attribute), &bytes))
        return PasswordRead::Refused;
    if (!IsPassword(bytes))
        return PasswordRead::NotThisKey;
    const int end = bytes.indexOf('\0');
    *plain = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    return PasswordRead::Read;
}
