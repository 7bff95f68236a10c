#include <host/ToolReport.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace nsPlatSvrMgr {
namespace {

std::mutex g_mutex;

std::string& Report()
{
    // Never destroyed: it is printed by a handler that runs while statics go away.
    static std::string* report = new std::string;
    return *report;
}

void PrintReport()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::fflush(stdout);
    std::fwrite(Report().data(), 1, Report().size(), stdout);
    std::fflush(stdout);
}

} // namespace

void PrintToolReportAtExit()
{
    // Handlers registered earlier run later: the modules' libraries, loaded after
    // this, have ended (and logged their ends) by then.
    static const bool registered = std::atexit(PrintReport) == 0;
    (void)registered;
}

void Say(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        std::lock_guard<std::mutex> lock(g_mutex);
        std::string& report = Report();
        const std::size_t start = report.size();
        report.resize(start + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(&report[start], static_cast<std::size_t>(n) + 1, format, args);
        report.resize(start + static_cast<std::size_t>(n));
    }
    va_end(args);
}

} // namespace nsPlatSvrMgr
