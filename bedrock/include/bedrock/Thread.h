#pragma once

// Threads with a cooperative stop: the body polls looping() and returns once
// it is false. Priorities run from 1 (highest) to 127 (lowest), 64 is normal;
// policy 1 asks for the highest level whatever the priority.

#include <bedrock/Export.h>
#include <bedrock/FlexString.h>
#include <bedrock/Function.h>

namespace Varnak {
namespace Bedrock {

namespace Detail {
struct ThreadRecord;
}

class BEDROCK_API CThread {
public:
    // A null name gives "Nonamed"; longer names keep their first 31
    // characters. stackSize 0 takes the system's default stack.
    explicit CThread(const char* name, int priority = 64, int policy = 0, int stackSize = 0);
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts the thread; false (with a warning) while it still runs, or when
    // the system cannot start it.
    bool createThread();
    // Stops the thread and, called from another thread, waits until its body
    // has returned.
    bool destroyThread();
    // Asks the thread to stop without waiting.
    bool cancelThread();
    bool looping() const;
    // Neither running nor looping.
    bool isThreadOver();

    // Watchdog deadline, milliseconds from now; 0 clears it.
    void setTimeout(int milliseconds);
    bool isTimeout();

    // The system's id of the running thread, -1 before it starts.
    int getThreadID();
    void setThreadName(const char* name);

    static void sleep(int milliseconds);
    static int getCurrentThreadID();

private:
    friend struct Detail::ThreadRecord;
    virtual void threadProc() = 0;

    Detail::ThreadRecord* m_internal;
};

// A thread whose body is a function object called with the thread itself.
class BEDROCK_API CThreadLite : public CThread {
public:
    using ThreadProc = TFunction1<void, CThreadLite&>;

    CThreadLite(ThreadProc proc, const char* name, int priority = 64, int policy = 0, int stackSize = 0);
    ~CThreadLite() override;

private:
    void threadProc() override;

    ThreadProc* m_proc;
};

// Knows every running thread by its id.
class BEDROCK_API CThreadManager {
public:
    static CThreadManager* instance();

    // Copies the name of the running thread with that id; false when no
    // running thread has it.
    bool getThreadNameByID(int id, flex_string& name);

private:
    CThreadManager() = default;
};

// The calling thread's last error, 0 until set.
BEDROCK_API int getLastError();
BEDROCK_API bool setLastError(int error);

} // namespace Bedrock
} // namespace Varnak
