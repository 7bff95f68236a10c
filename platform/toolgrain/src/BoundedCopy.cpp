#include <toolgrain/Util.h>

#include <cstring>

namespace UTIL {
namespace {

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool isLeadByte(char c)
{
    return static_cast<unsigned char>(c) >= 0xC0;
}

} // namespace

std::size_t CUtil::memcpy_x(char* dst, std::size_t dstSize, const char* src)
{
    if (!dst || dstSize == 0)
        return 0;
    std::size_t n = 0;
    if (src) {
        // Never read further than one byte past what fits.
        const std::size_t len = strnlen(src, dstSize);
        n = len;
        if (len >= dstSize) {
            n = dstSize - 1;
            // Step back to the lead byte of the character that does not fit.
            // A UTF-8 character has at most three continuation bytes; without a
            // lead byte there the text is not UTF-8 and the plain byte cut stands.
            std::size_t cut = n;
            int steps = 0;
            while (cut > 0 && steps < 3 && isContinuationByte(src[cut])) {
                --cut;
                ++steps;
            }
            if (steps > 0 && isLeadByte(src[cut]))
                n = cut;
        }
        std::memmove(dst, src, n); // the source may lie inside the field
    }
    std::memset(dst + n, 0, dstSize - n);
    return n;
}

std::size_t CUtil::memcpy_x(char* dst, std::size_t dstSize, const std::string& src)
{
    return memcpy_x(dst, dstSize, src.c_str());
}

} // namespace UTIL
