#pragma once

// A ready-made timer handler: drives a list of timer events on a drift-free
// schedule (tick n falls at start + n x period).

#include <wirecraft/NetHandler.h>

#include <cstdint>

namespace Varnak {
namespace Wirecraft {

struct SNTimerInternal;
struct SNTimerEventInternal;
class CNTimer;

// One event of a CNTimer: created -> ready (pushed) -> running (Start) <->
// stopped (Stop) -> closed (Close); its timer then removes and closes it.
class WIRECRAFT_API CNTimerEvent : public CNetHandler {
public:
    CNTimerEvent();
    ~CNTimerEvent() override;

    void Start();
    void Stop();
    void Close() override;
    // Called at every tick while the event runs.
    virtual int handle_timer_event();

private:
    friend class CNTimer;
    void set_event_ready();
    std::int64_t do_timer_event();
    void __handle_timer_close();

    SNTimerEventInternal* m_event;
};

class WIRECRAFT_API CNTimer : public CNetHandler {
public:
    // A timer in the public pool with a period in microseconds; it deletes
    // itself once closed. Null when it cannot be made.
    static CNTimer* Create(std::int64_t period);
    // Appends a created event to the list: 0.
    int PushTimerEvent(CNTimerEvent* event);
    void Close() override;

    std::int64_t handle_timeout(long timerId) override;
    int handle_close(CNetHandler* handler) override;

    // The delay to the next tick of a schedule that started at `start` and has
    // made `ticks` ticks; a schedule more than 20 periods off restarts (start
    // becomes now, ticks 0). Microseconds.
    static std::int64_t NextDelay(std::int64_t& start, std::int64_t& ticks, std::int64_t period, std::int64_t now);

private:
    explicit CNTimer(std::int64_t period);
    ~CNTimer() override;
    void remove_closed_events();

    SNTimerInternal* m_timer;
};

} // namespace Wirecraft
} // namespace Varnak
