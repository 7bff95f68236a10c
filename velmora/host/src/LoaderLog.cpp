/*
 * Formats printf-style messages in a stack buffer and passes them to one log4cpp category; the two
 * public functions differ only in priority.
 */
#include "LoaderLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include <log4cpp/Category.hh>
#include <log4cpp/Priority.hh>

namespace nsPlatSvrMgr {

namespace {
void Write(log4cpp::Priority::Value priority, const char* pszFormat, va_list args)
{
    char szLine[2048];
    // Longer messages are cut to 2047 characters plus the terminator. This consumes args, so it
    // cannot be formatted twice.
    std::vsnprintf(szLine, sizeof(szLine), pszFormat, args);
    log4cpp::Category::getInstance("Velmora").log(priority, std::string(szLine));
}
} // namespace

void LoaderLog(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    Write(log4cpp::Priority::INFO, pszFormat, args);
    va_end(args);
}

void LoaderError(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    Write(log4cpp::Priority::ERROR, pszFormat, args);
    va_end(args);
}

} // namespace nsPlatSvrMgr
