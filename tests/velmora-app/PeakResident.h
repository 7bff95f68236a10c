#pragma once
// The process's highest resident set (VmHWM), which a write to clear_refs
// starts again from the present one: what one step cost at its peak.
#include <QByteArray>
#include <QFile>

namespace PeakResident {

inline void Reset()
{
    QFile refs("/proc/self/clear_refs");
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Bytes; -1 when it cannot be read.
inline qint64 Bytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

} // namespace PeakResident
