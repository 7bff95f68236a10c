#pragma once

// Monotonic clocks and the local date-and-time record.

#include <bedrock/Export.h>
#include <bedrock/Function.h>

#include <cstdint>

namespace Varnak {
namespace Bedrock {

// A date and time with milliseconds, for setting the clock precisely.
struct SystemTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int wday = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

class BEDROCK_API CTime {
public:
    // Last error of a clock change the system refused.
    static constexpr int ErrorSetTimeRefused = 0x1000000E;

    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;   // of the month
    int wday = 0;  // 0 Sunday to 6 Saturday
    int hour = 0;  // 0 to 23
    int minute = 0;
    int second = 0;
    int dst = -1; // daylight flag, -1 when unknown

    CTime() = default;
    CTime(int year, int month, int day, int hour, int minute, int second)
        : year(year), month(month), day(day), hour(hour), minute(minute), second(second)
    {
    }

    static const CTime minTime; // 2000-01-01 00:00:00
    static const CTime maxTime; // 2038-01-01 00:00:00

    // Time since the library was loaded; never decreasing, from any thread.
    static std::uint64_t getCurrentMicroSecond();
    static std::uint64_t getCurrentMilliSecond();

    // The local wall-clock time, normalised (milliseconds dropped).
    static CTime getCurrentTime();

    // Compares the date and the time of day; weekday and daylight flag are
    // ignored.
    bool operator<(const CTime& other) const;

    // Clamps every field into range (years 1970 to 2106, days to the month's
    // length, hours above 23 to 23:59:59) and recomputes the weekday.
    static void normalize(CTime& time);
    // Seconds since 1970-01-01 00:00:00 of the record's own fields (no time
    // zone), after the clamping of normalize.
    static std::int64_t toSeconds(const CTime& time);

    // Sets the system's local time, clamped to minTime..maxTime. A non-zero
    // tolerance leaves the clock alone when it is already within that many
    // seconds. A refusal sets the last error to ErrorSetTimeRefused; a
    // success calls the listeners.
    static void setCurrentTime(const CTime& time, int tolerance);
    static void setCurrentTime(const SystemTime& time, int tolerance);

    // Listeners of clock changes: year, month, day, weekday, hour, minute,
    // second, daylight flag of the time set.
    using Listener = TFunction8<void, int, int, int, int, int, int, int, int>;
    static bool attachListener(const Listener& listener);
    static bool detachListener(const Listener& listener);

    // The two set-clock procedures can be replaced; an empty function object
    // restores the built-in one.
    using SetTimeProc = TFunction2<void, const CTime&, int>;
    using SetSystemTimeProc = TFunction2<void, const SystemTime&, int>;
    static void replaceSetCurrentTime(const SetTimeProc& proc);
    static void replaceSetCurrentTime(const SetSystemTimeProc& proc);
};

} // namespace Bedrock
} // namespace Varnak
