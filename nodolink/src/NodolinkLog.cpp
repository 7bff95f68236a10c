/*
 * Formats a message on the stack, or on the heap when longer than 511 characters, for log4cpp.
 */
#include "NodolinkLog.h"

#include <log4cpp/Category.hh>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace Nodolink {

void LogInfo(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(copy, args);
    char small[512];
    const int len = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    std::string text;
    if (len < 0) {
        text = fmt;
    } else if (static_cast<size_t>(len) < sizeof small) {
        text.assign(small, static_cast<size_t>(len));
    } else {
        // One extra byte for the terminating NUL, cut off again afterwards.
        text.resize(static_cast<size_t>(len) + 1);
        std::vsnprintf(&text[0], text.size(), fmt, copy);
        text.resize(static_cast<size_t>(len));
    }
    va_end(copy);
    log4cpp::Category::getInstance("Velmora").info("%s", text.c_str());
}

} // namespace Nodolink
