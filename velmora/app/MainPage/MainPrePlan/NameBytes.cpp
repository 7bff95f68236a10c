/*
 * Converts names between raw bytes and QString so that bytes read in come back unchanged. Reading
 * tries a strict UTF-8 decode at each position and, where that fails, keeps the single byte as a
 * lone low surrogate; writing turns such units back into their byte and encodes the rest. This
 * holds only because the decoder refuses encoded surrogates, so a kept byte cannot be confused
 * with decoded text.
 */
#include "NameBytes.h"

namespace {

constexpr ushort kByteUnit = 0xDC00; // a kept byte b is the unit 0xDC00 + b (b >= 0x80)

// The length of the well-formed UTF-8 sequence at text (at most size bytes)
// and its code point; 0 when the byte there starts none.
int Sequence(const unsigned char* text, std::size_t size, uint* codePoint)
{
    const unsigned char lead = text[0];
    int length = 0;
    uint value = 0;
    uint least = 0;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        // A continuation byte, or C0, C1 and F5 upward, which could only begin an overlong form or
        // a value past U+10FFFF.
        return 0;
    }
    if (size < static_cast<std::size_t>(length))
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (text[i] & 0x3F);
    }
    // No overlong form, no surrogate, nothing above U+10FFFF.
    if (value < least || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    *codePoint = value;
    return length;
}

void AppendUtf8(QByteArray* out, uint c)
{
    if (c < 0x80) {
        out->append(static_cast<char>(c));
    } else if (c < 0x800) {
        out->append(static_cast<char>(0xC0 | (c >> 6)));
        out->append(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->append(static_cast<char>(0xE0 | (c >> 12)));
        out->append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->append(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->append(static_cast<char>(0xF0 | (c >> 18)));
        out->append(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->append(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

QString NameFromBytes(const char* bytes, std::size_t size)
{
    const auto* text = reinterpret_cast<const unsigned char*>(bytes);
    QString name;
    name.reserve(static_cast<int>(size));
    for (std::size_t i = 0; i < size;) {
        uint c = 0;
        const int length = Sequence(text + i, size - i, &c);
        if (length == 0) {
            // Only this one byte is consumed, so decoding resumes right after it: C3 28 gives
            // U+DCC3 and then a plain "(". The byte is at least 0x80 here, since Sequence accepts
            // everything below.
            name += QChar(static_cast<ushort>(kByteUnit + text[i]));
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            name += QChar(QChar::highSurrogate(c));
            name += QChar(QChar::lowSurrogate(c));
        } else {
            name += QChar(static_cast<ushort>(c));
        }
        i += static_cast<std::size_t>(length);
    }
    return name;
}

QByteArray BytesOfName(const QString& name)
{
    QByteArray out;
    out.reserve(name.size());
    for (int i = 0; i < name.size(); ++i) {
        const ushort unit = name.at(i).unicode();
        // Pairs are tested before kept bytes because their low halves share the range: U+10080 is
        // D800 DC80, and its second unit must not be written as the byte 80.
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            AppendUtf8(&out, QChar::surrogateToUcs4(unit, name.at(i + 1).unicode()));
            ++i;
        } else if (unit >= kByteUnit + 0x80 && unit <= kByteUnit + 0xFF) {
            out.append(static_cast<char>(unit - kByteUnit));
        } else if (QChar::isSurrogate(unit)) {
            AppendUtf8(&out, QChar::ReplacementCharacter); // no text of its own
        } else {
            AppendUtf8(&out, unit);
        }
    }
    return out;
}
