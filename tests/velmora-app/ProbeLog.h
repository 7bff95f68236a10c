#pragma once
// Reads the lines the probe modules record (pid, then the record).
#include <QFile>
#include <QString>
#include <QStringList>

struct ProbeLine {
    qint64 pid = 0;
    QString text;
};

inline QList<ProbeLine> ReadProbeLog(const QString& path)
{
    QList<ProbeLine> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const int space = raw.indexOf(' ');
        if (space <= 0)
            continue;
        lines.append({raw.left(space).toLongLong(), QString::fromUtf8(raw.mid(space + 1))});
    }
    return lines;
}

// The records only, optionally of one process.
inline QStringList ProbeTexts(const QString& path, qint64 pid = 0)
{
    QStringList texts;
    for (const ProbeLine& line : ReadProbeLog(path)) {
        if (pid == 0 || line.pid == pid)
            texts << line.text;
    }
    return texts;
}
