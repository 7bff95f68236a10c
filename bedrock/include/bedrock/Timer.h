#pragma once

// Timers: a function object run once after a delay or periodically. One
// manager thread looks at the started timers every 10 ms and hands each due
// callback to a pooled worker thread, so a slow callback never delays other
// timers and one timer's callback never runs twice at the same time (a period
// that comes while the previous run still goes is skipped).

#include <bedrock/Export.h>
#include <bedrock/Function.h>

namespace Varnak {
namespace Bedrock {

namespace Detail {
struct TimerRecord;
}

class BEDROCK_API CTimer {
public:
    // Called on a worker thread with the parameter given to start.
    using Callback = TFunction1<void, int>;

    explicit CTimer(const char* name = nullptr);
    // Stops the timer and waits for a callback still running on another
    // thread; from the timer's own callback it does not wait.
    virtual ~CTimer();
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    // At most 31 characters; the worker thread carries the name while it runs
    // the callback.
    void setName(const char* name);

    // Runs `callback` after `delay` ms, then every `period` ms (0: once).
    // `timeout` is the watchdog given to the worker while the callback runs.
    // A started timer is started afresh. With delay 0 the callback is handed
    // to a worker at once and the result says whether it was.
    bool start(const Callback& callback, int delay, int period, int parameter, int timeout);
    // False when the timer was not started. A one-shot timer stopped with
    // runNow runs at once; the result then says whether it was handed over.
    bool stop(bool runNow = false);
    // Stops, then waits until no other thread runs this timer's callback.
    bool stopAndWait();

private:
    Detail::TimerRecord* m_internal;
};

class BEDROCK_API CTimerManager {
public:
    // Created on first use; starts the "TimerManager" thread.
    static CTimerManager* instance();

private:
    CTimerManager();
};

} // namespace Bedrock
} // namespace Varnak
