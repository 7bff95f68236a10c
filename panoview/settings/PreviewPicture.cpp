#include "PreviewPicture.h"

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

bool IsPlainBitmap(const char* data, int size)
{
    return size >= kFileHeader + kInfoHeader && data[0] == 'B' && data[1] == 'M' && Read32(data + 14) == kInfoHeader &&
           Read16(data + 26) == 1 && Read16(data + 28) == 32 && Read32(data + 30) == 0;
}

QImage ToDisplay(const QImage& picture, const QSize& display)
{
    return picture.size() == display ? picture
                                     : picture.scaled(display, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The decode SDK's bitmap, without copying its pixels; rows stored bottom-up
// are turned upright after scaling, where there are fewer of them.
PreviewPicture FromPlainBitmap(const char* data, int size, const QSize& display)
{
    PreviewPicture out;
    const uint32_t offset = Read32(data + 10);
    const int32_t width = static_cast<int32_t>(Read32(data + 18));
    const int32_t height = static_cast<int32_t>(Read32(data + 22));
    const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    if (width <= 0 || rows <= 0 || offset < kFileHeader + kInfoHeader)
        return out;
    if (rows > kMaxPictureSide || !PictureSizeShown(width, static_cast<int>(rows))) {
        out.result = PreviewPicture::TooLarge;
        return out;
    }
    if (static_cast<int64_t>(offset) + static_cast<int64_t>(width) * rows * 4 > size)
        return out;
    const QImage inPlace(reinterpret_cast<const uchar*>(data + offset), width, static_cast<int>(rows), width * 4,
                         QImage::Format_RGB32);
    QImage shown = ToDisplay(inPlace, display);
    if (height > 0)
        shown = shown.mirrored(false, true);
    // A copy of its own: the capture buffer goes after the tick.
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
    const QSize picture = reader.size();
    if (!picture.isValid())
        return out;
    if (!PictureSizeShown(picture.width(), picture.height())) {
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
