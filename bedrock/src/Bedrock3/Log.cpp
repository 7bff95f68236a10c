// The console and callback side of the log; the file side is LogFile.cpp.

#include "FunctionList.h"
#include "LogFile.h"

#include <bedrock/Log.h>
#include <bedrock/Thread.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace Varnak {
namespace Bedrock {

namespace {

constexpr int kThreshold = LogInfo;
constexpr std::size_t kBufferSize = 8192;
constexpr int kDefaultColour = 7;

struct LevelStyle {
    const char* name;
    int colour; // console attribute bits: 1 blue, 2 green, 4 red
};

const LevelStyle kLevels[] = {
    {"fatal ", 5}, {"error ", 4}, {"warn ", 6}, {"info ", 2}, {"trace ", 7}, {"debug ", 3},
};

// Console state shared by every thread without a lock: lines of concurrent
// threads may interleave, but each value is read and written whole.
std::atomic<bool> g_lineComplete{true};
std::atomic<int> g_consoleColour{kDefaultColour};
std::atomic<int> g_savedColour{kDefaultColour};
// The console shows warnings and worse unless asked for more.
std::atomic<int> g_consoleLevel{LogWarn};

// A host's own log, in place of standard output. Kept to the very end of the
// process, as the callback list is.
struct ConsoleSinkSlot {
    std::mutex mutex;
    std::shared_ptr<const LogSink> sink;
};
ConsoleSinkSlot& consoleSinkSlot()
{
    static auto* const slot = new ConsoleSinkSlot;
    return *slot;
}

std::shared_ptr<const LogSink> consoleSink()
{
    ConsoleSinkSlot& slot = consoleSinkSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    return slot.sink;
}

// Kept to the very end of the process: libraries log from their destructors.
Detail::FunctionList<LogCallback>& callbackList()
{
    static auto* const list = new Detail::FunctionList<LogCallback>;
    return *list;
}

// Asked at every header: standard output may be redirected at any time.
bool consoleIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

// Console attributes become ANSI colours, and only on a terminal.
void setConsoleColour(int colour)
{
    g_consoleColour.store(colour);
    if (!consoleIsTerminal())
        return;
    static const char* const kAnsi[8] = {"\033[30m", "\033[34m", "\033[32m", "\033[36m",
                                         "\033[31m", "\033[35m", "\033[33m", "\033[0m"};
    std::fputs(kAnsi[colour & 7], stdout);
}

const char* afterLastSeparator(const char* path)
{
    if (path == nullptr)
        return "";
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return name;
}

int logCore(int level, const char* library, const char* file, int line, const char* module, const char* format,
            va_list args)
{
    if (level == LogDebug)
        level = LogTrace;
    if (level < LogFatal)
        level = LogFatal;
    if (level > kThreshold)
        return 0;
    if (module == nullptr)
        module = "";
    if (library == nullptr)
        library = "";
    const LevelStyle& style = kLevels[level - 1];

    const std::shared_ptr<const LogSink> sink = consoleSink();
    const bool toConsole = !sink && level <= g_consoleLevel.load();

    char text[kBufferSize];
    text[0] = '\0';
    std::size_t used = 0;
    bool cut = false;
    if (g_lineComplete.load()) {
        if (toConsole) {
            g_savedColour.store(g_consoleColour.load());
            std::fflush(stdout);
            setConsoleColour(style.colour);
        }
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const bool namedModule = module[0] != '\0' && std::strcmp(module, "Unknown") != 0;
        // "[hh:mm:ss level library[:module] tid file:line]"
        const int n =
            std::snprintf(text, kBufferSize, "[%02d:%02d:%02d %s%s%s%s %d %s:%d]", local.tm_hour, local.tm_min,
                          local.tm_sec, style.name, library, namedModule ? ":" : "", namedModule ? module : "",
                          CThread::getCurrentThreadID(), afterLastSeparator(file), line);
        if (n > 0) {
            cut = static_cast<std::size_t>(n) >= kBufferSize;
            used = cut ? kBufferSize - 1 : static_cast<std::size_t>(n);
        }
    }
    if (!cut && format != nullptr) {
        const std::size_t room = kBufferSize - used; // header and message hold at most 8191
        const int n = std::vsnprintf(text + used, room, format, args);
        if (n > 0)
            used += static_cast<std::size_t>(n) >= room ? room - 1 : static_cast<std::size_t>(n);
        cut = n >= 0 && static_cast<std::size_t>(n) >= room;
    }
    const bool complete = cut || (used > 0 && text[used - 1] == '\n');
    g_lineComplete.store(complete);

    if (toConsole)
        std::fwrite(text, 1, used, stdout);
    else if (sink)
        (*sink)(level, text);
    for (const LogCallback& callback : callbackList().snapshot())
        callback(text);
    if (complete && toConsole) {
        std::fflush(stdout);
        setConsoleColour(g_savedColour.load());
    }
    Detail::writeLogFile(text, used);
    return cut ? static_cast<int>(kBufferSize) : static_cast<int>(used);
}

} // namespace

int logFilter(int level, const char* library, const char* file, const char* /*function*/, int line, const char* module,
              const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = logCore(level, library, file, line, module, format, args);
    va_end(args);
    return n;
}

int logInfo(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = logCore(LogInfo, "Unknown", "Unknown", 0, "", format, args);
    va_end(args);
    return n;
}

int logError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = logCore(LogError, "Unknown", "Unknown", 0, "", format, args);
    va_end(args);
    return n;
}

void setConsoleLevel(int level)
{
    g_consoleLevel.store(level);
}

void setConsoleSink(const LogSink& sink)
{
    ConsoleSinkSlot& slot = consoleSinkSlot();
    std::shared_ptr<const LogSink> made = sink.empty() ? nullptr : std::make_shared<const LogSink>(sink);
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.sink.swap(made);
}

bool attachLogCallback(const LogCallback& callback)
{
    return callbackList().attach(callback);
}

bool detachLogCallback(const LogCallback& callback)
{
    return callbackList().detach(callback);
}

void assertFailed(const char* expression, const char* function, const char* file, long line)
{
    std::fprintf(stderr, "***** Internal Program Error - assertion (%s) failed in %s: %s(%ld)\n", expression, function,
                 file, line);
    logInfo("custom_abort");
    std::abort();
}

void assertFailedMsg(const char* expression, const char* message, const char* function, const char* file, long line)
{
    std::fprintf(stderr, "***** Internal Program Error - assertion (%s) failed in %s: %s(%ld): %s\n", expression,
                 function, file, line, message);
    logInfo("custom_abort");
    std::abort();
}

} // namespace Bedrock
} // namespace Varnak
