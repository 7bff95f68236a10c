#pragma once

// The state of one thread object, shared by the object, its running body and
// the thread registry.

#include "ThreadRegistry.h"

#include <bedrock/Mutex.h>
#include <bedrock/Semaphore.h>
#include <bedrock/Thread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <pthread.h>

namespace Varnak {
namespace Bedrock {
namespace Detail {

struct ThreadRecord {
    pthread_t handle{};
    bool hasHandle = false;
    std::atomic<int> running{0};
    int policy = 0;
    int priority = 64;
    int stackSize = 0;
    std::atomic<int> threadId{-1};
    ThreadName name; // guarded by the registry's lock
    ThreadRecord* previous = nullptr;
    ThreadRecord* next = nullptr;
    std::atomic<std::uint64_t> deadline{0};
    std::atomic<bool> looping{false};
    std::atomic<bool> destroyed{false};
    ThreadRegistry* manager = nullptr;
    CThread* owner = nullptr;
    CMutex lock; // guards the handle and the start and stop steps

    // Start hand-shake: the new thread reports how its priority went.
    CSemaphore started{0};
    int startError = 0;
    // createThread is still reading the hand-shake (under endMutex): an
    // object destroyed by its own body keeps the record until it is done.
    bool starting = false;
    // End of the body, for the waits of destroyThread and the destructor.
    std::mutex endMutex;
    std::condition_variable ended;
    // The object was destroyed by its own thread: the body frees the record.
    bool orphaned = false;

    // Waits until the body has returned and joins its thread: for a thread
    // that ends on its own, before its object (or a derived part) goes.
    static void join(CThread& thread);

    static void* entry(void* self);
    void body();
    int applyPriority(int tid);
    void finish();
    void closeHandle();
};

} // namespace Detail
} // namespace Bedrock
} // namespace Varnak
