/*
 * Holds the single CUtil object and text conversions that return their input bytes unchanged.
 */
#include <toolgrain/Util.h>

namespace UTIL {

CUtil* CUtil::GetInstance()
{
    // Stateless; one object for the process, created thread-safely.
    static CUtil instance;
    return &instance;
}

std::string CUtil::localToUtf8(const std::string& text)
{
    return text;
}
std::string CUtil::localToUtf8(const char* text)
{
    // Constructing a std::string from null is undefined, so null becomes empty.
    return text ? std::string(text) : std::string();
}
std::string CUtil::utf8ToLocal(const std::string& text)
{
    return text;
}
std::string CUtil::utf8ToLocal(const char* text)
{
    return text ? std::string(text) : std::string();
}

} // namespace UTIL
