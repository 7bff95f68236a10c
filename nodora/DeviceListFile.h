#pragma once

// The encrypted device-list file that export writes and import reads: the
// plain organisation device file, zero bytes up to a whole block plus 12 more,
// and the plain length n as a big-endian 32-bit number in the last 4 bytes,
// all encrypted with AES-128-CBC from the page's vector. Everything happens in
// memory: no file is touched here.

#include "DeviceCipher.h"

#include <QByteArray>

// The largest plain file that can be exported, and the largest encrypted file
// that is read.
constexpr qint64 kMaxPlainDeviceList = 10485744;
constexpr qint64 kMaxEncryptedDeviceList = 10485760;

enum class DeviceListError {
    None,
    TooLarge,     // plain above kMaxPlainDeviceList, or encrypted above kMaxEncryptedDeviceList
    BadSize,      // encrypted size below 16 or not a whole number of blocks
    BadLength,    // the stored length does not fit the data
    BadFill,      // the bytes between the data and the length are not zero
    CipherFailed, // the key was refused
};

const char* DeviceListErrorText(DeviceListError error);

DeviceListError EncryptDeviceList(const CipherKey& key, const QByteArray& plain, QByteArray* encrypted);
DeviceListError DecryptDeviceList(const CipherKey& key, const QByteArray& encrypted, QByteArray* plain);
