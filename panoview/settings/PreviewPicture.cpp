#include "PreviewPicture.h"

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

} // namespace

QImage PictureFromBitmap(const char* data, int size, bool* bottomUp)
{
    *bottomUp = false;
    if (!data || size < kFileHeader + kInfoHeader)
        return QImage();
    const bool plain = data[0] == 'B' && data[1] == 'M' && Read32(data + 14) == kInfoHeader &&
                       Read16(data + 26) == 1 && Read16(data + 28) == 32 && Read32(data + 30) == 0;
    if (plain) {
        const uint32_t offset = Read32(data + 10);
        const int32_t width = static_cast<int32_t>(Read32(data + 18));
        const int32_t height = static_cast<int32_t>(Read32(data + 22));
        const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
        const int64_t needed = static_cast<int64_t>(offset) + static_cast<int64_t>(width) * rows * 4;
        if (width <= 0 || rows <= 0 || width > 16384 || rows > 16384 || offset < kFileHeader + kInfoHeader ||
            needed > size)
            return QImage();
        *bottomUp = height > 0;
        return QImage(reinterpret_cast<const uchar*>(data + offset), width, static_cast<int>(rows), width * 4,
                      QImage::Format_RGB32);
    }
    return QImage::fromData(reinterpret_cast<const uchar*>(data), size);
}

QPixmap ScaledForDisplay(const QImage& picture, bool bottomUp, const QSize& size)
{
    if (picture.isNull() || size.isEmpty())
        return QPixmap();
    QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (bottomUp)
        scaled = scaled.mirrored(false, true);
    return QPixmap::fromImage(scaled);
}

} // namespace WallSettings
