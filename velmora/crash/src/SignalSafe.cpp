/*
 * Wraps the few system calls and text routines a dump needs while the process may be in a broken
 * state. WriteText measures with TextLength and goes through WriteAll, and the two Append
 * functions share one convention: pass the length returned by one call as the start of the next.
 */
#include "SignalSafe.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace crash {

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A zero return makes no progress, so looping on it could spin forever.
        if (n == 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

size_t TextLength(const char* text)
{
    size_t n = 0;
    while (text[n] != '\0')
        ++n;
    return n;
}

void WriteText(int fd, const char* text)
{
    WriteAll(fd, text, TextLength(text));
}

size_t AppendText(char* out, size_t len, size_t cap, const char* text)
{
    // One byte stays reserved for the terminator: with cap 8 and len 5, "abcd" adds "ab" and
    // returns 7.
    while (*text != '\0' && len + 1 < cap)
        out[len++] = *text++;
    if (cap > 0)
        out[len < cap ? len : cap - 1] = '\0';
    return len;
}

size_t AppendNumber(char* out, size_t len, size_t cap, unsigned long long value, int minDigits)
{
    char digits[24];
    int n = 0;
    do {
        // Digits come out lowest first and are copied back reversed: 7 with minDigits 2 is stored
        // as "70" and appended as "07".
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && n < 24);
    while (n < minDigits && n < 24)
        digits[n++] = '0';
    while (n > 0 && len + 1 < cap)
        out[len++] = digits[--n];
    if (cap > 0)
        out[len < cap ? len : cap - 1] = '\0';
    return len;
}

long ReadWhole(const char* path, char* buf, size_t cap)
{
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t used = 0;
    // Files under /proc may arrive in pieces, so only a zero read means the end. The bytes get no
    // terminator, and a longer file is cut at cap.
    while (used < cap) {
        ssize_t n = ::read(fd, buf + used, cap - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return -1;
        }
        if (n == 0)
            break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    return static_cast<long>(used);
}

pid_t CurrentThreadId()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

long long MonotonicMillis()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SleepMillis(long ms)
{
    timespec ts{ms / 1000, (ms % 1000) * 1000000};
    // nanosleep leaves the remaining time in ts, so an interrupted sleep resumes instead of
    // starting over.
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

} // namespace crash
