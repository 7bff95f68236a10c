#pragma once
// A simulated SDK's request or answer record as a caller prepares it: every
// byte zero, its size field set.

#include <cstring>

template <typename Record>
Record sizedRecord()
{
    Record r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.dwSize = sizeof r;
    return r;
}
