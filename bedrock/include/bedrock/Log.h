#pragma once

// Bedrock's levelled log: every line up to info goes to the attached callbacks
// and, once a path is set, to a log file; the console (standard output, in the
// level's colour when that is a terminal) shows the lines up to its own level,
// warn unless asked for more, or a host's sink takes them all instead.

#include <bedrock/Export.h>
#include <bedrock/Function.h>

#include <cstdint>

namespace Varnak {
namespace Bedrock {

enum LogLevel {
    LogFatal = 1,
    LogError = 2,
    LogWarn = 3,
    LogInfo = 4,
    LogTrace = 5,
    LogDebug = 6,
};

// One line, or the continuation of a line that did not end in a newline.
// Lines above the threshold (info) are dropped and give 0; otherwise the
// result is the number of characters of the text (header included), 8192
// when the text was cut.
BEDROCK_API int logFilter(int level, const char* library, const char* file, const char* function, int line,
                          const char* module, const char* format, ...) BEDROCK_PRINTF(7, 8);
// logFilter at info / error level with library "Unknown" and no source place.
BEDROCK_API int logInfo(const char* format, ...) BEDROCK_PRINTF(1, 2);
BEDROCK_API int logError(const char* format, ...) BEDROCK_PRINTF(1, 2);

// The least severe level the console shows (default LogWarn).
BEDROCK_API void setConsoleLevel(int level);
// A host program with a log of its own: every line up to info goes to the sink,
// with its level, and nothing to standard output. An empty sink gives the
// console back.
using LogSink = TFunction2<void, int, const char*>;
BEDROCK_API void setConsoleSink(const LogSink& sink);

// Callbacks receive every text up to info. Attaching an equal function object
// twice, or detaching one that is not attached, gives false.
using LogCallback = TFunction1<void, const char*>;
BEDROCK_API bool attachLogCallback(const LogCallback& callback);
BEDROCK_API bool detachLogCallback(const LogCallback& callback);

// The log file. An empty path (the default) writes no file. In single-file
// mode the file is emptied when it reaches maxSize; otherwise it is renamed to
// "<path>_<yyyy>-<mm>-<dd>_<n>" when it reaches maxSize or, with daily
// rotation, when the date changes, and the oldest files beyond maxCount are
// removed. 0 means no limit.
struct LogFileSettings {
    const char* path = "";
    std::uint64_t maxSize = 0;
    unsigned int maxCount = 0;
    bool singleFile = true;
    bool dailyRotation = false;
};
BEDROCK_API void setLogFile(const LogFileSettings& settings);

// Broken invariants: print the condition with its place to standard error and
// end the process abnormally.
[[noreturn]] BEDROCK_API void assertFailed(const char* expression, const char* function, const char* file, long line);
[[noreturn]] BEDROCK_API void assertFailedMsg(const char* expression, const char* message, const char* function,
                                              const char* file, long line);

} // namespace Bedrock
} // namespace Varnak

#define BEDROCK_ASSERT(cond) \
    ((cond) ? static_cast<void>(0) : ::Varnak::Bedrock::assertFailed(#cond, __PRETTY_FUNCTION__, __FILE__, __LINE__))
#define BEDROCK_ASSERT_MSG(cond, message) \
    ((cond) ? static_cast<void>(0)        \
            : ::Varnak::Bedrock::assertFailedMsg(#cond, message, __PRETTY_FUNCTION__, __FILE__, __LINE__))
