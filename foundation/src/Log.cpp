#include <foundation/Log.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include <log4cpp/Category.hh>
#include <log4cpp/Priority.hh>

namespace Foundation {

namespace {

const char* const kCategory = "Velmora";

log4cpp::Priority::Value PriorityOf(LogLevel level)
{
    switch (level) {
    case LogLevel::Fault:
    case LogLevel::Error:
        return log4cpp::Priority::ERROR;
    case LogLevel::Warning:
        return log4cpp::Priority::WARN;
    case LogLevel::Info:
        return log4cpp::Priority::INFO;
    case LogLevel::Debug:
        break;
    }
    return log4cpp::Priority::DEBUG;
}

// The formatted text, however long.
std::string Format(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    char small[512];
    const int len = std::vsnprintf(small, sizeof small, format, args);
    std::string text;
    if (len < 0) {
        text = format;
    } else if (static_cast<std::size_t>(len) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(len));
    } else {
        text.resize(static_cast<std::size_t>(len) + 1);
        std::vsnprintf(&text[0], text.size(), format, copy);
        text.resize(static_cast<std::size_t>(len));
    }
    va_end(copy);
    return text;
}

} // namespace

void Log(LogLevel level, const char* format, ...)
{
    // Looked up once: a category lives as long as log4cpp (its end removes
    // appenders, not categories), and the lookup takes log4cpp's global lock.
    static log4cpp::Category& category = log4cpp::Category::getInstance(kCategory);
    const log4cpp::Priority::Value priority = PriorityOf(level);
    const bool bToLog = category.isPriorityEnabled(priority);
    const bool bToStderr = level == LogLevel::Fault;
    if (!bToLog && !bToStderr)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    if (bToStderr)
        std::fprintf(stderr, "%s\n", text.c_str());
    if (bToLog)
        category.log(priority, text);
}

void Console(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

} // namespace Foundation
