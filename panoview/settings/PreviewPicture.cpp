#include "PreviewPicture.h"

#include "PictureWork.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstdint>
#include <cstring>

namespace WallSettings {

namespace {

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;

uint32_t Read32(const char* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v); // little-endian, as the host
    return v;
}

uint16_t Read16(const char* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// An uncompressed 24- or 32-bit bitmap file image, read in place: the decode
// SDK's form, and what other decoders send.
bool IsPlainBitmap(const char* data, int size)
{
    if (size < kFileHeader + kInfoHeader || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t info = Read32(data + 14);
    const uint16_t bits = Read16(data + 28);
    return (info == kInfoHeader || info == 108 || info == 124) && Read16(data + 26) == 1 && (bits == 24 || bits == 32) &&
           Read32(data + 30) == 0;
}

// Smooth scaling reads every pixel, and for some formats (greyscale, 24-bit)
// converts the whole picture first: a picture far larger than the display is
// first sampled down to four times its size, which costs only what it keeps.
QImage ToDisplay(const QImage& picture, const QSize& display)
{
    if (picture.size() == display)
        return picture;
    const QSize sampled = display * 4;
    if (picture.width() > sampled.width() && picture.height() > sampled.height())
        return picture.scaled(sampled, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .scaled(display, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture.scaled(display, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A plain bitmap, without copying its pixels; rows stored bottom-up (a
// positive height) are turned upright after scaling, where there are fewer
// of them.
PreviewPicture FromPlainBitmap(const char* data, int size, const QSize& display)
{
    PreviewPicture out;
    const uint32_t offset = Read32(data + 10);
    const int32_t width = static_cast<int32_t>(Read32(data + 18));
    const int32_t height = static_cast<int32_t>(Read32(data + 22));
    const int bytesPerPixel = Read16(data + 28) / 8;
    const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    if (width <= 0 || rows <= 0 || offset < kFileHeader + Read32(data + 14))
        return out;
    if (rows > kMaxPictureSide || !PictureSizeShown(width, static_cast<int>(rows))) {
        out.result = PreviewPicture::TooLarge;
        return out;
    }
    // Rows are padded to four bytes.
    const int64_t stride = (static_cast<int64_t>(width) * bytesPerPixel + 3) / 4 * 4;
    if (static_cast<int64_t>(offset) + stride * rows > size)
        return out;
    const QImage inPlace(reinterpret_cast<const uchar*>(data + offset), width, static_cast<int>(rows),
                         static_cast<int>(stride), bytesPerPixel == 4 ? QImage::Format_RGB32 : QImage::Format_BGR888);
    QImage shown = ToDisplay(inPlace, display);
    if (height > 0)
        shown = shown.mirrored(false, true);
    // A copy of its own: the capture buffer is filled again by the next tick.
    if (shown.constBits() == inPlace.constBits())
        shown = shown.copy();
    out.result = PreviewPicture::Shown;
    out.image = shown;
    return out;
}

} // namespace

bool PictureSizeShown(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           static_cast<long long>(width) * height <= kMaxPicturePixels;
}

PreviewPicture PreviewFromCapture(const char* data, int size, const QSize& display)
{
    PreviewPicture out;
    if (!data || size <= 0 || display.isEmpty())
        return out;
    if (IsPlainBitmap(data, size))
        return FromPlainBitmap(data, size, display);

    QByteArray bytes = QByteArray::fromRawData(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Only the raster formats a decoder sends; a format read as a document
    // (SVG) or one that cannot tell its size before decoding is no picture here.
    const QByteArray format = reader.format();
    if (format != "bmp" && format != "png" && format != "jpeg")
        return out;
    // The decoder's work beyond what the size says is refused when it is more
    // than the largest picture shown asks. A PNG's is measured first: the
    // reader inflates the chunks before the image data as it reads the size.
    QByteArray readable;
    QBuffer readableBuffer(&readable);
    if (format == "png") {
        switch (PngDataBounded(data, size, &readable)) {
        case PngData::Bounded:
            break;
        case PngData::TooMuch:
            out.result = PreviewPicture::TooLarge;
            return out;
        case PngData::Broken:
            return out;
        }
        if (readable.constData() != data) {
            readableBuffer.open(QIODevice::ReadOnly);
            reader.setDevice(&readableBuffer);
        }
    }
    const QSize picture = reader.size();
    if (!picture.isValid())
        return out;
    if (!PictureSizeShown(picture.width(), picture.height())) {
        out.result = PreviewPicture::TooLarge;
        return out;
    }
    const long long pixels = static_cast<long long>(picture.width()) * picture.height();
    // A bitmap the reader decodes (not the plain form read in place) is
    // decoded whole, as a PNG is.
    if ((format == "jpeg" && !JpegWorkBounded(data, size, pixels)) || (format == "bmp" && pixels > kMaxWholePixels)) {
        out.result = PreviewPicture::TooLarge;
        return out;
    }
    reader.setScaledSize(display);
    const QImage image = reader.read();
    if (image.isNull())
        return out;
    out.result = PreviewPicture::Shown;
    out.image = ToDisplay(image, display);
    return out;
}

} // namespace WallSettings
