/*
 * Passes printf-style messages to log4cpp as a va_list, keeping log4cpp out of the header that
 * callers include.
 */
#include <formkit/TVWall/NxTVWallLog.h>

#include <log4cpp/Category.hh>
#include <log4cpp/Priority.hh>

#include <cstdarg>

namespace NXGUI {

void WallLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    log4cpp::Category::getInstance("Velmora").logva(log4cpp::Priority::INFO, format, args);
    va_end(args);
}

} // namespace NXGUI
