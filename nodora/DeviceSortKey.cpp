#include "DeviceSortKey.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace {

// Kinds of a text, in the order they sort.
enum TextClass : char {
    OnlineClass = 0,
    PlainClass = 1,
    CjkClass = 2
};

bool HasCjk(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), IsIdeograph);
}

// One text as an ordered, self-terminating run of bytes. UTF-16 code units
// order like the UTF-8 bytes of their text except surrogates, which stand
// above U+E000..U+FFFF; each unit is first mapped so that plain number
// order is that order, then written prefix-free (one byte below 0x80,
// three bytes above) after adding one, so that the terminating 0 sorts a
// text before every longer text it starts.
void AppendText(QByteArray* out, const QString& text)
{
    for (QChar c : text) {
        const uint x = c.unicode();
        uint rank = x;
        if (x >= 0xD800 && x <= 0xDFFF)
            rank = x + 0x2000; // surrogates: 0xF800..0xFFFF
        else if (x >= 0xE000)
            rank = x - 0x800; // 0xD800..0xF7FF
        const uint v = rank + 1;
        if (v < 0x80) {
            out->append(static_cast<char>(v));
        } else {
            out->append(static_cast<char>(0x80 | (v >> 16)));
            out->append(static_cast<char>((v >> 8) & 0xFF));
            out->append(static_cast<char>(v & 0xFF));
        }
    }
    out->append('\0');
}

void AppendPart(QByteArray* out, const QString& text, bool ipKeys, const QString& onlineText)
{
    if (ipKeys) {
        const qint64 address = Ipv4SortKey(text);
        if (address >= 0) {
            // Addresses first, by number; equal ones leave the order to the next key.
            out->append('\0');
            for (int shift = 56; shift >= 0; shift -= 8)
                out->append(static_cast<char>((address >> shift) & 0xFF));
            return;
        }
        out->append('\1');
    }
    const TextClass kind = text == onlineText ? OnlineClass : HasCjk(text) ? CjkClass : PlainClass;
    out->append(static_cast<char>(kind));
    AppendText(out, text);
}

} // namespace

bool IsIdeograph(QChar c)
{
    return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5;
}

qint64 Ipv4SortKey(const QString& text)
{
    static const QRegularExpression address(
        "((2[0-4][0-9]|25[0-5]|[01]?[0-9][0-9]?)\\.){3}(2[0-4][0-9]|25[0-5]|[01]?[0-9][0-9]?)");
    if (!address.match(text).hasMatch())
        return -1;
    // Four times the text before the first ".", the whole rest the fourth time.
    qint64 key = 0;
    QString rest = text;
    for (int part = 0; part < 4; ++part) {
        QString piece = rest;
        if (part < 3) {
            const int dot = rest.indexOf('.');
            piece = dot < 0 ? rest : rest.left(dot);
            rest = dot < 0 ? QString() : rest.mid(dot + 1);
        }
        bool ok = false;
        const qint64 value = qBound<qint64>(0, piece.toLongLong(&ok), 0xFFFF);
        key = (key << 16) | (ok ? value : 0);
    }
    return key;
}

QByteArray DeviceSortKey(const QString& a, const QString& b, const QString& c, bool ipKeys, const QString& onlineText)
{
    QByteArray key;
    key.reserve(a.size() + b.size() + c.size() + 32);
    AppendPart(&key, a, ipKeys, onlineText);
    AppendPart(&key, b, ipKeys, onlineText);
    AppendPart(&key, c, ipKeys, onlineText);
    return key;
}

QByteArray DeviceSortKeyPart(const QString& text, bool ipKeys, const QString& onlineText)
{
    QByteArray part;
    part.reserve(text.size() + 12);
    AppendPart(&part, text, ipKeys, onlineText);
    return part;
}

bool DeviceSortKeyLess(const QByteArray& a, const QByteArray& b)
{
    const int n = std::min(a.size(), b.size());
    const int order = n > 0 ? std::memcmp(a.constData(), b.constData(), static_cast<std::size_t>(n)) : 0;
    return order != 0 ? order < 0 : a.size() < b.size();
}
