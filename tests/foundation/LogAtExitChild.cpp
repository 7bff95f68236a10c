// A program whose pool task logs and lets an exception escape while the
// process ends, after every library (log4cpp too) has run its static
// destructors; the pool, like the bus's, is never torn down. It must end with
// the exit code main returned. Argument "shutdown": the log is shut down
// first, as the program does before it returns.
#include <foundation/Log.h>
#include <foundation/TaskPool.h>

#include <log4cpp/Category.hh>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

// 0: the task waits; 1: it runs; 2: the pool is done with it.
std::atomic<int> g_stage{0};

void RunTaskAndWait()
{
    g_stage.store(1);
    while (g_stage.load() != 2)
        std::this_thread::yield();
}

// Registered before any library starts, so it runs after every library ended.
void RegisterLast()
{
    std::atexit(&RunTaskAndWait);
}

__attribute__((section(".preinit_array"), used)) void (*const kRegisterLast)() = &RegisterLast;

// Held by the task: the pool frees it after it logged what escaped.
struct DoneWhenFreed {
    DoneWhenFreed() = default;
    DoneWhenFreed(DoneWhenFreed&& other) noexcept : owner(other.owner) { other.owner = false; }
    DoneWhenFreed(const DoneWhenFreed&) = delete;
    ~DoneWhenFreed()
    {
        if (owner)
            g_stage.store(2);
    }
    bool owner = true;
};

} // namespace

int main(int argc, char** argv)
{
    Foundation::Log(Foundation::LogLevel::Info, "started");
    auto* pPool = new Foundation::TaskPool(8);
    pPool->Schedule([done = DoneWhenFreed()] {
        while (g_stage.load() != 1)
            std::this_thread::yield();
        Foundation::Log(Foundation::LogLevel::Error, "a task still runs as the process ends");
        Foundation::Console("a task still runs as the process ends");
        throw std::runtime_error("thrown as the process ends");
    });
    if (argc > 1 && std::strcmp(argv[1], "shutdown") == 0)
        log4cpp::Category::shutdownForced();
    return 3;
}
