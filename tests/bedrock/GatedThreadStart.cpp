/*
 * Interposes pthread_create so that a test can hold one new thread before its body runs. Closing
 * the gate arms it, the next creation is redirected to GatedRoutine, and that thread waits on
 * g_changed until the gate opens. The flags and the counter are shared under g_mutex.
 */
#include "GatedThreadStart.h"

#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>

namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
bool g_armed = false;  // the next thread created waits at the gate
bool g_closed = false; // the gate holds the threads at it
int g_waiting = 0;

struct Start {
    void* (*routine)(void*);
    void* argument;
};

void* GatedRoutine(void* raw)
{
    // Copied and freed before the wait, so nothing is left to free once the routine runs.
    const Start start = *static_cast<Start*>(raw);
    delete static_cast<Start*>(raw);
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        ++g_waiting;
        g_changed.notify_all();
        g_changed.wait(lock, [] { return !g_closed; });
        --g_waiting;
    }
    return start.routine(start.argument);
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*routine)(void*), void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    bool gated;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Read and cleared under one lock, so two simultaneous creations cannot both be gated.
        gated = g_armed;
        g_armed = false;
    }
    if (!gated)
        return real(thread, attr, routine, argument);
    auto* start = new Start{routine, argument};
    const int result = real(thread, attr, &GatedRoutine, start);
    // No thread started, so GatedRoutine will not free the record.
    if (result != 0)
        delete start;
    return result;
}

namespace BedrockTest {

void CloseThreadStartGate()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_armed = true;
    g_closed = true;
}

int ThreadsAtStartGate()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_waiting;
}

void OpenThreadStartGate()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // If no thread was created meanwhile, g_armed stays set; the next one passes GatedRoutine
        // without waiting.
        g_closed = false;
    }
    g_changed.notify_all();
}

} // namespace BedrockTest
