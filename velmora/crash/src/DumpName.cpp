/*
 * Turns a UTC second into local calendar fields and a dump file name. PrepareLocalClock must run
 * first, since it fills the LocalClock with a starting offset and a time-ordered list of changes.
 * LocalOffsetAt then looks up the offset, and the caller adds it before CivilFromEpoch splits the
 * sum by integer arithmetic alone.
 */
#include "DumpName.h"

#include "SignalSafe.h"

namespace crash {

namespace {

long OffsetOf(time_t t)
{
    tm local{};
    if (::localtime_r(&t, &local) == nullptr)
        return 0;
    return local.tm_gmtoff;
}

} // namespace

void PrepareLocalClock(LocalClock& clock, time_t from)
{
    ::tzset();
    clock.baseOffset = OffsetOf(from);
    clock.changeCount = 0;
    // Day steps over three years find each change; a bisection finds its second.
    long current = clock.baseOffset;
    const long kDay = 86400;
    for (long day = 1; day <= 3 * 366 && clock.changeCount < LocalClock::kMaxChanges; ++day) {
        time_t t = from + day * kDay;
        long offset = OffsetOf(t);
        if (offset == current)
            continue;
        time_t lo = t - kDay; // still the old offset
        time_t hi = t;        // already the new one
        // lo stays on the old offset and hi off it, so hi ends as the first second of the change.
        while (hi - lo > 1) {
            time_t mid = lo + (hi - lo) / 2;
            if (OffsetOf(mid) == current)
                lo = mid;
            else
                hi = mid;
        }
        clock.changeAt[clock.changeCount] = hi;
        clock.offsets[clock.changeCount] = offset;
        ++clock.changeCount;
        current = offset;
    }
}

// Relies on changeAt being in ascending order. With base 3600 and a change to 7200 at second 1000,
// 999 gives 3600 and 1000 gives 7200. After the last recorded change its offset stays in force.
long LocalOffsetAt(const LocalClock& clock, long long utcSeconds)
{
    long offset = clock.baseOffset;
    for (int i = 0; i < clock.changeCount && utcSeconds >= clock.changeAt[i]; ++i)
        offset = clock.offsets[i];
    return offset;
}

CivilTime CivilFromEpoch(long long seconds)
{
    // Days since 1970-01-01 to a proleptic Gregorian date (era-based algorithm).
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division rounds toward zero, so times before 1970 borrow a day: -1 becomes day -1, rest
    // 86399, or 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Years are counted from 1 March, which puts the leap day last. Day 0 becomes 719468: era 4,
    // yoe 369, doy 306, mp 10, giving 1 January 1970.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    CivilTime t{};
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

size_t FormatDumpName(char* out, size_t cap, const char* prefix, const CivilTime& t, long pid)
{
    char tail[64];
    size_t n = 0;
    n = AppendText(tail, n, sizeof tail, "-");
    n = AppendNumber(tail, n, sizeof tail, static_cast<unsigned>(t.year), 4);
    n = AppendNumber(tail, n, sizeof tail, static_cast<unsigned>(t.month), 2);
    n = AppendNumber(tail, n, sizeof tail, static_cast<unsigned>(t.day), 2);
    n = AppendText(tail, n, sizeof tail, "-");
    n = AppendNumber(tail, n, sizeof tail, static_cast<unsigned>(t.hour), 2);
    n = AppendNumber(tail, n, sizeof tail, static_cast<unsigned>(t.minute), 2);
    n = AppendNumber(tail, n, sizeof tail, static_cast<unsigned>(t.second), 2);
    n = AppendText(tail, n, sizeof tail, "-");
    if (pid < 0) {
        n = AppendText(tail, n, sizeof tail, "-");
        pid = -pid;
    }
    n = AppendNumber(tail, n, sizeof tail, static_cast<unsigned long>(pid), 1);
    n = AppendText(tail, n, sizeof tail, ".dmp");

    size_t limit = cap < kMaxDumpName + 1 ? cap : kMaxDumpName + 1;
    // The tail comes first because its length sets the room for the prefix: 25 bytes with a
    // four-digit pid, so a limit of 256 leaves 230 plus the NUL.
    size_t prefixRoom = limit > n + 1 ? limit - n - 1 : 0;
    size_t len = 0;
    if (prefix == nullptr)
        prefix = " ";
    while (prefix[len] != '\0' && len < prefixRoom) {
        out[len] = prefix[len];
        ++len;
    }
    // A shortened prefix is cut on a UTF-8 character boundary.
    if (prefix[len] != '\0') {
        // prefix[len] is the first dropped byte; if it continues a character, the start of that
        // character must go too.
        while (len > 0 && (static_cast<unsigned char>(prefix[len]) & 0xC0) == 0x80)
            --len;
    }
    out[len] = '\0';
    return AppendText(out, len, limit, tail);
}

} // namespace crash
