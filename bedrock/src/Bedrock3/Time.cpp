/*
 * Supplies elapsed-time counters, calendar arithmetic on CTime, and setting of the system clock.
 * Both setCurrentTime overloads look up a replacement procedure and otherwise end in
 * setSystemClock, which bounds the request, may skip it within a tolerance, sets the clock and
 * then tells the listeners. The elapsed counters read the monotonic clock, so setting the wall
 * clock does not shift them. Calendar work first forces fields into range, because the day count
 * indexes a table by month.
 */
#include "FunctionList.h"

#include <bedrock/Log.h>
#include <bedrock/Mutex.h>
#include <bedrock/Thread.h>
#include <bedrock/Time.h>

#include <atomic>
#include <ctime>
#include <vector>

namespace Varnak {
namespace Bedrock {

namespace {

const int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
const int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

std::uint64_t monotonicMicroseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

// Both clocks count from the moment the library was loaded.
const std::uint64_t g_startMicroseconds = monotonicMicroseconds();
std::atomic<std::uint64_t> g_lastMillisecond{0};

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int clampInt(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// The clamping of normalize, without the weekday.
void clampFields(CTime& t)
{
    // Year and month are settled before the day, whose upper limit depends on both: 31 April
    // becomes 30 April, and 30 February 2000 becomes the 29th.
    t.year = clampInt(t.year, 1970, 2106);
    t.month = clampInt(t.month, 1, 12);
    int monthLength = kDaysInMonth[t.month - 1];
    if (t.month == 2 && isLeapYear(t.year))
        monthLength = 29;
    t.day = clampInt(t.day, 1, monthLength);
    // The two ends differ. An hour above 23 saturates the whole time, so 24:10:05 becomes
    // 23:59:59, while a negative hour becomes 0 and leaves minute and second to their own limits.
    if (t.hour < 0) {
        t.hour = 0;
    } else if (t.hour > 23) {
        t.hour = 23;
        t.minute = 59;
        t.second = 59;
    }
    t.minute = clampInt(t.minute, 0, 59);
    t.second = clampInt(t.second, 0, 59);
}

// Days since 1970-01-01 of a clamped date.
std::int64_t daysSince1970(const CTime& t)
{
    // The division counts leap days including the current year's, so January and February of a
    // leap year give one back below. For 2000-03-01: 730000 + 59 + 8 + 1 - 719051 = 11017; for
    // 2000-01-01 the sum is 10958, less 1 gives 10957.
    std::int64_t days =
        static_cast<std::int64_t>(t.year) * 365 + kDaysBeforeMonth[t.month - 1] + (t.year - 1968) / 4 + t.day - 719051;
    if (t.month <= 2 && isLeapYear(t.year))
        days -= 1;
    return days;
}

CTime makeNormalized(int year, int month, int day)
{
    CTime t(year, month, day, 0, 0, 0);
    CTime::normalize(t);
    return t;
}

struct ClockChange {
    Detail::FunctionList<CTime::Listener> listeners;
    CMutex mutex; // guards the procedures
    CTime::SetTimeProc setTime;
    CTime::SetSystemTimeProc setSystemTime;
};

ClockChange& clockChange()
{
    static ClockChange* const change = new ClockChange;
    return *change;
}

void notifyListeners(const CTime& t)
{
    // Works on a copy of the list, so a listener that attaches or detaches others does not disturb
    // this loop.
    const std::vector<CTime::Listener> listeners = clockChange().listeners.snapshot();
    if (listeners.empty()) {
        logInfo("CTime::setCurrentTime() success without callback function\n");
        return;
    }
    for (const CTime::Listener& listener : listeners)
        listener(t.year, t.month, t.day, t.wday, t.hour, t.minute, t.second, t.dst);
}

// The built-in procedure shared by both record forms.
void setSystemClock(CTime target, int milliseconds, int tolerance)
{
    if (target < CTime::minTime)
        target = CTime::minTime;
    else if (CTime::maxTime < target)
        target = CTime::maxTime;
    // Zero tolerance sets the clock unconditionally. Otherwise a difference up to and including
    // the tolerance, in seconds, returns early without telling the listeners: with 5, being 5
    // seconds off is left alone and 6 is corrected.
    if (tolerance != 0) {
        std::int64_t difference = CTime::toSeconds(CTime::getCurrentTime()) - CTime::toSeconds(target);
        if (difference < 0)
            difference = -difference;
        if (difference <= tolerance)
            return;
    }
    std::tm local{};
    local.tm_year = target.year - 1900;
    local.tm_mon = target.month - 1;
    local.tm_mday = target.day;
    local.tm_hour = target.hour;
    local.tm_min = target.minute;
    local.tm_sec = target.second;
    // A negative value has mktime work out whether daylight saving applies to this local time.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    // clock_settime rejects nanoseconds outside 0 to 999999999, hence the bound on milliseconds. A
    // result of -1 from mktime can only mean failure here, since the target is no earlier than
    // 2000.
    timespec value{seconds, static_cast<long>(clampInt(milliseconds, 0, 999)) * 1000000L};
    if (seconds == static_cast<std::time_t>(-1) || clock_settime(CLOCK_REALTIME, &value) != 0) {
        setLastError(CTime::ErrorSetTimeRefused);
        return;
    }
    notifyListeners(target);
}

} // namespace

const CTime CTime::minTime = makeNormalized(2000, 1, 1);
const CTime CTime::maxTime = makeNormalized(2038, 1, 1);

std::uint64_t CTime::getCurrentMicroSecond()
{
    return monotonicMicroseconds() - g_startMicroseconds;
}

// Keeps a shared maximum without a lock, so the value never runs backwards between threads. A
// failed exchange reloads last, and the loop ends once another thread has stored something at
// least as late: with now 1500 and a stored 1502, the caller gets 1502.
std::uint64_t CTime::getCurrentMilliSecond()
{
    const std::uint64_t now = getCurrentMicroSecond() / 1000u;
    std::uint64_t last = g_lastMillisecond.load(std::memory_order_relaxed);
    while (now > last) {
        if (g_lastMillisecond.compare_exchange_weak(last, now, std::memory_order_relaxed))
            return now;
    }
    return last;
}

CTime CTime::getCurrentTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    CTime t(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    normalize(t);
    return t;
}

// Compares from year down to second, the first difference deciding; wday and dst take no part.
bool CTime::operator<(const CTime& other) const
{
    const int a[6] = {year, month, day, hour, minute, second};
    const int b[6] = {other.year, other.month, other.day, other.hour, other.minute, other.second};
    for (int i = 0; i < 6; ++i)
        if (a[i] != b[i])
            return a[i] < b[i];
    return false;
}

void CTime::normalize(CTime& time)
{
    clampFields(time);
    // 1970-01-01 was a Thursday (4).
    time.wday = static_cast<int>((daysSince1970(time) + 4) % 7);
}

// Clamps a copy, so the argument stays untouched. No time zone is applied, so results suit
// differences between local times: 1970-01-02 01:00:00 gives 90000.
std::int64_t CTime::toSeconds(const CTime& time)
{
    CTime t = time;
    clampFields(t);
    return ((daysSince1970(t) * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
}

void CTime::setCurrentTime(const CTime& time, int tolerance)
{
    ClockChange& change = clockChange();
    change.mutex.enter();
    // Copied under the lock and called after it is released, so a slow procedure does not hold up
    // a thread installing another.
    const SetTimeProc proc = change.setTime;
    change.mutex.leave();
    if (!proc.empty())
        proc(time, tolerance);
    else
        setSystemClock(time, 0, tolerance);
}

void CTime::setCurrentTime(const SystemTime& time, int tolerance)
{
    ClockChange& change = clockChange();
    change.mutex.enter();
    const SetSystemTimeProc proc = change.setSystemTime;
    change.mutex.leave();
    if (!proc.empty()) {
        proc(time, tolerance);
        return;
    }
    CTime t(time.year, time.month, time.day, time.hour, time.minute, time.second);
    t.wday = time.wday;
    normalize(t);
    setSystemClock(t, time.milliseconds, tolerance);
}

bool CTime::attachListener(const Listener& listener)
{
    return clockChange().listeners.attach(listener);
}

bool CTime::detachListener(const Listener& listener)
{
    return clockChange().listeners.detach(listener);
}

// An empty procedure brings back the built-in one. The two overloads fill separate slots, so
// replacing one leaves the other form as it was.
void CTime::replaceSetCurrentTime(const SetTimeProc& proc)
{
    ClockChange& change = clockChange();
    CGuard guard(change.mutex);
    change.setTime = proc;
}

void CTime::replaceSetCurrentTime(const SetSystemTimeProc& proc)
{
    ClockChange& change = clockChange();
    CGuard guard(change.mutex);
    change.setSystemTime = proc;
}

} // namespace Bedrock
} // namespace Varnak
