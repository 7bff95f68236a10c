/*
 * Collects frames in memory and encodes them in Finish(), since the shared palette can be chosen
 * only when every frame is known. BuildPalette() coarsens the colours until they fit and passes
 * the number of dropped bits on in the alpha byte of slot 0. Finish() must reduce each pixel by
 * the same amount to find its slot, then sends the indices through CompressLzw() and cuts the
 * result into length-prefixed blocks.
 */
#include "GifWriter.h"

#include <QHash>
#include <QSet>

namespace {

void PutU16(QByteArray& out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

// Drops low bits until the colours fit in the palette.
QRgb Reduce(QRgb c, int dropBits)
{
    // With 3 bits dropped the mask is 0xf8 and half is 4, so 77 becomes 72 + 4 = 76, near the
    // middle of its range 72 to 79.
    const int mask = (0xff << dropBits) & 0xff;
    const int half = dropBits > 0 ? (1 << (dropBits - 1)) : 0;
    auto ch = [&](int v) { return qMin(255, (v & mask) + half); };
    return qRgb(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c)));
}

// Packs codes of varying width into bytes, lowest bit first. Codes 4, 6 and 5 at 3 bits each add
// up to 0x174: byte 0x74 goes out, and Take() pads the one bit left over with zeros.
class BitPacker {
public:
    void Put(int code, int size)
    {
        m_acc |= quint32(code) << m_bits;
        m_bits += size;
        while (m_bits >= 8) {
            m_out.append(char(m_acc & 0xff));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray Take()
    {
        if (m_bits > 0)
            m_out.append(char(m_acc & 0xff));
        m_acc = 0;
        m_bits = 0;
        return m_out;
    }

private:
    QByteArray m_out;
    quint32 m_acc = 0;
    int m_bits = 0;
};

} // namespace

GifWriter::GifWriter(const QSize& size) : m_size(size) {}

void GifWriter::AddFrame(const QImage& frame, int delayMs)
{
    m_frames.append(frame.convertToFormat(QImage::Format_ARGB32).scaled(m_size));
    m_delays.append(delayMs);
}

QVector<QRgb> GifWriter::BuildPalette() const
{
    // At drop 8 the mask is 0 and every opaque pixel becomes the same grey of 128, so the colours
    // fit by then at the latest.
    for (int drop = 0; drop <= 8; ++drop) {
        QSet<QRgb> colours;
        bool fits = true;
        for (const QImage& img : m_frames) {
            for (int y = 0; y < img.height() && fits; ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
                for (int x = 0; x < img.width(); ++x) {
                    if (qAlpha(line[x]) < 128)
                        continue;
                    colours.insert(Reduce(line[x], drop));
                    // 255 colours and the transparent slot fill the 256 entries a GIF table can
                    // have.
                    if (colours.size() > 255) {
                        fits = false;
                        break;
                    }
                }
            }
            if (!fits)
                break;
        }
        if (fits) {
            QVector<QRgb> palette;
            palette.append(qRgb(0, 0, 0)); // transparent slot
            QList<QRgb> sorted = colours.values();
            // A QSet has no defined order; sorting gives the same frames the same palette.
            std::sort(sorted.begin(), sorted.end());
            for (QRgb c : sorted)
                palette.append(c);
            // Remember how colours were reduced in the alpha byte of slot 0.
            palette[0] = qRgba(0, 0, 0, drop);
            return palette;
        }
    }
    return {qRgba(0, 0, 0, 8)};
}

// current holds the code of the longest run matched so far; it is written when the next index no
// longer extends a known run. Indices 1, 1, 1 at minCodeSize 2 give the codes 4 (clear), 1, 6, 5
// (end), where 6 stands for the pair 1, 1.
QByteArray GifWriter::CompressLzw(const QByteArray& indices, int minCodeSize)
{
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    BitPacker packer;
    int codeSize = minCodeSize + 1;
    int lastCode = endCode;    // highest code in use
    QHash<quint32, int> table; // (prefix code << 8 | next byte) -> code

    packer.Put(clearCode, codeSize);
    if (indices.isEmpty()) {
        packer.Put(endCode, codeSize);
        return packer.Take();
    }
    int current = quint8(indices.at(0));
    for (int i = 1; i < indices.size(); ++i) {
        const int next = quint8(indices.at(i));
        const quint32 key = (quint32(current) << 8) | quint32(next);
        auto it = table.constFind(key);
        if (it != table.constEnd()) {
            current = it.value();
            continue;
        }
        packer.Put(current, codeSize);
        table.insert(key, ++lastCode);
        // The width grows when a code that no longer fits is assigned, for example from 3 to 4
        // bits at code 8. Twelve bits is GIF's limit.
        if (lastCode >= (1 << codeSize) && codeSize < 12)
            ++codeSize;
        // Code 4095 is the last that 12 bits can hold; the clear code, still written at the old
        // width, makes the decoder start over too.
        if (lastCode >= 4095) {
            packer.Put(clearCode, codeSize);
            table.clear();
            codeSize = minCodeSize + 1;
            lastCode = endCode;
        }
        current = next;
    }
    packer.Put(current, codeSize);
    packer.Put(endCode, codeSize);
    return packer.Take();
}

QByteArray GifWriter::Finish() const
{
    if (m_frames.isEmpty())
        return QByteArray();
    QVector<QRgb> palette = BuildPalette();
    const int drop = qAlpha(palette[0]);
    palette[0] = qRgb(0, 0, 0);
    QHash<QRgb, int> slot;
    // Starting at 1 keeps opaque black from being mapped to the transparent index 0.
    for (int i = 1; i < palette.size(); ++i)
        slot.insert(palette[i], i);
    int tableBits = 1;
    // Six entries need 3 bits, so the table gets 8 colours, the last two padded with black.
    while ((1 << tableBits) < palette.size())
        ++tableBits;
    const int tableSize = 1 << tableBits;

    QByteArray out("GIF89a");
    PutU16(out, m_size.width());
    PutU16(out, m_size.height());
    out.append(char(0x80 | ((tableBits - 1) << 4) | (tableBits - 1))); // global table
    out.append(char(0));                                               // background index
    out.append(char(0));                                               // aspect
    for (int i = 0; i < tableSize; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Loop for ever.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);

    for (int f = 0; f < m_frames.size(); ++f) {
        const QImage& img = m_frames.at(f);
        // Graphic control: restore to background (clear), transparent index 0.
        out.append("\x21\xf9\x04", 3);
        out.append(char((2 << 2) | 0x01));
        // GIF counts delays in hundredths of a second: 45 ms becomes 4, and anything below 10 ms
        // becomes 0.
        PutU16(out, qMax(0, m_delays.at(f) / 10));
        out.append(char(0));
        out.append(char(0));
        // Image descriptor: full frame, no local table.
        out.append(char(0x2c));
        PutU16(out, 0);
        PutU16(out, 0);
        PutU16(out, m_size.width());
        PutU16(out, m_size.height());
        out.append(char(0));

        QByteArray indices;
        indices.reserve(m_size.width() * m_size.height());
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                indices.append(char(qAlpha(line[x]) < 128 ? 0 : slot.value(Reduce(line[x], drop), 0)));
        }
        // GIF allows no LZW code size below 2, even for a table of two colours.
        const int minCodeSize = qMax(2, tableBits);
        out.append(char(minCodeSize));
        const QByteArray data = CompressLzw(indices, minCodeSize);
        // 600 bytes become blocks of 255, 255 and 90; the zero length after the loop ends the
        // image data.
        for (int pos = 0; pos < data.size(); pos += 255) {
            const int n = qMin(255, data.size() - pos);
            out.append(char(n));
            out.append(data.constData() + pos, n);
        }
        out.append(char(0));
    }
    out.append(char(0x3b));
    return out;
}
