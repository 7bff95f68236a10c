#include <foundation/Log.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <string>
#include <strings.h>
#include <unordered_set>

#include <log4cpp/AppenderSkeleton.hh>
#include <log4cpp/Category.hh>
#include <log4cpp/Priority.hh>

namespace Foundation {

namespace {

const char* const kCategory = "Velmora";
const char* const kConsoleCategory = "Velmora.Console";
const char* const kConsoleAppender = "console";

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

// The formatted text, however long, without a final line end (the log's
// layout ends every line).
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
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// The categories, looked up once (the lookup takes log4cpp's global lock), and
// whether lines may still go to them. At the process's end log4cpp's static
// destructors free the categories while the bus's workers may still log: from
// then on lines are dropped (a fault still reaches standard error).
struct LogGate {
    LogGate()
        : program(log4cpp::Category::getInstance(kCategory)),
          console(log4cpp::Category::getInstance(kConsoleCategory))
    {
    }
    std::shared_mutex mutex; // shared while a category is used
    bool closed = false;
    log4cpp::Category& program;
    log4cpp::Category& console;
};

LogGate& Gate()
{
    // Built in place and never destroyed, for threads that outlive main.
    alignas(LogGate) static unsigned char storage[sizeof(LogGate)];
    static LogGate* const gate = new (storage) LogGate();
    return *gate;
}

// Set up as the library loads, and closed when its static objects end: at
// the process's end, before log4cpp's own (the library needs log4cpp, and
// the categories are made first). Closing waits for the lines being written.
const struct GateOfThisLibrary {
    GateOfThisLibrary() { Gate(); }
    ~GateOfThisLibrary()
    {
        LogGate& gate = Gate();
        std::unique_lock<std::shared_mutex> lock(gate.mutex);
        gate.closed = true;
    }
} gateOfThisLibrary;

// Warnings and worse on standard error, each text once; the rest on standard
// output. A console that repeated a warning at every poll of a device would
// drown the one line that matters.
class ConsoleAppender : public log4cpp::AppenderSkeleton {
public:
    ConsoleAppender() : log4cpp::AppenderSkeleton(kConsoleAppender) {}

    void close() override {}
    bool requiresLayout() const override { return false; }
    void setLayout(log4cpp::Layout* layout) override { delete layout; }

protected:
    void _append(const log4cpp::LoggingEvent& event) override
    {
        if (event.priority > log4cpp::Priority::WARN) {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::fwrite(event.message.data(), 1, event.message.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
            return;
        }
        const std::string key = std::to_string(event.priority) + '|' + event.message;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Bounded: past it every line is printed rather than remembered.
        if (m_shown.size() < kRemembered && !m_shown.insert(key).second)
            return;
        std::fwrite(event.message.data(), 1, event.message.size(), stderr);
        std::fputc('\n', stderr);
    }

private:
    static constexpr std::size_t kRemembered = 4096;
    std::mutex m_mutex;
    std::unordered_set<std::string> m_shown;
};

} // namespace

void Log(LogLevel level, const char* format, ...)
{
    LogGate& gate = Gate();
    std::shared_lock<std::shared_mutex> lock(gate.mutex);
    log4cpp::Category& category = gate.program;
    const log4cpp::Priority::Value priority = PriorityOf(level);
    const bool bToLog = !gate.closed && category.isPriorityEnabled(priority);
    // A fault reaches standard error even before the program has its console,
    // and after the log has ended.
    const bool bToStderr =
        level == LogLevel::Fault && (gate.closed || category.getAppender(kConsoleAppender) == nullptr);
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
    LogGate& gate = Gate();
    std::shared_lock<std::shared_mutex> lock(gate.mutex);
    log4cpp::Category& category = gate.console;
    if (gate.closed || !category.isPriorityEnabled(log4cpp::Priority::INFO))
        return;
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    category.log(log4cpp::Priority::INFO, text);
}

void AttachConsole(LogLevel level)
{
    LogGate& gate = Gate();
    std::shared_lock<std::shared_mutex> lock(gate.mutex);
    if (gate.closed)
        return;
    log4cpp::Category& category = gate.program;
    log4cpp::Appender* appender = category.getAppender(kConsoleAppender);
    if (appender == nullptr) {
        appender = new ConsoleAppender();
        category.addAppender(appender); // owned by the category
    }
    const log4cpp::Priority::Value priority = PriorityOf(level);
    appender->setThreshold(priority);
    if (category.getChainedPriority() < priority)
        category.setPriority(priority);
}

bool LogLevelFromText(const char* text, LogLevel* level)
{
    static const struct {
        const char* name;
        LogLevel level;
    } kNames[] = {{"error", LogLevel::Error},
                  {"warning", LogLevel::Warning},
                  {"info", LogLevel::Info},
                  {"debug", LogLevel::Debug}};
    for (const auto& entry : kNames) {
        if (text != nullptr && strcasecmp(text, entry.name) == 0) {
            *level = entry.level;
            return true;
        }
    }
    return false;
}

} // namespace Foundation
