/*
 * Wraps a plain device file into encrypted blocks and unwraps it again, reporting the outcome as a
 * code that DeviceListErrorText puts into words. Encryption adds the fill and the length before
 * the cipher runs. Decryption undoes the cipher first, then checks the length and the fill, so the
 * caller's output is written only after both have passed.
 */
#include "DeviceListFile.h"

namespace {
constexpr int kBlock = 16;
} // namespace

const char* DeviceListErrorText(DeviceListError error)
{
    switch (error) {
    case DeviceListError::None:
        return "no error";
    case DeviceListError::TooLarge:
        return "file too large";
    case DeviceListError::BadSize:
        return "size is not a whole number of blocks";
    case DeviceListError::BadLength:
        return "stored length does not fit the data";
    case DeviceListError::BadFill:
        return "fill bytes are not zero";
    case DeviceListError::CipherFailed:
        return "cipher refused the key";
    }
    return "unknown error";
}

DeviceListError EncryptDeviceList(const CipherKey& key, const QByteArray& plain, QByteArray* encrypted)
{
    const qint64 n = plain.size();
    if (n > kMaxPlainDeviceList)
        return DeviceListError::TooLarge;
    // Rounds up to whole blocks, then adds one block for the 12 zero bytes and the length: n = 20
    // gives 16 * 2 + 16 = 48 with the length in bytes 44 to 47, and n = 0 gives 16.
    const qint64 total = kBlock * ((n + kBlock - 1) / kBlock) + kBlock;
    QByteArray buffer(static_cast<int>(total), '\0');
    std::copy(plain.constBegin(), plain.constEnd(), buffer.begin());
    const quint32 length = static_cast<quint32>(n);
    for (int i = 0; i < 4; ++i)
        buffer[static_cast<int>(total) - 4 + i] = static_cast<char>((length >> (24 - 8 * i)) & 0xFF);
    if (!EncryptBytes(key, buffer, encrypted))
        return DeviceListError::CipherFailed;
    return DeviceListError::None;
}

DeviceListError DecryptDeviceList(const CipherKey& key, const QByteArray& encrypted, QByteArray* plain)
{
    const qint64 f = encrypted.size();
    if (f > kMaxEncryptedDeviceList)
        return DeviceListError::TooLarge;
    if (f < kBlock || f % kBlock != 0)
        return DeviceListError::BadSize;
    QByteArray buffer;
    if (!DecryptBytes(key, encrypted, &buffer))
        return DeviceListError::CipherFailed;
    quint32 n = 0;
    for (int i = 0; i < 4; ++i)
        n = (n << 8) | static_cast<unsigned char>(buffer[static_cast<int>(f) - 4 + i]);
    // The last block never holds data, so 48 bytes allow a length of 32 at most. The comparison is
    // made in 64 bits because n can be any 32-bit value.
    if (static_cast<qint64>(n) > f - kBlock)
        return DeviceListError::BadLength;
    for (qint64 i = n; i < f - 4; ++i) {
        if (buffer[static_cast<int>(i)] != '\0')
            return DeviceListError::BadFill;
    }
    *plain = buffer.left(static_cast<int>(n));
    return DeviceListError::None;
}
