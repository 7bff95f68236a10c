#pragma once
// Bounded copies of UTF-8 texts into fixed record fields: always
// NUL-terminated, cut on a character boundary.

#include <cstddef>
#include <cstring>
#include <string>

namespace velmora {
namespace sim {

// How many bytes of src fit in maxBytes without cutting a character.
inline std::size_t fittingBytes(const std::string& src, std::size_t maxBytes)
{
    std::size_t n = src.size() < maxBytes ? src.size() : maxBytes;
    while (n > 0 && n < src.size() && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

// src cut to at most maxBytes, on a character boundary.
inline std::string cutText(const std::string& src, std::size_t maxBytes)
{
    return src.substr(0, fittingBytes(src, maxBytes));
}

inline void copyFixed(char* dst, std::size_t capacity, const std::string& src)
{
    if (capacity == 0)
        return;
    const std::size_t n = fittingBytes(src, capacity - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

template <std::size_t N>
void copyFixed(char (&dst)[N], const std::string& src)
{
    copyFixed(dst, N, src);
}

// A text field that may lack its NUL.
template <std::size_t N>
std::string readFixed(const char (&src)[N])
{
    return std::string(src, strnlen(src, N));
}

} // namespace sim
} // namespace velmora
