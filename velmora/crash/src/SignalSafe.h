#pragma once

// Small helpers the dump writer may call from a signal handler: system calls
// only, no allocation, no stdio, no locks.

#include <cstddef>
#include <sys/types.h>

namespace crash {

// Writes everything, retrying on EINTR and short writes.
bool WriteAll(int fd, const void* data, size_t size);

// Writes a NUL-terminated text to the descriptor (standard output for console lines).
void WriteText(int fd, const char* text);

size_t TextLength(const char* text);

// Append to a NUL-terminated buffer of `cap` bytes; never overruns, returns the new length.
size_t AppendText(char* out, size_t len, size_t cap, const char* text);
size_t AppendNumber(char* out, size_t len, size_t cap, unsigned long long value, int minDigits);

// Reads a whole (small) file into buf; returns the byte count or -1.
long ReadWhole(const char* path, char* buf, size_t cap);

pid_t CurrentThreadId();
long long MonotonicMillis();
void SleepMillis(long ms);

} // namespace crash
