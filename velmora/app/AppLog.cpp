/*
 * Formats printf-style lines into a log4cpp category at INFO, doing no formatting when that level
 * is off.
 */
#include "AppLog.h"

#include <log4cpp/Category.hh>

#include <cstdarg>

void AppLog(const char* format, ...)
{
    log4cpp::Category& category = log4cpp::Category::getInstance("Velmora");
    if (!category.isInfoEnabled())
        return;
    va_list args;
    va_start(args, format);
    category.logva(log4cpp::Priority::INFO, format, args);
    va_end(args);
}
