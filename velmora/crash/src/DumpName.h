#pragma once

// The dump file name "<prefix>-<yyyyMMdd>-<hhmmss>-<pid>.dmp" in local time.
// localtime_r is not safe in a signal handler, so the offsets from UTC are
// worked out once at install time (with the daylight-saving changes of the
// next years) and looked up at crash time.

#include <cstddef>
#include <ctime>

namespace crash {

struct CivilTime {
    int year, month, day, hour, minute, second;
};

struct LocalClock {
    static constexpr int kMaxChanges = 16;
    long baseOffset = 0; // seconds east of UTC at install time
    int changeCount = 0;
    long long changeAt[kMaxChanges]; // UTC second from which offsets[i] holds
    long offsets[kMaxChanges];
};

// Not signal-safe: call at install time.
void PrepareLocalClock(LocalClock& clock, time_t from);

long LocalOffsetAt(const LocalClock& clock, long long utcSeconds);
CivilTime CivilFromEpoch(long long seconds);

// Longest dump name: 259 characters were allowed, but one file-name component
// holds at most 255 bytes here.
constexpr size_t kMaxDumpName = 255;

// Fills out (at least kMaxDumpName + 1 bytes). A long prefix is shortened so
// that the date, time, process id and ".dmp" always stay. Returns the length.
size_t FormatDumpName(char* out, size_t cap, const char* prefix, const CivilTime& t, long pid);

} // namespace crash
