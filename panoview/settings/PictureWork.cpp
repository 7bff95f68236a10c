#include "PictureWork.h"

#include "PreviewPicture.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace WallSettings {

namespace {

constexpr long long kMaxJpegBlockScans = 3 * (kMaxPicturePixels / 64);
constexpr long long kProgressivePixels = 3840LL * 2160;
constexpr int kMaxJpegComponents = 4;

// Start-of-frame markers (not DHT, JPG or DAC, which share their range).
bool IsFrame(unsigned char marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Start-of-frame markers of the progressive processes.
bool IsProgressiveFrame(unsigned char marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

bool IsArithmeticFrame(unsigned char marker)
{
    return marker >= 0xC9 && marker <= 0xCF && marker != 0xCC;
}

long long CeilDiv(long long a, long long b)
{
    return (a + b - 1) / b;
}

// A frame's components, as the decoder sizes them.
struct JpegFrame {
    bool seen = false;
    long long width = 0, height = 0;
    int maxH = 1, maxV = 1;
    struct Component {
        int id = 0, h = 1, v = 1;
    };
    std::vector<Component> components;

    // False when the frame is refused.
    bool Read(const unsigned char* segment, int length)
    {
        if (seen || length < 6)
            return true; // the decoder refuses a second frame or a short one itself
        seen = true;
        height = (segment[1] << 8) | segment[2];
        width = (segment[3] << 8) | segment[4];
        const int count = segment[5];
        if (count > kMaxJpegComponents)
            return false;
        for (int c = 0; c < count && 6 + 3 * c + 2 < length; ++c) {
            Component component;
            component.id = segment[6 + 3 * c];
            component.h = std::max(1, segment[7 + 3 * c] >> 4);
            component.v = std::max(1, segment[7 + 3 * c] & 15);
            maxH = std::max(maxH, component.h);
            maxV = std::max(maxV, component.v);
            components.push_back(component);
        }
        return true;
    }

    const Component* Find(int id) const
    {
        for (const Component& c : components)
            if (c.id == id)
                return &c;
        return nullptr;
    }

    // The blocks one scan of those components goes over: a component alone
    // by its own blocks, several interleaved by whole units of the largest
    // sampling.
    long long ScanBlocks(const unsigned char* segment, int length) const
    {
        if (length < 1)
            return 0;
        const int count = segment[0];
        if (count == 1 && length >= 2) {
            const Component* c = Find(segment[1]);
            if (!c)
                return 0;
            return CeilDiv(CeilDiv(width * c->h, maxH), 8) * CeilDiv(CeilDiv(height * c->v, maxV), 8);
        }
        long long perUnit = 0;
        for (int i = 0; i < count && 1 + 2 * i < length; ++i)
            if (const Component* c = Find(segment[1 + 2 * i]))
                perUnit += static_cast<long long>(c->h) * c->v;
        return CeilDiv(width, 8LL * maxH) * CeilDiv(height, 8LL * maxV) * perUnit;
    }
};

uint32_t ReadBig32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool IsChunk(const unsigned char* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

// Chunks the reader inflates besides the image data; none of them changes
// the pixels the panel shows.
bool IsCompressedExtra(const unsigned char* type)
{
    return IsChunk(type, "zTXt") || IsChunk(type, "iTXt") || IsChunk(type, "iCCP");
}

long long RowBytes(long long width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 7) / 8;
}

// The inflated size of the image data: one filter byte per row, per pass of
// an interlaced picture.
long long RawBytes(long long width, long long height, int bitsPerPixel, bool interlaced)
{
    if (!interlaced)
        return height * (1 + RowBytes(width, bitsPerPixel));
    struct Pass {
        int x, y, dx, dy;
    };
    static const Pass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    long long total = 0;
    for (const Pass& pass : kPasses) {
        const long long w = width > pass.x ? (width - pass.x + pass.dx - 1) / pass.dx : 0;
        const long long h = height > pass.y ? (height - pass.y + pass.dy - 1) / pass.dy : 0;
        if (w > 0 && h > 0)
            total += h * (1 + RowBytes(w, bitsPerPixel));
    }
    return total;
}

int Channels(int colourType)
{
    switch (colourType) {
    case 0:
    case 3:
        return 1;
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 0;
    }
}

// Inflates the image data in pieces, keeping none of it, never past
// `limit + 1` bytes.
class CappedInflate {
public:
    explicit CappedInflate(long long limit) : m_scratch(64 * 1024), m_limit(limit)
    {
        m_ok = inflateInit(&m_stream) == Z_OK;
    }
    ~CappedInflate()
    {
        if (m_ok)
            inflateEnd(&m_stream);
    }
    CappedInflate(const CappedInflate&) = delete;
    CappedInflate& operator=(const CappedInflate&) = delete;

    // False once the data gave more than the limit.
    bool Feed(const unsigned char* data, uint32_t size)
    {
        if (!m_ok || m_ended)
            return true;
        m_stream.next_in = const_cast<Bytef*>(data);
        m_stream.avail_in = size;
        while (m_stream.avail_in > 0) {
            const long long room = m_limit + 1 - m_out;
            m_stream.next_out = m_scratch.data();
            m_stream.avail_out = static_cast<uInt>(std::min<long long>(static_cast<long long>(m_scratch.size()), room));
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            m_out += static_cast<long long>(m_stream.next_out - m_scratch.data());
            if (m_out > m_limit)
                return false;
            if (result == Z_STREAM_END) {
                m_ended = true;
                return true;
            }
            // Broken data: the reader finds it broken too, and stops there.
            if (result != Z_OK) {
                m_ok = false;
                return true;
            }
        }
        return true;
    }
    // The stream ended, having given exactly the limit.
    bool Complete() const { return m_ok && m_ended && m_out == m_limit; }

private:
    z_stream m_stream{};
    std::vector<Bytef> m_scratch;
    long long m_limit;
    long long m_out = 0;
    bool m_ok = false;
    bool m_ended = false;
};

} // namespace

bool JpegWorkBounded(const char* data, int size, long long pixels)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    JpegFrame frame;
    long long blockScans = 0;
    // Marker segments are stepped over by their length; the entropy-coded
    // data of a scan is searched for the next marker, as the decoder does.
    int i = 2;
    while (i < size) {
        if (p[i] != 0xFF) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < size && p[j] == 0xFF)
            ++j;
        if (j >= size)
            break;
        const unsigned char marker = p[j];
        i = j + 1;
        // A stuffed zero, a restart marker, TEM or SOI: no segment follows.
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD9 || i + 2 > size)
            break;
        const int length = (p[i] << 8) | p[i + 1];
        // A length too short for itself: the decoder skips nothing more and
        // reads on for the next marker, and so does this.
        if (length < 2) {
            i += 2;
            continue;
        }
        const unsigned char* segment = p + i + 2;
        const int inside = std::min(length - 2, size - i - 2);
        if (IsFrame(marker)) {
            if (IsArithmeticFrame(marker) || (IsProgressiveFrame(marker) && pixels > kProgressivePixels))
                return false;
            if (!frame.Read(segment, inside))
                return false;
        }
        if (marker == 0xDA) {
            blockScans += frame.ScanBlocks(segment, inside);
            if (blockScans > kMaxJpegBlockScans)
                return false;
        }
        i += length;
    }
    return true;
}

PngData PngDataBounded(const char* data, int size, QByteArray* readable)
{
    static const unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    if (size < 8 + 12 + 13 || std::memcmp(p, kSignature, 8) != 0 || ReadBig32(p + 8) != 13 ||
        !IsChunk(p + 12, "IHDR"))
        return PngData::Broken;
    const unsigned char* header = p + 16;
    const long long width = ReadBig32(header);
    const long long height = ReadBig32(header + 4);
    const int depth = header[8];
    const int channels = Channels(header[9]);
    // A header the reader refuses too.
    if (width == 0 || height == 0 || channels == 0 || depth == 0 || depth > 16)
        return PngData::Broken;
    if (width > kMaxPictureSide || height > kMaxPictureSide || !PictureSizeShown(int(width), int(height)) ||
        width * height > kMaxWholePixels)
        return PngData::TooMuch;
    const long long raw = RawBytes(width, height, channels * depth, header[12] != 0);
    // Stored blocks add a few bytes per 64 KiB; more data than that inflates
    // to nothing, at the reader's cost all the same.
    const long long dataLimit = raw + raw / 1024 + 1024;
    CappedInflate inflater(raw);
    long long dataBytes = 0;
    bool extras = false;
    long long at = 8;
    while (at + 12 <= size) {
        const long long length = ReadBig32(p + at);
        const unsigned char* type = p + at + 4;
        if (length > size - at - 12)
            break; // cut short: found below
        if (IsChunk(type, "IDAT")) {
            dataBytes += length;
            if (dataBytes > dataLimit || !inflater.Feed(p + at + 8, static_cast<uint32_t>(length)))
                return PngData::TooMuch;
        }
        extras = extras || IsCompressedExtra(type);
        at += 12 + length;
        if (IsChunk(type, "IEND"))
            break;
    }
    if (!inflater.Complete())
        return PngData::Broken;
    if (!extras) {
        *readable = QByteArray::fromRawData(data, size);
        return PngData::Bounded;
    }
    readable->clear();
    readable->append(data, 8);
    at = 8;
    while (at + 12 <= size) {
        const long long length = ReadBig32(p + at);
        const long long whole = std::min<long long>(12 + length, size - at);
        if (!IsCompressedExtra(p + at + 4))
            readable->append(data + at, static_cast<int>(whole));
        at += whole;
    }
    return PngData::Bounded;
}

} // namespace WallSettings
