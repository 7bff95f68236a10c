#include "DecoderPictures.h"

#include <QBuffer>
#include <QColor>
#include <QImageWriter>
#include <QtEndian>

#include <zlib.h>

#include <vector>

namespace DecoderPictures {

// A bitmap file image of 24 or 32 bits, as decoders make it (rows bottom-up
// for a positive height): red above, blue below, as shown upright.
QByteArray Bitmap(int width, int height, int dataRows, int bits)
{
    const int rows = height < 0 ? -height : height;
    const int stored = dataRows < 0 ? rows : dataRows;
    const int stride = (width * (bits / 8) + 3) / 4 * 4;
    unsigned char header[54] = {'B', 'M'};
    qToLittleEndian<quint32>(static_cast<quint32>(54 + stride * stored), header + 2);
    qToLittleEndian<quint32>(54, header + 10);
    qToLittleEndian<quint32>(40, header + 14);
    qToLittleEndian<quint32>(static_cast<quint32>(width), header + 18);
    qToLittleEndian<quint32>(static_cast<quint32>(height), header + 22);
    qToLittleEndian<quint16>(1, header + 26);
    qToLittleEndian<quint16>(static_cast<quint16>(bits), header + 28);
    auto row = [&](bool red) {
        QByteArray line(stride, '\0');
        for (int x = 0; x < width; ++x) {
            char* pixel = line.data() + x * (bits / 8);
            pixel[0] = red ? 0 : '\xC0'; // blue, green, red
            pixel[2] = red ? '\xC0' : 0;
        }
        return line;
    };
    const QByteArray redRow = row(true);
    const QByteArray blueRow = row(false);
    QByteArray bytes(reinterpret_cast<const char*>(header), sizeof header);
    bytes.reserve(54 + stride * stored);
    for (int i = 0; i < stored; ++i) {
        const int shownRow = height < 0 ? i : rows - 1 - i;
        bytes += shownRow < rows / 2 ? redRow : blueRow;
    }
    return bytes;
}

QByteArray Encoded(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QImage Gray(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(128);
    return image;
}

// A small greyscale JPEG whose frame header claims width x height, cut
// after its scan header: a few hundred bytes that decode to a whole frame.
QByteArray JpegClaiming(int width, int height)
{
    QByteArray bytes = Encoded(Gray(16, 16), "JPG", 50);
    const int frame = bytes.indexOf("\xFF\xC0");
    const int scan = bytes.indexOf("\xFF\xDA");
    if (frame < 0 || scan < 0)
        return QByteArray();
    qToBigEndian(static_cast<quint16>(height), bytes.data() + frame + 5);
    qToBigEndian(static_cast<quint16>(width), bytes.data() + frame + 7);
    const int scanLength = qFromBigEndian<quint16>(bytes.constData() + scan + 2);
    return bytes.left(scan + 2 + scanLength + 16);
}

// A greyscale PNG whose header claims width x height, its data cut short.
QByteArray PngClaiming(int width, int height)
{
    QByteArray bytes = Encoded(Gray(16, 16), "PNG");
    const int header = bytes.indexOf("IHDR");
    if (header < 0)
        return QByteArray();
    qToBigEndian(static_cast<quint32>(width), bytes.data() + header + 4);
    qToBigEndian(static_cast<quint32>(height), bytes.data() + header + 8);
    const auto crc = static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + header), 4 + 13));
    qToBigEndian(crc, bytes.data() + header + 4 + 13);
    const int data = bytes.indexOf("IDAT");
    return bytes.left(data + 12);
}

// A progressive JPEG of a plain picture whose last scan is repeated until it
// has `scans` scans: each repetition is a few bytes, and a pass of its
// decoder over the whole picture.
QByteArray ProgressiveJpeg(int width, int height, int scans)
{
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(frame) || !bytes.endsWith("\xFF\xD9"))
        return QByteArray();
    const int end = bytes.size() - 2;
    const int last = bytes.lastIndexOf("\xFF\xDA");
    const QByteArray scan = bytes.mid(last, end - last);
    QByteArray more;
    for (int i = bytes.count("\xFF\xDA"); i < scans; ++i)
        more += scan;
    return bytes.insert(end, more);
}

namespace {

QByteArray PngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(static_cast<quint32>(data.size()), chunk.data());
    chunk += QByteArray(type, 4) + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.constData() + 4), static_cast<uInt>(4 + data.size()));
    QByteArray tail(4, '\0');
    qToBigEndian(static_cast<quint32>(crc), tail.data());
    return chunk + tail;
}

} // namespace

// A greyscale PNG of width x height whose image data goes on past its rows
// with `extraMiB` MiB of zeros: a zlib stream of about 1 KiB per MiB, made by
// repeating the deflated form of one MiB of zeros (the same bytes each time
// once the window holds only zeros).
QByteArray PngWithExtraData(int width, int height, int extraMiB)
{
    const QByteArray mib(1 << 20, '\0');
    QByteArray raw;
    for (int y = 0; y < height; ++y)
        raw += '\0' + QByteArray(width, '\x80');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_RLE);
    std::vector<Bytef> out(1 << 22);
    auto deflated = [&](const QByteArray& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = static_cast<uInt>(in.size());
        QByteArray result;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            result.append(reinterpret_cast<const char*>(out.data()), static_cast<int>(out.size() - z.avail_out));
        } while (z.avail_out == 0);
        return result;
    };
    QByteArray stream = deflated(raw + mib, Z_SYNC_FLUSH);
    const QByteArray next = deflated(mib, Z_SYNC_FLUSH);
    stream.reserve(stream.size() + next.size() * extraMiB + 64);
    for (int i = 1; i < extraMiB; ++i)
        stream += next;
    stream += deflated(QByteArray(), Z_FINISH);
    deflateEnd(&z);
    // The checksum of what the stream holds, not of what the deflater saw.
    uLong adler = adler32(1, reinterpret_cast<const Bytef*>(raw.constData()), static_cast<uInt>(raw.size()));
    const uLong zeros = adler32(1, reinterpret_cast<const Bytef*>(mib.constData()), static_cast<uInt>(mib.size()));
    for (int i = 0; i < extraMiB; ++i)
        adler = adler32_combine(adler, zeros, mib.size());
    qToBigEndian(static_cast<quint32>(adler), stream.data() + stream.size() - 4);

    QByteArray header(13, '\0');
    qToBigEndian(static_cast<quint32>(width), header.data());
    qToBigEndian(static_cast<quint32>(height), header.data() + 4);
    header[8] = 8; // bits, greyscale
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", stream) +
           PngChunk("IEND", QByteArray());
}

// An ordinary PNG carrying a compressed comment of `textMiB` MiB.
QByteArray PngWithCompressedText(int textMiB)
{
    const QByteArray png = Encoded(Gray(320, 240), "PNG");
    const QByteArray text(textMiB << 20, 'a');
    QByteArray packed(static_cast<int>(compressBound(static_cast<uLong>(text.size()))), '\0');
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(text.constData()),
             static_cast<uLong>(text.size()));
    packed.resize(static_cast<int>(packedSize));
    const int afterHeader = 8 + 12 + 13;
    return png.left(afterHeader) + PngChunk("zTXt", QByteArray("Comment\0\0", 9) + packed) + png.mid(afterHeader);
}

// True when the display shows red above and blue below.
bool ShownUpright(const QPixmap& shown)
{
    const QImage image = shown.toImage();
    const QColor top = image.pixelColor(image.width() / 2, 4);
    const QColor bottom = image.pixelColor(image.width() / 2, image.height() - 5);
    return top.red() > 150 && top.blue() < 60 && bottom.blue() > 150 && bottom.red() < 60;
}


} // namespace DecoderPictures
