/*
 * Runs the conversions behind the C entry points: it looks up the kind by name, checks the
 * arguments and buffer sizes, and leaves the fields to that kind's functions. Parsing finishes its
 * checks before the first write to the record buffer, so a refused call leaves the records as they
 * were. Each call sets the last device error on its way out, VQ_NOERROR included, so a failure
 * reason has to be fetched before the next call here.
 */
#include <vqconfigsdk/VqConfigSdk.h>

#include "ConfigRecords.h"

#include <simworld/World.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>

using velmora::sim::setLastDeviceError;

namespace {
int failed(int code)
{
    setLastDeviceError(code);
    return 0;
}

// A record that starts with its own size.
bool sizedRecord(const unsigned char* record, std::size_t size)
{
    // Copied bytewise because the caller's buffer need not be aligned for a uint32_t.
    uint32_t field = 0;
    std::memcpy(&field, record, sizeof field);
    return field == size;
}
} // namespace

VQCFG_API int VQNET_ParseDataEx(const char* pszName, const char* pszText, void* pOutBuf, uint32_t dwOutBufSize,
                                int* pnRetCount)
{
    // Set first so that every failure below reports zero records.
    if (pnRetCount)
        *pnRetCount = 0;
    const vqcfg::RecordKind* kind = vqcfg::recordKind(pszName);
    if (!kind)
        return failed(VQ_ERR_UNSUPPORTED);
    if (!pszText || !pOutBuf)
        return failed(VQ_ERR_INVALID_PARAM);
    if (dwOutBufSize < kind->size)
        return failed(VQ_ERR_BUFFER_SMALL);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(pszText), &err);
    if (err.error != QJsonParseError::NoError || (!doc.isArray() && !doc.isObject()))
        return failed(VQ_ERR_PARSE);
    // A single object is treated as an array of one, so the code below handles one form.
    const QJsonArray elements = doc.isArray() ? doc.array() : QJsonArray{doc.object()};
    // Covers elements beyond the buffer's room too: a number in fifth place fails the parse even
    // if only two records fit.
    for (const auto& v : elements)
        if (!v.isObject())
            return failed(VQ_ERR_PARSE);
    auto* out = static_cast<unsigned char*>(pOutBuf);
    // Stays 1 for kinds with readAll, whose single record takes the whole array.
    std::size_t count = 1;
    if (kind->readAll) {
        if (kind->sizeFirst && !sizedRecord(out, kind->size))
            return failed(VQ_ERR_INVALID_PARAM);
        kind->readAll(elements, out);
    } else {
        const std::size_t room = dwOutBufSize / kind->size;
        // 600 bytes hold two 264-byte title records, so a text with three titles writes two. An
        // empty array writes none and still succeeds.
        count = std::min<std::size_t>(room, static_cast<std::size_t>(elements.size()));
        // A separate pass before any writing: clearing a record wipes its size field, and a bad
        // size in a later record must not leave earlier ones overwritten.
        for (std::size_t i = 0; i < count; ++i)
            if (kind->sizeFirst && !sizedRecord(out + i * kind->size, kind->size))
                return failed(VQ_ERR_INVALID_PARAM);
        for (std::size_t i = 0; i < count; ++i) {
            void* record = out + i * kind->size;
            if (kind->clear)
                kind->clear(record);
            else
                std::memset(record, 0, kind->size);
            kind->read(elements.at(static_cast<int>(i)).toObject(), static_cast<int>(i), record);
        }
    }
    if (pnRetCount)
        *pnRetCount = static_cast<int>(count);
    setLastDeviceError(VQ_NOERROR);
    return 1;
}

VQCFG_API int VQNET_ParseData(const char* pszName, const char* pszText, void* pOutBuf, uint32_t dwOutBufSize,
                              void* pReserved)
{
    (void)pReserved;
    // Without a count, an empty array looks like any other success.
    return VQNET_ParseDataEx(pszName, pszText, pOutBuf, dwOutBufSize, nullptr);
}

VQCFG_API int VQNET_PacketData(const char* pszName, const void* pInBuf, uint32_t dwInBufSize, char* pszOutText,
                               uint32_t dwOutTextSize)
{
    const vqcfg::RecordKind* kind = vqcfg::recordKind(pszName);
    if (!kind)
        return failed(VQ_ERR_UNSUPPORTED);
    if (!pInBuf || !pszOutText || dwOutTextSize == 0 || dwInBufSize < kind->size)
        return failed(VQ_ERR_INVALID_PARAM);
    QJsonArray elements;
    const auto* in = static_cast<const unsigned char*>(pInBuf);
    if (kind->writeAll) {
        // Packs one record only, whatever the buffer size.
        elements = kind->writeAll(in);
    } else {
        // A trailing partial record is ignored: 700 bytes of titles pack two.
        for (std::size_t i = 0; i < dwInBufSize / kind->size; ++i)
            elements.append(kind->write(in + i * kind->size));
    }
    const QByteArray text = QJsonDocument(elements).toJson(QJsonDocument::Compact);
    // The terminating NUL needs room as well, so the two characters of an empty array take three
    // bytes.
    if (static_cast<uint32_t>(text.size()) + 1 > dwOutTextSize)
        return failed(VQ_ERR_BUFFER_SMALL);
    // QByteArray keeps a NUL after its data, so size + 1 copies the terminator too.
    std::memcpy(pszOutText, text.constData(), static_cast<std::size_t>(text.size()) + 1);
    setLastDeviceError(VQ_NOERROR);
    return 1;
}
