#pragma once

#include <toolgrain/Export.h>

#include <cstddef>
#include <string>

namespace UTIL {

// Process-wide utility object. Every operation is also static, so both
// `CUtil::GetInstance()->getUserPath()` and `CUtil::getUserPath()` work.
class TOOLGRAIN_API CUtil {
public:
    static CUtil* GetInstance();

    // The operator's data directory, as local 8-bit (UTF-8) text:
    // $VELMORA_USER_DIR when set and not empty, otherwise
    // $XDG_DATA_HOME/Velmora (or ~/.local/share/Velmora; none when no home
    // folder is known). Never ends with '/' (except for the root itself): callers append
    // "/log.db", "/SystemConfig.ini", ...  The directory and its missing
    // parents are created. When that fails, this user's private fallback
    // (below) is answered instead; without one, the path is returned all the
    // same, so the caller's own open or write reports the error.
    static std::string getUserPath();

    // How getUserPath chose. The only fallback is a private directory of
    // this user: "Velmora" in $XDG_RUNTIME_DIR, created with mode 0700 and
    // taken only when it and $XDG_RUNTIME_DIR are directories of this user
    // that nobody else may enter. Never a shared folder such as /tmp.
    struct UserPath {
        std::string path;      // what getUserPath answers
        std::string preferred; // the directory asked for; empty without a home folder
        bool fallback = false; // path is the private fallback
        bool usable = false;   // path exists as a directory
    };
    static UserPath resolveUserPath();

    // The local 8-bit encoding is UTF-8 on this platform, so both conversions
    // return their input unchanged. A null pointer gives an empty text.
    static std::string localToUtf8(const std::string& text);
    static std::string localToUtf8(const char* text);
    static std::string utf8ToLocal(const std::string& text);
    static std::string utf8ToLocal(const char* text);

    // Bounded copy of a NUL-terminated text into a fixed field of `dstSize`
    // bytes, terminator included: at most dstSize - 1 bytes are copied, a
    // longer text is cut before the UTF-8 character that would not fit, and
    // the rest of the field is zero-filled. A null source copies nothing
    // (empty field); a null destination or a zero size does nothing.
    // Returns the number of text bytes copied.
    static std::size_t memcpy_x(char* dst, std::size_t dstSize, const char* src);
    static std::size_t memcpy_x(char* dst, std::size_t dstSize, const std::string& src);

    template <std::size_t N>
    static std::size_t memcpy_x(char (&dst)[N], const char* src)
    {
        return memcpy_x(dst, N, src);
    }
    template <std::size_t N>
    static std::size_t memcpy_x(char (&dst)[N], const std::string& src)
    {
        return memcpy_x(dst, N, src);
    }

private:
    CUtil() = default;
    CUtil(const CUtil&) = delete;
    CUtil& operator=(const CUtil&) = delete;
};

} // namespace UTIL
